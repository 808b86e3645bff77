// The RTF reader: tokens, groups, text and formatting words. The
// destinations (tables, notes, fields, lists, pictures) are in RtfDestinations.cpp.
#include "formats/rtf/RtfReader.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/CodePages.h"
#include "base/Utf8.h"
#include "formats/rtf/RtfReaderCore.h"
#include "formats/rtf/RtfSections.h"
#include "model/Fonts.h"
#include "model/Language.h"
#include "model/Tabs.h"

namespace rtfread {
namespace {
// Groups nested deeper than this are skipped whole.
constexpr size_t kMaxDepth = 1000;
// Fallback characters after \u are never more than this.
constexpr int32_t kMaxSkip = 16;

// ORing 0x20 folds ASCII capitals onto lower case, so one range test covers both cases: 'B' (0x42)
// becomes 'b' (0x62). Non-letters stay outside the range, for example '@' (0x40) becomes '`'
// (0x60).
inline bool Letter(uint8_t c) {
  uint8_t l = c | 0x20;
  return l >= 'a' && l <= 'z';
}
inline bool Digit(uint8_t c) { return c >= '0' && c <= '9'; }

// Byte-indexed lookup tables built once, so the scanning loops can test each byte with a single
// load.
struct TTables {
  bool Stop[256];      // ends a run of text
  bool BodyStop[256];  // ends a run of body text in a single-byte code page
  bool WideStop[256];  // the same in a double-byte one
  bool Group[256];     // matters while skipping a group
  int8_t Hex[256];
  TTables() {
    for (int i = 0; i < 256; ++i) {
      // Braces, backslash and line ends each begin something that Run handles itself, so a plain
      // text run must stop there.
      Stop[i] = i == '{' || i == '}' || i == '\\' || i == '\r' || i == '\n';
      // Every control byte also stops a run, so tabs and other control bytes are handled one at a
      // time.
      WideStop[i] = Stop[i] || i < 0x20;
      // In a single-byte page, 0x96, 0x97 and 0xA0 are also cut out and become en dash, em dash
      // and no-break space specials. WideStop leaves them alone because a double-byte page may use
      // them inside a character.
      BodyStop[i] = WideStop[i] || i == 0x96 || i == 0x97 || i == 0xA0;
      // While a group is skipped, only nesting and escapes matter; line ends do not.
      Group[i] = i == '{' || i == '}' || i == '\\';
      // -1 marks a byte that is not a hex digit. The two loops below fill in the digits and both
      // letter cases, so 'c' and 'C' both give 12.
      Hex[i] = -1;
    }
    for (int i = 0; i < 10; ++i) Hex['0' + i] = int8_t(i);
    for (int i = 0; i < 6; ++i) Hex['a' + i] = Hex['A' + i] = int8_t(10 + i);
  }
};
// One constant instance shared by every reader.
const TTables kT;

// The formatting words a list level keeps as its own.
bool IsLevelWord(int kw) {
  // The table is built on the first call only. The static_assert keeps the count of the list in
  // step with the words written in it.
  static const bool* table = [] {
    static bool t[kRtfKeywordCount] = {};
    const int words[] = {
        kwB, kwCaps, kwCf, kwCharscalex, kwDn, kwEmbo, kwExpnd, kwExpndtw, kwF, kwFi, kwFs, kwHyphpar, kwI,
        kwImpr, kwJclisttab, kwKeep, kwKeepn, kwKeepnoff, kwKeepoff, kwKerning, kwLi, kwNosupersub,
        kwNowidctlpar, kwOutl, kwPagebb, kwPagebboff, kwPlain, kwQc, kwQj, kwQl, kwQr, kwRi, kwSa, kwSb,
        kwScaps, kwShad, kwSl, kwSlmult, kwStrike, kwStriked, kwSub, kwSuper, kwTb, kwTldot, kwTlhyph,
        kwTlul, kwTqc, kwTqdec, kwTqr, kwTx, kwUl, kwUlc, kwUld, kwUldash, kwUldashd, kwUldashdd, kwUldb,
        kwUlhwave, kwUlldash, kwUlnone, kwUlth, kwUlthd, kwUlthdash, kwUlthdashd, kwUlthdashdd,
        kwUlthldash, kwUluldbwave, kwUlw, kwUlwave, kwUp, kwWidctlpar};
    static_assert(std::size(words) == 71);
    for (int w : words) t[w] = true;
    return t;
  }();
  // Out-of-range keyword values give false instead of indexing past the table.
  return kw >= 0 && kw < kRtfKeywordCount && table[kw];
}

// The lower bound is INT32_MIN + 1, so negating any result still fits in int32_t.
int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN + 1, INT32_MAX)); }

// 0 means the default language, 1 to 99 are shifted up by 1024 (9 becomes 1033), and any other
// value is taken as it stands.
int32_t LanguageOf(int32_t n) {
  if (n == 0) return DefaultLanguage();
  if (n >= 1 && n <= 99) return n + 1024;
  return n;
}

// Returns -1 for every word that is not an underline word; CharWord uses this to tell underline
// words apart.
int32_t Underline(int kw) {
  switch (kw) {
    case kwUl: return ulSingle;
    case kwUlnone: return ulNone;
    case kwUlw: return ulWords;
    case kwUldb: return ulDouble;
    case kwUld: return ulDotted;
    case kwUlth: return ulThick;
    case kwUldash: return ulDash;
    case kwUldashd: return ulDotDash;
    case kwUldashdd: return ulDotDotDash;
    case kwUlwave: return ulWave;
    case kwUlthd: return ulDottedHeavy;
    case kwUlthdash: return ulDashedHeavy;
    case kwUlthdashd: return ulDotDashHeavy;
    case kwUlthdashdd: return ulDotDotDashHeavy;
    case kwUlhwave: return ulWavyHeavy;
    case kwUlldash: return ulLongDash;
    case kwUluldbwave: return ulWavyDouble;
    case kwUlthldash: return ulLongDashHeavy;
    default: return -1;
  }
}
}  // namespace

// Caches the frame's buffer window in buf_, pos_ and lim_. The read loops work on these copies,
// and Fill writes pos_ back before a refill.
TRtfReader::TRtfReader(TReadContext& context, TReadFrame& frame)
    : context_(context), frame_(frame), doc_(context.Doc) {
  buf_ = frame_.Buffer();
  pos_ = frame_.Count;
  lim_ = frame_.Limit();
  defaultChar_ = DefaultCharFormat();
  docLanguage_ = defaultChar_.Language;
  // Sections already in the document are discarded, so reading starts from exactly one section.
  doc_.Sections.clear();
  doc_.Sections.push_back(std::make_unique<TSection>(&doc_));
  // Endnotes stay suppressed in a section until \endnhere sets this to 0 in SectionWord.
  Section().Page.SuppressEndnotes = 1;
  // The font list starts with one Times New Roman entry under the key INT32_MAX.
  fonts_.push_back({INT32_MAX, RegisterFont("Times New Roman", 0)});
  // The main story is the first output. Notes and other stories push further outputs, and main_
  // keeps pointing at this one.
  outs_.push_back(std::make_unique<TOut>(&doc_, defaultChar_, stMain));
  main_ = outs_.back().get();
  cur_.Char = defaultChar_;
  cur_.Par = DefaultParFormat();
  cur_.Out = main_;
  // Reserves room for group state, which is saved on each "{".
  stack_.reserve(25);
}

TRtfReader::~TRtfReader() = default;

// ---------------------------------------------------------------- input

