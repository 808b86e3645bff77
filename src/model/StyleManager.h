#pragma once
// Application-wide style services: the built-in style list that standard
// styles come from, identifying the styles of a list that was read, and
// importing styles from another list.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Styles.h"

enum class TImportMode {
  Ask,           // a style of the same name is replaced when the user agrees
  KeepExisting,  // styles of the same name stay as they are
};

class TStyleManager {
 public:
  // Builds the built-in list; the font registry must know "Arial".
  TStyleManager();
  TStyleManager(const TStyleManager&) = delete;
  TStyleManager& operator=(const TStyleManager&) = delete;
  ~TStyleManager();

  const TStyleList& BuiltIn() const { return *builtIn_; }
  // After a style list was read or imported: built-in identifiers and names,
  // broken base and next links cut.
  void Register(TStyleList& list) const;
  // The index of built-in style `styleId` in `list`, imported from the
  // built-in list (with its base styles) when the list lacks it; -1 when the
  // built-in list has no such style.
  int32_t EnsureStyle(TStyleList& list, int32_t styleId) const;

 private:
  std::unique_ptr<TStyleList> builtIn_;
};

// Copies the styles `which` (all when empty) of `source` into `dest`, base
// styles first. A style whose name `dest` already has is replaced after the
// question "Replace style ..." (Yes, No, Yes to all, No to all; Cancel
// abandons the whole import). False, with `dest` unchanged, when cancelled.
bool ImportStyles(TStyleList& dest, const TStyleList& source, const std::vector<int32_t>& which = {},
                  TImportMode mode = TImportMode::Ask);

// The style manager in use (a private one when the application installed none).
TStyleManager& StyleManager();
void SetStyleManager(TStyleManager* manager);
