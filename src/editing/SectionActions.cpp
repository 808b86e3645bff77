/*
 * Implements the section-level actions: page settings, section formatting, the page-number format,
 * header and footer texts, automatic page numbers, and footnotes and endnotes. Most actions walk
 * the chosen sections and work out each section's new values. They keep only the values that
 * differ and apply one sub-operation carrying parallel vectors of section handles and values, so
 * an action that changes nothing records nothing. Header and footer texts are ranges in the
 * header-and-footer story. Section slots name them by handle, and several sections may share one
 * text.
 */
#include "editing/SectionActions.h"

#include <algorithm>
#include <map>

#include "base/Errors.h"
#include "base/Prompt.h"
#include "base/Utf8.h"
#include "editing/Editor.h"
#include "editing/FieldOps.h"
#include "editing/History.h"
#include "editing/InsDel.h"
#include "editing/Perform.h"
#include "editing/PostActions.h"
#include "model/FieldResults.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/Notes.h"
#include "model/Styles.h"
#include "model/Tags.h"

namespace {
// Returns null for an index outside the section list, so callers may pass section - 1 or an index
// that no longer exists.
TSection* SectionAt(TDoc& doc, int32_t i) {
  return i >= 0 && i < int32_t(doc.Sections.size()) ? doc.Sections[size_t(i)].get() : nullptr;
}

bool Defined(int32_t v) { return v != kUndefined; }
bool DefinedByte(uint8_t v) { return v != kUndefinedByte; }

// The fragment of one paragraph: `content`, its mark, a separator and its format.
TFragment OneParagraph(TMemory content, const TParFormat& format) {
  // Separators is 1 because the fragment holds exactly one paragraph separator. The format record
  // after it gives the paragraph its format.
  TFragment f;
  f.Stream = std::move(content);
  AppendTag(f.Stream, tkSpecial, scParMark);
  f.Stream.Append8(kParSeparator);
  AppendFormatRecord(f.Stream, format);
  f.Separators = 1;
  return f;
}

// Appends paragraphs at the end of the header and footer story.
void AppendHeaderText(TDoc& doc, TFragment fragment) {
  // Inserts one past the last paragraph, so the new text follows everything already there and the
  // indices of existing paragraphs do not move.
  const TPosition end(doc.ParCount(), 0);
  ApplySubOperation(
      doc, std::make_unique<TInsDelOperation>(doc, std::move(fragment), end, stHeadersFooters, true));
}

// A style name that is not found (Find below 0) falls back to style 0.
int32_t StyleNamed(const TDoc& doc, const char* name) { return std::max(doc.StyleList->Find(name), 0); }

void SetSlots(TDoc& doc, int32_t section, const std::array<uint32_t, kHeaderFooterSlots>& slots) {
  TSection* s = SectionAt(doc, section);
  // No sub-operation is made when the slots are already equal, so relinking sections that are not
  // affected records nothing.
  if (!s || s->HeaderFooter == slots) return;
  ApplySubOperation(doc, std::make_unique<TChangeSectHeadersOperation>(doc, s->Handle(), slots));
}

// Every slot of every section naming `from` names `to` instead.
void Relink(TDoc& doc, uint32_t from, uint32_t to) {
  for (size_t i = 0; i < doc.Sections.size(); ++i) {
    std::array<uint32_t, kHeaderFooterSlots> slots = doc.Sections[i]->HeaderFooter;
    for (uint32_t& slot : slots)
      if (slot == from) slot = to;
    SetSlots(doc, int32_t(i), slots);
  }
}

// A header or footer text made anew: one paragraph, holding a PAGE field
// when `pageField`, in place of the old text of range `old`.
void ReplaceHeaderText(TDoc& doc, uint32_t old, bool pageField, int32_t alignment) {
  int32_t first = 0, last = 0;
  // Does nothing when `old` names no header or footer text.
  if (!HeaderFooterParagraphs(doc, old, first, last)) return;
  const TPar& p = *doc.Par(first);
  // The new paragraph keeps the old first paragraph's format and starting character format. Only
  // when a page field is placed is the alignment replaced.
  TParFormat format = p.Format;
  if (pageField) format.Alignment = alignment;
  const TField* oldRange = FieldOf(old);
  auto range = std::make_unique<TField>();
  // The new range keeps the old range's kind, or takes rkKind5 when the old handle names no field.
  range->Kind = oldRange ? oldRange->Kind : uint8_t(rkKind5);
  TMemory content;
  AppendFormatTags(content, p.StartFormat());
  AppendTag(content, tkRangeStart, range->Handle());
  std::unique_ptr<TField> field;
  if (pageField) {
    field = std::make_unique<TField>();
    field->Kind = rkField;
    field->FieldType = ftPage;
    field->Text = "PAGE";
    AppendTag(content, tkRangeStart, field->Handle());
    AppendTag(content, tkRangeEnd, field->Handle());
  }
  AppendTag(content, tkRangeEnd, range->Handle());
  TFragment f = OneParagraph(std::move(content), format);
  const uint32_t handle = range->Handle();
  f.Objects.push_back(std::move(range));
  if (field) {
    // The PAGE field's handle is listed in the history's NewFields, next to the fields of this
    // step.
    HistoryOf(doc).NewFields.push_back(field->Handle());
    f.Objects.push_back(std::move(field));
  }
  // The new text is appended before the old paragraphs first..last are deleted. Because it goes at
  // the end, the indices measured above still hold for the deletion. Relinking then points every
  // slot that named the old text at the new one.
  AppendHeaderText(doc, std::move(f));
  ApplySubOperation(doc, std::make_unique<TInsDelOperation>(doc, TPosition(first, 0), TPosition(last + 1, 0),
                                                            stHeadersFooters, true));
  Relink(doc, old, handle);
}

std::array<int, 3> ChosenSlots(const TPageNumberOptions& o) {
  // Even-page, default, first-page.
  if (o.Footer) return {hfEvenFooter, hfFooter, hfFirstFooter};
  return {hfEvenHeader, hfHeader, hfFirstHeader};
}

// A paragraph that holds only its mark, or exactly one PAGE field spanning it.
bool EmptyOrPageOnly(const TDoc& doc, int32_t par) {
  const TPar& p = *doc.Par(par);
  // A count of 1 or less means the paragraph holds only its mark.
  if (p.CharCount() <= 1) return true;
  int pages = 0;
  for (const TFieldSpan& s : FieldSpans(doc, par, par)) {
    const TField* f = FieldOf(s.Field);
    if (!f || f->Kind != rkField) continue;
    // Only field ranges count here. A PAGE field must run from character 0 to CharCount - 1, just
    // before the mark: with CharCount 3 it spans 0 to 2. A second PAGE field makes pages 2, and
    // text with no field leaves pages 0; both give false.
    if (f->FieldType != ftPage || s.Start.Char != 0 || s.End.Char != p.CharCount() - 1) return false;
    ++pages;
  }
  return pages == 1;
}

// A custom note mark as stream bytes (Unicode tags where 1252 lacks a character).
void AppendMark(TMemory& out, std::string_view customMark) {
  // An empty custom mark stores the special note-mark tag instead of text.
  if (customMark.empty()) {
    AppendTag(out, tkSpecial, scNoteMark);
    return;
  }
  AppendWideText(out, Utf8ToUtf16(customMark));
}
}  // namespace

