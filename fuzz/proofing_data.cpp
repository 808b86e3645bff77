// The readers of the proofing files on hostile bytes: the first byte picks
// the compiled or text lexicon, the hyphenation file, a hyphenation block or
// a hunspell affix file with a word list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Errors.h"
#include "proofing/AffixExpander.h"
#include "proofing/HyphenationData.h"
#include "proofing/Lexicon.h"
#include "proofing/ProofingResources.h"
#include "proofing/SpellcheckManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 5) {
      case 0: {
        // A compiled lexicon: the header made valid enough to reach the stream.
        std::string bytes = CompileLexicon({"a"}, 1033, false).substr(0, 24);
        bytes += in;
        TSpellcheckLexicon l(1033);
        l.Load(bytes);
        l.Contains("abc");
        break;
      }
      case 1: {
        TSpellcheckLexicon l(1033);
        l.Load(in);
        l.Contains("abc");
        break;
      }
      case 2: {
        auto dir = ReadHyphDirectory(in);
        for (auto& [lang, e] : dir) ReadHyphLanguage(in, e);
        break;
      }
      case 3:
        DecodeHyphBlock(in);
        break;
      default: {
        size_t cut = in.find('\f');
        TAffixExpander x;
        x.LoadAffixes(in.substr(0, cut));
        size_t n = 0;
        if (cut != std::string_view::npos) x.Expand(in.substr(cut + 1), [&](const std::u32string&) { ++n; });
        ExpandResourceList(in);
        break;
      }
    }
  } catch (const TError&) {
  }
  return 0;
}
