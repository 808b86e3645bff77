/*
 * Builds the print list for a document. It paginates every page, then gives each page its paper
 * size in twips, its orientation and its content box, taken from the page setup of the page's
 * section.
 */
#include "printing/DocumentPages.h"

#include <algorithm>

#include "layout/DocLayout.h"
#include "layout/Page.h"
#include "model/Document.h"
#include "model/Sections.h"

std::vector<TPrintPage> DocumentPrintPages(TDoc& doc) {
  TDocLayout& layout = DocLayout(doc);
  layout.PaginateAll();
  std::vector<TPrintPage> pages;
  pages.reserve(size_t(layout.PageCount()));
  for (int32_t i = 0; i < layout.PageCount(); ++i) {
    const TPage& page = *layout.Pages[size_t(i)];
    TPageBlock block;
    // A page whose section index is out of range, or whose section is null, uses a default
    // TPageBlock.
    if (page.Section >= 0 && size_t(page.Section) < doc.Sections.size() && doc.Sections[size_t(page.Section)])
      block = doc.Sections[size_t(page.Section)]->Page;
    TPrintPage p;
    // Each side is at least 1 twip, so a zero paper size never reaches the device.
    p.Width = std::max(1, block.PaperWidth);
    p.Height = std::max(1, block.PaperHeight);
    p.Landscape = block.Landscape != 0 || p.Width > p.Height;
    // Even pages of mirrored sections swap the side margins.
    const bool mirrored = block.MirrorMargins && page.Number % 2 == 0;
    const double left = mirrored ? block.RightMargin : block.LeftMargin;
    const double right = mirrored ? block.LeftMargin : block.RightMargin;
    // Top and bottom margins are used as absolute values. With width 12240, left 1800 and right
    // 1440, the box runs from 1800 to 10800; on a mirrored even page it runs from 1440 to 10440.
    p.Content = TBox{left, double(std::abs(block.TopMargin)), p.Width - right,
                     p.Height - std::abs(block.BottomMargin)};
    p.Section = page.Section;
    pages.push_back(p);
  }
  return pages;
}