TPageBlock UndefinedPageBlock() {
  TPageBlock b;
  // Every size, margin, distance, TextWidth and flag starts undefined, so a caller fills in only
  // what it changes.
  b.PaperWidth = b.PaperHeight = b.LeftMargin = b.RightMargin = b.TopMargin = b.BottomMargin = kUndefined;
  b.HeaderDistance = b.FooterDistance = b.TextWidth = kUndefined;
  b.Landscape = b.MirrorMargins = b.FacingPages = b.DifferentFirstPage = b.SuppressEndnotes = kUndefinedByte;
  return b;
}

std::vector<int32_t> SectionsOfRange(const TDoc& doc, const TRange& range) {
  std::vector<int32_t> out;
  // The start paragraph is clamped into the document. Outside the main story, the range yields
  // only the section of that paragraph.
  const int32_t a = std::clamp(range.Start.Par, 0, doc.ParCount() - 1);
  if (doc.Story(a) != stMain) {
    out.push_back(SectionOfParagraph(doc, a));
    return out;
  }
  // The end is cut back to the main story's last paragraph and kept no earlier than the start.
  // Every section from the start's to the end's is then listed.
  const int32_t b = std::clamp(std::min(range.End.Par, doc.StoryLast(stMain)), a, doc.ParCount() - 1);
  for (int32_t s = doc.SectionIndexOf(a); s <= doc.SectionIndexOf(b); ++s) out.push_back(s);
  return out;
}

