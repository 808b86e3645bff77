#pragma once
// Tab leaders: which character fills a tab and where the copies stand.
#include <cstdint>

struct TLeaderRow {
  uint8_t Byte = 0;    // the leader character, a byte of the font's code page
  int32_t Count = 0;   // copies drawn
  int32_t Start = 0;   // x of the first copy
  int32_t Step = 0;    // x from one copy to the next
  bool Clip = false;   // clipped to the tab (underscores, which join into a line)
};

// The byte of leader kind 1 .. 6, 0 for none.
uint8_t LeaderByte(int32_t leader);
// The leader row of a tab of `tabKind` (left, centre, right, decimal) from x
// to x + width, for a character `charWidth` pixels wide. No copies when the
// tab or the character has no width.
TLeaderRow LeaderRow(int32_t leader, int32_t tabKind, int32_t x, int32_t width, int32_t charWidth);