bool TRtfReader::Fill() {
  // Refills only when fewer than kLowWater bytes remain. Callers that peek a few bytes ahead, such
  // as pos_ + 4 in SkipGroup, therefore usually find them in the buffer. Count is written back
  // first so the frame knows what was consumed, and the buffer pointer is read again afterwards.
  if (lim_ - pos_ < TReadFrame::kLowWater) {
    frame_.Count = pos_;
    frame_.Refill();
    buf_ = frame_.Buffer();
    pos_ = frame_.Count;
    lim_ = frame_.Limit();
  }
  // False only when no byte at all is left, which callers treat as end of input.
  return pos_ < lim_;
}

bool TRtfReader::AtWordStart() {
  Fill();
  // A control word needs two bytes: a backslash and a letter. A backslash before anything else is
  // a control symbol.
  return pos_ + 1 < lim_ && buf_[pos_] == '\\' && Letter(buf_[pos_ + 1]);
}

// At the first letter of a control word: reads the word, its parameter and
// the one space that may end it.
void TRtfReader::ReadWord(TWord& w) {
  // A word longer than 32 letters is still consumed in full, but it gets kwNone because only the
  // first 32 letters are stored.
  char word[32];
  size_t n = 0;
  for (;;) {
    if (pos_ >= lim_ && !Fill()) break;
    uint8_t c = buf_[pos_];
    if (!Letter(c)) break;
    if (n < sizeof word) word[n] = char(c | 0x20);
    ++n;
    ++pos_;
  }
  // Letters were stored in lower case, so RtfKeyword sees, for example, "\PAR" as "par".
  w.Kw = n <= sizeof word ? RtfKeyword(word, n) : kwNone;
  // A few words missing from RtfKeyword's table are matched here by length and bytes, only when
  // the table lookup found nothing.
  if (w.Kw == kwNone && n <= sizeof word) {
    static const struct {
      const char* Word;
      int Kw;
    } kExtra[] = {{"bin", kwxBin}, {"deff", kwxDeff}, {"nestcell", kwxNestcell}, {"nestrow", kwxNestrow},
                  {"nonesttables", kwxNonesttables}};
    for (const auto& x : kExtra)
      if (std::strlen(x.Word) == n && std::memcmp(word, x.Word, n) == 0) w.Kw = x.Kw;
  }
  w.HasParam = false;
  w.Param = 0;
  Fill();
  bool negative = false;
  // A minus sign counts as part of the parameter only when a digit follows. Otherwise "-" is left
  // in the input as text.
  if (pos_ + 1 < lim_ && buf_[pos_] == '-' && Digit(buf_[pos_ + 1])) {
    negative = true;
    ++pos_;
  }
  // Digits accumulate without overflow; the value is clamped.
  int64_t v = 0;
  for (;;) {
    if (pos_ >= lim_ && !Fill()) break;
    uint8_t c = buf_[pos_];
    if (!Digit(c)) break;
    // Accumulation stops growing once v reaches 2^40, so int64_t cannot overflow, while later
    // digits are still consumed. For example, "\fs99999999999999" ends up clamped to INT32_MAX.
    if (v < (int64_t(1) << 40)) v = v * 10 + (c - '0');
    w.HasParam = true;
    ++pos_;
  }
  // HasParam stays false when no digit followed, so callers can tell "\b" from "\b0".
  if (w.HasParam) w.Param = Clamp32(negative ? -v : v);
  if (pos_ >= lim_) Fill();
  // The single space that delimits a word belongs to the word and is dropped; any further spaces
  // are text.
  if (pos_ < lim_ && buf_[pos_] == ' ') ++pos_;
}

// After "{": skips to the matching "}", stepping over escaped braces and
// binary data.
void TRtfReader::SkipGroup() {
  // Starts at depth 1 because the opening "{" has already been consumed. If the input ends first,
  // the function returns with the group still open.
  size_t depth = 1;
  for (;;) {
    if (!Fill()) return;
    const uint8_t* b = buf_;
    size_t p = pos_, e = lim_;
    while (p < e && !kT.Group[b[p]]) ++p;
    pos_ = p;
    if (p >= e) continue;
    uint8_t c = b[p];
    if (c == '{') {
      ++depth;
      ++pos_;
    } else if (c == '}') {
      ++pos_;
      if (--depth == 0) return;
    } else {
      // A backslash is checked for "\bin" so that binary payload, which may contain braces, is
      // stepped over by its byte count and not miscounted as nesting.
      Fill();
      if (pos_ + 4 < lim_ && buf_[pos_ + 1] == 'b' && buf_[pos_ + 2] == 'i' && buf_[pos_ + 3] == 'n' &&
          !Letter(buf_[pos_ + 4])) {
        // Skips the backslash so that ReadWord starts at the first letter, as it requires.
        ++pos_;
        TWord w;
        ReadWord(w);
        if (w.HasParam && w.Param > 0) SkipBytes(w.Param);
      } else {
        pos_ = std::min(pos_ + 2, lim_);
      }
    }
  }
}

// Skips n bytes across as many refills as needed. It stops early at end of input, and does nothing
// when n is zero or negative.
void TRtfReader::SkipBytes(int64_t n) {
  while (n > 0) {
    size_t avail = lim_ - pos_;
    if (avail == 0) {
      if (!Fill()) return;
      continue;
    }
    size_t take = size_t(std::min<int64_t>(n, int64_t(avail)));
    pos_ += take;
    n -= int64_t(take);
  }
}

// \'hh at the read position: the byte, or -1 (and nothing consumed beyond
// the escape) when the digits are not hexadecimal.
int TRtfReader::ReadHexByte() {
  // pos_ += 2 steps over the backslash and the quote, so invalid digits are left unread and will
  // be read later as ordinary text.
  Fill();
  pos_ += 2;
  if (pos_ + 1 < lim_) {
    int hi = kT.Hex[buf_[pos_]], lo = kT.Hex[buf_[pos_ + 1]];
    if (hi >= 0 && lo >= 0) {
      pos_ += 2;
      return hi << 4 | lo;
    }
  }
  return -1;
}

// Skips the fallback after \u: one text byte or escape counts one, a
// control word counts one, a nested group is skipped whole, "}" ends it.
void TRtfReader::SkipFallback(int32_t count) {
  // Each skipped unit lowers count by one. Line ends and whole nested groups are skipped without
  // counting.
  while (count > 0) {
    if (!Fill()) return;
    uint8_t c = buf_[pos_];
    // The "}" is not consumed, so the enclosing group still closes normally in Run.
    if (c == '}') return;
    if (c == '{') {
      ++pos_;
      SkipGroup();
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++pos_;
      continue;
    }
    if (c == '\\' && pos_ + 1 < lim_) {
      uint8_t next = buf_[pos_ + 1];
      if (Letter(next)) {
        ++pos_;
        TWord w;
        ReadWord(w);
        // A "\bin" payload is skipped together with its word, and both count as one unit.
        if (w.Kw == kwxBin && w.HasParam && w.Param > 0) SkipBytes(w.Param);
      } else if (next == '\'') {
        // A valid escape consumes four bytes. An invalid one consumes two, and still counts one.
        ReadHexByte();
      } else {
        pos_ += 2;
      }
      --count;
      continue;
    }
    ++pos_;
    --count;
  }
}

// ---------------------------------------------------------------- the loop

