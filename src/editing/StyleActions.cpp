/*
 * Applies paragraph styles and style-sheet changes to paragraphs while keeping local character
 * formatting. ApplyStyleToParagraphs resolves a style, scans each paragraph for attributes that
 * vary between its characters, and cuts it into pieces at hyperlinks and note marks, so those keep
 * their own look. Sheet changes go through ReplaceSheet, which records a TFormatStyleListOperation
 * carrying Restyle. Restyle uses StyleMap to move each run of same-style paragraphs from old
 * indexes to new ones, fully reapplying deleted styles and applying only the changed attributes of
 * modified ones. The apply, update and reset actions build on these.
 */
#include "editing/StyleActions.h"

#include <algorithm>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "editing/Editor.h"
#include "editing/History.h"
#include "editing/ListOps.h"
#include "editing/Perform.h"
#include "editing/PostActions.h"
#include "model/CommonFormat.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/StyleResolve.h"
#include "model/Styles.h"
#include "model/Tags.h"

namespace {
// Attributes a style's paragraph format does not carry.
TParFormat StyleParFormat(const TStyleList& list, int32_t style) {
  TParFormat f = ResolveStyle(list, style, roListIndents).Par;
  f.InTable = kUndefined;  // a table paragraph stays in its table
  return f;
}

// Two font entries count as the same when they share a FontId, so a change of entry within one
// family is not a change.
bool SameValue(int attr, int32_t a, int32_t b) {
  if (attr == caFont) {
    const TFontManager& fonts = FontManager();
    return a == b || fonts.Font(a).FontId == fonts.Font(b).FontId;
  }
  return a == b;
}

// Character attributes whose value changes between the non-space characters
// of a paragraph (for the font, only a change of family counts).
TCharFormat VaryingAttributes(const TPar& p) {
  // Each non-space character is compared with the previous non-space one; char tags count as
  // characters. For "ab" with only "a" bold, reaching "b" sets the bold attribute in `varies`.
  TCharFormat varies = TCharFormat::Undefined();  // defined = varies
  TCharFormat cur = DefaultCharFormat(), last{};
  bool seen = false;
  TStreamScanner s(p.Content);
  TStreamItem it;
  auto character = [&](bool space) {
    if (space) return;
    if (seen)
      for (int a = 0; a < kCharAttrCount; ++a)
        if (!SameValue(a, last[a], cur[a])) varies[a] = 1;
    last = cur;
    seen = true;
  };
  while (s.Next(it)) {
    if (it.IsTag) {
      if (IsFormatTag(it.Kind))
        ApplyTag(cur, it.Kind, it.Value);
      else if (IsCharTag(it.Kind))
        character(false);
      continue;
    }
    const uint8_t* d = p.Content.Data() + it.Offset;
    for (size_t i = 0; i < it.Length; ++i) character(d[i] == ' ');
  }
  return varies;
}

// Pieces of a paragraph cut at hyperlinks (not inside a table of contents)
// and note reference marks.
struct TStylePiece {
  int32_t From, To;
  bool Hyperlink, NoteMark;
};

// A new piece starts only when the in-hyperlink or in-note state changes, and empty pieces are
// dropped. Counters never go below 0, so a stray end tag cannot flip the state. Text adds its
// length, a char tag adds 1, and range tags add nothing. For "see " + link "link" + "x", this
// gives {0,4}, {4,8, hyperlink} and {8,9}.
std::vector<TStylePiece> Pieces(const TPar& p) {
  std::vector<TStylePiece> out;
  std::vector<uint32_t> open;  // hyperlinks, tables of contents and note marks
  int links = 0, tocs = 0, notes = 0;
  int32_t ch = 0, from = 0;
  bool link = false, note = false;
  auto cut = [&] {
    bool nowLink = links > 0, nowNote = notes > 0;
    if (nowLink == link && nowNote == note) return;
    if (ch > from) out.push_back({from, ch, link, note});
    from = ch;
    link = nowLink;
    note = nowNote;
  };
  TStreamScanner s(p.Content);
  TStreamItem it;
  while (s.Next(it)) {
    if (!it.IsTag) {
      ch += int32_t(it.Length);
    } else if (IsCharTag(it.Kind)) {
      ++ch;
    } else if (IsRangeTag(it.Kind)) {
      const TField* f = FieldOf(it.Value);
      if (!f) continue;
      const bool start = it.Kind == tkRangeStart;
      const int step = start ? 1 : -1;
      if (f->Kind == rkField && f->FieldType == ftToc) tocs = std::max(0, tocs + step);
      else if (f->Kind == rkField && f->FieldType == ftHyperlink && tocs == 0) links = std::max(0, links + step);
      else if (f->Kind == rkNoteRef || f->Kind == rkKind4) notes = std::max(0, notes + step);
      cut();
    }
  }
  if (p.CharCount() > from) out.push_back({from, p.CharCount(), link, note});
  return out;
}

// Paragraphs [first, last] of every range of the selection, in order, once each.
std::vector<std::pair<int32_t, int32_t>> SelectedParagraphs(TDoc& doc) {
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int i = 0; i < sel.Count(); ++i) {
    auto [first, last] = ParagraphsOf(sel.Range(i));
    first = std::clamp(first, 0, doc.ParCount() - 1);
    last = std::clamp(last, first, doc.ParCount() - 1);
    if (!out.empty() && first <= out.back().second) first = out.back().second + 1;
    if (first <= last) out.emplace_back(first, last);
  }
  return out;
}

