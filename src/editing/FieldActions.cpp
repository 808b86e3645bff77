/*
 * Implements the field, bookmark and hyperlink actions on a document and the refresh of field
 * results. A field's span is found by scanning a paragraph stream for the field's range-start and
 * range-end tags. A new result is written only when both markers share one paragraph and the bytes
 * between them hold just text, format tags, specials and Unicode tags. Each result change is a
 * TFieldResultOperation that swaps its stored segment with the one in the paragraph. Actions add
 * sub-operations to the current operation through ApplySubOperation and set caret or selection
 * through post actions, while RefreshAutomaticFields opens its own operation and then moves its
 * steps onto the last recorded one.
 */
#include "editing/FieldActions.h"

#include <algorithm>

#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/Prompt.h"
#include "base/Utf8.h"
#include "editing/Editor.h"
#include "editing/EditOptions.h"
#include "editing/FieldOps.h"
#include "editing/History.h"
#include "editing/PostActions.h"
#include "model/Bookmarks.h"
#include "model/FieldResults.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Pagination.h"
#include "model/Styles.h"
#include "model/StyleResolve.h"
#include "model/Tags.h"

namespace {
// Hyperlinks look like this until they are deactivated.
constexpr int32_t kHyperlinkColor = 0x00FF0000;  // blue

// Offsets of the bytes between a field's markers in `p`: after its start tag,
// before its end tag. False unless both stand in `p`.
bool MarkerOffsets(const TPar& p, uint32_t field, size_t& from, size_t& to) {
  // Only the first start tag counts and an end tag seen before it is skipped, so `to` always lies
  // at or after `from`. `from` skips the start tag itself, kTagSize bytes.
  TStreamScanner s(p.Content);
  TStreamItem it;
  bool started = false;
  while (s.Next(it)) {
    if (!it.IsTag || it.Value != field) continue;
    if (it.Kind == tkRangeStart && !started) {
      from = it.Offset + kTagSize;
      started = true;
    } else if (it.Kind == tkRangeEnd && started) {
      to = it.Offset;
      return true;
    }
  }
  return false;
}

// A result replaces only plain text: segments that hold objects, other
// ranges or section breaks keep what they show.
bool PlainSegment(const TPar& p, size_t from, size_t to) {
  // Format tags, specials and Unicode tags are allowed, and any other tag makes the segment keep
  // its content. An empty segment (from == to) counts as plain.
  TStreamScanner s(p.Content.Data() + from, to - from);
  TStreamItem it;
  while (s.Next(it))
    if (it.IsTag && !IsFormatTag(it.Kind) && it.Kind != tkSpecial && it.Kind != tkUnicode) return false;
  return true;
}

// The stream of `text` (UTF-8) between a field's markers, in the format of
// the first character it replaces.
TMemory ResultSegment(const TPar& p, size_t from, size_t to, std::string_view text) {
  // Leading format tags of the old segment are folded into `format`, stopping at the first
  // character or character tag. AppendRestoringTags then writes the tags leading from `before` to
  // that format, so the new text keeps the look of the first replaced character.
  const TCharFormat before = p.FormatAtOffset(from);
  TCharFormat format = before;
  TStreamScanner s(p.Content.Data() + from, to - from);
  TStreamItem it;
  while (s.Next(it)) {
    if (!it.IsTag || IsCharTag(it.Kind)) break;
    if (IsFormatTag(it.Kind)) ApplyTag(format, it.Kind, it.Value);
  }
  TMemory seg;
  AppendRestoringTags(seg, before, format);
  // Characters are encoded in the code page of the font's charset. Control characters other than
  // tab are dropped, so a multi-line result becomes one line.
  const int page = codepage::DecodingPage(FontManager().Charset(format.Font));
  for (char16_t c : Utf8ToUtf16(text)) {
    if (c == u'\t') {
      AppendTag(seg, tkSpecial, scTab);
    } else if (c == 0xA0) {
      AppendTag(seg, tkSpecial, scNbSpace);
    } else if (c < 32) {
      continue;
    } else {
      // A surrogate half, or a character the page cannot give as a byte of 32 or more, becomes a
      // Unicode tag instead.
      const int b = (c >= 0xD800 && c <= 0xDFFF) ? -1 : codepage::Encode(page, c);
      if (b >= 32)
        seg.Append8(uint8_t(b));
      else
        AppendTag(seg, tkUnicode, c);
    }
  }
  return seg;
}

// Closed intervals: a span that only touches the range at one end still overlaps, so a bare caret
// at a field's edge takes that field.
bool Overlaps(const TFieldSpan& s, const TRange& r) { return s.Start <= r.End && r.Start <= s.End; }

// The scan starts at the first paragraph of the story holding the range start, so fields that
// begin before the range but reach into it are found. Paragraph indexes are clamped into the
// document, and `type` -1 accepts any field type.
std::vector<TFieldSpan> SpansOfKind(TDoc& doc, const TRange& r, int kind, int type = -1) {
  std::vector<TFieldSpan> out;
  const int story = doc.Story(std::clamp(r.Start.Par, 0, doc.ParCount() - 1));
  for (const TFieldSpan& s : FieldSpans(doc, doc.StoryFirst(story), std::min(r.End.Par, doc.ParCount() - 1))) {
    const TField* f = FieldOf(s.Field);
    if (!f || f->Kind != kind || (type >= 0 && f->FieldType != type)) continue;
    if (Overlaps(s, r)) out.push_back(s);
  }
  return out;
}

TCompoundFragment NormalizedSelection(const TDoc& doc, const TRange* range) {
  TCompoundFragment sel;
  if (range)
    sel.Set(*range);
  else
    sel = doc.Selection;
  sel.Normalize();
  return sel;
}

// Nothing happens when no link is broken or the answer is not Yes. Links whose span cannot be
// found are left out of the selection.
void AskAboutBrokenHyperlinks(TDoc& doc) {
  std::vector<uint32_t> broken = HyperlinksToMissingBookmarks(doc);
  if (broken.empty()) return;
  if (Ask("One or several hyperlinks in this document are referring to bookmarks that no longer exist. Would you "
          "like Korvelin to select these hyperlinks?\r\rWhen they are selected, you can deactivate, or delete them "
          "all at one go.\r\rIf you want to deal with these hyperlinks one by one, do no forget to format the "
          "multiple selection in any suitable way first so that you do not lose track of the hyperlinks.",
          TPromptButtons::YesNo, TPromptAnswer::No) != TPromptAnswer::Yes)
    return;
  TCompoundFragment sel;
  bool first = true;
  for (uint32_t h : broken) {
    TFieldSpan s;
    if (!FindFieldSpan(doc, h, s)) continue;
    if (first)
      sel.Set(TRange(s.Start, s.End));
    else
      sel.Add(TRange(s.Start, s.End));
    first = false;
  }
  // The first found link starts the selection and the rest are added, with the caret at the end of
  // the last one. If none was found the selection stays as it is.
  if (!first) SetPostSelection(doc, sel, sel.Last().End);
}
}  // namespace

