// Field codes, general switches, hyperlink codes, table-of-contents
// instructions, bookmark names and date pictures.
#include <gtest/gtest.h>

#include "base/Utf8.h"
#include "model/Bookmarks.h"
#include "model/DateFormat.h"
#include "model/FieldCode.h"
#include "model/FieldTypes.h"
#include "model/TableOfContents.h"

// Each argument is quoted twice, with a switch between the copies. Exactly four tokens means no
// escape in the first copy swallowed the closing quote, the switch or the second copy. The
// "C:\dir\" case must still close before " \h".
TEST(FieldCode, ArgumentsRoundTripThroughTheEscapes) {
  const char* arguments[] = {
      "plain",
      "two words",
      "say \"hi\"",
      "C:\\dir\\",           // ends in a backslash: the quote after it still closes
      "\\\"",                // a backslash and a quote
      "",
      "back\\\\slashes",
      "ünïcødé “quotes”",
  };
  for (const char* arg : arguments) {
    const std::string code = "REF " + QuoteFieldArgument(arg) + " \\h " + QuoteFieldArgument(arg);
    std::vector<TFieldToken> t = TokenizeFieldCode(code);
    // ASSERT rather than EXPECT, because the t[1] to t[3] lookups below would read past a shorter
    // vector.
    ASSERT_EQ(t.size(), 4u) << code;
    EXPECT_EQ(t[1].Text, arg) << code;
    // This holds for the empty argument too, so an empty quoted pair still yields its own token
    // instead of vanishing.
    EXPECT_TRUE(t[1].Quoted);
    EXPECT_TRUE(t[2].Switch);
    EXPECT_EQ(t[3].Text, arg) << code;
  }
}

