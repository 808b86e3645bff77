/*
 * Keeps the user's format palette as the styles of a private document, read from and written to
 * RTF in memory, with entry i held as style i + 1. Load and LoadDefault replace the whole
 * document, and every edit sets Changed. Stored serialises only once Changed is set, so an
 * untouched default palette leaves the settings value empty. An entry is applied through a steps
 * object run inside one PerformOperation call, after its paragraph part loses style, outline, list
 * and table attributes. FormatPalette builds the shared instance from the options on first use,
 * and StoreFormatPalette writes it back.
 */
#include "commands/FormatPalette.h"

#include <algorithm>
#include <set>

#include "base/Format.h"
#include "editing/Editor.h"
#include "editing/Operation.h"
#include "editing/Perform.h"
#include "formats/DocOptions.h"
#include "formats/Driver.h"
#include "formats/FormatCodes.h"
#include "model/Fonts.h"
#include "model/Paragraph.h"
#include "settings/OptionsHolder.h"

std::string_view PaletteResource(std::string_view name);

namespace {
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// "Format %d" numbers compare without case ("format 2" counts as used).
int FormatNumber(const std::string& name) {
  const std::string l = Lower(name);
  // The prefix is 7 characters, so length 7 means no digits, and the 16 limit allows at most 9
  // digits, which keeps n within int. Example: "FORMAT 12" gives 12, "Format 1a" gives -1.
  if (l.rfind("format ", 0) != 0 || l.size() == 7 || l.size() > 16) return -1;
  int n = 0;
  for (size_t i = 7; i < l.size(); ++i) {
    if (l[i] < '0' || l[i] > '9') return -1;
    n = n * 10 + (l[i] - '0');
  }
  return n;
}

// Reads RTF from memory and fails without messages; a thrown error and a document without a style
// list both count as unreadable.
bool ReadRtf(TDoc& doc, std::string_view rtf) {
  TDocOpeningOptions o;
  o.SourceKind = 1;
  o.Memory = reinterpret_cast<const uint8_t*>(rtf.data());
  o.MemoryLength = rtf.size();
  o.FileName = "FormatPalette";
  o.Format = fcRtf;
  o.Strict = true;
  o.Silent = true;
  try {
    return OpenDocument(doc, o) && doc.StyleList;
  } catch (...) {
    return false;
  }
}
}  // namespace

TFormatPalette::TFormatPalette() : doc_(std::make_unique<TDoc>(true)) {}
TFormatPalette::~TFormatPalette() = default;

void TFormatPalette::LoadDefault() {
  auto doc = std::make_unique<TDoc>(true);
  ReadRtf(*doc, PaletteResource("FMTPALETTE"));
  doc->Zoom = 100;
  doc_ = std::move(doc);
  Changed = false;
}

void TFormatPalette::Load(std::string_view stored, bool dontLoadSettings) {
  if (dontLoadSettings || stored.empty()) return LoadDefault();
  auto doc = std::make_unique<TDoc>(true);
  // An unreadable value falls back to the default, which clears Changed, so the next store writes
  // "" in its place.
  if (!ReadRtf(*doc, stored)) return LoadDefault();
  doc->Zoom = 100;
  doc_ = std::move(doc);
  // A loaded value counts as changed, so Stored keeps writing it back rather than returning "".
  Changed = true;
}

std::string TFormatPalette::Stored() const {
  if (!Changed) return {};
  TMemory memory;
  TDocSavingOptions o;
  o.Memory = &memory;
  o.Copy = true;
  o.Format = fcRtf;
  if (SaveDocument(*doc_, o) != srSaved) return {};
  return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

// Style 0 is no entry; max keeps the count at 0 for a list that holds only it.
int TFormatPalette::Count() const { return doc_->StyleList ? std::max(0, doc_->StyleList->Count() - 1) : 0; }

TStyle& TFormatPalette::Entry(int i) const { return *doc_->StyleList->Style(i + 1); }

int TFormatPalette::Add() { return AddWithFormat(TCharFormat::Undefined()); }

int TFormatPalette::AddWithFormat(const TCharFormat& format) {
  if (!doc_->StyleList) doc_->StyleList = std::make_unique<TStyleList>(doc_.get());
  std::set<int> used;
  // A name not of the "Format n" form gives -1, which never blocks a number because the search
  // starts at 1. Example: entries "Format 1" and "format 3" give n = 2.
  for (int i = 0; i < Count(); ++i) used.insert(FormatNumber(Entry(i).Name));
  int n = 1;
  while (used.count(n)) ++n;
  TStyle style;
  style.Name = style.Name2 = Format("Format %d", n);
  style.BaseStyle = 0;
  style.NextStyle = -1;
  style.CharDelta = format;
  doc_->StyleList->Add(style);
  Changed = true;
  return Count() - 1;
}

void TFormatPalette::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  doc_->StyleList->Delete(i + 1);
  Changed = true;
}

