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
  int32_t FileSize = 0;    // bytes; -1 for a document never saved
  int32_t FileFormat = 0;  // format code
};

// The counts of the selection, or of the whole text (main text, footnotes and
// endnotes) when `selection` is null or a bare caret. Unless `quick`, the
// document is laid out to the end of the area first.
TStatistics ComputeStatistics(TDoc& doc, const TCompoundFragment* selection = nullptr, bool quick = false);

// "12 345": a count with a space between groups of thousands.
std::string GroupedNumber(int64_t n);

enum class TStatisticsArea { Document, Selection, HeaderFooter };

// The title and the text ("\r" line breaks) of the statistics message.
// `fragments` is the number of selected ranges (selections only); `withPages`
// is false in the view without pages.
std::string StatisticsTitle(TStatisticsArea area);
std::string StatisticsMessage(const TDoc& doc, const TStatistics& s, TStatisticsArea area, int32_t fragments,
                              bool withPages);
