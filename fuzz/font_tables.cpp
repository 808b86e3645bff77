// Font tables from font files: 'kern', GPOS, OS/2, hhea and cmap readers, and
// the color-scheme text from the settings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/Colors.h"
#include "model/FontTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      TKerningTable t;
      t.Load(all, {});
      for (uint32_t a = 0; a < 64; ++a) t.Amount(a, 63 - a);
      break;
    }
    case 1: {
      TKerningTable t;
      t.Load({}, all);
      for (uint32_t a = 0; a < 64; ++a) t.Amount(a, (a * 7) & 63);
      t.Amount(0xFFFF, 0xFFFF);
      break;
    }
    case 2: {
      size_t third = all.size() / 3;
      ReadDesignMetrics(all.substr(0, third), all.substr(third, third), all.substr(2 * third), 2048, {});
      break;
    }
    default: {
      TColorScheme s;
      s.FromText(all);
      break;
    }
  }
  return 0;
}
