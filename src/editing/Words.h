#pragma once
// Words and sentences in a paragraph's character array.
#include <cstdint>
#include <string>
#include <vector>

#include "model/Document.h"

// Character classes of Chars bytes (code page 1252 numbering above 127).
bool IsWordDelimiter(uint8_t c);
bool IsDelimiterNoSpace(uint8_t c);
bool IsHardBreak(uint8_t c);
bool IsWhiteSpaceChar(uint8_t c);
bool IsSentenceEndMark(uint8_t c);
bool IsQuoteChar(uint8_t c);
// Letters and digits of code page 1252.
bool IsAlphaNumChar(uint8_t c);

// One paragraph's characters with what the word rules need: which
// characters are symbols (Unicode tags, symbol fonts, SYMBOL fields).
class TParText {
 public:
  TParText(TDoc& doc, int32_t par);
  int32_t Count() const { return count_; }
  uint8_t At(int32_t i) const { return chars_[size_t(i)]; }
  bool Symbol(int32_t i) const { return !symbols_.empty() && symbols_[size_t(i)]; }
  // A word delimiter or a symbol character.
  bool Delim(int32_t i) const { return IsWordDelimiter(At(i)) || Symbol(i); }
  bool DelimNoSpace(int32_t i) const { return IsDelimiterNoSpace(At(i)) || Symbol(i); }
  // Characters [from, to) as text (bytes; symbols and codes kept as they are).
  std::string Text(int32_t from, int32_t to) const;
  // Effective Language at character i (clamped).
  int32_t Language(int32_t i) const;
  TDoc& Doc() const { return *doc_; }
  int32_t Par() const { return par_; }

 private:
  TDoc* doc_;
  int32_t par_;
  int32_t count_;
  const uint8_t* chars_;
  std::vector<bool> symbols_;
};

struct TWordSpan {
  int32_t Start = 0, Length = 0;
  int32_t End() const { return Start + Length; }
};

// The word holding character `c` (length 0 when there is none).
TWordSpan WordAt(TDoc& doc, const TPosition& at);
// An Internet or e-mail address around `c` (length 0 when none).
TWordSpan AddressWordAt(const TParText& text, int32_t c);
// A file path around `c` whose extension is a known file extension.
TWordSpan PathWordAt(TDoc& doc, const TPosition& at);

// Story range the caret moves in: [First, Last] paragraphs (-1: the story of the position).
struct TStoryRange {
  int32_t First = -1, Last = -1;
};
TPosition PreviousWordStart(TDoc& doc, const TPosition& at, TStoryRange range = {});
TPosition NextWordStart(TDoc& doc, const TPosition& at, TStoryRange range = {});

bool IsSentenceStart(TDoc& doc, const TPosition& at);
TRange SentenceAt(TDoc& doc, const TPosition& at);

// "1", "a", "iv" and the like (the text of an enumeration label without its closer).
bool IsEnumerationLabel(std::string_view text);