// Only the token texts are compared. Inside quotes a doubled backslash becomes one and the quotes
// themselves disappear. Outside quotes a lone backslash before a letter is kept.
TEST(FieldCode, TokensAsFilesWriteThem) {
  struct {
    const char* code;
    std::vector<std::string> tokens;
  } cases[] = {
      {"  PAGE   \\* roman  ", {"PAGE", "\\*", "roman"}},
      {"INCLUDETEXT \"C:\\\\My Files\\\\a.doc\"", {"INCLUDETEXT", "C:\\My Files\\a.doc"}},
      // A lone backslash before another character stays as it is.
      {"HYPERLINK C:\\dir\\x", {"HYPERLINK", "C:\\dir\\x"}},
      // Quotes inside a token join its parts.
      {"DATE \\@\"d MMMM\"", {"DATE", "\\@d MMMM"}},
      {"SET x \"a\"\"b\"", {"SET", "x", "ab"}},
      // An unclosed quote runs to the end.
      {"REF \"open end", {"REF", "open end"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const TFieldToken& t : TokenizeFieldCode(c.code)) got.push_back(t.Text);
    EXPECT_EQ(got, c.tokens) << c.code;
  }
}

TEST(FieldCode, GeneralSwitches) {
  TFieldCode date("DATE \\@ \"dd.MM.yyyy\" \\* MERGEFORMAT");
  EXPECT_EQ(date.Type, ftDate);
  EXPECT_TRUE(date.HasDatePicture);
  EXPECT_EQ(date.DatePicture, "dd.MM.yyyy");
  EXPECT_TRUE(date.MergeFormat);
  // Neither switch needs a space before its value: "\@\"HH:mm\"" and "\*Upper" are read like their
  // spaced forms.
  TFieldCode glued("TIME \\@\"HH:mm\" \\*Upper");
  EXPECT_EQ(glued.DatePicture, "HH:mm");
  EXPECT_EQ(glued.Case, fcUpper);
  // The four spellings of a name, and the case a spelling asks for.
  struct {
    const char* code;
    int number, kase;
  } cases[] = {
      {"PAGE \\* ALPHABETIC", fnAlphabeticUpper, fcOriginal},
      {"PAGE \\* alphabetic", fnAlphabeticLower, fcOriginal},
      {"PAGE \\* ALPHABETISCH", fnAlphabeticUpper, fcOriginal},
      {"PAGE \\* roman", fnRomanLower, fcOriginal},
      {"PAGE \\* ROMAN", fnRomanUpper, fcOriginal},
      {"PAGE \\* RömischGroßbuchstaben", fnNone, fcOriginal},  // not one of the spellings
      {"PAGE \\* RÖMISCHGROSSBUCHSTABEN", fnRomanUpper, fcOriginal},
      {"PAGE \\* ArÁbigo", fnArabic, fcOriginal},
      {"PAGE \\* CardText \\* FirstCap", fnCardText, fcFirstCap},
      {"PAGE \\* Caps", fnNone, fcTitle},
      {"PAGE \\* hex", fnHexLower, fcOriginal},
      {"PAGE \\* HEXMINUSCULE", fnHexLower, fcOriginal},
  };
  // For alphabetic and roman, the letter case of the spelling picks upper or lower output, yet
  // HEXMINUSCULE in capitals still means lower hex. A second \* switch sets the case without
  // clearing the number format set by the first.
  for (const auto& c : cases) {
    TFieldCode code(c.code);
    EXPECT_EQ(code.NumberFormat, c.number) << c.code;
    EXPECT_EQ(code.Case, c.kase) << c.code;
  }
  // Field-specific switches and the plain arguments beside them.
  TFieldCode ref("PAGEREF _Ref12 \\h \\p");
  // Arg counts only plain arguments after the field name, so the \h and \p switches are not
  // argument 0.
  EXPECT_EQ(ref.Arg(0), "_Ref12");
  EXPECT_TRUE(ref.Has('p'));
  // Switch letters match without regard to case: \h is found when 'H' is asked for.
  EXPECT_TRUE(ref.Has('H'));
  EXPECT_FALSE(ref.Has('n'));
  TFieldCode symbol("SYMBOL 61623 \\f \"Wingdings\" \\s 10");
  // The letters passed to Args name switches that take a value, so "Wingdings" and "10" belong to
  // \f and \s and only "61623" is left as a plain argument.
  EXPECT_EQ(symbol.Args("fs"), std::vector<std::string>{"61623"});
  EXPECT_EQ(symbol.SwitchArg('f'), "Wingdings");
}

TEST(FieldCode, CaseAndNumberTexts) {
  TFieldCode upper("TITLE \\* Upper");
  // Uppercasing is not limited to ASCII: é becomes É.
  EXPECT_EQ(ApplyGeneralSwitches(upper, "élan vital", 1033), "ÉLAN VITAL");
  TFieldCode title("TITLE \\* Caps");
  // Title case also starts a new word after a hyphen, giving "Quick-Brown".
  EXPECT_EQ(ApplyGeneralSwitches(title, "the quick-brown fox", 1033), "The Quick-Brown Fox");
  TFieldCode first("TITLE \\* FirstCap");
  // FirstCap skips leading spaces, capitalises only the first letter and keeps the spaces.
  EXPECT_EQ(ApplyGeneralSwitches(first, "  über alles", 1033), "  Über alles");
  TFieldCode roman("PAGE \\* roman");
  // 14 is 10 + 4, giving "x" + "iv" = "xiv".
  EXPECT_EQ(ApplyGeneralSwitches(roman, "14", 1033), "xiv");
  // Text that is not a number passes through unchanged rather than being emptied.
  EXPECT_EQ(ApplyGeneralSwitches(roman, "not a number", 1033), "not a number");
  TFieldCode hex("PAGE \\* HEX");
  // 255 is 15·16 + 15, and the capital spelling HEX gives "FF".
  EXPECT_EQ(ApplyGeneralSwitches(hex, "255", 1033), "FF");
  TFieldCode card("PAGE \\* CardText");
  EXPECT_EQ(ApplyGeneralSwitches(card, "21", 1033), "twenty-one");
}

TEST(FieldCode, Hyperlinks) {
  struct {
    THyperlinkCode code;
    const char* written;
  } cases[] = {
      {{"http://example.com/a b", "", ""}, "HYPERLINK \"http://example.com/a b\""},
      {{"joe@example.com", "", ""}, "HYPERLINK \"mailto:joe@example.com\""},
      {{"MailTo:joe@example.com", "", ""}, "HYPERLINK \"MailTo:joe@example.com\""},
      {{"http://x.org/u@host", "", ""}, "HYPERLINK \"http://x.org/u@host\""},
      {{"", "Results", "see \"Results\""}, "HYPERLINK \\l \"Results\" \\o \"see \\\"Results\\\"\""},
      {{"doc.rtf", "Part_2", ""}, "HYPERLINK \"doc.rtf\" \\l \"Part_2\""},
  };
  for (const auto& c : cases) {
    const std::string written = ComposeHyperlink(c.code);
    EXPECT_EQ(written, c.written);
    const THyperlinkCode back = ParseHyperlink(written);
    EXPECT_EQ(back.Target, HyperlinkTarget(c.code.Target));
    EXPECT_EQ(back.Bookmark, c.code.Bookmark);
    EXPECT_EQ(back.Tip, c.code.Tip);
  }
  // Files write switches between the parts.
  const THyperlinkCode read = ParseHyperlink("HYPERLINK \\t \"_blank\" \"http://a.b/\" \\o tip");
  EXPECT_EQ(read.Target, "http://a.b/");
  EXPECT_EQ(read.Tip, "tip");
}

TEST(TableOfContents, InstructionRoundTrip) {
  struct {
    TTocOptions options;
    const char* instruction;
  } cases[] = {
      {{false, "", true, true, tlDots, 3}, "TOC \\h \\o \"1-3\" \\r2"},
      {{true, "Contents", true, false, tlNone, 9}, "TOC \\h \\o \"1-9\" \\p \" \" \\e \"Contents\""},
      {{true, "A \"quoted\" title", false, false, tlNone, 1}, "TOC \\h \\o \"1-1\" \\n \\e \"A \\\"quoted\\\" title\""},
      {{false, "", true, true, tlLine, 5}, "TOC \\h \\o \"1-5\" \\r4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComposeTocInstruction(c.options), c.instruction);
    // Parsing must restore every option, including a title whose quotes were escaped as \".
    EXPECT_TRUE(ParseTocInstruction(c.instruction) == c.options) << c.instruction;
  }
  // What an instruction leaves out takes the defaults; levels are clamped.
  const TTocOptions bare = ParseTocInstruction("TOC \\o \"1-12\"");
  EXPECT_EQ(bare.Levels, 2);  // the last digit of the range
  EXPECT_TRUE(bare.PageNumbers);
  EXPECT_FALSE(bare.RightAlign);
  EXPECT_FALSE(bare.ShowTitle);
  // A range ending in 0 is raised to one level.
  EXPECT_EQ(ParseTocInstruction("TOC \\o \"1-0\"").Levels, 1);
  // Outline levels: 1-based in the instruction, 0-based in the styles.
  EXPECT_TRUE(TocLevelIncluded(0, 1));
  EXPECT_TRUE(TocLevelIncluded(2, 3));
  EXPECT_FALSE(TocLevelIncluded(3, 3));
  EXPECT_FALSE(TocLevelIncluded(9, 9));  // body text
}

// Proposals replace non-alphanumeric characters with underscores, drop trailing ones and put "_"
// before a leading digit. A taken name, compared without case, gets the next free suffix: "Taken"
// and "taken_2" exist, so the proposal is "Taken_3". Text with nothing left, such as "...", falls
// back to the first free "Bookmark_N", which is 2.
TEST(Bookmarks, ProposedNames) {
  TDoc doc(true);
  // Only Kind and Text are set, which is all the naming functions here need to see a bookmark as
  // taken.
  auto add = [&](const char* name) {
    auto f = std::make_unique<TField>();
    f->Kind = rkBookmark;
    f->Text = name;
    doc.Ranges.push_back(std::move(f));
  };
  add("Taken");
  add("taken_2");
  add("Bookmark_1");
  struct {
    const char16_t* text;
    const char* name;
  } cases[] = {
      {u"3 Results.", "_3_Results"},
      {u"Results, in short!", "Results__in_short"},
      {u"Taken", "Taken_3"},  // names compare without case
      {u"...", "Bookmark_2"},
      {u"", "Bookmark_2"},
      {u"Überblick über Änderungen", "Überblick_über_Änderungen"},
      {u"A very long heading that goes on and on past forty characters", "A_very_long_heading_that_goes_on_and_on"},
  };
  // The long heading is cut to 40 characters. That leaves a trailing underscore where the space
  // before "past" was, which is dropped, giving 39 characters.
  for (const auto& c : cases) EXPECT_EQ(ProposeBookmarkName(doc, c.text), c.name) << Utf16ToUtf8(c.text);
  // A taken name of 40 characters keeps its suffix within the limit.
  add("0123456789012345678901234567890123456789");
  // The "_2" suffix takes 2 characters, so the base is cut to 38 and the name stays at the
  // 40-character limit.
  EXPECT_EQ(FreeBookmarkName(doc, "0123456789012345678901234567890123456789"),
            "01234567890123456789012345678901234567_2");
  // Numbered names append the number with no underscore, starting at 1 when none exist yet.
  EXPECT_EQ(NumberedBookmarkName(doc, "_Ref"), "_Ref1");
  EXPECT_FALSE(ValidBookmarkName(""));
  EXPECT_FALSE(ValidBookmarkName(std::string(41, 'x')));
  EXPECT_TRUE(ValidBookmarkName(std::string(40, 'x')));
  // Four bookmarks were added. "Bookmark_1" was added third but sorts second, after the name made
  // of digits.
  ASSERT_EQ(SortedBookmarks(doc).size(), 4u);
  EXPECT_EQ(SortedBookmarks(doc)[1]->Text, "Bookmark_1");
}

// d/dd and M/MM give numbers without and with a leading zero, while ddd/dddd and MMM/MMMM give
// names in the requested language. HH is the 24-hour clock and h the 12-hour one. The am/pm marker
// copies the letter case of the picture, and quoted text is copied as it is.
TEST(DateFormat, Pictures) {
  const TDocDate d{2024, 3, 5, 14, 7, 9};  // a Tuesday
  struct {
    const char* picture;
    int32_t language;
    const char* text;
  } cases[] = {
      {"d.M.yy", 1033, "5.3.24"},
      {"dd/MM/yyyy HH:mm:ss", 1033, "05/03/2024 14:07:09"},
      {"dddd, MMMM d, yyyy", 1033, "Tuesday, March 5, 2024"},
      {"ddd d MMM", 1031, "Die 5 Mär"},
      {"dddd d MMMM yyyy", 1036, "mardi 5 mars 2024"},
      {"h:mm am/pm", 1033, "2:07 pm"},
      {"h:mm AM/PM", 1033, "2:07 PM"},
      {"'Day' d", 1033, "Day 5"},
      {"%s %d %n", 1033, "%9 %5 %n"},  // no text reaches a C library format
  };
  // In "%s %d %n", s and d still expand to 9 seconds and day 5, while % and n are copied as plain
  // characters.
  for (const auto& c : cases) EXPECT_EQ(FormatDatePicture(d, c.picture, c.language), c.text) << c.picture;
  // The default picture for 1033 gives month/day/year without zeros; for 1031 it gives
  // day.month.year with zeros.
  EXPECT_EQ(FormatDatePicture(d, DefaultDatePicture(1033), 1033), "3/5/2024");
  EXPECT_EQ(FormatDatePicture(d, DefaultDatePicture(1031), 1031), "05.03.2024");
  // 1 January 2000 was a Saturday, which maps to 6.
  EXPECT_EQ(DayOfWeek(2000, 1, 1), 6);
}
