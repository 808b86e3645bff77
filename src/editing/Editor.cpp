/*
 * Carries out the core edits on a TDoc: inserting fragments, deleting and replacing ranges, typing
 * plain text at the caret, and applying character and paragraph formats. Each change is built as a
 * sub-operation, applied with Redo and passed to AddSubOperation, and then the caret or selection
 * to show is set with SetPostCaret or SetPostSelection. Incoming streams pass through
 * SanitizeFragment, and plain text becomes a stream through TPlainTextBuilder. Replacing deletes
 * first and then inserts at the caret the deletion left. Smart spacing (TidySpaces) then adds or
 * removes spaces at the join and moves the caller's positions to match.
 */
#include "editing/Editor.h"

#include <algorithm>

#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/Prompt.h"
#include "editing/CurrentFormat.h"
#include "editing/EditOptions.h"
#include "editing/FormatOps.h"
#include "editing/History.h"
#include "editing/Hyperlinks.h"
#include "editing/InsDel.h"
#include "editing/LanguageRules.h"
#include "editing/PostActions.h"
#include "editing/SectionOps.h"
#include "editing/Words.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Sections.h"
#include "model/StyleResolve.h"
#include "model/Tags.h"

namespace {
// Char may end up equal to CharCount, past the mark; callers deal with that case. Needs at least
// one paragraph, or the clamp's upper bound falls below zero.
TPosition ClampPos(const TDoc& doc, TPosition p) {
  p.Par = std::clamp(p.Par, 0, doc.ParCount() - 1);
  p.Char = std::clamp(p.Char, 0, doc.Par(p.Par)->CharCount());
  return p;
}

bool LastOfStory(const TDoc& doc, int32_t par) { return par == doc.StoryLast(doc.Story(par)); }

// Applies a sub-operation and records it (kept only while an operation records).
template <class T>
T* Record(TDoc& doc, std::unique_ptr<T> sub, bool redo = true) {
  T* raw = sub.get();
  if (redo) raw->Redo();
  AddSubOperation(doc, std::move(sub));
  return Recording(doc) ? raw : nullptr;
}

// A stream from outside can name things that cannot stand where it goes:
// leading range ends close nothing there, section breaks exist only in the
// main text and must name a section the fragment brings. Such a stream is
// rebuilt; well-formed streams are left as they are.
void SanitizeFragment(TFragment& f, int story) {
  // Works in two passes: the first only looks for a problem and stops at the first one; the second
  // rebuilds the stream. The stream is split into paragraph pieces; in the result each piece
  // except the last ends with one paragraph mark or section break, and nothing but non-character
  // tags follows it.
  std::vector<TFragmentPiece> pieces = SplitFragment(f.Stream);
  const uint8_t* d = f.Stream.Data();
  auto ownsSection = [&](uint32_t h) {
    for (const auto& o : f.Objects)
      if (o && o->Handle() == h && dynamic_cast<const TSection*>(o.get())) return true;
    return false;
  };
  bool rebuild = false;
  for (size_t i = 0; i < pieces.size() && !rebuild; ++i) {
    const TFragmentPiece& piece = pieces[i];
    const bool last = i + 1 == pieces.size();
    TStreamScanner s(d + piece.Offset, piece.Length);
    TStreamItem it;
    bool first = true, endSeen = false;
    while (s.Next(it)) {
      // A piece ends at a paragraph mark or a section break.
      bool end = it.IsTag && ((it.Kind == tkSpecial && it.Value == scParMark) || it.Kind == tkSectionBreak);
      if (endSeen && (!it.IsTag || IsCharTag(it.Kind))) rebuild = true;
      if (end && (last || endSeen)) rebuild = true;
      if (it.IsTag && it.Kind == tkSectionBreak && (story != stMain || !ownsSection(it.Value))) rebuild = true;
      if (i == 0 && first && it.IsTag && it.Kind == tkRangeEnd) rebuild = true;
      if (it.IsTag && it.Kind == tkSpecial && it.Value != scParMark && (it.Value > 21 || it.Value < 2)) rebuild = true;
      if (end) endSeen = true;
      // `first` stays true only across leading range-end tags, so a range end after text is kept.
      if (!it.IsTag || it.Kind != tkRangeEnd) first = false;
    }
    // A piece other than the last needs its own end before the separator.
    if (!last && !endSeen) rebuild = true;
  }
  if (!rebuild) return;
  TMemory out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const TFragmentPiece& piece = pieces[i];
    const bool last = i + 1 == pieces.size();
    TStreamScanner s(d + piece.Offset, piece.Length);
    TStreamItem it;
    bool first = true, ended = false;
    while (s.Next(it)) {
      // Points at the item inside the stream; text items use their own length, tags the fixed
      // kTagSize.
      const uint8_t* item = d + piece.Offset + it.Offset;
      if (!it.IsTag) {
        if (!ended) out.Append(item, it.Length);
        first = false;
        continue;
      }
      if (i == 0 && first && it.Kind == tkRangeEnd) continue;
      first = false;
      bool end = (it.Kind == tkSpecial && it.Value == scParMark) || it.Kind == tkSectionBreak;
      if (it.Kind == tkSpecial && !end && (it.Value > 21 || it.Value < 2)) continue;
      if (end) {
        // An end in the last piece, or a second end in one piece, is dropped.
        if (last || ended) continue;  // text after a paragraph end is dropped
        ended = true;
        // A section break that may not stand here becomes a plain paragraph mark; the piece still
        // counts as ended.
        if (it.Kind == tkSectionBreak && (story != stMain || !ownsSection(it.Value))) {
          AppendTag(out, tkSpecial, scParMark);
          continue;
        }
      } else if (ended && IsCharTag(it.Kind)) {
        continue;
      }
      out.Append(item, kTagSize);
    }
    // Supplies a missing mark, then restores the separator and the piece's paragraph format
    // record.
    if (!last) {
      if (!ended) AppendTag(out, tkSpecial, scParMark);
      out.Append8(kParSeparator);
      if (piece.HasFormat) AppendFormatRecord(out, piece.Format);
    }
  }
  f.Stream = std::move(out);
}

