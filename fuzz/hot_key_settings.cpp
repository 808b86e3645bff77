// The hot key settings on hostile values: the override blob (first byte
// even) or the parameter and symbol lists (odd).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/HotKeyManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  THotKeyManager m;
  if (data[0] % 2 == 0) {
    m.LoadOverrides(data + 1, size - 1);
    TMemory saved = m.SaveOverrides();
    THotKeyManager back;
    back.LoadOverrides(saved.Data(), saved.Size());
    if (back.Overrides() != m.Overrides()) std::abort();
  } else {
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    m.ParamKeys[0] = THotKeyManager::ParseParamKeys(text);
    m.SymbolKeys = THotKeyManager::ParseSymbolKeys(text);
    if (THotKeyManager::ParseSymbolKeys(THotKeyManager::WriteSymbolKeys(m.SymbolKeys)).size() != m.SymbolKeys.size())
      std::abort();
  }
  m.AssignedHotKeysText();
  for (uint8_t vk : {uint8_t('K'), uint8_t('Y'), uint8_t('B')}) m.HandleKey(4, vk);
  return 0;
}
