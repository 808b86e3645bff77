/*
 * Runs the as-you-type autocorrect rules after each typed character and installs them as editing
 * hooks. TAutocorrectManager builds one TAutocorrectLangOptions per primary language on first use,
 * from the embedded lists. AutocorrectAfterTyping picks the language at the caret and runs, in
 * order: replacement pairs, two initial capitals, sentence capitals, quotes and ordinals. Each
 * rule fills a TAutocorrectEdit, and Apply turns it into an acAutoCorrect operation.
 * AutocorrectAction performs that operation by replacing the range, superscripting part of it and
 * moving the caret by the change in length. InstallAutocorrect must run before any of this is
 * reached.
 */
#include "proofing/Autocorrect.h"

#include <algorithm>

#include "base/Utf8.h"
#include "editing/EditHooks.h"
#include "editing/Editor.h"
#include "editing/Perform.h"
#include "editing/PostActions.h"
#include "editing/Words.h"
#include "proofing/AutocorrectResources.h"

namespace {
// MatchEnd skips keys longer than this many characters, whatever the list holds.
constexpr size_t kMaxCandidate = 64;

// Case mapping covers only ASCII and the Latin-1 block, shifting by 32; the one excluded code in
// each Latin-1 range keeps its value, and every other character counts as neither upper nor lower
// case.
char16_t Lower(char16_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return char16_t(c + 32);
  return c;
}
char16_t Upper(char16_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return char16_t(c - 32);
  return c;
}
// Case is judged by whether the opposite mapping changes the character, so only characters that
// Lower or Upper maps have a case here.
bool IsUpper(char16_t c) { return Lower(c) != c; }
bool IsLower(char16_t c) { return Upper(c) != c; }
// 0xDF is mapped in neither direction, so it is added as a letter explicitly.
bool IsLetter(char16_t c) { return IsUpper(c) || IsLower(c) || c == 0xDF; }
bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char16_t c) { return IsLetter(c) || IsDigit(c); }
// Characters that end a word as they are typed.
bool IsWordEnding(char16_t c) {
  return c == 9 || (c >= 11 && c <= 13) || c == 15 || c == ' ' || c == 0x2013 || c == 0x2014;
}
// Equal length and equal after Lower on each character; this is the case-insensitive test used for
// keys.
bool SameFolded(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Splits on LF, drops one trailing CR per line and skips empty lines, so blank lines in a resource
// never become entries; empty input gives an empty vector.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> out;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find('\n', p);
    if (e == std::string_view::npos) e = text.size();
    std::string line(text.substr(p, e - p));
    p = e + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(std::move(line));
  }
  return out;
}

// The word that ends just before the typed character: [start, end).
bool WordBefore(std::u16string_view text, int32_t caret, int32_t& start, int32_t& end) {
  // The typed character sits at caret - 1, so the word ends there, and a caret of 1 or less leaves
  // no room for a word. Start walks back over letters and digits; for "ab,," with caret 4, end is
  // 3, text[2] is ',' and start stays 3, so the result is false.
  end = caret - 1;
  if (end <= 0) return false;
  start = end;
  while (start > 0 && IsAlnum(text[size_t(start - 1)])) --start;
  return start < end;
}
}  // namespace

// Masking to the low ten bits makes every sublanguage share one option set. Pairs come from the
// language's RplcTxt resource, or from the default one when that is empty. Lines with no tab, or
// with the tab first, are skipped, and everything after the first tab is the replacement.
TAutocorrectLangOptions::TAutocorrectLangOptions(int32_t language) : Language(language & 0x3FF) {
  std::string n = std::to_string(Language);
  std::string_view pairs = AutocorrectResource("RplcTxt_" + n);
  if (pairs.empty()) pairs = AutocorrectResource("RplcTxt_Def");
  for (auto& line : Lines(pairs)) {
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) continue;
    Replacements.push_back({Utf8ToUtf16(line.substr(0, tab)), Utf8ToUtf16(line.substr(tab + 1))});
  }
  // The stable sort on lowercased keys keeps keys that fold alike in file order. MatchEnd scans
  // every pair, so among equally good matches the earlier pair wins.
  std::stable_sort(Replacements.begin(), Replacements.end(), [](const TReplacement& a, const TReplacement& b) {
    std::u16string x = a.Key, y = b.Key;
    for (auto& c : x) c = Lower(c);
    for (auto& c : y) c = Lower(c);
    return x < y;
  });
  // An empty resource gives an empty list, and an empty Ordinals list turns OrdinalEdit off.
  CapSentEx = Lines(AutocorrectResource("CapSentEx_" + n));
  OtherEx = Lines(AutocorrectResource("OtherEx_" + n));
  Ordinals = Lines(AutocorrectResource("Ordinals_" + n));
  // Language 12 clears one bit of Flags and picks quote style 1, language 7 picks style 2, and
  // every other language uses style 0, the first row of QuoteEdit's table.
  if (Language == 12) Flags = 0x7FFFFFFD;
  Quotes = Language == 7 ? 2 : Language == 12 ? 1 : 0;
}