// A range tag stands right before character `c`.
bool RangeTagBefore(const TPar& p, int32_t c) {
  size_t from = c <= 0 ? 0 : InsertionOffset(p, c);
  if (c > 0) {
    // Include the range ends InsertionOffset stepped over.
    size_t off = p.CharToOffset(c - 1);
    from = off + (p.Content[off] == 0 ? kTagSize : 1);
  }
  size_t to = c >= p.CharCount() ? p.Content.Size() : p.CharToOffset(c);
  for (size_t o = from; o + kTagSize <= to; o += kTagSize)
    if (p.Content[o] == 0 && IsRangeTag(p.Content[o + 1])) return true;
  return false;
}

// Records only the attributes that differ from `wanted`, in one operation; if they all match,
// nothing is recorded.
void SetParFormat(TDoc& doc, int32_t par, const TParFormat& wanted) {
  auto op = std::make_unique<TFormatParsOperation>(doc);
  TFormatParsOperation::TParValues values{par, {}};
  const TParFormat& now = doc.Par(par)->Format;
  for (int a = 0; a < kParAttrCount; ++a)
    if (now[a] != wanted[a]) values.Values.emplace_back(uint8_t(a), wanted[a]);
  if (values.Values.empty()) return;
  op->Pars.push_back(std::move(values));
  Record(doc, std::move(op));
}

// The paragraph ends with the last mark of a note text.
bool EndsNote(const TDoc& doc, int32_t par) {
  int story = doc.Story(par);
  if (story != stFootnotes && story != stEndnotes) return false;
  const TPar& p = *doc.Par(par);
  if (par == doc.StoryLast(story)) return true;
  // A note's text range ends in its last paragraph, before or after the mark.
  TStreamScanner s(p.Content);
  TStreamItem it;
  while (s.Next(it)) {
    if (it.IsTag && it.Kind == tkRangeEnd) {
      const TField* f = FieldOf(it.Value);
      if (f && f->Kind == rkNoteText) return true;
    }
  }
  return false;
}

// --- Plain text --------------------------------------------------------------

class TPlainTextBuilder {
 public:
  // The stream opens with a tag for every character attribute, so the text carries its whole
  // format. The story comes from sectionPar and decides whether section breaks are allowed.
  TPlainTextBuilder(TDoc& doc, const TCharFormat& format, int32_t sectionPar)
      : doc_(doc), format_(format), sectionPar_(sectionPar), font_(format.Font) {
    for (int a = 0; a < kCharAttrCount; ++a) AppendTag(f_.Stream, uint8_t(a), uint32_t(format[a]));
    story_ = doc.Story(std::clamp(sectionPar, 0, doc.ParCount() - 1));
  }

  void Special(uint8_t code) { AppendTag(f_.Stream, tkSpecial, code); }
  void ParagraphBreak() {
    Special(scParMark);
    NextParagraph();
  }
  // Outside the main text a section break is written as a paragraph break. The new section copies
  // the settings of the section at sectionPar, and is owned by the fragment's object list.
  void SectionBreak(uint8_t kind) {
    if (story_ != stMain) {
      ParagraphBreak();
      return;
    }
    auto section = std::make_unique<TSection>(&doc_);
    if (const TSection* from = doc_.SectionOf(std::clamp(sectionPar_, 0, doc_.ParCount() - 1))) {
      section->CopySettingsFrom(*from);
      // Only the first break of one insertion takes the header and footer links.
      if (linked_) section->HeaderFooter = {};
    }
    linked_ = true;
    section->Layout.BreakKind = std::min<int32_t>(kind, bkOddPage);  // outside data: only the four kinds
    AppendTag(f_.Stream, tkSectionBreak, section->Handle());
    f_.Objects.push_back(std::move(section));
    NextParagraph();
  }
  void Byte(uint8_t b) { f_.Stream.Append8(b); }
  // Tries the current font's code page first. Surrogate halves, and characters that no other page
  // can hold, go in as Unicode tags. Otherwise the font switches to the same font in the other
  // page's charset and stays switched for the rest of the paragraph, so later characters encode in
  // that page; the byte is written in the other page even when no charset is found.
  void Unit(char16_t ch) {
    int charset = FontManager().Charset(font_);
    int page = codepage::DecodingPage(charset);
    int b = codepage::Encode(page, ch);
    if (b >= 0x20 && !(ch >= 0xD800 && ch <= 0xDFFF)) {
      Byte(uint8_t(b));
      return;
    }
    int other = (ch >= 0xD800 && ch <= 0xDFFF) ? 0 : codepage::FindPageFor(ch, page);
    if (other == 0) {
      AppendTag(f_.Stream, tkUnicode, ch);
      return;
    }
    int cs = codepage::ToCharset(other);
    if (cs >= 0) {
      font_ = FontInCharset(format_.Font, cs);
      AppendTag(f_.Stream, caFont, uint32_t(font_));
    }
    Byte(uint8_t(codepage::Encode(other, ch)));
  }
  // Counts separators last, after every break has been appended; the builder is left moved-from.
  TFragment Take() {
    f_.Separators = CountSeparators(f_.Stream);
    return std::move(f_);
  }

