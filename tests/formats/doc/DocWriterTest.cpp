// The DOC writer: what it writes reads back with its text and formatting,
// the file is a sound compound file, and saving leaves the document as it was.
#include <gtest/gtest.h>

#include "formats/Driver.h"
#include "formats/FormatCodes.h"
#include "formats/doc/CompoundFile.h"
#include "formats/docx/DocxTestSupport.h"
#include "model/Fonts.h"
#include "model/ParBuilder.h"
#include "model/Sections.h"
#include "testsupport/TestSupport.h"

namespace {
// Writes the document as DOC into a new memory buffer. A failed save is recorded by EXPECT_EQ
// rather than aborting, so the caller still gets the buffer and its own checks report as well.
TMemory Save(TDoc& doc) {
  TMemory m;
  TDocSavingOptions o;
  o.Format = fcDoc;
  o.Memory = &m;
  EXPECT_EQ(SaveDocument(doc, o), srSaved);
  return m;
}

// Reads with the format fixed to DOC and strict checking on; null only when OpenDocument fails.
std::unique_ptr<TDoc> Open(const TMemory& file) {
  auto doc = std::make_unique<TDoc>(true);
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Format = fcDoc;
  o.Strict = true;
  o.FileName = "test.doc";
  o.Memory = file.Data();
  o.MemoryLength = file.Size();
  if (!OpenDocument(*doc, o)) return nullptr;
  return doc;
}

// Builds the given number of paragraphs whose formats cycle with i, so neighbours differ: for i =
// 5 that is alignment 1, left indent 720, first indent -180, bold on and size 20. Each holds a
// plain run, an italic run of non-ASCII text, a tab and a red word.
void Fill(TDoc& doc, int paragraphs) {
  TParBuilder b(&doc);
  TParFormat pf = DefaultParFormat();
  for (int i = 0; i < paragraphs; ++i) {
    pf.Alignment = i % 4;
    pf.LeftIndent = 360 * (i % 3);
    pf.FirstIndent = -180 * (i % 2);
    pf.SpaceAfter = 120;
    b.SetAttr(caBold, i % 2);
    b.SetAttr(caSize, 20 + 2 * (i % 5));
    b.Text("Plain ");
    b.SetAttr(caItalic, 1);
    b.Wide(u"caf\u00E9 \u0141\u00F3d\u017A \u4E2D");
    b.SetAttr(caItalic, 0);
    b.Special(scTab);
    b.SetAttr(caColor, 0x0000FF);
    b.Text("red");
    // Colour goes back to automatic so the next paragraph's plain run does not start red.
    b.SetAttr(caColor, kAutoColor);
    b.EndParagraph(pf);
  }
  auto pars = b.Take(pf);
  // The built paragraphs replace the whole main story; the document's own paragraphs are removed
  // first so only these remain.
  doc.RemovePars(0, doc.StoryParCount[stMain]);
  doc.InsertPars(0, std::move(pars), stMain);
}
}  // namespace

