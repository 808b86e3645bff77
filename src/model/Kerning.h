#pragma once
// Kerning pairs of the fonts in use, one cache per format and zoom. Amounts
// are in pixels of the font's size (layout units for fonts selected at the
// measuring zoom) and are added to the advance of the first character.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Formats.h"
#include "model/SharedFont.h"

class TKerningPairs {
 public:
  explicit TKerningPairs(const TSharedFont& font);

  TCharFormat Format;
  int32_t NominalSize;
  int32_t Zoom;

  // Characters as drawn (TSharedFont::ByteChar for bytes of a code page).
  int32_t Amount(char32_t first, char32_t second) const;
  bool Empty() const { return face_->Kerning().Empty(); }

 private:
  std::shared_ptr<TFontFace> face_;
  int64_t num_, den_;
};

class TKerningManager {
 public:
  TKerningManager();
  TKerningManager(const TKerningManager&) = delete;
  TKerningManager& operator=(const TKerningManager&) = delete;
  ~TKerningManager();

  // The pairs of the font of `format` at `zoom` (made through the font manager).
  TKerningPairs& Pairs(const TCharFormat& format, int32_t zoom);
  int32_t Amount(const TCharFormat& format, int32_t zoom, char32_t first, char32_t second) {
    return Pairs(format, zoom).Amount(first, second);
  }
  void Clear();
  size_t Count() const { return list_.size(); }

 private:
  std::vector<std::unique_ptr<TKerningPairs>> list_;
  TKerningPairs* last_ = nullptr;
};

// The kerning cache in use (a private one when the application installed none).
TKerningManager& KerningManager();
void SetKerningManager(TKerningManager* manager);