 private:
  // Every paragraph starts again with the full format tags and the base font, which undoes any
  // charset switch Unit made.
  void NextParagraph() {
    f_.Stream.Append8(kParSeparator);
    AppendFormatTags(f_.Stream, format_);
    font_ = format_.Font;
  }

  TDoc& doc_;
  TCharFormat format_;
  int32_t sectionPar_;
  int32_t font_;
  int story_ = 0;
  bool linked_ = false;
  TFragment f_;
};

// Turns control characters into special codes and breaks. CR, LF, CRLF and LFCR each make one
// paragraph break ("a\r\nb" gives two paragraphs). A form feed followed by 0 and a kind byte is a
// section break; a lone form feed is a page break. Other codes below 32 are dropped.
template <class Ch>
TFragment BuildPlain(TDoc& doc, std::basic_string_view<Ch> text, const TCharFormat& format, int32_t sectionPar) {
  constexpr bool wide = sizeof(Ch) == 2;
  TPlainTextBuilder b(doc, format, sectionPar);
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    // Converting to unsigned first keeps narrow bytes above 127 from turning negative.
    const uint32_t c = uint32_t(std::make_unsigned_t<Ch>(text[i]));
    if (c == 13 || c == 10) {
      if (i + 1 < n && (uint32_t(text[i + 1]) == (c == 13 ? 10u : 13u))) ++i;
      b.ParagraphBreak();
      continue;
    }
    if (c == 12 && i + 2 < n && uint32_t(text[i + 1]) == 0) {
      b.SectionBreak(uint8_t(std::min<uint32_t>(uint32_t(text[i + 2]), 255)));
      i += 2;
      continue;
    }
    switch (c) {
      case 9: b.Special(scTab); continue;
      case 11: b.Special(scLineBreak); continue;
      case 12: b.Special(scPageBreak); continue;
      case 15: b.Special(scColumnBreak); continue;
      case 16: b.Special(scNbHyphen); continue;
      case 31: b.Special(scOptHyphen); continue;
      case 160: b.Special(scNbSpace); continue;
      default: break;
    }
    // Wide text maps some Unicode dashes and spaces to specials; narrow text maps bytes 150 and
    // 151 to the en and em dash specials.
    if (wide) {
      if (c == 0x2013) { b.Special(scEnDash); continue; }
      if (c == 0x2014) { b.Special(scEmDash); continue; }
      if (c == 0x2002) { b.Special(scEnSpace); continue; }
      if (c == 0x2003) { b.Special(scEmSpace); continue; }
      if (c == 0x2005) { b.Special(scQuarterSpace); continue; }
    } else {
      if (c == 150) { b.Special(scEnDash); continue; }
      if (c == 151) { b.Special(scEmDash); continue; }
    }
    if (c < 32) continue;
    if (wide)
      b.Unit(char16_t(c));
    else
      b.Byte(uint8_t(c));
  }
  return b.Take();
}

// --- Smart spaces -------------------------------------------------------------

enum class TSpaceClass { SepL, SepR, Space, Word };

bool SpaceLike(uint8_t c) { return c == ' ' || c == scNbSpace || c == scEnSpace || c == scEmSpace || c == scQuarterSpace; }

// Folds straight and single quotes onto the two codes that the double-quote rules use. A straight
// quote counts as opening at the start of the paragraph, after a space-like character or after an
// opening bracket, and as closing otherwise.
uint8_t AsCurlyDouble(const TParText& t, int32_t i) {
  uint8_t c = t.At(i);
  if (c == '"' || c == '\'') {
    bool opening = i == 0 || SpaceLike(t.At(i - 1)) || t.At(i - 1) == '(' || t.At(i - 1) == '[' || t.At(i - 1) == '{';
    return opening ? 147 : 148;
  }
  if (c == 145) return 147;
  if (c == 146) return 148;
  return c;
}

// Asks the language's rules whether `c` wants a space before or after it, once the quote style has
// remapped some quote codes. When both flags are set, `after` picks which wins: the character
// after a join is SepR first, the character before it SepL first.
TSpaceClass Lookup(int32_t language, uint8_t c, bool after) {
  TLanguageRules& rules = LanguageRules();
  int style = rules.QuoteStyle(language);
  if (style == 2 && c == 132) c = 148;
  if (style == 3 && (c == 171 || c == 187)) c = c == 171 ? 187 : 171;
  bool left = rules.WantsSpaceBefore(language, c), right = rules.WantsSpaceAfter(language, c);
  if (after) return right ? TSpaceClass::SepR : left ? TSpaceClass::SepL : TSpaceClass::Word;
  return left ? TSpaceClass::SepL : right ? TSpaceClass::SepR : TSpaceClass::Word;
}

