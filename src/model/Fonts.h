#pragma once
// The application-wide font registry. A registry index is the Font value of
// TCharFormat; entries are never removed while the program runs.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr int kSymbolCharset = 2;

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
  TFontManager();
  virtual ~TFontManager();

  int Count() const { return int(fonts_.size()); }
  const TRegFont& Font(int index) const;
  // Character set of an entry; 0 for an index outside the registry.
  int Charset(int index) const;
  const std::string& Name(int index) const;
  // First entry with this name (case-insensitive), or -1.
  int Find(std::string_view name) const;
  // The entry with this name and character set, or -1.
  int Find(std::string_view name, int charset) const;
  // Appends an entry (the FontId of an entry with the same name, or a new one).
  int Add(std::string_view name, int charset, bool installed = false, int familyIndex = -1);

  int SansFont() const { return sans_; }
  int SerifFont() const { return serif_; }
  void SetDefaultFonts(int sans, int serif) {
    sans_ = sans;
    serif_ = serif;
  }

 protected:
  std::vector<TRegFont> fonts_;
  int nextFontId_ = 0;
  int sans_ = -1;
  int serif_ = -1;
};

// The registry in use; a plain one holding "Arial", "Times New Roman" and
// "Symbol" is made on first use when the application installed none.
TFontManager& FontManager();
// Installs the application's registry (owned by the caller; null resets).
void SetFontManager(TFontManager* manager);

bool SameText(std::string_view a, std::string_view b);  // ASCII case-insensitive
