/*
 * Runs pagination between commands: an idle slice that paginates in batches once input has been
 * quiet, and a scroll hook that paginates ahead near the end of the bar.
 */
#include "layout/Idle.h"

#include <algorithm>

#include "layout/DocLayout.h"

bool RunBackgroundPagination(TDoc& doc, TIdleScheduler& scheduler) {
  TDocLayout& l = DocLayout(doc);
  if (l.PaginatedToEnd && l.FirstGapPage() < 0 && !l.HasStalePages()) return false;
  if (scheduler.Busy()) return true;
  int64_t start = scheduler.NowMs();
  // Too soon after input: report work left so the timer tries again.
  if (start - scheduler.LastInputMs() < kIdleDelayMs) return true;
  l.Background = true;
  do {
    int32_t from = l.FirstUnbuiltPage();
    l.Paginate(from, from + kIdleBatchPages);
  } while (!l.PaginatedToEnd && scheduler.NowMs() - start < kIdleSliceMs);
  l.Background = false;
  return !l.PaginatedToEnd;
}

void PaginateForScroll(TDoc& doc, double fraction) {
  TDocLayout& l = DocLayout(doc);
  if (fraction <= 0.9 || l.PaginatedToEnd) return;
  int32_t from = l.FirstUnbuiltPage();
  l.Paginate(from, from + std::max(1, l.PageCount() / 4));
}