TEST(DocWriter, ReadsBackAsWritten) {
  TScriptedPrompter prompts;
  for (int count : {1, 3, 400}) {  // 400 paragraphs fill many property pages
    SCOPED_TRACE(count);
    TDoc doc(true);
    Fill(doc, count);
    // The text is captured before saving, so both the document after the save and the read-back
    // copy are compared with it.
    const std::string before = MainText(doc);
    TMemory file = Save(doc);
    EXPECT_EQ(MainText(doc), before);  // saving leaves the document as it was
    // Both the WordDocument and the 1Table streams must be found in the compound file; one buffer
    // serves both reads, since only the return values are checked.
    TCompoundFile cf(file.Bytes());
    TMemory stream;
    EXPECT_TRUE(cf.Read(u"WordDocument", stream));
    EXPECT_TRUE(cf.Read(u"1Table", stream));
    auto back = Open(file);
    ASSERT_NE(back, nullptr);
    // ASSERT stops here on a count mismatch, so the indexed Par calls below stay inside both
    // documents.
    ASSERT_EQ(back->StoryParCount[stMain], doc.StoryParCount[stMain]);
    EXPECT_EQ(MainText(*back), before);
    // Every 37th paragraph is compared: for 400 that is paragraphs 0, 37, ... 370, eleven in all;
    // for 1 and 3 only paragraph 0.
    for (int32_t p = 0; p < doc.StoryParCount[stMain]; p += 37) {
      const TPar& a = *doc.Par(p);
      const TPar& b = *back->Par(p);
      EXPECT_EQ(b.Format.Alignment, a.Format.Alignment) << p;
      EXPECT_EQ(b.Format.LeftIndent, a.Format.LeftIndent) << p;
      EXPECT_EQ(b.Format.FirstIndent, a.Format.FirstIndent) << p;
      EXPECT_EQ(b.Format.SpaceAfter, a.Format.SpaceAfter) << p;
      // Offsets 0, 7 and 16 sample the plain run and the italic run, so the bold, size and italic
      // changes are all compared.
      for (int32_t c : {0, 7, 16}) {
        TCharFormat fa = a.FormatAt(c), fb = b.FormatAt(c);
        EXPECT_EQ(fb.Bold, fa.Bold) << p << ":" << c;
        EXPECT_EQ(fb.Italic, fa.Italic) << p << ":" << c;
        EXPECT_EQ(fb.Size, fa.Size) << p << ":" << c;
        EXPECT_EQ(fb.Color, fa.Color) << p << ":" << c;
        // Fonts are compared by name through the shared font manager, so two handles that name the
        // same font still match.
        EXPECT_EQ(FontManager().Name(fb.Font), FontManager().Name(fa.Font)) << p << ":" << c;
      }
    }
  }
}

// A new document saved as it is must read back as a single empty paragraph.
TEST(DocWriter, EmptyDocument) {
  TScriptedPrompter prompts;
  TDoc doc(true);
  auto back = Open(Save(doc));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->StoryParCount[stMain], 1);
  EXPECT_EQ(MainText(*back), "");
}

TEST(DocWriter, SectionsKeepTheirPages) {
  TScriptedPrompter prompts;
  TDoc doc(true);
  // The default sections are dropped so the document has exactly the two built here.
  doc.Sections.clear();
  auto first = std::make_unique<TSection>(&doc);
  first->Page.PaperWidth = 11906;
  first->Page.PaperHeight = 16838;
  first->Page.LeftMargin = 1000;
  auto second = std::make_unique<TSection>(&doc);
  second->Page.Landscape = 1;
  second->Page.PaperWidth = 16838;
  second->Page.PaperHeight = 11906;
  second->PageNumberFormat = 3;
  second->PageNumberStart = 5;
  TParBuilder b(&doc);
  b.Text("One");
  // Ending 'One' with the first section's handle closes that section there; 'Two' is left to the
  // second, last section.
  b.EndParagraph(DefaultParFormat(), first->Handle());
  b.Text("Two");
  b.EndParagraph(DefaultParFormat());
  // The sections move into the document only after their handles were taken; first and second are
  // empty afterwards and are not used again.
  doc.Sections.push_back(std::move(first));
  doc.Sections.push_back(std::move(second));
  auto pars = b.Take(DefaultParFormat());
  doc.RemovePars(0, doc.StoryParCount[stMain]);
  doc.InsertPars(0, std::move(pars), stMain);

  auto back = Open(Save(doc));
  ASSERT_NE(back, nullptr);
  // MainText joins paragraphs with '|', so the two paragraphs read as 'One|Two'.
  EXPECT_EQ(MainText(*back), "One|Two");
  ASSERT_EQ(back->Sections.size(), 2u);
  EXPECT_EQ(back->Sections[0]->Page.PaperWidth, 11906);
  EXPECT_EQ(back->Sections[0]->Page.LeftMargin, 1000);
  EXPECT_EQ(back->Sections[1]->Page.Landscape, 1);
  EXPECT_EQ(back->Sections[1]->Page.PaperWidth, 16838);
  EXPECT_EQ(back->Sections[1]->PageNumberFormat, 3);
  EXPECT_EQ(back->Sections[1]->PageNumberStart, 5);
}
