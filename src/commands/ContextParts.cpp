/*
 * Works out what lies under a context-menu click (picture, fields, links, tables of contents, note
 * references, note text, list) and turns it into a menu. ContextTargetAt gathers section flags and
 * details into a TContextTarget, and ContextMenuFor composes the menu from those flags, then
 * rewrites the captions of known item ids with run-time text.
 */
#include "commands/ContextParts.h"

#include "base/Format.h"
#include "model/FieldCode.h"
#include "model/FieldResults.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/Lists.h"
#include "model/Tags.h"

namespace {
constexpr int kStyleRefType = 10;  // STYLEREF

// An out-of-range index counts as no object, so callers may pass Char - 1 at the start of a
// paragraph.
bool IsObjectChar(TPar& p, int32_t i) {
  if (i < 0 || i >= p.CharCount()) return false;
  const uint8_t c = p.CharAt(i);
  return c == ccPicture || c == ccOleObject;
}

void SetCaption(TMenu& menu, int32_t id, std::string caption) {
  if (TMenuItem* item = FindMenuItem(menu, id)) item->Caption = std::move(caption);
}
}  // namespace

TContextTarget ContextTargetAt(TDoc& doc, const TPosition& at) {
  TContextTarget t;
  if (at.Par < 0 || at.Par >= doc.ParCount()) return t;
  TPar& p = *doc.Par(at.Par);
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  const TRange first = sel.First();
  // A selection of exactly one range over one character that is a picture or object counts even
  // when the click lies elsewhere.
  const bool onePicture = sel.Count() == 1 && first.Start.Par == first.End.Par &&
                          first.End.Char == first.Start.Char + 1 && IsObjectChar(*doc.Par(first.Start.Par), first.Start.Char);
  // A click lands on the nearer edge of a picture: either side counts.
  t.Picture = onePicture || IsObjectChar(p, at.Char) || IsObjectChar(p, at.Char - 1);
  if (t.Picture) t.Sections |= cmObject;
  bool link = false, toc = false;
  for (const TFieldSpan& s : FieldSpans(doc, at.Par, at.Par)) {
    // Only fields whose span contains the click point count, inclusive at both ends.
    if (at < s.Start || s.End < at) continue;
    const TField* f = FieldOf(s.Field);
    if (!f) continue;
    if (f->Kind == rkNoteRef) {
      t.NoteRef = f->Endnote ? 2 : 1;
    } else if (f->Kind == rkField) {
      if (f->FieldType == ftHyperlink) {
        link = true;
      } else if (f->FieldType == ftToc) {
        toc = true;
      } else {
        // Spans come outer first: the last one met is the innermost.
        t.FieldType = f->FieldType;
        TFieldCode code(f->Text);
        // Keeps the first argument of the field code, empty when there is none. ContextMenuFor
        // shows it only for STYLEREF and PAGEREF.
        t.FieldArgument = code.Arg(0, "");
      }
    }
  }
  if (t.FieldType >= 0) t.Sections |= cmField;
  if (link) t.Sections |= cmHyperlink;
  if (toc) t.Sections |= cmToc;
  if (t.NoteRef) t.Sections |= cmNoteRef;
  const int story = doc.Story(at.Par);
  if (story == stFootnotes || story == stEndnotes) {
    t.Note = story == stFootnotes ? 1 : 2;
    t.Sections |= cmNote;
  }
  // A list id that ListOf cannot resolve leaves ListKind at -1 and adds no list section.
  if (p.Format.AutoList)
    if (const TAutoList* list = ListOf(uint32_t(p.Format.AutoList))) {
      t.ListKind = list->Kind();
      t.Sections |= cmList;
    }
  return t;
}

TMenu ContextMenuFor(const TContextTarget& t) {
  // SetCaption ignores ids that the composed menu lacks, so captions of sections that are absent
  // are skipped.
  TMenu menu = ComposeContextMenu(t.Sections);
  SetCaption(menu, 150200, "Pic&ture");
  if (t.FieldType >= 0) {
    std::string name = FieldTypeName(t.FieldType);
    if ((t.FieldType == kStyleRefType || t.FieldType == ftPageRef) && !t.FieldArgument.empty())
      name += " - \"" + t.FieldArgument + "\"";
    SetCaption(menu, 150220, Format("Field (%s)", name));
  }
  SetCaption(menu, 150222, "&Hyperlink");
  SetCaption(menu, 150224, t.NoteRef == 2 ? "Endnote Reference" : "Footnote Reference");
  SetCaption(menu, 150225, t.Note == 2 ? "Endnote" : "Footnote");
  static const char* const kLists[] = {"Simple bulleted List", "Simple numbered List", "Outline List"};
  // ListKind indexes kLists directly, so it must be 0, 1 or 2 whenever it is set.
  if (t.ListKind >= 0) SetCaption(menu, 150210, kLists[t.ListKind]);
  return menu;
}
