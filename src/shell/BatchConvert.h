#pragma once
// Runs a planned batch conversion through the open/save driver, one file at a
// time, collecting what each file said instead of showing it.
#include <functional>
#include <string>
#include <vector>

#include "formats/BatchPlan.h"

struct TBatchReport {
  struct TEntry {
    std::string File;
    std::string Message;
  };
  std::vector<std::string> Converted;
  std::vector<TEntry> Skipped, Failed;
  bool Cancelled = false;
  // "Converted: n, skipped: n, failed: n" and a line for each skipped or failed file.
  std::string Text() const;
};

// The formats a batch writes (those with a writer, but not the encrypted one,
// which would ask for a password per file).
std::vector<int> BatchTargetFormats();

// Converts the items in order; `progress(done, total, file)` before each file
// returns false to stop (the rest is reported neither converted nor failed).
TBatchReport RunBatch(const std::vector<TBatchItem>& items, int format,
                      const std::function<bool(size_t, size_t, const std::string&)>& progress);
