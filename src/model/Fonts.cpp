/*
 * Keeps the program's font registry: a list of name and character-set entries that only grows,
 * indexed by case-folded name and by name plus character set. StartUp fills it from the platform's
 * installed families, and Refresh brings it back in line with them. Register and Validate turn
 * names into registry indexes, and FaceName and Substitute turn an entry into a face name to load.
 * SelectFont caches TSharedFont objects keyed on the attributes that change glyphs. MakeFont
 * builds them through LoadFace, which shares one TFontFace among every name that leads to the same
 * family and style.
 */
#include "model/Fonts.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "base/ManagerSlot.h"
#include "base/Prompt.h"
#include "model/Kerning.h"

namespace {
TManagerSlot<TFontManager> g_slot;
// Returned by reference for indexes outside the registry, so callers read an empty Name, Charset
// 0, Installed false and FamilyIndex -1 instead of failing.
const TRegFont kNoFont{};

// Each char goes through uint8_t before tolower, because passing a negative char value to tolower
// is undefined behaviour.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(uint8_t(c)));
  return out;
}

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Undefined counts as off and any other nonzero value as on, so Bold 1 and Bold 2 select the same
// shared font; Italic is tested the same way.
bool IsBold(int32_t v) { return v != 0 && v != kUndefined; }

// Shared fonts differ only in what changes the glyphs and their advances.
bool SameFont(const TSharedFont& f, const TCharFormat& format, int32_t zoom) {
  return f.Zoom == zoom && f.NominalSize == format.Size && f.Format.Font == format.Font &&
         IsBold(f.Format.Bold) == IsBold(format.Bold) && IsBold(f.Format.Italic) == IsBold(format.Italic) &&
         f.Format.Scale == format.Scale;
}
}  // namespace

TFontManager::TFontManager(TFontPlatform* platform) : platform_(platform) {}

TFontManager::~TFontManager() { g_slot.Forget(this); }

// Loaded faces and shared fonts came from the old platform, so both are dropped; the families and
// registry stay until the next Enumerate.
void TFontManager::SetPlatform(TFontPlatform* platform) {
  platform_ = platform;
  ClearSharedFonts();
  faces_.clear();
}

const TRegFont& TFontManager::Font(int index) const {
  if (index < 0 || index >= Count()) return kNoFont;
  return fonts_[size_t(index)];
}

int TFontManager::Charset(int index) const { return Font(index).Charset; }

const std::string& TFontManager::Name(int index) const { return Font(index).Name; }

namespace {
// The keys of the name indexes: names compare as SameText does.
std::string NameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return key;
}

// The NUL separator keeps pairs apart: "Foo" in set 12 keys as "foo\0" "12", while "Foo1" in set 2
// keys as "foo1\0" "2".
std::string NameCharsetKey(std::string_view name, int charset) {
  std::string key = NameKey(name);
  key += '\0';
  key += std::to_string(charset);
  return key;
}
}  // namespace

int TFontManager::Find(std::string_view name) const {
  auto it = firstByName_.find(NameKey(name));
  return it == firstByName_.end() ? -1 : it->second;
}

int TFontManager::Find(std::string_view name, int charset) const {
  auto it = byNameAndCharset_.find(NameCharsetKey(name, charset));
  return it == byNameAndCharset_.end() ? -1 : it->second;
}

// Duplicates are not checked. The FontId is copied from the first entry with this name, and
// emplace leaves an existing key untouched, so both indexes keep pointing at the earlier entry;
// the return value is the new last index.
int TFontManager::Add(std::string_view name, int charset, bool installed, int familyIndex) {
  TRegFont f;
  f.Name = std::string(name);
  f.Charset = f.RegisteredCharset = charset;
  f.Installed = installed;
  f.FamilyIndex = familyIndex;
  int same = Find(name);
  f.FontId = same >= 0 ? fonts_[size_t(same)].FontId : nextFontId_++;
  fonts_.push_back(std::move(f));
  firstByName_.emplace(NameKey(name), Count() - 1);
  byNameAndCharset_.emplace(NameCharsetKey(name, charset), Count() - 1);
  return Count() - 1;
}

