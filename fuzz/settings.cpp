// Settings files as hostile input: the INI and registry layouts, every option
// loaded from them (long values, hexadecimal, wide strings, record framings,
// counts), and the user-dirs file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/DataFolders.h"
#include "settings/IniFile.h"
#include "settings/IniLayout.h"
#include "settings/OptionsHolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto ini = TIniFile::FromText(text);
  ini->RootPath = kSettingsRoot;
  TOptionEnv env;  // no documents folder: loading creates nothing
  TOptions options;
  LoadOptions(*ini, options, env);

  TIniData registry;
  registry.Parse(text, TIniData::TParse::Lossless);
  TIniData again;
  again.Parse(registry.Text(), TIniData::TParse::Lossless);
  if (again.Text() != registry.Text()) __builtin_trap();

  UserDirsDocuments(text, "/home/u");
  return 0;
}
