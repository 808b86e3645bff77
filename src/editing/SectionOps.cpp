/*
 * Sub-operations that change section settings and header/footer links, plus the helpers a deletion
 * uses to tidy sections and their texts. Every operation names sections by handle and looks each
 * one up again on every call through SectionByHandle, which throws if the section has left the
 * document. Most Undo methods swap the stored value with the section's live one, so after a call
 * the operation holds what it replaced, and calling it again puts that back; each then invalidates
 * layout. JoinSectionHeaders, DependentTexts and RemoveDependentTexts run during deletions and
 * record their own sub-operations through AddSubOperation.
 */
#include "editing/SectionOps.h"

#include <algorithm>

#include "base/Errors.h"
#include "editing/FieldOps.h"
#include "editing/History.h"
#include "editing/InsDel.h"
#include "editing/PostActions.h"
#include "model/Fields.h"
#include "model/Tags.h"

namespace {
// Linear search by handle that skips null entries; the thrown error names the calling method
// through `where`.
TSection& SectionByHandle(TDoc& doc, uint32_t handle, const char* where) {
  for (auto& s : doc.Sections)
    if (s && s->Handle() == handle) return *s;
  throw TError(std::string("Section not in the document - ") + where);
}

// Relayout starts at the first paragraph of the section's range. If the handle is not found, or
// SectionRanges is shorter than Sections, the whole document is relaid out from paragraph 0.
void RelayoutSection(TDoc& doc, uint32_t handle) {
  for (size_t i = 0; i < doc.Sections.size(); ++i)
    if (doc.Sections[i]->Handle() == handle && i < doc.SectionRanges.size()) {
      InvalidateLayout(doc, doc.SectionRanges[i].First);
      return;
    }
  InvalidateLayout(doc, 0);
}

// Removes whole paragraphs [first, last] of `story`.
void RemoveParagraphs(TDoc& doc, int32_t first, int32_t last, int story) {
  if (first > last) return;
  // The span runs from the start of `first` to the start of `last + 1`, so the paragraph mark of
  // `last` goes too. The operation is done at once and then recorded, so undo brings the text
  // back.
  auto op = std::make_unique<TInsDelOperation>(doc, TPosition(first, 0), TPosition(last + 1, 0), story, true);
  op->Redo();
  AddSubOperation(doc, std::move(op));
}

// Removes the paragraphs a range object spans in `story`.
void RemoveRangeText(TDoc& doc, uint32_t handle, int story) {
  // An empty story has nothing to search, and a range object not found in the story is left alone
  // without an error.
  if (doc.StoryParCount[story] == 0) return;
  TPosition s, e;
  if (!FindRange(doc, handle, s, e, doc.StoryFirst(story), doc.StoryLast(story))) return;
  RemoveParagraphs(doc, s.Par, e.Par, story);
}
}  // namespace

// Copies everything but the header/footer links, which TAssignSectOperation saves on its own.
TSectionSettings SettingsOf(const TSection& s) {
  return {s.Layout, s.Page, s.PageNumberFormat, s.PageNumberStart, s.Footnotes, s.Endnotes};
}

void SetSettings(TSection& s, const TSectionSettings& v) {
  s.Layout = v.Layout;
  s.Page = v.Page;
  s.PageNumberFormat = v.PageNumberFormat;
  s.PageNumberStart = v.PageNumberStart;
  s.Footnotes = v.Footnotes;
  s.Endnotes = v.Endnotes;
  // Set so the section's metrics are worked out again after any settings change.
  s.MetricsDirty = true;
}

TChangePageParamsOperation::TChangePageParamsOperation(TDoc& doc, std::vector<uint32_t> sections,
                                                       std::vector<TPageBlock> values)
    : TSubOperation(doc), Sections(std::move(sections)), Values(std::move(values)) {}

void TChangePageParamsOperation::Undo() {
  TDoc& doc = *Doc;
  doc.PushClearFlag(11);
  doc.PushSetFlag(15);
  doc.PushSetFlag(19);
  try {
    for (size_t i = 0; i < Sections.size() && i < Values.size(); ++i)
    {
      TSection& s = SectionByHandle(doc, Sections[i], "TChangePageParamsOperation.Undo");
      // After the swap, Values[i] holds the page block that was live, ready for the next call.
      std::swap(s.Page, Values[i]);
      s.MetricsDirty = true;
    }
    InvalidateLayout(doc, -1);
  } catch (...) {
    // The three flags pushed above are popped on the error path too, so a missing section cannot
    // leave the flag stack unbalanced.
    doc.PopFlags(3);
    throw;
  }
  doc.PopFlags(3);
}