// A colon between digits, as in "12:30", ranks as a separator on both sides, so no join there ever
// counts as touching.
bool TimeSeparator(const TParText& t, int32_t i) {
  return t.At(i) == ':' && i > 0 && i + 1 < t.Count() && std::isdigit(t.At(i - 1)) && std::isdigit(t.At(i + 1));
}

// Class of the character before index i (i is a join position).
TSpaceClass ClassBefore(TDoc& doc, const TParText& t, int32_t i, int32_t language) {
  if (i <= 0) return TSpaceClass::SepL;
  uint8_t c = t.At(i - 1);
  if (SpaceLike(c)) return TSpaceClass::Space;
  if (TimeSeparator(t, i - 1)) return TSpaceClass::SepL;
  TSpaceClass k = Lookup(language, AsCurlyDouble(t, i - 1), false);
  if (k == TSpaceClass::SepL) {
    TWordSpan w = WordAt(doc, TPosition(t.Par(), i));
    if (w.Length > 0 && w.Start < i) return TSpaceClass::Word;
  }
  return k;
}

// At the mark or beyond, the result is SepR, so no space is added before a paragraph end.
TSpaceClass ClassAfter(const TParText& t, int32_t i, int32_t language) {
  if (i >= t.Count() - 1) return TSpaceClass::SepR;
  uint8_t c = t.At(i);
  if (SpaceLike(c)) return TSpaceClass::Space;
  if (TimeSeparator(t, i)) return TSpaceClass::SepR;
  return Lookup(language, AsCurlyDouble(t, i), true);
}

// Two sides touch when they would run together without a space, such as "foo|bar" (Word, Word), or
// a character that wants a following space directly before a word.
bool Touching(TSpaceClass before, TSpaceClass after) {
  return (before == TSpaceClass::SepR || before == TSpaceClass::Word) &&
         (after == TSpaceClass::SepL || after == TSpaceClass::Word);
}

void InsertSpace(TDoc& doc, const TPosition& at) {
  TFragment f;
  f.Stream.Append8(' ');
  InsertFragment(doc, std::move(f), at, 0);
}
}  // namespace

// -----------------------------------------------------------------------------

bool IncludesLastNoteMark(const TDoc& doc, const TRange& r) {
  for (int32_t pi = r.Start.Par; pi <= r.End.Par && pi < doc.ParCount(); ++pi) {
    const int32_t n = doc.Par(pi)->CharCount();
    bool markIn = pi < r.End.Par || r.End.Char >= n;
    if (markIn && EndsNote(doc, pi)) return true;
  }
  return false;
}

// A range ending at character 0 of a later paragraph leaves that paragraph out: (2,5)-(4,0) gives
// paragraphs 2 to 3.
std::pair<int32_t, int32_t> ParagraphsOf(const TRange& range) {
  int32_t last = range.End.Par;
  if (last > range.Start.Par && range.End.Char == 0) --last;
  return {range.Start.Par, last};
}

// `at.Par` may equal ParCount. The story defaults to that of at.Par, or of the last paragraph.
// Self-named hyperlinks are captured only for streams without separators, and updated after the
// insertion.
TPosition InsertFragment(TDoc& doc, TFragment fragment, const TPosition& at0, uint32_t options, int story) {
  TPosition at = at0;
  if (at.Par < 0 || at.Par > doc.ParCount()) throw TError("Insertion position out of range - TDoc.InsertFragment");
  if (story < 0) story = doc.Story(std::min(at.Par, doc.ParCount() - 1));
  SanitizeFragment(fragment, story);
  const bool noSeparators = CountSeparators(fragment.Stream) == 0;
  std::vector<THyperlinkText> links;
  if (noSeparators && at.Par < doc.ParCount()) links = SelfNamedHyperlinksAt(doc, at);
  if (at.Par < doc.ParCount()) {
    TPar& p = *doc.Par(at.Par);
    // The insertion point is kept before the mark, and the formats on both sides of it are
    // recorded before the operation runs.
    at.Char = std::clamp(at.Char, 0, std::max(0, p.CharCount() - 1));
    doc.InsBeforeFormat = p.FormatAtOffset(InsertionOffset(p, at.Char));
    doc.InsAfterFormat = p.FormatAt(at.Char);
  }
  auto op = std::make_unique<TInsDelOperation>(doc, std::move(fragment), at, story, !(options & eoNotOwner));
  TInsDelOperation* raw = op.get();
  raw->Redo();
  const TPosition start = raw->Start, end = raw->End;
  AddSubOperation(doc, std::move(op));
  if (options & eoSelectInserted) {
    TCompoundFragment sel;
    sel.Set(TRange(start, end));
    SetPostSelection(doc, sel, end);
  } else {
    SetPostCaret(doc, end);
  }
  UpdateSelfNamedHyperlinks(doc, links);
  // Tidies the end first, then the start: changes at the end cannot move `s`, and the second call
  // moves s, e and the caret through its keep list.
  if (options & eoSmartInsert) {
    TPosition s = start, e = end, caret = doc.Caret;
    TidySpaces(doc, e, {&s, &e, &caret});
    TidySpaces(doc, s, {&s, &e, &caret});
    if (options & eoSelectInserted) {
      TCompoundFragment sel;
      sel.Set(TRange(s, e));
      SetPostSelection(doc, sel, e);
    } else {
      SetPostCaret(doc, caret);
    }
  }
  return doc.Caret;
}

