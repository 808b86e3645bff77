#pragma once
// One language's spellchecker: its dictionaries in search order, the words
// ignored and changed in this session, and the rules that accept a word or
// propose replacements. Words are bytes of the language's code page.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "proofing/Collation.h"
#include "proofing/Lexicon.h"

// Bits of the spellcheck options ("Flags2").
enum : int32_t {
  sfIgnoreCapitalized = 0x01,
  sfIgnoreAllCaps = 0x02,
  sfIgnoreNumbers = 0x04,
  sfIgnoreMixedCase = 0x08,
  sfCaseRule = 0x20,
  sfDoubledWords = 0x40,
  sfAsYouType = 0x80,
  sfUnderline = 0x100,
};

enum TCheckResult { crCorrect = 0, crChangeAll = 1, crMisspelled = 2 };
constexpr size_t kMaxSuggestions = 6;
constexpr size_t kMaxWordLength = 63;

class TSpellchecker {
 public:
  TSpellchecker(int32_t language, std::string definitionFile);
  int32_t Language() const { return language_; }
  const std::string& DefinitionFile() const { return definitionFile_; }
  const TCollation& Collation() const { return *coll_; }

  // Search order: editable, fixed, then the ignored and autocorrect words.
  std::vector<std::string> FixedFiles, EditableFiles;
  std::vector<std::shared_ptr<TSpellcheckLexicon>> Editable, Fixed;
  TSpellcheckLexicon Ignored, AutocorrectWords;
  std::map<std::string, std::string> AutocorrectMisspellings;  // lower-case wrong form -> replacement
  std::map<std::string, std::string> ChangeAll;
  std::unordered_set<std::string> PriorityWords;  // lower case
  bool PowerTypeCollectsWords = true;

  int32_t CheckWord(std::string_view word, int32_t flags, bool useCache, std::vector<std::string>* suggestions);
  // Whether any active lexicon accepts the word.
  bool Search(std::string_view word, std::vector<std::string>* top = nullptr);
  void Suggest(std::string_view word, std::vector<std::string>& out);
  // The most words joined when looking for a multi-word entry.
  int32_t MultiWordMax() const;
  void ClearCache() { cache_.clear(); }

 private:
  int32_t Check(std::string_view word, int32_t flags, bool useCache, std::vector<std::string>* suggestions,
                int depth);
  bool InTextLexiconAsWrong(std::string_view word) const;
  bool SplitsIntoWords(std::string_view word, int depth);
  std::string Alphabet() const;
  void Candidates(std::string_view word, std::vector<std::string>& out);

  int32_t language_;
  std::string definitionFile_;
  const TCollation* coll_;
  std::unordered_set<std::string> cache_;
  std::unordered_map<std::string, bool> splitMemo_;
};

// Value of a Roman numeral of the letters C D I L M V X (upper case), or -1.
int32_t RomanValue(std::string_view word);
// Apostrophe forms folded to "'" (`last` gets the last form seen, 0 if none).
std::string NormalizeWord(std::string_view word, int codePage, uint8_t* last = nullptr);
