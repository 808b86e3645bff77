#pragma once
// The application-wide font registry. A registry index is the Font value of
// TCharFormat; entries are never removed while the program runs. The manager
// also holds the installed families, the substitution table and the cache of
// shared fonts that measuring and drawing select.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/TextCompare.h"
#include "model/FontPlatform.h"
#include "model/FontSubstitutes.h"
#include "model/Formats.h"
#include "model/SharedFont.h"

constexpr int kSymbolCharset = 2;

// An installed family.
struct TFontFamily {
  std::string Name;
  int Charset = 0;              // its own character set (the symbol set for symbol fonts)
  std::vector<int> Charsets;    // every character set it covers
  int PitchAndFamily = 0;
  bool Registered = false;      // used while the registry is built
};

struct TRegFont {
  bool Installed = false;
  int FamilyIndex = -1;  // index into the installed families, -1 when absent
  int FontId = 0;        // shared by entries of one name that differ in character set
  std::string Name;
  int Charset = 0;
  int RegisteredCharset = 0;
};

class TFontManager {
 public:
  explicit TFontManager(TFontPlatform* platform = nullptr);
  TFontManager(const TFontManager&) = delete;
  TFontManager& operator=(const TFontManager&) = delete;
  virtual ~TFontManager();

  // Start-up: enumerates the families, registers each, then "Arial",
  // "Times New Roman" and "Symbol" (the first two become the default sans
  // and serif fonts).
  void StartUp();
  // The system's font list changed: enumerate again, recompute which entries
  // are installed, drop the shared fonts, user substitutions and kerning
  // pairs, and have the documents laid out again.
  void Refresh();
  // Called by Refresh to lay out the open documents again.
  void SetFontsChangedHandler(std::function<void()> handler) { fontsChanged_ = std::move(handler); }

  // Registry.
  int Count() const { return int(fonts_.size()); }
  const TRegFont& Font(int index) const;
  // Character set of an entry; 0 for an index outside the registry.
  int Charset(int index) const;
  const std::string& Name(int index) const;
  // First entry with this name (case-insensitive), or -1.
  int Find(std::string_view name) const;
  // The entry with this name and character set, or -1.
  int Find(std::string_view name, int charset) const;
  // Appends an entry as it stands (the FontId of an entry with the same name, or a new one).
  int Add(std::string_view name, int charset, bool installed = false, int familyIndex = -1);
  // The registry index for a font name and character set (negative = undefined),
  // creating the entry when needed. With `allowPrefix`, a name that is not
  // installed is tried again without its last word ("Arial Bold" -> "Arial").
  int Register(std::string_view name, int charset, bool allowPrefix = false);
  // The entry of the family with `fontId` in `charset`, created when missing
  // (a font change keeps each run's script).
  int SameFamily(int fontId, int charset);
  // A font name the user typed: blank names are refused, a name the registry
  // lacks is registered when the user agrees. The registry index, or -1.
  int Validate(std::string_view name);

  int SansFont() const { return sans_; }
  int SerifFont() const { return serif_; }
  void SetDefaultFonts(int sans, int serif) {
    sans_ = sans;
    serif_ = serif;
  }

  // Installed families, sorted case-insensitively.
  const std::vector<TFontFamily>& Families() const { return families_; }
  // Installed family index of a name, or -1.
  int FamilyIndex(std::string_view name) const;
  bool Installed(std::string_view name) const { return FamilyIndex(name) >= 0; }

  // Substitution: the first installed font the table leads to, else the
  // user's substitution, else the name itself.
  std::string Substitute(std::string_view name) const;
  const TFontSubstitutes& Substitutes() const { return substitutes_; }
  void SetUserSubstitution(std::string_view name, std::string_view substitute);
  size_t UserSubstitutionCount() const { return userSubstitutes_.size(); }

  // Shared fonts. `zoom` is the percentage of the nominal size: layout
  // measures at kMeasureZoom, the screen at the view's zoom.
  TSharedFont& SelectFont(const TCharFormat& format, int32_t zoom);
  // Sorts the shared fonts by use count, most used first (a timer calls it).
  void Housekeeping();
  void ClearSharedFonts();
  const std::vector<std::unique_ptr<TSharedFont>>& SharedFonts() const { return shared_; }
  // The face name a format's font is made with (installed family or substitute).
  std::string FaceName(int fontIndex) const;

  // Pixels per inch of the measuring device (the reference resolution).
  int32_t Resolution() const { return resolution_; }
  void SetResolution(int32_t dpi) { resolution_ = dpi > 0 ? dpi : 96; }
  TFontPlatform* Platform() const { return platform_; }
  void SetPlatform(TFontPlatform* platform);

 protected:
  void Enumerate();
  std::shared_ptr<TFontFace> LoadFace(const std::string& name, bool bold, bool italic);
  std::unique_ptr<TSharedFont> MakeFont(const TCharFormat& format, int32_t zoom);

  TFontPlatform* platform_;
  std::vector<TRegFont> fonts_;
  // Lookups by lower-case name, and by name and character set: documents
  // with tens of thousands of fonts register in linear time.
  std::unordered_map<std::string, int> firstByName_;
  std::unordered_map<std::string, int> byNameAndCharset_;
  std::vector<TFontFamily> families_;
  TFontSubstitutes substitutes_;
  std::map<std::string, std::string, std::less<>> userSubstitutes_;  // lower-case name -> substitute
  std::map<std::string, std::shared_ptr<TFontFace>, std::less<>> faces_;
  std::vector<std::unique_ptr<TSharedFont>> shared_;
  TSharedFont* last_ = nullptr;
  std::function<void()> fontsChanged_;
  int nextFontId_ = 0;
  int sans_ = -1;
  int serif_ = -1;
  int32_t resolution_ = 96;
};

// The registry in use; a plain one holding "Arial", "Times New Roman" and
// "Symbol" is made on first use when the application installed none.
TFontManager& FontManager();
// Installs the application's registry (owned by the caller; null resets).
void SetFontManager(TFontManager* manager);
