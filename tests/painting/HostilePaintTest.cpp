// Character values near the 32-bit limits, as a fragment, a paste or a future
// reader can put them in a content stream: laid out and painted at the zoom
// extremes, every page and every line. The sanitizer build turns a wrapped sum
// or an index out of a table into a failure; here they must not crash either.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <climits>
#include <memory>
#include <string>

#include "layout/DocLayout.h"
#include "layout/Line.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Kerning.h"
#include "model/ParBuilder.h"
#include "model/Sections.h"
#include "model/Tabs.h"
#include "painting/PagePainter.h"
#include "platform/QtFonts.h"

namespace {

class HostilePaint : public ::testing::Test {
 protected:
  void SetUp() override {
    fonts = std::make_unique<TFontManager>(&platform);
    fonts->SetResolution(96);
    SetFontManager(fonts.get());
    fonts->StartUp();
  }
  void TearDown() override {
    KerningManager().Clear();
    SetFontManager(nullptr);
    SetDefaultBoldFont(0);
  }

  // A normal run, the hostile run (with a tab to a leader stop and a
  // paragraph of it alone), and a normal run after it.
  static std::unique_ptr<TDoc> MakeDoc(int attr, int32_t value) {
    auto doc = std::make_unique<TDoc>(true);
    TParFormat pf = DefaultParFormat();
    TTabTable tabs;
    tabs.Add(2880, tabRight, leaderDots);
    pf.TabTable = TabManager().Intern(tabs);
    TParBuilder b(doc.get());
    b.Text("Plain words before ");
    b.SetAttr(attr, value);
    b.Text("hostile\trun of words that wraps over the line end and on");
    b.EndParagraph(pf);
    b.Text("A paragraph in the same format.");
    b.SetAttr(attr, DefaultCharFormat()[attr]);
    b.Text(" Plain again.");
    auto pars = b.Take(pf);
    doc->RemovePars(0, doc->StoryParCount[stMain]);
    doc->InsertPars(0, std::move(pars), stMain);
    doc->ViewMode = 0;
    return doc;
  }


  // Every page at both zoom extremes into a bounded image, then every line
  // repainted on its own.
  static void PaintEverything(TDoc& doc) {
    TDocLayout& layout = DocLayout(doc);
    TPagePainter painter(doc);
    painter.Settings.SpecSymbols = true;
    for (int32_t zoom : {10, 500}) {
      painter.Settings.Zoom = zoom;
      for (int32_t page = 0; page < layout.PageCount(); ++page) {
        const QSize size = painter.PageSize(page);
        ASSERT_GT(size.width(), 0);
        ASSERT_GT(size.height(), 0);
        // At most 22 inches at 96 dpi and the largest zoom.
        ASSERT_LE(size.height(), 2112 * 5);
        QImage image(std::min(size.width(), 800), std::min(size.height(), 1000), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        painter.DrawPage(p, page, QPoint(0, 0), image.rect());
        for (TLine* line : layout.Pages[size_t(page)]->Lines) {
          if (!line) continue;
          EXPECT_GE(painter.LineRect(*line).height(), 0);
          painter.RepaintLine(p, *line, QPoint(0, 0));
        }
      }
    }
  }

  TQtFontPlatform platform;
  std::unique_ptr<TFontManager> fonts;
};

void EachPar(TDoc& doc, void (*f)(TParFormat&)) {
  for (int32_t i = 0; i < doc.ParCount(); ++i) f(doc.Par(i)->Format);
}

}  // namespace

TEST_F(HostilePaint, CharacterValuesNearTheLimitsPaint) {
  const int32_t values[] = {INT_MAX, INT_MIN, INT_MIN + 1, -1, 0x7FFF, 1 << 24};
  for (int attr = 0; attr < kCharAttrCount; ++attr) {
    for (int32_t value : values) {
      SCOPED_TRACE("attribute " + std::to_string(attr) + " = " + std::to_string(value));
      auto doc = MakeDoc(attr, value);
      TDocLayout& layout = DocLayout(*doc);
      layout.PaginateAll();
      ASSERT_GE(layout.PageCount(), 1);
      PaintEverything(*doc);
    }
  }
}

TEST_F(HostilePaint, ParagraphAndPageValuesNearTheLimitsPaint) {
  struct TCase {
    const char* Name;
    void (*Set)(TDoc&);
  };
  const TCase cases[] = {
      {"spacing", [](TDoc& d) { EachPar(d, [](TParFormat& f) { f.SpaceBefore = f.SpaceAfter = INT_MAX; }); }},
      {"exact line height", [](TDoc& d) { EachPar(d, [](TParFormat& f) { f.LineSpacing = INT_MIN + 1; }); }},
      {"line multiple", [](TDoc& d) { EachPar(d, [](TParFormat& f) { f.LineSpacing = INT_MAX; f.LineMultiple = 1; }); }},
      {"indents", [](TDoc& d) { EachPar(d, [](TParFormat& f) { f.LeftIndent = INT_MAX; f.FirstIndent = INT_MIN + 1; f.RightIndent = INT_MAX; }); }},
      {"negative indents", [](TDoc& d) { EachPar(d, [](TParFormat& f) { f.LeftIndent = INT_MIN + 1; f.RightIndent = INT_MIN + 1; }); }},
      {"paper", [](TDoc& d) { d.Sections[0]->Page.PaperWidth = d.Sections[0]->Page.PaperHeight = INT_MAX; }},
      {"no paper", [](TDoc& d) { d.Sections[0]->Page.PaperWidth = d.Sections[0]->Page.PaperHeight = INT_MIN; }},
      {"margins", [](TDoc& d) {
         TPageBlock& p = d.Sections[0]->Page;
         p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = INT_MAX;
       }},
      {"header distance", [](TDoc& d) { d.Sections[0]->Page.HeaderDistance = d.Sections[0]->Page.FooterDistance = INT_MAX; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = MakeDoc(caBold, 1);
    c.Set(*doc);
    DocLayout(*doc).PaginateAll();
    ASSERT_GE(DocLayout(*doc).PageCount(), 1);
    PaintEverything(*doc);
  }
}