// Old index -> new index of the styles of a changed sheet.
std::vector<int32_t> StyleMap(const TStyleList& oldSheet, const TStyleList& newSheet, const TFormatStyleListInfo& info) {
  const int32_t n = oldSheet.Count();
  std::vector<bool> deleted(size_t(n), false);
  for (int32_t i : info.Deleted)
    if (i > 0 && i < n) deleted[size_t(i)] = true;  // "Normal" is never deleted
  std::vector<int32_t> map(size_t(n), 0);
  int32_t gone = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (deleted[size_t(i)]) {
      ++gone;
      continue;
    }
    map[size_t(i)] = std::min(i - gone, newSheet.Count() - 1);
  }
  for (int32_t i = 0; i < n; ++i) {
    if (!deleted[size_t(i)]) continue;
    int32_t to = -1;
    const std::string& second = oldSheet.Style(i)->Name2;
    for (int32_t k = 0; k < newSheet.Count() && to < 0 && !second.empty(); ++k)
      if (SameText(newSheet.Style(k)->Name2, second)) to = k;
    // Else the nearest base that stays.
    std::vector<int32_t> chain = oldSheet.BaseChain(i);
    for (size_t c = chain.size(); to < 0 && c-- > 0;)
      if (!deleted[size_t(chain[c])]) to = map[size_t(chain[c])];
    map[size_t(i)] = to < 0 ? 0 : to;
  }
  return map;
}

// Works on runs of consecutive paragraphs with one old style. A deleted or unknown style is fully
// reapplied as its mapped style. A modified style applies only the attributes whose resolved value
// changed, leaving InTable out. Any other style only has its index renumbered, and only if the
// index moved.
void Restyle(TDoc& doc, const TStyleList& oldSheet, const TFormatStyleListInfo& info) {
  const TStyleList& newSheet = *doc.StyleList;
  const std::vector<int32_t> map = StyleMap(oldSheet, newSheet, info);
  auto isIn = [](const std::vector<int32_t>& v, int32_t i) { return std::find(v.begin(), v.end(), i) != v.end(); };
  int32_t pi = 0;
  while (pi < doc.ParCount()) {
    const int32_t old = doc.Par(pi)->Format.Style;
    int32_t last = pi;
    while (last + 1 < doc.ParCount() && doc.Par(last + 1)->Format.Style == old) ++last;
    const TRange run(TPosition(pi, 0), TPosition(last, doc.Par(last)->CharCount()));
    const int32_t to = old >= 0 && old < int32_t(map.size()) ? map[size_t(old)] : 0;
    if (old < 0 || old >= int32_t(map.size()) || isIn(info.Deleted, old)) {
      ApplyStyleToParagraphs(doc, to, pi, last);
    } else if (isIn(info.Modified, old)) {
      // Only what the change touched: direct formatting stays.
      TResolvedStyle before = ResolveStyle(oldSheet, old, roListIndents), after = ResolveStyle(newSheet, to, roListIndents);
      TCharFormat chars = TCharFormat::Undefined();
      for (int a = 0; a < kCharAttrCount; ++a)
        if (before.Char[a] != after.Char[a]) chars[a] = after.Char[a];
      TParFormat pars = TParFormat::Undefined();
      for (int a = 0; a < kParAttrCount; ++a)
        if (a != paInTable && before.Par[a] != after.Par[a]) pars[a] = after.Par[a];
      pars.Style = to;
      ApplyCharChange(doc, run, chars);
      ApplyParChange(doc, run, pars);
    } else if (to != old) {
      TParFormat pars = TParFormat::Undefined();
      pars.Style = to;
      ApplyParChange(doc, run, pars);
    }
    pi = last + 1;
  }
}

