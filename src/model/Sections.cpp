/*
 * Keeps a section's page setup and columns consistent. Normalize clamps the paper size, then the
 * margins against it, then the header and footer distances, and recomputes the text width from the
 * result. CopySettingsFrom copies every setting except the document and paragraph range.
 * FitUnequalColumns rescales unequal column widths so that the columns plus their inner spaces
 * equal Page.TextWidth.
 */
#include "model/Sections.h"

#include <algorithm>

// Each margin is clamped against the already clamped paper, and the right and bottom ones against
// the left and top, so at least 180 twips of text remain. For example, width 12240 with left
// margin 12200 gives left 12060 and right 0.
void TPageBlock::Normalize() {
  PaperWidth = std::clamp(PaperWidth, 1440, 31680);
  PaperHeight = std::clamp(PaperHeight, 1440, 31680);
  LeftMargin = std::clamp(LeftMargin, 0, PaperWidth - 180);
  RightMargin = std::clamp(RightMargin, 0, PaperWidth - LeftMargin - 180);
  TopMargin = std::clamp(TopMargin, 0, PaperHeight - 180);
  BottomMargin = std::clamp(BottomMargin, 0, PaperHeight - TopMargin - 180);
  // The distances may take up to 40% of the paper height, so 15840 allows up to 6336.
  int32_t maxDistance = PaperHeight * 40 / 100;
  HeaderDistance = std::clamp(HeaderDistance, 0, maxDistance);
  FooterDistance = std::clamp(FooterDistance, 0, maxDistance);
  // TextWidth comes from the clamped values, so it has to be computed last.
  UpdateTextWidth();
}

void TSection::CopySettingsFrom(const TSection& other) {
  Layout = other.Layout;
  Page = other.Page;
  HeaderFooter = other.HeaderFooter;
  PageNumberFormat = other.PageNumberFormat;
  PageNumberStart = other.PageNumberStart;
  Footnotes = other.Footnotes;
  Endnotes = other.Endnotes;
  // Flags the copied metrics as stale.
  MetricsDirty = true;
}

void TSection::FitUnequalColumns() {
  // The count is clamped first so that the loops below index only the first kMaxColumns entries of
  // Columns.
  Layout.ColumnCount = std::clamp(Layout.ColumnCount, 1, kMaxColumns);
  int n = Layout.ColumnCount;
  if (n < 2 || Layout.EqualColumns) return;
  int64_t widths = 0, spaces = 0;
  for (int i = 0; i < n; ++i) {
    Layout.Columns[size_t(i)].Width = std::max(Layout.Columns[size_t(i)].Width, 0);
    Layout.Columns[size_t(i)].SpaceAfter = std::max(Layout.Columns[size_t(i)].SpaceAfter, 0);
    widths += Layout.Columns[size_t(i)].Width;
    // The space after the last column is not counted because no column follows it.
    if (i + 1 < n) spaces += Layout.Columns[size_t(i)].SpaceAfter;
  }
  int64_t room = int64_t(Page.TextWidth) - spaces;
  if (widths + spaces == Page.TextWidth) return;
  if (widths <= 0 || room <= 0) {
    // Nothing sensible to scale: share the room (or the whole width) evenly.
    int64_t each = std::max<int64_t>(room > 0 ? room / n : Page.TextWidth / n, 1);
    for (int i = 0; i < n; ++i) Layout.Columns[size_t(i)].Width = int32_t(each);
    return;
  }
  // The widths are scaled by room/widths and truncated. Widths 1000 and 3000 with spaces 720 and
  // text width 8640 give room 7920 and widths 1980 and 5940.
  for (int i = 0; i < n; ++i) {
    auto& w = Layout.Columns[size_t(i)].Width;
    w = int32_t(int64_t(w) * room / widths);
  }
}
