// Case conversions, retyping with another keyboard layout and moving fonts
// to another character set.
#include <gtest/gtest.h>

#include "EditingFixture.h"
#include "base/Utf8.h"
#include "editing/CaseConversion.h"
#include "editing/EditOptions.h"
#include "editing/History.h"
#include "editing/LayoutManager.h"
#include "editing/Perform.h"
#include "model/Fonts.h"
#include "model/Language.h"
#include "testsupport/TestSupport.h"

TEST(CaseConversion, Rules) {
  struct Case {
    int Kind;
    const char16_t* In;
    const char16_t* Out;
  } cases[] = {
      {ckUpper, u"straße ab1 Ωμέγα", u"STRAßE AB1 ΩΜΈΓΑ"},
      {ckLower, u"ABC Привет", u"abc привет"},
      {ckInvert, u"aBc1", u"AbC1"},
      {ckSentence, u"the NASA probe. IT WORKS.", u"The NASA probe. It works."},
      {ckSentence, u"  \"hello. \"x y", u"  \"Hello. \"X y"},
      {ckSentence, u"mr. dON'T go", u"Mr. Don't go"},
      {ckHeading, u"a TALE of two cities", u"A TALE Of Two Cities"},
      {ckHeading, u"ALL CAPS HERE", u"All Caps Here"},
      {ckHeading, u"o'neil's 2nd-best", u"O'neil's 2nd-Best"},
  };
  // Both sides are compared as UTF-8 so a failure prints readable text.
  for (const Case& c : cases)
    EXPECT_EQ(Utf16ToUtf8(ConvertCase(c.In, c.Kind)), Utf16ToUtf8(c.Out)) << Utf16ToUtf8(c.In) << " kind " << c.Kind;
}

TEST(CaseActions, ConvertsInPlaceAsOneUndoStep) {
  TScriptedPrompter prompts;
  // Unicode-tag letters convert too (1041 U+0411 -> 1073 U+0431); the
  // bookmark crossing the range's start survives; the mark and the
  // paragraph's format stay.
  auto doc = MakeDoc({"ab{30:7}cD{24:1041}e{31:7}f{P}", "Gh{P}"});
  doc->Par(0)->Format.LeftIndent = 300;
  Select(*doc, {0, 3}, {1, 0});
  // Snapshot taken before both conversions, so the two Undo calls below must give back exactly
  // this state, proving each conversion is a single step.
  const TDocState before = StateOf(*doc);
  PerformOperation(*doc, acConvertCase, TActionArgs(int32_t(ckLower)));
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"ab{30:7}cd{24:1073}e{31:7}f{P}", "Gh{P}"}));
  EXPECT_EQ(doc->Par(0)->Format.LeftIndent, 300);
  EXPECT_EQ(UndoCaption(*doc), "&Undo lower case");
  // The end at (1, 3) lies past the last mark of paragraph 1, so the whole text is upper-cased.
  Select(*doc, {0, 0}, {1, 3});  // ends after the last mark
  PerformOperation(*doc, acConvertCase, TActionArgs(int32_t(ckUpper)));
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"AB{30:7}CD{24:1041}E{31:7}F{P}", "GH{P}"}));
  HistoryOf(*doc).Undo();
  HistoryOf(*doc).Undo();
  EXPECT_EQ(StateOf(*doc), before) << Describe(StateOf(*doc));
  // No prompt may appear when there is a selection.
  EXPECT_TRUE(prompts.Shown.empty());
}

TEST(CaseActions, BareCaret) {
  TScriptedPrompter prompts;
  struct Case {
    bool FmtWithoutSel;
    int Kind;
    TPosition Caret;
    const char* Out;
    size_t Messages;
  } cases[] = {
      {true, ckUpper, {0, 5}, "one TWO. three four{P}", 0},
      {true, ckSentence, {0, 12}, "one two. Three four{P}", 0},
      {false, ckUpper, {0, 5}, "one two. three four{P}", 1},
  };
  for (const Case& c : cases) {
    // The option lives in the global edit options; it is put back to true at the end so later
    // tests see it set.
    EditOptions().FmtWithoutSel = c.FmtWithoutSel;
    auto doc = MakeDoc({"one two. three four{P}"});
    Select(*doc, c.Caret, c.Caret);
    // The prompter keeps its messages across cases, so each case starts from an empty list.
    prompts.Shown.clear();
    PerformOperation(*doc, acConvertCase, TActionArgs(int32_t(c.Kind)));
    EXPECT_EQ(Texts(*doc)[0], c.Out);
    // Without the option, a bare caret gets exactly one message and leaves no undo step.
    ASSERT_EQ(prompts.Shown.size(), c.Messages);
    if (c.Messages) {
      EXPECT_EQ(prompts.Shown[0], "The \"upper case\" operation can only be applied to a selection of text.\rMake a selection and try again.");
      EXPECT_FALSE(HistoryOf(*doc).CanUndo());
    }
  }
  EditOptions().FmtWithoutSel = true;
}

