/*
 * Builds and reads the hyphenation data file. For each language the file holds a deflated block of
 * merged pattern lines, plus the words whose runtime hyphenation differs from the patterns, each
 * with a bit mask. THyphenationFileBuilder::AddLanguage converts and filters the input, and
 * EncodeHyphBlock lays out the block. Build writes the magic, the blocks in ascending language
 * order, a directory of (language, size, offset) triples and finally the directory's byte length.
 * Reading runs the other way: ReadHyphDirectory parses that trailer, ReadHyphLanguage inflates one
 * block and DecodeHyphBlock rebuilds the patterns and the sorted words.
 */
#include "proofing/HyphenationData.h"

#include <algorithm>
#include <set>

#include "base/ByteReader.h"
#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/Utf8.h"
#include "proofing/Collation.h"
#include "proofing/Hyphenation.h"
#include "proofing/Zlib.h"

namespace {
// Cap on the unpacked size of one block, passed to InflateBounded.
constexpr uint32_t kMaxBlock = 64u << 20;
// Cap on the stored byte length of the pattern text and of the word list, checked before either is
// sliced out.
constexpr uint32_t kMaxText = 32u << 20;

// Appends v least significant byte first, so 0x01020304 becomes the bytes 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}
}  // namespace

std::string EncodeHyphBlock(const THyphBlock& block) {
  std::string list;
  const std::string* prev = nullptr;
  for (const auto& [w, m] : block.Words) {
    size_t shared = 0;
    if (prev) {
      // The cap keeps at least one byte of the word and keeps the marker '0' + shared at most 'Y',
      // below 'Z'. For example, "hyphen" then "hyphenate" gives n = min(6, 8, 41) = 6 and the line
      // "6ate".
      size_t n = std::min({prev->size(), w.size() - 1, size_t('Y' - '0')});
      while (shared < n && (*prev)[shared] == w[shared]) ++shared;
    }
    // The decoder reads any leading byte below 'Z' as a count, so such a word gets the marker '0'
    // even when it shares nothing; a word starting at 'Z' or above that shares nothing goes out
    // bare.
    if (shared > 0 || (!w.empty() && uint8_t(w[0]) < 'Z')) list += char('0' + shared);
    list.append(w, shared);
    list += '\n';
    prev = &w;
  }
  // Layout: pattern length, patterns, word-list length, word list, then the masks in word-list
  // order.
  std::string out;
  PutU32(out, uint32_t(block.Patterns.size()));
  out += block.Patterns;
  PutU32(out, uint32_t(list.size()));
  out += list;
  // Each mask takes MaskBytes(word length) bytes, low byte first, so a 12-letter word stores two
  // bytes.
  for (const auto& [w, m] : block.Words)
    for (int i = 0; i < MaskBytes(w.size()); ++i) out += char((m >> (8 * i)) & 0xFF);
  return out;
}