// The range is normalized, clamped, and held inside the story where it starts. An end past a mark
// takes in that mark by moving to the next paragraph's start. It stops before the mark instead in
// the story's last paragraph, or when eoKeepSectionBreak keeps a section break.
void DeleteRange(TDoc& doc, TPosition start, TPosition end, uint32_t options) {
  if (end < start) std::swap(start, end);
  start = ClampPos(doc, start);
  if (end.Par >= doc.ParCount()) end = TPosition(doc.ParCount() - 1, doc.Par(doc.ParCount() - 1)->CharCount());
  // A start past a paragraph mark is the start of the next paragraph.
  if (start.Char >= doc.Par(start.Par)->CharCount()) {
    if (LastOfStory(doc, start.Par))
      start.Char = doc.Par(start.Par)->CharCount() - 1;
    else
      start = TPosition(start.Par + 1, 0);
  }
  // The range stays in the story it starts in.
  const int story = doc.Story(start.Par);
  if (end.Par > doc.StoryLast(story)) end = TPosition(doc.StoryLast(story), doc.Par(doc.StoryLast(story))->CharCount());
  {
    TPar& pe = *doc.Par(end.Par);
    if (end.Char >= pe.CharCount()) {
      bool keepBreak = (options & eoKeepSectionBreak) && pe.EndChar() == ccSectionBreak;
      if (LastOfStory(doc, end.Par) || keepBreak)
        end.Char = pe.CharCount() - 1;
      else
        end = TPosition(end.Par + 1, 0);
    }
  }
  if (end < start) end = start;
  // An empty range deletes nothing; it only records the insertion formats at that point.
  if (start == end) {
    TPar& p = *doc.Par(start.Par);
    doc.InsBeforeFormat = p.FormatAtOffset(InsertionOffset(p, start.Char));
    doc.InsAfterFormat = p.FormatAt(start.Char);
    return;
  }
  // Smart deletion works on ranges that end at word boundaries.
  bool smart = false;
  // Smart deletion needs delimiters at both edges. In "foo bar baz", deleting "bar" (4 to 7) has
  // spaces at 3 and 7, so TidySpaces later removes one of the two spaces left.
  if (options & eoSmartDelete) {
    TParText ts(doc, start.Par);
    bool startEdge = start.Char == 0 || ts.Delim(start.Char - 1) || ts.Delim(start.Char);
    bool endEdge = true;
    if (end.Char > 0 && end.Par < doc.ParCount()) {
      TParText te(doc, end.Par);
      endEdge = end.Char >= te.Count() - 1 || te.Delim(end.Char) || te.Delim(end.Char - 1);
    }
    smart = startEdge && endEdge;
  }
  std::vector<THyperlinkText> links = SelfNamedHyperlinksAt(doc, start);
  const bool joins = end.Par > start.Par;
  TParFormat firstFormat = doc.Par(start.Par)->Format;
  // Joining from the start of an automatic-list paragraph under eoListJoin keeps that paragraph's
  // mark format, to restore it after the join.
  const bool listJoin = joins && start.Char == 0 && firstFormat.AutoList != 0 && (options & eoListJoin);
  TCharFormat markFormat;
  if (listJoin) {
    TPar& p = *doc.Par(start.Par);
    markFormat = p.FormatAt(p.CharCount() - 1);
  }
  // Section headers are joined before the paragraphs disappear.
  if (joins && story == stMain) JoinSectionHeaders(doc, start.Par, end.Par);

  auto op = std::make_unique<TInsDelOperation>(doc, start, end, story, !(options & eoNotOwner));
  TInsDelOperation* raw = op.get();
  raw->Redo();
  // Known before the step is handed over: unrecorded, it frees what it took.
  const std::vector<TDependentText> dependents = DependentTexts(raw->Fragment.Objects);
  AddSubOperation(doc, std::move(op));

  // After a join from the middle of a paragraph, or a list join, the first paragraph's format is
  // put back. A join from character 0 without eoListJoin keeps the format the merged paragraph
  // ended up with.
  if (joins && (start.Char > 0 || listJoin)) {
    SetParFormat(doc, start.Par, firstFormat);
    if (listJoin) {
      TPar& p = *doc.Par(start.Par);
      int32_t mark = p.CharCount() - 1;
      // Only the attributes that differ are set; the rest stay undefined, so the change touches
      // nothing else.
      TCharFormat change = TCharFormat::Undefined();
      TCharFormat now = p.FormatAt(mark);
      for (int a = 0; a < kCharAttrCount; ++a)
        if (now[a] != markFormat[a]) change[a] = markFormat[a];
      if (!change.AllUndefined()) ApplyCharChange(doc, TRange(TPosition(start.Par, mark), TPosition(start.Par, mark + 1)), change);
    }
  }
  TPosition caret = start;
  // The start paragraph may lie beyond the shrunken story, so the caret moves before the mark of
  // the story's last paragraph.
  if (caret.Par > doc.StoryLast(story) || caret.Par >= doc.ParCount()) {
    int32_t last = std::min(doc.StoryLast(story), doc.ParCount() - 1);
    caret = TPosition(last, std::max(0, doc.Par(last)->CharCount() - 1));
  }
  SetPostCaret(doc, caret);
  UpdateSelfNamedHyperlinks(doc, links);
  // Note texts owned by the removed objects are deleted unless eoKeepNotes is set; TidySpaces sets
  // it.
  if (!(options & eoKeepNotes)) RemoveDependentTexts(doc, dependents);
  if (smart) {
    TPosition keep = doc.Caret;
    TidySpaces(doc, keep, {&keep});
    SetPostCaret(doc, keep);
  }
}