// The bytes now between the markers are kept in Segment, so the next swap puts them back. Throws
// when the paragraph index or its markers are gone.
void TFieldResultOperation::Undo() {
  TDoc& doc = *Doc;
  size_t from = 0, to = 0;
  if (Par < 0 || Par >= doc.ParCount() || !MarkerOffsets(*doc.Par(Par), Field, from, to))
    throw TError("Field markers not found - TFieldResultOperation.Undo");
  TPar& p = *doc.Par(Par);
  const TCharFormat before = p.FormatAtOffset(from);
  const TCharFormat after = p.FormatAtOffset(to);
  TMemory old;
  old.Append(p.Content.Data() + from, to - from);
  TMemory ins = std::move(Segment);
  // Tags appended after the inserted bytes bring the format back to what followed the old segment,
  // so text after the end marker keeps its look.
  AppendRestoringTags(ins, FormatAfter(before, ins.Data(), ins.Size()), after);
  p.Content.Delete(from, to - from);
  p.Content.Insert(from, ins.Data(), ins.Size());
  p.ContentChanged();
  Segment = std::move(old);
  InvalidateLayout(doc, Par);
}

// Returns the number of results replaced; `onlyField` 0 and null `range` mean no filter. A result
// is skipped when the computation keeps it, the field spans paragraphs, its segment is not plain,
// or the new text equals what it shows.
int UpdateFields(TDoc& doc, const TRange* range, uint32_t onlyField, bool automaticOnly) {
  if (doc.Ranges.empty()) return 0;
  TFieldUpdateContext context;
  std::vector<TFieldSpan> spans = FieldSpans(doc);
  int changed = 0;
  bool stale = false;
  // From the last to the first: a new result moves only what follows it.
  for (size_t i = spans.size(); i-- > 0;) {
    const TFieldSpan& s = spans[i];
    const TField* f = FieldOf(s.Field);
    if (!f || f->Kind != rkField) continue;
    if (onlyField && s.Field != onlyField) continue;
    if (range && !Overlaps(s, *range)) continue;
    if (automaticOnly && !IsAutomaticFieldType(f->FieldType)) continue;
    TFieldResult r = ComputeFieldResult(doc, *f, s, context);
    // An unknown page is noted even for results that end up kept or skipped.
    stale |= r.PageUnknown;
    if (r.Keep || s.Start.Par != s.End.Par) continue;
    TPar& p = *doc.Par(s.Start.Par);
    size_t from = 0, to = 0;
    if (!MarkerOffsets(p, s.Field, from, to) || !PlainSegment(p, from, to)) continue;
    // Comparing as UTF-16 avoids a sub-operation, and so an undo step, when the result did not
    // change.
    if (SpanText(doc, s) == Utf8ToUtf16(r.Text)) continue;
    ApplySubOperation(doc, std::make_unique<TFieldResultOperation>(doc, s.Field, s.Start.Par,
                                                                   ResultSegment(p, from, to, r.Text)));
    ++changed;
  }
  // A page pagination has not reached yet: look again when it has.
  if (stale)
    if (const TPagination* pages = PaginationOf(doc); pages && !pages->Complete()) doc.FieldsStale = true;
  return changed;
}

