/*
 * Reads an affix file (SET, FLAG, AF, NEEDAFFIX, FORBIDDENWORD, ONLYINCOMPOUND, PFX and SFX lines)
 * and expands dictionary entries into the word forms they generate. LoadAffixes must run first. It
 * sets the encoding, the flag syntax, the flag aliases, the special flags and the prefix and
 * suffix classes with their rules. Expand then decodes each dictionary line and splits the word
 * from its flags. It emits the word, its suffixed forms with one more level of continuation
 * suffixes, its prefixed forms and the cross products of both, all through the callback.
 */
#include "proofing/AffixExpander.h"

#include <algorithm>
#include <charconv>

#include "base/CodePages.h"
#include "base/Utf8.h"

namespace {
// Rules past this count in one class are ignored while loading.
constexpr size_t kMaxRulesPerClass = 100000;
constexpr size_t kMaxWordLength = 100;

// Splits on runs of spaces and tabs and never yields an empty field, so f[0][0] is valid whenever
// f is not empty.
std::vector<std::u32string_view> Fields(std::u32string_view line) {
  std::vector<std::u32string_view> f;
  size_t p = 0;
  while (p < line.size()) {
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    size_t s = p;
    while (p < line.size() && line[p] != ' ' && line[p] != '\t') ++p;
    if (p > s) f.push_back(line.substr(s, p - s));
  }
  return f;
}
// Non-ASCII characters become '?', so keys and numbers compare in ASCII only.
std::string Ascii(std::u32string_view s) {
  std::string r;
  for (char32_t c : s) r += c < 128 ? char(c) : '?';
  return r;
}
// Reads the leading digits, so "12a" gives 12. With no digits, or on overflow, v stays 0.
uint32_t Number(std::u32string_view s) {
  std::string a = Ascii(s);
  uint32_t v = 0;
  std::from_chars(a.data(), a.data() + a.size(), v);
  return v;
}
}  // namespace

std::u32string TAffixExpander::Decode(std::string_view bytes) const {
  std::u32string r;
  r.reserve(bytes.size());
  if (encoding_ == "UTF-8") {
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    auto* end = p + bytes.size();
    while (p < end) r += *p < 0x80 ? char32_t(*p++) : DecodeUtf8(p, end);
    return r;
  }
  // The code page acts only as a "known" marker for the ISO 8859 encodings. When the encoding is
  // empty or unknown, each byte is kept as its own code point.
  int cp = encoding_ == "ISO8859-15" || encoding_ == "ISO8859-1" ? 1252 : 0;
  if (encoding_ == "ISO8859-2") cp = 1250;
  if (encoding_ == "KOI8-R" || encoding_ == "microsoft-cp1251") cp = 1251;
  for (unsigned char c : bytes) {
    if (c < 128 || !cp) r += char32_t(c);
    else if (encoding_ == "ISO8859-1" || encoding_ == "ISO8859-15") r += c == 0xA4 && encoding_ == "ISO8859-15" ? U'€' : char32_t(c);
    else r += char32_t(codepage::Decode(cp, c));
  }
  return r;
}

bool TAffixExpander::TCond::Match(char32_t c) const {
  if (Any) return true;
  bool in = Set.find(c) != std::u32string::npos;
  return Negate ? !in : in;
}