// Deletes from the last range back, so the earlier ranges keep their positions. Each range other
// than the last is cut to end at the caret when the caret lies before its end, but never before
// its start.
void DeleteSelection(TDoc& doc, uint32_t options) {
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  const TPosition caret = doc.Caret;
  for (int i = sel.Count() - 1; i >= 0; --i) {
    TRange r = sel.Range(i);
    if (i < sel.Count() - 1 && caret < r.End) r.End = std::max(r.Start, caret);
    if (!r.Empty()) DeleteRange(doc, r.Start, r.End, options);
  }
}

namespace {
// Step 1 of replacing: a range that takes the story's last mark stops before it.
void ClipReplaceEnd(TDoc& doc, const TPosition& start, TPosition& end, uint32_t options) {
  if (end.Par >= doc.ParCount()) end = TPosition(doc.ParCount() - 1, doc.Par(doc.ParCount() - 1)->CharCount());
  const TPar& p = *doc.Par(end.Par);
  if (end.Char < p.CharCount() || !LastOfStory(doc, end.Par)) return;
  if (options & eoKeepSectionBreak) {
    int story = doc.Story(start.Par);
    bool sectionStart = false;
    if (story == stMain && doc.Sections.size() > 1)
      for (const TSectionRange& r : doc.SectionRanges)
        if (r.First == start.Par) sectionStart = true;
    if (!(start.Char > 0 || start.Par == doc.StoryFirst(story) || sectionStart)) return;
  }
  end.Char = p.CharCount() - 1;
}
}  // namespace

void ReplaceRange(TDoc& doc, TPosition start, TPosition end, TFragment fragment, uint32_t options) {
  if (end < start) std::swap(start, end);
  start = ClampPos(doc, start);
  ClipReplaceEnd(doc, start, end, options);
  SetPostCaret(doc, start);
  // Smart flags are split between the two steps: the deletion gets neither, and the insertion
  // keeps only smart insertion.
  DeleteRange(doc, start, end, options & ~uint32_t(eoSmartInsert | eoSmartDelete));
  TPosition at = doc.Caret;
  InsertFragment(doc, std::move(fragment), at, options & ~uint32_t(eoSmartDelete));
}

namespace {
template <class Ch>
void ReplaceWithPlain(TDoc& doc, TPosition start, TPosition end, std::basic_string_view<Ch> text, uint32_t options) {
  if (end < start) std::swap(start, end);
  start = ClampPos(doc, start);
  ClipReplaceEnd(doc, start, end, options);
  // Hyperlinks spanning the range are removed before the text goes.
  RemoveHyperlinkSpanning(doc, TRange(start, end));
  SetPostCaret(doc, start);
  DeleteRange(doc, start, end, options & ~uint32_t(eoSmartInsert | eoSmartDelete));
  const TPosition at = doc.Caret;
  TPar& p = *doc.Par(at.Par);
  // The format comes from the character at the deletion point, or from the mark at a paragraph
  // end, with the highlight of CurrentFormat laid over it.
  TCharFormat format = p.FormatAt(std::clamp(at.Char, 0, p.CharCount() - 1));
  format.Highlight = doc.CurrentFormat.Highlight;
  doc.InsFormat = format;
  InsertFragment(doc, BuildPlain(doc, text, format, at.Par), at, options & ~uint32_t(eoSmartDelete));
}

// Insertion at the caret: with "ReplaceSel" a selected range is replaced
// (returns true once `replace` did it); several ranges give way to the end of
// the last. `at` is where the text goes otherwise.
template <class F>
bool TakeSelection(TDoc& doc, TPosition& at, F&& replace) {
  TCompoundFragment& sel = doc.Selection;
  if (sel.Count() == 1 && !sel.First().Empty() && EditOptions().ReplaceSel) {
    if (!IncludesLastNoteMark(doc, sel.First())) {
      replace(sel.First().Start, sel.First().End);
      return true;
    }
    ShowMessage("Sorry but you cannot replace the last paragraph end mark of a footnote/endnote.\rThe new text will be inserted immediately after the current selection.");
    doc.Caret = sel.First().End;
    sel.Set(TRange(doc.Caret));
  }
  if (sel.Count() > 1) {
    doc.Caret = sel.Last().End;
    sel.Set(TRange(doc.Caret));
  }
  at = ClampPos(doc, sel.IsCaret() ? sel.First().Start : doc.Caret);
  return false;
}

// Overwrite mode takes the character after the inserted text.
void Overwrite(TDoc& doc, const TPosition& end, bool breaks) {
  // Only in overwrite mode, and only for text without paragraph breaks, one character is deleted
  // after the inserted text; the mark is never taken.
  if (EditOptions().Overwrite && !breaks && end.Char < doc.Par(end.Par)->CharCount() - 1)
    DeleteRange(doc, end, TPosition(end.Par, end.Char + 1), 0);
}

template <class Ch>
void InsertPlainAtCaret(TDoc& doc, std::basic_string_view<Ch> text, uint32_t options) {
  TPosition at;
  if (TakeSelection(doc, at, [&](TPosition s, TPosition e) { ReplaceWithPlain(doc, s, e, text, options); })) return;
  // Brings CurrentFormat up to date for the caret before it becomes the format of the typed text.
  RefreshCurrentFormat(doc);
  doc.InsFormat = doc.CurrentFormat;
  TFragment f = BuildPlain(doc, text, doc.CurrentFormat, at.Par);
  const bool breaks = CountSeparators(f.Stream) > 0;
  Overwrite(doc, InsertFragment(doc, std::move(f), at, options), breaks);
}
}  // namespace