void TRtfReader::Run() {
  // Runs until the outermost group closes (ended_) or the input ends.
  while (!ended_ && Fill()) {
    uint8_t c = buf_[pos_];
    // Bytes before the first "{" are not part of the document and are dropped.
    if (stack_.empty() && c != '{') {
      ++pos_;
      continue;
    }
    switch (c) {
      case '{':
        ++pos_;
        OpenGroup();
        break;
      case '}':
        ++pos_;
        CloseGroup();
        break;
      case '\\': {
        // A backslash as the very last byte of input is dropped.
        if (pos_ + 1 >= lim_) {
          ++pos_;
          break;
        }
        uint8_t next = buf_[pos_ + 1];
        if (Letter(next)) {
          ++pos_;
          TWord w;
          ReadWord(w);
          Word(w);
          break;
        }
        if (next == '\'') {
          HexText();
          break;
        }
        pos_ += 2;
        switch (next) {
          case '\\':
          case '{':
          // Escaped braces and backslash are literal text, routed through Bytes like any other
          // byte.
          case '}': Bytes(&next, 1); break;
          case '~': Special(scNbSpace, u'\u00A0'); break;
          case '_': Special(scNbHyphen, u'\u2011'); break;
          case '-': Special(scOptHyphen, 0); break;
          case '\r':
          // A backslash directly before a line end ends the paragraph, just as \par does.
          case '\n': EndParagraph(false); break;
          default: break;
        }
        break;
      }
      case '\r':
      // Bare line ends are not content in RTF.
      case '\n': ++pos_; break;
      default: Text();
    }
  }
  // A file cut short: close what is open.
  while (!stack_.empty()) CloseGroup();
  // Style list numbers are resolved only now, because the list table may come after the style
  // sheet. A number with no override gets handle 0.
  for (const auto& [index, number] : styleLists_) {
    TStyle* style = doc_.StyleList->Style(index);
    if (!style) continue;
    auto o = overrides_.find(number);
    uint32_t handle = o == overrides_.end() ? 0 : o->second;
    style->AutoList = handle;
    style->ParDelta.AutoList = int32_t(handle);
  }
  CloseBookmarksOf(main_);
  // The last paragraph has no \par of its own, so it is finished with the current paragraph format
  // and tab stops.
  TParFormat last = cur_.Par;
  last.TabTable = InternTabs(tabs_);
  auto pars = main_->Builder.Take(last);
  // The main story's paragraphs are replaced as a whole by what was built.
  doc_.RemovePars(0, doc_.StoryParCount[stMain]);
  doc_.InsertPars(0, std::move(pars), stMain);
}

void TRtfReader::OpenGroup() {
  // Nesting beyond kMaxDepth is skipped whole, which bounds the size of stack_.
  if (stack_.size() >= kMaxDepth) {
    SkipGroup();
    return;
  }
  if (cur_.UprPending) {
    // The 8-bit half of \upr; the \ud group after it is read instead.
    cur_.UprPending = false;
    SkipGroup();
    return;
  }
  Fill();
  bool ignorable = false;
  // "\*" marks an ignorable destination. Blanks and line ends between it and the word are stepped
  // over.
  if (pos_ + 1 < lim_ && buf_[pos_] == '\\' && buf_[pos_ + 1] == '*') {
    ignorable = true;
    pos_ += 2;
    while (Fill() && (buf_[pos_] == ' ' || buf_[pos_] == '\r' || buf_[pos_] == '\n')) ++pos_;
  }
  TWord w;
  bool haveWord = false;
  if (AtWordStart()) {
    ++pos_;
    ReadWord(w);
    haveWord = true;
  }
  // -2 means skip the group. An ignorable group with no word is always skipped, without asking
  // DestinationFor.
  int dest = haveWord || !ignorable ? DestinationFor(w, ignorable) : -2;
  if (dest == -2) {
    SkipGroup();
    return;
  }
  // The state is saved before anything else changes. Opens is cleared so that only the group that
  // entered a destination calls LeaveDest when it closes.
  stack_.push_back(cur_);
  cur_.Opens = false;
  if (dest >= 0) {
    // When the destination cannot be entered, the saved state is restored and the group's content
    // is skipped.
    if (!EnterDest(w, dest)) {
      cur_ = stack_.back();
      stack_.pop_back();
      SkipGroup();
      return;
    }
    // A word that opens a group but is not a destination word is also applied, for example as
    // formatting.
    if (haveWord && !IsRtfDestination(w.Kw)) Word(w);
  } else {
    // -3 arms UprPending so that the next group opened is skipped.
    if (dest == -3) cur_.UprPending = true;
    if (haveWord) Word(w);
  }
}

void TRtfReader::CloseGroup() {
  // A "}" with no matching "{" ends reading.
  if (stack_.empty()) {
    ended_ = true;
    return;
  }
  // LeaveDest runs before the state is restored, while cur_ still describes the destination being
  // left.
  if (cur_.Opens) LeaveDest();
  cur_ = stack_.back();
  stack_.pop_back();
  // The restored character format may differ from the builder's, so it is synced before the next
  // text.
  charDirty_ = true;
  if (stack_.empty()) ended_ = true;
}

// ---------------------------------------------------------------- text

void TRtfReader::Text() {
  // Picture and hex data text is hex digits, not characters.
  uint8_t d = cur_.Dest;
  if (d == dPict || d == dHexData) {
    HexData();
    return;
  }
  // Fast path: body text with no document code page goes straight from the buffer to the builder.
  // Otherwise the text is passed to Bytes, which routes it by destination.
  if (d == dBody && !cur_.Deleted && !DocumentPage()) {
    BodyText();
    return;
  }
  size_t start = pos_;
  const uint8_t* b = buf_;
  size_t p = pos_, e = lim_;
  while (p < e && !kT.Stop[b[p]]) ++p;
  pos_ = p;
  Bytes(b + start, p - start);
}

// Body text straight from the buffer up to the next group or control word.
void TRtfReader::BodyText() {
  TParBuilder& b = cur_.Out->Builder;
  // In a double-byte page, 0x96, 0x97 and 0xA0 are not cut out, since they may be part of a
  // character.
  const bool* stop = SingleBytePage() ? kT.BodyStop : kT.WideStop;
  SyncFormat();
  const uint8_t* buf = buf_;
  size_t p = pos_;
  const size_t e = lim_;
  while (p < e) {
    size_t start = p;
    while (p < e && !stop[buf[p]]) ++p;
    if (p > start) b.PlainText(std::string_view(reinterpret_cast<const char*>(buf + start), p - start));
    if (p >= e) break;
    switch (buf[p]) {
      case '{':
      case '}':
      // The token is left unconsumed at pos_ so that Run can handle it.
      case '\\': pos_ = p; return;
      case 0x96: b.Special(scEnDash); break;
      case 0x97: b.Special(scEmDash); break;
      case 0xA0: b.Special(scNbSpace); break;
      case '\t': b.Special(scTab); break;
      default: break;  // line ends and other control bytes are not text
    }
    ++p;
  }
  // The end of the buffered bytes was reached; Run calls Fill and comes back here for the rest of
  // the text.
  pos_ = p;
}

void TRtfReader::HexText() {
  // Runs of consecutive \'hh escapes are gathered, so a lead byte and its trail byte reach Bytes
  // in one call unless the 256-byte flush falls between them.
  uint8_t run[256];
  size_t n = 0;
  for (;;) {
    Fill();
    if (!(pos_ + 1 < lim_ && buf_[pos_] == '\\' && buf_[pos_ + 1] == '\'')) break;
    int v = ReadHexByte();
    // A bad escape ends the run. The bytes after it are read by Run as text.
    if (v < 0) break;
    run[n++] = uint8_t(v);
    if (n == sizeof run) {
      Bytes(run, n);
      n = 0;
    }
  }
  if (n) Bytes(run, n);
}