namespace {
// us and ru: the keys of "qwe" type "йцу"; '[' types 'х'.
class TFakeLayouts : public TKeyboardLayouts {
 public:
  // Count sets how many layouts Installed reports, from one to two; Activated records the index
  // last passed to Activate, -1 until then.
  int Count = 2;
  int Activated = -1;
  int Installed(std::vector<TLayout>& layouts) override {
    const char16_t* us = u"qwe[QW";
    const char16_t* ru = u"йцухЙЦ";
    TLayout a, b;
    a.Name = "English (US)";
    b.Name = "Russian";
    b.Language = 1049;
    b.Charset = 204;
    // k runs 0..5 and the keystrokes are k % 4 + 1, with Shift added for k >= 4. So 'Q' and 'W'
    // share keys 1 and 2 with 'q' and 'w' plus Shift, and so do 'Й' and 'Ц' with 'й' and 'ц'. Keys
    // maps a character to its keystroke and Chars maps back, so retyping is a lookup in one
    // layout's Keys and the other's Chars.
    for (int k = 0; k < 6; ++k) {
      TKeyStroke key = TKeyStroke(k % 4 + 1) | (k >= 4 ? kShiftKey : 0);
      a.Keys[us[k]] = key;
      a.Chars[key] = us[k];
      b.Keys[ru[k]] = key;
      b.Chars[key] = ru[k];
    }
    layouts.push_back(a);
    if (Count > 1) layouts.push_back(b);
    return 0;
  }
  void Activate(int index) override { Activated = index; }
};
}  // namespace

TEST(CaseActions, KeyboardLayouts) {
  TScriptedPrompter prompts;
  TFakeLayouts layouts;
  // The fake is installed on the global layout manager and removed at the end of the test.
  LayoutManager().SetPlatform(&layouts);
  auto doc = MakeDoc({"Qwe[ 1!{P}"});
  const int32_t arial = FontManager().Find("Arial");
  ASSERT_GE(arial, 0);
  // An Arial run is put in front of the text so the test can see how the conversion changes the
  // font.
  doc->Par(0)->Content = Stream("{0:" + std::to_string(arial) + "}Qwe[ 1!{P}");
  doc->Par(0)->ContentChanged();
  Select(*doc, {0, 0}, {0, 8});
  const TDocState before = StateOf(*doc);
  PerformOperation(*doc, acConvertCase, TActionArgs(int32_t(ckLayout)));
  TPar& p = *doc->Par(0);
  // Characters that neither layout has, the space, "1" and "!", stay as they are.
  EXPECT_EQ(Utf16ToUtf8(p.WideText()), "Йцух 1!\x02");
  const TCharFormat f = p.FormatAt(0);
  EXPECT_EQ(FontManager().Name(f.Font), "Arial");
  // The font keeps its name Arial but takes charset 204 from the Russian layout, along with that
  // layout's language 1049.
  EXPECT_EQ(FontManager().Charset(f.Font), 204);
  EXPECT_EQ(f.Language, 1049);
  EXPECT_EQ(p.FormatAt(7).Font, arial);  // the mark keeps its font
  EXPECT_EQ(layouts.Activated, 1);
  EXPECT_EQ(UndoCaption(*doc), "&Undo convert between keyboard layouts");
  HistoryOf(*doc).Undo();
  EXPECT_EQ(StateOf(*doc), before) << Describe(StateOf(*doc));
  // One layout: refused.
  layouts.Count = 1;
  PerformOperation(*doc, acConvertCase, TActionArgs(int32_t(ckLayout)));
  ASSERT_EQ(prompts.Shown.size(), 1u);
  EXPECT_EQ(prompts.Shown[0], "The \"convert between keyboard layouts\" operation requires at least two keyboard layouts to be installed.");
  LayoutManager().SetPlatform(nullptr);
}

TEST(CaseActions, FontCharset) {
  int32_t arial = FontManager().Find("Arial");
  int greek = FontManager().Find("Arial", 161);
  // A Greek (161) Arial entry is created if the font table has none, so the paragraph starts with
  // two differently charset runs.
  if (greek < 0) greek = FontManager().Add("Arial", 161);
  const std::string a = std::to_string(arial), g = std::to_string(greek);
  auto doc = MakeDoc({"{0:" + a + "}ab{0:" + g + "}cd{P}"});
  Select(*doc, {0, 0}, {0, 4});
  // A language names its code page: Russian -> 1251 -> Cyrillic.
  PerformOperation(*doc, acConvertCase, TActionArgs(int32_t(ckCharset), std::monostate(), int32_t(0), int32_t(1049)));
  TPar& p = *doc->Par(0);
  for (int32_t c = 0; c < 4; ++c) {
    EXPECT_EQ(FontManager().Name(p.FormatAt(c).Font), "Arial");
    EXPECT_EQ(FontManager().Charset(p.FormatAt(c).Font), 204);
  }
  // Four letters plus the paragraph mark.
  EXPECT_EQ(p.CharCount(), 5);
  // Only the fonts change; the stored bytes stay "abcd".
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.Chars.Data()), 4), "abcd");
  EXPECT_EQ(AnsiCodePage(1049), 1251);
  EXPECT_EQ(AnsiCodePage(1045), 1250);
  EXPECT_EQ(AnsiCodePage(1033), 1252);
}