// The new sheet is tied to the document and renumbered before the operation takes it. The
// operation is done at once and recorded, with Restyle and the change info handed to it.
void ReplaceSheet(TDoc& doc, std::unique_ptr<TStyleList> sheet, TFormatStyleListInfo info) {
  sheet->Doc = &doc;
  sheet->Renumber();
  auto op = std::make_unique<TFormatStyleListOperation>(doc, std::move(sheet), std::move(info), Restyle);
  op->Redo();
  AddSubOperation(doc, std::move(op));
}
}  // namespace

// `own` holds only what the style itself sets. An attribute that varies within the paragraph and
// that the style leaves open is not applied, so a bold word stays bold under a style that says
// nothing of bold. The paragraph format is applied once, over the whole span, after all the
// character changes.
void ApplyStyleToParagraphs(TDoc& doc, int32_t style, int32_t first, int32_t last) {
  const TStyleList& list = *doc.StyleList;
  if (!list.Valid(style)) throw TError(Format("Style index %d out of range - TDoc.ApplyStyle", style));
  const TCharFormat full = ResolveStyle(list, style).Char;
  const TCharFormat own = ResolveStyle(list, style, roDelta).Char;
  const TParFormat par = StyleParFormat(list, style);
  for (int32_t pi = first; pi <= last && pi < doc.ParCount(); ++pi) {
    TPar& p = *doc.Par(pi);
    // The paragraph is normalized before VaryingAttributes and Pieces scan its content.
    p.Normalize();
    const TCharFormat varies = VaryingAttributes(p);
    for (const TStylePiece& piece : Pieces(p)) {
      TCharFormat change = full;
      for (int a = 0; a < kCharAttrCount; ++a)
        if (varies[a] != kUndefined && own[a] == kUndefined) change[a] = kUndefined;
      // Hyperlinks keep their colour and underline, and note marks keep their vertical position.
      if (piece.Hyperlink) change.Color = change.Underline = kUndefined;
      if (piece.NoteMark) change.VertPos = kUndefined;
      ApplyCharChange(doc, TRange(TPosition(pi, piece.From), TPosition(pi, piece.To)), change);
    }
  }
  ApplyParChange(doc, TRange(TPosition(first, 0), TPosition(last, doc.Par(last)->CharCount())), par);
}

void ApplyStyleAction(TDoc& doc, int32_t style) {
  if (!doc.StyleList->Valid(style)) throw TError(Format("Style index %d out of range - TDoc.PerformOperation", style));
  const auto runs = SelectedParagraphs(doc);
  int32_t total = 0;
  for (auto [first, last] : runs) total += last - first + 1;
  TDocView* view = DocViewOf(doc);
  // A progress bar is shown only with a view and 50 or more paragraphs; it steps once per
  // paragraph after each run.
  const bool progress = view && total > 49;
  if (progress) view->StartProgress(Format("Performing %s ...", std::string(OperationName(okApplyStyle))), total);
  for (auto [first, last] : runs) {
    ApplyStyleToParagraphs(doc, style, first, last);
    if (progress)
      for (int32_t i = first; i <= last; ++i) view->StepProgress();
  }
  if (progress) view->EndProgress();
  SetPostSelection(doc, doc.Selection, doc.Caret);
}

void ChangeStyleSheetAction(TDoc& doc, TStyleList* sheet, const TFormatStyleListInfo* info, int32_t applyStyle) {
  if (!sheet || !info) throw TError("No style sheet to change to - TDoc.PerformOperation");
  // The sheet is owned from here on, so it is freed if the empty-sheet check below throws; index 0
  // must exist as "Normal".
  std::unique_ptr<TStyleList> owned(sheet);
  if (owned->Count() == 0) throw TError("A style sheet keeps its \"Normal\" style - TDoc.PerformOperation");
  ReplaceSheet(doc, std::move(owned), *info);
  // An `applyStyle` that is not valid in the new sheet is skipped; when it is valid, the recorded
  // operation takes the apply-style name.
  if (applyStyle >= 0 && doc.StyleList->Valid(applyStyle)) {
    ApplyStyleAction(doc, applyStyle);
    SetOperationNameOverride(doc, okApplyStyle);
  }
  SetPostSelection(doc, doc.Selection, doc.Caret);
}

