/*
 * Implements the undoable sub-operations on range objects, whose start and end markers are tags
 * inside paragraph streams that are found by scanning each paragraph. FindTag turns a tag's byte
 * offset into a character position, and FindRange and the marker operation record these positions
 * so that markers can go back where they stood. Each Undo toggles or swaps stored state, so the
 * same call serves for both undo and redo.
 */
#include "editing/FieldOps.h"

#include <algorithm>

#include "base/Errors.h"
#include "editing/Hyperlinks.h"
#include "editing/InsDel.h"
#include "editing/PostActions.h"
#include "model/Tags.h"

namespace {
// Offset of the tag of `kind` naming `field` in `p`, or npos; `ch` gets the
// number of characters before it.
size_t FindTag(const TPar& p, uint8_t kind, uint32_t field, int32_t& ch) {
  // Text items and character tags advance `ch`, while any other tag adds nothing. Markers at one
  // place therefore share the same character position.
  TStreamScanner s(p.Content);
  TStreamItem it;
  ch = 0;
  while (s.Next(it)) {
    if (!it.IsTag) {
      ch += int32_t(it.Length);
    } else if (it.Kind == kind && it.Value == field) {
      return it.Offset;
    } else if (IsCharTag(it.Kind)) {
      ++ch;
    }
  }
  return std::string::npos;
}

void InsertTag(TDoc& doc, const TPosition& at, uint8_t kind, uint32_t field) {
  if (at.Par < 0 || at.Par >= doc.ParCount()) throw TError("Paragraph index out of range - TInsDelFieldOperation.Redo");
  TPar& p = *doc.Par(at.Par);
  uint8_t tag[kTagSize];
  MakeTag(tag, kind, field);
  // The character index is clamped to the paragraph's last character, so a position past the end
  // still puts the tag before that last character.
  p.Content.Insert(InsertionOffset(p, std::min(at.Char, p.CharCount() - 1)), tag, kTagSize);
  p.ContentChanged();
  RefreshParagraph(doc, at.Par);
}

void RemoveTag(TDoc& doc, int32_t par, uint8_t kind, uint32_t field) {
  TPar& p = *doc.Par(par);
  int32_t ch;
  size_t off = FindTag(p, kind, field, ch);
  // A tag that is not there is ignored, so removing an already removed marker does nothing.
  if (off == std::string::npos) return;
  p.Content.Delete(off, kTagSize);
  p.ContentChanged();
  RefreshParagraph(doc, par);
}
}  // namespace

bool FindRange(TDoc& doc, uint32_t field, TPosition& start, TPosition& end, int first, int last) {
  // A negative or too large `last` means the search runs up to the document's last paragraph.
  if (last < 0 || last >= doc.ParCount()) last = doc.ParCount() - 1;
  bool haveStart = false;
  for (int32_t pi = std::max(first, 0); pi <= last; ++pi) {
    const TPar& p = *doc.Par(pi);
    int32_t ch;
    // Only the first start tag counts. The end is looked for from the start's paragraph onward,
    // that paragraph included, so an end tag in an earlier paragraph is not found and the result
    // is false. `start` may be set even when false is returned.
    if (!haveStart && FindTag(p, tkRangeStart, field, ch) != std::string::npos) {
      start = TPosition(pi, ch);
      haveStart = true;
    }
    if (haveStart && FindTag(p, tkRangeEnd, field, ch) != std::string::npos) {
      end = TPosition(pi, ch);
      return true;
    }
  }
  return false;
}

TInsDelFieldOperation::TInsDelFieldOperation(TDoc& doc, uint32_t field, int markers)
    : TSubOperation(doc), Field(field), Markers(markers), Present(true) {}

TInsDelFieldOperation::TInsDelFieldOperation(TDoc& doc, std::unique_ptr<TField> field, const TPosition& start,
                                             const TPosition& end, int markers)
    : TSubOperation(doc), Field(field->Handle()), Start(start), End(end), Markers(markers), Present(false),
      Owned(std::move(field)) {}

