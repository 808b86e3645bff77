#pragma once
// The status bar without the window: which panels are shown, their texts
// from the facts of the active document, the widths they grow to, and the
// progress display's arithmetic.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kStatusPanelCount = 13;
inline constexpr int32_t kDefaultStatusPanels = 639;

struct TStatusPanelInfo {
  const char* Name;  // as the customization dialog lists it
  int BaseWidth;     // logical pixels
  bool Owner;        // drawn by the bar (icons), not as text
};
const TStatusPanelInfo& StatusPanelInfo(int panel);

// "SBarPanels" as stored: a decimal mask; anything unreadable is the default.
int32_t ParseStatusPanels(const std::string& text);
std::vector<int> ShownStatusPanels(int32_t mask);

// What the panels show of the active document.
struct TStatusFacts {
  bool PrintLayout = true;
  int32_t Page = 1, Pages = 1, Section = 1, Sections = 1;
  bool Selected = false;
  int64_t AtTwips = 0;  // caret line from the top of its page
  int32_t Line = 1, Column = 1;
  int32_t Measurements = 0;  // 0 cm, 1 inches, 2 points, 3 picas, 4 millimetres
  bool Modified = false, Overwrite = false;
  std::string Language;
  int64_t CharsWithoutSpaces = 0, CharsWithSpaces = 0, Words = 0;
  int64_t FileSize = -1;  // -1: no open file
  int64_t WritingMs = 0, TypedChars = 0;
  uint8_t Icons = 0;  // bits: safe copy, restored, encrypted
};

// A text panel's text, without the leading blank.
std::string StatusPanelText(int panel, const TStatusFacts& facts);
// A distance in twips in the unit of "Measurements".
std::string MeasurementText(int64_t twips, int32_t unit);
// "%.2d:%.2d:%.2d" of a writing time; "" for speeds under 15 s.
std::string WritingTimeText(int64_t ms);
std::string WritingSpeedText(int64_t typedChars, int64_t ms);

// Panels widen to fit their text and never shrink while the set and the view
// mode stay the same.
class TPanelWidths {
 public:
  // The width of a panel: the larger of base and grown width.
  int Width(int panel) const;
  // A text `textWidth` wide needs room: true when the panel grew (rebuild).
  bool Fit(int panel, int textWidth, int padding = 8);
  // The view mode changed: panels 0 and 1 go back to their base widths.
  void ViewModeChanged() { grown_[0] = grown_[1] = 0; }

 private:
  int grown_[kStatusPanelCount] = {};
};

// Progress position 0-24 of a known amount of work.
class TStatusProgress {
 public:
  void Start(int64_t total, std::string message);
  // Returns true when the position moved.
  bool Step(int64_t n);
  void End(bool complete);
  bool Active() const { return active_; }
  int Position() const { return position_; }
  const std::string& Message() const { return message_; }

  struct TSaved {
    bool Active = false;
    int64_t Total = 0;
    int Position = 0;
    std::string Message;
  };
  TSaved Save() const { return {active_, total_, position_, message_}; }
  void Restore(const TSaved& s);

 private:
  bool active_ = false;
  int64_t total_ = 0;
  int position_ = 0;
  std::string message_;
};
