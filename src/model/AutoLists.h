#pragma once
// Automatic lists at work: numbering the list paragraphs into their hidden
// number paragraphs, comparing and copying lists, reading typed list numbers.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Document.h"
#include "model/ListInfo.h"
#include "model/Lists.h"

// ParFlags bit of a hidden number paragraph.
constexpr uint8_t pfNumberPar = 1 << 2;

// The list a paragraph format names in `doc`, or null (a handle of another
// document's list names nothing here).
TAutoList* DocumentList(const TDoc& doc, int32_t handle);

// Numbers every list paragraph of the document again. A paragraph holding
// more than its mark gets a NumberPar: the number text (or a picture bullet)
// in the number's format followed by a tab or a blank as the level wants,
// with no paragraph mark; the layout draws it before the paragraph's first
// line. Other paragraphs lose theirs. Returns the paragraphs whose number
// paragraph changed (their layout caches are dropped).
std::vector<int32_t> RenumberDocument(TDoc& doc);

// The number text of one level's placeholder (UTF-16), as renumbering
// builds it from `counters` (the current value of each level; 0 for a level
// not counted yet, which then shows its StartAt).
std::u16string LevelNumberText(const TAutoList& list, int level, const int64_t counters[kListLevels],
                               const bool counted[kListLevels], const TPar& par);

// Lists equal in kind and in every used level (number type, formats, layout
// byte, level text, follow character, picture bullet; StartAt when asked).
bool EqualLists(const TAutoList& a, const TAutoList& b, bool compareStartAt);
// Copies `Simple` and the nine levels of `from`; with `target`, picture
// bullets of another document are copied into `target`.
void CopyListContents(TAutoList& to, const TAutoList& from, TDoc* target = nullptr);

// A typed list number ("1.", "iv)", "(b)").
struct TListNumberCandidate {
  int32_t NumberType;
  int64_t Value;
};
struct TDetectedListNumber {
  std::vector<TListNumberCandidate> Candidates;
  std::u16string LevelText;  // the token with its number as the level-0 placeholder
};
// At least two characters ending in ")" or "."; one starting with "(" ends in
// ")". The core is a decimal number (with its leading-zero form), a roman
// numeral in its one canonical spelling, or one letter repeated.
bool DetectListNumber(std::u16string_view token, TDetectedListNumber& out);

// What the style services ask of lists (installed by default).
TListInfo& AutoListInfo();