// Returns true only when results were refreshed and post actions ran. The stale flag is cleared
// before updating, so a failed update is not retried on every call, while UpdateFields sets it
// again if pagination is still incomplete.
bool RefreshAutomaticFields(TDoc& doc) {
  if (!doc.FieldsStale) return false;
  TUndoHistory& h = HistoryOf(doc);
  // Busy, or steps to redo that were recorded on the text as it is: later.
  if (h.Current() || h.CanRedo()) return false;
  if (!HasAutomaticFields(doc, true)) {
    doc.FieldsStale = false;
    return false;
  }
  doc.FieldsStale = false;
  TDocPostActions& post = PostActionsOf(doc);
  post.Reset(doc);
  const TPosition caret = doc.Caret;
  const TCompoundFragment selection = doc.Selection;
  // A temporary operation collects the sub-operations; on failure they are undone last first and
  // the exception passes on.
  h.Push(std::make_unique<TOperation>(doc, okUpdateFields));
  std::unique_ptr<TOperation> op;
  try {
    UpdateFields(doc, nullptr, 0, true);
  } catch (...) {
    op = h.Pop();
    for (size_t i = op->SubOperations.size(); i-- > 0;) op->SubOperations[i]->Undo();
    post.Reset(doc);
    throw;
  }
  op = h.Pop();
  // No step of its own: the new results go with the step the text was last
  // changed by, so undoing that step finds the text it left.
  if (TOperation* last = h.Last())
    for (auto& sub : op->SubOperations) last->Add(std::move(sub));
  op.reset();
  TPostActions& pa = post.Current;
  // Caret and selection go back to what they were before the update, with relayout and
  // repagination from the document start.
  pa.Caret = caret;
  pa.Selection = selection;
  pa.RelayoutFrom = 0;
  pa.RepaginateFrom = 0;
  pa.Refresh = true;
  // dfNoScroll stays set while post actions run and is popped on failure too, so the flag stack
  // stays balanced.
  doc.PushSetFlag(dfNoScroll);
  try {
    RunPostActions(doc);
  } catch (...) {
    doc.PopFlags(1);
    throw;
  }
  doc.PopFlags(1);
  return true;
}

namespace {
// The page fields inside header or footer range `context`, in text order.
std::vector<TFieldSpan> HeaderPageFields(TDoc& doc, uint32_t context) {
  std::vector<TFieldSpan> out;
  const int32_t first = doc.StoryFirst(stHeadersFooters), last = doc.StoryLast(stHeadersFooters);
  if (doc.StoryParCount[stHeadersFooters] == 0) return out;
  const std::vector<TFieldSpan> spans = FieldSpans(doc, first, last);
  // `context` must be among the header and footer spans; a page field counts only when its whole
  // span lies inside that range.
  const auto range = std::find_if(spans.begin(), spans.end(), [&](const TFieldSpan& s) { return s.Field == context; });
  if (range == spans.end()) return out;
  for (const TFieldSpan& s : spans) {
    const TField* f = FieldOf(s.Field);
    if (f && f->Kind == rkField && IsPageFieldType(f->FieldType) && range->Start <= s.Start && s.End <= range->End)
      out.push_back(s);
  }
  return out;
}
}  // namespace