// Each key is tested against the end of text: the folded tail must equal the key, and a key
// starting with a letter or digit must not continue a word, so "teh" does not match the end of
// "Mteh". A longer key always replaces the current best; at equal length, only an exact-case match
// replaces a folded one. keyLength is untouched when nothing matches.
const TReplacement* TAutocorrectLangOptions::MatchEnd(std::u16string_view text, size_t& keyLength) const {
  const TReplacement* best = nullptr;
  bool bestExact = false;
  for (const auto& r : Replacements) {
    size_t k = r.Key.size();
    if (k == 0 || k > text.size() || k > kMaxCandidate) continue;
    std::u16string_view tail = text.substr(text.size() - k);
    if (!SameFolded(tail, r.Key)) continue;
    // The key starts at a word boundary.
    if (k < text.size() && IsAlnum(r.Key[0]) && IsAlnum(text[text.size() - k - 1])) continue;
    bool exact = tail == r.Key;
    if (!best || k > best->Key.size() || (k == best->Key.size() && exact && !bestExact)) {
      best = &r;
      bestExact = exact;
    }
  }
  if (best) keyLength = best->Key.size();
  return best;
}

// Compares the UTF-8 form of the word exactly with each OtherEx line, so this check is
// case-sensitive.
bool TAutocorrectLangOptions::IsOtherException(std::u16string_view word) const {
  std::string w = Utf16ToUtf8(word);
  return std::find(OtherEx.begin(), OtherEx.end(), w) != OtherEx.end();
}

// "^s^" is tested before "^^", so it is never read as a superscript mark. Each "^^" resets
// superFrom to the current output length, so only the last one counts. For example, "1^^st " gives
// "1st " with superFrom 1 and superTo 3, because the final space is left out.
std::u16string ResolveReplacement(std::u16string_view text, int32_t& superFrom, int32_t& superTo) {
  std::u16string out;
  superFrom = superTo = -1;
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, 3) == u"^s^") {
      out += u'\xA0';
      i += 3;
    } else if (text.substr(i, 2) == u"^^") {
      superFrom = int32_t(out.size());
      i += 2;
    } else {
      out += text[i++];
    }
  }
  if (superFrom >= 0) {
    superTo = int32_t(out.size());
    if (superTo > superFrom && (out.back() == ' ' || out.back() == 0xA0)) --superTo;
  }
  return out;
}

// A key with no letters leaves the replacement unchanged. A key with letters but no lower-case
// ones upper-cases the whole replacement. Otherwise only the first letter is raised, and only when
// the key's first letter is upper case: "Teh" for "the" gives "The", and "TEH" gives "THE".
std::u16string CaseLikeTyped(std::u16string_view typed, std::u16string_view replacement) {
  std::u16string r(replacement);
  bool letters = false, lower = false;
  for (char16_t c : typed) {
    letters = letters || IsLetter(c);
    lower = lower || IsLower(c);
  }
  if (!letters) return r;
  if (!lower) {
    for (auto& c : r) c = Upper(c);
  } else {
    size_t first = 0;
    while (first < typed.size() && !IsLetter(typed[first])) ++first;
    if (first < typed.size() && IsUpper(typed[first]))
      for (auto& c : r)
        if (IsLetter(c)) {
          c = Upper(c);
          break;
        }
  }
  return r;
}

