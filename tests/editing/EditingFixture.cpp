/*
 * Builds editing test documents from stream notation and takes comparable snapshots of their state
 * for undo checks. MakeDoc turns each string into a paragraph and makes them the main story;
 * StyledDoc adds two styles on top. StateOf gathers paragraphs, formats, styles, selection,
 * sections, range objects and lists into a TDocState, writing sections, ranges and lists out as
 * strings so operator== compares them by value. Texts normalizes each paragraph before writing it
 * in notation, so taking a snapshot changes the document's paragraphs. Describe renders a state
 * for failure messages.
 */
#include "EditingFixture.h"

#include <algorithm>

#include "editing/Perform.h"
#include "model/Fields.h"
#include "model/Lists.h"
#include "model/Sections.h"
#include "model/Styles.h"
#include "testsupport/TestSupport.h"

std::unique_ptr<TDoc> MakeDoc(const std::vector<std::string>& pars) {
  auto doc = std::make_unique<TDoc>(false);
  std::vector<std::unique_ptr<TPar>> list;
  for (const std::string& n : pars) {
    auto p = doc->NewPar();
    p->Content = Stream(n);
    p->ContentChanged();
    list.push_back(std::move(p));
  }
  // The paragraph at index 0 is removed and the main story's count set to zero before the built
  // list goes in. The main story then holds exactly the given paragraphs, and the section ranges
  // are brought up to date afterwards.
  doc->RemovePars(0, 1);
  doc->StoryParCount[stMain] = 0;
  doc->InsertPars(0, std::move(list), stMain);
  doc->UpdateSectionRanges();
  return doc;
}

std::unique_ptr<TDoc> StyledDoc(const std::vector<std::string>& pars) {
  auto doc = MakeDoc(pars);
  TStyle heading;
  heading.Name = heading.Name2 = "Heading";
  heading.BaseStyle = 0;
  heading.NextStyle = 0;
  heading.CharDelta.Bold = 1;
  // Size is in half points: 32 gives the 16 pt the header promises.
  heading.CharDelta.Size = 32;
  heading.ParDelta.SpaceBefore = 240;
  doc->StyleList->Add(heading);
  TStyle quote;
  quote.Name = quote.Name2 = "Quote";
  quote.BaseStyle = 0;
  quote.CharDelta.Italic = 1;
  quote.ParDelta.LeftIndent = 720;
  doc->StyleList->Add(quote);
  return doc;
}

bool TDocState::operator==(const TDocState& o) const {
  // StoryCounts are raw arrays, so the four story counts are compared element by element.
  return Streams == o.Streams && Formats == o.Formats && std::equal(StoryCounts, StoryCounts + 4, o.StoryCounts) &&
         Styles == o.Styles && StyleNames == o.StyleNames && StyleChars == o.StyleChars &&
         StylePars == o.StylePars && Selection == o.Selection &&
         DefaultLanguage == o.DefaultLanguage && DefaultTabWidth == o.DefaultTabWidth && Sections == o.Sections &&
         Ranges == o.Ranges && SectionSettings == o.SectionSettings && RangeTexts == o.RangeTexts && Lists == o.Lists;
}

