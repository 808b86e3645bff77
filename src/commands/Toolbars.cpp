/*
 * Holds the default command lists of the five toolbars and the alternative lists of the three
 * editable ones. It converts these lists to and from the hex text kept in TOptions, and lays a
 * list out into one row, with a "More buttons" overflow for what does not fit. TToolbarSettings
 * starts from the defaults; Load replaces the editable lists with decoded stored ones when the
 * options say lists were stored, and Store writes them back through the member-pointer tables.
 * TDoubleCtrl is a small state machine fed with key events, and ParseIconMap reads the text that
 * maps ids to icon names.
 */
#include "commands/Toolbars.h"

#include <algorithm>
#include <charconv>

#include "commands/CommandTexts.h"
#include "settings/Options.h"

namespace {
constexpr int32_t S = kToolbarSeparator;

const TToolbarInfo kToolbars[kToolbarCount] = {
    {"STANDARD", "Standard"}, {"FORMATTING", "Formatting"}, {"EXTENDED", "Extended"}, {"", "Preview"},
    {"", "Header and Footer"}};

const std::vector<int32_t> kMain[kToolbarCount] = {
    {100, 120, 180, 200, 1260, S, 290, 280, 300, 1200, S, 3840, 3860, 3420, 3340, 3360, 3640, 4500, S, 6000, 206100,
     7000, S, 12440, 850, 800, 890, S, 100000, 101120, S, 6263},
    {209050, 212100, 212200, 12120, 12140, 12160, 12180, 12200, 704, 705, 702, S, 9080, 9081, 9082, 9083, S, 9320,
     9321, 9322, S},
    {6500, 7200, 5050, 15600, S, 4540, 4531, 3630, 3540, 3560, 3580, 3620, 3600, 3680, 3700, S, 12020, 12040, 9020,
     9040, S, 3980, 4000, 4020, S, 3930, 3931, S, 701, 8050, 600, S},
    {290, 280, 180, S, 6172, 6173, 6170, 6171, 6174, 206100, 703, 701, S, 6060, 6065, S, 4500, 12310, S},
    {3570, 3571, 15700, 3630, S, 3540, 3560, S, 260, 7300, S, 7340, S, 7350, 7400, 7401, S}};

const std::vector<int32_t> kAlternative[kEditableToolbarCount] = {
    {220, 203, 205, 202, 230, 231, 160, S, 235, 122, 123, S, 320, 305, S, 3880, 3900, 3200, 3500, 3345, 3380, S, 860,
     863, 875, 880, S, 90000, 90020, 90040, 90060, 90080, S, 640, 100070, S, 6263},
    {12320, 12220, 12240, 12340, 12360, 12380, 12400, 12162, 12166, 12168, 12150, 12170, 12171, S, 9260, 9120, 9100,
     9170, 9140, 9160, 9180, 9200, 9220, 9240, 9243, 9270, 9271, 9272, S, 12000, 9000, 9280, 9300, 9310, S},
    {3440, 3445, 3460, 3480, 3485, 6400, S, 6172, 6173, 6170, 6171, 6174, S, 6020, 6060, 6065, S, 5051, 5052, S,
     12210, 12215, S, 3920, 3925, 4120, S}};

// Only upper-case hex digits are accepted, the same ones EncodeCommandList writes; a lower-case
// group is refused.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

using O = TOptions;
// Member pointers indexed by toolbar let Load and Store handle all three editable toolbars in one
// loop.
std::string O::*const kCommands[kEditableToolbarCount] = {&O::Tb_Commands0, &O::Tb_Commands1, &O::Tb_Commands2};
std::string O::*const kAltCommands[kEditableToolbarCount] = {&O::Tb_AltCommands0, &O::Tb_AltCommands1,
                                                              &O::Tb_AltCommands2};
bool O::*const kVisible[kEditableToolbarCount] = {&O::Tb_Visible0, &O::Tb_Visible1, &O::Tb_Visible2};
}  // namespace

