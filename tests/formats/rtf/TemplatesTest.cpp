// Built-in templates, the templates folder and new documents.
#include <gtest/gtest.h>

#include "base/AtomicFile.h"
#include "base/TempFolder.h"
#include "formats/Templates.h"
#include "formats/rtf/RtfTestSupport.h"
#include "model/Fonts.h"
#include "model/Sections.h"
#include "model/Styles.h"
#include "testsupport/TestSupport.h"

// EnsureTemplates adds only the templates the folder lacks: the Plain.rtf already there keeps its
// own text, while Normal.rtf and Clippy Bank.rtf are both written with the NORMAL resource.
TEST(Templates, FolderGetsTheMissingOnes) {
  auto folder = NewTempPath("templates");
  std::filesystem::create_directories(folder);
  WriteFileAtomic(folder / "Plain.rtf", "{\\rtf1 mine\\par}");
  EnsureTemplates(folder);
  TMemory normal, plain, clip;
  normal.LoadFromFile(folder / "Normal.rtf");
  plain.LoadFromFile(folder / "Plain.rtf");
  clip.LoadFromFile(folder / "Clippy Bank.rtf");
  EXPECT_EQ(normal.View(), TemplateResource("NORMAL"));
  EXPECT_EQ(plain.View(), "{\\rtf1 mine\\par}");  // kept
  EXPECT_EQ(clip.View(), TemplateResource("NORMAL"));
}

TEST(Templates, NewDocumentSavedAndReopened) {
  struct {
    const char* Name;
    const char* Font;
    int32_t Widow;
  } cases[] = {{"Normal.rtf", "Arial", 1}, {"Plain.rtf", "Courier New", 0}};
  for (const auto& c : cases) {
    // From the resource: the folder does not hold the file.
    TDoc fresh(true);
    // The path passed as the folder is a fresh temporary one that is never created, so the
    // template must come from the built-in resource, and the new document is left without a file
    // name.
    ASSERT_TRUE(NewFromTemplate(fresh, NewTempPath("empty"), c.Name));
    EXPECT_TRUE(fresh.FileName.empty());
    // Saving and reading back checks what the written RTF carries, not only the document in
    // memory.
    auto doc = ReadRtfText(WriteRtfText(fresh));
    const TStyle& normal = *doc->StyleList->Style(0);
    EXPECT_EQ(normal.Name, "Normal");
    EXPECT_EQ(FontManager().Name(normal.CharDelta.Font), c.Font) << c.Name;
    EXPECT_EQ(normal.CharDelta.Size, 22);
    EXPECT_EQ(normal.ParDelta.WidowControl, c.Widow);
    ASSERT_EQ(doc->ParCount(), 1);
    EXPECT_EQ(doc->Par(0)->CharCount(), 1);
    EXPECT_EQ(FontManager().Name(doc->Par(0)->StartFormat().Font), c.Font);
    EXPECT_EQ(doc->Par(0)->StartFormat().Size, 22);
    EXPECT_EQ(doc->Par(0)->Format.WidowControl, c.Widow);
    EXPECT_EQ(doc->Sections[0]->Page.LeftMargin, 1440);
    EXPECT_EQ(doc->Sections[0]->Page.RightMargin, 1440);
  }
  TDoc fresh(true);
  // With no template name the default one is used: a Normal style plus three headings, all based
  // on style 0 and followed by it.
  ASSERT_TRUE(NewFromTemplate(fresh, NewTempPath("empty")));
  auto doc = ReadRtfText(WriteRtfText(fresh));
  ASSERT_EQ(doc->StyleList->Count(), 4);
  struct {
    int32_t Size, Bold, Italic, Kerning;
  } headings[] = {{28, 1, kUndefined, 28}, {24, 1, 1, kUndefined}, {22, 1, kUndefined, kUndefined}};
  for (int i = 1; i <= 3; ++i) {
    const TStyle& h = *doc->StyleList->Style(i);
    EXPECT_EQ(h.Name, "Heading " + std::to_string(i));
    EXPECT_EQ(h.BaseStyle, 0);
    EXPECT_EQ(h.NextStyle, 0);
    EXPECT_EQ(h.CharDelta.Size, headings[i - 1].Size);
    EXPECT_EQ(h.CharDelta.Bold, headings[i - 1].Bold);
    EXPECT_EQ(h.CharDelta.Italic, headings[i - 1].Italic);
    EXPECT_EQ(h.CharDelta.Kerning, headings[i - 1].Kerning);
    EXPECT_EQ(h.ParDelta.KeepWithNext, 1);
    EXPECT_EQ(h.ParDelta.SpaceBefore, 240);
    EXPECT_EQ(h.ParDelta.SpaceAfter, 60);
  }
}

