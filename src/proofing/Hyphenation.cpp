/*
 * Finds the hyphenation points of a word given as code-page bytes: the user's custom hyphenation
 * wins, then the language's sorted word list with a bitmask of points, else syllable candidates
 * from vowel groups moved toward odd Liang pattern values. THyphManager keeps the whole data file
 * and its directory, loads each primary language into a cached TLangHyphData on first use, and
 * guards both with one mutex. UTF-16 words are first encoded to the language's code page, and a
 * word with an unencodable character gets no points. Layout reaches all this through the
 * hyphenator that InstallHyphenation sets, which asks whichever manager HyphManager returns.
 */
#include "proofing/Hyphenation.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/CodePages.h"
#include "base/Errors.h"
#include "proofing/Collation.h"

// Each line splits into letters and one digit per gap, including the gaps before the first and
// after the last letter; missing digits count as '0'. "a1b" gives letters "ab" and digits "010",
// and a second digit in one gap overwrites the first.
void THyphPatterns::Load(std::string_view text) {
  table_.clear();
  maxLength_ = 0;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find('\n', p);
    if (e == std::string_view::npos) e = text.size();
    std::string_view line = text.substr(p, e - p);
    p = e + 1;
    std::string letters, digits;
    char pending = '0';
    for (char ch : line) {
      if (ch >= '0' && ch <= '9') {
        pending = ch;
      } else if (ch != '\r') {
        digits += pending;
        letters += ch;
        pending = '0';
      }
    }
    // Lines with no letters or more than 16 are skipped, and a later line with the same letters
    // replaces an earlier one. maxLength_ caps the substring lengths that Values tries.
    if (letters.empty() || letters.size() > 16) continue;
    digits += pending;
    maxLength_ = std::max(maxLength_, letters.size());
    table_[letters] = std::move(digits);
  }
}

// Every substring of the framed word up to maxLength_ letters is looked up, and a match at i
// writes its digit k onto gap i + k, keeping the largest. For "ab", framed is ".ab." (n = 4), and
// values[0..2] are taken from gaps[1..3].
void THyphPatterns::Values(std::string_view word, std::vector<uint8_t>& values) const {
  std::string framed = "." + std::string(word) + ".";
  size_t n = framed.size();
  // values over the gaps of the framed word: gap g lies before framed[g].
  std::vector<uint8_t> gaps(n + 1, 0);
  std::string key;
  for (size_t i = 0; i < n; ++i) {
    for (size_t len = 1; len <= maxLength_ && i + len <= n; ++len) {
      key.assign(framed, i, len);
      auto it = table_.find(key);
      if (it == table_.end()) continue;
      const std::string& d = it->second;
      for (size_t k = 0; k < d.size(); ++k) gaps[i + k] = std::max<uint8_t>(gaps[i + k], uint8_t(d[k] - '0'));
    }
  }
  // After i letters of the word is gap i + 1 of the framed word.
  values.assign(word.size() + 1, 0);
  for (size_t i = 0; i <= word.size(); ++i) values[i] = gaps[i + 1];
}

