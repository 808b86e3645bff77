/*
 * Writes a document model out as RTF text through the write frame's buffer. TWriter::Write emits
 * the tables first and the body last: header, font and color tables (from the fonts and colors the
 * document uses), style sheet, list tables, generator, info and settings. TOut below tracks the
 * one-blank rule after control words. The body walks each paragraph's content stream of text runs
 * and tags, turning format tags into character words, range tags into fields, bookmarks and notes,
 * and character tags into specials, pictures and breaks. Several pieces of state tie these steps
 * together: the tracked written character and paragraph state (outChar_, outPar_), the stack of
 * open fields, and the reversible-group flag.
 */
#include "formats/rtf/RtfWriter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

#include "base/CodePages.h"
#include "base/Utf8.h"
#include "formats/FontsInUse.h"
#include "formats/rtf/RtfKeywords.h"
#include "formats/rtf/RtfSections.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Lists.h"
#include "model/Objects.h"
#include "model/Sections.h"
#include "model/Styles.h"
#include "model/Tabs.h"

// Emitted verbatim inside the {\*\generator } group that Write adds after the tables; the trailing
// semicolon is part of the text.
const char* const kRtfGenerator = "Korvelin Word Processor 1.6.5.9;";

namespace rtfwrite {
namespace {

// 0: written as it is; 1: as \'hh; 2: with a backslash before it.
struct TByteClasses {
  uint8_t Class[256];
  TByteClasses() {
    // Control bytes below 0x20 and every byte from 0x80 on are written as hex escapes.
    for (int i = 0; i < 256; ++i) Class[i] = i < 0x20 || i >= 0x80 ? 1 : 0;
    // Only these three bytes are RTF syntax among printable ASCII, so only they take a backslash
    // prefix.
    Class[uint8_t('\\')] = Class[uint8_t('{')] = Class[uint8_t('}')] = 2;
  }
};
// Built once at static initialization; Text and PlainRun read it for every byte they cannot clear
// eight at a time.
const TByteClasses kBytes;
const char kHexDigits[] = "0123456789abcdef";

// Length of the run at p written as it is: eight bytes at a time while none
// of them is a control byte, a byte from 0x80 on, a backslash or a brace.
size_t PlainRun(const uint8_t* p, size_t n) {
  // kOnes repeats 0x01 in each byte and kHighs repeats 0x80, so multiplying a byte value by kOnes
  // spreads it over all eight lanes.
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  // Nonzero exactly when some byte of x is zero; XOR with a repeated character makes a matching
  // byte zero.
  auto hasZero = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  size_t j = 0;
  for (; j + 8 <= n; j += 8) {
    uint64_t v;
    std::memcpy(&v, p + j, 8);
    // ORs four tests per lane: the high bit (bytes from 0x80), a borrow below 0x20 (control
    // bytes), and equality with backslash or either brace. Any set lane stops the word loop.
    uint64_t escaped = (v & kHighs) | ((v - 0x20 * kOnes) & ~v & kHighs) | hasZero(v ^ ('\\' * kOnes)) |
                       hasZero(v ^ ('{' * kOnes)) | hasZero(v ^ ('}' * kOnes));
    // The word holding the first escaped byte is left for the byte loop below, which finds its
    // exact position.
    if (escaped) break;
  }
  while (j < n && kBytes.Class[p[j]] == 0) ++j;
  return j;
}

// Output primitives over the write buffer, with the need-space rule: after a
// control word, text is preceded by one blank.
class TOut {
 public:
  explicit TOut(TWriteFrame& f) : f_(f) {}

