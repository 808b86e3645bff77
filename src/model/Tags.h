#pragma once
// The content stream: text bytes (32-255) interleaved with 8-byte tags
// [0, kind, spare, value (32-bit LE), 1].
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/Memory.h"

constexpr size_t kTagSize = 8;

enum TTagKind : uint8_t {
  // 0..22: format tag setting TCharFormat attribute number = kind
  tkSpecial = 23,       // special character, value = code
  tkUnicode = 24,       // UTF-16 unit in the low 16 bits
  tkSectionBreak = 25,  // handle of the TSection that ends here
  tkCellEnd = 26,       // reserved
  tkRowEnd = 27,        // reserved
  tkPicture = 28,       // handle of a picture object
  tkOleObject = 29,     // handle of an OLE object
  tkRangeStart = 30,    // handle of a TField
  tkRangeEnd = 31,
};

// Special-character codes of tag 23 (also their byte in the character array).
enum TSpecialChar : uint8_t {
  scParMark = 2,
  scColumnBreak = 6,
  scLineBreak = 7,
  scPageBreak = 8,
  scTab = 9,
  scNbSpace = 12,
  scNbHyphen = 13,
  scEmDash = 14,
  scEnDash = 15,
  scOptHyphen = 16,
  scNoteMark = 17,
  scEnSpace = 19,
  scEmSpace = 20,
  scQuarterSpace = 21,
};

// Character-array bytes of the other character tags.
enum TCharCode : uint8_t {
  ccSectionBreak = 3,
  ccPicture = 10,
  ccOleObject = 11,
  ccUnicode = 18,
};

inline bool IsFormatTag(uint8_t kind) { return kind <= 22; }
inline bool IsRangeTag(uint8_t kind) { return kind == tkRangeStart || kind == tkRangeEnd; }
// Tags that are characters and get an entry in the character array.
inline bool IsCharTag(uint8_t kind) {
  return kind == tkSpecial || kind == tkUnicode || kind == tkSectionBreak || kind == tkPicture ||
         kind == tkOleObject;
}
// The character-array byte of a character tag.
inline uint8_t CharCodeOf(uint8_t kind, uint32_t value) {
  switch (kind) {
    case tkSpecial: return uint8_t(value);
    case tkUnicode: return ccUnicode;
    case tkSectionBreak: return ccSectionBreak;
    case tkPicture: return ccPicture;
    case tkOleObject: return ccOleObject;
    default: return 0;
  }
}
// True for the character that ends a paragraph.
inline bool IsEndChar(uint8_t charCode) { return charCode == scParMark || charCode == ccSectionBreak; }

inline uint32_t TagValue(const uint8_t* tag) {
  return uint32_t(tag[3]) | uint32_t(tag[4]) << 8 | uint32_t(tag[5]) << 16 | uint32_t(tag[6]) << 24;
}
inline void MakeTag(uint8_t* out, uint8_t kind, uint32_t value, uint8_t spare = 0) {
  out[0] = 0;
  out[1] = kind;
  out[2] = spare;
  out[3] = uint8_t(value);
  out[4] = uint8_t(value >> 8);
  out[5] = uint8_t(value >> 16);
  out[6] = uint8_t(value >> 24);
  out[7] = 1;
}
inline void AppendTag(TMemory& m, uint8_t kind, uint32_t value) {
  uint8_t t[kTagSize];
  MakeTag(t, kind, value);
  m.Append(t, kTagSize);
}

// One item of a stream: a tag, or a maximal run of text bytes.
struct TStreamItem {
  size_t Offset;
  size_t Length;  // kTagSize for a tag
  bool IsTag;
  uint8_t Kind;    // tags only
  uint32_t Value;  // tags only
};

// Forward scan. A truncated tag at the end is reported as text so a damaged
// stream never reads past its end.
class TStreamScanner {
 public:
  TStreamScanner(const uint8_t* data, size_t size) : p_(data), size_(size) {}
  explicit TStreamScanner(const TMemory& m) : TStreamScanner(m.Data(), m.Size()) {}
  bool Next(TStreamItem& item) {
    if (pos_ >= size_) return false;
    item.Offset = pos_;
    if (p_[pos_] == 0 && size_ - pos_ >= kTagSize) {
      item.IsTag = true;
      item.Length = kTagSize;
      item.Kind = p_[pos_ + 1];
      item.Value = TagValue(p_ + pos_);
      pos_ += kTagSize;
      return true;
    }
    const void* zero = pos_ + 1 < size_ ? std::memchr(p_ + pos_ + 1, 0, size_ - pos_ - 1) : nullptr;
    size_t end = zero ? size_t(static_cast<const uint8_t*>(zero) - p_) : size_;
    item.IsTag = false;
    item.Kind = 0;
    item.Value = 0;
    item.Length = end - pos_;
    pos_ = end;
    return true;
  }
  size_t Pos() const { return pos_; }

 private:
  const uint8_t* p_;
  size_t size_;
  size_t pos_ = 0;
};

// Start of the item that ends at `pos` (a tag when the byte before is 1).
inline size_t PrevItemStart(const uint8_t* data, size_t pos) {
  if (pos >= kTagSize && data[pos - 1] == 1) return pos - kTagSize;
  return pos - 1;
}