std::vector<int32_t> SelectedSections(const TDoc& doc) {
  std::vector<int32_t> out;
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  // Sections reached through several ranges are listed once, and the list is sorted in ascending
  // order.
  for (int i = 0; i < sel.Count(); ++i)
    for (int32_t s : SectionsOfRange(doc, sel.Range(i)))
      if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  std::sort(out.begin(), out.end());
  return out;
}

void ChangePageSettingsAction(TDoc& doc, const TPageBlock& given, const std::vector<int32_t>& sections) {
  // When all four margins are given, every defined field is taken and Normalize runs. Otherwise
  // only the first defined value of left, right, top, bottom, header distance and footer distance
  // is applied, clamped on its own.
  const bool whole = Defined(given.LeftMargin) && Defined(given.RightMargin) && Defined(given.TopMargin) &&
                     Defined(given.BottomMargin);
  std::vector<uint32_t> handles;
  std::vector<TPageBlock> values;
  for (int32_t i : sections) {
    TSection* s = SectionAt(doc, i);
    if (!s) continue;
    TPageBlock b = s->Page;
    if (whole) {
      auto take = [](int32_t& to, int32_t v) { if (Defined(v)) to = v; };
      // Byte flags are stored as 0 or 1, whatever nonzero value is given.
      auto takeByte = [](uint8_t& to, uint8_t v) { if (DefinedByte(v)) to = v ? 1 : 0; };
      take(b.PaperWidth, given.PaperWidth);
      take(b.PaperHeight, given.PaperHeight);
      take(b.LeftMargin, given.LeftMargin);
      take(b.RightMargin, given.RightMargin);
      take(b.TopMargin, given.TopMargin);
      take(b.BottomMargin, given.BottomMargin);
      take(b.HeaderDistance, given.HeaderDistance);
      take(b.FooterDistance, given.FooterDistance);
      takeByte(b.Landscape, given.Landscape);
      takeByte(b.MirrorMargins, given.MirrorMargins);
      takeByte(b.FacingPages, given.FacingPages);
      takeByte(b.DifferentFirstPage, given.DifferentFirstPage);
      takeByte(b.SuppressEndnotes, given.SuppressEndnotes);
      b.Normalize();
    } else if (Defined(given.LeftMargin)) {
      // A single margin is clamped so that at least 180 units of paper stay between the two
      // margins. With a paper width of 12240 and a right margin of 1440, the left margin may reach
      // 10620; a negative room gives 0.
      b.LeftMargin = std::clamp(given.LeftMargin, 0, std::max(0, b.PaperWidth - b.RightMargin - 180));
    } else if (Defined(given.RightMargin)) {
      b.RightMargin = std::clamp(given.RightMargin, 0, std::max(0, b.PaperWidth - b.LeftMargin - 180));
    } else if (Defined(given.TopMargin)) {
      b.TopMargin = std::clamp(given.TopMargin, 0, std::max(0, b.PaperHeight - b.BottomMargin - 180));
    } else if (Defined(given.BottomMargin)) {
      b.BottomMargin = std::clamp(given.BottomMargin, 0, std::max(0, b.PaperHeight - b.TopMargin - 180));
    } else if (Defined(given.HeaderDistance)) {
      // A header or footer distance may reach 40 percent of the paper height: a height of 15840
      // allows 6336.
      b.HeaderDistance = std::clamp(given.HeaderDistance, 0, b.PaperHeight * 40 / 100);
    } else if (Defined(given.FooterDistance)) {
      b.FooterDistance = std::clamp(given.FooterDistance, 0, b.PaperHeight * 40 / 100);
    }
    b.UpdateTextWidth();
    // Sections whose page block comes out unchanged are left out, and with none left no step is
    // recorded.
    if (b == s->Page) continue;
    handles.push_back(s->Handle());
    values.push_back(b);
  }
  if (handles.empty()) return;
  ApplySubOperation(doc,
                    std::make_unique<TChangePageParamsOperation>(doc, std::move(handles), std::move(values)));
}

