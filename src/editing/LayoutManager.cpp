/*
 * Holds the installed keyboard layouts and the active index, filled from a platform object that
 * may be absent. It also stores the layout-pair chooser in a global function pointer that the
 * shell sets.
 */
#include "editing/LayoutManager.h"

namespace {
TLayoutPairChooser gChooser = nullptr;
}

TLayoutManager& LayoutManager() {
  static TLayoutManager manager;
  return manager;
}

void SetLayoutPairChooser(TLayoutPairChooser chooser) { gChooser = chooser; }
TLayoutPairChooser LayoutPairChooser() { return gChooser; }

void TLayoutManager::Refresh() {
  Layouts.clear();
  Active = 0;
  if (!platform_) return;
  Active = platform_->Installed(Layouts);
  // A reported index outside the list is replaced by 0, so Active is a valid index whenever the
  // list is non-empty.
  if (Active < 0 || Active >= int(Layouts.size())) Active = 0;
}

void TLayoutManager::Activate(int index) {
  // Out-of-range indexes are ignored, and the platform is not told about them.
  if (index < 0 || index >= int(Layouts.size())) return;
  Active = index;
  if (platform_) platform_->Activate(index);
}

int TLayoutManager::Previous(int index) const {
  const int n = int(Layouts.size());
  if (n == 0) return -1;
  return index <= 0 ? n - 1 : index - 1;
}

int TLayoutManager::OfLanguage(int32_t language) const {
  for (size_t i = 0; i < Layouts.size(); ++i)
    if (Layouts[i].Language == language) return int(i);
  return -1;
}

char16_t TLayoutManager::Retype(char16_t c, const TLayout& from, const TLayout& to) {
  // The lookup goes from character to key stroke in `from`, then from key stroke to character in
  // `to`. If either step finds nothing, `c` is returned unchanged.
  auto key = from.Keys.find(c);
  if (key == from.Keys.end()) return c;
  auto out = to.Chars.find(key->second);
  if (out == to.Chars.end()) return c;
  return out->second < 32 ? u' ' : out->second;
}