void TRtfReader::Bytes(const uint8_t* p, size_t n) {
  if (n == 0) return;
  switch (cur_.Dest) {
    case dBody:
      // Deleted text of tracked changes is dropped.
      if (!cur_.Deleted) BodyBytes(p, n);
      break;
    case dCollect: CollectBytes(p, n); break;
    case dFontTable:
    case dFontEntry:
    case dStyleEntry:
    case dColorTable: NameBytes(p, n); break;
    case dKeycode:
      // Only the first byte above a space is kept, with lower-case letters raised to upper case:
      // 'x' gives 0x58.
      for (size_t i = 0; i < n; ++i)
        if (p[i] > ' ' && !keyCode_) keyCode_ = p[i] >= 'a' && p[i] <= 'z' ? p[i] - 32 : p[i];
      break;
    default: break;
  }
}

int TRtfReader::Page() {
  // The code page is cached per font and recomputed only when the font changes.
  if (pageFont_ != cur_.Char.Font) {
    pageFont_ = cur_.Char.Font;
    int charset = FontManager().Charset(pageFont_);
    page_ = codepage::DecodingPage(charset);
    // Charsets 128, 129, 134 and 136 are taken as double-byte; every other charset as single-byte.
    singleByte_ = !(charset == 128 || charset == 129 || charset == 134 || charset == 136);
  }
  return page_;
}

int TRtfReader::DocumentPage(int charset) {
  // docPage_ is set only by \mac, \pc or \pca. Without one of these, every caller gets 0 and uses
  // the font's own page.
  if (!docPage_) return 0;
  if (charset < 0) charset = FontManager().Charset(cur_.Char.Font);
  // The ANSI, default, Mac and OEM sets leave the choice to the document.
  return charset == 0 || charset == 1 || charset == 77 || charset == 255 ? docPage_ : 0;
}

bool TRtfReader::SingleBytePage() {
  Page();
  return singleByte_;
}

void TRtfReader::SyncFormat() {
  // The flag avoids comparing whole formats on every run. SetFormat is called only when the
  // formats really differ.
  if (!charDirty_) return;
  charDirty_ = false;
  TParBuilder& b = cur_.Out->Builder;
  if (!(b.Format() == cur_.Char)) b.SetFormat(cur_.Char);
}

void TRtfReader::BodyBytes(const uint8_t* p, size_t n) {
  TParBuilder& b = cur_.Out->Builder;
  bool single = SingleBytePage();
  SyncFormat();
  // With a document page, each byte is decoded and passed through Unicode one at a time, so font
  // switching for characters outside the page applies. Control bytes other than tab are dropped.
  if (int page = DocumentPage()) {
    std::u16string wide;
    for (size_t i = 0; i < n; ++i) {
      if (p[i] >= 0x20) wide += codepage::Decode(page, p[i]);
      else if (p[i] == '\t') wide += u'\t';
    }
    for (char16_t c : wide) Unicode(c);
    return;
  }
  size_t i = 0;
  while (i < n) {
    size_t j = i;
    // Splits the bytes the same way BodyText splits the buffer, so both paths give the same
    // specials.
    if (single)
      while (j < n && p[j] >= 0x20 && p[j] != 0x96 && p[j] != 0x97 && p[j] != 0xA0) ++j;
    else
      while (j < n && p[j] >= 0x20) ++j;
    if (j > i) b.PlainText(std::string_view(reinterpret_cast<const char*>(p + i), j - i));
    if (j < n) {
      switch (p[j]) {
        case 0x96: b.Special(scEnDash); break;
        case 0x97: b.Special(scEmDash); break;
        case 0xA0: b.Special(scNbSpace); break;
        case '\t': b.Special(scTab); break;
        default: break;  // other control bytes are not text
      }
      ++j;
    }
    i = j;
  }
}

void TRtfReader::CollectBytes(const uint8_t* p, size_t n) {
  // Text arrives only while a collecting group is open; otherwise it is dropped. It is appended to
  // the innermost string.
  if (collect_.empty()) return;
  int page = DocumentPage();
  if (!page) page = Page();
  codepage::DecodeRun(page, std::string_view(reinterpret_cast<const char*>(p), n), collect_.back());
}

// Names of font-table and style entries, and the separators of the colour
// table: text up to ";".
void TRtfReader::NameBytes(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = p[i];
    // ";" ends one entry of a font, colour or style table. For styles, it only marks the name as
    // done.
    if (c == ';') {
      switch (cur_.Dest) {
        case dColorTable: FinishColorEntry(); break;
        case dFontTable:
        case dFontEntry: FinishFontEntry(); break;
        case dStyleEntry: nameDone_ = true; break;
        default: break;
      }
      continue;
    }
    // Colour table text other than ";" carries no meaning. After a style name's ";", the rest of
    // the entry's text is ignored.
    if (cur_.Dest == dColorTable || nameDone_) continue;
    // Style names are decoded with the current font's page; font names with their own \fcharset. A
    // document page overrides either one.
    int page = cur_.Dest == dStyleEntry ? Page() : codepage::DecodingPage(entryCharset_);
    if (int own = DocumentPage(cur_.Dest == dStyleEntry ? -1 : entryCharset_))
      page = own;
    // Names are capped at 1024 code units.
    if (nameText_.size() < 1024) nameText_ += codepage::Decode(page, c);
  }
}

void TRtfReader::HexData() {
  // \pict data goes to the picture. A hex-data group under \jpegdata goes to the JPEG copy, and
  // any other goes to the object.
  TMemory& out = cur_.Dest == dPict ? pict_.Data : cur_.Word == kwJpegdata ? pict_.JpegData : obj_.Data;
  uint8_t run[4096];
  size_t n = 0;
  const uint8_t* b = buf_;
  size_t p = pos_, e = lim_;
  while (p < e) {
    uint8_t c = b[p];
    int v = kT.Hex[c];
    if (v >= 0) {
      // hexHigh_ is kept between calls, so a digit pair split by a line break or a refill still
      // joins: "4", newline, "1" gives 0x41.
      if (hexHigh_ < 0) {
        hexHigh_ = v;
      } else {
        run[n++] = uint8_t(hexHigh_ << 4 | v);
        hexHigh_ = -1;
        if (n == sizeof run) {
          out.Append(run, n);
          n = 0;
        }
      }
      ++p;
      continue;
    }
    // Other programs wrap the hex data in lines and blanks.
    if (c == '{' || c == '}' || c == '\\') break;
    ++p;
  }
  pos_ = p;
  if (n) out.Append(run, n);
}

void TRtfReader::Unicode(int32_t value) {
  // Callers pass 0 to 65535, so the cast loses nothing.
  char16_t ch = char16_t(value);
  switch (cur_.Dest) {
    case dCollect:
      if (!collect_.empty()) collect_.back() += ch;
      return;
    case dFontTable:
    case dFontEntry:
    case dStyleEntry:
      if (!nameDone_ && nameText_.size() < 1024) nameText_ += ch;
      return;
    case dKeycode:
      if (!keyCode_ && ch > ' ' && ch < 128) keyCode_ = ch >= 'a' && ch <= 'z' ? ch - 32 : ch;
      return;
    case dBody: break;
    default: return;
  }
  if (cur_.Deleted) return;
  TParBuilder& b = cur_.Out->Builder;
  SyncFormat();
  // ASCII goes straight to the builder. Control characters other than tab are dropped.
  if (ch < 0x80) {
    if (ch >= 0x20) {
      char c = char(ch);
      b.PlainText(std::string_view(&c, 1));
    } else if (ch == '\t') {
      b.Special(scTab);
    }
    return;
  }
  int current = Page();
  // In a single-byte page, FindPageFor looks for a code page that holds the character, given the
  // current one. Surrogates and double-byte pages always take the path below for page 0.
  int page = singleByte_ && !(ch >= 0xD800 && ch <= 0xDFFF) ? codepage::FindPageFor(ch, current) : 0;
  // With no page to hold the character, a few spaces and dashes become specials and anything else
  // is stored as a Unicode tag.
  if (page == 0) {
    switch (ch) {
      case 0x2002: b.Special(scEnSpace); return;
      case 0x2003: b.Special(scEmSpace); return;
      case 0x2005: b.Special(scQuarterSpace); return;
      case 0x2013: b.Special(scEnDash); return;
      case 0x2014: b.Special(scEmDash); return;
      case 0x00A0: b.Special(scNbSpace); return;
      default: b.CharTag(tkUnicode, ch); return;
    }
  }
  int byte = codepage::Encode(page, ch);
  // These bytes are treated as specials in body text, so they are written the same way here.
  if (byte == 0x96 || byte == 0x97 || byte == 0xA0) {
    b.Special(byte == 0x96 ? scEnDash : byte == 0x97 ? scEmDash : scNbSpace);
    return;
  }
  // The character lives in another page, so the builder's font switches to the same family in that
  // charset.
  if (page != current) {
    // The same family in the character set that holds the character.
    int charset = codepage::ToCharset(page);
    if (charset < 0) {
      b.CharTag(tkUnicode, ch);
      return;
    }
    b.SetAttr(caFont, OtherCharset(cur_.Char.Font, charset));
    // SetAttr changed the builder's format directly. The flag makes the next SyncFormat restore
    // cur_.Char's font.
    charDirty_ = true;
  }
  char c = char(byte);
  b.PlainText(std::string_view(&c, 1));
}