void FormatSectionsAction(TDoc& doc, const TSectionSettings& settings, const std::vector<int32_t>& sections) {
  std::vector<uint32_t> handles;
  std::vector<TSectionSettings> values;
  for (int32_t i : sections) {
    TSection* s = SectionAt(doc, i);
    if (!s) continue;
    // The fitted values come from `settings` alone, clamped. The break kind goes into
    // bkContinuous..bkOddPage, the page block is normalized and unequal columns are fitted. A page
    // number start of -1 is kept; any other start goes into 0..32767.
    TSection fitted;
    SetSettings(fitted, settings);
    fitted.Layout.BreakKind = std::clamp(fitted.Layout.BreakKind, int32_t(bkContinuous), int32_t(bkOddPage));
    fitted.Page.Normalize();
    fitted.FitUnequalColumns();
    fitted.PageNumberStart = fitted.PageNumberStart == -1 ? -1 : std::clamp(fitted.PageNumberStart, 0, 32767);
    const TSectionSettings v = SettingsOf(fitted);
    const TSectionSettings now = SettingsOf(*s);
    // Only these six groups of settings are compared; a section equal in all of them is skipped.
    if (v.Layout == now.Layout && v.Page == now.Page && v.PageNumberFormat == now.PageNumberFormat &&
        v.PageNumberStart == now.PageNumberStart && v.Footnotes == now.Footnotes && v.Endnotes == now.Endnotes)
      continue;
    handles.push_back(s->Handle());
    values.push_back(v);
  }
  if (handles.empty()) return;
  ApplySubOperation(doc, std::make_unique<TFormatSectOperation>(doc, std::move(handles), std::move(values)));
}

void SameAsPreviousAction(TDoc& doc, int32_t section, uint32_t slotMask) {
  TSection* s = SectionAt(doc, section);
  TSection* prev = SectionAt(doc, section - 1);
  // The first section has no previous section, and neither has an index out of range; both change
  // nothing.
  if (!s || !prev) return;
  std::array<uint32_t, kHeaderFooterSlots> slots = s->HeaderFooter;
  std::vector<TDependentText> dropped;
  for (int i = 0; i < kHeaderFooterSlots; ++i) {
    // Bit i of slotMask selects slot i, so mask 5 touches slots 0 and 2. A slot already equal to
    // the previous section's slot is left alone. Otherwise a nonzero text it named is queued for
    // removal, and the slot takes the previous section's handle.
    if (!(slotMask & (1u << i)) || slots[size_t(i)] == prev->HeaderFooter[size_t(i)]) continue;
    if (slots[size_t(i)]) dropped.push_back({slots[size_t(i)], stHeadersFooters, true});
    slots[size_t(i)] = prev->HeaderFooter[size_t(i)];
  }
  SetSlots(doc, section, slots);
  // The dropped texts are removed only after the slots stop naming them.
  RemoveDependentTexts(doc, dropped);
}

void PageNumberFormatAction(TDoc& doc, int32_t format, int32_t start) {
  std::vector<uint32_t> handles;
  for (int32_t i : SelectedSections(doc))
    if (TSection* s = SectionAt(doc, i)) handles.push_back(s->Handle());
  if (handles.empty()) return;
  // The format is clamped to 0..4. A start of -1 is kept; other starts are clamped to 0..32767, so
  // 40000 becomes 32767.
  const uint8_t f = uint8_t(std::clamp(format, 0, 4));
  const int32_t st = start == -1 ? -1 : std::clamp(start, 0, 32767);
  bool change = false;
  for (uint32_t h : handles)
    for (const auto& s : doc.Sections)
      if (s->Handle() == h && (s->PageNumberFormat != f || s->PageNumberStart != st)) change = true;
  // A step is recorded only when at least one selected section's format or start differs.
  if (!change) return;
  ApplySubOperation(doc, std::make_unique<TFormatPageNumberOperation>(doc, std::move(handles), f, st));
}

