#pragma once
// Pagination in the background: what the program's idle timer calls.
#include <cstdint>

class TDoc;

// The clock and input state background work looks at; the window's timer
// provides the real one, tests a scripted one.
class TIdleScheduler {
 public:
  virtual ~TIdleScheduler() = default;
  virtual int64_t NowMs() = 0;          // a monotonic clock
  virtual int64_t LastInputMs() = 0;    // when the user last gave input
  // True while no timer may work: a command runs, start-up is unfinished or
  // the application terminates.
  virtual bool Busy() = 0;
};

constexpr int64_t kIdleDelayMs = 300;  // quiet time before background pagination
constexpr int64_t kIdleSliceMs = 50;   // longest slice
constexpr int32_t kIdleBatchPages = 5;

// One idle slice for the active document: when it is not paginated to the end
// and the user has been quiet long enough, paginates 5 pages at a time until
// the document is complete or the slice is used up. True when work remains.
bool RunBackgroundPagination(TDoc& doc, TIdleScheduler& scheduler);
// Dragging the scroll bar past 90 % of its range: a quarter more pages at once.
void PaginateForScroll(TDoc& doc, double fraction);