void TInsDelFieldOperation::Undo() {
  if (Present)
    Remove();
  else
    Insert();
}

void TInsDelFieldOperation::Insert() {
  TDoc& doc = *Doc;
  // Both markers at one position go in as one block with the start first, so the pair stays in
  // start-then-end order at that character.
  if ((Markers & mkBoth) == mkBoth && Start.Par == End.Par && Start.Char == End.Char) {
    TPar& p = *doc.Par(Start.Par);
    uint8_t tags[2 * kTagSize];
    MakeTag(tags, tkRangeStart, Field);
    MakeTag(tags + kTagSize, tkRangeEnd, Field);
    p.Content.Insert(InsertionOffset(p, std::min(Start.Char, p.CharCount() - 1)), tags, sizeof tags);
    p.ContentChanged();
    RefreshParagraph(doc, Start.Par);
  } else {
    // The end first, so the start's offset stays valid.
    if (Markers & mkEnd) InsertTag(doc, End, tkRangeEnd, Field);
    if (Markers & mkStart) InsertTag(doc, Start, tkRangeStart, Field);
  }
  // The range list takes the field object only when both markers went in, and Remove takes it back
  // under the same condition.
  if ((Markers & mkBoth) == mkBoth && Owned) doc.Ranges.push_back(std::move(Owned));
  Present = true;
}

void TInsDelFieldOperation::Remove() {
  TDoc& doc = *Doc;
  TPosition s, e;
  if (!FindRange(doc, Field, s, e)) {
    // A lone marker: look for each on its own.
    s = e = TPosition();
  }
  // Each marker's current position is recorded in Start or End before its tag is deleted, so the
  // next Insert puts it back at the same character.
  if (Markers & mkStart) {
    for (int32_t pi = 0; pi < doc.ParCount(); ++pi) {
      int32_t ch;
      if (FindTag(*doc.Par(pi), tkRangeStart, Field, ch) != std::string::npos) {
        Start = TPosition(pi, ch);
        RemoveTag(doc, pi, tkRangeStart, Field);
        break;
      }
    }
  }
  if (Markers & mkEnd) {
    for (int32_t pi = 0; pi < doc.ParCount(); ++pi) {
      int32_t ch;
      if (FindTag(*doc.Par(pi), tkRangeEnd, Field, ch) != std::string::npos) {
        End = TPosition(pi, ch);
        RemoveTag(doc, pi, tkRangeEnd, Field);
        break;
      }
    }
  }
  if ((Markers & mkBoth) == mkBoth) {
    auto it = std::find_if(doc.Ranges.begin(), doc.Ranges.end(), [&](const auto& f) { return f && f->Handle() == Field; });
    if (it != doc.Ranges.end()) {
      Owned = std::move(*it);
      doc.Ranges.erase(it);
    }
  }
  Present = false;
}

void TEditFieldOperation::Undo() {
  // Swapping makes the call its own inverse, so redo uses the same step. A field that no longer
  // exists is left alone.
  if (TField* f = FieldOf(Field)) std::swap(f->Text, Text);
}

std::string FieldProperty(const TField& field, char property) {
  // Only a hyperlink field splits its text into parts. The letter 'T', any other object and any
  // unknown letter give the whole text.
  if (property == 'T' || field.Kind != rkField || field.FieldType != ftHyperlink) return field.Text;
  THyperlinkCode code = ParseHyperlink(field.Text);
  switch (property) {
    case 'A': return code.Target;
    case 'L': return code.Bookmark;
    case 'O': return code.Tip;
    default: return field.Text;
  }
}

void SetFieldProperty(TField& field, char property, const std::string& value) {
  if (property == 'T' || field.Kind != rkField || field.FieldType != ftHyperlink) {
    field.Text = value;
    return;
  }
  // The text is parsed, one part is replaced and the whole is composed again, so the other parts
  // are kept.
  THyperlinkCode code = ParseHyperlink(field.Text);
  switch (property) {
    case 'A': code.Target = value; break;
    case 'L': code.Bookmark = value; break;
    case 'O': code.Tip = value; break;
    default: field.Text = value; return;
  }
  field.Text = ComposeHyperlink(code);
}