uint32_t CreateHeaderFooter(TDoc& doc, int32_t section, int slot) {
  TSection* s = SectionAt(doc, section);
  // Returns 0 and creates nothing for a missing section or a slot outside 0..kHeaderFooterSlots-1.
  if (!s || slot < 0 || slot >= kHeaderFooterSlots) return 0;
  // The three footer slots get the footer style; every other slot gets the header style.
  const bool footer = slot == hfEvenFooter || slot == hfFooter || slot == hfFirstFooter;
  auto range = std::make_unique<TField>();
  range->Kind = rkKind5;
  const uint32_t handle = range->Handle();
  TMemory content;
  AppendTag(content, tkRangeStart, handle);
  AppendTag(content, tkRangeEnd, handle);
  TParFormat format = DefaultParFormat();
  format.Style = StyleNamed(doc, footer ? "footer" : "header");
  TFragment f = OneParagraph(std::move(content), format);
  f.Objects.push_back(std::move(range));
  AppendHeaderText(doc, std::move(f));
  std::array<uint32_t, kHeaderFooterSlots> slots = s->HeaderFooter;
  // Only the chosen slot of this section changes. Other sections that shared the old text keep it.
  slots[size_t(slot)] = handle;
  SetSlots(doc, section, slots);
  return handle;
}

uint32_t CopyHeaderFooter(TDoc& doc, int32_t section, int slot, uint32_t from) {
  TSection* s = SectionAt(doc, section);
  int32_t first = 0, last = 0;
  // Also returns 0 when `from` names no header or footer text.
  if (!s || slot < 0 || slot >= kHeaderFooterSlots || !HeaderFooterParagraphs(doc, from, first, last)) return 0;
  auto range = std::make_unique<TField>();
  range->Kind = rkKind5;
  const uint32_t handle = range->Handle();
  // The text goes over as shown; fields and objects become their characters.
  TFragment f;
  for (int32_t i = first; i <= last; ++i) {
    TPar& p = *doc.Par(i);
    AppendFormatTags(f.Stream, p.StartFormat());
    // The range starts before the first paragraph's text and ends after the last paragraph's, so
    // the copy is one range spanning all its paragraphs. Each paragraph keeps its start format and
    // its paragraph format.
    if (i == first) AppendTag(f.Stream, tkRangeStart, handle);
    std::u16string text = p.WideText();
    if (!text.empty()) text.pop_back();  // the mark
    // Every character below 32 except tab (9) is removed.
    std::erase_if(text, [](char16_t c) { return c < 32 && c != 9; });
    AppendWideText(f.Stream, text);
    if (i == last) AppendTag(f.Stream, tkRangeEnd, handle);
    AppendTag(f.Stream, tkSpecial, scParMark);
    f.Stream.Append8(kParSeparator);
    AppendFormatRecord(f.Stream, p.Format);
    ++f.Separators;
  }
  f.Objects.push_back(std::move(range));
  AppendHeaderText(doc, std::move(f));
  std::array<uint32_t, kHeaderFooterSlots> slots = s->HeaderFooter;
  slots[size_t(slot)] = handle;
  SetSlots(doc, section, slots);
  return handle;
}

bool PageNumberSlotsFree(TDoc& doc, const TPageNumberOptions& options) {
  // All three chosen slots of each section are checked, and slots with no text are passed over. A
  // single paragraph that is neither empty nor a lone PAGE field refuses the whole action, with a
  // message.
  for (const auto& s : doc.Sections)
    for (int slot : ChosenSlots(options)) {
      int32_t first = 0, last = 0;
      if (!HeaderFooterParagraphs(doc, s->HeaderFooter[size_t(slot)], first, last)) continue;
      for (int32_t pi = first; pi <= last; ++pi)
        if (!EmptyOrPageOnly(doc, pi)) {
          ShowMessage(
              "This document contains one or more nonempty headers or footers. Page numbers cannot be inserted "
              "automatically in the existing headers/footers because this might affect the current contents of these "
              "headers or footers badly.\r\rTo insert a page number, please\r\r a) activate the \"View | Header and "
              "Footer\" mode,\r b) place the caret within the target header or footer,\r c) use the \"Insert Page "
              "Number\" button from the \"Header/Footer\" toolbar.");
          return false;
        }
    }
  return true;
}

