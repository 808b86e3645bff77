/*
 * Keeps one QRawFont per face address and em height for the whole run. Each entry holds a shared
 * pointer to its face, so the address in the key stays valid while the entry exists.
 * ClearDrawingFonts drops every entry.
 */
#include "painting/RawFonts.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "model/SharedFont.h"
#include "platform/QtFonts.h"

namespace {
struct TEntry {
  std::shared_ptr<TFontFace> Face;  // keeps the key's address from being reused
  QRawFont Raw;
};
std::map<std::pair<const TFontFace*, int32_t>, TEntry>& Cache() {
  static std::map<std::pair<const TFontFace*, int32_t>, TEntry> cache;
  return cache;
}
}  // namespace

const QRawFont& DrawingFont(const TSharedFont& font) {
  auto& cache = Cache();
  auto key = std::make_pair(&font.Face(), font.EmHeight);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.Raw;
  TEntry e;
  e.Face = font.FacePtr();
  if (auto* qt = dynamic_cast<const TQtFontDesign*>(&font.Face().Design())) {
    e.Raw = qt->RawFont();
    e.Raw.setPixelSize(qreal(std::max(3, font.EmHeight)));  // never below 3 pixels
  }
  // Faces of other designs are cached too, as a default QRawFont, so the same lookup is not
  // repeated.
  return cache.emplace(key, std::move(e)).first->second.Raw;
}

void ClearDrawingFonts() { Cache().clear(); }
