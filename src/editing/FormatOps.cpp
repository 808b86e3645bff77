/*
 * Implements undoable formatting steps on paragraph content and on document settings. A character
 * format change rewrites each touched paragraph's tag stream: ApplyToPar drops the changed
 * attributes' format tags inside the span, records each one with its place, and brackets the span
 * with the new values and the values to restore after it. RestorePar walks the rewritten stream
 * and puts the recorded tags back at the same character and tag order. The paragraph, text,
 * language and tab operations keep the values they replaced and swap them back, so one Undo serves
 * both ways.
 */
#include "editing/FormatOps.h"

#include <algorithm>

#include "base/Errors.h"
#include "editing/EditHooks.h"
#include "editing/Editor.h"
#include "editing/History.h"
#include "editing/InsDel.h"
#include "editing/PostActions.h"
#include "model/Fonts.h"
#include "model/Tags.h"

int32_t FontInCharset(int32_t font, int charset) {
  TFontManager& fonts = FontManager();
  // A font outside the table, or one already in the wanted set, is returned unchanged. Otherwise
  // the same family in that set is used when it exists, and the original font when it does not.
  if (font < 0 || font >= fonts.Count() || fonts.Charset(font) == charset) return font;
  int same = fonts.SameFamily(fonts.Font(font).FontId, charset);
  return same >= 0 ? same : font;
}

