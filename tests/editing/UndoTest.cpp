// Every action built so far, performed, undone and redone.
#include <gtest/gtest.h>

#include <functional>

#include "EditingFixture.h"
#include "editing/EditOptions.h"
#include "editing/Editor.h"
#include "editing/FormatOps.h"
#include "editing/History.h"
#include "editing/ListOps.h"
#include "editing/Perform.h"
#include "editing/PostActions.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "model/Sections.h"
#include "model/Styles.h"
#include "testsupport/TestSupport.h"

namespace {
struct TUndoCase {
  const char* Name;
  std::vector<std::string> Pars;
  TPosition SelStart, SelEnd;
  std::function<void(TDoc&)> Act;
  std::vector<std::string> After;  // expected texts, when given
  bool Styled = false;             // the document has the styles of StyledDoc
};

TCharFormat CharChange(int attr, int32_t value) {
  TCharFormat f = TCharFormat::Undefined();
  f[attr] = value;
  return f;
}

TParFormat ParChange(int attr, int32_t value) {
  TParFormat f = TParFormat::Undefined();
  f[attr] = value;
  return f;
}

TFragment Fragment(const std::string& notation) {
  TFragment f;
  f.Stream = Stream(notation);
  f.Separators = CountSeparators(f.Stream);
  return f;
}

void FontFormat(TDoc& doc, const TCharFormat& change) { PerformOperation(doc, acFontFormat, TActionArgs(&change)); }
void ParFormat(TDoc& doc, const TParFormat& change) { PerformOperation(doc, acFormatParagraph, TActionArgs(&change)); }

int32_t GreekArial() {
  int f = FontManager().Find("Arial", 161);
  return f >= 0 ? f : FontManager().Add("Arial", 161);
}

std::string Tag(int kind, int64_t value) { return "{" + std::to_string(kind) + ":" + std::to_string(value) + "}"; }

// A change of every character and paragraph attribute over a selection that
// cuts across runs and paragraphs.
void AddAttributeCases(std::vector<TUndoCase>& cases) {
  static std::vector<std::string> names;
  names.reserve(size_t(kCharAttrCount) + size_t(kParAttrCount));  // the case names point into it
  for (int a = 0; a < kCharAttrCount; ++a) {
    const int32_t def = DefaultCharFormat()[a];
    const int32_t value = def == kAutoColor ? 255 : def + 1;
    names.push_back("character attribute " + std::to_string(a));
    cases.push_back({names.back().c_str(), {"a{2:1}bc{2:0}d{P}", "ef{P}"}, {0, 1}, {1, 1},
                     [a, value](TDoc& d) { FontFormat(d, CharChange(a, value)); }, {}});
  }
  for (int a = 0; a < kParAttrCount; ++a) {
    const int32_t value = DefaultParFormat()[a] + 1;
    names.push_back("paragraph attribute " + std::to_string(a));
    cases.push_back({names.back().c_str(), {"a{P}", "b{P}", "c{P}"}, {0, 0}, {1, 1},
                     [a, value](TDoc& d) { ParFormat(d, ParChange(a, value)); }, {}});
  }
}

const std::vector<TUndoCase>& Cases() {
  static std::vector<TUndoCase> cases = {
      {"typing words", {"xy{P}"}, {0, 1}, {0, 1}, [](TDoc& d) { Type(d, u"ab cd"); }, {"xab cdy{P}"}},
      {"typing over a selection", {"one two{P}"}, {0, 4}, {0, 7}, [](TDoc& d) { Type(d, u"Z"); }, {"one Z{P}"}},
      {"typing in bold text", {"a{2:1}bc{2:0}d{P}"}, {0, 2}, {0, 2}, [](TDoc& d) { Type(d, u"X"); },
       {"a{2:1}bXc{2:0}d{P}"}},
      {"typing a Greek letter", {"ab{P}"}, {0, 1}, {0, 1}, [](TDoc& d) { Type(d, u"\u03B1"); }, {}},
      {"typing a character no code page holds", {"ab{P}"}, {0, 1}, {0, 1}, [](TDoc& d) { Type(d, u"\u4E2D"); },
       {"a{24:20013}b{P}"}},
      {"enter", {"ab{2:1}cd{2:0}ef{P}"}, {0, 3}, {0, 3}, [](TDoc& d) { Type(d, u"\r"); },
       {"ab{2:1}c{P}", "{2:1}d{2:0}ef{P}"}},
      {"enter at the paragraph end", {"ab{P}"}, {0, 2}, {0, 2}, [](TDoc& d) { Type(d, u"\r"); }, {"ab{P}", "{P}"}},
      {"delete within a paragraph", {"one two three{P}"}, {0, 4}, {0, 8},
       [](TDoc& d) { PerformOperation(d, acDeleteText); }, {"one three{P}"}},
      {"delete across paragraphs", {"abc{P}", "d{3:1}ef{P}", "ghi{P}"}, {0, 1}, {2, 2},
       [](TDoc& d) {
         TParFormat f = ParChange(paLeftIndent, 720);
         PerformOperation(d, acFormatParagraph, TActionArgs(&f, TRange({0, 0}, {0, 1})));
         PerformOperation(d, acDeleteText);
       },
       {"ai{P}"}},
      {"delete from a paragraph start", {"abc{P}", "{2:1}def{P}"}, {0, 0}, {1, 1},
       [](TDoc& d) {
         TParFormat f = ParChange(paAlignment, 2);
         PerformOperation(d, acFormatParagraph, TActionArgs(&f, TRange({1, 0}, {1, 1})));
         PerformOperation(d, acDeleteText);
       },
       {"{2:1}ef{P}"}},
      {"delete to the end of the text keeps the last mark", {"abc{P}", "def{P}"}, {0, 2}, {1, 4},
       [](TDoc& d) { PerformOperation(d, acDeleteText); }, {"ab{P}"}},
      {"smart delete", {"one two three{P}"}, {0, 4}, {0, 7},
       [](TDoc& d) { PerformOperation(d, acDeleteText, TActionArgs(TRange({0, 4}, {0, 7}), int32_t(DeleteCommandOptions(d)))); },
       {"one three{P}"}},
      {"smart delete of a word before a comma", {"one two, three{P}"}, {0, 3}, {0, 7},
       [](TDoc& d) { PerformOperation(d, acDeleteText, TActionArgs(TRange({0, 3}, {0, 7}), int32_t(eoSmartDelete))); },
       {"one, three{P}"}},
      {"replace by a fragment", {"abcd{P}"}, {0, 1}, {0, 3},
       [](TDoc& d) {
         TFragment f = Fragment("X{P}\x1dY");
         PerformOperation(d, acReplaceRange, TActionArgs(TRange({0, 1}, {0, 3}), &f));
       },
       {"aX{P}", "Yd{P}"}},
      {"insert a fragment with formats", {"abcd{P}"}, {0, 2}, {0, 2},
       [](TDoc& d) {
         TFragment f = Fragment("{2:1}X{P}\x1d\x1e" + std::string(76, '\0') + "{3:1}Y{P}\x1dZ");
         // A format record of zeros is a valid (all-zero) paragraph format.
         PerformOperation(d, acInsertFragment, TActionArgs(&f));
       },
       {}},
      {"bold over a range", {"one two three{P}"}, {0, 4}, {0, 7},
       [](TDoc& d) { FontFormat(d, CharChange(caBold, 1)); }, {"one {2:1}two{2:0} three{P}"}},
      {"bold over mixed runs", {"a{2:1}bc{2:0}de{P}"}, {0, 2}, {0, 4},
       [](TDoc& d) { FontFormat(d, CharChange(caBold, 0)); }, {"a{2:1}b{2:0}cde{P}"}},
      {"italic across paragraphs", {"abc{P}", "{3:1}d{3:0}ef{P}"}, {0, 1}, {1, 2},
       [](TDoc& d) { FontFormat(d, CharChange(caItalic, 1)); }, {}},
      {"font over a Greek run", {"ab" + Tag(0, GreekArial()) + "cd" + Tag(0, 0) + "ef{P}"}, {0, 1}, {0, 5},
       [](TDoc& d) { FontFormat(d, CharChange(caFont, 1)); }, {}},
      {"size and color", {"abcdef{P}"}, {0, 1}, {0, 4},
       [](TDoc& d) {
         TCharFormat f = TCharFormat::Undefined();
         f.Size = 40;
         f.Color = 255;
         FontFormat(d, f);
       },
       {"a{1:40}{15:255}bcd{1:24}{15:-16777216}ef{P}"}},
      {"double strike over struck text", {"a{4:1}bcd{4:0}e{P}"}, {0, 1}, {0, 4},
       [](TDoc& d) { FontFormat(d, CharChange(caDoubleStrike, 1)); }, {"a{5:1}bcd{5:0}e{P}"}},
      {"bold at a caret inside a word", {"one two{P}"}, {0, 5}, {0, 5},
       [](TDoc& d) { FontFormat(d, CharChange(caBold, 1)); }, {"one {2:1}two{2:0}{P}"}},
      {"paragraph alignment", {"a{P}", "b{P}"}, {0, 0}, {1, 1},
       [](TDoc& d) { ParFormat(d, ParChange(paAlignment, 1)); }, {}},
      {"left indent of a hanging paragraph", {"a{P}"}, {0, 0}, {0, 0},
       [](TDoc& d) {
         TParFormat f = TParFormat::Undefined();
         f.FirstIndent = -360;
         f.LeftIndent = 720;
         ParFormat(d, f);
         ParFormat(d, ParChange(paLeftIndent, 1440));
       },
       {}},
      {"tabs", {"a{P}"}, {0, 0}, {0, 0}, [](TDoc& d) { PerformOperation(d, acFormatTabs, TActionArgs(1440, 3)); }, {}},
      {"insert a symbol", {"ab{P}"}, {0, 1}, {0, 1},
       [](TDoc& d) { PerformOperation(d, acInsertSymbol, TActionArgs(int32_t(0x3B1), int32_t(1))); }, {}},
      {"insert a private-use symbol", {"ab{P}"}, {0, 1}, {0, 1},
       [](TDoc& d) {
         PerformOperation(d, acInsertSymbol, TActionArgs(int32_t(0xF0B7), int32_t(FontManager().Find("Symbol"))));
       },
       {}},
      {"apply style", {"a {2:1}b{2:0} c{P}", "d{P}"}, {0, 1}, {1, 0},
       [](TDoc& d) { PerformOperation(d, acApplyStyle, TActionArgs(int32_t(2))); }, {}, true},
      {"redefine style", {"a{P}"}, {0, 0}, {0, 0},
       [](TDoc& d) {
         TCharFormat underline = TCharFormat::Undefined();
         underline.Underline = 1;
         PerformOperation(d, acFontFormat, TActionArgs(&underline, TRange({0, 0}, {0, 1})));
         PerformOperation(d, acUpdateStyle, TActionArgs(int32_t(0)));
       },
       {}, true},
      {"change style sheet", {"a{P}", "b{P}"}, {0, 0}, {0, 0},
       [](TDoc& d) {
         PerformOperation(d, acApplyStyle, TActionArgs(int32_t(1)));
         auto sheet = d.StyleList->Clone(&d);
         sheet->Style(1)->CharDelta.Size = 40;
         TFormatStyleListInfo info;
         info.Modified = {1};
         PerformOperation(d, acChangeStyleSheet, TActionArgs(sheet.release(), &info, int32_t(2)));
       },
       {}, true},
      {"default language", {"a{P}"}, {0, 0}, {0, 0},
       [](TDoc& d) { PerformOperation(d, acDefaultLanguage, TActionArgs(int32_t(1036))); }, {}},
  };
  static const bool once = (AddAttributeCases(cases), true);
  (void)once;
  return cases;
}
}  // namespace