namespace {
// A point needs at least 2 letters before it and 3 after it: for a 7-letter word only i = 2, 3 or
// 4 passes.
bool InBounds(int32_t i, size_t n) { return i >= 2 && i <= int32_t(n) - 3; }

// Vowels of a language (code page 1252 and 1250 letters alike for the Latin scripts).
bool IsVowel(int32_t language, uint8_t c) {
  // The ASCII vowels, including y, are checked first; any other byte goes through the fixed lists
  // below.
  static const std::string base = "aeiouy";
  if (base.find(char(c)) != std::string::npos) return true;
  if (c < 0xC0) return c == 0x9C;  // oe ligature
  switch (c) {
    case 0xE0: case 0xE1: case 0xE2: case 0xE3: case 0xE4: case 0xE5: case 0xE6:
    case 0xE8: case 0xE9: case 0xEA: case 0xEB: case 0xEC: case 0xED: case 0xEE: case 0xEF:
    case 0xF2: case 0xF3: case 0xF4: case 0xF5: case 0xF6: case 0xF8:
    case 0xF9: case 0xFA: case 0xFB: case 0xFC: case 0xFD: case 0xFF:
      return true;
    default:
      return false;
  }
}

struct TPrefix {
  const char* Text;
  const char* Hyphenated;
};
// Longest first, so "under" wins over "un".
const TPrefix kEnglishPrefixes[] = {
    {"psycho", "psy-cho-"}, {"stereo", "stereo-"}, {"micro", "mi-cro-"}, {"after", "af-ter-"},
    {"under", "un-der-"},   {"trans", "trans-"},   {"anti", "an-ti-"},   {"over", "over-"},
    {"back", "back-"},      {"para", "para-"},     {"semi", "semi-"},    {"tele", "tele-"},
    {"air", "air-"},        {"non", "non-"},       {"out", "out-"},      {"per", "per-"},
    {"sub", "sub-"},        {"sup", "sup-"},       {"pre", "pre-"},      {"des", "des-"},
    {"dis", "dis-"},        {"mis", "mis-"},       {"un", "un-"},        {"in", "in-"},
    {"re", "re-"},          {"en", "en-"},         {"de", "de-"},
};

// Step c: candidates between syllables, scanning from the end.
std::vector<int32_t> SyllableCandidates(int32_t language, std::string_view w) {
  std::vector<int32_t> out;
  int32_t n = int32_t(w.size());
  auto vowel = [&](int32_t i) { return IsVowel(language, uint8_t(w[size_t(i)])); };
  // Works backward over vowel groups, placing at most one candidate before each group that has a
  // vowel somewhere earlier in the word. The loop stops at the first group, since no syllable lies
  // before it.
  int32_t i = n - 1;
  // A final vowel group of one letter ("-te" in "rate") takes no candidate before it.
  bool finalSingleVowel = n >= 2 && vowel(n - 1) && !vowel(n - 2);
  while (i > 0) {
    // Skip to the start of the vowel group that ends at or before i.
    while (i >= 0 && !vowel(i)) --i;
    if (i < 0) break;
    int32_t groupEnd = i;
    while (i > 0 && vowel(i - 1)) --i;
    int32_t groupStart = i;
    // Consonants before the group, back to the previous vowel.
    int32_t c = groupStart - 1;
    while (c >= 0 && !vowel(c)) --c;
    if (c < 0) break;  // no syllable before this one
    int32_t consonants = groupStart - c - 1;
    // With zero or one consonant the break goes before that consonant; with two or more it goes
    // after the first one. In "butter" the consonants "tt" lie between u (1) and e (4), so at = 1
    // + 2 = 3, giving "but-ter".
    int32_t at = consonants <= 1 ? groupStart - consonants : c + 2;
    // For "rate" the last group is the single final e, so its candidate at 2 is dropped and the
    // word gets no points.
    bool dropped = finalSingleVowel && groupEnd == n - 1 && groupStart == n - 1;
    if (!dropped && InBounds(at, w.size())) out.push_back(at);
    i = c;
  }
  // Candidates were found from the end, so reversing leaves them in ascending order.
  std::reverse(out.begin(), out.end());
  return out;
}

// Words of 3 letters or fewer get no points.
std::vector<int32_t> Computed(int32_t language, const THyphPatterns& patterns, std::string_view w, int depth) {
  std::vector<int32_t> points;
  if (w.size() <= 3) return points;
  // For language 9, the first listed prefix the word starts with (and is longer than) decides the
  // result. Its hyphens give the points, and the rest of the word is hyphenated recursively, at
  // most 4 levels deep. For "underline", "under" gives 2 and 5.
  if (language == 9 && depth < 4) {
    for (const auto& p : kEnglishPrefixes) {
      std::string_view pre = p.Text;
      if (w.size() <= pre.size() || w.substr(0, pre.size()) != pre) continue;
      int32_t at = 0;
      for (const char* h = p.Hyphenated; *h; ++h) {
        if (*h == '-') points.push_back(at);
        else ++at;
      }
      for (int32_t r : Computed(language, patterns, w.substr(pre.size()), depth + 1))
        points.push_back(int32_t(pre.size()) + r);
      // The prefix points are filtered against the whole word's bounds, not the remainder's.
      std::erase_if(points, [&](int32_t i) { return !InBounds(i, w.size()); });
      return points;
    }
  }
  std::vector<int32_t> cands = SyllableCandidates(language, w);
  // Without patterns the syllable candidates stand unchecked.
  if (patterns.Empty()) return cands;
  std::vector<uint8_t> v;
  patterns.Values(w, v);
  int32_t n = int32_t(w.size());
  auto odd = [&](int32_t i) { return i >= 1 && i < n && (v[size_t(i)] & 1) && InBounds(i, w.size()); };
  // A candidate stays if its value is odd. Otherwise the first odd, in-bounds neighbour in the
  // order c-1, c+1, c-2 replaces it, and if none is odd the candidate is dropped.
  for (int32_t c : cands) {
    if (v[size_t(c)] & 1) points.push_back(c);
    else if (odd(c - 1)) points.push_back(c - 1);
    else if (odd(c + 1)) points.push_back(c + 1);
    else if (odd(c - 2)) points.push_back(c - 2);
  }
  // Shifted candidates can coincide, so duplicates are removed after sorting.
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}
}  // namespace

