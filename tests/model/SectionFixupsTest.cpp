// Sections after reading a file.
#include <gtest/gtest.h>

#include "model/SectionFixups.h"
#include "model/Sections.h"
#include "testsupport/TestSupport.h"

// Each case sets the text of a second, trailing paragraph. Only a paragraph holding nothing but
// its mark is dropped. One with a character, or with only range start and end tags before its
// mark, keeps its section.
TEST(SectionFixups, TrailingEmptySection) {
  struct {
    const char* last;
    bool dropped;
  } cases[] = {{"{P}", true}, {"x{P}", false}, {"{30:1}{31:1}{P}", false}};
  for (const auto& c : cases) {
    TDoc doc(true);
    auto first = std::make_unique<TSection>(&doc);
    first->Page.LeftMargin = 1000;
    const uint32_t h = first->Handle();
    doc.Sections.insert(doc.Sections.begin(), std::move(first));
    std::vector<std::unique_ptr<TPar>> pars;
    // The first paragraph ends with tag 25 carrying the first section's handle. When the trailing
    // paragraph is dropped, that tag gives way to a plain mark, as checked below.
    for (const std::string& n : {"text{25:" + std::to_string(h) + "}", std::string(c.last)}) {
      auto p = doc.NewPar();
      p->Content = Stream(n);
      p->ContentChanged();
      pars.push_back(std::move(p));
    }
    // The document starts with a paragraph; removing it leaves the two built here as the only
    // ones.
    doc.RemovePars(0, 1);
    doc.InsertPars(0, std::move(pars), stMain);
    // Section ranges are recomputed after the insert, before DropTrailingEmptySection reads them.
    doc.UpdateSectionRanges();
    EXPECT_EQ(DropTrailingEmptySection(doc), c.dropped) << c.last;
    if (!c.dropped) continue;
    EXPECT_EQ(doc.ParCount(), 1);
    EXPECT_EQ(Notation(doc.Par(0)->Content), "text{P}");
    ASSERT_EQ(doc.Sections.size(), 1u);
    // The section that survives is the first one, so it still has its margin of 1000.
    EXPECT_EQ(doc.Sections[0]->Page.LeftMargin, 1000);
    EXPECT_EQ(doc.SectionRanges.size(), 1u);
  }
}