// Saves, in text order, the shown texts of the page fields inside the rkKind5 range around the
// caret paragraph, for RestoreHeaderFieldResults. False outside header and footer editing or when
// no such field exists.
bool TakeHeaderFieldResults(TDoc& doc, uint32_t& context, std::vector<std::u16string>& results) {
  context = 0;
  results.clear();
  const TPosition c = doc.Caret;
  if (doc.HeaderFooterEditing < 0 || c.Par < 0 || c.Par >= doc.ParCount() || doc.Story(c.Par) != stHeadersFooters)
    return false;
  // The header or footer text around the caret.
  for (const TFieldSpan& s : FieldSpans(doc, doc.StoryFirst(stHeadersFooters), doc.StoryLast(stHeadersFooters))) {
    const TField* f = FieldOf(s.Field);
    // When several such ranges hold the caret paragraph, the last in span order is kept.
    if (f && f->Kind == rkKind5 && s.Start.Par <= c.Par && c.Par <= s.End.Par) context = s.Field;
  }
  if (!context) return false;
  for (const TFieldSpan& s : HeaderPageFields(doc, context)) results.push_back(SpanText(doc, s));
  return !results.empty();
}

void RestoreHeaderFieldResults(TDoc& doc, uint32_t context, const std::vector<std::u16string>& results) {
  if (!context || !FieldOf(context)) return;
  const std::vector<TFieldSpan> fields = HeaderPageFields(doc, context);
  // Saved texts are matched by index, so nothing is written once the number of page fields
  // differs.
  if (fields.size() != results.size()) return;
  // From the last: earlier positions stay valid. Not a step of its own.
  for (size_t i = fields.size(); i-- > 0;) {
    const TFieldSpan& s = fields[i];
    if (s.Start.Par != s.End.Par || SpanText(doc, s) == results[i]) continue;
    TPar& p = *doc.Par(s.Start.Par);
    size_t from = 0, to = 0;
    if (!MarkerOffsets(p, s.Field, from, to) || !PlainSegment(p, from, to)) continue;
    // Redo is called directly on a temporary operation, so the restore is recorded nowhere.
    TFieldResultOperation(doc, s.Field, s.Start.Par, ResultSegment(p, from, to, Utf16ToUtf8(results[i]))).Redo();
  }
}

// An unknown instruction inserts nothing. With ReplaceSel and one non-empty range the field goes
// at the document caret, otherwise at the end of the last range; the field starts empty, start
// equal to end.
void InsertFieldAction(TDoc& doc, std::string_view instruction) {
  const int type = FieldTypeOfInstruction(instruction);
  if (type < 0) return;  // not a field: nothing to insert
  TCompoundFragment sel = NormalizedSelection(doc, nullptr);
  if (sel.Count() == 1 && !sel.First().Empty() && EditOptions().ReplaceSel && !IncludesLastNoteMark(doc, sel.First()))
    DeleteRange(doc, sel.First().Start, sel.First().End, 0);
  const TPosition at = sel.Count() == 1 && !sel.First().Empty() && EditOptions().ReplaceSel ? doc.Caret : sel.Last().End;
  auto field = std::make_unique<TField>();
  field->Kind = rkField;
  field->FieldType = uint8_t(type);
  field->Text = std::string(instruction);
  const uint32_t handle = field->Handle();
  ApplySubOperation(doc, std::make_unique<TInsDelFieldOperation>(doc, std::move(field), at, at,
                                                                 TInsDelFieldOperation::mkBoth));
  // The handle is recorded in the history's NewFields list.
  HistoryOf(doc).NewFields.push_back(handle);
  SetPostCaret(doc, at);
}

// Selection ranges are updated from the last to the first; a single field or a given range needs
// one call.
void UpdateFieldsAction(TDoc& doc, const TRange* range, uint32_t onlyField) {
  if (onlyField) {
    UpdateFields(doc, nullptr, onlyField);
    return;
  }
  if (range) {
    UpdateFields(doc, range);
    return;
  }
  const TCompoundFragment sel = NormalizedSelection(doc, nullptr);
  for (int i = sel.Count() - 1; i >= 0; --i) UpdateFields(doc, &sel.Range(i));
}

