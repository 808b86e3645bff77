#pragma once
// Document statistics: the counts of a document or a selection, and the
// message that shows them.
#include <cstdint>
#include <string>

class TDoc;
class TCompoundFragment;

struct TStatistics {
  int32_t Pages = 0;
  int32_t Words = 0;
  int32_t Sentences = 0;
  int32_t CharsWithoutSpaces = 0;
  int32_t CharsWithSpaces = 0;
  int32_t Paragraphs = 0;
  int32_t Lines = 0;
  int32_t Footnotes = 0;
  int32_t Endnotes = 0;
  int32_t Pictures = 0;
  int32_t FileSize = 0;
  int32_t FileFormat = 0;
};
