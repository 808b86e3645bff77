#include "EditingFixture.h"

#include <algorithm>

#include "editing/Perform.h"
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
  return Streams == o.Streams && Formats == o.Formats && std::equal(StoryCounts, StoryCounts + 4, o.StoryCounts) &&
         Styles == o.Styles && StyleNames == o.StyleNames && StyleChars == o.StyleChars &&
         StylePars == o.StylePars && Selection == o.Selection &&
         DefaultLanguage == o.DefaultLanguage && DefaultTabWidth == o.DefaultTabWidth && Sections == o.Sections &&
         Ranges == o.Ranges;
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
  return s;
}

std::string Describe(const TDocState& s) {
  std::string out;
  for (size_t i = 0; i < s.Streams.size(); ++i) {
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
    p.Normalize();
    out.push_back(Notation(p.Content));
  }
  return out;
}

void Select(TDoc& doc, TPosition start, TPosition end) {
  doc.Selection.Set(TRange(start, end));
  doc.Caret = end;
}

void Type(TDoc& doc, std::u16string_view text) {
  for (char16_t c : text) TypeCharacter(doc, c);
}

bool TRecordingView::Has(std::string_view call) const {
  return std::find(Calls.begin(), Calls.end(), call) != Calls.end();
}
