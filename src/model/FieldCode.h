#pragma once
// Field codes: splitting an instruction into tokens, writing arguments back,
// the general switches (format, case, date-time picture) and hyperlink codes.
// Instructions are UTF-8.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TFieldToken {
  std::string Text;     // quotes removed, escapes resolved
  bool Quoted = false;  // the token had a quoted part
  bool Switch = false;  // began with a backslash that escapes nothing ("\p", "\*")
};

// Tokens at blanks outside double quotes. A double quote not preceded by a
// backslash opens or closes a quoted part; "\\" is one backslash and "\""
// a double quote, each read as one unit, so an argument may end in a backslash.
std::vector<TFieldToken> TokenizeFieldCode(std::string_view code);
// An argument as the program writes it: in double quotes, with a backslash
// before every double quote and backslash.
std::string QuoteFieldArgument(std::string_view argument);

// Number formats of the "\*" switch.
enum TFieldNumberFormat : int {
  fnNone, fnAlphabeticUpper, fnAlphabeticLower, fnArabic, fnCardText, fnDollarText, fnHexUpper, fnHexLower,
  fnOrdinal, fnOrdText, fnRomanUpper, fnRomanLower,
};
// Case formats of the "\*" switch.
enum TFieldCase : int { fcOriginal, fcUpper, fcLower, fcFirstCap, fcTitle };

// An instruction taken apart: its type word and what follows it.
class TFieldCode {
 public:
  explicit TFieldCode(std::string_view instruction);

  std::string TypeWord;
  int Type = -1;  // field-type code, -1 when the word is not in the table
  std::vector<TFieldToken> Tokens;  // after the type word

  // General switches.
  bool HasDatePicture = false;
  std::string DatePicture;  // "\@"
  bool HasNumericPicture = false;
  std::string NumericPicture;  // "\#"
  int NumberFormat = fnNone;
  int Case = fcOriginal;
  bool MergeFormat = false;
  bool CharFormat = false;

  // Field-specific switch "\x" present (case-insensitive letter).
  bool Has(char letter) const;
  // The token after switch "\x", when it is not a switch itself.
  std::string SwitchArg(char letter) const;
  // Tokens that are neither switches nor the arguments of the general
  // switches or of the switches named in `withArgs` (letters).
  std::vector<std::string> Args(std::string_view withArgs = "") const;
  std::string Arg(size_t i, std::string_view withArgs = "") const;
};

// A number in the format of a "\*" switch ("" when the format cannot show it).
std::string FieldNumberText(int64_t n, int format, int32_t language);
// `text` (UTF-8) in a case format.
std::string FieldCaseText(std::string_view text, int caseFormat);
// Applies the number switch (to a text that is a whole number) and then the
// case switch of `code` to a result.
std::string ApplyGeneralSwitches(const TFieldCode& code, std::string result, int32_t language);

// Hyperlinks: "HYPERLINK "target" \l "bookmark" \o "tip"".
struct THyperlinkCode {
  std::string Target, Bookmark, Tip;
};
// The first plain token is the target, the token after "\l" the bookmark,
// the token after "\o" the tip.
THyperlinkCode ParseHyperlink(std::string_view instruction);
// The target first, then the bookmark and the tip, each quoted; an e-mail
// address without a scheme gets "mailto:".
std::string ComposeHyperlink(const THyperlinkCode& code);
// An address with an at sign but neither "//" nor "mailto:" is an e-mail address.
std::string HyperlinkTarget(std::string_view address);