const TToolbarInfo& ToolbarInfo(int index) { return kToolbars[std::clamp(index, 0, kToolbarCount - 1)]; }

std::vector<int32_t> DefaultToolbarCommands(int index, bool alternative) {
  if (index < 0 || index >= kToolbarCount) return {};
  // Non-editable toolbars have no alternative list, so they return their main list.
  if (alternative && index < kEditableToolbarCount) return kAlternative[index];
  return kMain[index];
}

std::string EncodeCommandList(const std::vector<int32_t>& ids) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(ids.size() * 8);
  for (int32_t id : ids)
    for (int shift = 28; shift >= 0; shift -= 4) text += kHex[(uint32_t(id) >> shift) & 15];
  return text;
}

std::vector<int32_t> DecodeCommandList(std::string_view text, const std::function<bool(int32_t)>& known) {
  std::vector<int32_t> ids;
  // Each step consumes exactly eight characters, so a bad group skips only itself and the groups
  // after it stay aligned.
  for (size_t at = 0; at + 8 <= text.size() && ids.size() < kMaxStoredCommands; at += 8) {
    uint32_t value = 0;
    bool ok = true;
    for (size_t i = 0; i < 8 && ok; ++i) {
      int d = HexDigit(text[at + i]);
      ok = d >= 0;
      value = value << 4 | uint32_t(d < 0 ? 0 : d);
    }
    // A null `known` accepts every well-formed id.
    if (ok && (!known || known(int32_t(value)))) ids.push_back(int32_t(value));
  }
  return ids;
}

bool KnownToolbarCommand(int32_t id) { return id == kToolbarSeparator || FindCommandInfo(id) != nullptr; }

bool HasDropDownMenu(int32_t id) {
  switch (id) {
    case 100: case 120: case 200: case 300: case 1260: case 3360: case 3485: case 3540: case 3560: case 3580:
    case 3600: case 3620: case 3960: case 4020: case 702: case 704: case 705: case 12160: case 12440:
    case 12445: case 15600:
      return true;
    default: return false;  // 12150 opens its colours without an arrow
  }
}

bool IsComboCommand(int32_t id) {
  return id == 209050 || id == 212100 || id == 212200 || id == 206100 || id == 209150 || id == 212400;
}

TToolbarRow LayoutToolbarRow(const std::vector<int32_t>& ids, int width, const TRowMetrics& m,
                             const std::function<int(int32_t)>& widthOf) {
  TToolbarRow row;
  std::vector<int> widths;
  int x = 0;
  size_t i = 0;
  for (; i < ids.size(); ++i) {
    int w = ids[i] == kToolbarSeparator ? m.Separator : widthOf(ids[i]);
    // Separators always go in; the first control that does not fit ends the row.
    if (ids[i] != kToolbarSeparator && x + w > width) break;
    row.Placed.push_back(ids[i]);
    widths.push_back(w);
    x += w;
  }
  // Everything fit, so there is no More button and nothing is left out.
  if (i == ids.size()) return row;
  std::vector<int32_t> rest(ids.begin() + std::ptrdiff_t(i), ids.end());
  bool switchOut = std::find(rest.begin(), rest.end(), kSwitchToolbarsCommand) != rest.end();
  // The room needed is the More button, plus the switch button's room when that command is among
  // the leftovers and will be shown at the right.
  int need = m.More + (switchOut ? m.SwitchRoom : 0);
  std::vector<int32_t> popped;
  // Controls are removed from the right until the reserved room fits. Example: width 100 and five
  // 23-pixel buttons place four (x = 92); 92 + 12 > 100 pops the fourth, leaving three with x =
  // 69.
  while (!row.Placed.empty() && x + need > width) {
    popped.push_back(row.Placed.back());
    row.Placed.pop_back();
    x -= widths.back();
    widths.pop_back();
  }
  // A trailing gap before the "More buttons" button is no use.
  while (!row.Placed.empty() && row.Placed.back() == kToolbarSeparator) row.Placed.pop_back();
  // Popped was filled right to left; reversing it puts those controls back in text order, ahead of
  // the rest.
  rest.insert(rest.begin(), popped.rbegin(), popped.rend());
  row.More = true;
  row.RightSwitch = switchOut;
  for (int32_t id : rest)
    if (id != kToolbarSeparator && !(switchOut && id == kSwitchToolbarsCommand)) row.LeftOut.push_back(id);
  return row;
}