// When aliases are loaded, a numeric field is a 1-based alias index and returns that alias's
// stored flags; an index out of range gives none. Otherwise the flags follow the FLAG kind:
// character pairs packed into one value, comma-separated numbers, or one flag per character. The
// result is sorted so that Has can binary search.
std::vector<uint32_t> TAffixExpander::ParseFlags(std::u32string_view t) const {
  std::vector<uint32_t> f;
  if (!aliases_.empty() && !t.empty() && t[0] >= '0' && t[0] <= '9') {
    uint32_t i = Number(t);
    if (i >= 1 && i <= aliases_.size()) return aliases_[i - 1];
    return f;
  }
  switch (flagKind_) {
    case kLong:
      // An odd trailing character is dropped, so "AaB" gives one flag.
      for (size_t i = 0; i + 1 < t.size(); i += 2) f.push_back(uint32_t(t[i]) << 16 | uint32_t(t[i + 1]));
      break;
    case kNum: {
      size_t p = 0;
      while (p < t.size()) {
        size_t e = t.find(U',', p);
        if (e == std::u32string_view::npos) e = t.size();
        // An empty or non-numeric piece gives flag 0, which Has never matches.
        f.push_back(Number(t.substr(p, e - p)));
        p = e + 1;
      }
      break;
    }
    default:
      for (char32_t c : t) f.push_back(uint32_t(c));
  }
  std::sort(f.begin(), f.end());
  return f;
}

bool TAffixExpander::Has(const std::vector<uint32_t>& flags, uint32_t f) const {
  // Flag 0 means the special flag is unset, so it never matches, even when 0 is in the list.
  return f != 0 && std::binary_search(flags.begin(), flags.end(), f);
}

void TAffixExpander::LoadAffixes(std::string_view aff) {
  // The encoding first: every other line depends on it.
  for (size_t p = aff.find("SET "); p != std::string_view::npos; p = aff.find("SET ", p + 1)) {
    // Only a SET at the start of a line counts. The first one wins, and its trailing spaces are
    // trimmed.
    if (p != 0 && aff[p - 1] != '\n') continue;
    size_t e = aff.find_first_of("\r\n", p);
    std::string v(aff.substr(p + 4, e == std::string_view::npos ? std::string_view::npos : e - p - 4));
    while (!v.empty() && v.back() == ' ') v.pop_back();
    encoding_ = v;
    break;
  }
  // The whole file is decoded once with that encoding, so flags and affix text compare as code
  // points.
  std::u32string text = Decode(aff);
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find_first_of(U"\r\n", p);
    if (e == std::u32string::npos) e = text.size();
    std::u32string_view line(text.data() + p, e - p);
    // A CRLF leaves an empty line between the two breaks, and Fields skips it.
    p = e + 1;
    auto f = Fields(line);
    if (f.empty() || f[0][0] == '#') continue;
    std::string key = Ascii(f[0]);
    if (key == "FLAG" && f.size() > 1) {
      std::string v = Ascii(f[1]);
      flagKind_ = v == "long" ? kLong : v == "num" ? kNum : v == "UTF-8" ? kUtf8 : kChar;
    } else if (key == "AF" && f.size() > 1) {
      // An "AF <number>" line read before any alias exists is skipped as a count instead of being
      // parsed as flags.
      if (f[1].size() && f[1][0] >= '0' && f[1][0] <= '9' && aliases_.empty() && f.size() == 2) continue;
      // Aliases are hidden during the parse so that the alias text is read by its FLAG kind, not
      // as an alias index. They are restored and extended afterwards. The class name at 767 is
      // read the same way.
      auto saved = std::move(aliases_);
      aliases_.clear();
      auto flags = ParseFlags(f[1]);
      aliases_ = std::move(saved);
      aliases_.push_back(std::move(flags));
    } else if ((key == "NEEDAFFIX" || key == "PSEUDOROOT") && f.size() > 1) {
      // Keeps only the first flag of the field in sorted order. An empty field gives 0, which
      // turns the check off.
      needAffix_ = ParseFlags(f[1]).empty() ? 0 : ParseFlags(f[1])[0];
    } else if (key == "FORBIDDENWORD" && f.size() > 1) {
      forbidden_ = ParseFlags(f[1]).empty() ? 0 : ParseFlags(f[1])[0];
    } else if (key == "ONLYINCOMPOUND" && f.size() > 1) {
      onlyInCompound_ = ParseFlags(f[1]).empty() ? 0 : ParseFlags(f[1])[0];
    } else if ((key == "PFX" || key == "SFX") && f.size() >= 4) {
      auto savedAliases = std::move(aliases_);
      aliases_.clear();
      auto cls = ParseFlags(f[1]);
      aliases_ = std::move(savedAliases);
      if (cls.empty()) continue;
      // The class is created on first use. Its kind follows the latest PFX or SFX line for it.
      TClass& c = classes_[cls[0]];
      c.Prefix = key == "PFX";
      // A four-field header line sets cross-product permission. Any other line with fewer than
      // five fields adds no rule.
      if (f.size() == 4 && (f[2] == U"Y" || f[2] == U"N")) {
        c.Cross = f[2] == U"Y";
        continue;
      }
      if (f.size() < 5 || c.Rules.size() >= kMaxRulesPerClass) continue;
      TRule r;
      if (f[2] != U"0") r.Strip = f[2];
      std::u32string_view add = f[3];
      size_t slash = add.find(U'/');
      if (slash != std::u32string_view::npos) {
        r.Flags = ParseFlags(add.substr(slash + 1));
        add = add.substr(0, slash);
      }
      if (add != U"0") r.Add = add;
      std::u32string_view cond = f[4];
      // Each condition position is '.', a bracket set with an optional '^', or one literal
      // character; an unclosed '[' takes the rest. "[^aeiou]y" gives two positions: not a vowel,
      // then 'y'.
      for (size_t i = 0; i < cond.size(); ++i) {
        TCond k;
        if (cond[i] == '.') {
          k.Any = true;
        } else if (cond[i] == '[') {
          size_t j = cond.find(U']', i);
          if (j == std::u32string_view::npos) j = cond.size();
          size_t s = i + 1;
          if (s < j && cond[s] == '^') {
            k.Negate = true;
            ++s;
          }
          k.Set = cond.substr(s, j - s);
          i = j;
        } else {
          k.Set = cond[i];
        }
        r.Cond.push_back(std::move(k));
      }
      // A lone '.' matches any character and is dropped, so it sets no minimum word length.
      if (r.Cond.size() == 1 && r.Cond[0].Any) r.Cond.clear();
      c.Rules.push_back(std::move(r));
    }
  }
}