  // Plain control word; needSpace_ makes the next Text call add the blank that ends the word.
  void Word(int kw) {
    f_.Byte('\\');
    f_.Write(RtfKeywordName(kw));
    needSpace_ = true;
  }
  // The name and decimal parameter are built in one stack buffer and written in one call; for
  // example a keyword named fs with n = 24 writes "\fs24".
  void Word(int kw, int64_t n) {
    char buf[48];
    buf[0] = '\\';
    const char* name = RtfKeywordName(kw);
    size_t len = std::strlen(name);
    std::memcpy(buf + 1, name, len);
    auto r = std::to_chars(buf + 1 + len, buf + sizeof buf, n);
    f_.Write(buf, size_t(r.ptr - buf));
    needSpace_ = true;
  }
  // An on switch is the bare word and an off switch the word with 0, e.g. \b and \b0.
  void Bool(int kw, bool on) {
    if (on)
      Word(kw);
    else
      Word(kw, 0);
  }
  // Delimiters and fixed layout text.
  void Raw(std::string_view s) {
    // Raw text ends any control word by itself (a brace, semicolon or '?'), so no blank is owed
    // afterwards.
    f_.Write(s);
    needSpace_ = false;
  }
  void Open() { Raw("{"); }
  void Close() { Raw("}"); }
  // Bytes of document text by their byte classes.
  void Text(const uint8_t* p, size_t n) {
    if (n == 0) return;
    // The blank only delimits the previous control word; a reader does not count it as text.
    if (needSpace_) {
      f_.Byte(' ');
      needSpace_ = false;
    }
    size_t i = 0;
    while (i < n) {
      // j marks the first byte after the plain run that starts at i, so p[i, j) is copied
      // unchanged in one write.
      size_t j = i + PlainRun(p + i, n - i);
      if (j > i) f_.Write(p + i, j - i);
      // A run that reaches n means no escaped byte is left.
      if (j >= n) break;
      uint8_t c = p[j];
      if (kBytes.Class[c] == 2) {
        char e[2] = {'\\', char(c)};
        f_.Write(e, 2);
      } else {
        // Hex escape with lowercase digits; for example byte 0xE9 becomes \'e9.
        char e[4] = {'\\', '\'', kHexDigits[c >> 4], kHexDigits[c & 15]};
        f_.Write(e, 4);
      }
      // Resumes after the single escaped byte, so each loop pass copies at most one plain run plus
      // one escape.
      i = j + 1;
    }
  }
  void Text(std::string_view s) { Text(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
  // Wide text: characters from 128 on as \uN?.
  void Wide(std::u16string_view s) {
    for (char16_t c : s) {
      // ASCII goes through Text, so backslashes and braces are still escaped one byte at a time.
      if (c < 0x80) {
        uint8_t b = uint8_t(c);
        Text(&b, 1);
      } else {
        Word(kwU, int16_t(c));
        Raw("?");
      }
    }
  }
  void Hex(const TMemory& m) {
    // Two hex digits per byte are staged in 1024 chars and flushed each time the buffer fills, so
    // large pictures are written in 512-byte slices of source data.
    char buf[1024];
    size_t n = 0;
    for (size_t i = 0; i < m.Size(); ++i) {
      buf[n++] = kHexDigits[m[i] >> 4];
      buf[n++] = kHexDigits[m[i] & 15];
      if (n == sizeof buf) {
        f_.Write(buf, n);
        n = 0;
      }
    }
    // Writes whatever is left, possibly nothing when the data was empty or an exact multiple of
    // 512 bytes.
    f_.Write(buf, n);
    needSpace_ = false;
  }
  void Line() { Raw("\r\n"); }

 private:
  TWriteFrame& f_;
  bool needSpace_ = false;
};

// The settings of a section that section properties are compared with.
struct TSectionState {
  // TSectionState holds what the previous section leaves behind; SectionProps writes only the
  // properties of a section that differ from it.
  TSectionLayout Layout;
  TPageBlock Page;
  std::array<uint32_t, kHeaderFooterSlots> HeaderFooter{};
  int32_t PageNumberFormat = 0;
  int32_t PageNumberStart = -1;
  // Default footnote and endnote settings, used as the base when nothing earlier has set them.
  TNoteSettings Footnotes{1, nfArabic, 1, 0};
  TNoteSettings Endnotes{3, nfLowerRoman, 1, 0};

  // The default base counts endnotes as suppressed, so \endnhere is written only for sections that
  // do not suppress them.
  TSectionState() { Page.SuppressEndnotes = 1; }
  // Copies the settings a section passes on to the one after it.
  explicit TSectionState(const TSection& s)
      : Layout(s.Layout), Page(s.Page), HeaderFooter(s.HeaderFooter), PageNumberFormat(s.PageNumberFormat),
        PageNumberStart(s.PageNumberStart), Footnotes(s.Footnotes), Endnotes(s.Endnotes) {}
};

// What the reader makes of "\sect\sectd" after section `prev`.
TSectionState AfterSectd(const TSection& prev, const TSection& first) {
  // Header and footer slots and note settings carry over from prev; page, layout and page
  // numbering are reset as the reader resets them on \sectd.
  TSectionState s(prev);
  // Passing true mirrors the reader, whose \sectd turns endnotes off again.
  s.Page = PageAfterSectd(prev.Page, first.Page, true);
  s.Layout = TSectionLayout();
  s.PageNumberFormat = 0;
  s.PageNumberStart = -1;
  return s;
}

int NoteStyleWord(int32_t format, bool endnote, bool section) {
  static const int kFoot[] = {kwFtnnar, kwFtnnruc, kwFtnnrlc, kwFtnnauc, kwFtnnalc, kwFtnnchi};
  static const int kEnd[] = {kwAftnnar, kwAftnnruc, kwAftnnrlc, kwAftnnauc, kwAftnnalc, kwAftnnchi};
  static const int kSFoot[] = {kwSftnnar, kwSftnnruc, kwSftnnrlc, kwSftnnauc, kwSftnnalc, kwSftnnchi};
  static const int kSEnd[] = {kwSaftnnar, kwSaftnnruc, kwSaftnnrlc, kwSaftnnauc, kwSaftnnalc, kwSaftnnchi};
  // Formats 0 to 4 index the tables directly, nfSymbols takes the last entry, and any other value
  // falls back to entry 0; for example format 2 for a section endnote gives kwSaftnnrlc.
  int i = format >= 0 && format <= 4 ? format : format == nfSymbols ? 5 : 0;
  return section ? (endnote ? kSEnd : kSFoot)[i] : (endnote ? kEnd : kFoot)[i];
}

// Field types whose instruction carries the language (dates and numbers).
bool LanguageField(int type) {
  switch (type) {
    // For these types FieldStart adds a \lang word inside the instruction group.
    case 21: case 22: case 23: case 25: case ftDate: case ftTime: case ftFormula: return true;
    default: return false;
  }
}

// Character style is left out of the comparison; it is written as \cs only around note references
// and never through CharWord.
bool SameChar(const TCharFormat& a, const TCharFormat& b) {
  for (int i = 0; i < kCharAttrCount; ++i)
    if (i != caCharStyle && a[i] != b[i]) return false;
  return true;
}

// Paragraph indexes of a range's start and end tags, filled by Locate; -1 means the tag was not
// seen.
struct TRangeLoc {
  int32_t First = -1, Last = -1;  // paragraphs of the start and end marks
};

// One item of a content stream: its byte offset and length, and for a tag its kind byte and
// decoded value.
struct TItem {
  uint32_t Offset, Length;
  bool IsTag;
  uint8_t Kind;
  uint32_t Value;
};

// The items of a stream: text runs (found with memchr) and tags. A cut tag
// at the end counts as text, as the model's scanner has it.
void ScanItems(const TMemory& content, std::vector<TItem>& items) {
  items.clear();
  const uint8_t* d = content.Data();
  size_t n = content.Size();
  size_t at = 0;
  while (at < n) {
    // A zero byte opens a tag only when a whole tag still fits; otherwise the text branch below
    // takes it.
    if (d[at] == 0 && n - at >= kTagSize) {
      items.push_back({uint32_t(at), uint32_t(kTagSize), true, d[at + 1], TagValue(d + at)});
      at += kTagSize;
      continue;
    }
    // The search starts one byte past `at`, so a cut tag's zero byte joins the text run instead of
    // becoming an empty run that would never advance `at`.
    const void* z = std::memchr(d + at + 1, 0, n - at - 1);
    // With no zero byte left, the run reaches the end of the stream.
    size_t end = z ? size_t(static_cast<const uint8_t*>(z) - d) : n;
    items.push_back({uint32_t(at), uint32_t(end - at), false, 0, 0});
    at = end;
  }
}

// Calls fn(kind, value) for every tag of a stream.
template <class F>
void ForEachTag(const TMemory& content, F fn) {
  const uint8_t* d = content.Data();
  size_t n = content.Size();
  size_t at = 0;
  // Stops once fewer than kTagSize bytes remain, so a cut tag at the end is never passed to fn.
  while (at + kTagSize <= n) {
    if (d[at] != 0) {
      // Skips a text run in one search; with no later zero byte there are no more tags.
      const void* z = std::memchr(d + at, 0, n - at);
      if (!z) return;
      at = size_t(static_cast<const uint8_t*>(z) - d);
      continue;
    }
    fn(d[at + 1], TagValue(d + at));
    at += kTagSize;
  }
}

class TWriter {
 public:
  // SetOut bumps outStamp_, so the first Flush compares formats instead of returning early.
  TWriter(TDoc& doc, const TDocSavingOptions& options, TWriteFrame& frame)
      : doc_(doc), options_(options), o_(frame), used_(doc) {
    SetOut(DefaultCharFormat());
    outPar_ = DefaultParFormat();
  }
  void Write();

 private:
  void Header();
  void FontTable();
  void ColorTable();
  void StyleSheet();
  void ListTable();
  void Level(const TListLevel& level);
  void Picture(TDocObject& object);
  void Object(TDocOLEObject& object);
  void Info();
  void Property(int kw, const std::string& value);
  void Date(int kw, const TDocDate& d);
  void Settings();
  void Body();

  void CharWord(int attr, int32_t value);
  void CharDiff(const TCharFormat& from, const TCharFormat& to);
  void CharDefined(const TCharFormat& delta);
  void ParWords(const TParFormat& from, const TParFormat& to, bool styleEntry);
  void ParagraphFormat(const TParFormat& f);
  void PlainState();
  void Paragraph(TPar& p, int32_t from, int32_t to, bool mark, const TPar* next = nullptr);
  void CloseFieldsEndingAt(const TPar& next);
  void Flush(const std::vector<TItem>& items, size_t at, const TCharFormat& fmt, bool allowGroup);
  bool UndoneLater(const std::vector<TItem>& items, size_t at, const TCharFormat& fmt) const;
  void Special(uint8_t code);
  void FieldStart(const TField& f, const std::vector<TItem>& items, size_t at, const TCharFormat& fmt);
  void FieldEnd(uint32_t handle);
  void NoteText(const TField& ref);
  void Story(int32_t first, int32_t last, bool lastMark);
  void SectionProps(const TSection& s, const TSectionState& base, bool first, bool whole);
  void HeaderFooter(int kw, uint32_t handle);
  void Par();
  int32_t ListNumber(uint32_t handle) const;
  void Locate();

  TDoc& doc_;
  const TDocSavingOptions& options_;
  TOut o_;
  TFontsInUse used_;
  bool compact_ = false;
  TCharFormat plain_;  // the character state after \plain\fN\fsN
  TCharFormat outChar_;
  TParFormat outPar_;
  TParFormat parWant_;  // the formatting of the paragraph being written
  bool groupOpen_ = false;
  TCharFormat groupSaved_;
  // Written state saved when a field opens, restored when it closes, because closing the field's
  // groups makes the reader return to that state.
  struct TSaved {
    uint32_t Handle;
    TCharFormat Char;
    TParFormat Par;
    // Set for SYMBOL fields, whose result is suppressed while they are open.
    bool Symbol;
  };
  std::vector<TSaved> openFields_;
  int suppress_ = 0;  // inside a SYMBOL field's result
  int noteDepth_ = 0;
  bool inNoteText_ = false;
  bool noteEndnote_ = false;
  int depth_ = 0;
  // Changes of the stream's format and of the written one, so that Flush
  // compares them only after one of them changed.
  uint64_t fmtStamp_ = 1, outStamp_ = 1, flushedFmt_ = 0, flushedOut_ = 0;
  // Every change of the tracked written format must go through here so that Flush notices it.
  void SetOut(const TCharFormat& f) {
    outChar_ = f;
    ++outStamp_;
  }
  std::deque<std::vector<TItem>> pools_;  // per nesting depth; references stay valid
  std::unordered_map<uint32_t, TRangeLoc> ranges_;
  std::unordered_map<uint32_t, int32_t> listNumbers_;
  std::vector<const TAutoList*> lists_;
  std::vector<uint32_t> bulletPictures_;  // picture bullets of the lists written, by \levelpicture number
  int32_t styleCount_ = 0;
};

void TWriter::Locate() {
  // Ranges are looked up for note texts and headers and footers, which
  // lie outside the main text.
  for (int32_t i = doc_.StoryParCount[stMain]; i < doc_.ParCount(); ++i)
    ForEachTag(doc_.Par(i)->Content, [&](uint8_t kind, uint32_t value) {
      // A range whose tags are repeated keeps the last paragraph of each kind seen.
      if (kind == tkRangeStart)
        ranges_[value].First = i;
      else if (kind == tkRangeEnd)
        ranges_[value].Last = i;
    });
  // Collects each list used by a paragraph; the numbers are assigned in the last loop.
  for (int32_t i = 0; i < doc_.ParCount(); ++i) {
    uint32_t list = uint32_t(doc_.Par(i)->Format.AutoList);
    if (list && !listNumbers_.count(list)) listNumbers_[list] = 0;
  }
  for (const auto& s : doc_.StyleList->Styles) {
    // An undefined list in a style's delta counts as no list.
    uint32_t list = uint32_t(s->ParDelta.AutoList == kUndefined ? 0 : s->ParDelta.AutoList);
    if (list && !listNumbers_.count(list)) listNumbers_[list] = 0;
    // A style's own list (TStyle::AutoList) counts as used too, since StyleSheet writes it into
    // the style entry.
    if (s->AutoList && !listNumbers_.count(s->AutoList)) listNumbers_[s->AutoList] = 0;
  }
  // Lists in use are numbered from 1 in the document's order.
  for (const auto& l : doc_.AutoLists) {
    // Document lists that nothing uses keep no number and are left out of the list tables. For
    // example, with lists A, B and C where only A and C are used, A becomes 1 and C becomes 2.
    auto it = listNumbers_.find(l->Handle());
    if (it == listNumbers_.end()) continue;
    lists_.push_back(l.get());
    it->second = int32_t(lists_.size());
  }
}

// 0 stands for a list that is not written; ParWords then writes no \ls for it.
int32_t TWriter::ListNumber(uint32_t handle) const {
  auto it = listNumbers_.find(handle);
  return it == listNumbers_.end() ? 0 : it->second;
}

void TWriter::Write() {
  // The compact form (no line breaks, paragraph marks as backslash-return) is refused for
  // double-byte fonts and for memory output.
  compact_ = options_.Supercompact && !used_.DoubleByte() && !options_.Memory;
  // These formats and safe copies force the compact form under the same two conditions.
  if ((options_.Format == fcCod || options_.SafeCopy) && !options_.Memory && !used_.DoubleByte()) compact_ = true;
  // Must run before StyleSheet, ListTable and Body, which read list numbers and range locations.
  Locate();
  // The note reference character styles are numbered from this count, just after the document's
  // own styles.
  styleCount_ = doc_.StyleList->Count();
  // plain_ is the state PlainState announces with \plain\fN\fsN: defaults with the writer's base
  // font and size and the document language.
  plain_ = DefaultCharFormat();
  plain_.Font = doc_.WriterBaseFormat.Font;
  plain_.Size = doc_.WriterBaseFormat.Size;
  if (doc_.DefaultLanguage) plain_.Language = doc_.DefaultLanguage;
  o_.Open();
  Header();
  FontTable();
  ColorTable();
  StyleSheet();
  // Locate filled lists_; with no list in use both list tables are left out.
  if (!lists_.empty()) ListTable();
  o_.Open();
  o_.Raw("\\*\\generator ");
  o_.Raw(kRtfGenerator);
  o_.Close();
  Info();
  Settings();
  // Only the readable form breaks the line before the body.
  if (!compact_) o_.Line();
  Body();
  o_.Close();
}

void TWriter::Header() {
  // \deff0 names the first font table entry, i.e. the first font in used_.Fonts(), as the default
  // font.
  o_.Raw("\\rtf1\\ansi\\deff0");
  o_.Word(kwDeflang, doc_.DefaultLanguage);
  // Written only when a language coding is set.
  if (doc_.Settings.LanguageCoding) o_.Word(kwDeflangcoding, doc_.Settings.LanguageCoding);
}

void TWriter::FontTable() {
  o_.Open();
  o_.Word(kwFonttbl);
  const TFontManager& fm = FontManager();
  // Font numbers in the file are positions in used_.Fonts(); CharWord maps model fonts to them
  // through used_.FontNumber.
  for (size_t i = 0; i < used_.Fonts().size(); ++i) {
    int32_t font = used_.Fonts()[i];
    o_.Open();
    o_.Word(kwF, int64_t(i));
    // The default character set stands for the one of the installed family.
    int charset = fm.Charset(font);
    const TRegFont& entry = fm.Font(font);
    // Only charset 1 is replaced, and only when the font's family index lies inside the family
    // list.
    if (charset == 1 && entry.FamilyIndex >= 0 && size_t(entry.FamilyIndex) < fm.Families().size())
      charset = fm.Families()[size_t(entry.FamilyIndex)].Charset;
    o_.Word(kwFcharset, charset);
    // Names are UTF-8 inside the program; the file gets them in the font's
    // code page, or as \u where it has no byte for a character.
    std::u16string name = Utf8ToUtf16(fm.Name(font));
    // The page comes from the font's own charset, before the family replacement above.
    int page = codepage::DecodingPage(fm.Charset(font));
    for (char16_t c : name) {
      int b = c < 0x80 ? c : codepage::Encode(page, c);
      if (b >= 0x20) {
        uint8_t byte = uint8_t(b);
        o_.Text(&byte, 1);
      } else {
        o_.Word(kwU, int16_t(c));
        o_.Raw("?");
      }
    }
    // Each entry ends with the name's semicolon and closes its own group.
    o_.Raw(";}");
  }
  o_.Close();
  if (!compact_) o_.Line();
}

void TWriter::ColorTable() {
  o_.Open();
  o_.Word(kwColortbl);
  // The lone semicolon writes an empty first entry before the colors in use.
  o_.Raw(";");
  for (int32_t c : used_.Colors()) {
    // Red is the low byte, green the next, blue the third; for example 0x0080FF writes
    // \red255\green128\blue0.
    o_.Word(kwRed, c & 0xFF);
    o_.Word(kwGreen, (c >> 8) & 0xFF);
    o_.Word(kwBlue, (c >> 16) & 0xFF);
    o_.Raw(";");
  }
  o_.Close();
  if (!compact_) o_.Line();
}

void TWriter::CharWord(int attr, int32_t v) {
  switch (attr) {
    // Fonts and colors go by their table positions in used_, not by model values.
    case caFont: o_.Word(kwF, used_.FontNumber(v)); return;
    case caSize: o_.Word(kwFs, v); return;
    case caBold: o_.Bool(kwB, v); return;
    case caItalic: o_.Bool(kwI, v); return;
    case caStrike: o_.Bool(kwStrike, v); return;
    case caDoubleStrike: o_.Word(kwStriked, v ? 1 : 0); return;
    case caUnderline: {
      int kw;
      switch (v) {
        case ulNone: kw = kwUlnone; break;
        case ulSingle: kw = kwUl; break;
        case ulWords: kw = kwUlw; break;
        case ulDouble: kw = kwUldb; break;
        case ulDotted: kw = kwUld; break;
        case ulThick: kw = kwUlth; break;
        case ulDash: kw = kwUldash; break;
        case ulDotDash: kw = kwUldashd; break;
        case ulDotDotDash: kw = kwUldashdd; break;
        case ulWave: kw = kwUlwave; break;
        case ulDottedHeavy: kw = kwUlthd; break;
        case ulDashedHeavy: kw = kwUlthdash; break;
        case ulDotDashHeavy: kw = kwUlthdashd; break;
        case ulDotDotDashHeavy: kw = kwUlthdashdd; break;
        case ulWavyHeavy: kw = kwUlhwave; break;
        case ulLongDash: kw = kwUlldash; break;
        case ulWavyDouble: kw = kwUluldbwave; break;
        default: kw = kwUlthldash; break;
      }
      o_.Word(kw);
      return;
    }
    case caUnderlineColor: o_.Word(kwUlc, used_.ColorIndex(v)); return;
    // Character styles are not written here; note references write \cs directly.
    case caCharStyle: return;
    case caSmallCaps: o_.Bool(kwScaps, v); return;
    case caAllCaps: o_.Bool(kwCaps, v); return;
    case caShadow: o_.Bool(kwShad, v); return;
    case caOutline: o_.Bool(kwOutl, v); return;
    case caEmboss: o_.Bool(kwEmbo, v); return;
    case caEngrave: o_.Bool(kwImpr, v); return;
    case caColor: o_.Word(kwCf, used_.ColorIndex(v)); return;
    case caHighlight: o_.Word(kwHighlight, used_.ColorIndex(v)); return;
    // 1 is superscript, 2 subscript, any other value clears both.
    case caVertPos: o_.Word(v == 1 ? kwSuper : v == 2 ? kwSub : kwNosupersub); return;
    case caScale: o_.Word(kwCharscalex, v); return;
    case caSpacing:
      // \expnd gets v * 4 / 20 and \expndtw the raw value; v = 40 gives \expnd8\expndtw40.
      o_.Word(kwExpnd, int64_t(v) * 4 / 20);
      o_.Word(kwExpndtw, v);
      return;
    case caPosition:
      if (v >= 0)
        o_.Word(kwUp, int64_t(v) * 2);
      else
        o_.Word(kwDn, -int64_t(v) * 2);
      return;
    case caKerning: o_.Word(kwKerning, v); return;
    case caLanguage: o_.Word(kwLang, v); return;
    default: return;
  }
}

void TWriter::CharDiff(const TCharFormat& from, const TCharFormat& to) {
  for (int a = 0; a < kCharAttrCount; ++a)
    if (from[a] != to[a] && to[a] != kUndefined) CharWord(a, to[a]);
}

void TWriter::CharDefined(const TCharFormat& delta) {
  // Used for style and list level deltas, where every defined attribute is written and nothing is
  // compared.
  for (int a = 0; a < kCharAttrCount; ++a)
    if (delta[a] != kUndefined) CharWord(a, delta[a]);
}

// Paragraph words for the attributes of `to` that differ from `from`;
// undefined attributes of `to` are left out.
void TWriter::ParWords(const TParFormat& from, const TParFormat& to, bool styleEntry) {
  // An attribute counts only when `to` defines it and it differs from `from`.
  auto changed = [&](int a) { return to[a] != kUndefined && from[a] != to[a]; };
  if (changed(paFirstIndent)) o_.Word(kwFi, to.FirstIndent);
  if (changed(paLeftIndent)) o_.Word(kwLi, to.LeftIndent);
  // Spacing and multiple are written as a pair even when one changed, with 240 and 1 for whichever
  // is undefined; for example only LineMultiple = 0 with LineSpacing undefined writes
  // \sl240\slmult0.
  if (changed(paLineSpacing) || changed(paLineMultiple)) {
    int32_t spacing = to.LineSpacing == kUndefined ? 240 : to.LineSpacing;
    int32_t multiple = to.LineMultiple == kUndefined ? 1 : to.LineMultiple;
    o_.Word(kwSl, spacing);
    o_.Word(kwSlmult, multiple);
  }
  if (changed(paRightIndent)) o_.Word(kwRi, to.RightIndent);
  if (changed(paAlignment)) {
    static const int kAlign[] = {kwQl, kwQc, kwQr, kwQj};
    // Out-of-range alignment values are clamped into the four words.
    o_.Word(kAlign[std::clamp(to.Alignment, 0, 3)]);
  }
  if (changed(paKeepWithNext)) o_.Word(to.KeepWithNext ? kwKeepn : kwKeepnoff);
  if (changed(paKeepTogether)) o_.Word(to.KeepTogether ? kwKeep : kwKeepoff);
  if (changed(paPageBreakBefore)) o_.Word(to.PageBreakBefore ? kwPagebb : kwPagebboff);
  if (changed(paWidowControl)) {
    // A style entry states widow control from the off state, so \nowidctlpar always comes first
    // and \widctlpar follows when it is on.
    if (styleEntry) {
      o_.Word(kwNowidctlpar);
      if (to.WidowControl) o_.Word(kwWidctlpar);
    } else {
      o_.Word(to.WidowControl ? kwWidctlpar : kwNowidctlpar);
    }
  }
  // The word names hyphenation, so the model's flag is inverted.
  if (changed(paNoHyphenation)) o_.Bool(kwHyphpar, !to.NoHyphenation);
  if (changed(paSpaceBefore)) {
    // Automatic spacing writes a fixed 280 and \sbauto1; leaving automatic spacing writes \sbauto0
    // after the new value.
    if (to.SpaceBefore == kAutoSpace) {
      o_.Word(kwSb, 280);
      o_.Word(kwSbauto, 1);
    } else {
      o_.Word(kwSb, to.SpaceBefore);
      if (from.SpaceBefore == kAutoSpace) o_.Word(kwSbauto, 0);
    }
  }
  if (changed(paSpaceAfter)) {
    if (to.SpaceAfter == kAutoSpace) {
      o_.Word(kwSa, 280);
      o_.Word(kwSaauto, 1);
    } else {
      o_.Word(kwSa, to.SpaceAfter);
      if (from.SpaceAfter == kAutoSpace) o_.Word(kwSaauto, 0);
    }
  }
  // Style entries carry their number as the entry's own \s word, so it is not repeated here.
  if (!styleEntry && changed(paStyle)) o_.Word(kwS, to.Style);
  if (changed(paOutlineLevel)) {
    // Style(-1) is asked for in a style entry and the paragraph's style otherwise; a heading style
    // with StyleId 1 to 9 writes no \outlinelevel.
    const TStyle* style = doc_.StyleList->Style(styleEntry ? -1 : to.Style);
    bool heading = style && style->StyleId >= 1 && style->StyleId <= 9;
    // A style entry also leaves out level 9.
    if (!heading && !(styleEntry && to.OutlineLevel == 9)) o_.Word(kwOutlinelevel, to.OutlineLevel);
  }
  // A negative table index writes nothing; otherwise every stop of the new table is written.
  if (changed(paTabTable) && to.TabTable >= 0) {
    for (uint32_t stop : TabManager().Table(to.TabTable).Stops) {
      int kind = TabKind(stop);
      // Bar tabs take \tb with their position and no kind or leader words.
      if (kind == tabBar) {
        o_.Word(kwTb, TabPos(stop));
        continue;
      }
      if (kind == tabList) o_.Word(kwJclisttab);
      if (kind == tabCenter) o_.Word(kwTqc);
      if (kind == tabRight) o_.Word(kwTqr);
      if (kind == tabDecimal) o_.Word(kwTqdec);
      static const int kLeaders[] = {kwNone, kwTldot, kwTlhyph, kwTlul};
      int leader = TabLeader(stop);
      // Leaders 1 to 3 choose dot, hyphen and underline; any other value writes none.
      if (leader >= 1 && leader <= 3) o_.Word(kLeaders[leader]);
      o_.Word(kwTx, TabPos(stop));
    }
  }
  if (changed(paAutoList)) {
    int32_t n = ListNumber(uint32_t(to.AutoList));
    // Lists without a number, including list 0, write no \ls.
    if (n > 0) o_.Word(kwLs, n);
  }
  // \ilvl goes out only with a list, or in style entries.
  if (changed(paListLevel) && (to.AutoList != 0 || styleEntry)) o_.Word(kwIlvl, to.ListLevel);
  // Only the switch on is written; ParagraphFormat uses \pard to turn table membership off.
  if (changed(paInTable) && to.InTable) o_.Word(kwIntbl);
}

void TWriter::ParagraphFormat(const TParFormat& want) {
  const TParFormat& def = DefaultParFormat();
  // d1 counts attributes that differ from what was written, d2 those that differ from the
  // defaults; each is the number of words the matching route would need.
  int d1 = 0, d2 = 0;
  for (int a = 0; a < kParAttrCount; ++a) {
    d1 += want[a] != outPar_[a];
    d2 += want[a] != def[a];
  }
  // Nothing to write when the written state already matches.
  if (d1 == 0) return;
  // Attributes that have no word to switch them off in every reader.
  auto off = [&](int a) { return want[a] != outPar_[a] && want[a] == 0; };
  // These changes cannot be written as deltas: leaving a list, clearing the keep and page-break
  // flags or table membership, outline level 9, replacing an existing tab table (tab words only
  // add stops), and a level change outside a list. Each forces \pard.
  bool blocked = (want.AutoList != outPar_.AutoList && want.AutoList == 0) || off(paKeepWithNext) ||
                 off(paKeepTogether) || off(paPageBreakBefore) || off(paInTable) ||
                 (want.OutlineLevel != outPar_.OutlineLevel && want.OutlineLevel == 9) ||
                 (want.TabTable != outPar_.TabTable && outPar_.TabTable != -1) ||
                 (want.ListLevel != outPar_.ListLevel && want.AutoList == 0);
  // The cheaper route wins. Out differing in 2 attributes with want differing from defaults in 5
  // gives two delta words; out differing in 4 with want differing in 1 gives \pard and one word.
  if (d2 >= d1 && !blocked) {
    ParWords(outPar_, want, false);
  } else {
    o_.Word(kwPard);
    ParWords(def, want, false);
  }
  // The tracked written state now equals want, whichever route was taken.
  outPar_ = want;
}

void TWriter::StyleSheet() {
  const TStyleList& list = *doc_.StyleList;
  o_.Open();
  o_.Word(kwStylesheet);
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TStyle& s = *list.Style(i);
    if (!compact_) o_.Line();
    o_.Open();
    // Entry 0 carries no \s word, which a reader takes as style 0.
    if (i > 0) o_.Word(kwS, i);
    if (s.HotKey) {
      // The key code sits in bits 8 to 15 and the modifiers in the low bits: 1 shift, 4 ctrl, 2
      // alt.
      int key = (s.HotKey >> 8) & 0xFF;
      o_.Open();
      o_.Raw("\\*");
      o_.Word(kwKeycode);
      if (s.HotKey & 1) o_.Word(kwShift);
      if (s.HotKey & 4) o_.Word(kwCtrl);
      if (s.HotKey & 2) o_.Word(kwAlt);
      // Codes 112 to 135 are written as \fn with the code minus 111, so 112 gives \fn1; other
      // codes go as one text byte.
      if (key >= 112 && key <= 135) {
        o_.Word(kwFn, key - 111);
      } else {
        uint8_t c = uint8_t(key);
        o_.Text(&c, 1);
      }
      o_.Close();
    }
    // Base and next style numbers outside the list are left out.
    if (s.BaseStyle >= 0 && s.BaseStyle < list.Count()) o_.Word(kwSbasedon, s.BaseStyle);
    if (s.NextStyle >= 0 && s.NextStyle < list.Count()) o_.Word(kwSnext, s.NextStyle);
    CharDefined(s.CharDelta);
    TParFormat pd = s.ParDelta;
    // The entry number already names the style, so the delta's own style is dropped, and heading
    // styles drop their outline level.
    pd.Style = kUndefined;
    if (s.StyleId >= 1 && s.StyleId <= 9) pd.OutlineLevel = kUndefined;
    // The style's own list.
    if (s.AutoList && (pd.AutoList == kUndefined || pd.AutoList == 0)) {
      pd.AutoList = int32_t(s.AutoList);
      pd.ListLevel = s.ListLevel;
    }
    // Comparing with an all-undefined format writes every attribute the delta defines.
    ParWords(TParFormat::Undefined(), pd, true);
    std::string name = s.Name;
    // Heading styles (StyleId 1 to 9) have their names lowercased; for example "Heading 1" becomes
    // "heading 1".
    if (s.StyleId >= 1 && s.StyleId <= 9)
      for (char& c : name) c = char(std::tolower(uint8_t(c)));
    o_.Wide(Utf8ToUtf16(name));
    o_.Raw(";}");
  }
  if (!compact_) o_.Line();
  // The character styles of note references.
  std::string extra = "{\\*\\cs" + std::to_string(styleCount_) + "\\additive Default Paragraph Font;}";
  o_.Raw(extra);
  for (int k = 1; k <= 2; ++k) {
    o_.Raw("{\\*\\cs" + std::to_string(styleCount_ + k) + "\\additive\\sbasedon" + std::to_string(styleCount_));
    o_.Word(kwSuper);
    o_.Text(k == 1 ? "Footnote Reference" : "Endnote Reference");
    o_.Raw(";}");
  }
  o_.Close();
  if (!compact_) o_.Line();
}

void TWriter::Level(const TListLevel& level) {
  o_.Open();
  o_.Word(kwListlevel);
  o_.Word(kwLevelstartat, level.StartAt);
  o_.Word(kwLevelnfc, level.NumberType);
  if (level.PictureBullet) {
    // \levelpicture gives the bullet's position in bulletPictures_, the order in which ListTable
    // wrote the \listpicture group; a bullet not found there writes no word.
    auto at = std::find(bulletPictures_.begin(), bulletPictures_.end(), level.PictureBullet);
    if (at != bulletPictures_.end()) o_.Word(kwLevelpicture, at - bulletPictures_.begin());
  }
  // Only left, center and right exist as \leveljc values, so alignment is clamped to 0 to 2, with
  // 0 when undefined.
  o_.Word(kwLeveljc, level.ParDelta.Alignment == kUndefined ? 0 : std::clamp(level.ParDelta.Alignment, 0, 2));
  // The level text: its length first, placeholders as \'0N.
  o_.Open();
  o_.Word(kwLeveltext);
  // The text is cut to 255 characters so that its length fits the one hex byte written first.
  std::u16string text = level.LevelText.substr(0, 255);
  std::string numbers;
  // Length byte as \'hh; for example a 2-character text gives \'02.
  char len[8] = {'\\', '\'', kHexDigits[(text.size() >> 4) & 15], kHexDigits[text.size() & 15]};
  o_.Raw(std::string_view(len, 4));
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c < 32) {
      char e[4] = {'\\', '\'', kHexDigits[c >> 4], kHexDigits[c & 15]};
      o_.Raw(std::string_view(e, 4));
      // Control characters below kListLevels are level placeholders; their 1-based positions in
      // the text go into \levelnumbers. For the text placeholder-0 then '.' the level writes
      // \'02\'00. and \levelnumbers \'01.
      if (c < kListLevels) numbers += char(i + 1);
    } else if (c < 128) {
      uint8_t b = uint8_t(c);
      o_.Text(&b, 1);
    } else {
      // A character from 128 on counts as one unit of the length byte however it is written.
      o_.Word(kwU, int16_t(c));
      o_.Raw(" ?");
    }
  }
  o_.Raw(";}");
  o_.Open();
  o_.Word(kwLevelnumbers);
  for (char n : numbers) {
    char e[4] = {'\\', '\'', kHexDigits[(n >> 4) & 15], kHexDigits[n & 15]};
    o_.Raw(std::string_view(e, 4));
  }
  o_.Raw(";}");
  o_.Word(kwLevelfollow, level.Follow);
  if (level.NoRestart) o_.Word(kwLevelnorestart);
  if (level.Legal) o_.Word(kwLevellegal);
  CharDefined(level.CharDelta);
  TParFormat pd = level.ParDelta;
  // Alignment already went out as \leveljc.
  pd.Alignment = kUndefined;
  const TParFormat& def = DefaultParFormat();
  // Attributes equal to the defaults are dropped, so only real differences become words.
  for (int a = 0; a < kParAttrCount; ++a)
    if (pd[a] == def[a]) pd[a] = kUndefined;
  // Passing false for styleEntry writes \ls only for a list the paragraph format names and states
  // widow control as a paragraph would.
  ParWords(TParFormat::Undefined(), pd, false);
  o_.Close();
}

void TWriter::ListTable() {
  o_.Open();
  o_.Raw("\\*");
  o_.Word(kwListtable);
  for (const TAutoList* l : lists_)
    for (int i = 0; i < l->UsedLevels(); ++i)
      if (uint32_t bullet = l->Levels[size_t(i)].PictureBullet; bullet && TagObject(doc_, tkPicture, bullet) &&
                                                              std::find(bulletPictures_.begin(), bulletPictures_.end(),
                                                                        bullet) == bulletPictures_.end())
        bulletPictures_.push_back(bullet);
  if (!bulletPictures_.empty()) {
    o_.Open();
    o_.Raw("\\*");
    o_.Word(kwListpicture);
    for (uint32_t bullet : bulletPictures_) {
      o_.Open();
      o_.Raw("\\*");
      o_.Word(kwShppict);
      Picture(*TagObject(doc_, tkPicture, bullet));
      o_.Close();
    }
    o_.Close();
  }
  for (const TAutoList* l : lists_) {
    if (!compact_) o_.Line();
    o_.Open();
    o_.Word(kwList);
    if (l->Simple) o_.Word(kwListsimple);
    for (int i = 0; i < l->UsedLevels(); ++i) Level(l->Levels[size_t(i)]);
    // \listid is the list's number plus 65535; the override table writes the same id so that each
    // override finds its list.
    o_.Word(kwListid, int64_t(ListNumber(l->Handle())) + 65535);
    o_.Close();
  }
  o_.Close();
  o_.Open();
  o_.Raw("\\*");
  o_.Word(kwListoverridetable);
  // One override per list, with no level overrides, and \ls equal to the list number, which is
  // what ParWords writes for paragraphs.
  for (const TAutoList* l : lists_) {
    int32_t n = ListNumber(l->Handle());
    o_.Open();
    o_.Word(kwListoverride);
    o_.Word(kwListid, int64_t(n) + 65535);
    o_.Word(kwListoverridecount, 0);
    o_.Word(kwLs, n);
    o_.Close();
  }
  o_.Close();
  if (!compact_) o_.Line();
}

void TWriter::Property(int kw, const std::string& value) {
  // Empty properties write no group.
  if (value.empty()) return;
  std::u16string wide = Utf8ToUtf16(value);
  // Pure ASCII text needs no Unicode alternative and is written as one group.
  bool plain = std::all_of(wide.begin(), wide.end(), [](char16_t c) { return c < 128; });
  if (plain) {
    o_.Open();
    o_.Word(kw);
    o_.Text(value);
    o_.Close();
    return;
  }
  // Readers that know \ud take the Unicode text, the others the 8-bit one.
  o_.Open();
  o_.Word(kwUpr);
  o_.Open();
  o_.Word(kw);
  std::string bytes;
  for (char16_t c : wide) {
    // The 8-bit copy uses code page 1252; characters that Encode gives a value below 32 for become
    // '?'.
    int b = c < 128 ? c : codepage::Encode(1252, c);
    bytes += b >= 32 ? char(b) : '?';
  }
  o_.Text(bytes);
  o_.Close();
  o_.Open();
  o_.Raw("\\*");
  o_.Word(kwUd);
  o_.Open();
  o_.Word(kw);
  o_.Wide(wide);
  o_.Close();
  o_.Close();
  o_.Close();
}

// Every component is written, zero values included.
void TWriter::Date(int kw, const TDocDate& d) {
  o_.Open();
  o_.Word(kw);
  o_.Word(kwYr, d.Year);
  o_.Word(kwMo, d.Month);
  o_.Word(kwDy, d.Day);
  o_.Word(kwHr, d.Hour);
  o_.Word(kwMin, d.Minute);
  o_.Word(kwSec, d.Second);
  o_.Close();
}

void TWriter::Info() {
  const TDocProperties& p = doc_.Properties;
  o_.Open();
  o_.Word(kwInfo);
  if (options_.SafeCopy) {
    // Indexed by the document's file format clamped to 0 to 6.
    static const char* const kNames[] = {"RTF", "DOC", "DOCX", "ODT", "COD", "WRI", "TXT"};
    o_.Open();
    o_.Raw("\\*");
    o_.Word(kwAutosavedorigname);
    o_.Wide(Utf8ToUtf16(doc_.FileName.string()));
    o_.Close();
    o_.Open();
    o_.Raw("\\*");
    o_.Word(kwAutosavedorigfmt);
    o_.Text(kNames[std::clamp(doc_.FileFormat, 0, 6)]);
    o_.Close();
  }
  // The operator is left out when it repeats the author.
  if (p.Operator != p.Author) Property(kwOperator, p.Operator);
  if (p.Created.Set()) Date(kwCreatim, p.Created);
  // The last-saved date wins over the revision date, and neither is written when it equals the
  // creation date.
  const TDocDate& revised = p.LastSaved.Set() ? p.LastSaved : p.Revised;
  if (revised.Set() && !(revised == p.Created)) Date(kwRevtim, revised);
  if (p.Printed.Set()) Date(kwPrintim, p.Printed);
  Property(kwTitle, p.Title);
  Property(kwSubject, p.Subject);
  Property(kwAuthor, p.Author);
  Property(kwKeywords, p.Keywords);
  Property(kwDoccomm, p.Comments);
  if (options_.SafeCopy && doc_.Settings.ClipLibrary) o_.Word(kwClippybank);
  // The caret is stored for safe copies and for ordinary saves that ask for it, but not for
  // copies; zero paragraph or character numbers are left out.
  if (options_.SafeCopy || (options_.StoreCaret && !options_.Copy)) {
    if (doc_.Caret.Par > 0) o_.Word(kwDskparnr, doc_.Caret.Par);
    if (doc_.Caret.Char > 0) o_.Word(kwDskcharnr, doc_.Caret.Char);
  }
  o_.Close();
  if (!compact_) o_.Line();
}

void TWriter::Settings() {
  const TDocSettings& s = doc_.Settings;
  if (doc_.Zoom != 100) o_.Word(kwViewscale, doc_.Zoom);
  // Zoom kinds map 1 to \viewzk2, 2 to \viewzk3, and 3 or 4 to \viewzk1; any other kind writes
  // nothing.
  if (s.ZoomKind == 1) o_.Word(kwViewzk, 2);
  if (s.ZoomKind == 2) o_.Word(kwViewzk, 3);
  if (s.ZoomKind == 3 || s.ZoomKind == 4) o_.Word(kwViewzk, 1);
  // 720 is left out as the value a reader assumes.
  if (doc_.DefaultTabWidth != 720) o_.Word(kwDeftab, doc_.DefaultTabWidth);
  o_.Word(kwHtmautsp);
  o_.Word(kwUseltbaln);
  // Document-level note settings come from the first section; SectionProps writes a later
  // section's only where they differ.
  const TSection& first = *doc_.Sections.front();
  o_.Word(first.Footnotes.Position == 2 ? kwFtntj : kwFtnbj);
  o_.Word(NoteStyleWord(first.Footnotes.NumberFormat, false, false));
  if (first.Footnotes.Start != 1) o_.Word(kwFtnstart, first.Footnotes.Start);
  if (first.Footnotes.Restart == 1) o_.Word(kwFtnrestart);
  if (first.Footnotes.Restart == 2) o_.Word(kwFtnrstpg);
  if (s.HyphenateAuto) o_.Word(kwHyphauto, 1);
  if (!s.HyphenateCaps) o_.Word(kwHyphcaps, 0);
  if (s.HyphenationZone != 360) o_.Word(kwHyphhotz, s.HyphenationZone);
  if (s.ConsecutiveHyphens != 0) o_.Word(kwHyphconsec, s.ConsecutiveHyphens);
  o_.Word(first.Endnotes.Position == 0 ? kwAendnotes : kwAenddoc);
  o_.Word(NoteStyleWord(first.Endnotes.NumberFormat, true, false));
  if (first.Endnotes.Start != 1) o_.Word(kwAftnstart, first.Endnotes.Start);
  if (first.Endnotes.Restart == 1) o_.Word(kwAftnrestart);
}

// ---------------------------------------------------------------- pictures

// Pictures are written as their PNG or JPEG data (also where a Windows
// metafile used to stand for them), metafiles as the bytes they came as.
void TWriter::Picture(TDocObject& object) {
  TDocObjectImage& image = *object.Image;
  const TMemory* data = nullptr;
  int kind = kwNone;
  TMemory metafile;
  if (image.ImageKind == ikMetafile) {
    if (const TMemory* bits = image.Metafile(); bits && !bits->Empty()) {
      if (image.OldStyleMetafile()) {
        // A placement record is not part of RTF's Windows metafile.
        metafile = *bits;
        // The 22 bytes are removed only when the data is longer than 22 bytes and begins with
        // these four bytes; the copy leaves the image's own data unchanged.
        if (metafile.Size() > 22 && metafile[0] == 0xD7 && metafile[1] == 0xCD && metafile[2] == 0xC6 &&
            metafile[3] == 0x9A)
          metafile.Delete(0, 22);
        data = &metafile;
        kind = kwWmetafile;
      } else {
        data = bits;
        kind = kwEmfblip;
      }
    }
  } else if (!image.Jpeg().Empty()) {
    data = &image.Jpeg();
    kind = kwJpegblip;
  } else if (!image.Empty()) {
    // Images with neither a metafile nor JPEG data are written through their PNG data; if that is
    // empty too, the picture has sizes but no data.
    const TMemory& png = image.PngData();
    if (!png.Empty()) {
      data = &png;
      kind = kwPngblip;
    }
  }
  o_.Open();
  o_.Word(kwPict);
  // The property group is written only when the aspect ratio is unlocked.
  if (!object.LockAspectRatio) o_.Raw("{\\*\\picprop{\\sp{\\sn fLockAspectRatio}{\\sv 0}}}");
  // \wmetafile takes 8 as its mapping mode; blip kinds are bare words.
  if (kind == kwWmetafile)
    o_.Word(kwWmetafile, 8);
  else if (kind != kwNone)
    o_.Word(kind);
  // Width and height scale by 2540/1440 for \picw and \pich, while the goals keep the model's
  // values: width 1440 gives \picw2540\picwgoal1440.
  o_.Word(kwPicw, int64_t(object.Width) * 2540 / 1440);
  o_.Word(kwPich, int64_t(object.Height) * 2540 / 1440);
  o_.Word(kwPicwgoal, object.Width);
  o_.Word(kwPichgoal, object.Height);
  if (object.ScaleX != 100) o_.Word(kwPicscalex, object.ScaleX);
  if (object.ScaleY != 100) o_.Word(kwPicscaley, object.ScaleY);
  // The blank ends the last control word before the hex data, which Hex writes without one.
  o_.Raw(" ");
  if (data) o_.Hex(*data);
  o_.Close();
}

void TWriter::Object(TDocOLEObject& object) {
  // Link kinds 0 and 1 both write \objemb; values outside 0 to 5 are clamped.
  static const int kKinds[] = {kwObjemb, kwObjemb, kwObjlink, kwObjautlink, kwObjhtml, kwObjocx};
  o_.Open();
  o_.Word(kwObject);
  o_.Word(kKinds[std::clamp(object.LinkKind, 0, 5)]);
  o_.Word(kwObjw, object.Width);
  o_.Word(kwObjh, object.Height);
  if (!object.ClassName.empty()) {
    o_.Open();
    o_.Raw("\\*");
    o_.Word(kwObjclass);
    o_.Wide(Utf8ToUtf16(object.ClassName));
    o_.Close();
  }
  if (!object.ObjectName.empty()) {
    o_.Open();
    o_.Raw("\\*");
    o_.Word(kwObjname);
    o_.Wide(Utf8ToUtf16(object.ObjectName));
    o_.Close();
  }
  o_.Open();
  o_.Raw("\\*");
  o_.Word(kwObjdata);
  o_.Raw(" ");
  // The native data is written as hex in any case, even when empty.
  o_.Hex(object.NativeData);
  o_.Close();
  // The presentation picture is written as the object's result only when the image has content.
  if (!object.Image->Empty()) {
    o_.Open();
    o_.Word(kwResult);
    Picture(object);
    o_.Close();
  }
  o_.Close();
}

// ---------------------------------------------------------------- sections

void TWriter::HeaderFooter(int kw, uint32_t handle) {
  auto it = ranges_.find(handle);
  // Ranges not found by Locate, or with an end before their start, write nothing.
  if (it == ranges_.end() || it->second.First < 0 || it->second.Last < it->second.First) return;
  // Empty texts are left out.
  bool empty = true;
  // A paragraph with one character holds only its mark.
  for (int32_t i = it->second.First; i <= it->second.Last; ++i) empty &= doc_.Par(i)->CharCount() <= 1;
  if (empty) return;
  o_.Open();
  o_.Word(kw);
  // The last mark is kept because header and footer groups end with their own paragraph mark.
  Story(it->second.First, it->second.Last, true);
  o_.Close();
}

void TWriter::SectionProps(const TSection& s, const TSectionState& base, bool first, bool whole) {
  const TPageBlock& p = s.Page;
  const TPageBlock& b = base.Page;
  // The first section uses the document-wide page words, later sections the section words.
  if (p.PaperWidth != b.PaperWidth) o_.Word(first ? kwPaperw : kwPgwsxn, p.PaperWidth);
  if (p.PaperHeight != b.PaperHeight) o_.Word(first ? kwPaperh : kwPghsxn, p.PaperHeight);
  if (p.LeftMargin != b.LeftMargin) o_.Word(first ? kwMargl : kwMarglsxn, p.LeftMargin);
  if (p.RightMargin != b.RightMargin) o_.Word(first ? kwMargr : kwMargrsxn, p.RightMargin);
  if (p.TopMargin != b.TopMargin) o_.Word(first ? kwMargt : kwMargtsxn, p.TopMargin);
  if (p.BottomMargin != b.BottomMargin) o_.Word(first ? kwMargb : kwMargbsxn, p.BottomMargin);
  // Landscape and the header and footer distances are compared with fixed defaults, not with the
  // base.
  if (p.Landscape) o_.Word(kwLndscpsxn);
  // Mirrored margins and facing pages are written only for the first section; PageAfterSectd
  // carries them over to later ones.
  if (first && p.MirrorMargins) o_.Word(kwMargmirror);
  if (first && p.FacingPages) o_.Word(kwFacingp);
  if (p.HeaderDistance != 720) o_.Word(kwHeadery, p.HeaderDistance);
  if (p.FooterDistance != 720) o_.Word(kwFootery, p.FooterDistance);
  if (p.DifferentFirstPage) o_.Word(kwTitlepg);
  // Section bases from AfterSectd, and the default base, count endnotes as suppressed.
  if (!p.SuppressEndnotes) o_.Word(kwEndnhere);
  static const int kPgn[] = {kwPgndec, kwPgnlcltr, kwPgnucltr, kwPgnlcrm, kwPgnucrm};
  // Formats above 4 are written as upper-case Roman.
  if (s.PageNumberFormat != base.PageNumberFormat) o_.Word(kPgn[std::min<int>(s.PageNumberFormat, 4)]);
  if (s.PageNumberStart != base.PageNumberStart) {
    // A negative start means numbering continues from the previous section.
    if (s.PageNumberStart < 0) {
      o_.Word(kwPgncont);
    } else {
      o_.Word(kwPgnrestart);
      o_.Word(kwPgnstarts, s.PageNumberStart);
    }
  }
  const TSectionLayout& l = s.Layout;
  if (l.ColumnCount > 1) {
    o_.Word(kwCols, l.ColumnCount);
    if (l.ColumnSpacing != 720) o_.Word(kwColsx, l.ColumnSpacing);
    // Column widths and gaps are written only for unequal columns; the last column has no gap
    // after it.
    if (!l.EqualColumns)
      for (int c = 0; c < l.ColumnCount; ++c) {
        o_.Word(kwColno, c + 1);
        o_.Word(kwColw, l.Columns[size_t(c)].Width);
        if (c + 1 < l.ColumnCount) o_.Word(kwColsr, l.Columns[size_t(c)].SpaceAfter);
      }
    if (l.LineBetweenColumns) o_.Word(kwLinebetcol);
  }
  // A slot is written only when it is set and names a different text than the base; an empty slot
  // never clears an inherited one.
  auto changed = [&](int slot) { return s.HeaderFooter[size_t(slot)] && s.HeaderFooter[size_t(slot)] != base.HeaderFooter[size_t(slot)]; };
  bool leftHeader = s.HeaderFooter[hfEvenHeader] != 0, leftFooter = s.HeaderFooter[hfEvenFooter] != 0;
  // With an even-page header present, the odd-page header takes \headerr instead of \header;
  // footers follow the same rule.
  if (changed(hfHeader)) HeaderFooter(leftHeader ? kwHeaderr : kwHeader, s.HeaderFooter[hfHeader]);
  if (changed(hfEvenHeader)) HeaderFooter(kwHeaderl, s.HeaderFooter[hfEvenHeader]);
  if (changed(hfFirstHeader)) HeaderFooter(kwHeaderf, s.HeaderFooter[hfFirstHeader]);
  if (changed(hfFooter)) HeaderFooter(leftFooter ? kwFooterr : kwFooter, s.HeaderFooter[hfFooter]);
  if (changed(hfEvenFooter)) HeaderFooter(kwFooterl, s.HeaderFooter[hfEvenFooter]);
  if (changed(hfFirstFooter)) HeaderFooter(kwFooterf, s.HeaderFooter[hfFirstFooter]);
  const TNoteSettings& f = s.Footnotes;
  const TNoteSettings& bf = base.Footnotes;
  if (f.Position != bf.Position) o_.Word(f.Position == 2 ? kwSftntj : kwSftnbj);
  if (f.Start != bf.Start) o_.Word(kwSftnstart, f.Start);
  if (f.Restart != bf.Restart) o_.Word(f.Restart == 1 ? kwSftnrestart : f.Restart == 2 ? kwSftnrstpg : kwSftnrstcont);
  if (f.NumberFormat != bf.NumberFormat) o_.Word(NoteStyleWord(f.NumberFormat, false, true));
  const TNoteSettings& e = s.Endnotes;
  const TNoteSettings& be = base.Endnotes;
  if (e.Start != be.Start) o_.Word(kwSaftnstart, e.Start);
  if (e.Restart != be.Restart) o_.Word(e.Restart == 1 ? kwSaftnrestart : kwSaftnrstcont);
  if (e.NumberFormat != be.NumberFormat) o_.Word(NoteStyleWord(e.NumberFormat, true, true));
  // Marks sections written in full, which Body and section breaks ask for unless only a range is
  // saved.
  if (whole) o_.Word(kwSectfullsaved);
}

// ---------------------------------------------------------------- text

void TWriter::PlainState() {
  o_.Word(kwPlain);
  // Font and size after \plain match plain_, so the tracked state below equals what a reader now
  // has.
  o_.Word(kwF, used_.FontNumber(plain_.Font));
  o_.Word(kwFs, plain_.Size);
  o_.Word(kwPard);
  SetOut(plain_);
  outPar_ = DefaultParFormat();
}

void TWriter::Par() {
  // In the compact form a backslash followed by a carriage return stands for \par.
  if (compact_)
    o_.Raw("\\\r");
  else
    o_.Word(kwPar);
}

void TWriter::Special(uint8_t code) {
  switch (code) {
    case scColumnBreak: o_.Word(kwColumn); return;
    case scLineBreak: o_.Word(kwLine); return;
    case scPageBreak: o_.Word(kwPage); return;
    case scTab: o_.Word(kwTab); return;
    case scNbSpace: o_.Raw("\\~"); return;
    case scNbHyphen: o_.Raw("\\_"); return;
    case scOptHyphen: o_.Raw("\\-"); return;
    case scEmDash: o_.Word(kwEmdash); return;
    case scEnDash: o_.Word(kwEndash); return;
    // Inside note text the mark switches to the footnote or endnote reference style and back to
    // the default font style.
    case scNoteMark:
      if (inNoteText_) {
        o_.Word(kwCs, styleCount_ + (noteEndnote_ ? 2 : 1));
        o_.Word(kwChftn);
        o_.Word(kwCs, styleCount_);
      } else {
        o_.Word(kwChftn);
      }
      return;
    case scEnSpace: o_.Word(kwU, 8194); o_.Text(" "); return;
    case scEmSpace: o_.Word(kwU, 8195); o_.Text(" "); return;
    case scQuarterSpace: o_.Word(kwU, 8197); o_.Text(" "); return;
    default: return;
  }
}

// A change of character format that a later change undoes exactly, with only
// characters in between, is written as a group.
bool TWriter::UndoneLater(const std::vector<TItem>& items, size_t at, const TCharFormat& fmt) const {
  // f follows the format through the coming tags; character style tags are ignored as in SameChar.
  TCharFormat f = fmt;
  bool changed = false;
  for (size_t j = at; j < items.size(); ++j) {
    const TItem& it = items[j];
    if (it.IsTag && IsFormatTag(it.Kind)) {
      if (it.Kind != caCharStyle) {
        f[it.Kind] = int32_t(it.Value);
        changed = true;
      }
      continue;
    }
    bool isChar = !it.IsTag || IsCharTag(it.Kind);
    // At the first character whose format differs from fmt, the change can be a group only when
    // that format equals the written state, so closing the group restores it.
    if (isChar && changed && !SameChar(f, fmt)) return SameChar(f, outChar_);
    // Ranges, section breaks and paragraph marks end the search: a group must not span them.
    if (it.IsTag && (IsRangeTag(it.Kind) || it.Kind == tkSectionBreak)) return false;
    if (it.IsTag && it.Kind == tkSpecial && it.Value == scParMark) return false;
  }
  return false;
}

void TWriter::Flush(const std::vector<TItem>& items, size_t at, const TCharFormat& fmt, bool allowGroup) {
  // Nothing changed since the formats were last the same.
  if (fmtStamp_ == flushedFmt_ && outStamp_ == flushedOut_) return;
  // Closing the group returns the reader to groupSaved_ in one step when that is the wanted
  // format.
  if (groupOpen_ && SameChar(fmt, groupSaved_)) {
    o_.Close();
    SetOut(groupSaved_);
    groupOpen_ = false;
  }
  if (SameChar(fmt, outChar_)) {
    flushedFmt_ = fmtStamp_;
    flushedOut_ = outStamp_;
    return;
  }
  // A group is opened only when UndoneLater finds the change reversed before the next range,
  // section break or paragraph mark.
  if (allowGroup && !groupOpen_ && UndoneLater(items, at, fmt)) {
    o_.Open();
    groupSaved_ = outChar_;
    groupOpen_ = true;
  }
  CharDiff(outChar_, fmt);
  TCharFormat next = fmt;
  // CharDiff does not write character styles, so the written state keeps its own.
  next.CharStyle = outChar_.CharStyle;
  SetOut(next);
  flushedFmt_ = fmtStamp_;
  flushedOut_ = outStamp_;
}

void TWriter::FieldStart(const TField& f, const std::vector<TItem>& items, size_t at, const TCharFormat& fmt) {
  // No group here: the field's own groups would not nest with it.
  Flush(items, at, fmt, false);
  openFields_.push_back({f.Handle(), outChar_, outPar_, f.FieldType == ftSymbol});
  // The formatting of the first result character.
  TCharFormat first = fmt;
  // Applies the format tags that follow the start tag up to the first character, so the result
  // group begins with the first character's format.
  for (size_t j = at + 1; j < items.size(); ++j) {
    const TItem& it = items[j];
    if (!it.IsTag || IsCharTag(it.Kind)) break;
    if (IsFormatTag(it.Kind) && it.Kind != caCharStyle) first[it.Kind] = int32_t(it.Value);
  }
  // Groups opened here: one for the format, then \field, \fldinst and a font group; the "}}" below
  // closes the font group and \fldinst. \fldrslt and its font group stay open, leaving four groups
  // for FieldEnd.
  o_.Open();
  CharDiff(outChar_, first);
  first.CharStyle = outChar_.CharStyle;
  SetOut(first);
  int32_t font = used_.FontNumber(first.Font);
  o_.Open();
  o_.Word(kwField);
  o_.Open();
  o_.Raw("\\*");
  o_.Word(kwFldinst);
  o_.Open();
  o_.Word(kwF, font);
  // Only types listed in LanguageField carry a language inside the instruction.
  if (LanguageField(f.FieldType)) o_.Word(kwLang, first.Language);
  o_.Text(" ");
  o_.Wide(Utf8ToUtf16(f.Text));
  o_.Text(" ");
  o_.Raw("}}");
  o_.Open();
  o_.Word(kwFldrslt);
  o_.Open();
  o_.Word(kwF, font);
  // While suppress_ is positive, Paragraph writes no text, specials or bookmarks, so a SYMBOL
  // result is left empty.
  if (f.FieldType == ftSymbol) ++suppress_;
}

void TWriter::FieldEnd(uint32_t handle) {
  // Only the innermost open field can be closed; an end tag for any other handle is ignored.
  if (openFields_.empty() || openFields_.back().Handle != handle) return;
  // A reversible group opened inside the result must close before the field's groups.
  if (groupOpen_) {
    o_.Close();
    groupOpen_ = false;
  }
  TSaved s = openFields_.back();
  openFields_.pop_back();
  if (s.Symbol) --suppress_;
  // Closes the four groups that FieldStart left open.
  o_.Raw("}}}}");
  // The reader is back to the state saved when the field started, so the tracked state follows it.
  SetOut(s.Char);
  outPar_ = s.Par;
  // A result that spans paragraphs leaves the reader with the paragraph
  // formatting of the field's start: the paragraph being written takes its own again.
  if (!(outPar_ == parWant_)) ParagraphFormat(parWant_);
}

void TWriter::Story(int32_t first, int32_t last, bool lastMark) {
  TCharFormat savedChar = outChar_;
  // The story is written in the middle of another paragraph, so the whole writing state is saved
  // and restored around it.
  TParFormat savedPar = outPar_, savedWant = parWant_;
  bool savedGroup = groupOpen_;
  TCharFormat savedGroupState = groupSaved_;
  // A group open in the outer paragraph stays open; the story starts with none of its own.
  groupOpen_ = false;
  PlainState();
  for (int32_t i = first; i <= last; ++i) {
    TPar& p = *doc_.Par(i);
    // An empty last paragraph keeps its mark: a reader drops an unfinished empty one.
    bool mark = i < last || lastMark || p.CharCount() <= 1;
    Paragraph(p, 0, p.CharCount(), mark, i < last ? doc_.Par(i + 1) : nullptr);
  }
  // A group left open by the story is closed before the outer state comes back.
  if (groupOpen_) o_.Close();
  groupOpen_ = savedGroup;
  groupSaved_ = savedGroupState;
  SetOut(savedChar);
  outPar_ = savedPar;
  parWant_ = savedWant;
}

void TWriter::NoteText(const TField& ref) {
  // The reference's partner field marks the note text's range.
  const TField* text = FieldOf(ref.Partner);
  if (!text) return;
  auto it = ranges_.find(text->Handle());
  if (it == ranges_.end() || it->second.First < 0 || it->second.Last < it->second.First) return;
  o_.Open();
  o_.Word(kwFootnote);
  // Endnotes are written as footnotes with \ftnalt.
  if (text->Endnote) o_.Word(kwFtnalt);
  bool savedIn = inNoteText_, savedEnd = noteEndnote_;
  inNoteText_ = true;
  noteEndnote_ = text->Endnote;
  // noteDepth_ keeps references inside the note text from writing notes of their own.
  ++noteDepth_;
  // Note texts drop their last mark: the closing brace ends the paragraph.
  Story(it->second.First, it->second.Last, false);
  --noteDepth_;
  inNoteText_ = savedIn;
  noteEndnote_ = savedEnd;
  o_.Close();
}

// Writes characters [from, to) of a paragraph; its end character only when
// `mark` and it lies in the range.
// Fields whose end stands before the first character of the next paragraph
// close before this paragraph's mark: a reader puts such an end there.
void TWriter::CloseFieldsEndingAt(const TPar& next) {
  // An empty paragraph closes them after its own mark (see Paragraph).
  if (next.CharCount() <= 1) return;
  const uint8_t* d = next.Content.Data();
  size_t n = next.Content.Size();
  // Only the tags before the next paragraph's first text byte are examined.
  for (size_t at = 0; at + kTagSize <= n && d[at] == 0; at += kTagSize) {
    uint8_t kind = d[at + 1];
    // A character tag means the end stands after a character and belongs to that paragraph.
    if (IsCharTag(kind)) return;
    if (kind != tkRangeEnd) continue;
    uint32_t handle = TagValue(d + at);
    // Ends are taken innermost first; the first end that does not match the innermost field is
    // skipped.
    if (!openFields_.empty() && openFields_.back().Handle == handle) FieldEnd(handle);
  }
}

void TWriter::Paragraph(TPar& p, int32_t from, int32_t to, bool mark, const TPar* next) {
  // Notes are written from inside their reference's paragraph.
  while (pools_.size() <= size_t(depth_)) pools_.emplace_back();
  std::vector<TItem>& items = pools_[size_t(depth_)];
  ++depth_;
  ScanItems(p.Content, items);
  // The number of a list paragraph, for readers that do not number lists.
  if (from == 0 && p.NumberPar && p.Format.AutoList) {
    TPar& n = *p.NumberPar;
    TCharFormat nf = n.StartFormat();
    o_.Open();
    o_.Word(kwListtext);
    o_.Word(kwPlain);
    o_.Word(kwF, used_.FontNumber(nf.Font));
    o_.Word(kwFs, nf.Size);
    o_.Word(kwPard);
    std::u16string text = n.WideText();
    // A trailing character with code 2 is dropped from the number text.
    if (!text.empty() && text.back() == 2) text.pop_back();
    for (char16_t c : text) {
      // Tabs become \tab; other control characters are skipped.
      if (c == u'\t')
        o_.Word(kwTab);
      else if (c >= 32)
        o_.Wide(std::u16string_view(&c, 1));
    }
    o_.Close();
  }
  TParFormat want = p.Format;
  // A hanging list paragraph gets a list tab at its left indent, for
  // readers that place the text after the number by it.
  if (want.AutoList && want.FirstIndent < 0 && want.LeftIndent > 0) {
    TTabTable tabs = TabManager().Table(want.TabTable);
    // The tab is added only when the table accepts it, and the interned table replaces the
    // paragraph's.
    if (tabs.Add(MakeTab(want.LeftIndent, tabList))) want.TabTable = TabManager().Intern(tabs);
  }
  ParagraphFormat(want);
  // FieldEnd compares with parWant_ to put this paragraph's formatting back after a field closes.
  parWant_ = want;
  const uint8_t* data = p.Content.Data();
  // Format tags start from defaults for every paragraph; the character style follows the written
  // state because it is never written through CharDiff.
  TCharFormat fmt = DefaultCharFormat();
  fmt.CharStyle = outChar_.CharStyle;
  // Bumping the stamp makes the first Flush compare formats.
  ++fmtStamp_;
  int32_t ci = 0;
  int32_t count = p.CharCount();
  // A field that was open before an empty paragraph and ends in it closes
  // after its mark: a reader puts an end at the start of a paragraph before the
  // mark of the one before.
  size_t openBefore = openFields_.size();
  // Applies only to a paragraph that is nothing but a mark and is written whole.
  bool deferEnds = count == 1 && p.EndChar() == scParMark && mark && from == 0 && to >= count;
  std::vector<uint32_t> deferred;
  for (size_t i = 0; i < items.size(); ++i) {
    const TItem& it = items[i];
    if (it.IsTag && IsFormatTag(it.Kind)) {
      // Format tags apply even before `from`, so text at the start of a slice carries the right
      // format.
      if (it.Kind != caCharStyle && fmt[it.Kind] != int32_t(it.Value)) {
        fmt[it.Kind] = int32_t(it.Value);
        ++fmtStamp_;
      }
      continue;
    }
    // Stops past `to`; at exactly `to` only range ends pass, so a field ending at the slice end
    // still closes.
    if (ci > to || (ci == to && !(it.IsTag && it.Kind == tkRangeEnd))) break;
    if (it.IsTag && IsRangeTag(it.Kind)) {
      if (ci < from) continue;
      const TField* f = FieldOf(it.Value);
      if (!f) continue;
      bool start = it.Kind == tkRangeStart;
      switch (f->Kind) {
        case rkField:
          if (start) {
            // A start at the slice end opens nothing.
            if (ci < to) FieldStart(*f, items, i, fmt);
          } else if (deferEnds && deferred.size() < openFields_.size() &&
                     openFields_.size() - deferred.size() <= openBefore &&
                     openFields_[openFields_.size() - 1 - deferred.size()].Handle == f->Handle()) {
            deferred.push_back(f->Handle());
          } else {
            FieldEnd(f->Handle());
          }
          break;
        case rkBookmark:
          // No bookmarks are written inside a SYMBOL result.
          if (suppress_) break;
          o_.Open();
          o_.Raw("\\*");
          o_.Word(start ? kwBkmkstart : kwBkmkend);
          o_.Wide(Utf8ToUtf16(f->Text));
          o_.Close();
          break;
        case rkNoteRef:
          if (start) {
            // The reference style follows the text's current format.
            Flush(items, i, fmt, false);
            o_.Word(kwCs, styleCount_ + (f->Endnote ? 2 : 1));
          } else if (noteDepth_ == 0) {
            NoteText(*f);
            o_.Word(kwCs, styleCount_);
          }
          break;
        default: break;
      }
      continue;
    }
    if (!it.IsTag) {
      int32_t n = int32_t(it.Length);
      // Clips the run to [from, to): a run at ci = 5 of 10 bytes with from = 8 and to = 12 gives a
      // = 3 and b = 7, writing 4 bytes.
      int32_t a = std::max(from - ci, 0), b = std::min(to - ci, n);
      // A suppressed run still advances ci.
      if (a < b && !suppress_) {
        Flush(items, i, fmt, true);
        o_.Text(data + it.Offset + a, size_t(b - a));
      }
      ci += n;
      continue;
    }
    // Tags that are neither characters nor cell or row ends are skipped; cell and row ends do not
    // advance ci.
    if (!IsCharTag(it.Kind) && it.Kind != tkCellEnd && it.Kind != tkRowEnd) continue;
    bool inRange = ci >= from && ci < to;
    // The mark is the paragraph's last character.
    bool isEnd = ci == count - 1;
    if (IsCharTag(it.Kind)) ++ci;
    if (!inRange || suppress_) continue;
    // Without `mark` the paragraph ends before its mark.
    if (isEnd && !mark) break;
    // A group is not allowed before the mark.
    Flush(items, i, fmt, !isEnd);
    switch (it.Kind) {
      case tkSpecial:
        if (it.Value == scParMark) {
          if (groupOpen_) {
            o_.Close();
            SetOut(groupSaved_);
            groupOpen_ = false;
          }
          // Ends standing before the next paragraph's first character close before this \par.
          if (next && !openFields_.empty()) CloseFieldsEndingAt(*next);
          Par();
          // Deferred ends close after the mark.
          for (uint32_t h : deferred) FieldEnd(h);
          deferred.clear();
        } else {
          Special(uint8_t(it.Value));
        }
        break;
      case tkUnicode:
        // Only the low 16 bits are written, as a signed value.
        o_.Word(kwU, int16_t(it.Value & 0xFFFF));
        o_.Raw("?");
        break;
      case tkSectionBreak: {
        if (groupOpen_) {
          o_.Close();
          SetOut(groupSaved_);
          groupOpen_ = false;
        }
        o_.Word(kwSect);
        o_.Word(kwSectd);
        size_t index = 0;
        while (index < doc_.Sections.size() && doc_.Sections[index]->Handle() != it.Value) ++index;
        if (index + 1 < doc_.Sections.size()) {
          const TSection& next = *doc_.Sections[index + 1];
          // The next section is written against what \sectd leaves after its predecessor.
          SectionProps(next, AfterSectd(*doc_.Sections[index], *doc_.Sections.front()), false, !options_.RangeOnly);
          // \sbknone, \sbkeven and \sbkodd follow only for those break kinds.
          if (next.Layout.BreakKind == bkContinuous) o_.Word(kwSbknone);
          if (next.Layout.BreakKind == bkEvenPage) o_.Word(kwSbkeven);
          if (next.Layout.BreakKind == bkOddPage) o_.Word(kwSbkodd);
        }
        break;
      }
      case tkCellEnd: o_.Word(kwCell); break;
      case tkRowEnd: o_.Word(kwRow); break;
      case tkPicture:
        if (TDocObject* picture = TagObject(doc_, tkPicture, it.Value)) Picture(*picture);
        break;
      case tkOleObject:
        if (auto* object = dynamic_cast<TDocOLEObject*>(TagObject(doc_, tkOleObject, it.Value))) Object(*object);
        break;
      default: break;
    }
  }
  // Deferred ends whose mark was not written are closed here.
  for (uint32_t h : deferred) FieldEnd(h);
  if (groupOpen_) {
    o_.Close();
    SetOut(groupSaved_);
    groupOpen_ = false;
  }
  // The readable form puts each written mark on its own line.
  if (!compact_ && mark) o_.Line();
  --depth_;
}

void TWriter::Body() {
  TRange range;
  int32_t mainLast = doc_.StoryParCount[stMain] - 1;
  if (options_.RangeOnly) {
    range = options_.Range;
  } else {
    // Without a range, the whole main story is written.
    range = TRange(TPosition(0, 0), TPosition(mainLast, doc_.Par(mainLast)->CharCount()));
  }
  // Both ends are clamped into the paragraph list, with the last never before the first.
  int32_t firstPar = std::clamp(range.Start.Par, 0, doc_.ParCount() - 1);
  int32_t lastPar = std::clamp(range.End.Par, firstPar, doc_.ParCount() - 1);
  bool inMain = doc_.Story(firstPar) == stMain;
  if (inMain) {
    int32_t section = doc_.SectionIndexOf(firstPar);
    const TSection& s = *doc_.Sections[size_t(section)];
    // Section properties go out only when the range starts at the beginning of a section: the
    // first paragraph, or one after a section break.
    if (range.Start.Char == 0 && (firstPar == 0 || doc_.Par(firstPar - 1)->EndChar() == ccSectionBreak)) {
      TSectionState base;
      // The first section is compared with a base holding its own note settings, because Settings
      // already wrote them at document level.
      base.Footnotes = s.Footnotes;
      base.Endnotes = s.Endnotes;
      if (section > 0) base = AfterSectd(*doc_.Sections[size_t(section - 1)], *doc_.Sections.front());
      SectionProps(s, base, section == 0, !options_.RangeOnly);
    }
  }
  // Notes in the range.
  bool footnotes = doc_.StoryParCount[stFootnotes] > 0, endnotes = doc_.StoryParCount[stEndnotes] > 0;
  // A range write counts only the notes whose references start inside the range.
  if (options_.RangeOnly) footnotes = endnotes = false;
  for (int32_t i = firstPar; i <= lastPar && options_.RangeOnly; ++i)
    ForEachTag(doc_.Par(i)->Content, [&](uint8_t kind, uint32_t value) {
      if (kind == tkRangeStart)
        if (const TField* f = FieldOf(value); f && f->Kind == rkNoteRef) (f->Endnote ? endnotes : footnotes) = true;
    });
  // \fet1 says endnotes exist.
  o_.Word(kwFet, endnotes ? 1 : 0);
  if (footnotes || endnotes) {
    const char* par = compact_ ? "\\\r" : "\\par";
    // Footnote and endnote separator groups; the names ending in 'c' take the continuation
    // separator.
    for (const char* sep : {"ftnsep", "ftnsepc", "aftnsep", "aftnsepc"}) {
      bool cont = sep[std::strlen(sep) - 1] == 'c';
      o_.Raw(std::string("{\\*\\") + sep + "\\pard\\plain" + (cont ? "\\chftnsepc" : "\\chftnsep") + par + "}");
    }
  }
  PlainState();
  if (!compact_) o_.Line();
  for (int32_t i = firstPar; i <= lastPar; ++i) {
    // Paragraphs lie all over the heap: fetch the next ones while this one is written.
    if (i + 8 <= lastPar) __builtin_prefetch(doc_.Par(i + 8));
    if (i + 4 <= lastPar) __builtin_prefetch(doc_.Par(i + 4)->Content.Data());
    TPar& p = *doc_.Par(i);
    int32_t from = i == range.Start.Par ? range.Start.Char : 0;
    int32_t to = i == range.End.Par ? std::min(range.End.Char, p.CharCount()) : p.CharCount();
    // Each paragraph is written with its mark; the slice limits come from the range ends.
    Paragraph(p, from, to, true, i < lastPar ? doc_.Par(i + 1) : nullptr);
    // A range that ends inside its last paragraph ends with an extra mark, except in memory
    // output.
    if (i == lastPar && to < p.CharCount() && !options_.Memory) Par();
  }
  // Fields the range cut open.
  while (!openFields_.empty()) FieldEnd(openFields_.back().Handle);
}

}  // namespace
}  // namespace rtfwrite

void WriteRtf(TDoc& doc, const TDocSavingOptions& options, TWriteFrame& frame) {
  // The writer's constructor fills the font and color tables from the document, which Write needs
  // before anything is written.
  rtfwrite::TWriter writer(doc, options, frame);
  writer.Write();
}