// A letter or digit as the typed character stops the rule, so pairs only fire once a word has
// ended. The edit covers the whole typed key and puts the replacement there in the typed case,
// with the superscript bounds taken from its codes.
bool ReplacementEdit(const TAutocorrectLangOptions& o, std::u16string_view text, int32_t caret, char16_t typed,
                     TAutocorrectEdit& edit) {
  if (IsAlnum(typed) || caret <= 0) return false;
  // Keys that end with the typed character, then those ending before it.
  for (int32_t end : {caret, caret - 1}) {
    if (end <= 0) continue;
    size_t k = 0;
    const TReplacement* r = o.MatchEnd(text.substr(0, size_t(end)), k);
    if (!r) continue;
    std::u16string_view typedKey = text.substr(size_t(end) - k, k);
    bool superscript = r->Text.find(u"^^") != std::u16string::npos;
    // A pair that differs from its key only in case changes nothing unless it superscripts, so it
    // is skipped, and the key ending one character earlier still gets its turn.
    if (SameFolded(r->Text, r->Key) && !superscript) continue;
    if (o.IsOtherException(typedKey)) continue;
    int32_t from, to;
    std::u16string resolved = ResolveReplacement(r->Text, from, to);
    edit.Rule = 0;
    edit.Start = end - int32_t(k);
    edit.End = end;
    edit.Text = CaseLikeTyped(typedKey, resolved);
    edit.SuperFrom = from, edit.SuperTo = to;
    return true;
  }
  return false;
}

bool InitialCapsEdit(const TAutocorrectLangOptions& o, std::u16string_view text, int32_t caret, char16_t typed,
                     TAutocorrectEdit& edit) {
  int32_t s, e;
  // The word must be at least three characters, with the first two upper case and all the rest
  // lower case, as in "THe" or "HEllo". A digit fails IsLower, so "ABc1" is left alone. Only the
  // second character is replaced, by its lower-case form.
  if (IsAlnum(typed) || !WordBefore(text, caret, s, e) || e - s < 3) return false;
  std::u16string_view w = text.substr(size_t(s), size_t(e - s));
  if (!IsUpper(w[0]) || !IsUpper(w[1])) return false;
  bool restLower = std::all_of(w.begin() + 2, w.end(), [](char16_t c) { return IsLower(c); });
  if (!restLower || o.IsOtherException(w)) return false;
  edit.Rule = 1;
  edit.Start = s + 1, edit.End = s + 2;
  edit.Text = std::u16string(1, Lower(w[1]));
  return true;
}

bool OrdinalEdit(const TAutocorrectLangOptions& o, std::u16string_view text, int32_t caret, char16_t typed,
                 TAutocorrectEdit& edit) {
  int32_t s, e;
  // The word before the typed character is split into its leading digits and the letters after
  // them. A word with no leading digits, or with nothing after them, is left alone. Each pattern
  // is read as its leading digits followed by a suffix.
  if (IsAlnum(typed) || o.Ordinals.empty() || !WordBefore(text, caret, s, e)) return false;
  int32_t l = s;
  while (l < e && IsDigit(text[size_t(l)])) ++l;
  if (l == s || l == e) return false;
  std::string digits = Utf16ToUtf8(text.substr(size_t(s), size_t(l - s)));
  std::string letters = Utf16ToUtf8(text.substr(size_t(l), size_t(e - l)));
  // The longest tail of digits that some pattern names decides.
  for (size_t n = digits.size(); n > 0; --n) {
    std::string tail = digits.substr(digits.size() - n);
    bool named = false, match = false;
    for (auto& p : o.Ordinals) {
      size_t d = 0;
      while (d < p.size() && p[d] >= '0' && p[d] <= '9') ++d;
      if (p.substr(0, d) != tail) continue;
      named = true;
      match = match || p.substr(d) == letters;
    }
    if (!named) continue;
    // A tail that some pattern names, but whose suffixes all differ, ends the search. So with
    // patterns "1st" and "11th", "11st" is left alone even though "1st" matches its last digit.
    if (!match) return false;
    // The letters are replaced by themselves and superscripted from 0 to their length;
    // AutocorrectAction sees unchanged text and only applies the superscript.
    edit.Rule = 8;
    edit.Start = l, edit.End = e;
    edit.Text = std::u16string(text.substr(size_t(l), size_t(e - l)));
    edit.SuperFrom = 0, edit.SuperTo = e - l;
    return true;
  }
  return false;
}

