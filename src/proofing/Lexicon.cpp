/*
 * Loads a spellcheck dictionary and answers lookups by binary search under the language's
 * collation. The source is either the compiled format CompileLexicon writes, a header and a
 * deflated front-coded stream, or a text list. Compiled entries sit in one NUL-separated buffer
 * indexed by offsets_. first_ and last_ narrow each search to entries whose first byte matches in
 * either case. Text entries are a sorted vector that Add, Remove and Save can change. Load picks
 * the format by the magic, then BuildAlphabet scans the words. With corrections, a compiled entry
 * is a word followed by TAB-separated corrections, which Word cuts off and Find reports.
 */
#include "proofing/Lexicon.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/AtomicFile.h"
#include "base/ByteReader.h"
#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/Utf8.h"
#include "proofing/Zlib.h"

namespace {
// Upper limit on the word count of a compiled header.
constexpr uint32_t kMaxWords = 8u << 20;
constexpr uint32_t kMaxStream = 128u << 20;
// LoadText accepts up to this many bytes, while LoadFile admits twice as many before the format is
// known.
constexpr size_t kMaxTextFile = 64u << 20;

std::string_view BeforeTab(std::string_view s) {
  size_t t = s.find('\t');
  return t == std::string_view::npos ? s : s.substr(0, t);
}
}  // namespace

// Exact equality fits. Otherwise a mixed-case word never fits. A lowercase or letterless entry
// accepts the word lowercase, capitalized or in all caps. An entry starting with a capital accepts
// only capitalized or all-caps words, so "London" accepts "LONDON" but not "london". An entry with
// a lowercase first letter and later capitals accepts only itself.
bool CaseFits(const TCollation& c, std::string_view entry, std::string_view word) {
  if (entry == word) return true;
  TCaseShape w = CaseShape(c, word);
  if (w == TCaseShape::Mixed) return false;
  TCaseShape e = CaseShape(c, entry);
  if (e == TCaseShape::Lower || e == TCaseShape::NoLetters) return true;
  if (!entry.empty() && c.IsUpper(uint8_t(entry[0])))
    return w == TCaseShape::Capitalized || w == TCaseShape::AllCaps;
  return false;
}

TSpellcheckLexicon::TSpellcheckLexicon(int32_t language)
    : language_(language), coll_(&LanguageCollation(language)) {
  // -1 marks a first byte that starts no entry.
  std::fill(std::begin(first_), std::end(first_), -1);
  std::fill(std::begin(last_), std::end(last_), -1);
}

void TSpellcheckLexicon::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw TError("cannot open");
  in.seekg(0, std::ios::end);
  auto size = in.tellg();
  if (size < 0 || size_t(size) > kMaxTextFile * 2) throw TDataError("lexicon too large");
  std::string bytes(size_t(size), '\0');
  in.seekg(0);
  in.read(bytes.data(), size);
  if (!in) throw TError("cannot read");
  Load(bytes);
}

void TSpellcheckLexicon::Load(std::string_view bytes) {
  if (bytes.size() >= 4) {
    TByteReader r(bytes.data(), bytes.size());
    if (r.U32() == kLexiconMagic) {
      LoadCompiled(bytes);
      BuildAlphabet();
      return;
    }
  }
  LoadText(bytes);
  BuildAlphabet();
}

