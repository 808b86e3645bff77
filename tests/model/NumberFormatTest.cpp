/*
 * Checks the text forms numbers take in lists, pages and notes: repeated letters, roman numerals,
 * zero-padded decimals, language-dependent ordinal suffixes, and spelled-out cardinal and ordinal
 * words. It also checks parsing roman and hex text back into numbers, and which roman texts count
 * as canonical. The dispatcher tests show how a style code picks among these builders, and a
 * paragraph overload takes its language from the paragraph's last language tag. Numbers too large
 * for letter, roman or symbol forms fall back to plain decimal, and start numbers are clamped to a
 * fixed range.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/NumberFormat.h"
#include "model/Paragraph.h"
#include "model/Sections.h"
#include "testsupport/TestSupport.h"

namespace {
// Windows locale identifiers, passed as the language to the ordinal and word builders.
enum : int32_t {
  kEnglish = 1033, kGerman = 1031, kFrench = 1036, kSpanish = 3082, kSwedish = 1053,
  kDanish = 1030, kCatalan = 1027, kDutch = 1043, kItalian = 1040, kFinnish = 1035,
  kRussian = 1049
};

struct TNumberCase {
  int64_t N;
  const char* Text;
};
}  // namespace

// LettersText repeats one letter (n - 1) / 26 + 1 times, choosing it by (n - 1) % 26. For 28 that
// is 2 copies of letter 1, "BB"; for 53, 3 copies of letter 0, "AAA"; for 32767, 1261 copies of
// letter 6, "G". Zero and negatives give empty text.
TEST(NumberFormat, LettersAndRoman) {
  const TNumberCase letters[] = {{0, ""},   {-3, ""},     {1, "A"},   {26, "Z"},
                                 {27, "AA"}, {28, "BB"},  {53, "AAA"}};
  for (const auto& c : letters) EXPECT_EQ(LettersText(c.N), c.Text) << c.N;
  EXPECT_EQ(LettersText(32767), std::string(1261, 'G'));
  // Past 3999 there are no further symbols, so 4000 is simply four M's.
  const TNumberCase roman[] = {{0, ""},      {-1, ""},     {1, "I"},     {4, "IV"},       {8, "VIII"},
                               {9, "IX"},    {14, "XIV"},  {40, "XL"},   {90, "XC"},      {400, "CD"},
                               {900, "CM"},  {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"}};
  for (const auto& c : roman) EXPECT_EQ(RomanText(c.N), c.Text) << c.N;
}

TEST(NumberFormat, HugeNumbersStayShort) {
  // A start number from a hostile file must not build a text of millions of letters.
  for (int64_t n : {int64_t(32768), int64_t(INT32_MAX), int64_t(1) << 40}) {
    // From 32768 up, letter, roman and symbol forms all fall back to decimal, so a huge start
    // number read from a file stays a short text.
    EXPECT_EQ(LettersText(n), DecimalText(n));
    EXPECT_EQ(RomanText(n), DecimalText(n));
    EXPECT_EQ(NoteNumberText(n, nfSymbols), DecimalText(n));
  }
  // ClampStartNumber brings a start number into kMinStartNumber..kMaxStartNumber and leaves a
  // value inside that range, such as 12, unchanged.
  EXPECT_EQ(ClampStartNumber(int64_t(INT32_MAX) * 4), kMaxStartNumber);
  EXPECT_EQ(ClampStartNumber(INT32_MIN), kMinStartNumber);
  EXPECT_EQ(ClampStartNumber(12), 12);
}

// English takes "th" for 11 to 13 whatever the hundreds, so 111 and 112 end in "th" while 21 takes
// "st". Russian has no entry and gets the English suffix. Danish suffixes depend on more than the
// last digit.
TEST(NumberFormat, OrdinalSuffixes) {
  const struct {
    int64_t N;
    int32_t Language;
    const char* Text;
  } cases[] = {
      {1, kEnglish, "1st"},   {2, kEnglish, "2nd"},    {3, kEnglish, "3rd"},    {4, kEnglish, "4th"},
      {11, kEnglish, "11th"}, {12, kEnglish, "12th"},  {13, kEnglish, "13th"},  {21, kEnglish, "21st"},
      {111, kEnglish, "111th"}, {112, kEnglish, "112th"}, {0, kEnglish, "0th"},
      {22, kRussian, "22nd"},  // unlisted languages are English
      {1, kSwedish, "1:a"},   {2, kSwedish, "2:a"},    {3, kSwedish, "3:e"},    {11, kSwedish, "11:e"},
      {21, kSwedish, "21:a"}, {1, kFrench, "1er"},     {2, kFrench, "2e"},      {3, kGerman, "3."},
      {7, kFinnish, "7."},    {2, kSpanish, "2\u00BA"}, {2, kItalian, "2\u00BA"}, {5, kDutch, "5e"},
      {1, kDanish, "1ste"},   {2, kDanish, "2nden"},   {7, kDanish, "7nde"},    {30, kDanish, "30te"},
      {100, kDanish, "100ende"}, {1, kCatalan, "1."},  {3, kCatalan, "3r"},     {14, kCatalan, "14\u00E8"},
      {5, kCatalan, "5\u00E8"},
  };
  for (const auto& c : cases) EXPECT_EQ(OrdinalText(c.N, c.Language), c.Text) << c.N << " " << c.Language;
}

// Words begin with a capital, and German writes a whole number as one word. Spanish shortens uno
// before mil, as in "Veintiún mil" and "Treinta y un mil". French writes the plural "vingts" and
// "cents" only when nothing follows, so 80 is "Quatre-vingts" but 80000 is "Quatre-vingt mille".
// English is spelled up to INT32_MAX, while German and French stop below a million; past the limit
// the digits are returned.
TEST(NumberFormat, CardinalWords) {
  const struct {
    int64_t N;
    int32_t Language;
    const char* Text;
  } cases[] = {
      {0, kEnglish, "Zero"},
      {15, kEnglish, "Fifteen"},
      {40, kEnglish, "Forty"},
      {115, kEnglish, "One hundred fifteen"},
      {123, kEnglish, "One hundred twenty-three"},
      {1000, kEnglish, "One thousand"},
      {1000000, kEnglish, "One million"},
      {2000001, kEnglish, "Two million one"},
      {1000000100, kEnglish, "One billion one hundred"},
      {INT32_MAX, kEnglish,
       "Two billion one hundred forty-seven million four hundred eighty-three thousand six hundred "
       "forty-seven"},
      {0, kGerman, "Null"},
      {17, kGerman, "Siebzehn"},
      {21, kGerman, "Einundzwanzig"},
      {100, kGerman, "Hundert"},
      {101, kGerman, "Hunderteins"},
      {1000, kGerman, "Tausend"},
      {1100, kGerman, "Tausendeinhundert"},
      {2001, kGerman, "Zweitausendeins"},
      {21000, kGerman, "Einundzwanzigtausend"},
      {101000, kGerman, "Hunderteintausend"},
      {99999, kGerman, "Neunundneunzigtausendneunhundertneunundneunzig"},
      {0, kSpanish, "Cero"},
      {100, kSpanish, "Cien"},
      {101, kSpanish, "Ciento uno"},
      {500, kSpanish, "Quinientos"},
      {700, kSpanish, "Setecientos"},
      {999, kSpanish, "Novecientos noventa y nueve"},
      {1100, kSpanish, "Mil cien"},
      {21000, kSpanish, "Veinti\u00FAn mil"},
      {31000, kSpanish, "Treinta y un mil"},
      {200000, kSpanish, "Doscientos mil"},
      {0, kFrench, "Z\u00E9ro"},
      {21, kFrench, "Vingt et un"},
      {71, kFrench, "Soixante et onze"},
      {72, kFrench, "Soixante-douze"},
      {80, kFrench, "Quatre-vingts"},
      {91, kFrench, "Quatre-vingt-onze"},
      {200, kFrench, "Deux cents"},
      {201, kFrench, "Deux cent un"},
      {1000, kFrench, "Mille"},
      {80000, kFrench, "Quatre-vingt mille"},
      {200000, kFrench, "Deux cent mille"},
      // Beyond the spelled range the number stays in digits.
      {1000000, kGerman, "1000000"},
      {1000000, kFrench, "1000000"},
      {int64_t(INT32_MAX) + 1, kEnglish, "2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(CardinalWords(c.N, c.Language), c.Text) << c.N << " " << c.Language;
}

// Spanish gives the cardinal "Tres" for 3, and French zero stays "Zéro". German past its spelled
// range writes the digits followed by a period.
TEST(NumberFormat, OrdinalWords) {
  const struct {
    int64_t N;
    int32_t Language;
    const char* Text;
  } cases[] = {
      {1, kEnglish, "First"},          {12, kEnglish, "Twelfth"},       {21, kEnglish, "Twenty-first"},
      {40, kEnglish, "Fortieth"},      {100, kEnglish, "One hundredth"}, {1000000, kEnglish, "One millionth"},
      {1, kGerman, "Erste"},           {2, kGerman, "Zweite"},          {3, kGerman, "Dritte"},
      {8, kGerman, "Achte"},           {20, kGerman, "Zwanzigste"},     {21, kGerman, "Einundzwanzigste"},
      {101, kGerman, "Hunderterste"},  {1000, kGerman, "Tausendste"},   {0, kGerman, "Nullste"},
      {1, kFrench, "Premier"},         {4, kFrench, "Quatri\u00E8me"},  {5, kFrench, "Cinqui\u00E8me"},
      {9, kFrench, "Neuvi\u00E8me"},   {21, kFrench, "Vingt et uni\u00E8me"},
      {80, kFrench, "Quatre-vingti\u00E8me"}, {200, kFrench, "Deux centi\u00E8me"},
      {1000, kFrench, "Milli\u00E8me"}, {0, kFrench, "Z\u00E9ro"},
      {3, kSpanish, "Tres"},
      {1000000, kGerman, "1000000."},
  };
  for (const auto& c : cases) EXPECT_EQ(OrdinalWords(c.N, c.Language), c.Text) << c.N << " " << c.Language;
}

// ListNumberText uses the absolute value for ordinal and word styles, so -3 gives "3rd", but keeps
// the sign for decimals. Zero padding adds one leading zero to single digits only, so 12 stays
// "12" and -7 gets none. Style 8 gives empty text.
TEST(NumberFormat, Dispatchers) {
  const struct {
    int64_t N;
    int32_t Style;
    const char* Text;
  } lists[] = {
      {7, lnDecimalZero, "07"}, {12, lnDecimalZero, "12"}, {0, lnDecimalZero, "00"},
      {-7, lnDecimalZero, "-7"}, {0, lnRoman, ""},          {4, lnLowerRoman, "iv"},
      {28, lnLetters, "BB"},    {28, lnLowerLetters, "bb"}, {-3, lnOrdinal, "3rd"},
      {-21, lnCardinalText, "Twenty-one"}, {2, lnOrdinalText, "Second"}, {5, 8, ""}, {-5, lnDecimal, "-5"},
  };
  for (const auto& c : lists)
    EXPECT_EQ(ListNumberText(c.N, c.Style, kEnglish), c.Text) << c.N << " " << c.Style;
  const struct {
    int64_t N;
    int32_t Style;
    const char* Text;
  } pages[] = {{4, pnDecimal, "4"}, {4, pnLowerLetters, "d"}, {4, pnLetters, "D"},
               {4, pnLowerRoman, "iv"}, {4, pnRoman, "IV"}, {4, 17, "IV"}};
  // Page style 17 falls back to upper roman.
  for (const auto& c : pages) EXPECT_EQ(PageNumberText(c.N, c.Style), c.Text) << c.N << " " << c.Style;
  const struct {
    int64_t N;
    int32_t Style;
    const char* Text;
  } notes[] = {{3, nfArabic, "3"},      {3, nfUpperRoman, "III"},    {3, nfLowerRoman, "iii"},
               {3, nfUpperLetter, "C"},      {3, nfLowerLetter, "c"}, {1, nfSymbols, "*"},
               {2, nfSymbols, "\u2020"}, {3, nfSymbols, "\u2021"}, {4, nfSymbols, "\u00A7"},
               {5, nfSymbols, "**"},     {6, 7, "\u2020\u2020"}, {9, nfSymbols, "***"}, {0, nfSymbols, ""}};
  // Symbol note numbers cycle through four signs, repeating the sign once more per round. Thus 5
  // is sign (5 - 1) % 4 = 0 twice, and 9 is the same sign three times. Style 7 gives the same as
  // nfSymbols, and 0 has no symbol.
  for (const auto& c : notes) EXPECT_EQ(NoteNumberText(c.N, c.Style), c.Text) << c.N << " " << c.Style;
}

// The language tag set last before the paragraph mark decides. "{22:1031}", German, follows
// "{22:1033}", so the ordinal word is "Zweite". RebuildChars must run after Content is replaced,
// and a paragraph with no language tag gets English.
TEST(NumberFormat, ListNumberTakesLanguageAtParagraphEnd) {
  TPar par;
  par.Content = Stream("Eins{22:1033}zwei{22:1031}{P}");
  par.RebuildChars();
  EXPECT_EQ(ListNumberText(2, lnOrdinalText, par), "Zweite");
  TPar plain;
  plain.Content = Stream("x{P}");
  plain.RebuildChars();
  EXPECT_EQ(ListNumberText(2, lnOrdinal, plain), "2nd");
}

TEST(NumberFormat, ParseRomanAndHex) {
  const TNumberCase roman[] = {{14, "XIV"}, {1990, "MCMXC"}, {0, ""}, {4, "IIII"}, {-1, "xiv"},
                               {-1, "XIV "}, {-1, "X1"}};
  // ParseRoman accepts upper case only, including the non-canonical "IIII", and returns the given
  // fallback for lowercase, spaces or digits. Empty text is 0.
  for (const auto& c : roman) EXPECT_EQ(ParseRoman(c.Text, -1), c.N) << c.Text;
  // 3,000,000 M's total 3,000,000,000, past INT32_MAX, so the fallback comes back, while 2,000,000
  // M's still fit.
  EXPECT_EQ(ParseRoman(std::string(3000000, 'M'), -1), -1);  // above 32 bits
  EXPECT_EQ(ParseRoman(std::string(2000000, 'M'), -1), 2000000000);

  const struct {
    const char* Text;
    int32_t Value;
  } hex[] = {{"FF", 255}, {"ff", 255}, {"0", 0}, {"7FFFFFFF", 0x7FFFFFFF}, {"80000000", INT32_MIN},
             {"FFFFFFFF", INT32_MIN}, {"1FFFFFFFF", INT32_MIN}, {"", INT32_MIN}, {"G1", INT32_MIN},
             {"-1", INT32_MIN}, {"00000000000000000000001A", 26}};
  // ParseHex takes either case and ignores leading zeros. It returns INT32_MIN for empty or
  // non-hex text, a sign, or any value above 0x7FFFFFFF.
  for (const auto& c : hex) EXPECT_EQ(ParseHex(c.Text), c.Value) << c.Text;
}

// IsCanonicalRoman wants the shortest subtractive form in a single case, so "xiv" passes while
// "Xiv", "IIII", "IM" and "VV" fail.
TEST(NumberFormat, CanonicalRoman) {
  const struct {
    const char* Text;
    bool Canonical;
  } cases[] = {{"XIV", true}, {"xiv", true}, {"i", true}, {"iv", true}, {"MCMXC", true},
               {"IIII", false}, {"IM", false}, {"Mid", false}, {"MID", false}, {"Did", false},
               {"Xiv", false}, {"", false}, {"VV", false}, {"bb", false}};
  for (const auto& c : cases) EXPECT_EQ(IsCanonicalRoman(c.Text), c.Canonical) << c.Text;
}