namespace {
// Attributes whose change alters line heights.
bool ChangesHeight(const TCharFormat& change) {
  return change.Font != kUndefined || change.Size != kUndefined || change.Position != kUndefined ||
         change.VertPos != kUndefined;
}

// Characters [from, to) of paragraph `pi`, as the change sees them.
struct TSpan {
  int32_t Par, From, To;
};

std::vector<TSpan> Spans(TDoc& doc, const TRange& range) {
  std::vector<TSpan> out;
  // The range is cut per paragraph and clamped to each paragraph's characters. For example, (3,5)
  // to (5,2) gives paragraph 3 from 5 to its end, paragraph 4 whole, and paragraph 5 from 0 to 2.
  // Empty pieces are dropped.
  for (int32_t pi = range.Start.Par; pi <= range.End.Par && pi < doc.ParCount(); ++pi) {
    const TPar& p = *doc.Par(pi);
    int32_t from = pi == range.Start.Par ? range.Start.Char : 0;
    int32_t to = pi == range.End.Par ? range.End.Char : p.CharCount();
    from = std::clamp(from, 0, p.CharCount());
    to = std::clamp(to, 0, p.CharCount());
    if (from < to) out.push_back({pi, from, to});
  }
  return out;
}

size_t RegionEnd(const TPar& p, int32_t to) {
  // A span that reaches the paragraph end covers all remaining bytes, so format tags after the
  // last character count as inside it.
  return to >= p.CharCount() ? p.Content.Size() : InsertionOffset(p, to);
}

void ApplyToPar(TPar& p, const TSpan& span, const TCharFormat& change, std::vector<TFormatFontOperation::TTag>& rec) {
  p.Normalize();
  const TMemory& src = p.Content;
  const uint8_t* d = src.Data();
  const int32_t count = p.CharCount();
  const size_t regionStart = InsertionOffset(p, span.From), regionEnd = RegionEnd(p, span.To);
  TMemory out;
  out.Reserve(src.Size() + 2 * kCharAttrCount * kTagSize);
  TCharFormat cur = DefaultCharFormat();  // the format before the change
  // `ch` counts the characters copied so far and `ordinal` the tags copied since the last
  // character. Together they place each recorded tag for the undo.
  int32_t ch = 0, ordinal = 0;
  auto emitStart = [&] {
    for (int a = 0; a < kCharAttrCount; ++a) {
      if (change[a] == kUndefined) continue;
      int32_t v = change[a];
      // A new font takes the family of the change in the character set of the font in force at
      // this point.
      if (a == caFont) v = FontInCharset(change.Font, FontManager().Charset(cur.Font));
      AppendTag(out, uint8_t(a), uint32_t(v));
    }
  };
  // After the span, each changed attribute returns to the value in force before the change, so the
  // text that follows keeps its format.
  auto emitRestore = [&] {
    for (int a = 0; a < kCharAttrCount; ++a)
      if (change[a] != kUndefined) AppendTag(out, uint8_t(a), uint32_t(cur[a]));
  };
  auto emitChars = [&](const uint8_t* bytes, size_t len, int32_t chars) {
    // `chars` is 1 for a character tag, else len.
    size_t i = 0;
    while (i < len) {
      if (ch == span.From) emitStart();
      // Text runs are split at the span bounds so that the start and restore tags land exactly
      // there. For example, 10 characters at 0 with a span from 3 to 7 are copied as 3, 4 and 3
      // characters.
      size_t chunk = chars == 1 ? len : len - i;
      if (chars != 1) {
        if (ch < span.From) chunk = std::min<size_t>(chunk, size_t(span.From - ch));
        if (ch < span.To) chunk = std::min<size_t>(chunk, size_t(span.To - ch));
      }
      out.Append(bytes + i, chunk);
      ch += chars == 1 ? 1 : int32_t(chunk);
      i += chunk;
      ordinal = 0;
      if (ch == span.To && span.To < count) emitRestore();
    }
  };
  TStreamScanner s(src);
  TStreamItem it;
  while (s.Next(it)) {
    if (it.IsTag && IsCharTag(it.Kind)) {
      emitChars(d + it.Offset, kTagSize, 1);
    } else if (it.IsTag) {
      // Format tags of changed attributes inside the span are recorded with their paragraph,
      // character and ordinal. A font tag is replaced by the new family in its own character set,
      // and every other such tag is dropped.
      const bool inRegion = it.Offset >= regionStart && it.Offset < regionEnd;
      if (IsFormatTag(it.Kind) && inRegion && change[it.Kind] != kUndefined) {
        rec.push_back({span.Par, ch, ordinal, it.Kind, int32_t(it.Value)});
        // A font tag keeps its character set and takes the new family.
        if (it.Kind == caFont)
          AppendTag(out, caFont, uint32_t(FontInCharset(change.Font, FontManager().Charset(int32_t(it.Value)))));
      } else {
        out.Append(d + it.Offset, kTagSize);
      }
      // `cur` follows every format tag, dropped ones included, so it always holds the format as it
      // was before the change at this point.
      if (IsFormatTag(it.Kind)) ApplyTag(cur, it.Kind, it.Value);
      ++ordinal;
    } else {
      emitChars(d + it.Offset, it.Length, 0);
    }
  }
  p.Content = std::move(out);
  p.ContentChanged();
}

void RestorePar(TPar& p, const TSpan& span, const TCharFormat& change,
                const std::vector<TFormatFontOperation::TTag>& rec, size_t& ri) {
  p.Normalize();
  const TMemory& src = p.Content;
  const uint8_t* d = src.Data();
  const int32_t count = p.CharCount();
  const size_t regionStart = InsertionOffset(p, span.From), regionEnd = RegionEnd(p, span.To);
  TMemory out;
  out.Reserve(src.Size() + rec.size() * kTagSize + kCharAttrCount * kTagSize);
  TCharFormat now = DefaultCharFormat();  // the format before the undo
  int32_t ch = 0, ordinal = 0;
  // Puts back the recorded tags that are due here. At a character boundary that is every record up
  // to the current character. Before a kept tag it is only those whose ordinal is not above the
  // current one, which restores the original order among tags.
  auto flush = [&](bool atChar) {
    while (ri < rec.size() && rec[ri].Par == span.Par && rec[ri].Char <= ch &&
           (atChar || rec[ri].Char < ch || rec[ri].Ordinal <= ordinal)) {
      AppendTag(out, rec[ri].Kind, uint32_t(rec[ri].Value));
      ++ordinal;
      ++ri;
    }
  };
  TStreamScanner s(src);
  TStreamItem it;
  while (s.Next(it)) {
    if (it.IsTag && !IsCharTag(it.Kind)) {
      if (IsFormatTag(it.Kind)) ApplyTag(now, it.Kind, it.Value);
      const bool inRegion = it.Offset >= regionStart && it.Offset < regionEnd;
      // Tags of the changed attributes inside the span are the ones the change wrote, so they are
      // left out.
      if (IsFormatTag(it.Kind) && inRegion && change[it.Kind] != kUndefined) continue;
      flush(false);
      out.Append(d + it.Offset, kTagSize);
      ++ordinal;
      continue;
    }
    size_t len = it.IsTag ? kTagSize : it.Length;
    size_t i = 0;
    while (i < len) {
      flush(true);
      size_t chunk = it.IsTag ? len : len - i;
      if (!it.IsTag) {
        // Text is split at the next record's character, so a tag that stood inside a text run goes
        // back at that exact place.
        if (ri < rec.size() && rec[ri].Par == span.Par && rec[ri].Char > ch)
          chunk = std::min<size_t>(chunk, size_t(rec[ri].Char - ch));
        if (ch < span.To) chunk = std::min<size_t>(chunk, size_t(span.To - ch));
      }
      out.Append(d + it.Offset + i, chunk);
      ch += it.IsTag ? 1 : int32_t(chunk);
      i += chunk;
      ordinal = 0;
      // The text after the range keeps the format it has now.
      if (ch == span.To && span.To < count)
        for (int a = 0; a < kCharAttrCount; ++a)
          if (change[a] != kUndefined) AppendTag(out, uint8_t(a), uint32_t(now[a]));
    }
  }
  flush(true);
  p.Content = std::move(out);
  p.ContentChanged();
}
}  // namespace