// The header holds magic, word count, stream size, expanded size, language, the corrections flag
// and three padding bytes, in the order CompileLexicon writes them. A language of 0 keeps the one
// given to the constructor.
void TSpellcheckLexicon::LoadCompiled(std::string_view bytes) {
  TByteReader r(bytes.data(), bytes.size());
  r.Skip(4);
  uint32_t count = r.U32(), streamSize = r.U32(), expanded = r.U32();
  int32_t language = int32_t(r.U32());
  corrections_ = r.U8() != 0;
  r.Skip(3);
  if (count == 0 || count > kMaxWords || streamSize > kMaxStream || expanded > kMaxStream)
    throw TDataError("bad lexicon header");
  if (language != 0) {
    language_ = language;
    coll_ = &LanguageCollation(language);
  }
  // The stream must inflate to exactly streamSize bytes.
  std::string stream = InflateExact(bytes.substr(r.Pos()), streamSize, kMaxStream);
  compiled_ = true;
  buffer_.clear();
  buffer_.reserve(expanded);
  offsets_.clear();
  offsets_.reserve(size_t(count) + 1);
  std::string prev, cur;
  size_t p = 0;
  for (uint32_t w = 0; w < count; ++w) {
    if (p >= stream.size()) throw TDataError("lexicon stream too short");
    cur.clear();
    uint8_t b = uint8_t(stream[p]);
    // After the first word, a leading byte below 64 counts the bytes shared with the previous
    // word: "house" followed by "\x04ing\x7F" gives "housing".
    if (w > 0 && b < 64) {
      // Shared with the previous word: never more than it holds.
      if (b > prev.size()) throw TDataError("bad shared prefix");
      cur.assign(prev, 0, b);
      ++p;
    }
    size_t end = stream.find('\x7F', p);
    if (end == std::string::npos) throw TDataError("unterminated word");
    cur.append(stream, p, end - p);
    p = end + 1;
    // A NUL just before the 0x7F terminator is dropped and flips the case of the word's first
    // byte.
    if (!cur.empty() && cur.back() == '\0') {
      cur.pop_back();
      if (!cur.empty()) {
        uint8_t f = uint8_t(cur[0]);
        cur[0] = char(coll_->IsUpper(f) ? coll_->Lower(f) : coll_->Upper(f));
      }
    }
    // Entries are NUL-terminated in buffer_, so an empty word or one holding a NUL cannot be
    // stored.
    if (cur.empty() || cur.find('\0') != std::string::npos) throw TDataError("bad word");
    if (buffer_.size() + cur.size() + 1 > kMaxStream) throw TDataError("lexicon too large");
    offsets_.push_back(uint32_t(buffer_.size()));
    buffer_ += cur;
    buffer_ += '\0';
    prev.swap(cur);
  }
  // With this extra offset, Entry takes each length as the next offset minus this one minus the
  // NUL.
  offsets_.push_back(uint32_t(buffer_.size()));
  // First and last entry of each first byte, letter cases merged.
  for (size_t i = 0; i < count; ++i) {
    uint8_t f = uint8_t(buffer_[offsets_[i]]);
    if (first_[f] < 0) first_[f] = int32_t(i);
    last_[f] = int32_t(i);
  }
  // A byte and its case partner both get the union of their spans, and -1 loses in both choices.
  // For example, 'a' at 10..20 and 'A' at 3..5 both become 3..20.
  for (int b = 0; b < 256; ++b) {
    uint8_t o = coll_->IsUpper(uint8_t(b)) ? coll_->Lower(uint8_t(b)) : coll_->Upper(uint8_t(b));
    if (o == b) continue;
    int32_t f = first_[b] < 0 ? first_[o] : first_[o] < 0 ? first_[b] : std::min(first_[b], first_[o]);
    int32_t l = std::max(last_[b], last_[o]);
    first_[b] = first_[o] = f;
    last_[b] = last_[o] = l;
  }
}

// A leading UTF-8 byte-order mark is skipped. Each line is decoded as UTF-8 when valid, else in
// the code page, then recoded to code-page bytes; a character outside 1 to 255 drops the line.
void TSpellcheckLexicon::LoadText(std::string_view bytes) {
  if (bytes.size() > kMaxTextFile) throw TDataError("lexicon too large");
  compiled_ = false;
  text_.clear();
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  int cp = coll_->CodePage();
  size_t p = 0;
  while (p < bytes.size()) {
    size_t e = bytes.find('\n', p);
    if (e == std::string_view::npos) e = bytes.size();
    std::string_view line = bytes.substr(p, e - p);
    p = e + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty()) continue;
    if (line[0] == '#' || line[0] == ';') {
      // Comment lines are not kept, so marking the lexicon modified makes the next Save rewrite
      // the file without them.
      modified_ = true;
      continue;
    }
    std::u16string wide = IsValidUtf8(line) ? Utf8ToUtf16(line) : codepage::DecodeRun(cp, line);
    std::string entry;
    bool ok = true;
    for (char16_t c : wide) {
      int b = c < 128 ? int(c) : codepage::Encode(cp, c);
      if (b <= 0 || b > 255) ok = false;
      entry += char(b);
    }
    if (ok) text_.push_back(std::move(entry));
  }
  std::stable_sort(text_.begin(), text_.end(), [&](const std::string& a, const std::string& b) {
    return coll_->Less(a, b);
  });
  // Only adjacent, byte-identical entries are removed after the collation sort.
  text_.erase(std::unique(text_.begin(), text_.end()), text_.end());
  maxSpaces_ = 0;
  for (auto& t : text_) maxSpaces_ = std::max(maxSpaces_, int32_t(std::count(t.begin(), t.end(), ' ')));
}

