#pragma once
// Expands a hunspell affix file and word list into the full list of word
// forms: prefixes and suffixes with their conditions, cross products, two
// levels of suffixes, the flag kinds and aliases, and the flags that hide a
// form (NEEDAFFIX, FORBIDDENWORD, ONLYINCOMPOUND). Only the generator and the
// conversion of a user's dictionary use it; the spellchecker reads its own formats.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TAffixExpander {
 public:
  // Reads the affix file (its SET names the encoding of both files).
  void LoadAffixes(std::string_view aff);
  // Calls `out` with every word form (UTF-32) of the word list.
  void Expand(std::string_view dic, const std::function<void(const std::u32string&)>& out) const;
  const std::string& Encoding() const { return encoding_; }
  // Bytes of either file as UTF-32 in the affix file's encoding.
  std::u32string Decode(std::string_view bytes) const;

 private:
  struct TCond {
    bool Any = false, Negate = false;
    std::u32string Set;
    bool Match(char32_t c) const;
  };
  struct TRule {
    std::u32string Strip, Add;
    std::vector<TCond> Cond;
    std::vector<uint32_t> Flags;  // continuation classes
  };
  struct TClass {
    bool Prefix = false, Cross = false;
    std::vector<TRule> Rules;
  };
  std::vector<uint32_t> ParseFlags(std::u32string_view text) const;
  bool Has(const std::vector<uint32_t>& flags, uint32_t f) const;
  bool Applies(const TRule& r, const std::u32string& w, bool prefix) const;
  std::u32string Apply(const TRule& r, const std::u32string& w, bool prefix) const;
  void Suffixes(const std::u32string& w, const std::vector<uint32_t>& flags, int depth, bool crossOnly,
                const std::function<void(const std::u32string&)>& out) const;

  std::string encoding_ = "ISO8859-1";
  enum { kChar, kLong, kNum, kUtf8 } flagKind_ = kChar;
  std::vector<std::vector<uint32_t>> aliases_;
  std::map<uint32_t, TClass> classes_;
  uint32_t needAffix_ = 0, forbidden_ = 0, onlyInCompound_ = 0;
};