void InsertPageNumbersStage(TDoc& doc, const TPageNumberOptions& o, int stage) {
  // Inside and outside alignment give even pages a different alignment from the others, so they
  // turn facing pages on.
  const bool facing = o.Align == paInsideAlign || o.Align == paOutsideAlign;
  if (stage == 1) {
    std::vector<uint32_t> handles;
    std::vector<TPageBlock> values;
    for (const auto& s : doc.Sections) {
      TPageBlock b = s->Page;
      if (facing) b.FacingPages = 1;
      // Stage 1 changes only page blocks. A different first page is set exactly when numbers are
      // not wanted on the first page.
      b.DifferentFirstPage = o.FirstPage ? 0 : 1;
      if (b == s->Page) continue;
      handles.push_back(s->Handle());
      values.push_back(b);
    }
    if (!handles.empty())
      ApplySubOperation(
          doc, std::make_unique<TChangePageParamsOperation>(doc, std::move(handles), std::move(values)));
    return;
  }
  const std::array<int, 3> slots = ChosenSlots(o);  // even, default, first
  // Slots that will show numbers get a text: their own or, as sections
  // usually have, that of the section before.
  for (size_t i = 0; i < doc.Sections.size(); ++i) {
    TSection& s = *doc.Sections[i];
    // Only the even and default slots are filled here. An even slot is skipped unless the section
    // has facing pages, and a slot that already has a text keeps it. First-page slots are numbered
    // only in texts they already have.
    for (int k = 0; k < 2; ++k) {
      const int slot = slots[size_t(k)];
      if (s.HeaderFooter[size_t(slot)] || (k == 0 && !s.Page.FacingPages)) continue;
      // The previous section was filled in its own turn, so one new text can run through many
      // sections. If three sections have no default text, one text is created for section 0 and
      // shared by sections 1 and 2.
      if (i > 0 && doc.Sections[i - 1]->HeaderFooter[size_t(slot)]) {
        std::array<uint32_t, kHeaderFooterSlots> linked = s.HeaderFooter;
        linked[size_t(slot)] = doc.Sections[i - 1]->HeaderFooter[size_t(slot)];
        SetSlots(doc, int32_t(i), linked);
      } else {
        CreateHeaderFooter(doc, int32_t(i), slot);
      }
    }
  }
  // Each text once, in the role of the first slot that names it (default first).
  std::map<uint32_t, int> roles;
  std::vector<uint32_t> order;
  // Slots are visited default first, then even, then first-page, so a shared text takes the role
  // of its earliest slot in that order. `order` keeps the sequence in which texts were first seen.
  for (int k : {1, 0, 2})
    for (const auto& s : doc.Sections) {
      const uint32_t h = s->HeaderFooter[size_t(slots[size_t(k)])];
      if (h && roles.emplace(h, k).second) order.push_back(h);
    }
  for (uint32_t h : order) {
    const int role = roles[h];
    int32_t align = o.Align;
    // Inside alignment gives even-page texts 2 and the others 0, and outside alignment the
    // reverse. Other alignments pass through, clamped to 0..2.
    if (o.Align == paInsideAlign) align = role == 0 ? 2 : 0;
    if (o.Align == paOutsideAlign) align = role == 0 ? 0 : 2;
    // First-page texts get a PAGE field only when numbers are wanted on the first page; otherwise
    // they become one paragraph with no field.
    const bool field = role != 2 || o.FirstPage;
    ReplaceHeaderText(doc, h, field, std::clamp(align, 0, 2));
  }
}

bool InsertPageNumbers(TDoc& doc, const TPageNumberOptions& options) {
  // The check runs before any step is recorded, so a refusal leaves nothing to undo.
  if (!PageNumberSlotsFree(doc, options)) return false;
  TUndoHistory& h = HistoryOf(doc);
  // The serial each operation will take is read before it runs.
  const int32_t first = NextOperationSerial();
  PerformOperation(doc, acPageNumbers, TActionArgs(&options, int32_t(1)));
  // The second step (before the follow-up that computes its fields) goes with the first.
  const int32_t second = NextOperationSerial();
  PerformOperation(doc, acPageNumbers, TActionArgs(&options, int32_t(2)));
  // The second operation is marked Chained only when both serials are still found in the history.
  if (TOperation* op = h.FindBySerial(second); op && h.FindBySerial(first)) op->Chained = true;
  return true;
}

