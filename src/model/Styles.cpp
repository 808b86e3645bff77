/*
 * Implements the style list: an owned vector of styles in which a style's Index is its position,
 * and base and next links are positions in the same vector. Add, Delete and CopyFrom keep Owner
 * and Index in step with the vector. Delete rewrites links so they still reach the same styles.
 * Base walks use a visited set, so broken links read from files cannot loop. RepairLinks cuts such
 * links in place.
 */
#include "model/Styles.h"

#include <algorithm>

#include "base/TextCompare.h"
#include "model/StyleNames.h"

// Owner and Index are left alone, because they belong to the list that holds the copy.
void TStyle::Assign(const TStyle& other) {
  Reserved = other.Reserved;
  StyleId = other.StyleId;
  Name = other.Name;
  Name2 = other.Name2;
  BaseStyle = other.BaseStyle;
  NextStyle = other.NextStyle;
  HotKey = other.HotKey;
  CharDelta = other.CharDelta;
  ParDelta = other.ParDelta;
  OutlineLevel = other.OutlineLevel;
  AutoList = other.AutoList;
  ListLevel = other.ListLevel;
}

TStyleList::TStyleList(TDoc* doc) : Doc(doc) {
  auto normal = std::make_unique<TStyle>();
  normal->Owner = this;
  normal->StyleId = siNormal;
  normal->Name = normal->Name2 = "Normal";
  normal->Index = 0;
  Styles.push_back(std::move(normal));
}

int32_t TStyleList::Add(const TStyle& style) {
  auto s = std::make_unique<TStyle>();
  s->Assign(style);
  s->Owner = this;
  // Set before the push, so Index equals the new position.
  s->Index = Count();
  Styles.push_back(std::move(s));
  return Count() - 1;
}

int32_t TStyleList::Find(std::string_view name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (SameText(Styles[size_t(i)]->Name, name)) return i;
  return -1;
}

int32_t TStyleList::FindId(int32_t styleId) const {
  if (styleId < 0) return -1;
  for (int32_t i = 0; i < Count(); ++i)
    if (Styles[size_t(i)]->StyleId == styleId) return i;
  return -1;
}

// The base is taken before any link changes. Example: 3 based on 2, 2 based on 1. Deleting 2 makes
// 3 based on 1, and 3 becomes index 2. A base of -1 stays -1.
bool TStyleList::Delete(int32_t i) {
  if (i <= 0 || i >= Count()) return false;
  int32_t base = BaseOf(i);
  for (int32_t k = 0; k < Count(); ++k) {
    if (k == i) continue;
    TStyle& s = *Styles[size_t(k)];
    int32_t b = s.BaseStyle == i ? base : s.BaseStyle;
    s.BaseStyle = b > i ? b - 1 : b;
    if (s.NextStyle == i)
      s.NextStyle = 0;
    else if (s.NextStyle > i)
      --s.NextStyle;
  }
  Styles.erase(Styles.begin() + i);
  // Styles after i have moved down one place, so their Index must be reset.
  Renumber();
  return true;
}

// The self guard matters because clearing first would destroy the source. Style 0 is cleared too,
// and other's style 0 takes its place. Doc is unchanged.
void TStyleList::CopyFrom(const TStyleList& other) {
  if (&other == this) return;
  Styles.clear();
  for (const auto& s : other.Styles) Add(*s);
}

// The Normal that the constructor adds is discarded by CopyFrom.
std::unique_ptr<TStyleList> TStyleList::Clone(TDoc* doc) const {
  auto copy = std::make_unique<TStyleList>(doc);
  copy->CopyFrom(*this);
  return copy;
}