bool TDoubleCtrl::Key(bool down, bool ctrlAlone, int64_t now, int doubleClickMs) {
  // Any other key or modifier cancels a sequence in progress.
  if (!ctrlAlone) {
    state_ = 0;
    return false;
  }
  // The states are: 0 idle, 1 first press, 2 first release (its time is kept), 3 second press.
  switch (state_) {
    case 0:
      if (down) state_ = 1;
      return false;
    case 1:
      if (!down) {
        state_ = 2;
        released_ = now;
      }
      return false;
    case 2:
      if (down) state_ = 3;
      return false;
    default:
      if (down) return false;  // auto-repeat
      // The time window runs from the first release to the second release.
      if (now - released_ <= doubleClickMs) {
        state_ = 0;
        return true;
      }
      // If the second release comes too late, it becomes the first release of a new pair.
      released_ = now;
      state_ = 2;
      return false;
  }
}

TToolbarSettings::TToolbarSettings() {
  for (int i = 0; i < kToolbarCount; ++i) {
    Main[i] = DefaultToolbarCommands(i, false);
    Alternative[i] = DefaultToolbarCommands(i, true);
  }
}

void TToolbarSettings::Load(const TOptions& o) {
  *this = TToolbarSettings();
  LargeButtons = o.Tb_LargeButtons;
  DropDownMenus = o.Tb_DropDownMenus;
  ComboBoxHints = o.Tb_ComboBoxHints;
  ShowHotKeys = o.Tb_ShowHotKeys;
  DblCtrl = o.Tb_DblCtrl;
  for (int i = 0; i < kEditableToolbarCount; ++i) Visible[i] = o.*kVisible[i];
  // Without stored lists the defaults stand; the flags above are read in either case.
  if (!o.Tb_Available) return;
  for (int i = 0; i < kEditableToolbarCount; ++i) {
    // Ids that no command table knows are dropped while decoding.
    Main[i] = DecodeCommandList(o.*kCommands[i], KnownToolbarCommand);
    Alternative[i] = DecodeCommandList(o.*kAltCommands[i], KnownToolbarCommand);
  }
}

void TToolbarSettings::Store(TOptions& o) const {
  // This marks the lists as stored, so the next Load decodes them instead of using the defaults.
  o.Tb_Available = true;
  o.Tb_LargeButtons = LargeButtons;
  o.Tb_DropDownMenus = DropDownMenus;
  o.Tb_ComboBoxHints = ComboBoxHints;
  o.Tb_ShowHotKeys = ShowHotKeys;
  o.Tb_DblCtrl = DblCtrl;
  for (int i = 0; i < kEditableToolbarCount; ++i) {
    o.*kVisible[i] = Visible[i];
    o.*kCommands[i] = EncodeCommandList(Main[i]);
    o.*kAltCommands[i] = EncodeCommandList(Alternative[i]);
  }
}

std::vector<std::pair<int32_t, std::string>> ParseIconMap(std::string_view text) {
  std::vector<std::pair<int32_t, std::string>> map;
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
  };
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The text is split on '\n'; a '\r' left at the end of a line is removed from the name by
    // trim.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // '#' marks a comment only in the first column.
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = trim(line.substr(0, eq)), name = trim(line.substr(eq + 1));
    int32_t id = 0;
    auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
    // The key must be an integer in full. Duplicate ids are all kept, in text order.
    if (ec != std::errc() || p != key.data() + key.size() || name.empty()) continue;
    map.emplace_back(id, std::string(name));
  }
  return map;
}
