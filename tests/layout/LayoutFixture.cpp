#include "layout/LayoutFixture.h"

#include "testsupport/TestSupport.h"

void LayoutTest::SetUp() {
  TFakeFace& face = platform.AddFamily("Arial");
  face.WinAscent = 750;
  face.WinDescent = 250;
  face.HheaAscent = 750;
  face.HheaDescent = -250;
  face.AverageWidth = 500;
  face.DefaultAdvance = 500;
  platform.AddFamily("Times New Roman") = face;
  platform.Faces.back().Family = "Times New Roman";
  fonts = std::make_unique<TFontManager>(&platform);
  SetFontManager(fonts.get());
  fonts->SetResolution(96);
  fonts->StartUp();
  kerning = std::make_unique<TKerningManager>();
  SetKerningManager(kerning.get());
  tabs = std::make_unique<TTabManager>();
  SetTabManager(tabs.get());
}

void LayoutTest::TearDown() {
  SetTabManager(nullptr);
  SetKerningManager(nullptr);
  SetFontManager(nullptr);
  SetDefaultBoldFont(0);
}

std::unique_ptr<TDoc> LayoutTest::MakeDoc(const std::vector<std::string>& pars) {
  auto doc = std::make_unique<TDoc>(true);
  doc->RemovePars(0, 1);
  AddPars(*doc, stMain, pars);
  doc->SectionRanges.assign(1, {0, doc->StoryLast(stMain)});
  return doc;
}

void LayoutTest::AddPars(TDoc& doc, int story, const std::vector<std::string>& pars) {
  std::vector<std::unique_ptr<TPar>> list;
  for (const std::string& n : pars) {
    auto p = doc.NewPar();
    std::string notation = n;
    if (notation.size() < 3 || notation.compare(notation.size() - 3, 3, "{P}") != 0) notation += "{P}";
    p->Content = Stream(notation);
    p->ContentChanged();
    list.push_back(std::move(p));
  }
  doc.InsertPars(doc.StoryFirst(story) + doc.StoryParCount[story], std::move(list), story);
}

TSection& LayoutTest::BreakSection(TDoc& doc, int32_t par, int32_t kind) {
  // The section that ends here is the last one so far.
  TSection& ending = *doc.Sections.back();
  TPar& p = *doc.Par(par);
  p.Content.SetSize(p.Content.Size() - kTagSize);
  AppendTag(p.Content, tkSectionBreak, ending.Handle());
  p.ContentChanged();
  auto next = std::make_unique<TSection>(&doc);
  next->CopySettingsFrom(ending);
  next->Layout.BreakKind = kind;
  doc.Sections.push_back(std::move(next));
  doc.SectionRanges.back().Last = par;
  doc.SectionRanges.push_back({par + 1, doc.StoryLast(stMain)});
  return *doc.Sections.back();
}

void LayoutTest::SetPage(TDoc& doc, int32_t paperHeight, int32_t top, int32_t bottom) {
  for (auto& s : doc.Sections) {
    s->Page.PaperHeight = paperHeight;
    s->Page.TopMargin = top;
    s->Page.BottomMargin = bottom;
  }
}

std::string LayoutTest::Words(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += i + 1 < n ? "xxxx " : "xxxx";
  return s;
}

const std::vector<std::unique_ptr<TLine>>& LayoutTest::LinesOf(const TPar& par) {
  static const std::vector<std::unique_ptr<TLine>> kNone;
  const TParLayout* pl = ParLayoutOf(par);
  return pl ? pl->Lines : kNone;
}

int32_t LayoutTest::PageOf(TDoc& doc, int32_t par, int32_t line) {
  const auto& lines = LinesOf(*doc.Par(par));
  if (size_t(line) >= lines.size() || !lines[size_t(line)]->Page) return -1;
  return lines[size_t(line)]->Page->Index;
}
