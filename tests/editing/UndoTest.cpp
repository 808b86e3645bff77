// Every action built so far, performed, undone and redone.
#include <gtest/gtest.h>

#include <functional>

#include "EditingFixture.h"
#include "editing/EditOptions.h"
#include "editing/Editor.h"
#include "editing/FormatOps.h"
#include "editing/History.h"
#include "editing/FieldActions.h"
#include "editing/ListOps.h"
#include "editing/SectionActions.h"
#include "editing/Perform.h"
#include "editing/PostActions.h"
#include "model/FieldCode.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"
#include "model/Lists.h"
#include "model/TableOfContents.h"
#include "model/Fonts.h"
#include "model/Sections.h"
#include "model/Styles.h"
#include "testsupport/TestSupport.h"

namespace {
// Name is a raw pointer, so the text it points to must outlive the case list; the attribute cases
// keep their names in a static vector for this.
struct TUndoCase {
  const char* Name;
  std::vector<std::string> Pars;
  TPosition SelStart, SelEnd;
  std::function<void(TDoc&)> Act;
  std::vector<std::string> After;  // expected texts, when given
  bool Styled = false;             // the document has the styles of StyledDoc
  std::function<void(TDoc&)> Setup = nullptr;  // before the state is taken
};

// Starts from an all-undefined format so that only the attribute at index `attr` is applied.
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

// The separator count is taken from the parsed stream, so it always matches the notation passed
// in.
TFragment Fragment(const std::string& notation) {
  TFragment f;
  f.Stream = Stream(notation);
  f.Separators = CountSeparators(f.Stream);
  return f;
}

// Both helpers pass a pointer to a local change, so the operation must finish using it before the
// helper returns.
void FontFormat(TDoc& doc, const TCharFormat& change) { PerformOperation(doc, acFontFormat, TActionArgs(&change)); }
void ParFormat(TDoc& doc, const TParFormat& change) { PerformOperation(doc, acFormatParagraph, TActionArgs(&change)); }

// Find returns a negative value when no Arial entry with code 161 exists, and the font is then
// added, so repeated calls give the same index.
int32_t GreekArial() {
  int f = FontManager().Find("Arial", 161);
  return f >= 0 ? f : FontManager().Add("Arial", 161);
}

// Builds one notation tag, for example Tag(0, 3) gives "{0:3}".
std::string Tag(int kind, int64_t value) { return "{" + std::to_string(kind) + ":" + std::to_string(value) + "}"; }

// A change of every character and paragraph attribute over a selection that
// cuts across runs and paragraphs.
void AddAttributeCases(std::vector<TUndoCase>& cases) {
  // The names are static so they live as long as the static case list that points into them.
  static std::vector<std::string> names;
  // Reserving up front keeps push_back from reallocating; a reallocation would move the strings,
  // and with them short strings' inline characters, leaving earlier c_str() pointers dangling.
  names.reserve(size_t(kCharAttrCount) + size_t(kParAttrCount));  // the case names point into it
  for (int a = 0; a < kCharAttrCount; ++a) {
    const int32_t def = DefaultCharFormat()[a];
    // The value always differs from the default: one more than it, or 255 when the default is
    // kAutoColor, so each case really changes something.
    const int32_t value = def == kAutoColor ? 255 : def + 1;
    names.push_back("character attribute " + std::to_string(a));
    // The selection from paragraph 0, character 1, to paragraph 1, character 1, cuts through the
    // bold run and across the paragraph break.
    cases.push_back({names.back().c_str(), {"a{2:1}bc{2:0}d{P}", "ef{P}"}, {0, 1}, {1, 1},
                     [a, value](TDoc& d) { FontFormat(d, CharChange(a, value)); }, {}});
  }
  for (int a = 0; a < kParAttrCount; ++a) {
    const int32_t value = DefaultParFormat()[a] + 1;
    names.push_back("paragraph attribute " + std::to_string(a));
    // Only the first two paragraphs are selected, so the third must keep its default format.
    cases.push_back({names.back().c_str(), {"a{P}", "b{P}", "c{P}"}, {0, 0}, {1, 1},
                     [a, value](TDoc& d) { ParFormat(d, ParChange(a, value)); }, {}});
  }
}

// A range object of the document standing around paragraph `par`'s text.
uint32_t AddRange(TDoc& d, int32_t par, uint8_t kind, uint8_t type, const std::string& text) {
  // The document owns the new field, and only its handle is written into the text.
  auto f = std::make_unique<TField>();
  f->Kind = kind;
  f->FieldType = type;
  f->Text = text;
  const uint32_t h = f->Handle();
  d.Ranges.push_back(std::move(f));
  TPar& p = *d.Par(par);
  const std::string n = Notation(p.Content);
  // substr drops the final three characters, the "{P}" the notation ends with, so the tags wrap
  // the text just inside the mark; for handle 7, "two{P}" becomes "{30:7}two{31:7}{P}".
  p.Content = Stream("{30:" + std::to_string(h) + "}" + n.substr(0, n.size() - 3) + "{31:" + std::to_string(h) + "}{P}");
  // Content is replaced directly, so the paragraph is told its content changed.
  p.ContentChanged();
  return h;
}

uint32_t AddList(TDoc& d, bool simple) {
  auto l = std::make_unique<TAutoList>();
  l->Simple = simple ? 1 : 0;
  for (int k = 0; k < kListLevels; ++k) {
    // Level k gets text made of the single character with code k followed by a period.
    l->Levels[size_t(k)].LevelText = std::u16string(1, char16_t(k)) + u".";
    l->Levels[size_t(k)].ParDelta.FirstIndent = -360;
    // The indent grows by 720 per level, so level 0 has 720 and level 2 has 2160, each with a -360
    // hanging first line.
    l->Levels[size_t(k)].ParDelta.LeftIndent = 720 * (k + 1);
  }
  const uint32_t h = l->Handle();
  d.AutoLists.push_back(std::move(l));
  return h;
}

// Sets list fields on paragraphs first through last inclusive, bypassing history, which is why it
// is used only in Setup.
void InList(TDoc& d, int32_t first, int32_t last, uint32_t list, int32_t level = 0) {
  for (int32_t i = first; i <= last; ++i) {
    d.Par(i)->Format.AutoList = int32_t(list);
    d.Par(i)->Format.ListLevel = level;
  }
}

void AddModelCases(std::vector<TUndoCase>& cases) {
  const std::vector<std::string> three = {"one{P}", "two{P}", "three{P}"};
  cases.push_back({"page settings", three, {0, 0}, {0, 0}, [](TDoc& d) {
                     // Starting from an undefined block means only the left margin is changed.
                     TPageBlock b = UndefinedPageBlock();
                     b.LeftMargin = 2000;
                     PerformOperation(d, acPageSettings, TActionArgs(&b));
                   }, {}});
  cases.push_back({"format sections", three, {0, 0}, {0, 0}, [](TDoc& d) {
                     // Starts from the first section's current settings and changes only its
                     // layout to two unequal columns.
                     TSectionSettings v = SettingsOf(*d.Sections[0]);
                     v.Layout.ColumnCount = 2;
                     v.Layout.EqualColumns = 0;
                     v.Layout.Columns[0] = {3000, 360};
                     v.Layout.Columns[1] = {1000, 0};
                     PerformOperation(d, acFormatSections, TActionArgs(&v));
                   }, {}});
  cases.push_back({"page number format", three, {0, 0}, {0, 0},
                   [](TDoc& d) { PerformOperation(d, acPageNumbers, TActionArgs(int32_t(3), int32_t(5))); }, {}});
  cases.push_back({"insert page numbers", three, {0, 0}, {0, 0}, [](TDoc& d) {
                     TPageNumberOptions o;
                     o.Align = paOutsideAlign;
                     o.FirstPage = false;
                     // InsertPageNumbers reports success as a bool, and the case expects it to
                     // succeed.
                     EXPECT_TRUE(InsertPageNumbers(d, o));
                   }, {}});
  cases.push_back({"add bookmark", three, {0, 1}, {0, 2}, [](TDoc& d) {
                     // The bookmark range, from paragraph 1 start to paragraph 2 character 5, is
                     // passed explicitly and differs from the selection.
                     PerformOperation(d, acAddBookmark, TActionArgs(std::string_view("Here"), TRange({1, 0}, {2, 5})));
                   }, {}});
  cases.push_back({"remove bookmark", three, {0, 0}, {0, 0},
                   [](TDoc& d) { PerformOperation(d, acRemoveBookmark, TActionArgs(std::string_view("mark"))); },
                   {}, false, [](TDoc& d) { AddRange(d, 1, rkBookmark, 0, "mark"); }});
  cases.push_back({"insert field", three, {1, 1}, {1, 2},
                   [](TDoc& d) { PerformOperation(d, acInsertField, TActionArgs(std::string_view("TITLE \\* Upper"))); },
                   {}, false, [](TDoc& d) { d.Properties.Title = "Report"; }});
  cases.push_back({"update fields", three, {0, 0}, {0, 0}, [](TDoc& d) { PerformOperation(d, acUpdateFields2); },
                   {}, false, [](TDoc& d) {
                     d.Properties.Title = "Report";
                     AddRange(d, 0, rkField, 15, "TITLE \\* Upper");
                   }});
  cases.push_back({"remove fields", three, {0, 0}, {2, 1}, [](TDoc& d) { PerformOperation(d, acRemoveFields); }, {},
                   false, [](TDoc& d) { AddRange(d, 1, rkField, 15, "TITLE"); }});
  cases.push_back({"range change", three, {0, 0}, {0, 0},
                   [](TDoc& d) {
                     // The handle of the only range, the hyperlink added in Setup, identifies the
                     // field to change.
                     PerformOperation(d, acRangeChange, TActionArgs(int32_t(d.Ranges[0]->Handle()), int32_t('A'),
                                                                    std::string_view("http://new.org")));
                   },
                   {}, false, [](TDoc& d) { AddRange(d, 0, rkField, ftHyperlink, "HYPERLINK \"http://old.org\""); }});
  cases.push_back({"insert hyperlink", three, {1, 0}, {1, 3}, [](TDoc& d) {
                     THyperlinkCode code{"me@example.org", "", "Mail me"};
                     PerformOperation(d, acHyperlink, TActionArgs(&code));
                   }, {}});
  cases.push_back({"deactivate hyperlink", three, {1, 1}, {1, 1},
                   [](TDoc& d) { PerformOperation(d, acDeactivateHyperlinks); }, {}, false, [](TDoc& d) {
                     const std::string h = std::to_string(AddRange(d, 1, rkField, ftHyperlink, "HYPERLINK \"http://a.b\""));
                     // Setup rewrites paragraph 1 so the link covers the underlined "tw" while "o"
                     // lies outside it; the caret at character 1 sits inside the link.
                     d.Par(1)->Content = Stream("{30:" + h + "}{6:1}tw{31:" + h + "}{6:0}o{P}");
                     d.Par(1)->ContentChanged();
                   }});
  cases.push_back({"table of contents", {"Intro{P}", "Start{P}", "body{P}", "Detail{P}", "end{P}"}, {0, 0}, {0, 0},
                   [](TDoc& d) {
                     TTocOptions o;
                     o.ShowTitle = true;
                     o.Title = "Contents";
                     o.RightAlign = true;
                     o.Leader = tlDots;
                     PerformOperation(d, acTableOfContents, TActionArgs(&o));
                   },
                   {}, true, [](TDoc& d) {
                     // Styles 1 and 2 get outline levels, and "Start" and "Detail" use them, so
                     // the table of contents has two entries at different levels.
                     d.StyleList->Style(1)->OutlineLevel = 0;
                     d.StyleList->Style(2)->OutlineLevel = 1;
                     d.Par(1)->Format.Style = 1;
                     d.Par(3)->Format.Style = 2;
                   }});
  cases.push_back({"insert footnote", three, {1, 3}, {1, 3},
                   [](TDoc& d) { PerformOperation(d, acNotes, TActionArgs(int32_t(0))); }, {}});
  cases.push_back({"insert and convert notes", three, {0, 3}, {0, 3}, [](TDoc& d) {
                     PerformOperation(d, acNotes, TActionArgs(int32_t(1), std::string_view("§")));
                     // Moving the caret between the two insertions makes this case record several
                     // steps in one Act; the test undoes until nothing is left.
                     Select(d, {2, 1}, {2, 1});
                     PerformOperation(d, acNotes, TActionArgs(int32_t(0)));
                     PerformOperation(d, acNotes2, TActionArgs(int32_t(3)));
                   }, {}});
  cases.push_back({"format notes", three, {0, 0}, {0, 0}, [](TDoc& d) {
                     TNoteSettings fn{2, nfSymbols, 3, 1};
                     // Only the first settings pointer is given; the second is passed as null.
                     PerformOperation(d, acNotes2, TActionArgs(&fn, static_cast<const TNoteSettings*>(nullptr)));
                   }, {}});
  cases.push_back({"apply list", {"1. one{P}", "{P}", "two{P}"}, {0, 0}, {2, 1},
                   [](TDoc& d) { PerformOperation(d, acLists, TActionArgs(int32_t(d.AutoLists[0]->Handle()))); },
                   {"one{P}", "{P}", "two{P}"}, false, [](TDoc& d) { AddList(d, true); }});
  cases.push_back({"remove lists", three, {0, 0}, {1, 1}, [](TDoc& d) { PerformOperation(d, acRemoveLists); }, {},
                   false, [](TDoc& d) { InList(d, 0, 2, AddList(d, true)); }});
  cases.push_back({"delete list", three, {0, 0}, {0, 0},
                   [](TDoc& d) { PerformOperation(d, acDeleteList, TActionArgs(int32_t(d.AutoLists[0]->Handle()))); },
                   {}, true, [](TDoc& d) {
                     const uint32_t l = AddList(d, true);
                     InList(d, 0, 1, l);
                     // Style 2 also refers to the list, so deleting it touches a style as well as
                     // paragraphs, and undo must restore both.
                     d.StyleList->Style(2)->AutoList = l;
                   }});
  cases.push_back({"new list", three, {0, 0}, {2, 1}, [](TDoc& d) {
                     TAutoList definition;
                     // The length is given because a string built from the pointer alone would
                     // stop at the embedded NUL.
                     definition.Levels[0].LevelText = std::u16string(u"\0)", 2);
                     PerformOperation(d, acNewList, TActionArgs(static_cast<const TAutoList*>(&definition)));
                   }, {}});
  cases.push_back({"numbers to text", three, {0, 0}, {0, 0},
                   [](TDoc& d) { PerformOperation(d, acNumbersToText, TActionArgs(int32_t(d.AutoLists[0]->Handle()))); },
                   {"{24:49}{24:46}{23:9}one{P}", "{24:50}{24:46}{23:9}two{P}", "three{P}"}, false,
                   [](TDoc& d) { InList(d, 0, 1, AddList(d, true)); }});
  cases.push_back({"grow list numbers", three, {0, 0}, {1, 1},
                   [](TDoc& d) { PerformOperation(d, acGrowListNumbers, TActionArgs(int32_t(1))); }, {}, false,
                   [](TDoc& d) { InList(d, 0, 2, AddList(d, false)); }});
  cases.push_back({"change list", three, {0, 0}, {0, 0}, [](TDoc& d) {
                     TAutoList definition;
                     definition.Simple = 1;
                     // The explicit length 3 keeps the NUL between the parentheses.
                     definition.Levels[0].LevelText = std::u16string(u"(\0)", 3);
                     definition.Levels[0].ParDelta.LeftIndent = 1080;
                     definition.Levels[0].ParDelta.FirstIndent = -360;
                     PerformOperation(d, acChangeList, TActionArgs(int32_t(d.AutoLists[0]->Handle()),
                                                                   static_cast<const TAutoList*>(&definition)));
                   },
                   {}, false, [](TDoc& d) { InList(d, 0, 2, AddList(d, true)); }});
  cases.push_back({"list level down", three, {1, 0}, {2, 1},
                   [](TDoc& d) { PerformOperation(d, acStepIndent, TActionArgs(int32_t(7))); }, {}, false,
                   [](TDoc& d) { InList(d, 0, 2, AddList(d, false)); }});
}

// The vector is static and built on first use, so the parameter range and the name generator see
// the same cases in the same order.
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
         // The 76 zero bytes are added with std::string(76, '\0') because a NUL inside the literal
         // would end the conversion from the character pointer.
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
         // The expected text shows bcd at size 40 and color 255, and the earlier values, size 24
         // among them, restored from "e" on.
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
  // The comma expression runs both adders exactly once, on the first call, appending after the
  // listed cases, so attribute and model cases take the last indices.
  static const bool once = (AddAttributeCases(cases), AddModelCases(cases), true);
  (void)once;
  return cases;
}
}  // namespace

