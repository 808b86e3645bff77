#pragma once
// Sub-operations that move text and paragraphs.
#include <cstdint>
#include <vector>

#include "editing/Operation.h"
#include "model/Document.h"

// Moves paragraphs [FirstPar, FirstPar + ParCount) before paragraph MoveTo
// (an index before the move), from one story to another; running it again
// moves them back.
class TMoveParsOperation : public TSubOperation {
 public:
  TMoveParsOperation(TDoc& doc, int32_t firstPar, int32_t parCount, int32_t moveTo, int sourceStory, int destStory);
  void Undo() override;
  int32_t FirstPar, ParCount, MoveTo;
  int SourceStory, DestStory;
};

// Sorts paragraphs [First, Last]; the first run remembers the permutation.
class TSortParsOperation : public TSubOperation {
 public:
  TSortParsOperation(TDoc& doc, int32_t first, int32_t last, bool descending)
      : TSubOperation(doc), First(first), Last(last), Descending(descending) {}
  void Undo() override;
  void Redo() override;
  int32_t First, Last;
  bool Descending;
  std::vector<int32_t> Permutation;  // original index of each sorted paragraph

 private:
  void Apply(const std::vector<int32_t>& order);
};

// Moves the text of a range to a position; running it again moves it back.
class TMoveTextOperation : public TSubOperation {
 public:
  TMoveTextOperation(TDoc& doc, const TRange& source, const TPosition& dest)
      : TSubOperation(doc), Source(source), Dest(dest) {}
  void Undo() override;
  void Redo() override;
  TRange Source;
  TPosition Dest;
  TRange Moved;  // where the text stands after the move
};

// Paragraph order of sorting: character arrays compared in the user's
// locale, equal text shorter first.
int CompareParagraphs(TPar& a, TPar& b);