bool QuoteEdit(const TAutocorrectLangOptions& o, std::u16string_view text, int32_t caret, char16_t typed,
               TAutocorrectEdit& edit) {
  // Acts only when the character before the caret is the very quote just typed. The checks run in
  // order, so caret <= 0 is rejected before the text is indexed.
  if ((typed != '"' && typed != '\'') || caret <= 0 || text[size_t(caret - 1)] != typed) return false;
  // Double open, double close, single open, single close per style.
  static const char16_t kQuotes[4][4] = {{u'\x201C', u'\x201D', u'\x2018', u'\x2019'},
                                         {u'\xAB', u'\xBB', u'\x2018', u'\x2019'},
                                         {u'\x201E', u'\x201C', u'\x2018', u'\x2019'},
                                         {u'\xBB', u'\xAB', u'\x2018', u'\x2019'}};
  char16_t before = caret >= 2 ? text[size_t(caret - 2)] : 0;
  // The quote opens at the paragraph start or after a blank, an opening bracket or one of the
  // listed opening quotes; in every other case it closes.
  bool opening = caret == 1 || before == ' ' || before == 9 || before == 0xA0 || before == 11 || before == 13 ||
                 before == '(' || before == '[' || before == '{' || before == 0x201C || before == 0x201E ||
                 before == 0xAB || before == 0x2018;
  // Quotes is clamped to 0..3, so an out-of-range style still picks a row of the table.
  const char16_t* row = kQuotes[std::clamp(o.Quotes, 0, 3)];
  char16_t q = typed == '"' ? row[opening ? 0 : 1] : row[opening ? 2 : 3];
  edit.Rule = 4;
  edit.Start = caret - 1, edit.End = caret;
  edit.Text = std::u16string(1, q);
  return true;
}

// Entries are keyed by the masked language and built only on first request, so all sublanguages
// share one.
TAutocorrectLangOptions& TAutocorrectManager::Options(int32_t language) {
  auto& slot = languages_[language & 0x3FF];
  if (!slot) slot = std::make_unique<TAutocorrectLangOptions>(language);
  return *slot;
}

// Each byte of the UTF-8 lines is folded by Lower as if it were a Latin-1 code, and equal lengths
// are required.
bool TAutocorrectManager::IsCapSentException(int32_t language, std::string_view word) {
  auto& o = Options(language);
  for (auto& e : o.CapSentEx)
    if (e.size() == word.size() &&
        std::equal(e.begin(), e.end(), word.begin(), [](char a, char b) { return Lower(char16_t(uint8_t(a))) == Lower(char16_t(uint8_t(b))); }))
      return true;
  return false;
}
bool TAutocorrectManager::WantsSpaceBefore(int32_t language, uint8_t ch) {
  // Only language 12 asks for a space before these marks; WantsSpaceAfter lists its marks for
  // every language, plus one more for language 12.
  return (language & 0x3FF) == 12 && (ch == ':' || ch == ';' || ch == '!' || ch == '?' || ch == 0xBB);
}
bool TAutocorrectManager::WantsSpaceAfter(int32_t language, uint8_t ch) {
  return ch == ',' || ch == '.' || ch == ';' || ch == ':' || ch == '!' || ch == '?' || ((language & 0x3FF) == 12 && ch == 0xAB);
}
bool TAutocorrectManager::TwoSentenceSpaces(int32_t language) { return Options(language).TwoSentSpcs; }
int TAutocorrectManager::QuoteStyle(int32_t language) { return Options(language).Quotes; }

// One process-wide manager, created on the first call; InstallAutocorrect hands it to the language
// rules.
TAutocorrectManager& AutocorrectManager() {
  static TAutocorrectManager m;
  return m;
}

namespace {
// The items are packed as range, text, superscript start and superscript end, and
// AutocorrectAction reads them back by these indices.
void Apply(TDoc& doc, int32_t par, const TAutocorrectEdit& e) {
  PerformOperation(doc, acAutoCorrect,
                   TActionArgs(TRange(TPosition(par, e.Start), TPosition(par, e.End)), std::u16string_view(e.Text),
                               e.SuperFrom, e.SuperTo));
}

// Action 27: one rule's change, as one operation.
void AutocorrectAction(TDoc& doc, const TActionArgs& args) {
  const TRange r = std::get<TRange>(args.Items[0]);
  const std::u16string_view text = std::get<std::u16string_view>(args.Items[1]);
  const int32_t from = std::get<int32_t>(args.Items[2]), to = std::get<int32_t>(args.Items[3]);
  TPosition caret = doc.Caret;
  TPar& par = *doc.Par(r.Start.Par);
  // The new text takes the format found at the range start. The range is rewritten only when its
  // current text differs, so an ordinal edit only superscripts.
  TCharFormat format = par.FormatAt(std::max(0, r.Start.Char));
  int32_t delta = int32_t(text.size()) - (r.End.Char - r.Start.Char);
  if (std::u16string_view(par.WideText()).substr(size_t(r.Start.Char), size_t(r.End.Char - r.Start.Char)) != text)
    ReplaceRange(doc, r.Start, r.End, PlainTextFragment(doc, text, format, r.Start.Par), 0);
  // The superscript bounds are relative to the range start and set only the vertical position,
  // leaving every other format property as it was.
  if (from >= 0 && to > from) {
    TCharFormat change = TCharFormat::Undefined();
    change.VertPos = 1;
    ApplyCharChange(doc, TRange(TPosition(r.Start.Par, r.Start.Char + from), TPosition(r.Start.Par, r.Start.Char + to)),
                    change);
  }
  // A caret at or after the range end moves by the change in length; a three-character key
  // replaced by one character moves it back by two.
  if (caret.Par == r.Start.Par && caret.Char >= r.End.Char) caret.Char += delta;
  SetPostCaret(doc, caret);
}
}  // namespace