std::vector<int32_t> LiangPoints(const THyphPatterns& patterns, std::string_view word) {
  std::vector<int32_t> points;
  std::vector<uint8_t> v;
  patterns.Values(word, v);
  for (int32_t i = 1; i < int32_t(word.size()); ++i)
    if ((v[size_t(i)] & 1) && InBounds(i, word.size())) points.push_back(i);
  return points;
}

std::vector<int32_t> ComputedPoints(int32_t language, const THyphPatterns& patterns, std::string_view word) {
  return Computed(language, patterns, word, 0);
}

// Custom hyphenations are looked up even when the language has no data.
std::vector<int32_t> TLangHyphData::Points(std::string_view word) const {
  const TCollation& c = CollationFor(LanguageCodePage(Language));
  std::string w = c.ToLower(word);
  auto cu = Custom.find(w);
  if (cu != Custom.end()) {
    std::vector<int32_t> points;
    int32_t at = 0;
    // Each hyphen marks the number of letters before it: "com-bi-na-tion" gives 3, 5 and 7.
    for (char ch : cu->second) {
      if (ch == '-') points.push_back(at);
      else ++at;
    }
    return points;
  }
  if (!HasData) return {};
  // The binary search relies on Words being sorted by word. Bit i of the mask marks a point after
  // i letters, and only bits 1 to 31 below the word length are read.
  auto it = std::lower_bound(Words.begin(), Words.end(), w,
                             [](const std::pair<std::string, uint32_t>& a, const std::string& b) { return a.first < b; });
  if (it != Words.end() && it->first == w) {
    std::vector<int32_t> points;
    for (int32_t i = 1; i < 32 && i < int32_t(w.size()); ++i)
      if (it->second & (1u << i)) points.push_back(i);
    return points;
  }
  return ComputedPoints(Language, Patterns, w);
}

void TLangHyphData::SetCustom(std::string_view hyphenated) {
  const TCollation& c = CollationFor(LanguageCodePage(Language));
  // The key is the lowered text with its hyphens removed, so text without hyphens erases any entry
  // for that word.
  std::string stored = c.ToLower(hyphenated), key;
  for (char ch : stored)
    if (ch != '-') key += ch;
  if (key.empty()) return;
  if (stored == key) Custom.erase(key);
  else Custom[key] = stored;
  CustomChanged = true;
}