class UndoRedo : public testing::TestWithParam<size_t> {};

TEST_P(UndoRedo, GivesBackBothStates) {
  const TUndoCase& c = Cases()[GetParam()];
  SCOPED_TRACE(c.Name);
  TScriptedPrompter prompts;
  // Styled cases get the styles of StyledDoc, which cases such as apply style and redefine style
  // rely on.
  auto doc = c.Styled ? StyledDoc(c.Pars) : MakeDoc(c.Pars);
  // Setup runs before the selection and the snapshot, so its direct edits are part of the baseline
  // that undo must return to.
  if (c.Setup) c.Setup(*doc);
  Select(*doc, c.SelStart, c.SelEnd);
  const TDocState before = StateOf(*doc);
  c.Act(*doc);
  const TDocState after = StateOf(*doc);
  // The texts are compared only when a case gives them; many cases check only the undo round trip.
  if (!c.After.empty()) {
    EXPECT_EQ(after.Streams, c.After);
  }
  EXPECT_FALSE(after == before);
  // The document must count as modified after the action and as unmodified once every step is
  // undone.
  EXPECT_TRUE(doc->Modified());
  TUndoHistory& h = HistoryOf(*doc);
  while (h.CanUndo()) h.Undo();
  EXPECT_TRUE(StateOf(*doc) == before) << "undo gave\n" << Describe(StateOf(*doc)) << "\nwanted\n" << Describe(before);
  EXPECT_FALSE(doc->Modified());
  while (h.CanRedo()) h.Redo();
  // Redoing every step must rebuild exactly the state the action produced.
  EXPECT_TRUE(StateOf(*doc) == after) << "redo gave\n" << Describe(StateOf(*doc)) << "\nwanted\n" << Describe(after);
  // And once more, from the redone state.
  while (h.CanUndo()) h.Undo();
  // A second undo pass checks that the steps still undo after being redone.
  EXPECT_TRUE(StateOf(*doc) == before);
  // No case may raise a message box; any prompt shown means the action was refused or failed.
  EXPECT_TRUE(prompts.Shown.empty());
}

// One test instance runs per case index.
INSTANTIATE_TEST_SUITE_P(Actions, UndoRedo, testing::Range<size_t>(0, Cases().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           // Each character other than a letter or digit becomes '_', so "typing
                           // words" is named "typing_words".
                           std::string name = Cases()[info.param].Name;
                           for (char& ch : name)
                             if (!isalnum(uint8_t(ch))) ch = '_';
                           return name;
                         });
