/*
 * Counts what the selection touches, range by range: pictures and OLE objects inside it, fields
 * and hyperlinks whose span concerns it, note references, and, in footnote or endnote text, the
 * notes whose text holds it. Field handles pass through one set for all ranges, so a field reached
 * from two ranges counts once. Picture positions come from ObjectsInParagraph, field spans from
 * FieldSpans, and note marks from each paragraph's range tags.
 */
#include "commands/SelectionObjects.h"

#include <algorithm>
#include <set>

#include "editing/Browse.h"
#include "model/Document.h"
#include "model/FieldResults.h"

namespace {
// A span concerns a range when they overlap; a caret counts when the span holds it.
bool Concerns(const TFieldSpan& s, const TRange& r) {
  // For a caret both ends are inclusive, so a caret just after a field's last character still
  // concerns that field.
  if (r.Empty()) return s.Start <= r.Start && r.Start <= s.End;
  return s.Start < r.End && r.Start < s.End;
}
}  // namespace

TSelectionObjects SelectionObjects(const TDoc& doc) {
  TSelectionObjects out;
  std::set<uint32_t> seen, notes;
  for (int i = 0; i < doc.Selection.Count(); ++i) {
    const TRange& r = doc.Selection.Range(i);
    if (r.Start.Par < 0 || r.End.Par >= doc.ParCount()) continue;
    for (int32_t p = r.Start.Par; p <= r.End.Par; ++p)
      for (int32_t c : ObjectsInParagraph(doc, p, bkGraphic))
        if (TPosition(p, c) >= r.Start && TPosition(p, c) < r.End) ++out.Pictures;
    const int story = doc.Story(r.Start.Par);
    if (story == stFootnotes || story == stEndnotes) {
      // A note's text runs from its mark to the next one: the last mark at
      // or before the start, and every mark inside.
      uint32_t noteAtStart = 0;
      // The scan starts at the story's first paragraph, not the range's, because the note holding
      // the start may begin several paragraphs earlier.
      for (int32_t p = doc.StoryFirst(story); p <= r.End.Par; ++p)
        ForEachRangeTag(*doc.Par(p), [&](int kind, uint32_t handle, int32_t chars) {
          const TField* f = kind == tkRangeStart ? FieldOf(handle) : nullptr;
          if (!f || f->Kind != rkNoteText) return;
          TPosition at(p, chars);
          if (at <= r.Start)
            noteAtStart = handle;
          else if (at < r.End)
            notes.insert(handle);
        });
      if (noteAtStart) notes.insert(noteAtStart);
    }
    for (const TFieldSpan& s : FieldSpans(doc, r.Start.Par, r.End.Par)) {
      const TField* f = FieldOf(s.Field);
      if (!f || f->Kind == rkNoteText) continue;
      if (!Concerns(s, r) || !seen.insert(s.Field).second) continue;
      if (f->Kind == rkField) {
        if (f->FieldType == ftHyperlink)
          ++out.Hyperlinks;
        else
          out.Fields.push_back(s.Field);
      } else if (f->Kind == rkNoteRef && !r.Empty()) {
        // A caret inside a reference does not count it; only a selection that is not empty does.
        ++(f->Endnote ? out.EndnoteRefs : out.FootnoteRefs);
      }
    }
  }
  // Selected references take precedence: their counts become the note counts, and the notes found
  // in note text are ignored.
  if (out.FootnoteRefs + out.EndnoteRefs > 0) {
    out.Footnotes = out.FootnoteRefs, out.Endnotes = out.EndnoteRefs;
  } else {
    for (uint32_t n : notes)
      if (const TField* f = FieldOf(n)) ++(f->Endnote ? out.Endnotes : out.Footnotes);
  }
  return out;
}
