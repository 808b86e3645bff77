/*
 * Builds the status bar's panel texts from a TStatusFacts snapshot, keeps the table of panel
 * names, base widths and owner-drawn flags, and turns the stored panel mask into the list of shown
 * panels. MeasurementText, WritingTimeText and WritingSpeedText do the number formatting for
 * panels 1, 11 and 12. TPanelWidths remembers, for each panel, the widest text seen so far.
 * TStatusProgress maps work done onto a bar position from 0 to 24 that only advances between Start
 * and End.
 */
#include "commands/StatusPanels.h"

#include <algorithm>
#include <charconv>

#include "base/Format.h"

namespace {
const TStatusPanelInfo kPanels[kStatusPanelCount] = {
    {"Caret position (page and section)", 50, false},
    {"Caret position (line and column)", 50, false},
    {"Modified", 52, false},
    {"Insert/Overwrite mode", 30, false},
    {"Status icons", 50, true},
    {"Current language", 100, false},
    {"Spellcheck status", 35, true},
    {"Characters without spaces", 60, false},
    {"Characters with spaces", 60, false},
    {"Words", 60, false},
    {"File size", 50, false},
    {"Writing time", 50, false},
    {"Writing speed", 50, false},
};

// A blank between groups of three digits.
std::string Grouped(int64_t n) {
  // A blank goes wherever the number of remaining digits is a multiple of three: 1234567 gives "1
  // 234 567". The sign is put back in front afterwards.
  std::string digits = IntToStr(n < 0 ? -n : n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// Only single digits are padded; larger values, such as hours past 99, print in full.
std::string Two(int64_t v) { return v < 10 ? "0" + IntToStr(v) : IntToStr(v); }
}  // namespace

const TStatusPanelInfo& StatusPanelInfo(int panel) { return kPanels[std::clamp(panel, 0, kStatusPanelCount - 1)]; }

int32_t ParseStatusPanels(const std::string& text) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Empty text, non-digits, trailing characters, negatives and masks with bits beyond the panel
  // count all fall back to the default.
  if (text.empty() || ec != std::errc() || p != text.data() + text.size() || v < 0 || v >= (1 << kStatusPanelCount))
    return kDefaultStatusPanels;
  return int32_t(v);
}

std::vector<int> ShownStatusPanels(int32_t mask) {
  std::vector<int> panels;
  for (int i = 0; i < kStatusPanelCount; ++i)
    if (mask & (1 << i)) panels.push_back(i);
  return panels;
}

std::string MeasurementText(int64_t twips, int32_t unit) {
  // "Measurements": 0 cm, 1 inches, 2 points, 3 picas, 4 millimetres.
  static const char* const kSuffix[] = {" cm", "\"", " pt", " pi", " mm"};
  unit = std::clamp(unit, 0, 4);
  // Points are twips / 20, and a half rounds up: 250 twips gives (500 + 20) / 40 = 13 pt.
  if (unit == 2) return IntToStr((twips * 2 + 20) / 40) + kSuffix[unit];
  // Millimetres from the exact ratio (1440 / 25.4), rounded.
  if (unit == 4) return IntToStr((twips * 254 * 2 + 14400) / 28800) + kSuffix[unit];
  // Hundredths, shortest decimal form.
  int64_t hundredths = unit == 0 ? (twips * 2540 * 2 + 14400) / 28800
                                 : (twips * 100 * 2 + (unit == 1 ? 1440 : 240)) / (unit == 1 ? 2880 : 480);
  // For 1440 twips in cm this is (1440 * 5080 + 14400) / 28800 = 254 hundredths, shown as 2.54.
  // For 720 twips in inches it is 50 hundredths, shown as 0.5.
  std::string text = IntToStr(hundredths / 100);
  int64_t frac = hundredths % 100;
  // A zero second decimal is dropped, and whole values get no decimal point.
  if (frac) text += "." + (frac % 10 ? Two(frac) : IntToStr(frac / 10));
  return text + kSuffix[unit];
}

std::string WritingTimeText(int64_t t) {
  if (t < 0) t = 0;
  // Seconds are the remainder within the minute: 3725000 ms gives 01:02:05.
  int64_t hours = t / 3600000, minutes = (t - hours * 3600000) / 60000, seconds = (t - t / 60000 * 60000) / 1000;
  return Two(hours) + ":" + Two(minutes) + ":" + Two(seconds);
}

std::string WritingSpeedText(int64_t c, int64_t t) {
  if (c <= 0 || t < 15000) return "";
  // Typed characters are scaled to one minute: 500 characters in 120000 ms give 250.
  return Format("%d chars/min", int64_t(c * 60000 / t));
}

std::string StatusPanelText(int panel, const TStatusFacts& f) {
  switch (panel) {
    case 0:
      return f.PrintLayout ? Format("Page %d/%d   Sec %d/%d", f.Page, f.Pages, f.Section, f.Sections)
                           : Format("Sec %d/%d", f.Section, f.Sections);
    case 1:
      if (f.Selected) return "";
      return f.PrintLayout
                 ? Format("At %s  Line %d  Col %d", MeasurementText(f.AtTwips, f.Measurements), f.Line, f.Column)
                 : Format("Line %d   Col %d", f.Line, f.Column);
    case 2: return f.Modified ? "Modified" : "";
    case 3: return f.Overwrite ? "Ovr" : "Ins";
    case 4: {
      std::string s;
      // One digit per icon bit, lowest bit first.
      for (int i = 0; i < 3; ++i) s += (f.Icons >> i) & 1 ? '1' : '0';
      return s;
    }
    case 5: return f.Language;
    case 7: return Format("Chars: %s", Grouped(f.CharsWithoutSpaces));
    case 8: return Format("Chars: %s", Grouped(f.CharsWithSpaces));
    case 9: return Format("Words: %s", Grouped(f.Words));
    case 10: return f.FileSize < 0 ? "" : Format("%s bytes", Grouped(f.FileSize));
    case 11: return WritingTimeText(f.WritingMs);
    case 12: return WritingSpeedText(f.TypedChars, f.WritingMs);
    // Panel 6 has no case here, so it gets an empty text, as unknown panels do.
    default: return "";
  }
}

int TPanelWidths::Width(int panel) const {
  panel = std::clamp(panel, 0, kStatusPanelCount - 1);
  return std::max(kPanels[panel].BaseWidth, grown_[panel]);
}

bool TPanelWidths::Fit(int panel, int textWidth, int padding) {
  panel = std::clamp(panel, 0, kStatusPanelCount - 1);
  // The panel grows only when text plus padding exceeds its current width, so widths never shrink
  // here. With base 50 and padding 8, a text of 45 grows the panel to 53; a text of 40 afterwards
  // leaves it at 53.
  if (textWidth <= Width(panel) - padding) return false;
  grown_[panel] = textWidth + padding;
  return true;
}

void TStatusProgress::Start(int64_t total, std::string message) {
  active_ = true;
  total_ = total;
  position_ = 0;
  message_ = std::move(message);
}

bool TStatusProgress::Step(int64_t n) {
  if (!active_ || total_ <= 0) return false;
  // n * 25 in 64 bits, clamped; the bar only moves forward.
  int64_t p = n <= 0 ? 0 : n >= total_ ? 24 : std::min<int64_t>(24, n * 25 / total_);
  if (p <= position_) return false;
  position_ = int(p);
  return true;
}

void TStatusProgress::End(bool complete) {
  if (!active_) return;
  // A complete end fills the bar; an incomplete one leaves it where it stopped.
  if (complete) position_ = 24;
  active_ = false;
}

void TStatusProgress::Restore(const TSaved& s) {
  active_ = s.Active;
  total_ = s.Total;
  position_ = std::clamp(s.Position, 0, 24);
  message_ = s.Message;
}
