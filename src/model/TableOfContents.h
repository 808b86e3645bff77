#pragma once
// Options of a table of contents and the instruction of its TOC field.
#include <cstdint>
#include <string>
#include <string_view>

enum TTocLeader : int32_t { tlNone = 0, tlDots = 1, tlDashes = 2, tlLine = 3 };

struct TTocOptions {
  bool ShowTitle = false;
  std::string Title;
  bool PageNumbers = true;
  bool RightAlign = false;
  int32_t Leader = tlNone;
  int32_t Levels = 3;  // headings of outline levels 1 to Levels (1-based)
  bool operator==(const TTocOptions&) const = default;
};

// "TOC \h \o "1-3" \r2 \e "Contents"".
std::string ComposeTocInstruction(const TTocOptions& options);
// The options an instruction names; what it leaves out takes the defaults above.
TTocOptions ParseTocInstruction(std::string_view instruction);
// Whether a paragraph whose style has `outlineLevel` (0-based, 9 for body
// text) is an entry of a table of `levels` levels.
inline bool TocLevelIncluded(int32_t outlineLevel, int32_t levels) {
  return outlineLevel >= 0 && outlineLevel < levels && outlineLevel < 9;
}
