#pragma once
// One dictionary of a spellchecker: a compiled, read-only word list (.zlx) or
// an editable text list. Words are bytes of the language's code page.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "proofing/Collation.h"

constexpr uint32_t kLexiconMagic = 0xBFE54C02;

struct TLexiconHit {
  bool Found = false;  // an entry whose letter case fits
  bool Wrong = false;  // the entry marks a known misspelling
  std::vector<std::string> Corrections;
};

// Whether a dictionary entry accepts a word that equals it without regard to case.
bool CaseFits(const TCollation& c, std::string_view entry, std::string_view word);

class TSpellcheckLexicon {
 public:
  explicit TSpellcheckLexicon(int32_t language);
  // Reads a compiled lexicon (throws TDataError) or, when the bytes do not
  // start with the magic, a UTF-8 text list.
  void Load(std::string_view bytes);
  void LoadFile(const std::filesystem::path& file);
  // Writes a text lexicon back (atomically) when it changed.
  void Save(const std::filesystem::path& file);

  bool Compiled() const { return compiled_; }
  bool Modified() const { return modified_; }
  int32_t Language() const { return language_; }
  size_t Count() const { return compiled_ ? offsets_.size() - (offsets_.empty() ? 0 : 1) : text_.size(); }
  std::string_view Entry(size_t i) const;
  // The word part of an entry (before a TAB).
  std::string_view Word(size_t i) const;

  void Find(std::string_view word, TLexiconHit& hit) const;
  bool Contains(std::string_view word) const {
    TLexiconHit h;
    Find(word, h);
    return h.Found && !h.Wrong;
  }
  // Text lexicons: the exact entry, case-insensitively ("-word" included).
  bool HasEntry(std::string_view entry) const;
  void Add(std::string_view entry);
  bool Remove(std::string_view entry);
  // Characters used by the words, in collation order.
  const std::string& Alphabet() const { return alphabet_; }
  // Most spaces in one entry (multi-word entries).
  int32_t MaxSpaces() const { return maxSpaces_; }

 private:
  void LoadCompiled(std::string_view bytes);
  void LoadText(std::string_view bytes);
  void BuildAlphabet();
  // [lo, hi) of entries equal to `word` by the collation.
  std::pair<size_t, size_t> EqualRange(std::string_view word) const;

  int32_t language_;
  const TCollation* coll_;
  bool compiled_ = false, modified_ = false, corrections_ = false;
  std::string buffer_;             // compiled: NUL-terminated entries
  std::vector<uint32_t> offsets_;  // compiled: entry starts, one more than the entries
  int32_t first_[256], last_[256];
  std::vector<std::string> text_;  // text: sorted entries
  std::string alphabet_;
  int32_t maxSpaces_ = 0;
};

// A compiled lexicon of `words` (any order; duplicates dropped). Entries may
// carry TAB-separated corrections when `corrections` is set.
std::string CompileLexicon(std::vector<std::string> words, int32_t language, bool corrections);