// A field found in two selection ranges is listed once, and removal runs only after all ranges
// have been scanned.
void RemoveFieldsAction(TDoc& doc, const TRange* range) {
  const TCompoundFragment sel = NormalizedSelection(doc, range);
  std::vector<uint32_t> done;
  for (int i = 0; i < sel.Count(); ++i)
    for (const TFieldSpan& s : SpansOfKind(doc, sel.Range(i), rkField)) {
      if (std::find(done.begin(), done.end(), s.Field) != done.end()) continue;
      done.push_back(s.Field);
    }
  for (uint32_t h : done)
    ApplySubOperation(doc, std::make_unique<TInsDelFieldOperation>(doc, h, TInsDelFieldOperation::mkBoth));
}

// Throws on an invalid name before any change. Ranges after the first ask for the name with a
// suffix, e.g. "x" on three ranges asks for x, x_2, x_3; those later names go through
// FreeBookmarkName.
void AddBookmarkAction(TDoc& doc, std::string_view name, const TRange* range) {
  if (!ValidBookmarkName(name)) throw TError("Invalid bookmark name - TDoc.PerformOperation");
  const TCompoundFragment sel = NormalizedSelection(doc, range);
  for (int i = 0; i < sel.Count(); ++i) {
    const std::string wanted = i == 0 ? std::string(name) : std::string(name) + "_" + std::to_string(i + 1);
    // A name given again moves the bookmark.
    if (TField* old = FindBookmark(doc, wanted))
      ApplySubOperation(
          doc, std::make_unique<TInsDelFieldOperation>(doc, old->Handle(), TInsDelFieldOperation::mkBoth));
    auto bookmark = std::make_unique<TField>();
    bookmark->Kind = rkBookmark;
    bookmark->Text = i == 0 ? wanted : FreeBookmarkName(doc, wanted);
    const TRange& r = sel.Range(i);
    ApplySubOperation(doc, std::make_unique<TInsDelFieldOperation>(doc, std::move(bookmark), r.Start, r.End,
                                                                   TInsDelFieldOperation::mkBoth));
  }
  SetPostSelection(doc, doc.Selection, doc.Caret);
}

// An unknown name changes nothing. After removal the user is asked about hyperlinks that now point
// nowhere.
void RemoveBookmarkAction(TDoc& doc, std::string_view name) {
  TField* bookmark = FindBookmark(doc, name);
  if (!bookmark) return;
  ApplySubOperation(
      doc, std::make_unique<TInsDelFieldOperation>(doc, bookmark->Handle(), TInsDelFieldOperation::mkBoth));
  AskAboutBrokenHyperlinks(doc);
}

std::vector<uint32_t> HyperlinksToMissingBookmarks(TDoc& doc) {
  // Every range of the document is checked, not just one story.
  std::vector<uint32_t> out;
  for (const auto& f : doc.Ranges) {
    if (!f || f->Kind != rkField || f->FieldType != ftHyperlink) continue;
    const THyperlinkCode code = ParseHyperlink(f->Text);
    // Only links within the document: a target names another file.
    if (!code.Bookmark.empty() && code.Target.empty() && !FindBookmark(doc, code.Bookmark)) out.push_back(f->Handle());
  }
  return out;
}

// Selects the bookmark's span and puts the caret at its end directly, not through post actions.
// False when the name or its span is not found.
bool GoToBookmark(TDoc& doc, std::string_view name) {
  TField* bookmark = FindBookmark(doc, name);
  TFieldSpan s;
  if (!bookmark || !FindFieldSpan(doc, bookmark->Handle(), s)) return false;
  doc.Selection.Set(TRange(s.Start, s.End));
  doc.Caret = s.End;
  return true;
}

