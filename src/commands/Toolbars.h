#pragma once
// The toolbars' command lists, their stored form, the row a toolbar fits in
// and the double-Ctrl switch: everything of the toolbars that needs no window.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TOptions;

inline constexpr int32_t kToolbarSeparator = 0x7FFFFFFF;
inline constexpr int32_t kMoreButtonsCommand = 2000000000;
inline constexpr int32_t kSwitchToolbarsCommand = 6263;
inline constexpr int kToolbarCount = 5, kEditableToolbarCount = 3;
// Stored lists longer than this are cut.
inline constexpr size_t kMaxStoredCommands = 256;

struct TToolbarInfo {
  const char* Group;  // settings group, "" when not editable
  const char* Name;
};
const TToolbarInfo& ToolbarInfo(int index);

std::vector<int32_t> DefaultToolbarCommands(int index, bool alternative);

// 8 upper-case hex digits per id.
std::string EncodeCommandList(const std::vector<int32_t>& ids);
// Groups that are not 8 hex digits, ids `known` refuses and an incomplete
// tail are skipped; at most kMaxStoredCommands ids are kept.
std::vector<int32_t> DecodeCommandList(std::string_view text, const std::function<bool(int32_t)>& known);
// Separators and the commands of the command tables.
bool KnownToolbarCommand(int32_t id);

// Commands whose button carries a drop-down menu.
bool HasDropDownMenu(int32_t id);
// Parameter commands shown as combo boxes (style, font, size, zoom, outline level, underline).
bool IsComboCommand(int32_t id);

// Widths of the row's fixed parts (logical pixels).
struct TRowMetrics {
  int Button = 23;       // one button; one and a half with a drop-down arrow
  int Separator = 6;
  int More = 12;         // the "More buttons" button
  int SwitchRoom = 35;   // room kept for the right-aligned switch button
  int SwitchButton = 23;
  static TRowMetrics For(bool large) {
    return large ? TRowMetrics{46, 6, 24, 70, 46} : TRowMetrics{};
  }
};

struct TToolbarRow {
  std::vector<int32_t> Placed;   // left to right, separators included
  std::vector<int32_t> LeftOut;  // offered by "More buttons" (no separators)
  bool More = false;             // a "More buttons" button ends the row
  bool RightSwitch = false;      // a right-aligned switch button follows it
};
// Places `ids` in a row of `width`; `widthOf` gives a control's width
// (separators use the metrics).
TToolbarRow LayoutToolbarRow(const std::vector<int32_t>& ids, int width, const TRowMetrics& metrics,
                             const std::function<int(int32_t)>& widthOf);

// Ctrl pressed and released twice within the double-click time.
class TDoubleCtrl {
 public:
  // A key event: `ctrlAlone` for the Ctrl key with no other modifier.
  // True when the second release completes a double Ctrl.
  bool Key(bool down, bool ctrlAlone, int64_t nowMs, int doubleClickMs);
  void Reset() { state_ = 0; }
  int State() const { return state_; }

 private:
  int state_ = 0;
  int64_t released_ = 0;
};

// Settings of the toolbars ("Toolbars" groups).
struct TToolbarSettings {
  bool LargeButtons = false, DropDownMenus = true, ComboBoxHints = true, ShowHotKeys = true, DblCtrl = true;
  bool Visible[kEditableToolbarCount] = {true, true, true};
  std::vector<int32_t> Main[kToolbarCount], Alternative[kToolbarCount];
  bool UseAlternative = false;

  // The defaults.
  TToolbarSettings();
  const std::vector<int32_t>& Current(int index) const { return UseAlternative ? Alternative[index] : Main[index]; }
  // From the options (defaults when nothing was stored); back into them clean.
  void Load(const TOptions& options);
  void Store(TOptions& options) const;
};

// "id = icon name" lines ('#' starts a comment); malformed lines are skipped.
std::vector<std::pair<int32_t, std::string>> ParseIconMap(std::string_view text);