// The strip must be shorter than the word, so suffix strip "y" applies to "fly" but not to "y".
// Conditions are checked at the start for prefixes and at the end for suffixes, on the word before
// stripping.
bool TAffixExpander::Applies(const TRule& r, const std::u32string& w, bool prefix) const {
  if (w.size() <= r.Strip.size() && !r.Strip.empty()) return false;
  if (r.Cond.size() > w.size()) return false;
  if (prefix) {
    if (w.compare(0, r.Strip.size(), r.Strip) != 0) return false;
    for (size_t i = 0; i < r.Cond.size(); ++i)
      if (!r.Cond[i].Match(w[i])) return false;
  } else {
    if (w.size() < r.Strip.size() || w.compare(w.size() - r.Strip.size(), r.Strip.size(), r.Strip) != 0)
      return false;
    size_t base = w.size() - r.Cond.size();
    for (size_t i = 0; i < r.Cond.size(); ++i)
      if (!r.Cond[i].Match(w[base + i])) return false;
  }
  return true;
}

// Applies must have confirmed the strip first. Suffix strip "y" with add "ies" turns "fly" into
// "flies".
std::u32string TAffixExpander::Apply(const TRule& r, const std::u32string& w, bool prefix) const {
  if (prefix) return r.Add + w.substr(r.Strip.size());
  return w.substr(0, w.size() - r.Strip.size()) + r.Add;
}