void UpdateStyleAction(TDoc& doc, int32_t style) {
  TStyleList& list = *doc.StyleList;
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  const TParFormat common = CommonParFormat(doc, sel);
  // A negative `style` means the style all selected paragraphs share; a mixed selection only gets
  // a message and changes nothing.
  if (style < 0) {
    style = common.Style;
    if (style == kUndefined) {
      ShowMessage(Format("The \"%s\" operation can only be applied to a selection of paragraphs of the same style.",
                         std::string(OperationName(okUpdateStyle))));
      return;
    }
  }
  if (!list.Valid(style)) throw TError(Format("Style index %d out of range - TDoc.PerformOperation", style));
  const TStyle& current = *list.Style(style);
  // The new definition, as far as it differs from the base style.
  const int32_t base = list.BaseOf(style);
  // The new deltas keep only values that differ from the base style, or from the defaults when
  // there is no base.
  TResolvedStyle from;
  if (base >= 0) {
    from = ResolveStyle(list, base, roLanguage);
  } else {
    from.Char = DefaultCharFormat();
    from.Par = DefaultParFormat();
  }
  TCharFormat chars = doc.CurrentFormat;
  for (int a = 0; a < kCharAttrCount; ++a)
    if (chars[a] == from.Char[a]) chars[a] = kUndefined;
  TParFormat pars = common;
  for (int a = 0; a < kParAttrCount; ++a)
    if (pars[a] == from.Par[a]) pars[a] = kUndefined;
  // These come from the style's own fields, not from its paragraph delta.
  pars.Style = pars.OutlineLevel = pars.AutoList = pars.ListLevel = pars.InTable = kUndefined;
  const TFontManager& fonts = FontManager();
  // If the new font is another entry of the same family, the comparison uses the old delta's font,
  // so that alone does not count as a change. The stored delta still takes the new entry.
  const bool sameFamily = chars.Font == current.CharDelta.Font ||
                          (chars.Font != kUndefined && current.CharDelta.Font != kUndefined &&
                           fonts.Font(chars.Font).FontId == fonts.Font(current.CharDelta.Font).FontId);
  TCharFormat compare = chars;
  if (sameFamily) compare.Font = current.CharDelta.Font;
  // Nothing is recorded when the deltas would not change.
  if (compare == current.CharDelta && pars == current.ParDelta) return;
  auto sheet = list.Clone(&doc);
  sheet->Style(style)->CharDelta = chars;
  sheet->Style(style)->ParDelta = pars;
  TFormatStyleListInfo info;
  // Marked as modified, so Restyle reapplies only the attributes that changed and direct
  // formatting elsewhere stays.
  info.Modified.push_back(style);
  ReplaceSheet(doc, std::move(sheet), std::move(info));
  SetPostSelection(doc, doc.Selection, doc.Caret);
}

void ResetToStyleAction(TDoc& doc, bool paragraphFormat) {
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  const TStyleList& list = *doc.StyleList;
  for (int i = 0; i < sel.Count(); ++i) {
    const TRange r = sel.Range(i);
    // Runs of paragraphs of one style.
    int32_t pi = std::clamp(r.Start.Par, 0, doc.ParCount() - 1);
    const int32_t lastPar = std::clamp(ParagraphsOf(r).second, pi, doc.ParCount() - 1);
    while (pi <= lastPar) {
      const int32_t style = doc.Par(pi)->Format.Style;
      int32_t last = pi;
      while (last + 1 <= lastPar && doc.Par(last + 1)->Format.Style == style) ++last;
      // End runs are cut to the selection: a selection from (3,5) to (6,2), with paragraphs 3–4 in
      // style A and 5–6 in style B, gives runs (3,5)–(4,end) and (5,0)–(6,2). A caret keeps its
      // empty range.
      TRange run(pi == r.Start.Par ? r.Start : TPosition(pi, 0),
                 last == r.End.Par ? r.End : TPosition(last, doc.Par(last)->CharCount()));
      if (r.Empty()) run = r;
      if (paragraphFormat) {
        const TParFormat f = StyleParFormat(list, style);
        ApplyParChangeToSelection(doc, f, &run);
      } else {
        // A character reset applies the style's full resolved character format, whereas a
        // paragraph reset uses StyleParFormat, which leaves InTable alone.
        ApplyCharChangeToSelection(doc, ResolveStyle(list, style).Char, &run, 0);
      }
      pi = last + 1;
    }
  }
}