void TRtfReader::Special(uint8_t code, char16_t collected) {
  if (cur_.Dest == dCollect) {
    // A collected value of 0 adds nothing to the collected string.
    if (collected && !collect_.empty()) collect_.back() += collected;
    return;
  }
  if (cur_.Dest != dBody || cur_.Deleted) return;
  SyncFormat();
  cur_.Out->Builder.Special(code);
}

// ---------------------------------------------------------------- words

void TRtfReader::Word(const TWord& w) {
  const int kw = w.Kw;
  const int32_t p = w.Param;
  // on is true when there is no parameter or a nonzero one: "\b" and "\b1" turn bold on, "\b0"
  // turns it off.
  const bool on = !w.HasParam || p != 0;
  // curKw_ lets SetChar, SetPar and AddTab check whether the current word is a list-level word.
  curKw_ = kw;
  // Words whose meaning depends on the destination.
  switch (cur_.Dest) {
    case dFontTable:
    case dFontEntry:
      if (kw == kwF && w.HasParam) entryNumber_ = p;
      // Charset 77 is stored as 0.
      if (kw == kwFcharset) entryCharset_ = p == 77 ? 0 : p;
      return;
    case dColorTable:
      if (kw == kwRed) red_ = std::clamp(p, 0, 255);
      if (kw == kwGreen) green_ = std::clamp(p, 0, 255);
      if (kw == kwBlue) blue_ = std::clamp(p, 0, 255);
      return;
    case dInfoDate:
      switch (kw) {
        case kwYr: date_.Year = p; break;
        case kwMo: date_.Month = p; break;
        case kwDy: date_.Day = p; break;
        case kwHr: date_.Hour = p; break;
        case kwMin: date_.Minute = p; break;
        case kwSec: date_.Second = p; break;
        default: break;
      }
      return;
    case dKeycode:
      if (kw == kwShift) keyMods_ |= 1;
      if (kw == kwAlt) keyMods_ |= 2;
      if (kw == kwCtrl) keyMods_ |= 4;
      // \f1 to \f24 map to codes 112 to 135.
      if (kw == kwFn && p >= 1 && p <= 24) keyCode_ = p + 111;
      return;
    case dList:
      if (!list_) return;
      if (kw == kwListid) list_->ListId = p;
      if (kw == kwListsimple) list_->Simple = on ? 1 : 0;
      return;
    case dListLevel:
      if (!level_) return;
      switch (kw) {
        case kwLevelnfc: level_->NumberType = std::clamp(p, 0, 255); return;
        case kwLeveljc: level_->ParDelta.Alignment = std::clamp(p, 0, 2); return;
        case kwLevelfollow: level_->Follow = uint8_t(std::clamp(p, 0, 2)); return;
        case kwLevelstartat: level_->StartAt = p; return;
        case kwLevellegal: level_->Legal = on; return;
        case kwLevelnorestart: level_->NoRestart = on; return;
        case kwLevelpicture:
          // The index refers to listPictures_; any index out of range gives no picture (0).
          level_->PictureBullet = p >= 0 && size_t(p) < listPictures_.size() ? listPictures_[size_t(p)] : 0;
          return;
        default: break;
      }
      // Only list-level words go on to set formatting, which SetChar and SetPar also record in the
      // level.
      if (!IsLevelWord(kw)) return;
      break;
    case dOverride:
      if (kw == kwListid) ovr_.ListId = p;
      if (kw == kwLs) ovr_.Number = p;
      if (kw == kwListoverridestartat) ovr_.StartAt = true;
      return;
    case dLfoLevel:
      // cur_.Data holds the override level index; levels outside 0 to kListLevels - 1 are ignored.
      if (cur_.Data < 0 || cur_.Data >= kListLevels) return;
      if (kw == kwListoverridestartat) {
        ovr_.StartAt = true;
        ovr_.Given[size_t(cur_.Data)] |= 1;
      }
      if (kw == kwLevelstartat) {
        ovr_.Levels[size_t(cur_.Data)].StartAt = p;
        ovr_.Given[size_t(cur_.Data)] |= 1;
      }
      return;
    case dPn:
      switch (kw) {
        case kwPnf: pn_.Font = FontIndex(p); break;
        // \pnlvl counts from 1; the stored level counts from 0 and is clamped.
        case kwPnlvl: pn_.Level = std::clamp(p - 1, 0, kListLevels - 1); break;
        case kwPnlvlblt: pn_.Bullet = true; pn_.Level = 0; break;
        case kwPnstart: pn_.Start = p; break;
        default: break;
      }
      return;
    case dPict:
      switch (kw) {
        case kwEmfblip: pict_.Kind = rpEmf; return;
        case kwPngblip: pict_.Kind = rpPng; return;
        case kwJpegblip: pict_.Kind = rpJpeg; return;
        // Without a parameter, the map mode is 8.
        case kwWmetafile: pict_.Kind = rpWmf; pict_.MapMode = w.HasParam ? p : 8; return;
        case kwPicw: pict_.PicW = p; return;
        case kwPich: pict_.PicH = p; return;
        case kwPicwgoal: pict_.GoalW = p; return;
        case kwPichgoal: pict_.GoalH = p; return;
        case kwPicscalex: pict_.ScaleX = std::clamp(p, 1, 1000); return;
        case kwPicscaley: pict_.ScaleY = std::clamp(p, 1, 1000); return;
        // \bin falls through so that the general case appends its bytes to the picture data.
        case kwxBin: break;
        default: return;
      }
      break;
    case dObject:
      switch (kw) {
        case kwObjemb: obj_.LinkKind = 1; break;
        case kwObjlink: obj_.LinkKind = 2; break;
        case kwObjautlink: obj_.LinkKind = 3; break;
        case kwObjhtml: obj_.LinkKind = 4; break;
        case kwObjocx: obj_.LinkKind = 5; break;
        case kwObjw: obj_.Width = p; break;
        case kwObjh: obj_.Height = p; break;
        default: break;
      }
      return;
    case dStyleEntry:
      switch (kw) {
        case kwS: style_.Number = p; return;
        case kwCs: style_.Number = p; style_.IsChar = true; return;
        case kwDs: style_.Number = p; style_.IsSection = true; return;
        case kwSbasedon: style_.Base = p; return;
        case kwSnext: style_.Next = p; return;
        default: break;
      }
      break;
    default: break;
  }

  switch (kw) {
    case kwNone: return;
    case kwxBin:
      // The payload is copied into picture or object data, or skipped in any other destination.
      // The copy stops early if the input ends.
      if (w.HasParam && p > 0) {
        if (cur_.Dest == dPict || cur_.Dest == dHexData) {
          TMemory& out = cur_.Dest == dPict ? pict_.Data : cur_.Word == kwJpegdata ? pict_.JpegData : obj_.Data;
          int64_t left = p;
          while (left > 0 && Fill()) {
            size_t take = size_t(std::min<int64_t>(left, int64_t(lim_ - pos_)));
            out.Append(buf_ + pos_, take);
            pos_ += take;
            left -= int64_t(take);
          }
        } else {
          SkipBytes(p);
        }
      }
      return;
    case kwxDeff: deffNumber_ = p; return;
    // A negative parameter is taken as unsigned 16-bit: -3913 becomes 61623. Then cur_.Uc fallback
    // units are skipped.
    case kwU: Unicode(p < 0 ? p + 65536 : p & 0xFFFF); SkipFallback(cur_.Uc); return;
    // The fallback count is clamped to 0 to kMaxSkip.
    case kwUc: cur_.Uc = std::clamp(p, 0, kMaxSkip); return;
    case kwDeleted:
      cur_.Deleted = on;
      if (on) context_.TrackedChanges = true;
      return;
    case kwMac: docPage_ = codepage::kMacRoman; return;
    case kwPc: docPage_ = 437; return;
    case kwPca: docPage_ = 850; return;
    // Marks the note being written as an endnote when the last note's output is the current one.
    // Otherwise the mark is kept for the next note.
    case kwFtnalt:
      if (!notes_.empty() && notes_.back().Out == cur_.Out)
        notes_.back().Endnote = true;
      else
        pendingEndnote_ = true;
      return;
    // Special characters.
    case kwPar: EndParagraph(false); return;
    case kwCell:
    case kwRow:
    case kwxNestcell:
    case kwxNestrow:
      // Tables are not kept: a cell is a paragraph, and a row end closes one
      // only when it holds something.
      if (kw == kwCell || kw == kwxNestcell || !cur_.Out->Builder.CurrentEmpty()) EndParagraph(false);
      return;
    case kwSect: EndParagraph(true); return;
    case kwTab: Special(scTab, u'\t'); return;
    case kwLine: Special(scLineBreak, u'\n'); return;
    case kwPage: Special(scPageBreak, u'\f'); return;
    case kwColumn: Special(scColumnBreak, 0); return;
    case kwEmdash: Special(scEmDash, u'\u2014'); return;
    case kwEndash: Special(scEnDash, u'\u2013'); return;
    case kwChftn: Special(scNoteMark, 0); return;
    // Quotes and bullets go through Unicode, so the code-page mapping and font switch apply to
    // them.
    case kwBullet: Unicode(0x2022); return;
    case kwLquote: Unicode(0x2018); return;
    case kwRquote: Unicode(0x2019); return;
    case kwLdblquote: Unicode(0x201C); return;
    case kwRdblquote: Unicode(0x201D); return;
    default: break;
  }
  // Any other word is offered to character, then paragraph, and in body text also section
  // handling.
  CharWord(w);
  ParWord(w);
  if (cur_.Dest == dBody) SectionWord(w);
}

