#pragma once
// What "\sectd" leaves of a section's page, shared by the reader (which applies
// it) and the writer (which writes only what differs from it).
#include "model/Sections.h"

// The default page with the mirror and facing settings of `current` and the
// paper size and margins of the first section.
inline TPageBlock PageAfterSectd(const TPageBlock& current, const TPageBlock& first, bool suppressEndnotes) {
  TPageBlock page;
  page.MirrorMargins = current.MirrorMargins;
  page.FacingPages = current.FacingPages;
  page.PaperWidth = first.PaperWidth;
  page.PaperHeight = first.PaperHeight;
  page.LeftMargin = first.LeftMargin;
  page.RightMargin = first.RightMargin;
  page.TopMargin = first.TopMargin;
  page.BottomMargin = first.BottomMargin;
  page.SuppressEndnotes = suppressEndnotes ? 1 : 0;
  page.UpdateTextWidth();
  return page;
}