// Binary search over families_, which Enumerate sorts with CompareText and reduces to one entry
// per name; before any Enumerate the list is empty and every name gives -1.
int TFontManager::FamilyIndex(std::string_view name) const {
  auto it = std::lower_bound(families_.begin(), families_.end(), name,
                             [](const TFontFamily& f, std::string_view n) { return CompareText(f.Name, n) < 0; });
  if (it == families_.end() || CompareText(it->Name, name) != 0) return -1;
  return int(it - families_.begin());
}

// A negative charset means "any": the first entry of that name is reused, else the default set is
// used. With allowPrefix, "Arial Bold" with no family or alternatives of its own is tried as
// "Arial". An installed family wins; otherwise the prefix replaces the name only when the
// substitution table knows it. Only the last word is removed, and only once.
int TFontManager::Register(std::string_view name, int charset, bool allowPrefix) {
  name = TrimView(name);
  int family = FamilyIndex(name);
  if (family < 0 && allowPrefix && !substitutes_.Alternatives(name)) {
    size_t blank = name.rfind(' ');
    if (blank != std::string_view::npos) {
      std::string_view prefix = TrimView(name.substr(0, blank));
      family = FamilyIndex(prefix);
      // The core Windows fonts are substituted on Linux, never installed:
      // "Arial Bold" still means Arial.
      if (family < 0 && !prefix.empty() && substitutes_.Alternatives(prefix)) name = prefix;
    }
  }
  bool undefined = charset < 0;
  if (family >= 0) {
    const TFontFamily& f = families_[size_t(family)];
    if (undefined) {
      int first = Find(f.Name);
      if (first >= 0) return first;
      charset = codepage::DefaultCharset();
    }
    // A symbol family is always registered in the symbol set, and a non-symbol family is never
    // given it, so requests in the wrong set fold into one entry.
    if (f.Charset == kSymbolCharset)
      charset = kSymbolCharset;
    else if (charset == kSymbolCharset)
      charset = codepage::DefaultCharset();
    int existing = Find(f.Name, charset);
    if (existing >= 0) return existing;
    // The family's own spelling becomes the entry name, whatever case the caller typed.
    return Add(f.Name, charset, true, family);
  }
  if (undefined) {
    int first = Find(name);
    if (first >= 0) return first;
    charset = codepage::DefaultCharset();
  }
  int existing = Find(name, charset);
  if (existing >= 0) return existing;
  return Add(name, charset, false, -1);
}

// Linear scan for the first entry carrying fontId; -1 when none does. The name is copied because
// Register may append to fonts_, which can reallocate the vector and would leave a view into
// f.Name dangling.
int TFontManager::SameFamily(int fontId, int charset) {
  for (const TRegFont& f : fonts_) {
    if (f.FontId != fontId) continue;
    if (f.Charset == charset) return int(&f - fonts_.data());
    std::string name = f.Name;
    return Register(name, charset);
  }
  return -1;
}

// Checks run in a fixed order: a blank name gets a warning, a registered name returns at once, a
// family that is installed but not registered is added silently, and only an unknown name asks the
// user, with No as the default answer.
int TFontManager::Validate(std::string_view name) {
  name = TrimView(name);
  if (name.empty()) {
    ShowMessage("Font name cannot be blank.", TPromptIcon::Warning);
    return -1;
  }
  int index = Find(name);
  if (index >= 0) return index;
  // A family installed since start-up is simply registered.
  if (FamilyIndex(name) >= 0) return Register(name, -1);
  if (Ask(Format("The \"%s\" font is absent from the System Font List. Use this font anyway?", name),
          TPromptButtons::YesNo, TPromptAnswer::No) != TPromptAnswer::Yes)
    return -1;
  return Register(name, -1);
}

// The result is not always installed: when neither the table nor the user map gives a name, the
// input comes back unchanged.
std::string TFontManager::Substitute(std::string_view name) const {
  if (Installed(name)) return std::string(name);
  std::string found = substitutes_.Resolve(name, [this](const std::string& n) { return Installed(n); });
  if (!found.empty()) return found;
  auto it = userSubstitutes_.find(Lower(name));
  if (it != userSubstitutes_.end()) return it->second;
  return std::string(name);
}