TDocState StateOf(TDoc& doc) {
  TDocState s;
  s.Streams = Texts(doc);
  for (int i = 0; i < doc.ParCount(); ++i) s.Formats.push_back(doc.Par(i)->Format);
  std::copy(doc.StoryParCount, doc.StoryParCount + 4, s.StoryCounts);
  s.Styles = size_t(doc.StyleList->Count());
  for (const auto& st : doc.StyleList->Styles) {
    s.StyleNames.push_back(st->Name);
    s.StyleChars.push_back(st->CharDelta);
    s.StylePars.push_back(st->ParDelta);
  }
  s.Selection = doc.Selection;
  s.DefaultLanguage = doc.DefaultLanguage;
  s.DefaultTabWidth = doc.DefaultTabWidth;
  s.Sections = doc.Sections.size();
  s.Ranges = doc.Ranges.size();
  // Appends n integers, each followed by a comma, to out.
  auto ints = [](std::string& out, const int32_t* v, size_t n) {
    for (size_t i = 0; i < n; ++i) out += std::to_string(v[i]) + ",";
  };
  for (const auto& sec : doc.Sections) {
    const TSection& x = *sec;
    std::string t;
    // Reads four consecutive int32_t values starting at Layout.BreakKind.
    ints(t, &x.Layout.BreakKind, 4);
    for (const TColumn& c : x.Layout.Columns) t += std::to_string(c.Width) + "/" + std::to_string(c.SpaceAfter) + ",";
    const TPageBlock& b = x.Page;
    for (int32_t v : {b.PaperWidth, b.PaperHeight, int32_t(b.Landscape), b.LeftMargin, b.RightMargin, b.TopMargin,
                      b.BottomMargin, b.HeaderDistance, b.FooterDistance, int32_t(b.MirrorMargins),
                      int32_t(b.FacingPages), int32_t(b.DifferentFirstPage), int32_t(b.SuppressEndnotes), b.TextWidth,
                      int32_t(x.PageNumberFormat), x.PageNumberStart, x.Footnotes.Position, x.Footnotes.NumberFormat,
                      x.Footnotes.Start, x.Footnotes.Restart, x.Endnotes.Position, x.Endnotes.NumberFormat,
                      x.Endnotes.Start, x.Endnotes.Restart})
      t += std::to_string(v) + ",";
    // Only whether each header or footer slot is set goes into the text, not its handle.
    for (uint32_t h : x.HeaderFooter) t += h ? "h" : "-";
    s.SectionSettings.push_back(t);
  }
  for (const auto& f : doc.Ranges)
    s.RangeTexts.push_back(std::to_string(f->Kind) + ":" + std::to_string(f->FieldType) + ":" + f->Text + ":" +
                           std::to_string(f->Endnote));
  // Sorted so range objects that come back in another order after an undo still compare equal.
  std::sort(s.RangeTexts.begin(), s.RangeTexts.end());
  for (const auto& l : doc.AutoLists) {
    // Each list is written as its handle and Simple flag, then per level its start, number type,
    // size, left indent and the length of its level text.
    std::string t = std::to_string(l->Handle()) + ":" + std::to_string(l->Simple);
    for (const TListLevel& lv : l->Levels) {
      t += "|" + std::to_string(lv.StartAt) + "," + std::to_string(lv.NumberType) + "," +
           std::to_string(lv.CharDelta.Size) + "," + std::to_string(lv.ParDelta.LeftIndent) + "," +
           std::to_string(lv.LevelText.size());
    }
    s.Lists.push_back(t);
  }
  return s;
}

std::string Describe(const TDocState& s) {
  std::string out;
  for (size_t i = 0; i < s.Streams.size(); ++i) {
    // Only text, style and the two indents per paragraph are shown, plus one summary line; the
    // remaining fields are compared but not printed.
    out += "[" + s.Streams[i] + "] style " + std::to_string(s.Formats[i].Style) + " left " +
           std::to_string(s.Formats[i].LeftIndent) + " first " + std::to_string(s.Formats[i].FirstIndent) + "\n";
  }
  const TRange& r = s.Selection.First();
  out += "selection " + std::to_string(r.Start.Par) + "," + std::to_string(r.Start.Char) + "-" +
         std::to_string(r.End.Par) + "," + std::to_string(r.End.Char) + " sections " + std::to_string(s.Sections) +
         " ranges " + std::to_string(s.Ranges) + " tabs " + std::to_string(s.DefaultTabWidth) + " lang " +
         std::to_string(s.DefaultLanguage);
  return out;
}

std::vector<std::string> Texts(TDoc& doc) {
  std::vector<std::string> out;
  for (int i = 0; i < doc.ParCount(); ++i) {
    TPar& p = *doc.Par(i);
    // Normalize runs first so equal content always gives the same notation; this changes the
    // paragraph itself.
    p.Normalize();
    out.push_back(Notation(p.Content));
  }
  return out;
}

void Select(TDoc& doc, TPosition start, TPosition end) {
  doc.Selection.Set(TRange(start, end));
  // The caret goes to the end, so passing the same position twice gives a bare caret there.
  doc.Caret = end;
}

void Type(TDoc& doc, std::u16string_view text) {
  // Each UTF-16 code unit is typed as its own character.
  for (char16_t c : text) TypeCharacter(doc, c);
}

bool TRecordingView::Has(std::string_view call) const {
  // True only when a recorded call matches the whole string exactly.
  return std::find(Calls.begin(), Calls.end(), call) != Calls.end();
}
