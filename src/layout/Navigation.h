#pragma once
// Moving the caret over laid-out text with the navigation keys: characters,
// words, lines with a goal column, paragraphs and the story's ends.
#include <cstdint>

#include "model/Document.h"

enum TCaretMove : int {
  cmLeft, cmRight, cmWordLeft, cmWordRight, cmLineStart, cmLineEnd, cmUp, cmDown, cmParUp, cmParDown,
  cmStoryStart, cmStoryEnd,
};

// What vertical moves remember: the x (reference pixels) the caret keeps
// aiming for; -1 when the next vertical move takes the caret's own x.
struct TCaretNav {
  int32_t GoalX = -1;
};

// Where a move from `from` puts the caret, within the story of `from`.
TPosition CaretTarget(TDoc& doc, const TPosition& from, int move, TCaretNav& nav);
// Moves the caret; with `extend` the selection runs from its anchor (the end
// the caret is not at) to the new caret, else it collapses to the caret. A
// plain key over a selection first shrinks it to the end the key points at
// (Left and Right stop there).
void MoveCaret(TDoc& doc, int move, bool extend, TCaretNav& nav);
// Keys other than Up and Down forget the goal column.
inline bool KeepsGoalColumn(int move) { return move == cmUp || move == cmDown; }
