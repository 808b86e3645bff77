#include "model/SectionFixups.h"

#include "model/Sections.h"
#include "model/Tags.h"

bool DropTrailingEmptySection(TDoc& doc) {
  const int32_t n = doc.StoryParCount[stMain];
  if (n < 2 || doc.Sections.size() < 2) return false;
  doc.UpdateSectionRanges();
  TPar& last = *doc.Par(n - 1);
  TPar& before = *doc.Par(n - 2);
  if (last.CharCount() != 1 || before.EndChar() != ccSectionBreak) return false;
  // A paragraph holding the marks of a bookmark or a field stays.
  TStreamScanner s(last.Content);
  TStreamItem it;
  while (s.Next(it))
    if (it.IsTag && IsRangeTag(it.Kind)) return false;
  const size_t at = before.CharToOffset(before.CharCount() - 1);
  if (at + kTagSize > before.Content.Size() || before.Content[at] != 0 || before.Content[at + 1] != tkSectionBreak)
    return false;
  MakeTag(before.Content.Data() + at, tkSpecial, scParMark);
  before.ContentChanged();
  doc.RemovePars(n - 1, 1);
  // The section after the break had only the removed paragraph.
  doc.Sections.pop_back();
  doc.UpdateSectionRanges();
  return true;
}