bool TFormatPalette::Move(int i, int direction) {
  const int j = i + (direction < 0 ? -1 : 1);
  if (i < 0 || i >= Count() || j < 0 || j >= Count()) return false;
  // Both entries are copied out before either is overwritten; writing Entry(i) first would lose
  // its old content.
  TStyle a, b;
  a.Assign(Entry(i));
  b.Assign(Entry(j));
  Entry(i).Assign(b);
  Entry(j).Assign(a);
  Changed = true;
  return true;
}

std::string TFormatPalette::RenameError(int i, const std::string& name) const {
  if (name.empty()) return "Format name cannot be blank.";
  if (name.size() > size_t(kPaletteNameLimit))
    return Format("Format name cannot be longer than %d characters.", kPaletteNameLimit);
  const std::string lower = Lower(name);
  // Entry i itself is skipped, so an entry may be renamed to a case variant of its own name, e.g.
  // "Format 1" to "FORMAT 1".
  for (int k = 0; k < Count(); ++k)
    if (k != i && Lower(Entry(k).Name) == lower)
      return Format("The Format Palette already includes a format with the \"%s\" name.\rPlease choose another name.",
                    name);
  return {};
}

bool TFormatPalette::Rename(int i, const std::string& name) {
  if (i < 0 || i >= Count() || !RenameError(i, name).empty()) return false;
  Entry(i).Name = Entry(i).Name2 = name;
  Changed = true;
  return true;
}

void TFormatPalette::SetHotKey(int i, int32_t key) {
  if (i < 0 || i >= Count()) return;
  Entry(i).HotKey = key;
  Changed = true;
}

void TFormatPalette::SetFormats(int i, const TCharFormat& chars, const TParFormat& pars) {
  if (i < 0 || i >= Count()) return;
  Entry(i).CharDelta = chars;
  Entry(i).ParDelta = pars;
  Changed = true;
}

int TFormatPalette::Match(const TCharFormat& chars, const TParFormat& pars) const {
  for (int i = 0; i < Count(); ++i) {
    const TStyle& e = Entry(i);
    if (!(e.CharDelta == chars)) continue;
    TParFormat a = e.ParDelta, b = pars;
    // Style and AutoList are cleared on copies, so these two never prevent a match; the character
    // formats must be equal as a whole.
    a.Style = b.Style = a.AutoList = b.AutoList = kUndefined;
    if (a == b) return i;
  }
  return -1;
}

int TFormatPalette::FindHotKey(int32_t key) const {
  // 0 stands for no hot key, so entries without one never match.
  if (key == 0) return -1;
  for (int i = 0; i < Count(); ++i)
    if (Entry(i).HotKey == key) return i;
  return -1;
}

TParFormat PaletteParFormat(const TParFormat& delta) {
  TParFormat f = delta;
  f.Style = f.OutlineLevel = f.AutoList = f.ListLevel = f.InTable = kUndefined;
  return f;
}

namespace {
class TApplySteps : public TActionSteps {
 public:
  TApplySteps(const TCharFormat& c, const TParFormat& p) : c_(c), p_(p) {}
  void Run(TDoc& doc) override {
    if (!c_.AllUndefined()) ApplyCharChangeToSelection(doc, c_, nullptr, 0);
    if (!p_.AllUndefined()) ApplyParChangeToSelection(doc, p_, nullptr);
  }

 private:
  TCharFormat c_;
  TParFormat p_;
};
}  // namespace

void ApplyPaletteEntry(TDoc& doc, const TStyle& entry) {
  const TParFormat pars = PaletteParFormat(entry.ParDelta);
  // With nothing defined no operation is performed, so no empty undo step is recorded.
  if (entry.CharDelta.AllUndefined() && pars.AllUndefined()) return;
  TApplySteps steps(entry.CharDelta, pars);
  // Both changes run through the steps object inside one acSteps operation, so they undo together.
  PerformOperation(doc, acSteps, TActionArgs(static_cast<TActionSteps*>(&steps), int32_t(okFontFormat)));
}

TCharFormat PaletteDisplayFormat(const TCharFormat& base, const TCharFormat& delta, int32_t defaultFont) {
  TCharFormat f = base;
  f.Apply(delta);
  // A negative font is left as it is and not looked up.
  if (f.Font >= 0 && FontManager().Charset(f.Font) == kSymbolCharset) f.Font = defaultFont;
  // Example: a size of 36 half-points is drawn at 28, one of 12 at 12.
  f.Size = std::clamp(f.Size, 8, 28);
  return f;
}

TFormatPalette& FormatPalette() {
  // Created on the first call and never destroyed, so the returned reference stays valid for the
  // rest of the program.
  static TFormatPalette* palette = [] {
    auto* p = new TFormatPalette();
    p->Load(OptionsHolder().Options.FormatPalette);
    return p;
  }();
  return *palette;
}

// Writes "" while the palette is unchanged, so the default palette is never stored.
void StoreFormatPalette() { OptionsHolder().Options.FormatPalette = FormatPalette().Stored(); }
