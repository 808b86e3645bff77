/*
 * Assigns footnote and endnote numbers by walking the main story's field spans in text order
 * through one TNoteNumbering, which keeps the last number, section and page of each kind. The
 * other functions find which section a paragraph belongs to, and where note text and header or
 * footer slots stand, by scanning the field spans of the relevant story.
 */
#include "model/Notes.h"

#include "model/FieldResults.h"
#include "model/NumberFormat.h"
#include "model/Pagination.h"
#include "model/Sections.h"

bool TNoteNumbering::Number(TField& ref, int32_t section, int32_t page) {
  if (!ref.AutomaticNote()) return false;
  const int kind = ref.Endnote ? 1 : 0;
  // A section index outside the document falls back to fixed default settings for each kind.
  const TSection* sec = section >= 0 && section < int32_t(doc_.Sections.size()) ? doc_.Sections[size_t(section)].get()
                                                                                 : nullptr;
  const TNoteSettings settings = sec ? (ref.Endnote ? sec->Endnotes : sec->Footnotes)
                                     : (ref.Endnote ? TNoteSettings{3, nfLowerRoman, 1, 0}
                                                    : TNoteSettings{1, nfArabic, 1, 0});
  TLast& last = last_[kind];
  bool restart = !last.Any;
  // Draft view restarts only at the first reference. Otherwise Restart 1 restarts in a new
  // section, and for footnotes Restart 2 restarts when both pages are known and the last reference
  // lay on an earlier page: last footnote numbered 4 on page 3, this one on page 4, so it takes
  // the start number.
  if (!draft_ && last.Any) {
    if (settings.Restart == 1 && last.Section != section) restart = true;
    if (!ref.Endnote && settings.Restart == 2 && page >= 0 && last.Page >= 0 && last.Page < page) restart = true;
  }
  // The start number is clamped before use; the running count is 64-bit.
  const int64_t number = restart ? int64_t(ClampStartNumber(settings.Start)) : last.Number + 1;
  last = {true, number, section, page};
  std::string mark = NoteNumberText(number, settings.NumberFormat);
  const bool changed = mark != ref.NoteMark || number != ref.NoteNumber;
  ref.NoteNumber = number;
  ref.NoteMark = std::move(mark);
  return changed;
}

std::vector<uint32_t> NumberNotes(TDoc& doc, bool draft) {
  std::vector<uint32_t> changed;
  if (doc.Ranges.empty()) return changed;
  // Draft skips pagination, and without pagination every page is -1, so no page restart can
  // happen.
  const TPagination* pages = draft ? nullptr : PaginationOf(doc);
  TNoteNumbering numbering(doc, draft);
  for (const TFieldSpan& s : FieldSpans(doc, 0, doc.StoryLast(stMain))) {
    TField* f = FieldOf(s.Field);
    if (!f || !f->AutomaticNote()) continue;
    const int32_t page = pages ? pages->PageOfPosition(s.Start) : -1;
    if (numbering.Number(*f, doc.SectionIndexOf(s.Start.Par), page)) changed.push_back(s.Field);
  }
  return changed;
}

int32_t SectionOfParagraph(const TDoc& doc, int32_t par) {
  const int story = doc.Story(par);
  if (story == stMain) return doc.SectionIndexOf(par);
  // For other stories, finds the field span holding the paragraph: note text takes the section of
  // its partner reference, a header or footer slot the first section whose HeaderFooter lists its
  // field. Otherwise the last section is used, or -1 when there are none.
  for (const TFieldSpan& s : FieldSpans(doc, doc.StoryFirst(story), doc.StoryLast(story))) {
    if (par < s.Start.Par || par > s.End.Par) continue;
    const TField* f = FieldOf(s.Field);
    if (!f) continue;
    if (f->Kind == rkNoteText) {
      TFieldSpan ref;
      if (FindFieldSpan(doc, f->Partner, ref)) return doc.SectionIndexOf(ref.Start.Par);
    } else if (story == stHeadersFooters) {
      for (size_t i = 0; i < doc.Sections.size(); ++i)
        for (uint32_t slot : doc.Sections[i]->HeaderFooter)
          if (slot == s.Field) return int32_t(i);
    }
  }
  return int32_t(doc.Sections.size()) - 1;
}

bool NoteTextParagraphs(const TDoc& doc, uint32_t note, int32_t& first, int32_t& last) {
  const TField* f = FieldOf(note);
  // A reference is first turned into its partner text object, so callers may pass either.
  if (f && f->Kind == rkNoteRef) f = FieldOf(f->Partner);
  if (!f || f->Kind != rkNoteText) return false;
  const int story = f->Endnote ? stEndnotes : stFootnotes;
  if (doc.StoryParCount[story] == 0) return false;
  for (const TFieldSpan& s : FieldSpans(doc, doc.StoryFirst(story), doc.StoryLast(story)))
    if (s.Field == f->Handle()) {
      first = s.Start.Par;
      last = s.End.Par;
      return true;
    }
  return false;
}

bool HeaderFooterParagraphs(const TDoc& doc, uint32_t slotRange, int32_t& first, int32_t& last) {
  if (slotRange == 0 || doc.StoryParCount[stHeadersFooters] == 0) return false;
  for (const TFieldSpan& s :
       FieldSpans(doc, doc.StoryFirst(stHeadersFooters), doc.StoryLast(stHeadersFooters)))
    if (s.Field == slotRange) {
      first = s.Start.Par;
      last = s.End.Par;
      return true;
    }
  return false;
}
