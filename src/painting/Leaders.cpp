/*
 * Turns a tab leader kind and tab geometry into a row of evenly spaced copies of one leader byte,
 * placed according to the tab's alignment.
 */
#include "painting/Leaders.h"

#include <algorithm>

#include "model/Tabs.h"

uint8_t LeaderByte(int32_t leader) {
  // Index 0 and any value outside 1..6 give 0, which LeaderRow treats as no leader.
  static constexpr uint8_t kBytes[7] = {0, '.', '-', '_', 240, 243, '^'};
  return leader >= 1 && leader <= 6 ? kBytes[leader] : 0;
}

TLeaderRow LeaderRow(int32_t leader, int32_t tabKind, int32_t x, int32_t width, int32_t charWidth) {
  TLeaderRow row;
  row.Byte = LeaderByte(leader);
  if (!row.Byte || width <= 0 || charWidth <= 0) return row;
  row.Step = charWidth;
  int64_t count = int64_t(width) / charWidth;
  int64_t rest = int64_t(width) - count * charWidth;
  row.Start = x;
  // Leftover width goes before the copies on right and decimal tabs and is halved on centre tabs;
  // e.g. width 50, char 8: count 6, rest 2, right start x+2, centre x+1.
  if (tabKind == tabRight || tabKind == tabDecimal) row.Start = int32_t(x + rest);
  else if (tabKind == tabCenter) row.Start = int32_t(x + rest / 2);
  if (row.Byte == '_') {
    // A fifth more underscores overlap into one line; the tab clips them.
    count = std::max<int64_t>(1, count * 120 / 100);
    row.Start = x;
    row.Clip = true;
  }
  row.Count = int32_t(count);
  return row;
}