TFormatSectOperation::TFormatSectOperation(TDoc& doc, std::vector<uint32_t> sections,
                                           std::vector<TSectionSettings> values)
    : TSubOperation(doc), Sections(std::move(sections)), Values(std::move(values)) {}

void TFormatSectOperation::Undo() {
  // Only as many sections as both vectors cover are changed.
  for (size_t i = 0; i < Sections.size() && i < Values.size(); ++i) {
    TSection& s = SectionByHandle(*Doc, Sections[i], "TFormatSectOperation.Undo");
    // Goes through SetSettings rather than a swap so that MetricsDirty is set; `now` keeps the old
    // block for the next call.
    TSectionSettings now = SettingsOf(s);
    SetSettings(s, Values[i]);
    Values[i] = now;
  }
  if (!Sections.empty()) RelayoutSection(*Doc, Sections.front());
}

// Exchanging the two blocks is its own inverse, so one call both undoes and redoes it; layout
// restarts at paragraph 0 because the two sections may be anywhere.
void TExchangeSectFormattingOperation::Undo() {
  TSection& a = SectionByHandle(*Doc, A, "TExchangeSectFormattingOperation.Undo");
  TSection& b = SectionByHandle(*Doc, B, "TExchangeSectFormattingOperation.Undo");
  TSectionSettings va = SettingsOf(a);
  SetSettings(a, SettingsOf(b));
  SetSettings(b, va);
  InvalidateLayout(*Doc, 0);
}

// Takes the snapshot at creation, before any Redo, so Undo can restore both the settings and the
// links that CopySettingsFrom overwrites.
TAssignSectOperation::TAssignSectOperation(TDoc& doc, uint32_t target, uint32_t source)
    : TSubOperation(doc), Target(target), Source(source) {
  const TSection& t = SectionByHandle(doc, target, "TAssignSectOperation.Create");
  Saved = SettingsOf(t);
  SavedHeaderFooter = t.HeaderFooter;
}

void TAssignSectOperation::Redo() {
  TSection& t = SectionByHandle(*Doc, Target, "TAssignSectOperation.Redo");
  const TSection& s = SectionByHandle(*Doc, Source, "TAssignSectOperation.Redo");
  t.CopySettingsFrom(s);
  RelayoutSection(*Doc, Target);
}

void TAssignSectOperation::Undo() {
  TSection& t = SectionByHandle(*Doc, Target, "TAssignSectOperation.Undo");
  SetSettings(t, Saved);
  t.HeaderFooter = SavedHeaderFooter;
  RelayoutSection(*Doc, Target);
}

// Swapping the whole slot array makes this call its own inverse.
void TChangeSectHeadersOperation::Undo() {
  TSection& s = SectionByHandle(*Doc, Section, "TChangeSectHeadersOperation.Undo");
  std::swap(s.HeaderFooter, Slots);
  RelayoutSection(*Doc, Section);
}

void TChangeSectBreakOperation::Undo() {
  TDoc& doc = *Doc;
  // Refuses unless `Par` exists and really ends with a section break.
  if (Par < 0 || Par >= doc.ParCount() || doc.Par(Par)->EndChar() != ccSectionBreak)
    throw TError("No section break at the paragraph - TChangeSectBreakOperation.Undo");
  const TPar& p = *doc.Par(Par);
  // The section's handle is read from the tag that closes the paragraph, its last kTagSize bytes
  // of content.
  uint32_t handle = TagValue(p.Content.Data() + p.Content.Size() - kTagSize);
  TSection& s = SectionByHandle(doc, handle, "TChangeSectBreakOperation.Undo");
  std::swap(s.Layout.BreakKind, Kind);
  s.MetricsDirty = true;
  // Continuous breaks need the section laid out from its start.
  RelayoutSection(doc, handle);
}

TFormatNotesOperation::TFormatNotesOperation(TDoc& doc, std::vector<uint32_t> sections,
                                             std::vector<std::pair<TNoteSettings, TNoteSettings>> values)
    : TSubOperation(doc), Sections(std::move(sections)), Values(std::move(values)) {}

