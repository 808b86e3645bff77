#include "model/Fonts.h"

#include <cctype>

#include "model/Formats.h"

namespace {
TFontManager* g_manager = nullptr;
std::unique_ptr<TFontManager> g_fallback;
const TRegFont kNoFont{};
}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

TFontManager::TFontManager() = default;
TFontManager::~TFontManager() {
  if (g_manager == this) g_manager = nullptr;
}

const TRegFont& TFontManager::Font(int index) const {
  if (index < 0 || index >= Count()) return kNoFont;
  return fonts_[size_t(index)];
}

int TFontManager::Charset(int index) const { return Font(index).Charset; }

const std::string& TFontManager::Name(int index) const { return Font(index).Name; }

int TFontManager::Find(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(fonts_[size_t(i)].Name, name)) return i;
  return -1;
}

int TFontManager::Find(std::string_view name, int charset) const {
  for (int i = 0; i < Count(); ++i)
    if (fonts_[size_t(i)].Charset == charset && SameText(fonts_[size_t(i)].Name, name)) return i;
  return -1;
}

int TFontManager::Add(std::string_view name, int charset, bool installed, int familyIndex) {
  TRegFont f;
  f.Name = std::string(name);
  f.Charset = f.RegisteredCharset = charset;
  f.Installed = installed;
  f.FamilyIndex = familyIndex;
  int same = Find(name);
  f.FontId = same >= 0 ? fonts_[size_t(same)].FontId : nextFontId_++;
  fonts_.push_back(std::move(f));
  return Count() - 1;
}

TFontManager& FontManager() {
  if (g_manager) return *g_manager;
  if (!g_fallback) {
    g_fallback = std::make_unique<TFontManager>();
    int arial = g_fallback->Add("Arial", 0);
    int times = g_fallback->Add("Times New Roman", 0);
    g_fallback->Add("Symbol", kSymbolCharset);
    g_fallback->SetDefaultFonts(arial, times);
    SetDefaultBoldFont(arial);
  }
  return *g_fallback;
}

void SetFontManager(TFontManager* manager) { g_manager = manager; }