void THyphManager::Open(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error_ = "The Korvelin hyphenation module is not installed. Please use the setup of Korvelin to install the hyphenation module.";
    return;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  OpenBytes(std::move(bytes));
  // OpenBytes reports failure only through a non-empty error_, which is then replaced by the
  // message naming the file.
  if (!error_.empty())
    error_ = "The current Korvelin hyphenation module (\"" + file.string() +
             "\") is of a wrong version, or is corrupted. Please use the setup of Korvelin to re-install the hyphenation module.";
}

void THyphManager::OpenBytes(std::string data) {
  std::lock_guard<std::mutex> g(lock_);
  languages_.clear();
  error_.clear();
  // On failure both the directory and the data are emptied, so Installed() is false and every
  // language loads without data.
  try {
    directory_ = ReadHyphDirectory(data);
    data_ = std::move(data);
  } catch (const TDataError&) {
    directory_.clear();
    data_.clear();
    error_ = "wrong";
  }
}

// Masking to the low ten bits lets every variant of a primary language share one slot. A block
// that fails to read keeps HasData false and is not read again. No lock is taken here; the
// manager's Points and TakeUnsupportedNotice call this while holding lock_.
TLangHyphData& THyphManager::Language(int32_t language) {
  int32_t primary = language & 0x3FF;
  auto& slot = languages_[primary];
  if (slot) return *slot;
  slot = std::make_unique<TLangHyphData>();
  slot->Language = primary;
  auto it = directory_.find(primary);
  if (it != directory_.end()) {
    try {
      THyphBlock b = ReadHyphLanguage(data_, it->second);
      slot->Patterns.Load(b.Patterns);
      slot->Words = std::move(b.Words);
      slot->HasData = true;
    } catch (const TDataError&) {
      slot->HasData = false;
    }
  }
  return *slot;
}

std::vector<int32_t> THyphManager::Points(int32_t language, std::string_view word) {
  std::lock_guard<std::mutex> g(lock_);
  return Language(language).Points(word);
}

std::vector<int32_t> THyphManager::Points(int32_t language, const std::u16string& word) {
  int cp = LanguageCodePage(language);
  std::string bytes;
  for (char16_t ch : word) {
    // ASCII passes through unchanged, and any encoded result outside 1 to 255 (a NUL character
    // too) means no points.
    int b = ch < 128 ? int(ch) : codepage::Encode(cp, ch);
    if (b <= 0 || b > 255) return {};
    bytes += char(b);
  }
  return Points(language, std::string_view(bytes));
}

bool THyphManager::TakeUnsupportedNotice(int32_t language) {
  std::lock_guard<std::mutex> g(lock_);
  int32_t primary = language & 0x3FF;
  if (Language(primary).HasData) return false;
  // The set insert succeeds only once per primary language, so the notice is given just the first
  // time.
  return told_.insert(primary).second;
}

namespace {
// The built-in manager serves until SetHyphManager installs another, and passing null brings it
// back.
THyphManager g_builtIn;
THyphManager* g_manager = nullptr;
TManagerHyphenator g_hyphenator;
}  // namespace

THyphManager& HyphManager() { return g_manager ? *g_manager : g_builtIn; }
void SetHyphManager(THyphManager* manager) { g_manager = manager; }

// A word containing any of these three characters adds nothing. Points are appended to the
// caller's vector, not put in its place.
void TManagerHyphenator::Points(const std::u16string& word, int32_t language, std::vector<int32_t>& points) {
  // Letters only: hyphens and apostrophes inside the word are left to layout.
  for (char16_t ch : word)
    if (ch == u'\x16' || ch == u'\'' || ch == u'\x2019') return;
  auto p = HyphManager().Points(language, word);
  points.insert(points.end(), p.begin(), p.end());
}

void InstallHyphenation(const std::filesystem::path& folder) {
  // Open reports problems only through OpenError, so the hyphenator is installed even without data
  // and custom hyphenations still apply.
  HyphManager().Open(folder / "Hyphenation.dat");
  SetHyphenator(&g_hyphenator);
}