void TFontManager::SetUserSubstitution(std::string_view name, std::string_view substitute) {
  userSubstitutes_[Lower(name)] = std::string(substitute);
}

// Installed entries load under the family's spelling; others go through Substitute.
std::string TFontManager::FaceName(int fontIndex) const {
  const TRegFont& f = Font(fontIndex);
  if (f.Installed && f.FamilyIndex >= 0 && f.FamilyIndex < int(families_.size()))
    return families_[size_t(f.FamilyIndex)].Name;
  return Substitute(f.Name);
}

// families_ is cleared first, so without a platform every FamilyIndex is -1. Blank names are
// skipped. After a stable sort, adjacent equal names merge into the first one listed: its Charset
// is kept, and new character sets from later listings are appended in the order they are first
// seen.
void TFontManager::Enumerate() {
  families_.clear();
  if (!platform_) return;
  for (TFontFamilyInfo& info : platform_->Families()) {
    if (TrimView(info.Name).empty()) continue;
    TFontFamily f;
    f.Name = std::move(info.Name);
    f.Charsets = std::move(info.Charsets);
    f.Charset = f.Charsets.empty() ? 0 : f.Charsets.front();
    f.PitchAndFamily = info.PitchAndFamily;
    families_.push_back(std::move(f));
  }
  std::stable_sort(families_.begin(), families_.end(),
                   [](const TFontFamily& a, const TFontFamily& b) { return CompareText(a.Name, b.Name) < 0; });
  // One entry per name: the system may list a family once per style or set.
  std::vector<TFontFamily> unique;
  for (TFontFamily& f : families_) {
    if (!unique.empty() && CompareText(unique.back().Name, f.Name) == 0) {
      for (int c : f.Charsets)
        if (std::find(unique.back().Charsets.begin(), unique.back().Charsets.end(), c) ==
            unique.back().Charsets.end())
          unique.back().Charsets.push_back(c);
      continue;
    }
    unique.push_back(std::move(f));
  }
  families_ = std::move(unique);
}

// Each family is registered in its own character set before the three standard names. An installed
// "Arial" in set 0 therefore finds its existing entry, while a missing one gets an uninstalled
// entry; SetDefaultBoldFont copies that index into the bold format record.
void TFontManager::StartUp() {
  Enumerate();
  for (TFontFamily& f : families_) {
    if (f.Registered) continue;
    f.Registered = true;
    std::string name = f.Name;
    Register(name, f.Charset);
  }
  int arial = Register("Arial", 0);
  int times = Register("Times New Roman", 0);
  Register("Symbol", kSymbolCharset);
  SetDefaultFonts(arial, times);
  SetDefaultBoldFont(arial);
}

// Stored FamilyIndex values must be recomputed before anything else, because Enumerate rebuilt the
// sorted family list. The caches hold results tied to the old family set, so they are cleared
// before the handler runs, and it sees only the new state.
void TFontManager::Refresh() {
  Enumerate();
  for (TRegFont& f : fonts_) {
    f.FamilyIndex = FamilyIndex(f.Name);
    f.Installed = f.FamilyIndex >= 0;
  }
  // Entries are never removed; families that appeared get one.
  for (TFontFamily& f : families_) {
    f.Registered = true;
    if (Find(f.Name) < 0) {
      std::string name = f.Name;
      Register(name, f.Charset);
    }
  }
  ClearSharedFonts();
  faces_.clear();
  userSubstitutes_.clear();
  KerningManager().Clear();
  if (fontsChanged_) fontsChanged_();
}

