#pragma once
// A section of the main text: page setup, columns, header/footer slots,
// page numbering and note settings. A section ends at a paragraph whose end
// character is a section-break tag naming it; the last one ends the text.
#include <array>
#include <cstdint>

#include "base/Handles.h"

class TDoc;

constexpr int kMaxColumns = 64;

struct TColumn {
  int32_t Width = 0;       // twips
  int32_t SpaceAfter = 0;  // twips
  bool operator==(const TColumn&) const = default;
};

struct TSectionLayout {
  int32_t BreakKind = 1;  // 0 continuous, 1 new page, 2 even page, 3 odd page
  int32_t ColumnCount = 1;
  int32_t EqualColumns = 1;
  int32_t ColumnSpacing = 720;
  std::array<TColumn, kMaxColumns> Columns{};
  int32_t LineBetweenColumns = 0;
  bool operator==(const TSectionLayout&) const = default;
};

enum TBreakKind : int32_t { bkContinuous = 0, bkNewPage = 1, bkEvenPage = 2, bkOddPage = 3 };

struct TPageBlock {
  int32_t PaperWidth = 12240;
  int32_t PaperHeight = 15840;
  uint8_t Landscape = 0;
  int32_t LeftMargin = 1800;
  int32_t RightMargin = 1800;
  int32_t TopMargin = 1440;
  int32_t BottomMargin = 1440;
  int32_t HeaderDistance = 720;
  int32_t FooterDistance = 720;
  uint8_t MirrorMargins = 0;
  uint8_t FacingPages = 0;       // different odd and even headers/footers
  uint8_t DifferentFirstPage = 0;
  uint8_t SuppressEndnotes = 0;
  int32_t TextWidth = 8640;      // paper width minus both margins
  bool operator==(const TPageBlock&) const = default;

  void UpdateTextWidth() { TextWidth = PaperWidth - LeftMargin - RightMargin; }
  // Clamps sizes, margins and distances into their valid ranges.
  void Normalize();
};

// Header/footer slots in their fixed order.
enum THeaderFooterSlot : int {
  hfEvenHeader = 0,
  hfHeader = 1,
  hfEvenFooter = 2,
  hfFooter = 3,
  hfFirstHeader = 4,
  hfFirstFooter = 5,
  kHeaderFooterSlots = 6
};

struct TNoteSettings {
  int32_t Position;
  int32_t NumberFormat;
  int32_t Start = 1;
  int32_t Restart = 0;
  bool operator==(const TNoteSettings&) const = default;
};

// Note number formats of the sections (texts by the number formatter).
enum TNoteNumberFormat : int32_t {
  nfArabic = 0, nfUpperRoman = 1, nfLowerRoman = 2, nfUpperLetter = 3, nfLowerLetter = 4, nfSymbols = 9
};

class TSection : public THandleObject {
 public:
  explicit TSection(TDoc* doc = nullptr) : Doc(doc) {}

  TDoc* Doc;
  int32_t FirstPar = 0;
  int32_t LastPar = 0;
  TSectionLayout Layout;
  TPageBlock Page;
  std::array<uint32_t, kHeaderFooterSlots> HeaderFooter{};  // TField handles, 0 when absent
  uint8_t PageNumberFormat = 0;  // 0 decimal, 1 a b c, 2 A B C, 3 i ii, 4 I II
  int32_t PageNumberStart = -1;  // -1 continues from the previous section
  TNoteSettings Footnotes{1, nfArabic, 1, 0};  // position 1 bottom of page, 2 beneath text
  TNoteSettings Endnotes{3, nfLowerRoman, 1, 0};  // position 0 end of section, 3 end of document
  bool MetricsDirty = true;

  // All settings of `other` (not the paragraph range).
  void CopySettingsFrom(const TSection& other);
  // With two or more unequal columns, scales the widths so that columns and
  // spaces fill the text width.
  void FitUnequalColumns();
};