// Only the first selection range is used, cut to a caret at its start when it crosses paragraphs.
// With neither target nor bookmark nothing happens.
void InsertHyperlinkAction(TDoc& doc, const THyperlinkCode& code, std::string_view shown) {
  if (code.Target.empty() && code.Bookmark.empty()) return;
  TCompoundFragment sel = NormalizedSelection(doc, nullptr);
  TRange r = sel.First();
  if (r.Start.Par != r.End.Par) r = TRange(r.Start);  // a hyperlink stays within its paragraph
  std::string text(shown);
  // Example: bare caret, empty `shown`, target given: the target itself becomes the linked text.
  if (text.empty() && r.Empty()) text = code.Target.empty() ? code.Bookmark : code.Target;
  if (!text.empty()) {
    const TPosition at = r.Start;
    if (!r.Empty()) DeleteRange(doc, r.Start, r.End, 0);
    TPar& p = *doc.Par(at.Par);
    // The character position is clamped into [0, CharCount()-1] before reading the format.
    const TCharFormat format = p.FormatAt(std::clamp(at.Char, 0, p.CharCount() - 1));
    TFragment f = PlainTextFragment(doc, Utf8ToUtf16(text), format, at.Par);
    // The link range runs from the insertion point to the position InsertFragment returns.
    const TPosition end = InsertFragment(doc, std::move(f), at, 0);
    r = TRange(at, end);
  }
  auto field = std::make_unique<TField>();
  field->Kind = rkField;
  field->FieldType = ftHyperlink;
  field->Text = ComposeHyperlink(code);
  ApplySubOperation(doc, std::make_unique<TInsDelFieldOperation>(doc, std::move(field), r.Start, r.End,
                                                                 TInsDelFieldOperation::mkBoth));
  // Only underline and colour are defined, so the other attributes of the linked text stay.
  TCharFormat look = TCharFormat::Undefined();
  look.Underline = ulSingle;
  look.Color = kHyperlinkColor;
  ApplyCharChange(doc, r, look);
  SetPostCaret(doc, r.End);
}

// `all` takes every hyperlink in the selection, otherwise only the one at the caret. Each of the
// three properties gets its own sub-operation, and only when it differs; the target is compared
// after HyperlinkTarget is applied to the new value.
void EditHyperlinksAction(TDoc& doc, const THyperlinkCode& code, bool all) {
  std::vector<uint32_t> links;
  if (all) {
    const TCompoundFragment sel = NormalizedSelection(doc, nullptr);
    for (int i = 0; i < sel.Count(); ++i)
      for (const TFieldSpan& s : SpansOfKind(doc, sel.Range(i), rkField, ftHyperlink)) links.push_back(s.Field);
  } else {
    TFieldSpan s;
    if (FieldAt(doc, doc.Caret, {ftHyperlink}, s)) links.push_back(s.Field);
  }
  for (uint32_t h : links) {
    const TField* f = FieldOf(h);
    if (!f) continue;
    const THyperlinkCode now = ParseHyperlink(f->Text);
    if (now.Target != HyperlinkTarget(code.Target))
      ApplySubOperation(doc, std::make_unique<TChangeFieldPropsOperation>(doc, h, 'A', code.Target));
    if (now.Bookmark != code.Bookmark)
      ApplySubOperation(doc, std::make_unique<TChangeFieldPropsOperation>(doc, h, 'L', code.Bookmark));
    if (now.Tip != code.Tip)
      ApplySubOperation(doc, std::make_unique<TChangeFieldPropsOperation>(doc, h, 'O', code.Tip));
  }
}

// Links are taken once each by handle. Each one is removed and its text gets the underline and
// colour of what follows it.
void DeactivateHyperlinksAction(TDoc& doc) {
  const TCompoundFragment sel = NormalizedSelection(doc, nullptr);
  std::vector<TFieldSpan> links;
  for (int i = 0; i < sel.Count(); ++i)
    for (const TFieldSpan& s : SpansOfKind(doc, sel.Range(i), rkField, ftHyperlink))
      if (std::none_of(links.begin(), links.end(), [&](const TFieldSpan& l) { return l.Field == s.Field; }))
        links.push_back(s);
  // From the last: earlier positions stay valid.
  for (size_t i = links.size(); i-- > 0;) {
    const TFieldSpan& s = links[i];
    TPar& end = *doc.Par(s.End.Par);
    TCharFormat back;
    // At the paragraph's last character the paragraph style's character format is used instead of
    // the character after the link. The format is read before the field is removed.
    if (s.End.Char < end.CharCount() - 1) {
      back = end.FormatAt(s.End.Char);
    } else {
      back = ResolveStyle(*doc.StyleList, end.Format.Style).Char;
    }
    ApplySubOperation(doc,
                      std::make_unique<TInsDelFieldOperation>(doc, s.Field, TInsDelFieldOperation::mkBoth));
    TCharFormat change = TCharFormat::Undefined();
    change.Underline = back.Underline;
    change.Color = back.Color;
    ApplyCharChange(doc, TRange(s.Start, s.End), change);
  }
}
