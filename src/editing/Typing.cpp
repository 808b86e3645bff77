/*
 * Turns typed input into document operations at the caret. TypeText splits text into Enter steps,
 * surrogate-pair inserts and single characters handed to TypeCharacter. DeleteBackward and
 * DeleteForward first let DeleteSelected remove a non-empty selection. Otherwise they delete one
 * character or join with the neighbouring paragraph of the same story. Every change goes through
 * PerformOperation, and DeleteSpan then collapses the caret and the selection to the start of the
 * deleted range.
 */
#include "editing/Typing.h"

#include <algorithm>

#include "editing/Editor.h"
#include "editing/History.h"
#include "editing/Perform.h"

namespace {
bool High(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool Low(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void DeleteSpan(TDoc& doc, TPosition a, TPosition b) {
  PerformOperation(doc, acDeleteText, TActionArgs(TRange(a, b), int32_t(0)));
  doc.Caret = a;
  doc.Selection.Set(TRange(a));
}

bool DeleteSelected(TDoc& doc) {
  TCompoundFragment sel = doc.Selection;
  sel.Normalize();
  if (sel.IsCaret()) return false;
  // The selection itself is deleted, so no range is passed, only the document's delete options.
  PerformOperation(doc, acDeleteText, TActionArgs(std::monostate(), int32_t(DeleteCommandOptions(doc))));
  return true;
}
}  // namespace

void TypeText(TDoc& doc, std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\n' || c == u'\r') {
      // CRLF counts as one Enter, so "a\r\nb" gives one paragraph break; each Enter is inserted as
      // a lone CR.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      const char16_t cr = u'\r';
      PerformOperation(doc, acInsertText, TActionArgs(std::u16string_view(&cr, 1), int32_t(eoUtf16)));
      continue;
    }
    if (High(c) && i + 1 < text.size() && Low(text[i + 1])) {
      // A pair goes in as one step; a lone half never does.
      PerformOperation(doc, acInsertText, TActionArgs(text.substr(i, 2), int32_t(eoUtf16)));
      ++i;
      continue;
    }
    if (High(c) || Low(c)) continue;
    TypeCharacter(doc, c);
  }
}

void DeleteBackward(TDoc& doc) {
  if (DeleteSelected(doc)) return;
  const TPosition at = doc.Caret;
  if (at.Par < 0 || at.Par >= doc.ParCount()) return;
  if (at.Char > 0) {
    TPosition from(at.Par, at.Char - 1);
    const std::u16string& w = doc.Par(at.Par)->WideText();
    // When the character before the caret is a low half and a high half precedes it, the deletion
    // starts one unit earlier so the pair goes whole. For example, caret 5 with a pair at units 3
    // and 4 deletes [3, 5).
    if (from.Char > 0 && from.Char < int32_t(w.size()) && Low(w[size_t(from.Char)]) && High(w[size_t(from.Char - 1)]))
      --from.Char;
    DeleteSpan(doc, from, at);
    return;
  }
  const int story = doc.Story(at.Par);
  // At a story's first paragraph nothing happens, so Backspace never joins across stories.
  if (at.Par <= doc.StoryFirst(story)) return;
  const int32_t prev = at.Par - 1;
  // Deleting from the previous paragraph's mark to the caret joins the two paragraphs.
  DeleteSpan(doc, TPosition(prev, std::max(doc.Par(prev)->CharCount() - 1, 0)), at);
}

void DeleteForward(TDoc& doc) {
  if (DeleteSelected(doc)) return;
  const TPosition at = doc.Caret;
  if (at.Par < 0 || at.Par >= doc.ParCount()) return;
  const TPar& p = *doc.Par(at.Par);
  // Before the mark, one character goes, or a whole pair when it starts with a high half. At the
  // mark, the next paragraph is joined, unless this paragraph is the story's last.
  if (at.Char < p.CharCount() - 1) {
    TPosition to(at.Par, at.Char + 1);
    const std::u16string& w = doc.Par(at.Par)->WideText();
    if (to.Char < int32_t(w.size()) && High(w[size_t(at.Char)]) && Low(w[size_t(to.Char)])) ++to.Char;
    DeleteSpan(doc, at, to);
    return;
  }
  const int story = doc.Story(at.Par);
  if (at.Par >= doc.StoryLast(story)) return;
  DeleteSpan(doc, TPosition(at.Par, std::max(p.CharCount() - 1, 0)), TPosition(at.Par + 1, 0));
}