// Cache keys are the lower-case name plus style, e.g. "Arial" bold, not italic gives "arial|b". A
// newly loaded design is also filed under its actual family name, and an existing face under that
// key is reused, so aliases share caches. A TError is thrown only when the key is not cached and
// there is no platform.
std::shared_ptr<TFontFace> TFontManager::LoadFace(const std::string& name, bool bold, bool italic) {
  std::string suffix = std::string("|") + (bold ? "b" : "") + (italic ? "i" : "");
  std::string key = Lower(name) + suffix;
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second;
  if (!platform_) throw TError("No font platform - TFontManager.SelectFont");
  auto face = std::make_shared<TFontFace>(platform_->LoadDesign(name, bold, italic));
  // Several names may lead to one typeface: share its caches.
  std::string actual = Lower(face->FamilyName()) + suffix;
  auto same = faces_.find(actual);
  if (same != faces_.end())
    face = same->second;
  else
    faces_[actual] = face;
  faces_[key] = face;
  return face;
}

// An out-of-range Font falls back to the sans default when that index is valid, else to entry 0.
std::unique_ptr<TSharedFont> TFontManager::MakeFont(const TCharFormat& format, int32_t zoom) {
  int index = format.Font;
  if (index < 0 || index >= Count()) index = sans_ >= 0 && sans_ < Count() ? sans_ : 0;
  const TRegFont& entry = Font(index);
  bool bold = IsBold(format.Bold), italic = IsBold(format.Italic);
  std::string face = FaceName(index);
  std::shared_ptr<TFontFace> loaded = LoadFace(face, bold, italic);
  // An uninstalled entry whose loaded face reports another family gets the fallback. The user map
  // then records it, so Substitute returns it for this name afterwards unless the table resolves
  // one first.
  if (!entry.Installed && !SameText(loaded->FamilyName(), face)) {
    // Neither installed nor substitutable: use the fonts the defaults use, so
    // that such text measures like the rest of the page.
    std::string fallback = Installed("Arial Unicode MS") ? std::string("Arial Unicode MS") : Substitute("Arial");
    if (!SameText(fallback, face)) {
      loaded = LoadFace(fallback, bold, italic);
      SetUserSubstitution(entry.Name, fallback);
    }
  }
  // Symbol encoding is used only for an entry named "Symbol" in the symbol set.
  bool symbolEncoding = entry.Charset == kSymbolCharset && SameText(entry.Name, "Symbol");
  return std::make_unique<TSharedFont>(std::move(loaded), format, zoom, resolution_, entry.Charset, symbolEncoding);
}

// The last hit is tested first, then a linear scan, and a new font goes to the front. Every path
// raises UseCount. The reference stays valid until ClearSharedFonts, because unique_ptr-owned
// objects do not move when the vector grows or is sorted.
TSharedFont& TFontManager::SelectFont(const TCharFormat& format, int32_t zoom) {
  if (last_ && SameFont(*last_, format, zoom)) {
    ++last_->UseCount;
    return *last_;
  }
  for (auto& f : shared_) {
    if (SameFont(*f, format, zoom)) {
      last_ = f.get();
      ++last_->UseCount;
      return *last_;
    }
  }
  shared_.insert(shared_.begin(), MakeFont(format, zoom));
  last_ = shared_.front().get();
  ++last_->UseCount;
  return *last_;
}

// The stable sort keeps the order among equal counts; last_ stays valid because only the owning
// pointers move.
void TFontManager::Housekeeping() {
  std::stable_sort(shared_.begin(), shared_.end(),
                   [](const auto& a, const auto& b) { return a->UseCount > b->UseCount; });
}

void TFontManager::ClearSharedFonts() {
  shared_.clear();
  last_ = nullptr;
}

// A fallback manager has no platform: its three Add calls make uninstalled entries 0, 1 and 2, and
// SetDefaultBoldFont points the bold record at entry 0.
TFontManager& FontManager() {
  return g_slot.Get([] {
    auto fonts = std::make_unique<TFontManager>();
    int arial = fonts->Add("Arial", 0);
    int times = fonts->Add("Times New Roman", 0);
    fonts->Add("Symbol", kSymbolCharset);
    fonts->SetDefaultFonts(arial, times);
    SetDefaultBoldFont(arial);
    return fonts;
  });
}

void SetFontManager(TFontManager* manager) { g_slot.Install(manager); }