// Takes each suffix class of the word (only cross-capable ones when crossOnly) and applies every
// matching rule. A result is emitted unless the rule's continuation flags mark it as needing an
// affix, compound-only or forbidden. At depth 0 those continuation flags are expanded on the
// result even when it was not emitted, so chains stop after two suffixes.
void TAffixExpander::Suffixes(const std::u32string& w, const std::vector<uint32_t>& flags, int depth,
                              bool crossOnly, const std::function<void(const std::u32string&)>& out) const {
  for (uint32_t fl : flags) {
    auto it = classes_.find(fl);
    if (it == classes_.end() || it->second.Prefix) continue;
    if (crossOnly && !it->second.Cross) continue;
    for (const TRule& r : it->second.Rules) {
      if (!Applies(r, w, false)) continue;
      std::u32string s = Apply(r, w, false);
      if (s.size() > kMaxWordLength) continue;
      if (!Has(r.Flags, needAffix_) && !Has(r.Flags, onlyInCompound_) && !Has(r.Flags, forbidden_)) out(s);
      // A suffix that carries further suffixes (one level more).
      if (depth == 0 && !r.Flags.empty()) Suffixes(s, r.Flags, 1, crossOnly, out);
    }
  }
}

void TAffixExpander::Expand(std::string_view dic, const std::function<void(const std::u32string&)>& out) const {
  size_t p = 0;
  bool first = true;
  std::vector<uint32_t> none;
  while (p < dic.size()) {
    size_t e = dic.find('\n', p);
    if (e == std::string_view::npos) e = dic.size();
    std::string_view raw = dic.substr(p, e - p);
    p = e + 1;
    if (first) {  // the count of entries
      first = false;
      // A leading digit on the first line marks the entry count, which is skipped. Any other first
      // line is read as a word.
      if (!raw.empty() && raw[0] >= '0' && raw[0] <= '9') continue;
    }
    size_t tab = raw.find('\t');
    // Text after a tab is dropped, and so are trailing CRs and spaces.
    if (tab != std::string_view::npos) raw = raw.substr(0, tab);
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ')) raw.remove_suffix(1);
    if (raw.empty() || raw[0] == '#') continue;
    std::u32string line = Decode(raw);
    // Morphological fields after a space ("po:noun").
    size_t sp = line.find(U' ');
    // The line is cut at the first space only when a colon follows it, so a word with spaces but
    // no fields stays whole.
    if (sp != std::u32string::npos && line.find(U':', sp) != std::u32string::npos) line.resize(sp);
    std::u32string word;
    std::vector<uint32_t> flags;
    size_t slash = std::u32string::npos;
    for (size_t i = 0; i < line.size(); ++i) {
      // A backslash before '/' puts a slash into the word. A '/' at position 0 also belongs to the
      // word.
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '/') {
        word += U'/';
        ++i;
      } else if (line[i] == '/' && i > 0) {
        slash = i;
        break;
      } else {
        word += line[i];
      }
    }
    if (slash != std::u32string::npos) flags = ParseFlags(std::u32string_view(line).substr(slash + 1));
    if (word.empty() || word.size() > kMaxWordLength) continue;
    // Forbidden and compound-only entries produce nothing, not even affixed forms. Needs-affix
    // entries emit only their affixed forms.
    if (Has(flags, forbidden_) || Has(flags, onlyInCompound_)) continue;
    if (!Has(flags, needAffix_)) out(word);
    Suffixes(word, flags, 0, false, out);
    for (uint32_t fl : flags) {
      auto it = classes_.find(fl);
      if (it == classes_.end() || !it->second.Prefix) continue;
      for (const TRule& r : it->second.Rules) {
        if (!Applies(r, word, true)) continue;
        std::u32string s = Apply(r, word, true);
        if (!Has(r.Flags, needAffix_) && !Has(r.Flags, onlyInCompound_)) out(s);
        // Cross products with the word's own suffixes and the prefix's continuation classes.
        if (it->second.Cross) {
          // The prefix is applied to each form from the word's cross-capable suffix classes, and
          // only when its conditions still hold on that form.
          Suffixes(word, flags, 1, true, [&](const std::u32string& suffixed) {
            if (Applies(r, suffixed, true)) out(Apply(r, suffixed, true));
          });
        }
        // The prefix's own continuation classes add suffixes to the prefixed form, one level only.
        if (!r.Flags.empty()) Suffixes(s, r.Flags, 1, false, out);
      }
    }
  }
}
