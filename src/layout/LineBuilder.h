#pragma once
// The device-independent line builder: breaks a paragraph into TLines,
// measuring through the font manager at eight times the nominal size, and
// the same walk at a screen scale for fitting lines onto whole pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "layout/Line.h"
#include "model/SharedFont.h"

class TDoc;
class TDocLayout;

// What a layout run needs to know beyond the paragraph.
struct TLineEnv {
  int32_t Resolution = 96;
  bool PrintLayout = true;    // print layout view (else draft)
  bool WrapToWindow = false;  // draft view wrapped to the window
  TDocLayout* Layout = nullptr;  // interned formats, note marks, hyphenation settings
};

// Lays `par` out from line `fromLine` for a column `width` twips wide, with
// the resolved space before and after (twips). Lines before `fromLine` stay.
void LayOutParagraph(TPar& par, int32_t fromLine, int32_t width, const TLineEnv& env, int32_t spaceBefore,
                     int32_t spaceAfter);
// Drops the paragraph's lines and marks (laid out, normalized).
void MarkNotLaidOut(TPar& par);

// Sets the space before/after heights of a laid-out paragraph's first and
// last lines for new resolved values, without measuring again.
void SetParagraphSpacing(TPar& par, int32_t spaceBefore, int32_t spaceAfter);

// Natural widths of the characters of `line` measured with fonts at `zoom`
// percent (screen pixels), in the order of the line's characters.
void MeasureLineAtZoom(const TLine& line, int32_t zoom, const TLineEnv& env, std::vector<int32_t>& widths);

// Hyphenation points of a word: the indexes i (1..length-1) after which a
// break may fall. The dictionary code installs one; none means no points.
class THyphenator {
 public:
  virtual ~THyphenator() = default;
  virtual void Points(const std::u16string& word, int32_t language, std::vector<int32_t>& points) = 0;
};
THyphenator* Hyphenator();
void SetHyphenator(THyphenator* hyphenator);

// Upper case of a character the way caps formatting shows it.
char32_t UpperChar(char32_t ch);