TEST(Templates, FromTheFolderOrNotAtAll) {
  auto folder = NewTempPath("templates");
  std::filesystem::create_directories(folder);
  WriteFileAtomic(folder / "Letter.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}Dear\\par}");
  TDoc doc(true);
  // A named template is read from the given folder; the new document is unnamed and starts
  // unmodified.
  ASSERT_TRUE(NewFromTemplate(doc, folder, "Letter.rtf"));
  EXPECT_EQ(Notation(doc.Par(0)->Content), "Dear{P}");
  EXPECT_TRUE(doc.FileName.empty());
  EXPECT_FALSE(doc.Modified());
  // The scripted prompter exists before the failing call, so the message shown for the missing
  // template is recorded in Shown.
  TScriptedPrompter prompts;
  TDoc missing(true);
  EXPECT_FALSE(NewFromTemplate(missing, folder, "Other.rtf"));
  ASSERT_EQ(prompts.Shown.size(), 1u);
  // The message quotes the full path built from the folder and the requested name.
  EXPECT_EQ(prompts.Shown[0], "Cannot open file \"" + (folder / "Other.rtf").string() + "\".");
}

TEST(Templates, PlainTextTakesItsTemplate) {
  auto folder = NewTempPath("templates");
  std::filesystem::create_directories(folder);
  WriteFileAtomic(folder / "Mono.rtf",
                  "{\\rtf1{\\fonttbl{\\f0 Liberation Mono;}}{\\stylesheet{\\f0\\fs20 Normal;}{\\s1 Extra;}}"
                  "\\margl500\\pard\\plain\\f0\\fs20\\qc\\par}");
  auto text = folder / "notes.txt";
  WriteFileAtomic(text, "one\ntwo\n");
  // Each case sets the finder that opening a text file consults for its template: none gives the
  // built-in plain template, one pointing at Mono.rtf gives its font, size 20, margin 500,
  // centring and extra style, and one pointing at a missing file falls back to the built-in
  // template.
  struct {
    TTemplateFinder Finder;
    const char* Font;
    int32_t Size, LeftMargin, Alignment, Styles;
  } cases[] = {
      {{}, "Courier New", 22, 1440, 0, 1},  // the built-in plain template
      {[&](int) { return folder / "Mono.rtf"; }, "Liberation Mono", 20, 500, 1, 2},
      {[&](int) { return folder / "Missing.rtf"; }, "Courier New", 22, 1440, 0, 1},
  };
  for (const auto& c : cases) {
    SetTemplateFinder(c.Finder);
    TDoc doc(true);
    TDocOpeningOptions o;
    o.FileName = text;
    ASSERT_TRUE(OpenDocument(doc, o));
    // OpenDocument writes the detected format back into the options, so a .txt name with no format
    // given comes out as fcTxt.
    EXPECT_EQ(o.Format, fcTxt);
    ASSERT_EQ(doc.ParCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(FontManager().Name(doc.Par(i)->StartFormat().Font), c.Font) << c.Font;
      EXPECT_EQ(doc.Par(i)->StartFormat().Size, c.Size);
      EXPECT_EQ(doc.Par(i)->Format.Alignment, c.Alignment);
    }
    EXPECT_EQ(doc.Sections[0]->Page.LeftMargin, c.LeftMargin);
    EXPECT_EQ(doc.StyleList->Count(), c.Styles);
  }
  // The finder stays set after the loop, so it is reset to empty for later tests.
  SetTemplateFinder({});
}