TFormatFontOperation::TFormatFontOperation(TDoc& doc, const TRange& range, const TCharFormat& change)
    : TSubOperation(doc), Range(range), Change(change) {}

void TFormatFontOperation::Redo() {
  TDoc& doc = *Doc;
  // Records are rebuilt on every run, so a redo after an undo records the tags as they stand at
  // that time.
  Tags.clear();
  for (const TSpan& span : Spans(doc, Range)) ApplyToPar(*doc.Par(span.Par), span, Change, Tags);
  AfterChange();
}

void TFormatFontOperation::Undo() {
  TDoc& doc = *Doc;
  size_t ri = 0;
  for (const TSpan& span : Spans(doc, Range)) {
    while (ri < Tags.size() && Tags[ri].Par < span.Par) ++ri;
    RestorePar(*doc.Par(span.Par), span, Change, Tags, ri);
  }
  AfterChange();
}

void TFormatFontOperation::AfterChange() {
  TDoc& doc = *Doc;
  const int32_t first = std::clamp(Range.Start.Par, 0, doc.ParCount() - 1);
  // A change within one paragraph repaints only that paragraph, and relays out from it only when
  // an attribute that alters line height changed. A change over several paragraphs relays out from
  // the first one.
  if (Range.Start.Par == Range.End.Par) {
    RefreshParagraph(doc, first);
    if (ChangesHeight(Change)) InvalidateLayout(doc, first);
  } else {
    InvalidateLayout(doc, first);
  }
  // Lists are renumbered once if any paragraph in the range is in an automatic list.
  for (int32_t pi = Range.Start.Par; pi <= Range.End.Par && pi < doc.ParCount(); ++pi)
    if (doc.Par(pi)->Format.AutoList != 0) {
      RenumberLists(doc);
      break;
    }
}

