// Inserting picture files.
#include <gtest/gtest.h>

#include "EditingFixture.h"
#include "base/TempFolder.h"
#include "editing/History.h"
#include "editing/PictureActions.h"
#include "model/Objects.h"
#include "model/Sections.h"
#include "testsupport/TestPictures.h"
#include "testsupport/TestSupport.h"

namespace {
// Writes a uniformly grey JPEG of the given pixel size to a new temporary path and returns that
// path. The file is not removed here.
std::filesystem::path JpegFile(int width, int height) {
  const std::filesystem::path file = NewTempPath("picture", ".jpg");
  TestJpeg(width, height, TTestJpeg::Grey, [](int, int) { return 0x808080u; }).SaveToFile(file);
  return file;
}

// Collects every document object in DocObjects order, giving the pictures that are currently
// inserted.
std::vector<TDocObject*> Pictures(TDoc& doc) {
  std::vector<TDocObject*> out;
  for (size_t i = 0; i < DocObjects(doc).Count(); ++i) out.push_back(DocObjects(doc).At(i));
  return out;
}
}  // namespace

TEST(PictureActions, FittedToThePageAndUndone) {
  TScriptedPrompter prompts;
  auto doc = MakeDoc({"ab{P}"});
  Select(*doc, {0, 1}, {0, 1});
  const std::filesystem::path big = JpegFile(3000, 2000);
  ASSERT_TRUE(InsertPictureFile(*doc, big));
  ASSERT_EQ(Pictures(*doc).size(), 1u);
  const TDocObject& p = *Pictures(*doc)[0];
  // 45000 x 30000 twips into 8640 x 12960: the width decides.
  EXPECT_EQ(p.Width, 45000);
  EXPECT_EQ(p.Height, 30000);
  // Trace: 3000 by 2000 pixels gives 45000 by 30000 twips. The width ratio 8640/45000 is 19.2%,
  // against 43.2% for the height, so both scales become 19.
  EXPECT_EQ(p.ScaleX, 19);
  EXPECT_EQ(p.ScaleY, 19);
  EXPECT_EQ(Texts(*doc), std::vector<std::string>{"a{28:" + std::to_string(p.Handle()) + "}b{P}"});
  TUndoHistory& h = HistoryOf(*doc);
  EXPECT_EQ(UndoCaption(*doc), "&Undo insert picture");
  h.Undo();
  EXPECT_EQ(Texts(*doc), std::vector<std::string>{"ab{P}"});
  h.Redo();
  // A step after the undone insertion cuts it off, and the picture with it.
  h.Undo();
  // The undone insertion lies in the redo part, so the new typing discards it and its object.
  Type(*doc, u"x");
  EXPECT_TRUE(Pictures(*doc).empty());
  // A small picture is not enlarged; a clip names its step.
  TInsertPictureOptions clip;
  clip.Clip = true;
  // At 30 by 20 pixels, the picture is 450 by 300 twips and fits the page, so the scale stays 100.
  // The Clip option changes only the caption.
  ASSERT_TRUE(InsertPictureFile(*doc, JpegFile(30, 20), clip));
  EXPECT_EQ(Pictures(*doc)[0]->ScaleX, 100);
  EXPECT_EQ(UndoCaption(*doc), "&Undo Insert Clip");
  // A file that is not there: the message, nothing inserted.
  EXPECT_FALSE(InsertPictureFile(*doc, big.parent_path() / "missing.png"));
  ASSERT_EQ(prompts.Shown.size(), 1u);
  EXPECT_EQ(prompts.Shown[0].substr(0, 17), "Cannot open file ");
  // The failed insertion leaves the one clip picture from before untouched.
  EXPECT_EQ(Pictures(*doc).size(), 1u);
}

TEST(PictureActions, EveryRangeOfASelection) {
  auto doc = MakeDoc({"one two three{P}"});
  doc->Selection.Set(TRange({0, 0}, {0, 3}));
  doc->Selection.Add(TRange({0, 8}, {0, 13}));
  doc->Caret = TPosition(0, 13);
  // Each selected range gets its own picture with a distinct handle. All of the insertions go into
  // one history entry, so a single Undo restores the plain text.
  ASSERT_TRUE(InsertPictureFile(*doc, JpegFile(40, 40)));
  const std::vector<TDocObject*> pictures = Pictures(*doc);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_NE(pictures[0]->Handle(), pictures[1]->Handle());
  EXPECT_EQ(Texts(*doc)[0].substr(0, 4), "{28:");
  EXPECT_EQ(HistoryOf(*doc).UndoList.size(), 1u);
  HistoryOf(*doc).Undo();
  EXPECT_EQ(Texts(*doc), std::vector<std::string>{"one two three{P}"});
}