bool RefusedAtLastNoteMark(TDoc& doc) {
  // The first range that includes the last mark of a note shows the message; true means the action
  // is refused.
  for (int i = 0; i < doc.Selection.Count(); ++i)
    if (IncludesLastNoteMark(doc, doc.Selection.Range(i))) {
      ShowMessage("Sorry, but this action is not possible when the selection includes the last paragraph mark of a "
                  "footnote/endnote.");
      return true;
    }
  return false;
}

bool RefusedInNotes(TDoc& doc) {
  for (int i = 0; i < doc.Selection.Count(); ++i) {
    const TRange& r = doc.Selection.Range(i);
    // Only the start and end paragraphs of each range, clamped into the document, are tested
    // against the note stories.
    for (int32_t par : {r.Start.Par, r.End.Par}) {
      const int story = doc.Story(std::clamp(par, 0, doc.ParCount() - 1));
      if (story == stFootnotes || story == stEndnotes) {
        ShowMessage("Sorry, but this action is not possible in footnotes/endnotes.");
        return true;
      }
    }
  }
  return false;
}

void InsertNoteAction(TDoc& doc, bool endnote, std::string_view customMark) {
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  // The reference goes at the end of the last range of the normalized selection. Outside the main
  // story, the action stops with a message.
  const TPosition at = sel.Last().End;
  if (at.Par < 0 || at.Par >= doc.ParCount() || doc.Story(at.Par) != stMain) {
    ShowMessage("Sorry, but this action is not possible in footnotes/endnotes.");
    return;
  }
  auto ref = std::make_unique<TField>();
  auto text = std::make_unique<TField>();
  ref->Kind = rkNoteRef;
  text->Kind = rkNoteText;
  // The reference and the text name each other as Partner, and they share the endnote flag and the
  // custom mark.
  ref->Partner = text->Handle();
  text->Partner = ref->Handle();
  ref->Endnote = text->Endnote = endnote;
  ref->CustomMark = text->CustomMark = std::string(customMark);
  const uint32_t refHandle = ref->Handle(), textHandle = text->Handle();

  // The reference mark, raised, at the end of the selection.
  TFragment mark;
  AppendTag(mark.Stream, tkRangeStart, refHandle);
  AppendTag(mark.Stream, caVertPos, 1);
  AppendMark(mark.Stream, customMark);
  AppendTag(mark.Stream, tkRangeEnd, refHandle);
  mark.Objects.push_back(std::move(ref));
  InsertFragment(doc, std::move(mark), at, 0);

  // The note text, in the order of the references.
  const int story = endnote ? stEndnotes : stFootnotes;
  // By default, the note text goes after the last paragraph of its story.
  int32_t dest = doc.StoryFirst(story) + doc.StoryParCount[story];
  if (doc.StoryParCount[story] > 0) {
    std::map<uint32_t, TPosition> refs;
    // Reference starts are keyed by field handle. The scan of the note story stops at the first
    // note text whose reference starts after `at`, and the new text goes before that paragraph.
    // With references at (3,5) and (10,0) and an insertion at (5,2), the new text lands just ahead
    // of the text for (10,0).
    for (const TFieldSpan& s : FieldSpans(doc, 0, doc.StoryLast(stMain))) refs[s.Field] = s.Start;
    for (const TFieldSpan& s : FieldSpans(doc, doc.StoryFirst(story), doc.StoryLast(story))) {
      const TField* f = FieldOf(s.Field);
      if (!f || f->Kind != rkNoteText) continue;
      auto r = refs.find(f->Partner);
      if (r != refs.end() && at < r->second) {
        dest = s.Start.Par;
        break;
      }
    }
  }
  TMemory content;
  AppendTag(content, tkRangeStart, textHandle);
  AppendTag(content, caVertPos, 1);
  AppendMark(content, customMark);
  AppendTag(content, caVertPos, 0);
  content.Append8(' ');
  AppendTag(content, tkRangeEnd, textHandle);
  TParFormat format = DefaultParFormat();
  format.Style = StyleNamed(doc, endnote ? "endnote text" : "footnote text");
  TFragment body = OneParagraph(std::move(content), format);
  body.Objects.push_back(std::move(text));
  ApplySubOperation(
      doc, std::make_unique<TInsDelOperation>(doc, std::move(body), TPosition(dest, 0), story, true));
  // Notes are renumbered once both parts exist. The caret then goes to character 2 of the new
  // note's paragraph.
  NumberNotes(doc, false);
  SetPostCaret(doc, TPosition(dest, 2));
}