void AutocorrectAfterTyping(TDoc& doc, char16_t typed) {
  TAutocorrectManager& m = AutocorrectManager();
  // Nothing runs for a selection or a caret at the paragraph start. An undefined or non-positive
  // language at the character before the caret falls back to the document default, or to 1033, and
  // language 1024 turns the pass off.
  if (!m.Switches.AsYouType || !doc.Selection.IsCaret()) return;
  const int32_t par = doc.Caret.Par;
  if (par < 0 || par >= doc.ParCount()) return;
  TPar& p = *doc.Par(par);
  int32_t caret = doc.Caret.Char;
  if (caret <= 0) return;
  int32_t language = p.FormatAt(std::max(0, caret - 1)).Language;
  if (language == kUndefined || language <= 0) language = doc.DefaultLanguage > 0 ? doc.DefaultLanguage : 1033;
  if (language == 1024) return;
  TAutocorrectLangOptions& o = m.Options(language);
  // Every rule sees the text as the rules before it left it.
  auto run = [&](bool on, auto rule) {
    if (!on) return;
    // Text and caret are read again for each rule, because an earlier Apply may have changed the
    // paragraph's length.
    const std::u16string text = doc.Par(par)->WideText();
    caret = std::min(doc.Caret.Char, int32_t(text.size()));
    TAutocorrectEdit e;
    if (rule(o, std::u16string_view(text), caret, typed, e)) Apply(doc, par, e);
  };
  run(m.Switches.ReplTxt, ReplacementEdit);
  run(m.Switches.IniCaps, InitialCapsEdit);
  // Rule 3: the word just ended starts a sentence.
  if (m.Switches.CapSent && IsWordEnding(typed)) {
    const std::u16string text = doc.Par(par)->WideText();
    int32_t s, e;
    caret = std::min(doc.Caret.Char, int32_t(text.size()));
    // The word must start lower case, contain no capital, not be an OtherEx entry, not follow a
    // period directly, and sit where IsSentenceStart says a sentence starts; only its first
    // character is raised.
    if (WordBefore(text, caret, s, e) && IsLower(text[size_t(s)]) &&
        std::none_of(text.begin() + s, text.begin() + e, [](char16_t c) { return IsUpper(c); }) &&
        !o.IsOtherException(std::u16string_view(text).substr(size_t(s), size_t(e - s))) &&
        (s == 0 || !IsAlnum(text[size_t(s - 1)]) ) && (s == 0 || text[size_t(s - 1)] != '.') &&
        IsSentenceStart(doc, TPosition(par, s))) {
      TAutocorrectEdit edit;
      edit.Rule = 3, edit.Start = s, edit.End = s + 1;
      edit.Text = std::u16string(1, Upper(text[size_t(s)]));
      Apply(doc, par, edit);
    }
  }
  // Quotes run after the capital rules, and ordinals run last; AllowQuotes is set per language,
  // while the other switches are global.
  run(o.AllowQuotes, QuoteEdit);
  run(m.Switches.SuperscriptOrdinals, OrdinalEdit);
}

// Sets both hooks; until this runs, typing never reaches the autocorrect rules.
void InstallAutocorrect() {
  SetLanguageRules(&AutocorrectManager());
  EditHooks().AfterTyping = AutocorrectAfterTyping;
  EditHooks().AutoCorrect = AutocorrectAction;
}