void TFormatParsOperation::Undo() {
  TDoc& doc = *Doc;
  // More than one paragraph, or a change to a pagination or spacing attribute, relays out from
  // each paragraph; otherwise each paragraph is only refreshed. Indent, tab and list attributes
  // also renumber lists.
  bool full = Pars.size() > 1, lists = false;
  for (TParValues& pv : Pars) {
    if (pv.Par < 0 || pv.Par >= doc.ParCount())
      throw TError("Paragraph index out of range - TFormatParsOperation.Undo");
    TParFormat& f = doc.Par(pv.Par)->Format;
    for (auto& [attr, value] : pv.Values) {
      // The swap leaves the replaced value stored, so the next run reverses this one.
      std::swap(f[attr], value);
      switch (attr) {
        case paKeepWithNext: case paKeepTogether: case paPageBreakBefore: case paWidowControl:
        case paSpaceBefore: case paSpaceAfter:
          full = true;
          break;
        case paFirstIndent: case paLeftIndent: case paTabTable: case paAutoList: case paListLevel:
          lists = true;
          break;
        default: break;
      }
    }
  }
  for (const TParValues& pv : Pars) {
    doc.Par(pv.Par)->Layout.reset();
    if (full)
      InvalidateLayout(doc, pv.Par);
    else
      RefreshParagraph(doc, pv.Par);
  }
  if (lists) RenumberLists(doc);
}

TFastReplaceTextOperation::TFastReplaceTextOperation(TDoc& doc, int32_t par, int32_t first, std::string text)
    : TSubOperation(doc), Par(par), First(first), Text(std::move(text)) {}

void TFastReplaceTextOperation::Undo() {
  TDoc& doc = *Doc;
  if (Par < 0 || Par >= doc.ParCount()) throw TError("Paragraph index out of range - TFastReplaceTextOperation.Undo");
  TPar& p = *doc.Par(Par);
  const int32_t n = int32_t(Text.size());
  if (First < 0 || First + n > p.CharCount())
    throw TError("Character index out of range - TFastReplaceTextOperation.Undo");
  for (int32_t i = 0; i < n; ++i) {
    size_t off = p.CharToOffset(First + i);
    uint8_t& b = p.Content[off];
    // Only text bytes are swapped; characters that are tags stay.
    if (b == 0) continue;
    // Swapping bytes makes each run reverse the one before it.
    std::swap(b, reinterpret_cast<uint8_t&>(Text[size_t(i)]));
  }
  p.ContentChanged();
  RefreshParagraph(doc, Par);
}

void TChangeDefLangOperation::Undo() { std::swap(Doc->DefaultLanguage, Language); }

TFormatTabsOperation::TFormatTabsOperation(TDoc& doc, int32_t defaultTabWidth, int32_t tabTable,
                                           const TCompoundFragment& selection)
    : TSubOperation(doc), DefaultTabWidth(defaultTabWidth), TabTable(tabTable), Selection(selection) {}

void TFormatTabsOperation::SwapWidth() {
  // An undefined width, or one equal to the current width, leaves the document alone and skips the
  // relayout.
  if (DefaultTabWidth == kUndefined || DefaultTabWidth == Doc->DefaultTabWidth) return;
  std::swap(Doc->DefaultTabWidth, DefaultTabWidth);
  InvalidateLayout(*Doc, -1);
  RenumberLists(*Doc);
}

void TFormatTabsOperation::Redo() {
  SwapWidth();
  if (TabTable == kUndefined) return;
  TUndoHistory& h = HistoryOf(*Doc);
  // On the first run the paragraph changes are made inside a temporary operation on the history,
  // so their sub-operations collect there. That operation is popped into Nested, or popped and
  // discarded when the change throws, so the history is left as it was.
  if (!Nested) {
    h.Push(std::make_unique<TOperation>(*Doc, okFormatParagraph));
    try {
      TParFormat change = TParFormat::Undefined();
      change.TabTable = TabTable;
      for (int i = 0; i < Selection.Count(); ++i) ApplyParChange(*Doc, Selection.Range(i), change);
    } catch (...) {
      h.Pop();
      throw;
    }
    Nested = h.Pop();
  } else {
    // Later runs replay the recorded sub-operations instead of building them again.
    for (auto& sub : Nested->SubOperations) sub->Redo();
  }
}

void TFormatTabsOperation::Undo() {
  if (Nested)
    for (size_t i = Nested->SubOperations.size(); i-- > 0;) Nested->SubOperations[i]->Undo();
  SwapWidth();
}
