// Fonts, styles and the sprm rules of the DOC reader.
#include <algorithm>

#include "base/ByteReader.h"
#include "base/CodePages.h"
#include "base/Utf8.h"
#include "formats/doc/DocReaderCore.h"
#include "model/Fonts.h"

namespace doc {
namespace {
// The 16-colour palette of sprmCIco and sprmCHighlight, as 0x00BBGGRR.
constexpr int32_t kIcoColors[17] = {kAutoColor, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF,
                                    0x00FFFF,   0xFFFFFF, 0x800000, 0x808000, 0x008000, 0x800080, 0x000080,
                                    0x008080,   0x808080, 0xC0C0C0};

// Index 0 and any index outside 0..16 give kAutoColor.
int32_t IcoColor(int ico) { return ico >= 0 && ico <= 16 ? kIcoColors[ico] : kAutoColor; }

// A toggle operand: 0/1 as they are, 0x80 the style's value, 0x81 its opposite.
int32_t Toggle(int v, int32_t styleValue) {
  // Examples: 0x80 with a style value of 1 gives 1; 0x81 with 1 gives 0. With an undefined style,
  // 0x80 gives 0 and 0x81 gives 1. Any other nonzero operand gives 1.
  if (v == 0x80) return styleValue == kUndefined ? 0 : styleValue;
  if (v == 0x81) return styleValue == kUndefined || styleValue == 0 ? 1 : 0;
  return v ? 1 : 0;
}

// The listed kinds pass through unchanged; every other kind becomes ulSingle.
int32_t Underline(int kul) {
  switch (kul) {
    case 0: case 1: case 2: case 3: case 4: case 6: case 7: case 9: case 10: case 11: case 20: case 23:
    case 25: case 26: case 27: case 39: case 43: case 55:
      return kul;
    case 5: return ulSingle;  // hidden underline
    default: return ulSingle;
  }
}
}  // namespace

// ftc is a position in fonts_, which ReadFonts fills in table order. Out-of-range values give
// defaultFont_, whose value depends on whether ReadStyles has already set it.
int32_t TDocReader::FontIndex(int ftc) const {
  return ftc >= 0 && ftc < int(fonts_.size()) ? fonts_[ftc] : defaultFont_;
}

// The charset registered with the font picks the page for decoding 8-bit text.
int TDocReader::CodePageOfFont(int32_t font) const { return codepage::DecodingPage(FontManager().Charset(font)); }

// Each entry read pushes exactly one slot into fonts_, so a slot's position equals the font index
// that sprms and styles use.
void TDocReader::ReadFonts() {
  auto t = TableBytes(fpSttbfFfn);
  TFontManager& fm = FontManager();
  if (fib_.Word6) {
    // A total size, then entries of a length byte, four bytes and an 8-bit name.
    size_t pos = 2;
    while (pos < t.size()) {
      size_t len = size_t(t[pos]) + 1;
      if (pos + len > t.size() || len < 7) break;
      const uint8_t* e = t.data() + pos + 1;
      int charset = e[3];
      std::string name;
      // The name starts at entry byte 5 and ends at a zero byte or before the entry's last byte.
      for (size_t i = 5; i < len - 1 && e[i]; ++i) name += char(e[i]);
      int page = codepage::DecodingPage(charset);
      std::u16string wide;
      // Names with a symbol charset are decoded as page 1252.
      codepage::DecodeRun(page == codepage::kSymbol ? 1252 : page, name, wide);
      fonts_.push_back(fm.Register(Utf16ToUtf8(wide), charset));
      pos += len;
    }
  } else if (t.size() >= 4) {
    // The entry count is at offset 0, and entries start at offset 4.
    size_t count = TByteReader::Get16(t.data());
    size_t pos = 4;
    if (count == 0xFFFF) return;  // fonts are never listed with 16-bit lengths
    for (size_t k = 0; k < count && pos < t.size(); ++k) {
      size_t len = t[pos];
      if (pos + 1 + len > t.size()) break;
      const uint8_t* e = t.data() + pos + 1;
      // Only entries of 41 bytes or more carry a UTF-16 name at offset 39. Shorter ones still take
      // a slot, as defaultFont_, so later indexes do not shift.
      if (len >= 41) {
        int charset = e[3];
        std::u16string name;
        for (size_t i = 39; i + 1 < len; i += 2) {
          char16_t c = char16_t(e[i] | e[i + 1] << 8);
          if (c == 0) break;
          name += c;
        }
        fonts_.push_back(fm.Register(Utf16ToUtf8(name), charset));
      } else {
        fonts_.push_back(defaultFont_);
      }
      pos += 1 + len;
    }
  }
}

// styles_ is indexed by style number. Empty or too-short entries stay undefined. Every entry is 2
// length bytes followed by that many bytes.
void TDocReader::ReadStyles() {
  auto t = TableBytes(fpStshf);
  if (t.size() < 2) return;
  size_t cbStshi = TByteReader::Get16(t.data());
  if (2 + cbStshi > t.size() || cbStshi < 4) return;
  const uint8_t* stshi = t.data() + 2;
  // The style count is capped at 4096 entries.
  size_t cstd = std::min<size_t>(TByteReader::Get16(stshi), 4096);
  size_t cbBase = TByteReader::Get16(stshi + 2);
  // The default font comes from header offset 12. ReadFonts must run first, which Read does, or
  // FontIndex falls back.
  if (cbStshi >= 14) defaultFont_ = FontIndex(TByteReader::Get16(stshi + 12));
  styles_.resize(cstd);
  size_t pos = 2 + cbStshi;
  for (size_t i = 0; i < cstd && pos + 2 <= t.size(); ++i) {
    size_t cb = TByteReader::Get16(t.data() + pos);
    pos += 2;
    if (cb == 0) continue;
    if (pos + cb > t.size()) break;
    std::span<const uint8_t> std_ = t.subspan(pos, cb);
    pos += cb;
    // pos has already moved past this entry, so skipping it keeps the next entry aligned.
    if (cb < cbBase || cbBase < 8) continue;
    TDocStyle& s = styles_[i];
    s.Kind = std_[2] & 0x0F;
    // Base and Next are the upper 12 bits of their 16-bit words.
    s.Base = TByteReader::Get16(std_.data() + 2) >> 4;
    s.Next = TByteReader::Get16(std_.data() + 4) >> 4;
    size_t cupx = std_[4] & 0x0F;
    size_t p = cbBase;
    if (fib_.Word6) {
      if (p >= cb) continue;
      size_t n = std_[p];
      for (size_t k = 0; k < n && p + 1 + k < cb; ++k) s.Name += char(std_[p + 1 + k]);
      // The older name is a length byte, the characters, and one terminator byte; a 6-character
      // name moves p by 8.
      p += 1 + n + 1;
    } else {
      if (p + 2 > cb) continue;
      size_t n = TByteReader::Get16(std_.data() + p);
      std::u16string name;
      for (size_t k = 0; k < n && p + 2 + 2 * k + 1 < cb; ++k)
        name += char16_t(TByteReader::Get16(std_.data() + p + 2 + 2 * k));
      s.Name = Utf16ToUtf8(name);
      // The name is a 16-bit count, UTF-16 units and a 2-byte terminator; a 6-character name moves
      // p by 16.
      p += 2 + 2 * n + 2;
    }
    s.Defined = true;
    for (size_t u = 0; u < cupx && u < 2; ++u) {
      // Each property block starts at an even offset within the entry.
      if (p & 1) ++p;
      if (p + 2 > cb) break;
      size_t len = TByteReader::Get16(std_.data() + p);
      p += 2;
      if (p + len > cb) break;
      auto upx = std_.subspan(p, len);
      p += len;
      // For a paragraph style (Kind 1), the first block holds paragraph sprms after a 2-byte
      // prefix, and the second holds character sprms. For other kinds the character sprms come
      // from the last block read.
      if (s.Kind == 1 && u == 0)
        s.ParSprms = upx.size() >= 2 ? upx.subspan(2) : upx.subspan(0, 0);
      else
        s.CharSprms = upx;
    }
  }
  // Styles are resolved only after all are read, because a base can have a higher index than the
  // style built on it.
  for (size_t i = 0; i < styles_.size(); ++i) ResolveStyle(int(i));
}

// State 0 means not yet resolved, 1 means being resolved, and 2 means done. A style inherits from
// its base through recursion before applying its own sprms.
void TDocReader::ResolveStyle(int istd) {
  TDocStyle& s = styles_[istd];
  if (s.State == 2) return;
  TCharFormat baseChar = DefaultCharFormat();
  // Styles without a usable base start from size 20 and the default font.
  baseChar.Size = 20;
  baseChar.Font = defaultFont_;
  TParFormat basePar = DefaultParFormat();
  // Character styles start from undefined values, so only the fields their own sprms set are
  // filled.
  if (s.Kind == 2) baseChar = TCharFormat::Undefined();
  // A style that is its own ancestor takes the defaults where the cycle closes.
  s.State = 1;
  // A base is used only if it is in range, defined, of the same kind and not being resolved.
  // Example: A based on B, and B based on A; resolving A marks it 1, then B sees A in state 1 and
  // takes the defaults.
  if (s.Base >= 0 && s.Base < int(styles_.size()) && styles_[s.Base].Defined && styles_[s.Base].State != 1 &&
      styles_[s.Base].Kind == s.Kind) {
    ResolveStyle(s.Base);
    baseChar = styles_[s.Base].Char;
    basePar = styles_[s.Base].Par;
  }
  s.Char = baseChar;
  s.Par = basePar;
  TSprm sp;
  for (TSprmWalker w(s.ParSprms, fib_.Word6); w.Next(sp);) ApplyPar(s.Par, sp);
  // Toggles in a style resolve against its parent's formatting, not its own.
  for (TSprmWalker w(s.CharSprms, fib_.Word6); w.Next(sp);) ApplyChar(s.Char, baseChar, sp, nullptr);
  s.State = 2;
}

// style is what toggles and the reset sprm refer to. flags is null outside text runs, which drops
// the run-only cases.
void TDocReader::ApplyChar(TCharFormat& f, const TCharFormat& style, const TSprm& s, TRunFlags* flags) const {
  switch (s.Op) {
    case 0x0835: f.Bold = Toggle(s.U8(), style.Bold); break;
    case 0x0836: f.Italic = Toggle(s.U8(), style.Italic); break;
    case 0x0837: f.Strike = Toggle(s.U8(), style.Strike); break;
    case 0x0838: f.Outline = Toggle(s.U8(), style.Outline); break;
    case 0x0839: f.Shadow = Toggle(s.U8(), style.Shadow); break;
    case 0x083A: f.SmallCaps = Toggle(s.U8(), style.SmallCaps); break;
    case 0x083B: f.AllCaps = Toggle(s.U8(), style.AllCaps); break;
    case 0x0854: f.Engrave = Toggle(s.U8(), style.Engrave); break;
    case 0x0858: f.Emboss = Toggle(s.U8(), style.Emboss); break;
    case 0x2A53: f.DoubleStrike = Toggle(s.U8(), style.DoubleStrike); break;
    case 0x0800: if (flags) flags->Deleted = s.U8() != 0; break;
    case 0x0806: if (flags) flags->Data = s.U8() != 0; break;
    case 0x080A: if (flags) flags->Ole = s.U8() != 0; break;
    case 0x0855: if (flags) flags->Special = s.U8() != 0; break;
    case 0x0856: if (flags) flags->Object = s.U8() != 0; break;
    case 0x4A43: f.Size = std::clamp(s.U16(), 2, 3276); break;
    case 0x4A4F: case 0x4A3D: f.Font = FontIndex(s.U16()); break;
    case 0x4A30: {
      int istd = s.U16();
      f.CharStyle = -1;
      // CharStyle is reset even when the style number is invalid; only a defined character style's
      // formatting is merged.
      if (istd < int(styles_.size()) && styles_[istd].Defined && styles_[istd].Kind == 2) f.Apply(styles_[istd].Char);
      break;
    }
    case 0x2A3E: f.Underline = Underline(s.U8()); break;
    case 0x2A42: f.Color = IcoColor(s.U8()); break;
    case 0x2A0C: f.Highlight = IcoColor(s.U8()); break;
    case 0x6870: case 0x6877: {
      uint32_t cv = s.U32();
      // A high byte of 0xFF means automatic; otherwise the low 24 bits are the colour.
      int32_t color = (cv >> 24) == 0xFF ? kAutoColor : int32_t(cv & 0xFFFFFF);
      (s.Op == 0x6870 ? f.Color : f.UnderlineColor) = color;
      break;
    }
    // Values above 2 fall back to 0.
    case 0x2A48: f.VertPos = s.U8() <= 2 ? s.U8() : 0; break;
    // The value is halved by integer division, which truncates toward zero: -3 gives -1.
    case 0x4845: f.Position = s.I16() / 2; break;
    case 0x484B: f.Kerning = s.I16(); break;
    case 0x4852: f.Scale = std::clamp(s.U16(), 1, 600); break;
    case 0x8840: f.Spacing = s.I16(); break;
    case 0x486D: case 0x4873: {
      int lid = s.U16();
      // 0 takes the document default; values under 100 gain 1024 (9 becomes 1033); others are
      // kept.
      f.Language = lid == 0 ? DefaultLanguage() : lid < 100 ? lid + 1024 : lid;
      break;
    }
    case 0x2A33: {  // back to the paragraph style's formatting
      // This replaces every field, including those set by earlier sprms in the same list.
      f = style;
      break;
    }
    case 0x6A03:
      if (flags) {
        flags->HasPicture = true;
        flags->Special = true;
        flags->PicLocation = s.U32();
      }
      break;
    case 0x6A09:
      if (flags && s.Arg.size() >= 3) {
        flags->SymbolFont = s.Arg[0] | s.Arg[1] << 8;
        // The older layout stores a one-byte character; otherwise a 16-bit one is read when 4
        // bytes exist, else 0.
        char16_t c = fib_.Word6 ? char16_t(s.Arg[2]) : s.Arg.size() >= 4 ? char16_t(s.Arg[2] | s.Arg[3] << 8) : 0;
        if (c >= 0xF000 && c <= 0xF0FF) c &= 0xFF;
        flags->SymbolChar = c;
        flags->Special = true;
      }
      break;
    default: break;
  }
}

void TDocReader::ApplyPar(TParFormat& f, const TSprm& s) const {
  switch (s.Op) {
    case 0x2403: case 0x2461: {
      int jc = s.U8();
      // Values above 3 are folded to 3.
      f.Alignment = jc <= 3 ? jc : 3;
      break;
    }
    case 0x2405: f.KeepTogether = s.U8() != 0; break;
    case 0x2406: f.KeepWithNext = s.U8() != 0; break;
    case 0x2407: f.PageBreakBefore = s.U8() != 0; break;
    case 0x242A: f.NoHyphenation = s.U8() != 0; break;
    case 0x2431: f.WidowControl = s.U8() != 0; break;
    // Levels above 8 fall back to level 0.
    case 0x260A: f.ListLevel = s.U8() <= 8 ? s.U8() : 0; break;
    case 0x460B: {
      size_t ilfo = size_t(s.U16());
      // The override number maps through listOfLfo_, which ReadLists fills. Number 0 and unknown
      // numbers give 0, and the Word6 layout leaves the table empty.
      f.AutoList = ilfo < listOfLfo_.size() ? int32_t(listOfLfo_[ilfo]) : 0;
      break;
    }
    // Values above 9 become 9.
    case 0x2640: f.OutlineLevel = s.U8() <= 9 ? s.U8() : 9; break;
    case 0x6412: {
      int line = s.I16();
      int mult = s.Arg.size() >= 4 ? int16_t(s.Arg[2] | s.Arg[3] << 8) : 0;
      f.LineSpacing = line;
      // Only whether the second word is nonzero is kept, as a 0/1 flag.
      f.LineMultiple = mult ? 1 : 0;
      break;
    }
    case 0x840E: case 0x845D: f.RightIndent = s.I16(); break;
    case 0x840F: case 0x845E: f.LeftIndent = s.I16(); break;
    case 0x8411: case 0x8460: f.FirstIndent = s.I16(); break;
    case 0xA413: f.SpaceBefore = std::max(s.U16(), 0); break;
    case 0xA414: f.SpaceAfter = std::max(s.U16(), 0); break;
    default: break;
  }
}

}  // namespace doc