THyphBlock DecodeHyphBlock(std::string_view bytes) {
  TByteReader r(bytes.data(), bytes.size());
  THyphBlock b;
  uint32_t n = r.U32();
  // The length must lie within the cap and within the remaining bytes before substr and Skip use
  // it.
  if (n > kMaxText || !r.Has(n)) throw TDataError("bad pattern list");
  b.Patterns.assign(bytes.substr(r.Pos(), n));
  r.Skip(n);
  n = r.U32();
  if (n > kMaxText || !r.Has(n)) throw TDataError("bad word list");
  std::string_view list = bytes.substr(r.Pos(), n);
  r.Skip(n);
  std::string prev;
  size_t p = 0;
  while (p < list.size()) {
    size_t e = list.find('\n', p);
    if (e == std::string_view::npos) e = list.size();
    std::string_view line = list.substr(p, e - p);
    p = e + 1;
    if (line.empty()) continue;
    std::string word;
    if (uint8_t(line[0]) < 'Z') {
      // The shared part lies within the previous word.
      int shared = int(uint8_t(line[0])) - '0';
      // A marker below '0' gives a negative count and is rejected, as is a count longer than the
      // previous word.
      if (shared < 0 || size_t(shared) > prev.size()) throw TDataError("bad shared prefix");
      word.assign(prev, 0, size_t(shared));
      line.remove_prefix(1);
    }
    word.append(line);
    // A word longer than kMaxHyphWord would need more mask bits than the four bytes MaskBytes
    // allows.
    if (word.empty() || word.size() > size_t(kMaxHyphWord)) throw TDataError("bad word");
    b.Words.emplace_back(word, 0);
    prev = std::move(word);
  }
  // Masks are read in list order, so they are paired with their words before the sort below
  // reorders them.
  for (auto& [w, m] : b.Words) {
    int k = MaskBytes(w.size());
    for (int i = 0; i < k; ++i) m |= uint32_t(r.U8()) << (8 * i);
  }
  // Sorted with their masks, for the lookup.
  std::sort(b.Words.begin(), b.Words.end());
  return b;
}

// The directory lies just before the final four-byte length d, with 12 bytes per entry in the
// order language, size, offset; d = 24 means two entries starting at file.size() - 28.
std::map<int32_t, THyphDirEntry> ReadHyphDirectory(std::string_view file) {
  TByteReader r(file.data(), file.size());
  if (file.size() < 8 || r.U32() != kHyphenationMagic) throw TDataError("wrong magic");
  r.Seek(file.size() - 4);
  uint32_t d = r.U32();
  if (d % 12 != 0 || d > file.size() - 8) throw TDataError("bad directory");
  r.Seek(file.size() - 4 - d);
  std::map<int32_t, THyphDirEntry> dir;
  for (uint32_t i = 0; i < d / 12; ++i) {
    int32_t lang = int32_t(r.U32());
    THyphDirEntry e;
    e.Size = r.U32();
    e.Offset = r.U32();
    // An offset below 4 would point into the magic. Comparing Size with file.size() - Offset keeps
    // the check from overflowing. A repeated language keeps its last entry.
    if (e.Offset < 4 || e.Offset > file.size() || e.Size > file.size() - e.Offset) throw TDataError("bad entry");
    dir[lang] = e;
  }
  return dir;
}

THyphBlock ReadHyphLanguage(std::string_view file, const THyphDirEntry& e) {
  // The unpacked size is not stored: it is bounded instead.
  return DecodeHyphBlock(InflateBounded(file.substr(e.Offset, e.Size), kMaxBlock));
}