// Collects each byte of 32 or more except 0x7F that a word uses (corrections excluded) and orders
// them by collation key; the stable sort keeps byte order among equal keys.
void TSpellcheckLexicon::BuildAlphabet() {
  bool seen[256] = {};
  for (size_t i = 0, n = Count(); i < n; ++i)
    for (char c : Word(i)) seen[uint8_t(c)] = true;
  alphabet_.clear();
  for (int b = 32; b < 256; ++b)
    if (seen[b] && b != 0x7F) alphabet_ += char(b);
  std::stable_sort(alphabet_.begin(), alphabet_.end(),
                   [&](char a, char b) { return coll_->Key(uint8_t(a)) < coll_->Key(uint8_t(b)); });
}

std::string_view TSpellcheckLexicon::Entry(size_t i) const {
  if (!compiled_) return text_[i];
  return std::string_view(buffer_.data() + offsets_[i], offsets_[i + 1] - offsets_[i] - 1);
}

std::string_view TSpellcheckLexicon::Word(size_t i) const {
  std::string_view e = Entry(i);
  // Only compiled lexicons with corrections are cut at the TAB; text entries are returned whole.
  return compiled_ && corrections_ ? BeforeTab(e) : e;
}

// A compiled search stays inside the first-byte span and returns empty when no entry starts with
// that byte in either case. A text search covers every entry. The lower bound comes from binary
// search, and the run of equal entries is then scanned linearly.
std::pair<size_t, size_t> TSpellcheckLexicon::EqualRange(std::string_view word) const {
  if (word.empty()) return {0, 0};
  size_t lo = 0, hi = Count();
  if (compiled_) {
    uint8_t f = uint8_t(word[0]);
    if (first_[f] < 0) return {0, 0};
    lo = size_t(first_[f]);
    hi = size_t(last_[f]) + 1;
  }
  size_t a = lo, b = hi;
  while (a < b) {
    size_t m = (a + b) / 2;
    if (coll_->Compare(Word(m), word) < 0) a = m + 1;
    else b = m;
  }
  size_t e = a;
  while (e < hi && coll_->Compare(Word(e), word) == 0) ++e;
  return {a, e};
}

void TSpellcheckLexicon::Find(std::string_view word, TLexiconHit& hit) const {
  auto [a, e] = EqualRange(word);
  for (size_t i = a; i < e; ++i) {
    std::string_view w = Word(i);
    if (!CaseFits(*coll_, w, word)) continue;
    std::string_view entry = Entry(i);
    // The entry is longer than its word only in compiled lexicons with corrections, since text
    // entries come back whole from Word. For example, "teh\tthe\tten" adds "the" and "ten".
    if (entry.size() > w.size()) {
      // A known misspelling with its corrections.
      hit.Wrong = true;
      std::string_view rest = entry.substr(w.size() + 1);
      while (!rest.empty()) {
        size_t t = rest.find('\t');
        std::string_view c = rest.substr(0, t);
        if (!c.empty()) hit.Corrections.emplace_back(c);
        if (t == std::string_view::npos) break;
        rest.remove_prefix(t + 1);
      }
      continue;
    }
    // Different entries can set both Found and Wrong; Contains needs Found without Wrong.
    hit.Found = true;
  }
}

bool TSpellcheckLexicon::HasEntry(std::string_view entry) const {
  auto [a, e] = EqualRange(entry);
  return a < e;
}

