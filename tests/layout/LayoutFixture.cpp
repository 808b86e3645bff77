/*
 * A test fixture that installs a fake font platform and global font, kerning and tab managers,
 * then builds documents from notation strings and reads back their layout. SetUp registers two
 * families with identical metrics and hands each manager to its global setter. TearDown clears
 * those globals in reverse order, so SetUp must have run before any builder or layout call.
 * MakeDoc creates the one section range that BreakSection later splits. AddNote and
 * AddHeaderFooter register linked field ranges and append the tagged text to their own stories.
 */
#include "layout/LayoutFixture.h"

#include "model/Fields.h"
#include "testsupport/TestSupport.h"

void LayoutTest::SetUp() {
  TFakeFace& face = platform.AddFamily("Arial");
  face.WinAscent = 750;
  face.WinDescent = 250;
  face.HheaAscent = 750;
  face.HheaDescent = -250;
  face.AverageWidth = 500;
  face.DefaultAdvance = 500;
  // The second family gets a copy of the first face, and the copy includes its Family field, so
  // the next line restores the name on the face just appended.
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
  // The default bold font is reset as well, so a test that changed it does not affect the next
  // one.
  SetDefaultBoldFont(0);
}

std::unique_ptr<TDoc> LayoutTest::MakeDoc(const std::vector<std::string>& pars) {
  auto doc = std::make_unique<TDoc>(true);
  // The new document holds one paragraph; removing it leaves the main story with only the given
  // paragraphs.
  doc->RemovePars(0, 1);
  AddPars(*doc, stMain, pars);
  // All main-story paragraphs form a single section range; BreakSection splits this range.
  doc->SectionRanges.assign(1, {0, doc->StoryLast(stMain)});
  return doc;
}

void LayoutTest::AddPars(TDoc& doc, int story, const std::vector<std::string>& pars) {
  std::vector<std::unique_ptr<TPar>> list;
  for (const std::string& n : pars) {
    auto p = doc.NewPar();
    std::string notation = n;
    // An empty string becomes "{P}", and "ab{P}" is kept as it is, so every paragraph ends with
    // exactly one paragraph mark.
    if (notation.size() < 3 || notation.compare(notation.size() - 3, 3, "{P}") != 0) notation += "{P}";
    p->Content = Stream(notation);
    p->ContentChanged();
    list.push_back(std::move(p));
  }
  // Inserting at the story's first index plus its count appends after the story's current last
  // paragraph.
  doc.InsertPars(doc.StoryFirst(story) + doc.StoryParCount[story], std::move(list), story);
}

TSection& LayoutTest::BreakSection(TDoc& doc, int32_t par, int32_t kind) {
  // The section that ends here is the last one so far.
  TSection& ending = *doc.Sections.back();
  TPar& p = *doc.Par(par);
  // Drops the trailing mark tag so the section break tag, carrying the ending section's handle,
  // takes its place.
  p.Content.SetSize(p.Content.Size() - kTagSize);
  AppendTag(p.Content, tkSectionBreak, ending.Handle());
  p.ContentChanged();
  auto next = std::make_unique<TSection>(&doc);
  next->CopySettingsFrom(ending);
  next->Layout.BreakKind = kind;
  doc.Sections.push_back(std::move(next));
  // The last range is cut at `par` and a new one runs from par + 1 to the story's end, so `par`
  // must lie in the last range.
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
  // For n = 3 this gives "xxxx xxxx xxxx", 14 characters with no trailing space.
  for (int i = 0; i < n; ++i) s += i + 1 < n ? "xxxx " : "xxxx";
  return s;
}

const std::vector<std::unique_ptr<TLine>>& LayoutTest::LinesOf(const TPar& par) {
  // Paragraphs that have no layout get this empty list, so a reference can still be returned.
  static const std::vector<std::unique_ptr<TLine>> kNone;
  const TParLayout* pl = ParLayoutOf(par);
  return pl ? pl->Lines : kNone;
}

int32_t LayoutTest::PageOf(TDoc& doc, int32_t par, int32_t line) {
  const auto& lines = LinesOf(*doc.Par(par));
  // Returns -1 for a line past the end (a negative index becomes huge as size_t) or for a line not
  // placed on any page.
  if (size_t(line) >= lines.size() || !lines[size_t(line)]->Page) return -1;
  return lines[size_t(line)]->Page->Index;
}

uint32_t LayoutTest::AddNote(TDoc& doc, int32_t par, const std::vector<std::string>& text, bool endnote) {
  auto ref = std::make_unique<TField>();
  auto body = std::make_unique<TField>();
  ref->Kind = rkNoteRef;
  body->Kind = rkNoteText;
  ref->Endnote = body->Endnote = endnote;
  // Each field names the other as its partner, linking the reference with the note text.
  ref->Partner = body->Handle();
  body->Partner = ref->Handle();
  uint32_t r = ref->Handle(), b = body->Handle();
  doc.Ranges.push_back(std::move(ref));
  doc.Ranges.push_back(std::move(body));
  // The mark goes before the paragraph's end character.
  TPar& p = *doc.Par(par);
  TMemory mark = Stream("{30:" + std::to_string(r) + "}{23:17}{31:" + std::to_string(r) + "}");
  p.Content.Insert(p.Content.Size() - kTagSize, mark.Data(), mark.Size());
  p.ContentChanged();
  std::vector<std::string> pars = text;
  // The opening tag and the {23:17} go on the first text paragraph and the closing tag on the last
  // one, so a one-entry text gets both.
  pars.front() = "{30:" + std::to_string(b) + "}{23:17} " + pars.front();
  pars.back() += "{31:" + std::to_string(b) + "}";
  AddPars(doc, endnote ? stEndnotes : stFootnotes, pars);
  return r;
}

uint32_t LayoutTest::AddHeaderFooter(TDoc& doc, int32_t section, int slot, const std::vector<std::string>& pars) {
  auto range = std::make_unique<TField>();
  range->Kind = rkKind5;
  uint32_t h = range->Handle();
  doc.Ranges.push_back(std::move(range));
  std::vector<std::string> text = pars;
  text.front() = "{30:" + std::to_string(h) + "}" + text.front();
  text.back() += "{31:" + std::to_string(h) + "}";
  AddPars(doc, stHeadersFooters, text);
  // The section's slot stores the range handle, which ties the section to the tagged paragraphs.
  doc.Sections[size_t(section)]->HeaderFooter[size_t(slot)] = h;
  return h;
}
