/*
 * Caches one TKerningPairs per format and zoom, each built from the shared font the font manager
 * selects for that format. A pairs object keeps that font's face and scale ratio, looks both
 * characters up as glyphs in the face's kerning table, and scales the table value. Lookup tries
 * the last hit, then a linear scan, and appends on a miss.
 */
#include "model/Kerning.h"

#include "base/ManagerSlot.h"
#include "model/Fonts.h"

namespace {
TManagerSlot<TKerningManager> g_slot;

// Compares the same attributes SameFont compares, so each pairs object corresponds to one shared
// font.
bool Matches(const TKerningPairs& p, const TCharFormat& f, int32_t zoom) {
  auto on = [](int32_t v) { return v != 0 && v != kUndefined; };
  return p.Zoom == zoom && p.NominalSize == f.Size && p.Format.Font == f.Font &&
         on(p.Format.Bold) == on(f.Bold) && on(p.Format.Italic) == on(f.Italic) && p.Format.Scale == f.Scale;
}
}  // namespace

TKerningPairs::TKerningPairs(const TSharedFont& font)
    : Format(font.Format),
      NominalSize(font.NominalSize),
      Zoom(font.Zoom),
      face_(font.FacePtr()),
      num_(font.ScaleNum()),
      den_(font.ScaleDen()) {}

// Rounds half away from zero: value -3 with num 1 and den 2 gives -((6+2)/4) = -2, and value 3
// gives 2.
int32_t TKerningPairs::Amount(char32_t first, char32_t second) const {
  const TKerningTable& table = face_->Kerning();
  if (table.Empty()) return 0;
  uint32_t g1 = face_->Glyph(first);
  if (!table.MayStart(g1)) return 0;
  int v = table.Amount(g1, face_->Glyph(second));
  if (v == 0 || den_ == 0) return 0;
  int64_t p = int64_t(v) * num_;
  return int32_t(p >= 0 ? (2 * p + den_) / (2 * den_) : -((-2 * p + den_) / (2 * den_)));
}

TKerningManager::TKerningManager() = default;

TKerningManager::~TKerningManager() { g_slot.Forget(this); }

TKerningPairs& TKerningManager::Pairs(const TCharFormat& format, int32_t zoom) {
  if (last_ && Matches(*last_, format, zoom)) return *last_;
  for (auto& p : list_)
    if (Matches(*p, format, zoom)) return *(last_ = p.get());
  // Building new pairs goes through SelectFont, which also raises that shared font's UseCount.
  list_.push_back(std::make_unique<TKerningPairs>(FontManager().SelectFont(format, zoom)));
  return *(last_ = list_.back().get());
}

void TKerningManager::Clear() {
  list_.clear();
  last_ = nullptr;
}

TKerningManager& KerningManager() { return g_slot.Get(); }

void SetKerningManager(TKerningManager* manager) { g_slot.Install(manager); }