void TChangeFieldPropsOperation::Undo() {
  TField* f = FieldOf(Field);
  if (!f) return;
  // The current value is read before it is overwritten and then stored, so the next run brings it
  // back.
  std::string old = FieldProperty(*f, Property);
  SetFieldProperty(*f, Property, Text);
  Text = std::move(old);
}

namespace {
// Where a note's reference stands in the text, for ordering note texts.
TPosition ReferencePosition(TDoc& doc, uint32_t ref) {
  TPosition s, e;
  // A reference without markers gets paragraph INT32_MAX, so it sorts after the position of any
  // placed reference.
  if (!FindRange(doc, ref, s, e)) return TPosition(INT32_MAX, 0);
  return s;
}

void ConvertNote(TDoc& doc, uint32_t refHandle) {
  TField* ref = FieldOf(refHandle);
  TField* text = ref ? FieldOf(ref->Partner) : nullptr;
  if (!ref || !text || ref->Kind != rkNoteRef) throw TError("Not a note reference - TConvertNotesOperation.Undo");
  const int from = text->Endnote ? stEndnotes : stFootnotes;
  const int to = from == stFootnotes ? stEndnotes : stFootnotes;
  TPosition s, e;
  if (doc.StoryParCount[from] == 0 || !FindRange(doc, text->Handle(), s, e, doc.StoryFirst(from), doc.StoryLast(from)))
    throw TError("Note text not found - TConvertNotesOperation.Undo");
  const TPosition mine = ReferencePosition(doc, refHandle);
  // Before the first note of the other story whose reference comes later.
  int32_t dest = doc.StoryFirst(to) + doc.StoryParCount[to];
  for (int32_t pi = doc.StoryFirst(to); pi <= doc.StoryLast(to); ++pi) {
    TStreamScanner sc(doc.Par(pi)->Content);
    TStreamItem it;
    bool found = false;
    while (sc.Next(it) && !found) {
      if (!it.IsTag || it.Kind != tkRangeStart) continue;
      const TField* f = FieldOf(it.Value);
      // A paragraph qualifies when a note text starting in it belongs to a reference that stands
      // after this note's reference, which keeps the target story in reference order.
      if (f && f->Kind == rkNoteText && mine < ReferencePosition(doc, f->Partner)) found = true;
    }
    if (found) {
      dest = pi;
      break;
    }
  }
  // The note text covers every paragraph from its start marker's paragraph to its end marker's,
  // and the two story counts shift by that many.
  const int32_t count = e.Par - s.Par + 1;
  doc.StoryParCount[from] -= count;
  doc.StoryParCount[to] += count;
  std::vector<std::unique_ptr<TPar>> moving;
  for (int32_t i = 0; i < count; ++i) moving.push_back(std::move(doc.Paragraphs[size_t(s.Par + i)]));
  doc.Paragraphs.erase(doc.Paragraphs.begin() + s.Par, doc.Paragraphs.begin() + s.Par + count);
  // Erasing moved later paragraphs down, so a destination after the block moves back by `count`.
  // For example, with the text in paragraphs 10 and 11 (count 2) and dest 20, the block goes in at
  // 18.
  if (dest > s.Par) dest -= count;
  doc.Paragraphs.insert(doc.Paragraphs.begin() + dest, std::make_move_iterator(moving.begin()),
                        std::make_move_iterator(moving.end()));
  doc.RenumberFrom(std::min(dest, s.Par));
  // Both flags flip together, so converting the same note again moves it back.
  ref->Endnote = text->Endnote = !text->Endnote;
  InvalidateLayout(doc, 0);
}
}  // namespace

void TConvertNotesOperation::Undo() {
  // Notes are moved one at a time in list order, each placed by its reference position. Because a
  // conversion toggles, the same call serves for redo.
  for (uint32_t note : Notes) ConvertNote(*Doc, note);
}
