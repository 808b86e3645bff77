/*
 * Locates objects of a browse kind inside paragraphs, and steps from a position to the nearest
 * such object within its story. ObjectsInParagraph scans one paragraph's content stream for
 * picture and OLE tags, or for range-start tags whose field matches the kind. BrowseTarget walks
 * paragraph by paragraph from the caret using it, and handles sections and headings separately,
 * through the section ranges and the paragraph styles. NoteReferences collects the note references
 * of the main story.
 */
#include "editing/Browse.h"

#include <algorithm>

#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/Paragraph.h"
#include "model/Styles.h"
#include "model/Tags.h"

namespace {
bool Matches(const TField& f, int32_t kind, bool noteText) {
  switch (kind) {
    case bkField: return f.Kind == rkField;
    case bkHyperlink: return f.Kind == rkField && f.FieldType == ftHyperlink;
    case bkBookmark: return f.Kind == rkBookmark;
    case bkFootnote:
    case bkEndnote:
      // Inside footnote or endnote text these kinds match the starts of note text; elsewhere they
      // match the references.
      return f.Kind == (noteText ? rkNoteText : rkNoteRef) && f.Endnote == (kind == bkEndnote);
    default: return false;
  }
}

bool IsHeading(const TDoc& doc, const TPar& par) {
  const TStyle* s = doc.StyleList ? doc.StyleList->Style(par.Format.Style) : nullptr;
  // A paragraph with no style list or no known style is not a heading.
  return s && s->StyleId >= 1 && s->StyleId <= 9;
}
}  // namespace

std::vector<int32_t> ObjectsInParagraph(const TDoc& doc, int32_t parIndex, int32_t kind) {
  std::vector<int32_t> out;
  if (parIndex < 0 || parIndex >= doc.ParCount()) return out;
  const TPar& par = *doc.Par(parIndex);
  const int story = doc.Story(parIndex);
  const bool noteText = story == stFootnotes || story == stEndnotes;
  TStreamScanner scan(par.Content);
  TStreamItem item;
  while (scan.Next(item)) {
    if (!item.IsTag) continue;
    bool hit = false;
    if (kind == bkGraphic) {
      hit = item.Kind == tkPicture || item.Kind == tkOleObject;
    } else if (item.Kind == tkRangeStart) {
      const TField* f = FieldOf(item.Value);
      hit = f && Matches(*f, kind, noteText);
    }
    if (hit) {
      const int32_t at = par.OffsetToChar(item.Offset);
      // Matching tags that follow one another at the same character give only one entry.
      if (out.empty() || out.back() != at) out.push_back(at);
    }
  }
  return out;
}

bool BrowseTarget(const TDoc& doc, const TPosition& from, int32_t kind, bool next, TPosition& out) {
  if (from.Par < 0 || from.Par >= doc.ParCount()) return false;
  const int story = doc.Story(from.Par);
  const int32_t first = doc.StoryFirst(story), last = doc.StoryLast(story);
  if (kind == bkSection) {
    if (story != stMain) return false;
    const int32_t s = doc.SectionIndexOf(from.Par);
    if (s < 0 || size_t(s) >= doc.SectionRanges.size()) return false;
    int32_t target = s;
    if (next) {
      if (size_t(s) + 1 >= doc.SectionRanges.size()) return false;
      target = s + 1;
    } else if (s > 0) {
      target = s - 1;
    }
    out = TPosition(doc.SectionRanges[size_t(target)].First, 0);
    return true;
  }
  if (kind == bkHeading) {
    // The caret's own paragraph is never a heading target, because the search starts one paragraph
    // away.
    for (int32_t p = from.Par + (next ? 1 : -1); p >= first && p <= last; p += next ? 1 : -1)
      if (IsHeading(doc, *doc.Par(p))) {
        out = TPosition(p, 0);
        return true;
      }
    return false;
  }
  if (kind != bkGraphic && kind != bkField && kind != bkHyperlink && kind != bkBookmark && kind != bkFootnote &&
      kind != bkEndnote)
    return false;
  // Paragraph by paragraph from the caret's.
  for (int32_t p = from.Par; p >= first && p <= last; p += next ? 1 : -1) {
    const std::vector<int32_t> at = ObjectsInParagraph(doc, p, kind);
    if (next) {
      for (int32_t c : at)
        if (p > from.Par || c > from.Char) {
          out = TPosition(p, c);
          return true;
        }
    } else {
      for (auto it = at.rbegin(); it != at.rend(); ++it)
        if (p < from.Par || *it < from.Char) {
          out = TPosition(p, *it);
          return true;
        }
    }
  }
  return false;
}

std::vector<TPosition> NoteReferences(const TDoc& doc, bool endnotes) {
  std::vector<TPosition> out;
  const int32_t last = doc.StoryLast(stMain);
  for (int32_t p = doc.StoryFirst(stMain); p <= last; ++p)
    for (int32_t c : ObjectsInParagraph(doc, p, endnotes ? bkEndnote : bkFootnote)) out.emplace_back(p, c);
  return out;
}