void ReplaceRangeText(TDoc& doc, TPosition start, TPosition end, std::string_view text, uint32_t options) {
  ReplaceWithPlain(doc, start, end, text, options);
}
void ReplaceRangeText(TDoc& doc, TPosition start, TPosition end, std::u16string_view text, uint32_t options) {
  ReplaceWithPlain(doc, start, end, text, options);
}

TFragment PlainTextFragment(TDoc& doc, std::string_view text, const TCharFormat& format, int32_t sectionPar) {
  return BuildPlain(doc, text, format, sectionPar);
}
TFragment PlainTextFragment(TDoc& doc, std::u16string_view text, const TCharFormat& format, int32_t sectionPar) {
  return BuildPlain(doc, text, format, sectionPar);
}

void InsertTextAtCaret(TDoc& doc, TFragment fragment, uint32_t options) {
  TPosition at;
  if (TakeSelection(doc, at, [&](TPosition s, TPosition e) { ReplaceRange(doc, s, e, std::move(fragment), options); }))
    return;
  const bool breaks = CountSeparators(fragment.Stream) > 0;
  Overwrite(doc, InsertFragment(doc, std::move(fragment), at, options), breaks);
}

void InsertPlainText(TDoc& doc, std::string_view text, uint32_t options) { InsertPlainAtCaret(doc, text, options); }
void InsertPlainText(TDoc& doc, std::u16string_view text, uint32_t options) { InsertPlainAtCaret(doc, text, options); }

// --- Formats -------------------------------------------------------------------

void ApplyCharChange(TDoc& doc, const TRange& range, const TCharFormat& change) {
  if (change.AllUndefined() || range.Empty()) return;
  Record(doc, std::make_unique<TFormatFontOperation>(doc, range, change));
}

// A turned-on attribute switches off the ones it excludes, in the order shown. With both Strike
// and DoubleStrike on, the first test clears DoubleStrike, so the second leaves Strike on.
void ApplyCharChangeToSelection(TDoc& doc, TCharFormat change, const TRange* range, uint32_t options,
                                bool fromLanguageMenu) {
  // A Highlight of exactly this value is treated as no highlight change.
  if (change.Highlight == int32_t(0xFE000000)) change.Highlight = kUndefined;
  if (change.AllUndefined()) return;
  auto on = [&](int32_t v) { return v != kUndefined && v != 0; };
  if (on(change.Strike)) change.DoubleStrike = 0;
  if (on(change.DoubleStrike)) change.Strike = 0;
  if (on(change.SmallCaps)) change.AllCaps = 0;
  if (on(change.AllCaps)) change.SmallCaps = 0;
  if (on(change.Shadow) || on(change.Outline)) change.Emboss = change.Engrave = 0;
  if (on(change.Emboss)) change.Engrave = change.Shadow = change.Outline = 0;
  if (on(change.Engrave)) change.Emboss = change.Shadow = change.Outline = 0;

  TCompoundFragment target;
  if (range)
    target.Set(*range);
  else
    target = doc.Selection;
  target.Normalize();
  // At a bare caret the change goes to the word around it: only when the caret is strictly inside,
  // unless the language menu asked, which also accepts the word's edges. In a paragraph holding
  // only its mark, the change goes to the mark. Otherwise only CurrentFormat changes.
  if (target.IsCaret() && (EditOptions().FmtWithoutSel || fromLanguageMenu)) {
    const TPosition c = ClampPos(doc, target.First().Start);
    TWordSpan w = WordAt(doc, c);
    bool inside = w.Length > 0 && ((w.Start < c.Char && c.Char < w.End()) ||
                                   (fromLanguageMenu && w.Start <= c.Char && c.Char <= w.End()));
    if (inside)
      target.Set(TRange(TPosition(c.Par, w.Start), TPosition(c.Par, w.End())));
    else if (doc.Par(c.Par)->CharCount() == 1)
      target.Set(TRange(TPosition(c.Par, 0), TPosition(c.Par, 1)));
  }
  if (target.IsCaret()) {
    doc.CurrentFormat.Apply(change);
    return;
  }
  for (int i = 0; i < target.Count(); ++i) ApplyCharChange(doc, target.Range(i), change);
  if (options & eoNoFormatTail) {
    SetPostCaret(doc, doc.Caret);
  } else {
    SetPostSelection(doc, doc.Selection, doc.Caret);
  }
  // The format typed next is the changed one.
  doc.CurrentFormat.Apply(change);
}

