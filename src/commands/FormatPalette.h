#pragma once
// TFormatPalette: the user's list of named formats, kept as the styles of a
// private document (style 0 is not an entry), stored in the settings as RTF
// once changed, and applied to a selection as one undoable step.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/Document.h"
#include "model/Styles.h"

inline constexpr int kPaletteNameLimit = 255;

class TFormatPalette {
 public:
  TFormatPalette();
  ~TFormatPalette();

  // From the stored value: "" or an unreadable value gives the default palette.
  void Load(std::string_view stored, bool dontLoadSettings = false);
  void LoadDefault();
  // The value to store: "" while unchanged, else the palette as RTF.
  std::string Stored() const;
  bool Changed = false;

  int Count() const;
  // Entry i (0-based) is style i + 1.
  TStyle& Entry(int i) const;
  TDoc& Doc() const { return *doc_; }

  // Appends "Format %d" with the lowest free number, nothing defined; its index.
  int Add();
  // Like Add, with a character format taken from a document (pick mode).
  int AddWithFormat(const TCharFormat& format);
  void Delete(int i);
  // Exchanges an entry with its neighbour (-1 up, +1 down); false at either end.
  bool Move(int i, int direction);
  // The message refusing a new name, or "" when it may be used.
  std::string RenameError(int i, const std::string& name) const;
  bool Rename(int i, const std::string& name);
  void SetHotKey(int i, int32_t key);
  void SetFormats(int i, const TCharFormat& chars, const TParFormat& pars);
  // The first entry equal to a brush's formats (Style and AutoList of the
  // paragraph format left out); -1 when none.
  int Match(const TCharFormat& chars, const TParFormat& pars) const;
  // The entry whose hot key is `key`, -1 when none.
  int FindHotKey(int32_t key) const;

 private:
  std::unique_ptr<TDoc> doc_;
};

// The paragraph part an entry applies: no style, outline level, list or table.
TParFormat PaletteParFormat(const TParFormat& delta);
// Applies an entry's formats to the selection as one undoable operation.
void ApplyPaletteEntry(TDoc& doc, const TStyle& entry);
// The character format a row of the palette is drawn in: `base` with the
// entry's defined attributes, symbol fonts replaced by `defaultFont`, sizes
// held to 8-28 half-points.
TCharFormat PaletteDisplayFormat(const TCharFormat& base, const TCharFormat& delta, int32_t defaultFont);

// The palette of the application (made on first use, loaded from the options).
TFormatPalette& FormatPalette();
// After an edit of the application's palette: its value in the options
// (only a palette that was loaded ever replaces the stored value).
void StoreFormatPalette();