void TRtfReader::SetChar(int attr, int32_t value) {
  // Table of contents entries do not take the look of their hyperlinks.
  if (cur_.Toc && hyperlinkStyle_ >= 0 && attr != caCharStyle && cur_.Char.CharStyle == hyperlinkStyle_)
    if (const TStyle* h = doc_.StyleList->Style(hyperlinkStyle_); h && h->CharDelta[attr] == value) return;
  // Only a real change marks the format dirty.
  if (cur_.Char[attr] != value) {
    cur_.Char[attr] = value;
    charDirty_ = true;
  }
  // In a style entry or a list level, the value is also recorded as part of that definition.
  if (cur_.Dest == dStyleEntry && style_.Style)
    style_.Style->CharDelta[attr] = value;
  else if (cur_.Dest == dListLevel && level_ && IsLevelWord(curKw_))
    level_->CharDelta[attr] = value;
}

void TRtfReader::SetPar(int attr, int32_t value) {
  // No dirty flag is needed, because the paragraph format is read at EndParagraph.
  cur_.Par[attr] = value;
  if (cur_.Dest == dStyleEntry && style_.Style)
    style_.Style->ParDelta[attr] = value;
  else if (cur_.Dest == dListLevel && level_ && IsLevelWord(curKw_))
    level_->ParDelta[attr] = value;
}

void TRtfReader::Plain() {
  cur_.Char = defaultChar_;
  // \plain keeps the document language set by \deflang instead of the built-in default.
  cur_.Char.Language = docLanguage_;
  charDirty_ = true;
  if (cur_.Dest == dStyleEntry && style_.Style)
    style_.Style->CharDelta = TCharFormat::Undefined();
  else if (cur_.Dest == dListLevel && level_)
    level_->CharDelta = TCharFormat::Undefined();
}

void TRtfReader::Pard() {
  cur_.Par = DefaultParFormat();
  // Widow control follows \widowctrl.
  cur_.Par.WidowControl = docWidow_ ? 1 : 0;
  // In a list level, only the level's tab stops are reset; the current paragraph's tabs and the
  // style definition are kept.
  if (cur_.Dest == dListLevel) {
    levelTabs_.clear();
    return;
  }
  tabs_.clear();
  tabKind_ = tabLeader_ = 0;
  if (cur_.Dest == dStyleEntry && style_.Style) style_.Style->ParDelta = TParFormat::Undefined();
}

void TRtfReader::CharWord(const TWord& w) {
  const int32_t p = w.Param;
  const int32_t on = !w.HasParam || p != 0 ? 1 : 0;
  switch (w.Kw) {
    case kwF:
      if (w.HasParam) SetChar(caFont, FontIndex(p));
      return;
    case kwFs:
      // \fs values outside 2 to 2000 are ignored.
      if (p >= 2 && p <= 2000) SetChar(caSize, p);
      return;
    case kwB: SetChar(caBold, on); return;
    case kwI: SetChar(caItalic, on); return;
    case kwStrike: SetChar(caStrike, on); return;
    case kwStriked: SetChar(caDoubleStrike, on); return;
    case kwCaps: SetChar(caAllCaps, on); return;
    case kwScaps: SetChar(caSmallCaps, on); return;
    case kwShad: SetChar(caShadow, on); return;
    case kwOutl: SetChar(caOutline, on); return;
    case kwEmbo: SetChar(caEmboss, on); return;
    case kwImpr: SetChar(caEngrave, on); return;
    case kwCf: SetChar(caColor, ColorOf(p)); return;
    case kwHighlight: SetChar(caHighlight, ColorOf(p)); return;
    case kwUlc: SetChar(caUnderlineColor, ColorOf(p)); return;
    case kwSuper: SetChar(caVertPos, 1); return;
    case kwSub: SetChar(caVertPos, 2); return;
    case kwNosupersub: SetChar(caVertPos, 0); return;
    case kwUp: SetChar(caPosition, (w.HasParam ? p : 6) / 2); return;
    case kwDn: SetChar(caPosition, -((w.HasParam ? p : 6) / 2)); return;
    // \expnd counts quarter points, and multiplying by 5 gives twips: \expnd4 gives 20.
    case kwExpnd: SetChar(caSpacing, Clamp32(int64_t(p) * 5)); return;
    case kwExpndtw: SetChar(caSpacing, p); return;
    case kwKerning: SetChar(caKerning, p); return;
    case kwCharscalex:
      // Scales outside 1 to 600 are ignored.
      if (p >= 1 && p <= 600) SetChar(caScale, p);
      return;
    case kwLang: SetChar(caLanguage, LanguageOf(p)); return;
    case kwCs: SetChar(caCharStyle, StyleIndex(p, true)); return;
    case kwPlain: Plain(); return;
    default: break;
  }
  if (int32_t u = Underline(w.Kw); u >= 0) SetChar(caUnderline, w.HasParam && p == 0 ? 0 : u);
}

