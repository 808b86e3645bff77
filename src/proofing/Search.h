#pragma once
// The search engine: a compiled find text and format pattern matched against
// the paragraphs' wide text, inside one paragraph or across paragraph marks,
// forward or backward through a search area.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Document.h"
#include "model/Formats.h"
#include "model/Position.h"
#include "proofing/SearchChars.h"
#include "proofing/SearchPattern.h"

// The highlight value of a find pattern that stands for any highlight.
constexpr int32_t kAnyHighlight = int32_t(0xFE000000);

// A format pattern: attributes undefined unless chosen, and a style name.
struct TFindFormat {
  TCharFormat Char = TCharFormat::Undefined();
  TParFormat Par = TParFormat::Undefined();
  std::string Style;
  bool Empty() const { return Char.AllUndefined() && Par.AllUndefined() && Style.empty(); }
};

struct TSearchOptions {
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool Backward = false;
  bool Spanish = false;     // ¡ and ¿ separate words
  bool FrenchFold = false;  // À É ... compare as A E ... without case sensitivity
};

// The search area of the whole document: the main text, footnotes and
// endnotes, or the headers and footers while they are edited.
TCompoundFragment WholeDocumentArea(const TDoc& doc);

class TSearchEngine {
 public:
  TSearchEngine(TDoc& doc, std::u16string_view findText, const TFindFormat& format, const TSearchOptions& options);

  bool HasText() const { return !pattern_.Codes.empty(); }
  bool Usable() const { return HasText() || !format_.Empty(); }
  const TSearchOptions& Options() const { return options_; }

  // The next match from `from` in the search direction whose ends lie in
  // `area`. Forward, matches start at or after `from`; backward, at or
  // before it. `paragraphDone` is called after each paragraph searched
  // (progress, and Esc: it may throw).
  bool Find(const TPosition& from, const TCompoundFragment& area, TRange& match,
            const std::function<void(int32_t)>& paragraphDone = {});
  // The format test of a range inside one paragraph.
  bool FormatMatches(int32_t par, int32_t from, int32_t to);
  // The character test, note marks included (exposed for the tests).
  bool CharMatches(char16_t p, int32_t par, int32_t index);

 private:
  bool FindInPar(int32_t par, int32_t start, const TCompoundFragment& area, TRange& match);
  bool FindFormatRun(int32_t par, int32_t start, const TCompoundFragment& area, TRange& match);
  bool MatchSegmentsAt(int32_t par, const TCompoundFragment& area, TRange& match);
  // Forward walk of codes [from, to) at text position `at`; returns the end or -1.
  int32_t WalkForward(int32_t par, int32_t at, int32_t from, int32_t to);
  // Backward walk of codes [from, to) ending at text position `end`; returns the start or -1.
  int32_t WalkBackward(int32_t par, int32_t end, int32_t from, int32_t to);
  bool WholeWordAt(int32_t startPar, int32_t start, int32_t endPar, int32_t end);
  bool ParFormatMatches(int32_t par);
  const std::vector<uint8_t>& CharPasses(int32_t par);
  bool IsFootnoteMark(int32_t par, int32_t index);

  TDoc& doc_;
  TSearchPattern pattern_;
  std::u16string folded_;  // pattern codes as compared without case
  TFindFormat format_;
  TParFormat parPattern_;
  bool charPatternEmpty_ = true, parPatternEmpty_ = true;
  TSearchOptions options_;
  TCharTestOptions test_;
  int32_t passesPar_ = -1;
  std::vector<uint8_t> passes_;
};