// Only the name "UTF-8", once trailing CR and spaces are cut, selects UTF-8; any other name is
// decoded as code page 1252. Each pattern is recoded into the language's code page, lowercased and
// split into letters and digits. Patterns with equal letters merge by the larger digit at each
// position, and the output comes in std::map order of the letters.
std::string ConvertHyphenPatterns(std::string_view source, int32_t language) {
  size_t nl = source.find('\n');
  std::string_view encoding = source.substr(0, nl);
  while (!encoding.empty() && (encoding.back() == '\r' || encoding.back() == ' ')) encoding.remove_suffix(1);
  bool utf8 = encoding == "UTF-8";
  const TCollation& c = LanguageCollation(language);
  int cp = c.CodePage();
  std::map<std::string, std::string> merged;  // letters -> pattern with the larger digits
  size_t p = nl == std::string_view::npos ? source.size() : nl + 1;
  while (p < source.size()) {
    size_t e = source.find('\n', p);
    if (e == std::string_view::npos) e = source.size();
    std::string_view line = source.substr(p, e - p);
    p = e + 1;
    // A pattern ends at a comment sign, CR, space or tab, while a '/' before any of these drops
    // the whole line.
    size_t cut = line.find_first_of("%#\r \t/");
    if (cut != std::string_view::npos) {
      if (line[cut] == '/') continue;  // non-standard hyphenation: not ours
      line = line.substr(0, cut);
    }
    if (line.empty() || (line[0] >= 'A' && line[0] <= 'Z')) continue;  // keywords
    std::u16string wide = utf8 ? Utf8ToUtf16(line) : codepage::DecodeRun(1252, line);
    std::string pat;
    bool ok = true;
    for (char16_t ch : wide) {
      // ASCII passes through, but any other character must encode to a byte from 1 to 255, or the
      // whole pattern is dropped.
      int b = ch < 128 ? int(ch) : codepage::Encode(cp, ch);
      if (b <= 0 || b > 255) ok = false;
      pat += char(c.Lower(uint8_t(b)));
    }
    if (!ok) continue;
    std::string letters, digits;
    // There is one digit per gap, one more than the letters: ".hy3p" gives letters ".hyp" and
    // digits "00030". Of two adjacent digits only the second is kept.
    char pending = '0';
    for (char ch : pat) {
      if (ch >= '0' && ch <= '9') {
        pending = ch;
      } else {
        digits += pending;
        letters += ch;
        pending = '0';
      }
    }
    digits += pending;
    auto [it, fresh] = merged.emplace(letters, digits);
    if (!fresh)
      for (size_t i = 0; i < digits.size(); ++i) it->second[i] = std::max(it->second[i], digits[i]);
  }
  std::string out;
  // Only non-zero digits are written back, so letters "ab" with digits "010" come out as "a1b".
  for (const auto& [letters, digits] : merged) {
    for (size_t i = 0; i < letters.size(); ++i) {
      if (digits[i] != '0') out += digits[i];
      out += letters[i];
    }
    if (digits.back() != '0') out += digits.back();
    out += '\n';
  }
  return out;
}

// A word is kept only if it is 4 to kMaxHyphWord bytes long, made wholly of letters after
// lowercasing, unseen so far, and ComputedPoints disagrees with LiangPoints for it. Its mask marks
// the LiangPoints positions. Blocks are keyed by the low 10 bits of language, so a later language
// with the same bits replaces an earlier one.
void THyphenationFileBuilder::AddLanguage(int32_t language, std::string_view patternFile,
                                          const std::vector<std::string>& words) {
  THyphBlock block;
  block.Patterns = ConvertHyphenPatterns(patternFile, language);
  THyphPatterns patterns;
  patterns.Load(block.Patterns);
  const TCollation& c = LanguageCollation(language);
  std::set<std::string> seen;
  for (const auto& raw : words) {
    if (raw.size() < 4 || raw.size() > size_t(kMaxHyphWord)) continue;
    std::string w = c.ToLower(raw);
    if (!std::all_of(w.begin(), w.end(), [&](char ch) { return c.IsLetter(uint8_t(ch)); })) continue;
    if (!seen.insert(w).second) continue;
    auto target = LiangPoints(patterns, w);
    if (ComputedPoints(language & 0x3FF, patterns, w) == target) continue;
    uint32_t mask = 0;
    // Breaks after 2 and 5 letters give the mask 0x24.
    for (int32_t i : target) mask |= 1u << i;
    block.Words.emplace_back(w, mask);
  }
  std::sort(block.Words.begin(), block.Words.end());
  std::string raw = EncodeHyphBlock(block);
  blocks_[language & 0x3FF] = DeflateBlock(raw);
}

// Each offset is the output size before its block is appended, so offsets count from the file
// start and are at least 4, as ReadHyphDirectory requires.
std::string THyphenationFileBuilder::Build() const {
  std::string out;
  PutU32(out, kHyphenationMagic);
  std::string dir;
  for (const auto& [lang, block] : blocks_) {
    PutU32(dir, uint32_t(lang));
    PutU32(dir, uint32_t(block.size()));
    PutU32(dir, uint32_t(out.size()));
    out += block;
  }
  out += dir;
  PutU32(out, uint32_t(dir.size()));
  return out;
}
