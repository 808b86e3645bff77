#pragma once
// Autocorrect: per-language lists and switches, and the rules that rewrite
// text right after it is typed. Each change is one undoable operation.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editing/LanguageRules.h"
#include "model/Document.h"

struct TAutocorrectSwitches {
  bool AsYouType = true, IniCaps = true, CapSent = true, CapsLock = true, RmvSpcs = true, ReplTxt = true,
       SuperscriptOrdinals = true, ScriptFract = true, FmtURL = true, AutoLists = true;
};

struct TReplacement {
  std::u16string Key, Text;  // Text keeps its "^s^" and "^^" codes
};

class TAutocorrectLangOptions {
 public:
  explicit TAutocorrectLangOptions(int32_t language);
  int32_t Language;  // primary language number
  std::vector<std::string> CapSentEx, OtherEx, Ordinals;
  std::vector<TReplacement> Replacements;  // sorted by key, case-insensitively
  int32_t Flags = 0x7FFFFFFF;
  bool AllowQuotes = true;
  int32_t Quotes = 0;
  bool TwoSentSpcs = false, NonbrSpcs = false;

  // The pair whose key is the longest match ending `text` (case-insensitive;
  // an exact-case key wins at equal length), or null.
  const TReplacement* MatchEnd(std::u16string_view text, size_t& keyLength) const;
  bool IsOtherException(std::u16string_view word) const;
};

// Text of a replacement with its codes resolved: "^s^" a non-breaking space,
// "^^" removed; `superFrom` gets where the superscript tail starts (or -1),
// `superTo` where it ends (a final space excluded).
std::u16string ResolveReplacement(std::u16string_view text, int32_t& superFrom, int32_t& superTo);
// The replacement in the case the key was typed in.
std::u16string CaseLikeTyped(std::u16string_view typed, std::u16string_view replacement);

// One change a rule proposes: [Start, End) of the paragraph becomes Text,
// with [SuperFrom, SuperTo) of the new text superscripted.
struct TAutocorrectEdit {
  int32_t Rule = -1;
  int32_t Start = 0, End = 0;
  std::u16string Text;
  int32_t SuperFrom = -1, SuperTo = -1;
};

// Rules 0 (pairs), 1 (two initial capitals) and 8 (ordinals) on the text
// before the caret (`caret`: characters of the paragraph before it; `typed`:
// the character just typed). False when the rule changes nothing.
bool ReplacementEdit(const TAutocorrectLangOptions& o, std::u16string_view text, int32_t caret, char16_t typed,
                     TAutocorrectEdit& edit);
bool InitialCapsEdit(const TAutocorrectLangOptions& o, std::u16string_view text, int32_t caret, char16_t typed,
                     TAutocorrectEdit& edit);
// Rule 4: a straight quote just typed becomes the language's curly quote.
bool QuoteEdit(const TAutocorrectLangOptions& o, std::u16string_view text, int32_t caret, char16_t typed,
               TAutocorrectEdit& edit);
bool OrdinalEdit(const TAutocorrectLangOptions& o, std::u16string_view text, int32_t caret, char16_t typed,
                 TAutocorrectEdit& edit);

class TAutocorrectManager : public TLanguageRules {
 public:
  TAutocorrectSwitches Switches;
  TAutocorrectLangOptions& Options(int32_t language);

  // TLanguageRules.
  bool IsCapSentException(int32_t language, std::string_view word) override;
  bool WantsSpaceBefore(int32_t language, uint8_t ch) override;
  bool WantsSpaceAfter(int32_t language, uint8_t ch) override;
  bool TwoSentenceSpaces(int32_t language) override;
  int QuoteStyle(int32_t language) override;

 private:
  std::map<int32_t, std::unique_ptr<TAutocorrectLangOptions>> languages_;
};

TAutocorrectManager& AutocorrectManager();

// The as-you-type pass after `typed` went in at the caret.
void AutocorrectAfterTyping(TDoc& doc, char16_t typed);
// Installs the manager as the language rules and the typing hooks.
void InstallAutocorrect();