// When exactly one of FirstIndent and LeftIndent is given, ApplyIndents works out both from the
// paragraph's current values. When both or neither are given, the change is returned unchanged.
TParFormat ResolveIndents(const TParFormat& current, const TParFormat& change) {
  TParFormat out = change;
  if ((change.FirstIndent == kUndefined) == (change.LeftIndent == kUndefined)) return out;
  TParFormat now = current;
  ApplyIndents(now, change.FirstIndent, change.LeftIndent);
  out.FirstIndent = now.FirstIndent;
  out.LeftIndent = now.LeftIndent;
  return out;
}

// One operation covers all the paragraphs, and lists only the defined attributes that differ.
// Nothing is recorded when no paragraph changes.
void ApplyParChange(TDoc& doc, const TRange& range, const TParFormat& change) {
  if (change.AllUndefined()) return;
  auto op = std::make_unique<TFormatParsOperation>(doc);
  auto [first, last] = ParagraphsOf(range);
  for (int32_t pi = first; pi <= last && pi < doc.ParCount(); ++pi) {
    const TParFormat& now = doc.Par(pi)->Format;
    TFormatParsOperation::TParValues values{pi, {}};
    for (int a = 0; a < kParAttrCount; ++a)
      if (change[a] != kUndefined && change[a] != now[a]) values.Values.emplace_back(uint8_t(a), change[a]);
    if (!values.Values.empty()) op->Pars.push_back(std::move(values));
  }
  if (op->Empty()) return;
  Record(doc, std::move(op));
}

void ApplyParChangeToSelection(TDoc& doc, const TParFormat& change, const TRange* range) {
  if (change.AllUndefined()) return;
  TCompoundFragment target;
  if (range)
    target.Set(*range);
  else
    target = doc.Selection;
  target.Normalize();
  const bool indents = (change.FirstIndent == kUndefined) != (change.LeftIndent == kUndefined);
  for (int i = 0; i < target.Count(); ++i) {
    const TRange& r = target.Range(i);
    if (!indents) {
      ApplyParChange(doc, r, change);
      continue;
    }
    // The indents depend on each paragraph's own values.
    auto op = std::make_unique<TFormatParsOperation>(doc);
    auto [first, last] = ParagraphsOf(r);
    for (int32_t pi = first; pi <= last && pi < doc.ParCount(); ++pi) {
      const TParFormat& now = doc.Par(pi)->Format;
      TParFormat wanted = ResolveIndents(now, change);
      TFormatParsOperation::TParValues values{pi, {}};
      for (int a = 0; a < kParAttrCount; ++a)
        if (wanted[a] != kUndefined && wanted[a] != now[a]) values.Values.emplace_back(uint8_t(a), wanted[a]);
      if (!values.Values.empty()) op->Pars.push_back(std::move(values));
    }
    if (!op->Empty()) Record(doc, std::move(op));
  }
}

// --- Tidying spaces ------------------------------------------------------------------

void TidySpaces(TDoc& doc, const TPosition& at0, std::initializer_list<TPosition*> keep) {
  const TPosition at = ClampPos(doc, at0);
  TParText t(doc, at.Par);
  const int32_t n = t.Count();
  const int32_t p = std::min(at.Char, n - 1);
  const int32_t language = t.Language(p);
  const TPar& par = *doc.Par(at.Par);
  TSpaceClass before = ClassBefore(doc, t, p, language), after = ClassAfter(t, p, language);
  if (Touching(before, after)) {
    if (!RangeTagBefore(par, p)) {
      InsertSpace(doc, TPosition(at.Par, p));
      for (TPosition* k : keep) TCompoundFragment::AdjustPosInPar(*k, at.Par, p, 1);
    }
    return;
  }
  // b counts the spaces before p, and a those after it, without reaching the mark.
  int32_t b = 0, a = 0;
  while (p - b > 0 && t.At(p - b - 1) == ' ') ++b;
  while (p + a < n - 1 && t.At(p + a) == ' ') ++a;
  if (a + b == 0) return;
  const bool two = LanguageRules().TwoSentenceSpaces(language);
  int32_t from, to;  // the stretch to remove
  TSpaceClass outerBefore = ClassBefore(doc, t, p - b, language), outerAfter = ClassAfter(t, p + a, language);
  if (Touching(outerBefore, outerAfter)) {
    // From "foo | baz" at p=4 (b=1, a=1, 'o' and 'b' are words), this gives from=4 and to=5, so
    // one space is removed and "foo baz" is left.
    if (b == 0) {
      bool keepTwo = a == 2 && two && p > 0 && IsSentenceEndMark(t.At(p - 1));
      from = p;
      to = keepTwo ? p : p + a - 1;
    } else if (b == 2 && two && p - 2 > 0 && IsSentenceEndMark(t.At(p - 3))) {
      from = p;
      to = p + a;
    } else {
      from = p - b + 1;
      to = p + a;
    }
  } else {
    from = p - b;
    to = p + a;
  }
  if (from >= to) return;
  // A range tag at either end of the stretch blocks the deletion.
  if (RangeTagBefore(par, from) || RangeTagBefore(par, to)) return;
  DeleteRange(doc, TPosition(at.Par, from), TPosition(at.Par, to), eoKeepNotes);
  // Kept positions inside the removed stretch move to its start, and those after it move back by
  // its length.
  for (TPosition* k : keep) {
    if (k->Par != at.Par || k->Char <= from) continue;
    k->Char = k->Char >= to ? k->Char - (to - from) : from;
  }
}
