#pragma once
// Spellchecking of a document's paragraphs: the words of a range checked in
// their language, the marks painting draws under them (TPar::Spell), the
// slow background pass and the word at the caret.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/Document.h"
#include "model/Paragraph.h"

class TIdleScheduler;

constexpr uint32_t kMisspelledColor = 0x0000FF;  // red
constexpr uint32_t kNoSpellcheckerColor = 0x800000;  // dark blue

struct TSpellMark {
  int32_t Start = 0, End = 0;
  uint32_t Color = kMisspelledColor;
};

// A paragraph's checked state for one generation of the spellcheck manager.
class TParSpell : public TParCache {
 public:
  uint32_t Generation = 0;
  int32_t First = -1, Last = -1;  // checked characters [First, Last], none when First < 0
  bool HasMisspellings = false, HasUnchecked = false;
  std::vector<TSpellMark> Marks;

  void AddMark(int32_t start, int32_t end, uint32_t color);
  // Records [from, to] as checked when it touches the interval checked so far.
  void AddChecked(int32_t from, int32_t to);
  bool Covers(int32_t from, int32_t to) const { return First >= 0 && from >= First && to <= Last; }
};

// The paragraph's state, reset when the manager's generation moved on.
TParSpell& ParSpell(TPar& par);
// Content changes call this: the paragraph is checked again.
void DropParSpell(TPar& par);

struct TMisspelling {
  int32_t Par = 0, Start = 0, Length = 0;
  int32_t Language = 0;
  bool Doubled = false;
  bool NoSpellchecker = false;
  std::string Word;                      // UTF-8
  std::vector<std::string> Suggestions;  // UTF-8
};

// Checks the words touching characters [from, to) of paragraph `par`;
// `found` gets every misspelled or doubled word and text without spellchecker.
void CheckParagraphRange(TDoc& doc, int32_t par, int32_t from, int32_t to, bool suggestions,
                         const std::function<void(const TMisspelling&)>& found);

// Painting: makes sure [from, to) of the paragraph is checked for the current
// generation (marks added) and returns the marks that intersect it. Nothing
// is checked unless as-you-type checking and underlining are on.
std::vector<TSpellMark> SpellMarksForLine(TDoc& doc, int32_t par, int32_t from, int32_t to);

// The background pass: from the remembered position, 32 characters at a time
// for at most 10 ms. True while text remains.
struct TBackgroundSpellcheck {
  int32_t Par = 0, Char = 0;
  uint32_t Generation = 0;
};
bool RunBackgroundSpellcheck(TDoc& doc, TBackgroundSpellcheck& state, TIdleScheduler& scheduler);

// The word just before `at` (trailing spaces skipped), checked with
// suggestions (and, with doubled-word reporting, against the word before it).
// False when that word is spelled correctly.
bool MisspelledWordAt(TDoc& doc, const TPosition& at, TMisspelling& out);

// Every misspelled or doubled word of the main text, in order.
std::vector<TMisspelling> FindMisspellings(TDoc& doc, bool suggestions);
