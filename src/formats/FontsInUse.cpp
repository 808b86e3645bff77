/*
 * Builds the font and colour tables a writer needs by walking the style sheet, the lists in use
 * and every paragraph's tag bytes. The writer's base font and the default font are added first, so
 * the base font gets file number 0. Fonts are numbered from 0 and colours from 1, in the order
 * they are first added. Lookups of anything not collected return 0.
 */
#include "formats/FontsInUse.h"

#include <cstring>
#include <unordered_set>

#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Lists.h"
#include "model/Styles.h"

TFontsInUse::TFontsInUse(TDoc& doc) {
  AddFont(doc.WriterBaseFormat.Font);
  AddFont(DefaultCharFormat().Font);
  auto addFormat = [&](const TCharFormat& f) {
    if (f.Font != kUndefined) AddFont(f.Font);
    for (int a : {caColor, caHighlight, caUnderlineColor})
      if (f[a] != kUndefined) AddColor(f[a]);
  };
  // Lists count when paragraphs or styles use them: the writers leave the others out.
  std::unordered_set<uint32_t> lists;
  for (const auto& s : doc.StyleList->Styles) {
    addFormat(s->CharDelta);
    if (s->AutoList) lists.insert(s->AutoList);
    if (s->ParDelta.AutoList != kUndefined && s->ParDelta.AutoList) lists.insert(uint32_t(s->ParDelta.AutoList));
  }
  for (int32_t i = 0; i < doc.ParCount(); ++i)
    if (doc.Par(i)->Format.AutoList) lists.insert(uint32_t(doc.Par(i)->Format.AutoList));
  for (const auto& l : doc.AutoLists)
    if (lists.count(l->Handle()))
      for (const TListLevel& level : l->Levels) addFormat(level.CharDelta);
  int32_t count = doc.ParCount();
  for (int32_t i = 0; i < count; ++i) {
    // Paragraphs lie all over the heap: fetch the next ones while this one is scanned.
    if (i + 8 < count) __builtin_prefetch(doc.Par(i + 8));
    if (i + 4 < count) __builtin_prefetch(doc.Par(i + 4)->Content.Data());
    const TPar& p = *doc.Par(i);
    const uint8_t* d = p.Content.Data();
    size_t n = p.Content.Size();
    // Only tags matter: jump from one zero byte to the next.
    for (size_t at = 0; at + kTagSize <= n;) {
      if (d[at] != 0) {
        const void* z = std::memchr(d + at, 0, n - at);
        if (!z) break;
        at = size_t(static_cast<const uint8_t*>(z) - d);
        continue;
      }
      uint8_t kind = d[at + 1];
      if (kind == caFont || kind == caColor || kind == caHighlight || kind == caUnderlineColor) {
        int32_t v = int32_t(TagValue(d + at));
        if (kind == caFont)
          AddFont(v);
        else
          AddColor(v);
      }
      at += kTagSize;
    }
  }
}

void TFontsInUse::AddFont(int32_t font) {
  // Negative fonts and repeats are ignored: adding fonts 5, 3, 5 numbers 5 as 0 and 3 as 1.
  if (font < 0 || fontNumbers_.count(font)) return;
  fontNumbers_[font] = int32_t(fonts_.size());
  fonts_.push_back(font);
  int charset = FontManager().Charset(font);
  if (charset == 128 || charset == 134 || charset == 136) doubleByte_ = true;
}

void TFontsInUse::AddColor(int32_t color) {
  // The index is taken after the push, so the first colour gets 1, leaving 0 for the automatic
  // colour.
  if (color == kAutoColor || colorIndex_.count(color)) return;
  colors_.push_back(color);
  colorIndex_[color] = int32_t(colors_.size());
}

int32_t TFontsInUse::FontNumber(int32_t font) const {
  auto it = fontNumbers_.find(font);
  return it == fontNumbers_.end() ? 0 : it->second;
}

int32_t TFontsInUse::ColorIndex(int32_t color) const {
  auto it = colorIndex_.find(color);
  return it == colorIndex_.end() ? 0 : it->second;
}