class UndoRedo : public testing::TestWithParam<size_t> {};

TEST_P(UndoRedo, GivesBackBothStates) {
  const TUndoCase& c = Cases()[GetParam()];
  SCOPED_TRACE(c.Name);
  TScriptedPrompter prompts;
  auto doc = c.Styled ? StyledDoc(c.Pars) : MakeDoc(c.Pars);
  Select(*doc, c.SelStart, c.SelEnd);
  const TDocState before = StateOf(*doc);
  c.Act(*doc);
  const TDocState after = StateOf(*doc);
  if (!c.After.empty()) {
    EXPECT_EQ(after.Streams, c.After);
  }
  EXPECT_FALSE(after == before);
  EXPECT_TRUE(doc->Modified());
  TUndoHistory& h = HistoryOf(*doc);
  while (h.CanUndo()) h.Undo();
  EXPECT_TRUE(StateOf(*doc) == before) << "undo gave\n" << Describe(StateOf(*doc)) << "\nwanted\n" << Describe(before);
  EXPECT_FALSE(doc->Modified());
  while (h.CanRedo()) h.Redo();
  EXPECT_TRUE(StateOf(*doc) == after) << "redo gave\n" << Describe(StateOf(*doc)) << "\nwanted\n" << Describe(after);
  // And once more, from the redone state.
  while (h.CanUndo()) h.Undo();
  EXPECT_TRUE(StateOf(*doc) == before);
  EXPECT_TRUE(prompts.Shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Actions, UndoRedo, testing::Range<size_t>(0, Cases().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           std::string name = Cases()[info.param].Name;
                           for (char& ch : name)
                             if (!isalnum(uint8_t(ch))) ch = '_';
                           return name;
                         });
