#pragma once
// Tab stops and the application-wide store of tab tables. A paragraph's
// TabTable is an index into the store; equal tables share one index.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// A tab stop: bits 0-23 position in twips, 24-27 kind, 28-31 leader.
enum : int { tabLeft = 0, tabCenter = 1, tabRight = 2, tabDecimal = 3, tabBar = 4, tabList = 6 };
enum : int { leaderNone = 0, leaderDots = 1, leaderHyphens = 2, leaderUnderline = 3 };
constexpr int32_t kMinTabPos = 15;
constexpr int32_t kMaxTabPos = 0xFFFFFF;
// Where tab stops end: 22 inches, less the paragraph's right indent.
constexpr int32_t kTabLimit = 31680;
// The tab-stop limit unless an option says otherwise.
constexpr int kDefaultMaxTabStops = 50;

inline int32_t TabPos(uint32_t stop) { return int32_t(stop & 0xFFFFFF); }
inline int TabKind(uint32_t stop) { return int(stop >> 24 & 0xF); }
inline int TabLeader(uint32_t stop) { return int(stop >> 28 & 0xF); }
// A stop; the position is brought into 15 .. 16777215.
uint32_t MakeTab(int32_t pos, int kind = tabLeft, int leader = leaderNone);

class TTabTable {
 public:
  std::vector<uint32_t> Stops;  // sorted by position, one per position

  int Count() const { return int(Stops.size()); }
  bool Empty() const { return Stops.empty(); }
  bool operator==(const TTabTable&) const = default;
  // Adds a stop (position raised to 15); ignored when the table is full or
  // already has a stop at that position. True when added.
  bool Add(uint32_t stop);
  bool Add(int32_t pos, int kind, int leader = leaderNone) { return Add(MakeTab(pos, kind, leader)); }
  // Removes the stop at `pos`; true when there was one.
  bool Remove(int32_t pos);
  // Index of the stop at `pos`, or -1.
  int Find(int32_t pos) const;
  void Sort();
  // The first stop after `pos` that is not a bar tab; a left stop at
  // 16777215 when there is none.
  uint32_t NextStop(int32_t pos) const;
};

class TTabManager {
 public:
  TTabManager();
  TTabManager(const TTabManager&) = delete;
  TTabManager& operator=(const TTabManager&) = delete;
  ~TTabManager();

  int Count() const { return int(tables_.size()); }
  // The table at `index`; an empty one for -1 or an index out of range.
  const TTabTable& Table(int index) const;
  // The index of a table equal to `table`, appended when new; -1 for an empty table.
  int Intern(const TTabTable& table);

  // The effective stops of a paragraph: its table's stops without bar tabs up
  // to the limit (22 inches less `rightIndent`), then default stops every
  // `defaultWidth` after the last of them. Cached for the last paragraph asked.
  const TTabTable& Prepare(int index, int32_t defaultWidth, int32_t rightIndent = 0);

  // The tab-stop limit (an option).
  int MaxStops() const { return maxStops_; }
  void SetMaxStops(int n) { maxStops_ = n > 0 ? n : kDefaultMaxTabStops; }

 private:
  std::vector<std::unique_ptr<TTabTable>> tables_;
  std::unordered_multimap<uint64_t, int> byHash_;
  int maxStops_ = kDefaultMaxTabStops;
  TTabTable work_;
  int workIndex_ = -2;
  int32_t workWidth_ = 0, workRight_ = 0;
};

// The tab store in use (a private one when the application installed none).
TTabManager& TabManager();
void SetTabManager(TTabManager* manager);