void TRtfReader::ParWord(const TWord& w) {
  const int32_t p = w.Param;
  const int32_t on = !w.HasParam || p != 0 ? 1 : 0;
  switch (w.Kw) {
    case kwPard: Pard(); return;
    case kwFi: SetPar(paFirstIndent, p); return;
    case kwLi: SetPar(paLeftIndent, p); return;
    case kwRi: SetPar(paRightIndent, p); return;
    case kwSb: SetPar(paSpaceBefore, p); return;
    case kwSa: SetPar(paSpaceAfter, p); return;
    case kwSbauto:
      // Turning auto spacing off clears only an automatic value; an explicit one stays.
      if (on)
        SetPar(paSpaceBefore, kAutoSpace);
      else if (cur_.Par.SpaceBefore == kAutoSpace)
        SetPar(paSpaceBefore, 0);
      return;
    case kwSaauto:
      if (on)
        SetPar(paSpaceAfter, kAutoSpace);
      else if (cur_.Par.SpaceAfter == kAutoSpace)
        SetPar(paSpaceAfter, 0);
      return;
    case kwSl:
      // 0 and 1000 both mean single spacing (240, as a multiple).
      if (p == 0 || p == 1000) {
        SetPar(paLineSpacing, 240);
        SetPar(paLineMultiple, 1);
      } else {
        SetPar(paLineSpacing, p);
        SetPar(paLineMultiple, 0);
      }
      return;
    // Multiple spacing is set only when the line spacing is not negative.
    case kwSlmult: SetPar(paLineMultiple, on && cur_.Par.LineSpacing >= 0 ? 1 : 0); return;
    case kwQl: SetPar(paAlignment, 0); return;
    case kwQc: SetPar(paAlignment, 1); return;
    case kwQr: SetPar(paAlignment, 2); return;
    case kwQj: SetPar(paAlignment, 3); return;
    case kwKeepn: SetPar(paKeepWithNext, on); return;
    case kwKeepnoff: SetPar(paKeepWithNext, 0); return;
    case kwKeep: SetPar(paKeepTogether, on); return;
    case kwKeepoff: SetPar(paKeepTogether, 0); return;
    case kwPagebb: SetPar(paPageBreakBefore, on); return;
    case kwPagebboff: SetPar(paPageBreakBefore, 0); return;
    case kwWidctlpar: SetPar(paWidowControl, 1); return;
    case kwNowidctlpar: SetPar(paWidowControl, 0); return;
    // Only "\hyphpar0" turns hyphenation off.
    case kwHyphpar: SetPar(paNoHyphenation, w.HasParam && p == 0 ? 1 : 0); return;
    // Levels outside 0 to 9 are stored as 9.
    case kwOutlinelevel: SetPar(paOutlineLevel, p >= 0 && p <= 9 ? p : 9); return;
    case kwS:
      if (cur_.Dest != dStyleEntry) SetPar(paStyle, StyleIndex(p, false));
      return;
    case kwLs: {
      auto o = overrides_.find(p);
      // An \ls number with no override gives handle 0.
      uint32_t handle = o == overrides_.end() ? 0 : o->second;
      SetPar(paAutoList, int32_t(handle));
      // The list table usually follows the style sheet: resolved at the end.
      if (cur_.Dest == dStyleEntry) style_.ListOverride = p;
      return;
    }
    case kwIlvl:
      SetPar(paListLevel, std::clamp(p, 0, kListLevels - 1));
      if (cur_.Dest == dStyleEntry && style_.Style) style_.Style->ListLevel = std::clamp(p, 0, kListLevels - 1);
      return;
    // Tab kind and leader words apply to the next \tx or \tb, which resets them.
    case kwTqc: tabKind_ = 1; return;
    case kwTqr: tabKind_ = 2; return;
    case kwTqdec: tabKind_ = 3; return;
    case kwTldot: tabLeader_ = 1; return;
    case kwTlhyph: tabLeader_ = 2; return;
    case kwTlul: tabLeader_ = 3; return;
    // The next \tx is dropped.
    case kwJclisttab: skipNextTab_ = true; return;
    case kwTx:
      if (skipNextTab_)
        skipNextTab_ = false;
      else
        AddTab(p, tabKind_);
      tabKind_ = tabLeader_ = 0;
      return;
    case kwTb:
      // Kind 4 is a bar tab.
      AddTab(p, 4);
      tabKind_ = tabLeader_ = 0;
      return;
    default: return;
  }
}

void TRtfReader::AddTab(int32_t pos, int kind) {
  std::vector<uint32_t>& stops = cur_.Dest == dListLevel ? levelTabs_ : tabs_;
  // Stops beyond TabManager's maximum are dropped.
  if (stops.size() >= size_t(TabManager().MaxStops())) return;
  stops.push_back(MakeTab(pos, kind, tabLeader_));
  if (cur_.Dest == dListLevel && level_ && IsLevelWord(curKw_)) level_->ParDelta.TabTable = kUndefined;
}

int32_t TRtfReader::InternTabs(std::vector<uint32_t>& stops) {
  // -1 stands for no tab table.
  if (stops.empty()) return -1;
  TTabTable table;
  for (uint32_t stop : stops) table.Add(stop);
  return TabManager().Intern(table);
}

void TRtfReader::EndParagraph(bool sectionBreak) {
  // Paragraph ends count only in body text that is not deleted.
  if (cur_.Dest != dBody || cur_.Deleted) return;
  TOut* out = cur_.Out;
  TParFormat pf = cur_.Par;
  // Each paragraph takes the tab stops current at its end.
  pf.TabTable = InternTabs(tabs_);
  SyncFormat();
  // Only the main story has sections. The ending paragraph is tagged with its section's handle,
  // and the new section starts with a copy of that section's settings.
  if (sectionBreak && out == main_) {
    out->Builder.EndParagraph(pf, Section().Handle());
    auto next = std::make_unique<TSection>(&doc_);
    next->CopySettingsFrom(Section());
    doc_.Sections.push_back(std::move(next));
    ownSlots_ = 0;
    colNo_ = 0;
    return;
  }
  out->Builder.EndParagraph(pf);
}

void TRtfReader::SectionDefaults() {
  TSection& s = Section();
  // The page settings are reset against the first section's page. The last argument depends on
  // whether the generator version is 0 or above 10601999.
  s.Page = PageAfterSectd(s.Page, doc_.Sections.front()->Page,
                          generatorVersion_ == 0 || generatorVersion_ > 10601999);
  // The break kind survives \sectd.
  int32_t kind = s.Layout.BreakKind;
  s.Layout = TSectionLayout();
  s.Layout.BreakKind = kind;
  s.PageNumberFormat = 0;
  s.PageNumberStart = -1;
  pgnStart_ = 1;
  colNo_ = 0;
}