void ConvertNotesAction(TDoc& doc, int32_t mode) {
  std::vector<uint32_t> notes;
  std::vector<TFieldSpan> spans = FieldSpans(doc, 0, doc.StoryLast(stMain));
  // Mode 0 takes references that lie wholly inside a selection range. Modes 1, 2 and 3 take every
  // footnote, every endnote, or every note reference of the main story; any other mode takes none.
  if (mode == 0) {
    TCompoundFragment sel = doc.Selection;
    sel.Normalize();
    for (const TFieldSpan& s : spans) {
      const TField* f = FieldOf(s.Field);
      if (!f || f->Kind != rkNoteRef) continue;
      for (int i = 0; i < sel.Count(); ++i)
        if (sel.Range(i).Start <= s.Start && s.End <= sel.Range(i).End) {
          notes.push_back(s.Field);
          break;
        }
    }
    // A caret in a note's text converts that note.
    const TPosition c = doc.Caret;
    // If the selection holds no reference and the caret is in a note story, the note texts
    // spanning the caret's paragraph supply their references through Partner.
    if (notes.empty() && c.Par < doc.ParCount() && (doc.Story(c.Par) == stFootnotes || doc.Story(c.Par) == stEndnotes)) {
      const int story = doc.Story(c.Par);
      for (const TFieldSpan& s : FieldSpans(doc, doc.StoryFirst(story), doc.StoryLast(story))) {
        const TField* f = FieldOf(s.Field);
        if (f && f->Kind == rkNoteText && s.Start.Par <= c.Par && c.Par <= s.End.Par) notes.push_back(f->Partner);
      }
    }
  } else {
    for (const TFieldSpan& s : spans) {
      const TField* f = FieldOf(s.Field);
      if (!f || f->Kind != rkNoteRef) continue;
      if (mode == 3 || (mode == 1 && !f->Endnote) || (mode == 2 && f->Endnote)) notes.push_back(s.Field);
    }
  }
  // When no notes are found there is no step and no renumbering.
  if (notes.empty()) return;
  ApplySubOperation(doc, std::make_unique<TConvertNotesOperation>(doc, std::move(notes)));
  NumberNotes(doc, false);
}

void FormatNotesAction(TDoc& doc, const TNoteSettings* footnotes, const TNoteSettings* endnotes,
                       const std::vector<int32_t>& sections) {
  std::vector<uint32_t> handles;
  std::vector<std::pair<TNoteSettings, TNoteSettings>> values;
  for (int32_t i : sections) {
    TSection* s = SectionAt(doc, i);
    if (!s) continue;
    // A null settings pointer keeps the section's current settings for that kind of note.
    TNoteSettings fn = footnotes ? *footnotes : s->Footnotes;
    TNoteSettings en = endnotes ? *endnotes : s->Endnotes;
    // Restart is clamped to 0..2 for footnotes and 0..1 for endnotes, and Start to 0..32767 for
    // both. Sections that are unchanged after clamping are skipped.
    fn.Restart = std::clamp(fn.Restart, 0, 2);
    en.Restart = std::clamp(en.Restart, 0, 1);
    fn.Start = std::clamp(fn.Start, 0, 32767);
    en.Start = std::clamp(en.Start, 0, 32767);
    if (fn == s->Footnotes && en == s->Endnotes) continue;
    handles.push_back(s->Handle());
    values.emplace_back(fn, en);
  }
  if (handles.empty()) return;
  ApplySubOperation(doc, std::make_unique<TFormatNotesOperation>(doc, std::move(handles), std::move(values)));
  // Renumbering runs only after a step has been applied.
  NumberNotes(doc, false);
}
