// The DOC writer: the text as one 16-bit piece, property pages for runs and
// paragraphs, fonts, a minimal style sheet and the sections, made in memory
// as a compound file and handed to the save's frame in one piece.
#include "formats/doc/DocWriter.h"

#include <algorithm>
#include <cstring>

#include "base/ByteReader.h"
#include "base/CodePages.h"
#include "base/Utf8.h"
#include "formats/FontsInUse.h"
#include "formats/doc/CompoundWriter.h"
#include "formats/doc/DocFib.h"
#include "formats/doc/DocSections.h"
#include "model/Fonts.h"
#include "model/Sections.h"
#include "model/Tags.h"

namespace {
// The text begins at this byte of "WordDocument", so the FIB area before it is zero-filled and
// written last. The character at cp lies at 1536 + 2 * cp.
constexpr uint32_t kFcMin = 1536;
constexpr uint8_t kWordClass[16] = {0x06, 0x09, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

using TBytes = std::vector<uint8_t>;

// All multi-byte values are written little-endian, low byte first.
void Put16(TBytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(TBytes& b, uint32_t v) {
  Put16(b, uint16_t(v));
  Put16(b, uint16_t(v >> 16));
}
// Sprm8, Sprm16 and Sprm32 write the opcode and then a 1-, 2- or 4-byte operand. The opcode's top
// three bits must call for that same size, or TSprmWalker on the reading side would lose its
// place.
void Sprm8(TBytes& b, uint16_t op, int v) {
  Put16(b, op);
  b.push_back(uint8_t(v));
}
void Sprm16(TBytes& b, uint16_t op, int v) {
  Put16(b, op);
  Put16(b, uint16_t(v));
}
void Sprm32(TBytes& b, uint16_t op, uint32_t v) {
  Put16(b, op);
  Put32(b, v);
}

// The 16-colour palette index nearest to a highlight colour (0 none).
int HighlightIco(int32_t color) {
  static const int32_t kIco[17] = {-1, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
                                   0x800000, 0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0};
  // Index 0 is taken by the -1 placeholder, so the result is 0 only for the auto colour. A colour
  // that equals a table entry exactly gets that entry's index, and every other colour gets 7.
  if (color == kAutoColor) return 0;
  for (int i = 1; i <= 16; ++i)
    if (kIco[i] == color) return i;
  return 7;  // yellow
}

// Builds a run's character sprms. Flags are written only when they are set, the font number always
// goes out under three opcodes with the same value, and the size is left out at 20. Equal formats
// therefore give equal bytes, and WriteDoc compares these bytes to decide where runs break.
TBytes CharSprms(const TCharFormat& f, const TFontsInUse& fonts) {
  TBytes b;
  if (f.Bold) Sprm8(b, 0x0835, 1);
  if (f.Italic) Sprm8(b, 0x0836, 1);
  if (f.Strike) Sprm8(b, 0x0837, 1);
  if (f.Outline) Sprm8(b, 0x0838, 1);
  if (f.Shadow) Sprm8(b, 0x0839, 1);
  if (f.SmallCaps) Sprm8(b, 0x083A, 1);
  if (f.AllCaps) Sprm8(b, 0x083B, 1);
  if (f.Engrave) Sprm8(b, 0x0854, 1);
  if (f.Emboss) Sprm8(b, 0x0858, 1);
  if (f.DoubleStrike) Sprm8(b, 0x2A53, 1);
  int ftc = fonts.FontNumber(f.Font);
  Sprm16(b, 0x4A4F, ftc);
  Sprm16(b, 0x4A50, ftc);
  Sprm16(b, 0x4A51, ftc);
  // The size is clamped to 2..3276 before it is written.
  if (f.Size != 20) Sprm16(b, 0x4A43, std::clamp(f.Size, 2, 3276));
  if (f.Underline) Sprm8(b, 0x2A3E, f.Underline);
  // Only the low 24 bits of the colour are kept.
  if (f.Color != kAutoColor) Sprm32(b, 0x6870, uint32_t(f.Color) & 0xFFFFFF);
  if (f.UnderlineColor != kAutoColor) Sprm32(b, 0x6877, uint32_t(f.UnderlineColor) & 0xFFFFFF);
  if (f.Highlight != kAutoColor) Sprm8(b, 0x2A0C, HighlightIco(f.Highlight));
  if (f.VertPos == 1 || f.VertPos == 2) Sprm8(b, 0x2A48, f.VertPos);
  // The stored position is doubled on the way out, so 3 is written as 6.
  if (f.Position) Sprm16(b, 0x4845, f.Position * 2);
  if (f.Kerning) Sprm16(b, 0x484B, f.Kerning);
  if (f.Scale != 100 && f.Scale > 0) Sprm16(b, 0x4852, f.Scale);
  if (f.Spacing) Sprm16(b, 0x8840, f.Spacing);
  if (f.Language > 0) Sprm16(b, 0x486D, f.Language);
  return b;
}

// Builds a paragraph's exception: the style index first, then only the properties that differ from
// empty. Alignment and each indent are written under two opcodes with the same value, and
// undefined values count as 0, which means they are left out.
TBytes ParSprms(const TParFormat& f) {
  TBytes b;
  Put16(b, 0);  // istd: Normal
  int jc = f.Alignment == kUndefined ? 0 : std::clamp(f.Alignment, 0, 3);
  if (jc) {
    Sprm8(b, 0x2403, jc);
    Sprm8(b, 0x2461, jc);
  }
  auto twips = [](int32_t v) { return v == kUndefined ? 0 : v; };
  if (twips(f.LeftIndent)) {
    Sprm16(b, 0x840F, twips(f.LeftIndent));
    Sprm16(b, 0x845E, twips(f.LeftIndent));
  }
  if (twips(f.RightIndent)) {
    Sprm16(b, 0x840E, twips(f.RightIndent));
    Sprm16(b, 0x845D, twips(f.RightIndent));
  }
  if (twips(f.FirstIndent)) {
    Sprm16(b, 0x8411, twips(f.FirstIndent));
    Sprm16(b, 0x8460, twips(f.FirstIndent));
  }
  if (twips(f.SpaceBefore) > 0) Sprm16(b, 0xA413, f.SpaceBefore);
  if (twips(f.SpaceAfter) > 0) Sprm16(b, 0xA414, f.SpaceAfter);
  // The spacing is left out when it is undefined or when it is 240 with the multiple flag set.
  // Otherwise 0x6412 takes a 4-byte operand: the spacing, then 1 for a multiple or 0 for an exact
  // value.
  if (f.LineSpacing != kUndefined && !(f.LineSpacing == 240 && f.LineMultiple)) {
    Put16(b, 0x6412);
    Put16(b, uint16_t(f.LineSpacing));
    Put16(b, f.LineMultiple ? 1 : 0);
  }
  if (f.KeepTogether == 1) Sprm8(b, 0x2405, 1);
  if (f.KeepWithNext == 1) Sprm8(b, 0x2406, 1);
  if (f.PageBreakBefore == 1) Sprm8(b, 0x2407, 1);
  // Widow control is always written, as 1 or 0, while the other flags are written only when they
  // are on.
  Sprm8(b, 0x2431, f.WidowControl == 1 ? 1 : 0);
  if (f.NoHyphenation == 1) Sprm8(b, 0x242A, 1);
  // Only levels 0 through 8 are written.
  if (f.OutlineLevel >= 0 && f.OutlineLevel < 9) Sprm8(b, 0x2640, f.OutlineLevel);
  return b;
}

// A run begins at Cp, and its end is the next run's Cp, or the text length for the last run.
struct TRunOut {
  uint32_t Cp;
  TBytes Grpprl;
};

// Formatted disk pages: run ends, offsets, and the exceptions packed from the
// page's end, shared when equal on one page.
class TFkpWriter {
 public:
  TFkpWriter(bool paragraphs) : paragraphs_(paragraphs) {}
  // For paragraphs, the length is given in 2-byte words. An odd length takes one byte, (len + 1) /
  // 2, and an even one takes a 0 byte and then len / 2, so 7 bytes give 04 and 6 bytes give 00 03.
  // Character exceptions carry a plain length byte.
  void Add(uint32_t fc, uint32_t fcEnd, const TBytes& grpprl) {
    TBytes data;
    if (paragraphs_) {
      size_t len = grpprl.size();
      if (len & 1) {
        data.push_back(uint8_t((len + 1) / 2));
      } else {
        data.push_back(0);
        data.push_back(uint8_t(len / 2));
      }
      data.insert(data.end(), grpprl.begin(), grpprl.end());
    } else {
      data.push_back(uint8_t(grpprl.size()));
      data.insert(data.end(), grpprl.begin(), grpprl.end());
    }
    if (!Fits(data)) Flush();
    if (!Fits(data)) return;  // too long for any page: dropped (never wrong fields)
    // fcs_ holds one more boundary than there are runs. Each Add overwrites the last end with this
    // run's start and then pushes the new end, so Add(1536, 1546) followed by Add(1546, 1560)
    // leaves 1536, 1546, 1560.
    if (fcs_.empty()) fcs_.push_back(fc);
    fcs_.back() = fc;
    fcs_.push_back(fcEnd);
    size_t offset = 0;
    for (auto& [bytes, at] : stored_)
      if (bytes == data) offset = at;
    // An offset of 0 means the exception is not on the page yet. A stored exception can never sit
    // at 0, because the header grows from the front.
    if (!offset) {
      // The data is packed downward from top_ and rounded down to an even offset, so that half of
      // it fits in a byte. From 511, a size of 7 gives 504, and so does a size of 6.
      top_ = (top_ - data.size()) & ~size_t(1);
      offset = top_;
      stored_.emplace_back(data, offset);
      std::memcpy(page_ + offset, data.data(), data.size());
    }
    // The largest offset is below 512, so offset / 2 is at most 255.
    offsets_.push_back(uint8_t(offset / 2));
  }
  // Writes the n + 1 boundaries at the start of the page, then n entries right after them: 1 byte
  // each for characters, 13 for paragraphs, with the offset in the first byte. The run count goes
  // in byte 511. The first and last boundaries are kept for the bin table, and the page is cleared
  // for the next runs.
  void Flush() {
    if (offsets_.empty()) return;
    size_t n = offsets_.size();
    for (size_t i = 0; i <= n; ++i) TByteReader::Put32(page_ + 4 * i, fcs_[i]);
    size_t entry = paragraphs_ ? 13 : 1;
    // With 3 paragraph runs, the boundaries take 16 bytes, so the entries start at bytes 16, 29
    // and 42.
    for (size_t i = 0; i < n; ++i) page_[4 * (n + 1) + entry * i] = offsets_[i];
    page_[511] = uint8_t(n);
    firstFcs_.push_back(fcs_.front());
    lastFc_ = fcs_.back();
    pages_.emplace_back(page_, page_ + 512);
    std::memset(page_, 0, 512);
    fcs_.clear();
    offsets_.clear();
    stored_.clear();
    top_ = 511;
  }
  std::vector<TBytes> pages_;
  std::vector<uint32_t> firstFcs_;
  uint32_t lastFc_ = 0;

 private:
  // n counts the run being added. An exception that is already stored needs only room for the
  // header. A new one also needs its bytes plus one more for the even rounding in Add. For the
  // first character run on an empty page with 5 bytes of data, head is 9 and 9 + 5 + 1 = 15 must
  // be at most 511.
  bool Fits(const TBytes& data) const {
    size_t n = offsets_.size() + 1;
    size_t entry = paragraphs_ ? 13 : 1;
    size_t head = 4 * (n + 1) + entry * n;
    for (auto& [bytes, at] : stored_)
      if (bytes == data) return head <= top_;
    return head + data.size() + 1 <= top_;
  }
  bool paragraphs_;
  uint8_t page_[512] = {};
  // Byte 511 holds the run count, so packing begins just below it.
  size_t top_ = 511;
  std::vector<uint32_t> fcs_;
  std::vector<uint8_t> offsets_;
  std::vector<std::pair<TBytes, size_t>> stored_;
};

// Codes with no unit here return 0, and WriteDoc writes nothing for them.
uint16_t SpecialUnit(uint8_t code) {
  switch (code) {
    case scParMark: return 13;
    case scTab: return 9;
    case scLineBreak: return 11;
    case scPageBreak: return 12;
    case scColumnBreak: return 14;
    case scNbSpace: return 0xA0;
    case scNbHyphen: return 30;
    case scOptHyphen: return 31;
    case scEmDash: return 0x2014;
    case scEnDash: return 0x2013;
    case scEnSpace: return 0x2002;
    case scEmSpace: return 0x2003;
    case scQuarterSpace: return 0x2005;
    default: return 0;
  }
}
}  // namespace

// Turns the main story into 16-bit text. A paragraph run is recorded for each paragraph, and a
// character run each time the sprm bytes change. Then the property pages and section exceptions go
// into "WordDocument" behind the text, the tables go into "1Table", and the FIB at the front of
// "WordDocument" is filled in last.
void WriteDoc(TDoc& doc, const TDocSavingOptions& options, TWriteFrame& frame) {
  TFontsInUse fonts(doc);
  std::u16string text;
  std::vector<TRunOut> chars, pars;
  std::vector<uint32_t> sectionEnds;
  std::vector<const TSection*> sections;
  int32_t first = 0, last = doc.StoryParCount[stMain] - 1;
  if (options.RangeOnly) {
    // Range bounds are clamped into the story, and last is kept at or after first.
    first = std::clamp(options.Range.Start.Par, 0, last);
    last = std::clamp(options.Range.End.Par, first, last);
  }
  for (int32_t i = first; i <= last; ++i) {
    TPar& par = *doc.Par(i);
    pars.push_back({uint32_t(text.size()), ParSprms(par.Format)});
    TCharFormat f = par.StartFormat();
    TBytes current = CharSprms(f, fonts);
    // The starting format opens a run only when its bytes differ from the current run's, so
    // paragraphs formatted alike share one character run.
    if (chars.empty() || chars.back().Grpprl != current) chars.push_back({uint32_t(text.size()), current});
    bool ended = false;
    TStreamScanner s(par.Content);
    TStreamItem it;
    while (s.Next(it)) {
      // Format tags only change f. The run boundary is tested at the next content item, so a row
      // of tags in a row makes at most one new run.
      if (it.IsTag && IsFormatTag(it.Kind)) {
        f[it.Kind] = int32_t(it.Value);
        continue;
      }
      TBytes now = CharSprms(f, fonts);
      if (now != chars.back().Grpprl) chars.push_back({uint32_t(text.size()), std::move(now)});
      if (!it.IsTag) {
        // Text bytes are decoded with the code page of the font's character set. Symbol-set fonts
        // are decoded as 1252.
        int page = codepage::DecodingPage(FontManager().Charset(f.Font));
        std::string_view bytes(reinterpret_cast<const char*>(par.Content.Data() + it.Offset), it.Length);
        codepage::DecodeRun(page == codepage::kSymbol ? 1252 : page, bytes, text);
      } else if (it.Kind == tkUnicode) {
        text += char16_t(it.Value & 0xFFFF);
      } else if (it.Kind == tkSectionBreak) {
        text += u'\x0C';
        sectionEnds.push_back(uint32_t(text.size()));
        sections.push_back(HandleAs<TSection>(it.Value));
        ended = true;
      } else if (it.Kind == tkSpecial) {
        if (uint16_t u = SpecialUnit(uint8_t(it.Value))) {
          text += char16_t(u);
          // A paragraph mark written as a special already ends the paragraph, so no extra mark is
          // added below.
          if (u == 13) ended = true;
        }
      }
    }
    // Every paragraph's text ends with a 13; paragraph runs start at the cp that follows it.
    if (!ended) text += u'\r';
  }
  // An empty document still gets one default paragraph and one character run, so that no table is
  // left empty.
  if (text.empty()) {
    pars.push_back({0, ParSprms(DefaultParFormat())});
    chars.push_back({0, CharSprms(DefaultCharFormat(), fonts)});
    text = u"\r";
  }
  // The text after the last break forms one more section. It uses the document's last section, or
  // nullptr, which is written with no exception.
  if (sectionEnds.empty() || sectionEnds.back() != text.size()) {
    sectionEnds.push_back(uint32_t(text.size()));
    sections.push_back(doc.Sections.empty() ? nullptr : doc.Sections.back().get());
  }
  const uint32_t ccp = uint32_t(text.size());

  // "WordDocument": FIB, text, then the property pages on 512-byte boundaries.
  TBytes word(kFcMin, 0);
  // The text starts at kFcMin, 2 bytes per unit, so cp 10 lies at byte 1556.
  for (char16_t c : text) Put16(word, c);
  auto fcOf = [](uint32_t cp) { return kFcMin + 2 * cp; };
  TFkpWriter chpx(false), papx(true);
  // Each run ends where the next one starts; the last one ends at ccp.
  for (size_t i = 0; i < chars.size(); ++i)
    chpx.Add(fcOf(chars[i].Cp), fcOf(i + 1 < chars.size() ? chars[i + 1].Cp : ccp), chars[i].Grpprl);
  chpx.Flush();
  for (size_t i = 0; i < pars.size(); ++i)
    papx.Add(fcOf(pars[i].Cp), fcOf(i + 1 < pars.size() ? pars[i + 1].Cp : ccp), pars[i].Grpprl);
  papx.Flush();
  // This is the end of the text in the stream, taken before the section exceptions and pages are
  // added.
  const uint32_t fcMac = uint32_t(word.size());
  // Each section's exception follows the text.
  std::vector<uint32_t> sepx;
  for (const TSection* section : sections) {
    if (!section) {
      sepx.push_back(0xFFFFFFFF);
      continue;
    }
    // Each exception starts at an even offset.
    if (word.size() & 1) word.push_back(0);
    sepx.push_back(uint32_t(word.size()));
    std::vector<uint8_t> sprms = doc::SectionSprms(*section);
    Put16(word, uint16_t(sprms.size()));
    word.insert(word.end(), sprms.begin(), sprms.end());
  }
  // Padding to a 512-byte boundary puts every property page at a whole page number, offset / 512.
  word.resize((word.size() + 511) / 512 * 512, 0);
  // Adds one writer's pages to "WordDocument" and writes its bin table: the first boundary of each
  // page, the final end, then each page's number. Two pages placed from page 3 give three
  // boundaries and then 3, 4.
  auto pagesOut = [&](TFkpWriter& w, TBytes& table) {
    uint32_t pn = uint32_t(word.size() / 512);
    for (auto& p : w.pages_) word.insert(word.end(), p.begin(), p.end());
    for (uint32_t fc : w.firstFcs_) Put32(table, fc);
    Put32(table, w.lastFc_);
    for (size_t k = 0; k < w.pages_.size(); ++k) Put32(table, pn + uint32_t(k));
    return uint32_t(w.pages_.size());
  };

  TBytes table;
  struct TPair {
    int Index;
    uint32_t Fc, Lcb;
  };
  std::vector<TPair> pairs;
  // begin records where a table starts in "1Table", and end sets its length. The two calls must
  // come in pairs, and the FIB later stores each pair under its index.
  auto begin = [&](int index) { pairs.push_back({index, uint32_t(table.size()), 0}); };
  auto end = [&] { pairs.back().Lcb = uint32_t(table.size()) - pairs.back().Fc; };

  // Style sheet: Normal and Default Paragraph Font in the fixed slots.
  begin(fpStshf);
  {
    TBytes stshi;
    Put16(stshi, 15);      // cstd
    Put16(stshi, 10);      // cbSTDBaseInFile
    Put16(stshi, 1);       // fStdStylenamesWritten
    Put16(stshi, 0x5B);    // stiMaxWhenSaved
    Put16(stshi, 15);      // istdMaxFixedWhenSaved
    Put16(stshi, 0);       // nVerBuiltInNamesWhenSaved
    for (int k = 0; k < 3; ++k) Put16(stshi, 0);  // standard fonts: font 0
    Put16(table, uint16_t(stshi.size()));
    table.insert(table.end(), stshi.begin(), stshi.end());
    // Each style entry is preceded by its own byte size, and an unused slot is just a zero size.
    auto style = [&](uint16_t sti, int sgc, const char16_t* name, bool paragraph) {
      TBytes s;
      Put16(s, sti);
      Put16(s, uint16_t(sgc | 0xFFF0));              // no base
      Put16(s, uint16_t((paragraph ? 2 : 1) | 0));   // upx count, next 0
      Put16(s, 0);                                    // bchUpe
      Put16(s, 0);                                    // grfstd
      std::u16string n(name);
      Put16(s, uint16_t(n.size()));
      for (char16_t c : n) Put16(s, c);
      Put16(s, 0);
      // The exceptions start at an even offset within the entry.
      if (s.size() & 1) s.push_back(0);
      // A paragraph style carries a 2-byte paragraph exception holding 0 before its empty
      // character exception.
      if (paragraph) {
        Put16(s, 2);
        Put16(s, 0);
      }
      Put16(s, 0);  // no character exception
      Put16(table, uint16_t(s.size()));
      table.insert(table.end(), s.begin(), s.end());
    };
    // The slot count matches the 15 written as cstd. Normal is at slot 0, Default Paragraph Font
    // at slot 10, and every other slot is empty.
    for (int k = 0; k < 15; ++k) {
      if (k == 0)
        style(0, 1, u"Normal", true);
      else if (k == 10)
        style(65, 2, u"Default Paragraph Font", false);
      else
        Put16(table, 0);
    }
  }
  end();

  // Section table: the section ends and their exceptions.
  begin(fpPlcfSed);
  // Section ends, starting from cp 0, followed by one 12-byte descriptor per section that holds
  // its exception's offset. A single section of 120 cps gives 0, 120 and then one descriptor.
  Put32(table, 0);
  for (uint32_t e : sectionEnds) Put32(table, e);
  for (size_t k = 0; k < sectionEnds.size(); ++k) {
    Put16(table, 0);
    Put32(table, sepx[k]);
    Put16(table, 0);
    Put32(table, 0xFFFFFFFF);
  }
  end();

  begin(fpPlcfBteChpx);
  uint32_t chpPages = pagesOut(chpx, table);
  end();
  begin(fpPlcfBtePapx);
  uint32_t papPages = pagesOut(papx, table);
  end();

  // Fonts: names cut so the entry's size fits its length byte.
  begin(fpSttbfFfn);
  // The font count, then 0 for the size of any extra data per entry.
  Put16(table, uint16_t(fonts.Fonts().size()));
  Put16(table, 0);
  for (int32_t font : fonts.Fonts()) {
    std::u16string name;
    name = Utf8ToUtf16(FontManager().Name(font));
    // Cutting the name to 100 units caps an entry at 5 + 34 + 200 + 2 = 241 bytes, which still
    // fits the single length byte.
    if (name.size() > 100) name.resize(100);
    TBytes e;
    e.push_back(0x26);  // variable pitch, TrueType, Swiss
    Put16(e, 400);
    e.push_back(uint8_t(FontManager().Charset(font)));
    e.push_back(0);
    e.resize(e.size() + 10 + 24, 0);
    for (char16_t c : name) Put16(e, c);
    Put16(e, 0);
    table.push_back(uint8_t(e.size()));
    table.insert(table.end(), e.begin(), e.end());
  }
  end();

  // Document properties: the default tab stop and little else.
  begin(fpDop);
  {
    TBytes dop(544, 0);
    dop[10] = 0xD0;  // dxaTab 720
    dop[11] = 0x02;
    table.insert(table.end(), dop.begin(), dop.end());
  }
  end();

  // The piece table: one 16-bit piece.
  begin(fpClx);
  // One descriptor covers all the text: cps 0 and ccp, then the text's offset kFcMin. The length,
  // 16, is 4 bytes per cp plus the 8-byte descriptor.
  table.push_back(2);
  Put32(table, 4 * 2 + 8);
  Put32(table, 0);
  Put32(table, ccp);
  Put16(table, 0);
  Put32(table, kFcMin);
  Put16(table, 0);
  end();

  // The FIB.
  uint8_t* fib = word.data();
  // fib points into word, so it is taken only after word has reached its final size. Any later
  // growth could move the buffer.
  auto w16 = [&](size_t at, uint16_t v) {
    fib[at] = uint8_t(v);
    fib[at + 1] = uint8_t(v >> 8);
  };
  auto w32 = [&](size_t at, uint32_t v) { TByteReader::Put32(fib + at, v); };
  w16(0, 0xA5EC);
  w16(2, 193);
  w16(6, 1033);
  w16(10, 0x1200);
  w16(12, 101);
  w32(24, kFcMin);
  w32(28, fcMac);
  w16(32, 14);
  w16(62, 22);
  // The length of the whole stream, counting padding and property pages.
  w32(64, uint32_t(word.size()));
  w32(76, ccp);
  w32(64 + 13 * 4, chpPages);
  w32(64 + 16 * 4, papPages);
  w16(152, 164);
  // Each table's offset and length go 8 bytes apart by index, so index 1 lands at 162 and 166.
  for (const TPair& p : pairs) {
    w32(154 + 8 * size_t(p.Index), p.Fc);
    w32(158 + 8 * size_t(p.Index), p.Lcb);
  }
  fib[1018] = 2;
  fib[1020] = 217;
  w16(1466, 2);
  w16(1468, 0x010C);

  // The two streams and the root class are built into one compound file in memory and written to
  // the frame in one call.
  TCompoundWriter cf;
  cf.SetRootClass(kWordClass);
  cf.Add(u"WordDocument", TMemory(word.data(), word.size()));
  cf.Add(u"1Table", TMemory(table.data(), table.size()));
  TMemory file = cf.Build();
  frame.Write(file.Data(), file.Size());
}