void TFormatNotesOperation::Undo() {
  for (size_t i = 0; i < Sections.size() && i < Values.size(); ++i) {
    TSection& s = SectionByHandle(*Doc, Sections[i], "TFormatNotesOperation.Undo");
    std::swap(s.Footnotes, Values[i].first);
    std::swap(s.Endnotes, Values[i].second);
  }
  InvalidateLayout(*Doc, -1);
}

// Every section gets the same pair; for example, three sections with format 2 and start 1 give
// Values = {(2,1),(2,1),(2,1)}.
TFormatPageNumberOperation::TFormatPageNumberOperation(TDoc& doc, std::vector<uint32_t> sections, uint8_t format,
                                                       int32_t start)
    : TSubOperation(doc), Sections(std::move(sections)), Values(Sections.size(), {format, start}) {}

void TFormatPageNumberOperation::Undo() {
  // No bound on Values is needed here, since the constructor sized it to Sections.
  for (size_t i = 0; i < Sections.size(); ++i) {
    TSection& s = SectionByHandle(*Doc, Sections[i], "TFormatPageNumberOperation.Undo");
    std::swap(s.PageNumberFormat, Values[i].first);
    std::swap(s.PageNumberStart, Values[i].second);
  }
  InvalidateLayout(*Doc, -1);
}

void JoinSectionHeaders(TDoc& doc, int32_t firstPar, int32_t lastPar) {
  // Acts only when both ends lie in the main story; the check on `lastPar` keeps the Story call in
  // range.
  if (doc.Story(firstPar) != stMain || lastPar >= doc.ParCount() || doc.Story(lastPar) != stMain) return;
  TSection* earlier = doc.SectionOf(firstPar);
  TSection* later = doc.SectionOf(lastPar);
  if (!earlier || !later || earlier == later) return;
  std::array<uint32_t, kHeaderFooterSlots> slots{};
  bool changed = false;
  // Keeps every slot the later section already has, and fills only its empty (0) slots from the
  // earlier section. For example, later {0, h7} with earlier {h3, h5} becomes {h3, h7}.
  for (int i = 0; i < kHeaderFooterSlots; ++i) {
    slots[size_t(i)] = later->HeaderFooter[size_t(i)];
    if (slots[i] == 0 && earlier->HeaderFooter[size_t(i)] != 0) {
      slots[i] = earlier->HeaderFooter[size_t(i)];
      changed = true;
    }
  }
  if (!changed) return;
  // The merged array is applied at once and recorded, so undo restores the later section's own
  // links.
  auto op = std::make_unique<TChangeSectHeadersOperation>(doc, later->Handle(), slots);
  op->Redo();
  AddSubOperation(doc, std::move(op));
}

// A note reference yields the note text of its partner field, in the endnote or footnote story by
// the partner's flag. A removed section yields each nonzero header/footer slot, marked shared.
std::vector<TDependentText> DependentTexts(const std::vector<std::unique_ptr<THandleObject>>& removed) {
  std::vector<TDependentText> out;
  for (const auto& obj : removed) {
    if (const TField* f = dynamic_cast<const TField*>(obj.get())) {
      // A partner that FieldOf cannot find adds nothing.
      const TField* text = f->Kind == rkNoteRef ? FieldOf(f->Partner) : nullptr;
      if (text) out.push_back({text->Handle(), text->Endnote ? stEndnotes : stFootnotes, false});
    } else if (const TSection* s = dynamic_cast<const TSection*>(obj.get())) {
      for (uint32_t slot : s->HeaderFooter)
        if (slot) out.push_back({slot, stHeadersFooters, true});
    }
  }
  return out;
}

void RemoveDependentTexts(TDoc& doc, const std::vector<TDependentText>& texts) {
  for (const TDependentText& t : texts) {
    // Shared texts are checked against the sections still in the document, so a text the removed
    // section alone linked is deleted, while one another section links is kept.
    if (t.Shared) {
      bool used = false;
      for (const auto& other : doc.Sections)
        used |= std::find(other->HeaderFooter.begin(), other->HeaderFooter.end(), t.Range) != other->HeaderFooter.end();
      if (used) continue;
    }
    RemoveRangeText(doc, t.Range, t.Story);
  }
}
