/*
 * Holds the color scheme, the per-slot defaults and the palette painting reads, all inside one
 * TColorManager reached through ColorManager(). A scheme keeps -1 or a color per slot. Each change
 * of scheme or default rebuilds the palette, taking each valid scheme color and falling back to
 * the slot's default, and bumps the palette's generation. Schemes travel as comma-separated
 * decimal text.
 */
#include "model/Colors.h"

#include <charconv>

#include "base/Format.h"
#include "base/ManagerSlot.h"
#include "model/Formats.h"

namespace {
TManagerSlot<TColorManager> g_slot;

// Starting defaults, one per TColorSlot in enum order; SetDefaultColor may replace them.
constexpr std::array<int32_t, kColorSlotCount> kFixedDefaults = {
    0xFFFFFF,  // page
    0x000000,  // text
    0xABABAB,  // workspace
    0x808080,  // marks
    0xC0C0C0,  // text boundary
    0x808080,  // header/footer boundary
    0x000000,  // page frame
    0x404040,  // page shadow
    0xD8D8D8,  // field shading
    0x0000FF,  // spelling (red)
    0xC0C0C0,  // inactive text
    0xFFFFFF,  // ruler
    0xFFFFFF,  // document map
};

bool ValidColor(int64_t v) { return v >= 0 && v <= 0xFFFFFF; }
}  // namespace

std::string TColorScheme::ToText() const {
  std::string s;
  for (int i = 0; i < kColorSlotCount; ++i) {
    if (i) s += ',';
    s += IntToStr(Slots[size_t(i)]);
  }
  return s;
}

bool TColorScheme::FromText(std::string_view text) {
  // Slots not reached by the text stay -1 (default), so a short text still yields a usable scheme.
  Slots.fill(-1);
  bool clean = true;
  size_t slot = 0, start = 0;
  // "<=" lets a trailing comma or an empty text produce one final empty item, which fails to parse
  // and makes the result false.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view item = text.substr(start, comma - start);
    start = comma + 1;
    if (slot >= Slots.size()) {
      clean = false;
      break;
    }
    int64_t v = 0;
    auto r = std::from_chars(item.data(), item.data() + item.size(), v);
    // A bad item leaves its slot at -1 and parsing goes on: "255,x" sets slot 0 to 255 and returns
    // false.
    if (r.ec != std::errc() || r.ptr != item.data() + item.size() || (v != -1 && !ValidColor(v)))
      clean = false;
    else
      Slots[slot] = int32_t(v);
    ++slot;
  }
  return clean && slot == Slots.size();
}

int32_t TColorPalette::Color(int slot) const {
  if (slot < 0 || slot >= kColorSlotCount) return 0;
  return colors_[size_t(slot)];
}

void TColorPalette::Reset(const TColorScheme& scheme, const std::array<int32_t, kColorSlotCount>& defaults) {
  for (size_t i = 0; i < colors_.size(); ++i)
    colors_[i] = ValidColor(scheme.Slots[i]) ? scheme.Slots[i] : defaults[i];
  // Bumped on every rebuild, even when no color changed, so anything cached per generation is
  // redone.
  ++generation_;
}

TColorManager::TColorManager() : defaults_(kFixedDefaults) { palette_.Reset(scheme_, defaults_); }

TColorManager::~TColorManager() { g_slot.Forget(this); }

void TColorManager::SetScheme(const TColorScheme& scheme) {
  scheme_ = scheme;
  palette_.Reset(scheme_, defaults_);
}

int32_t TColorManager::DefaultColor(int slot) const {
  if (slot < 0 || slot >= kColorSlotCount) return 0;
  return defaults_[size_t(slot)];
}

void TColorManager::SetDefaultColor(int slot, int32_t color) {
  if (slot < 0 || slot >= kColorSlotCount || !ValidColor(color)) return;
  defaults_[size_t(slot)] = color;
  palette_.Reset(scheme_, defaults_);
}

std::string ColorName(int32_t color) {
  if (color == kAutoColor) return "Auto";
  uint32_t c = uint32_t(color);
  // The low byte is printed first, so 0x0000FF gives "RGB 255 0 0".
  return Format("RGB %d %d %d", c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
}

TColorManager& ColorManager() { return g_slot.Get(); }

void SetColorManager(TColorManager* manager) { g_slot.Install(manager); }
