/*
 * Packs tab stops into 32-bit words and keeps an application-wide store of distinct tab tables.
 * Intern normalizes a table and looks for an equal one through a hash multimap, so equal tables
 * share one index. Tables are only appended, so an index stays valid for as long as its manager
 * lives. Prepare turns a stored table into the stops that layout uses and caches the last result.
 */
#include "model/Tabs.h"

#include <algorithm>

#include "base/ManagerSlot.h"

namespace {
TManagerSlot<TTabManager> g_slot;
const TTabTable kEmpty{};

// Compares positions only; the kind and leader bits are ignored.
bool ByPos(uint32_t a, uint32_t b) { return TabPos(a) < TabPos(b); }

// Depends on order. Equal stop vectors give equal hashes, and collisions are settled by comparing
// the stops in Intern.
uint64_t Hash(const std::vector<uint32_t>& stops) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t s : stops) {
    h ^= s;
    h *= 1099511628211ull;
  }
  return h;
}
}  // namespace

uint32_t MakeTab(int32_t pos, int kind, int leader) {
  pos = std::clamp(pos, kMinTabPos, kMaxTabPos);
  // Kind and leader keep their low four bits. The clamped position fits in the 24 low bits.
  return uint32_t(pos) | uint32_t(kind & 0xF) << 24 | uint32_t(leader & 0xF) << 28;
}

bool TTabTable::Add(uint32_t stop) {
  if (TabPos(stop) < kMinTabPos) stop = MakeTab(kMinTabPos, TabKind(stop), TabLeader(stop));
  // The limit comes from the manager in use, not from the table.
  if (Count() >= TabManager().MaxStops()) return false;
  // lower_bound keeps the order by position. A stop whose position is taken is rejected.
  auto it = std::lower_bound(Stops.begin(), Stops.end(), stop, ByPos);
  if (it != Stops.end() && TabPos(*it) == TabPos(stop)) return false;
  Stops.insert(it, stop);
  return true;
}

bool TTabTable::Remove(int32_t pos) {
  int i = Find(pos);
  if (i < 0) return false;
  Stops.erase(Stops.begin() + i);
  return true;
}

int TTabTable::Find(int32_t pos) const {
  for (int i = 0; i < Count(); ++i)
    if (TabPos(Stops[size_t(i)]) == pos) return i;
  return -1;
}

// A stable sort keeps, of two stops at one position, the one that came first, which is the one
// unique keeps in Intern.
void TTabTable::Sort() { std::stable_sort(Stops.begin(), Stops.end(), ByPos); }

uint32_t TTabTable::NextStop(int32_t pos) const {
  // The first hit is the nearest stop, because the stops are sorted.
  for (uint32_t s : Stops)
    if (TabPos(s) > pos && TabKind(s) != tabBar) return s;
  return MakeTab(kMaxTabPos, tabLeft);
}

TTabManager::TTabManager() = default;

TTabManager::~TTabManager() { g_slot.Forget(this); }

const TTabTable& TTabManager::Table(int index) const {
  if (index < 0 || index >= Count()) return kEmpty;
  return *tables_[size_t(index)];
}

int TTabManager::Intern(const TTabTable& table) {
  if (table.Empty()) return -1;
  // Tables made outside Add (readers) are brought into shape: positions from
  // 15, sorted, one stop per position, no more than the limit.
  TTabTable t;
  for (uint32_t s : table.Stops) {
    if (TabPos(s) < kMinTabPos) s = MakeTab(kMinTabPos, TabKind(s), TabLeader(s));
    t.Stops.push_back(s);
  }
  t.Sort();
  t.Stops.erase(std::unique(t.Stops.begin(), t.Stops.end(),
                            [](uint32_t a, uint32_t b) { return TabPos(a) == TabPos(b); }),
                t.Stops.end());
  // Truncation keeps the lowest positions.
  if (t.Count() > maxStops_) t.Stops.resize(size_t(maxStops_));
  uint64_t h = Hash(t.Stops);
  auto range = byHash_.equal_range(h);
  for (auto it = range.first; it != range.second; ++it)
    if (tables_[size_t(it->second)]->Stops == t.Stops) return it->second;
  tables_.push_back(std::make_unique<TTabTable>(std::move(t)));
  int index = Count() - 1;
  byHash_.emplace(h, index);
  return index;
}

const TTabTable& TTabManager::Prepare(int index, int32_t defaultWidth, int32_t rightIndent) {
  // The cache key is the index, width and right indent. A call with other arguments overwrites
  // work_, which earlier callers still hold by reference.
  if (index == workIndex_ && defaultWidth == workWidth_ && rightIndent == workRight_) return work_;
  workIndex_ = index;
  workWidth_ = defaultWidth;
  workRight_ = rightIndent;
  work_.Stops.clear();
  // Example: a right indent of 1440 gives a limit of 30240. A negative right indent raises the
  // limit, up to the largest position.
  int64_t limit = std::clamp<int64_t>(int64_t(kTabLimit) - rightIndent, 0, kMaxTabPos);
  int64_t last = 0;
  for (uint32_t s : Table(index).Stops) {
    if (TabKind(s) == tabBar) continue;
    // Break is correct because the stops are sorted.
    if (TabPos(s) > limit) break;
    work_.Stops.push_back(s);
    last = TabPos(s);
  }
  // A width of 0 or less (damaged files) would never advance.
  int64_t width = defaultWidth > 0 ? defaultWidth : 720;
  // Defaults start at the next multiple of width after the last kept stop. With last 1000 and
  // width 720, they fall at 1440, 2160 and so on, below the limit.
  for (int64_t p = (last / width + 1) * width; p < limit; p += width)
    work_.Stops.push_back(MakeTab(int32_t(p), tabLeft));
  return work_;
}

TTabManager& TabManager() { return g_slot.Get(); }

void SetTabManager(TTabManager* manager) { g_slot.Install(manager); }