// Compiled lexicons ignore Add. The entry goes in at its collation lower bound unless a
// byte-identical entry is already among its collation equals. New characters are appended to the
// end of alphabet_, outside collation order.
void TSpellcheckLexicon::Add(std::string_view entry) {
  if (compiled_ || entry.empty()) return;
  auto it = std::lower_bound(text_.begin(), text_.end(), entry,
                             [&](const std::string& a, std::string_view b) { return coll_->Less(a, b); });
  for (auto j = it; j != text_.end() && coll_->Compare(*j, entry) == 0; ++j)
    if (*j == entry) return;
  text_.insert(it, std::string(entry));
  maxSpaces_ = std::max(maxSpaces_, int32_t(std::count(entry.begin(), entry.end(), ' ')));
  modified_ = true;
  for (char c : entry)
    if (alphabet_.find(c) == std::string::npos && uint8_t(c) >= 32) alphabet_ += c;
}

// Matches bytes exactly, and MaxSpaces and Alphabet keep their values after a removal.
bool TSpellcheckLexicon::Remove(std::string_view entry) {
  auto it = std::find(text_.begin(), text_.end(), entry);
  if (compiled_ || it == text_.end()) return false;
  text_.erase(it);
  modified_ = true;
  return true;
}

// Writes each entry as UTF-8 converted from the code page, one per line. modified_ clears only
// once WriteFileAtomic returns.
void TSpellcheckLexicon::Save(const std::filesystem::path& file) {
  if (compiled_ || !modified_) return;
  std::string out;
  int cp = coll_->CodePage();
  for (auto& e : text_) {
    AppendUtf8(out, codepage::DecodeRun(cp, e));
    out += '\n';
  }
  WriteFileAtomic(file, out);
  modified_ = false;
}

std::string CompileLexicon(std::vector<std::string> words, int32_t language, bool corrections) {
  const TCollation& c = LanguageCollation(language);
  // The loader uses 0x7F as the terminator and NUL as a case flag and buffer terminator, so words
  // holding either are dropped.
  std::erase_if(words, [](const std::string& w) {
    return w.empty() || w.find('\0') != std::string::npos || w.find('\x7F') != std::string::npos;
  });
  // Orders by the word part under the collation, with ties broken by raw bytes, so std::unique
  // removes exactly the repeated lines.
  std::sort(words.begin(), words.end(), [&](const std::string& a, const std::string& b) {
    std::string_view x = corrections ? BeforeTab(a) : std::string_view(a);
    std::string_view y = corrections ? BeforeTab(b) : std::string_view(b);
    int r = c.Compare(x, y);
    return r != 0 ? r < 0 : a < b;
  });
  words.erase(std::unique(words.begin(), words.end()), words.end());
  std::string stream;
  uint32_t expanded = 0;
  const std::string* prev = nullptr;
  for (const auto& w : words) {
    if (prev) {
      // The count is capped at 63 so it stays in the range the loader reads as a count.
      size_t shared = 0, n = std::min({prev->size(), w.size(), size_t(63)});
      while (shared < n && (*prev)[shared] == w[shared]) ++shared;
      // For example, "houses" then "house" shares 5 bytes, cut to 4, which writes "\x04e".
      if (shared == w.size()) --shared;  // keep at least one character of its own
      // A word whose first byte is below 64 always gets a count byte so that byte is not read as a
      // count. The first word goes out bare because the loader reads no count for it.
      if (shared > 0 || uint8_t(w[0]) < 64) stream += char(shared);
      stream.append(w, shared);
    } else {
      stream += w;
    }
    stream += '\x7F';
    // Counts each word plus its NUL, the size LoadCompiled reserves for buffer_.
    expanded += uint32_t(w.size() + 1);
    prev = &w;
  }
  std::string out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
  };
  u32(kLexiconMagic);
  u32(uint32_t(words.size()));
  u32(uint32_t(stream.size()));
  u32(expanded);
  u32(uint32_t(language));
  out += char(corrections ? 1 : 0);
  out.append(3, '\0');
  out += DeflateBlock(stream);
  return out;
}