// Example: 3 based on 1, 1 based on 0 gives [0, 1, 3]. In a cycle 1→2→1, starting from 1 gives [2,
// 1], because the walk stops at a seen style.
std::vector<int32_t> TStyleList::BaseChain(int32_t i) const {
  std::vector<int32_t> chain;
  if (!Valid(i)) return chain;
  std::vector<bool> seen(size_t(Count()), false);
  for (int32_t k = i; Valid(k) && !seen[size_t(k)]; k = Styles[size_t(k)]->BaseStyle) {
    seen[size_t(k)] = true;
    chain.push_back(k);
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// The entry before i in the root-first chain. The result is -1 when i's base is out of range or is
// i itself.
int32_t TStyleList::BaseOf(int32_t i) const {
  std::vector<int32_t> chain = BaseChain(i);
  return chain.size() >= 2 ? chain[chain.size() - 2] : -1;
}

int32_t TStyleList::NextOf(int32_t i) const {
  const TStyle* s = Style(i);
  return s && Valid(s->NextStyle) ? s->NextStyle : -1;
}

// Invalid links become -1 first, so the later passes need only test b >= 0.
void TStyleList::RepairLinks() {
  for (int32_t i = 0; i < Count(); ++i) {
    TStyle& s = *Styles[size_t(i)];
    if (!Valid(s.BaseStyle)) s.BaseStyle = -1;
    if (!Valid(s.NextStyle)) s.NextStyle = -1;
  }
  // A walk that meets a style of its own path closes a cycle: the link that
  // closes it is cut. Styles already walked are not walked again.
  std::vector<uint8_t> state(size_t(Count()), 0);  // 0 new, 1 on the path, 2 done
  std::vector<int32_t> path;
  for (int32_t i = 0; i < Count(); ++i) {
    path.clear();
    int32_t k = i;
    while (k >= 0 && state[size_t(k)] == 0) {
      state[size_t(k)] = 1;
      path.push_back(k);
      int32_t b = Styles[size_t(k)]->BaseStyle;
      // Example 1→2→1: the walk marks 1, then 2. The base of 2 is on the path, so the base link of
      // 2 is cut.
      if (b >= 0 && state[size_t(b)] == 1) {
        Styles[size_t(k)]->BaseStyle = -1;
        break;
      }
      k = b;
    }
    for (int32_t p : path) state[size_t(p)] = 2;
  }
  // Every resolution walks the whole base chain: a file's chain thousands
  // deep would make resolving all styles quadratic. Cut it into pieces.
  std::vector<int32_t> depth(size_t(Count()), 0);
  for (int32_t i = 0; i < Count(); ++i) {
    path.clear();
    int32_t k = i;
    // The walk goes up to the root or to a style whose depth is known, then numbers the path from
    // that end.
    while (k >= 0 && depth[size_t(k)] == 0) {
      path.push_back(k);
      k = Styles[size_t(k)]->BaseStyle;
    }
    int32_t d = k >= 0 ? depth[size_t(k)] : 0;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      // Example: in a chain 70 deep, the style at depth 65 loses its base and restarts at 1, so
      // the styles below it count from there.
      if (++d > kMaxBaseDepth) {
        Styles[size_t(*it)]->BaseStyle = -1;
        d = 1;
      }
      depth[size_t(*it)] = d;
    }
  }
}

// Matching accepts either built-in spelling. For example, "heading 2" becomes Name "Heading 2" and
// Name2 "heading 2".
void TStyleList::Identify() {
  for (auto& s : Styles) {
    int32_t id = FindBuiltInStyle(s->Name);
    if (id >= 0) {
      s->StyleId = id;
      s->Name = std::string(BuiltInStyleName(id));
      s->Name2 = std::string(BuiltInStyleName2(id));
      // Heading 1..9 get outline levels 0..8. Other styles keep their level.
      if (id >= siHeading1 && id < siHeading1 + 9) s->OutlineLevel = id - siHeading1;
    } else {
      s->StyleId = -1;
      s->Name2 = s->Name;
    }
  }
}

void TStyleList::Renumber() {
  for (int32_t i = 0; i < Count(); ++i) {
    Styles[size_t(i)]->Owner = this;
    Styles[size_t(i)]->Index = i;
  }
}
