#pragma once
// TPar: one paragraph. Its text is the content stream (Content); Chars holds
// one code byte per character; WideText caches the UTF-16 form.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Memory.h"
#include "model/Formats.h"
#include "model/Tags.h"

class TDoc;

// Bits of TPar::ParFlags.
enum : uint8_t {
  pfNormalized = 1 << 1,
  pfSpecialGlyphs = 1 << 3,  // Unicode tags, symbol-set fonts or SYMBOL fields
  pfWideValid = 1 << 4,
  pfRaised = 1 << 6,         // raised or lowered text (Position != 0)
};

// Per-paragraph data owned by higher layers (lines, spell-check marks);
// dropped when the content changes.
class TParCache {
 public:
  virtual ~TParCache() = default;
};

class TPar {
 public:
  explicit TPar(TDoc* doc = nullptr) : Doc(doc), Format(DefaultParFormat()) {}
  TPar(const TPar&) = delete;
  TPar& operator=(const TPar&) = delete;
  ~TPar();

  TDoc* Doc;
  uint8_t ParFlags = 0;
  int32_t Index = 0;
  TParFormat Format;
  TMemory Content;
  TMemory Chars;
  std::unique_ptr<TParCache> Layout;  // lines and layout caches (layout)
  std::unique_ptr<TParCache> Spell;   // spell-check state (proofing)
  std::unique_ptr<TPar> NumberPar;    // rendered list number (automatic lists)

  int32_t CharCount() const { return int32_t(Chars.Size()); }
  uint8_t CharAt(int32_t i) const { return Chars[size_t(i)]; }
  // The character that ends the paragraph (paragraph mark or section break).
  uint8_t EndChar() const { return Chars.Empty() ? 0 : Chars[Chars.Size() - 1]; }

  // Character index -> stream offset of that character's item (clamped).
  size_t CharToOffset(int32_t index) const;
  // Stream offset -> number of characters before it.
  int32_t OffsetToChar(size_t offset) const;
  // UTF-16 text, one unit per character (built on demand).
  const std::u16string& WideText();
  // Effective character format of character `index` (clamped).
  TCharFormat FormatAt(int32_t index) const;
  // Default format updated by the tags before the first character.
  TCharFormat StartFormat() const;
  // Format in force at stream offset `offset` (tags before it applied).
  TCharFormat FormatAtOffset(size_t offset) const;
  // The format typed text takes at caret position `pos`.
  TCharFormat TypingFormat(int32_t pos) const;

  // Brings the stream into normal form (cached by pfNormalized).
  void Normalize();
  // Call after any change to Content: drops caches and rebuilds Chars.
  void ContentChanged();
  // Rebuilds Chars from Content.
  void RebuildChars();
  // Drops caches that depend on the content (wide text, layout, normal form).
  void Invalidate();

  // Building (readers, paste, list numbers).
  void AppendText(std::string_view bytes);
  void AppendCharTag(uint8_t kind, uint32_t value);
  void AppendFormatTag(int attr, int32_t value);
  // One tag per attribute of `start` that differs from the default, 22 down to 0.
  void AppendStartFormat(const TCharFormat& start);
  void AppendRangeTag(uint8_t kind, uint32_t handle);
  // Appends the paragraph mark.
  void Finish() { AppendCharTag(tkSpecial, scParMark); }

 private:
  std::u16string wide_;
};

// Writes a tag for every attribute of `format` that differs from the default,
// in descending attribute order.
void AppendFormatTags(TMemory& stream, const TCharFormat& format);
// Appends UTF-16 text to a stream: bytes of `codePage` where it has the
// character, Unicode tags otherwise; control characters are left out.
void AppendWideText(TMemory& stream, std::u16string_view text, int codePage = 1252);
// Applies a format tag to a running format.
inline void ApplyTag(TCharFormat& f, uint8_t kind, uint32_t value) { f[kind] = int32_t(value); }
// Rebuilds the character array of a stream.
void BuildChars(const TMemory& content, TMemory& chars);
// Normalizes a stream in place; returns the flag bits it found (pfSpecialGlyphs, pfRaised).
uint8_t NormalizeStream(TMemory& content);
