// Builds the proofing data of the program from Debian's dictionary packages:
//   gen_proofing OUTDIR [--spell LANGID NAME AFF DIC]... [--hyph LANGNUM PATTERNS [DIC-OF-WORDS]]...
//                [--priority LANGNUM WORDLIST] [--copyright PACKAGE]...
// Spellcheckers go to OUTDIR/Spellcheck/NAME.zlx and NAME.ksc, hyphenation to
// OUTDIR/Hyphenation.dat, the packages' copyright files to OUTDIR/Proofing/.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "base/CodePages.h"
#include "base/Errors.h"
#include "proofing/AffixExpander.h"
#include "proofing/Collation.h"
#include "proofing/HyphenationData.h"
#include "proofing/Lexicon.h"

namespace fs = std::filesystem;

namespace {
// Reads a whole file as bytes. A failure throws TError, which main turns into exit code 1.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw TError("cannot read " + p.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Word forms in the code page of the language; forms it cannot hold are left out.
std::vector<std::string> Expand(int32_t language, const fs::path& aff, const fs::path& dic) {
  TAffixExpander x;
  x.LoadAffixes(ReadAll(aff));
  int cp = LanguageCodePage(language);
  std::vector<std::string> words;
  x.Expand(ReadAll(dic), [&](const std::u32string& w) {
    std::string b;
    b.reserve(w.size());
    for (char32_t c : w) {
      // ASCII passes through unchanged, characters beyond U+FFFF cannot be encoded, and the rest
      // go through the language's code page.
      int e = c < 128 ? int(c) : c > 0xFFFF ? -1 : codepage::Encode(cp, char16_t(c));
      // Returning from the callback drops the whole word form when any character fails to encode,
      // is NUL or DEL, or lands beyond one byte.
      if (e <= 0 || e == 0x7F || e > 255) return;
      b += char(e);
    }
    words.push_back(std::move(b));
  });
  return words;
}

// The .ksc is an INI file that names the one fixed lexicon by its bare file name.
void WriteKsc(const fs::path& file, int32_t language, const std::string& lexicon) {
  std::string ini = "[General]\nLanguage=" + std::to_string(language) +
                    "\nPowerTypeCollectsWords=1\n[Fixed Lexicons]\nCount=1\nLexicon1=" + lexicon +
                    "\n[Editable Lexicons]\nCount=0\n";
  WriteFileAtomic(file, ini);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_proofing OUTDIR [--spell LANGID NAME AFF DIC]... [--hyph ...]\n");
    return 2;
  }
  auto started = std::chrono::steady_clock::now();
  fs::path out = argv[1];
  try {
    fs::create_directories(out / "Spellcheck");
    fs::create_directories(out / "Proofing");
    THyphenationFileBuilder hyph;
    bool anyHyph = false;
    // Each option takes a fixed number of following arguments. If too few remain, the option falls
    // through to the bad-argument branch.
    for (int i = 2; i < argc; ++i) {
      std::string a = argv[i];
      if (a == "--spell" && i + 4 < argc) {
        int32_t language = std::stoi(argv[i + 1]);
        std::string name = argv[i + 2];
        auto words = Expand(language, argv[i + 3], argv[i + 4]);
        // The count is taken before the vector is moved into CompileLexicon.
        size_t forms = words.size();
        WriteFileAtomic(out / "Spellcheck" / (name + ".zlx"), CompileLexicon(std::move(words), language, false));
        WriteKsc(out / "Spellcheck" / (name + ".ksc"), language, name + ".zlx");
        std::printf("gen_proofing: %s: %zu word forms\n", name.c_str(), forms);
        i += 4;
      } else if (a == "--hyph" && i + 3 < argc) {
        int32_t language = std::stoi(argv[i + 1]);
        std::string lexicon = argv[i + 3];
        std::vector<std::string> words;
        // The word-list argument must be present, but a missing file just leaves the hyphenation
        // data without words for that language.
        if (fs::exists(lexicon)) {
          TSpellcheckLexicon lx(language);
          lx.LoadFile(lexicon);
          for (size_t w = 0; w < lx.Count(); ++w) words.emplace_back(lx.Word(w));
        }
        // Every --hyph adds to one builder, which is written as a single Hyphenation.dat after all
        // arguments are read.
        hyph.AddLanguage(language, ReadAll(argv[i + 2]), words);
        anyHyph = true;
        i += 3;
      } else if (a == "--priority" && i + 2 < argc) {
        // Common short words, as a resource list with shared prefixes.
        std::string src = ReadAll(argv[i + 2]), list, prev;
        size_t p = 0;
        while (p < src.size()) {
          size_t e = src.find('\n', p);
          if (e == std::string::npos) e = src.size();
          std::string w = src.substr(p, e - p);
          p = e + 1;
          // Only words of 1 to 7 characters that start with a lowercase ASCII letter and contain
          // no apostrophe are kept.
          if (w.empty() || w.size() > 7 || w.find('\'') != std::string::npos || !(w[0] >= 'a' && w[0] <= 'z')) continue;
          size_t shared = 0;
          while (shared < prev.size() && shared < w.size() && shared < 18 && prev[shared] == w[shared]) ++shared;
          // The prefix length is written as one byte, 13 + shared, which the 7-character limit
          // keeps within 14..20. A word sharing nothing with the previous one is written whole.
          if (shared > 0) list += char(13 + shared);
          list += w.substr(shared);
          list += "\r\n";
          prev = w;
        }
        WriteFileAtomic(out / "Proofing" / (std::string("PRIORITYWORDS_") + argv[i + 1]), list);
        i += 2;
      } else if (a == "--copyright" && i + 1 < argc) {
        fs::path src = fs::path("/usr/share/doc") / argv[i + 1] / "copyright";
        if (fs::exists(src)) fs::copy_file(src, out / "Proofing" / (std::string(argv[i + 1]) + ".copyright"),
                                           fs::copy_options::overwrite_existing);
        i += 1;
      } else {
        std::fprintf(stderr, "gen_proofing: bad argument %s\n", a.c_str());
        return 2;
      }
    }
    if (anyHyph) WriteFileAtomic(out / "Hyphenation.dat", hyph.Build());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_proofing: %s\n", e.what());
    return 1;
  }
  // Timing is only reported when every argument succeeded.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  std::printf("gen_proofing: done in %lld ms\n", (long long)ms.count());
  return 0;
}