void TRtfReader::SectionWord(const TWord& w) {
  const int32_t p = w.Param;
  const bool on = !w.HasParam || p != 0;
  TSection& s = Section();
  TPageBlock& page = s.Page;
  // Break-kind words are ignored in the first section.
  bool first = doc_.Sections.size() == 1;
  switch (w.Kw) {
    case kwPaperw:
    case kwPgwsxn: page.PaperWidth = p; break;
    case kwPaperh:
    case kwPghsxn: page.PaperHeight = p; break;
    case kwMargl:
    case kwMarglsxn: page.LeftMargin = p; break;
    case kwMargr:
    case kwMargrsxn: page.RightMargin = p; break;
    case kwMargt:
    case kwMargtsxn: page.TopMargin = p; break;
    case kwMargb:
    case kwMargbsxn: page.BottomMargin = p; break;
    case kwLandscape:
    case kwLndscpsxn: page.Landscape = 1; break;
    case kwHeadery: page.HeaderDistance = p; break;
    case kwFootery: page.FooterDistance = p; break;
    case kwTitlepg: page.DifferentFirstPage = on; break;
    // Mirror margins and facing pages are document-wide, so they are stored on the first section.
    case kwMargmirror: doc_.Sections.front()->Page.MirrorMargins = on; break;
    case kwFacingp: doc_.Sections.front()->Page.FacingPages = on; break;
    case kwCols: s.Layout.ColumnCount = std::clamp(p, 1, kMaxColumns); break;
    // \colw and \colsr apply to the column chosen here; 0 (no valid column) makes them do nothing.
    case kwColno: colNo_ = p >= 1 && p <= s.Layout.ColumnCount ? p : 0; break;
    case kwColw:
      if (colNo_ > 0) {
        s.Layout.Columns[size_t(colNo_ - 1)].Width = std::max(p, 0);
        // An explicit column width clears equal columns.
        s.Layout.EqualColumns = 0;
      }
      break;
    case kwColsr:
      if (colNo_ > 0) s.Layout.Columns[size_t(colNo_ - 1)].SpaceAfter = std::max(p, 0);
      break;
    case kwColsx: s.Layout.ColumnSpacing = std::max(p, 0); break;
    case kwLinebetcol: s.Layout.LineBetweenColumns = on; break;
    case kwSbknone: if (!first) s.Layout.BreakKind = bkContinuous; break;
    case kwSbkpage: if (!first) s.Layout.BreakKind = bkNewPage; break;
    case kwSbkeven: if (!first) s.Layout.BreakKind = bkEvenPage; break;
    case kwSbkodd: if (!first) s.Layout.BreakKind = bkOddPage; break;
    case kwPgndec: s.PageNumberFormat = 0; break;
    case kwPgnlcltr: s.PageNumberFormat = 1; break;
    case kwPgnucltr: s.PageNumberFormat = 2; break;
    case kwPgnlcrm: s.PageNumberFormat = 3; break;
    case kwPgnucrm: s.PageNumberFormat = 4; break;
    case kwPgncont: s.PageNumberStart = -1; break;
    // Restarting numbering uses the latest \pgnstarts value, which defaults to 1 after \sectd.
    case kwPgnrestart: s.PageNumberStart = pgnStart_; break;
    case kwPgnstarts:
      pgnStart_ = std::clamp(p, 0, 32767);
      // \pgnstarts also updates a restart already set in this section.
      if (s.PageNumberStart >= 0) s.PageNumberStart = pgnStart_;
      break;
    case kwSectd: SectionDefaults(); break;
    case kwEndnhere: page.SuppressEndnotes = 0; break;
    case kwFtnbj:
    case kwSftnbj: s.Footnotes.Position = 1; break;
    case kwFtntj:
    case kwSftntj: s.Footnotes.Position = 2; break;
    case kwFtnnar: case kwSftnnar: s.Footnotes.NumberFormat = nfArabic; break;
    case kwFtnnruc: case kwSftnnruc: s.Footnotes.NumberFormat = nfUpperRoman; break;
    case kwFtnnrlc: case kwSftnnrlc: s.Footnotes.NumberFormat = nfLowerRoman; break;
    case kwFtnnauc: case kwSftnnauc: s.Footnotes.NumberFormat = nfUpperLetter; break;
    case kwFtnnalc: case kwSftnnalc: s.Footnotes.NumberFormat = nfLowerLetter; break;
    case kwFtnnchi: case kwSftnnchi: s.Footnotes.NumberFormat = nfSymbols; break;
    case kwAftnnar: case kwSaftnnar: s.Endnotes.NumberFormat = nfArabic; break;
    case kwAftnnruc: case kwSaftnnruc: s.Endnotes.NumberFormat = nfUpperRoman; break;
    case kwAftnnrlc: case kwSaftnnrlc: s.Endnotes.NumberFormat = nfLowerRoman; break;
    case kwAftnnauc: case kwSaftnnauc: s.Endnotes.NumberFormat = nfUpperLetter; break;
    case kwAftnnalc: case kwSaftnnalc: s.Endnotes.NumberFormat = nfLowerLetter; break;
    case kwAftnnchi: case kwSaftnnchi: s.Endnotes.NumberFormat = nfSymbols; break;
    case kwFtnrestart: case kwSftnrestart: s.Footnotes.Restart = 1; break;
    case kwFtnrstcont: case kwSftnrstcont: s.Footnotes.Restart = 0; break;
    case kwFtnrstpg: case kwSftnrstpg: s.Footnotes.Restart = 2; break;
    case kwAftnrestart: case kwSaftnrestart: s.Endnotes.Restart = 1; break;
    case kwAftnrstcont: case kwSaftnrstcont: s.Endnotes.Restart = 0; break;
    case kwFtnstart: case kwSftnstart: s.Footnotes.Start = std::clamp(p, 1, 16383); break;
    case kwAftnstart: case kwSaftnstart: s.Endnotes.Start = std::clamp(p, 1, 16383); break;
    case kwAenddoc: s.Endnotes.Position = 3; break;
    case kwAendnotes: s.Endnotes.Position = 0; break;
    // Document settings.
    case kwDeftab: doc_.DefaultTabWidth = p < 1 ? 720 : p; break;
    case kwDeflang:
      docLanguage_ = LanguageOf(p);
      // \deflang0 records 0 in the document, even though text still gets the default language.
      doc_.DefaultLanguage = p == 0 ? 0 : docLanguage_;
      break;
    case kwDeflangcoding: doc_.Settings.LanguageCoding = p; break;
    case kwWidowctrl:
      docWidow_ = true;
      cur_.Par.WidowControl = 1;
      break;
    case kwHyphauto: doc_.Settings.HyphenateAuto = on; break;
    case kwHyphcaps: doc_.Settings.HyphenateCaps = on; break;
    case kwHyphconsec: doc_.Settings.ConsecutiveHyphens = std::max(p, 0); break;
    case kwHyphhotz: doc_.Settings.HyphenationZone = std::max(p, 0); break;
    case kwViewscale: if (p > 0) doc_.Zoom = std::clamp(p, 10, 500); break;
    case kwViewzk: {
      // \viewzk values 0 to 3 map to zoom kinds 0, 3, 1 and 2; any other value maps to 0.
      static const int32_t kKinds[] = {0, 3, 1, 2};
      doc_.Settings.ZoomKind = p >= 0 && p <= 3 ? kKinds[p] : 0;
      break;
    }
    case kwDskparnr: context_.CaretPar = std::max(p, 0); break;
    // A character position also makes sure the caret paragraph is at least 0.
    case kwDskcharnr: context_.CaretChar = std::max(p, 0); if (context_.CaretPar < 0) context_.CaretPar = 0; break;
    case kwClippybank: doc_.Settings.ClipLibrary = true; break;
    default: break;
  }
}

}  // namespace rtfread

void ReadRtf(TReadContext& context, TReadFrame& frame) {
  // Each call reads the whole input with a fresh reader.
  rtfread::TRtfReader reader(context, frame);
  reader.Run();
}
