#pragma once
// The keyboard layouts installed on the system, for retyping text as if it
// had been typed with another layout. The platform fills the list.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A key with its shift state: the key code in the low 16 bits, 1 << 16 for Shift.
using TKeyStroke = uint32_t;
constexpr TKeyStroke kShiftKey = 1u << 16;

struct TLayout {
  std::string Name;          // shown in the layout lists
  int32_t Language = 1033;   // language of the layout
  int Charset = 0;           // character set of its language
  std::map<char16_t, TKeyStroke> Keys;   // the key that types a character
  std::map<TKeyStroke, char16_t> Chars;  // what a key types
};

// The system side: the installed layouts in the system's order.
class TKeyboardLayouts {
 public:
  virtual ~TKeyboardLayouts() = default;
  // Fills `layouts` and returns the index of the active one.
  virtual int Installed(std::vector<TLayout>& layouts) = 0;
  virtual void Activate(int index) = 0;
};

class TLayoutManager {
 public:
  std::vector<TLayout> Layouts;
  int Active = 0;

  // Takes the system's list again (empty without a platform).
  void Refresh();
  void Activate(int index);
  void SetPlatform(TKeyboardLayouts* platform) { platform_ = platform; }
  // The layout before `index` in the list (the last one before the first).
  int Previous(int index) const;
  // The index of the first layout of a language, or -1.
  int OfLanguage(int32_t language) const;
  // What the key typing `c` in `from` types in `to`: `c` when no key of
  // `from` types it; a control character becomes a blank.
  static char16_t Retype(char16_t c, const TLayout& from, const TLayout& to);

 private:
  TKeyboardLayouts* platform_ = nullptr;
};

TLayoutManager& LayoutManager();

// Mode 1 of the layout conversion lets the user change the proposed pair;
// the shell installs the dialog. Returns false when the user cancels.
using TLayoutPairChooser = bool (*)(const TLayoutManager& layouts, int& source, int& target);
void SetLayoutPairChooser(TLayoutPairChooser chooser);
TLayoutPairChooser LayoutPairChooser();
