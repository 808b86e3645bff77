#pragma once
// Color services: the color scheme of the program's own surfaces (page,
// text, workspace, marks...), the palette painting takes its colors from, and
// the names colors are shown by.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Slots of a color scheme.
enum TColorSlot : int {
  csPage,                  // page (window) background
  csText,                  // automatic text color
  csWorkspace,             // around the pages
  csMarks,                 // special-symbol marks and break labels
  csTextBoundary,          // text boundaries
  csHeaderFooterBoundary,  // boundary of headers and footers being edited
  csPageFrame,
  csPageShadow,
  csFieldShading,
  csSpelling,              // wavy underline of misspelt words
  csInactiveText,          // headers and footers while the body is edited, and back
  csRulerBackground,
  csDocMapBackground,
  kColorSlotCount
};

class TColorScheme {
 public:
  TColorScheme() { Slots.fill(-1); }
  // A color reference per slot, or -1 for the slot's default.
  std::array<int32_t, kColorSlotCount> Slots;
  bool operator==(const TColorScheme&) const = default;

  // The settings text: the slots in decimal, separated by ",".
  std::string ToText() const;
  // Reads a settings text; unreadable or out-of-range values become -1
  // (default). False when anything had to be dropped.
  bool FromText(std::string_view text);
};

// The colors painting uses, resolved from the scheme on first use.
class TColorPalette {
 public:
  int32_t Color(int slot) const;
  // Painting keeps brushes per generation; it changes whenever the scheme does.
  uint32_t Generation() const { return generation_; }

 private:
  friend class TColorManager;
  void Reset(const TColorScheme& scheme, const std::array<int32_t, kColorSlotCount>& defaults);
  std::array<int32_t, kColorSlotCount> colors_{};
  uint32_t generation_ = 0;
};

class TColorManager {
 public:
  TColorManager();
  TColorManager(const TColorManager&) = delete;
  TColorManager& operator=(const TColorManager&) = delete;
  ~TColorManager();

  const TColorScheme& Scheme() const { return scheme_; }
  void SetScheme(const TColorScheme& scheme);
  const TColorPalette& Palette() const { return palette_; }
  // The default of a slot: a system color (set by the platform) or a fixed one.
  int32_t DefaultColor(int slot) const;
  void SetDefaultColor(int slot, int32_t color);

 private:
  TColorScheme scheme_;
  TColorPalette palette_;
  std::array<int32_t, kColorSlotCount> defaults_;
};

// "Auto" for the automatic color, else "RGB %d %d %d".
std::string ColorName(int32_t color);

// The color manager in use (a private one when the application installed none).
TColorManager& ColorManager();
void SetColorManager(TColorManager* manager);
