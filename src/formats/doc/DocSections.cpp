// Section properties: the reader's rules for section sprms and the writer's
// exception of a section.
#include <algorithm>

#include "base/ByteReader.h"
#include "formats/doc/DocReaderCore.h"
#include "formats/doc/DocSections.h"
#include "model/Sections.h"

namespace doc {

// Maps one sprm onto the section's page block, page-number format or start number; any opcode not
// listed leaves the section as it was. The paper width and height cases ignore a zero operand, so
// a zero keeps whatever size was set before.
void ApplySection(TSection& s, const TSprm& sp) {
  TPageBlock& p = s.Page;
  switch (sp.Op) {
    case 0x300A: p.DifferentFirstPage = sp.U8() != 0; break;
    case 0xB01F: if (sp.U16() > 0) p.PaperWidth = sp.U16(); break;
    case 0xB020: if (sp.U16() > 0) p.PaperHeight = sp.U16(); break;
    // Only operand 2 sets landscape; any other operand, including 1, clears it.
    case 0x301D: p.Landscape = sp.U8() == 2; break;
    case 0xB021: p.LeftMargin = sp.U16(); break;
    case 0xB022: p.RightMargin = sp.U16(); break;
    // Top and bottom margins arrive signed and only their size is kept, so -1440 and 1440 both
    // give 1440.
    case 0x9023: p.TopMargin = std::abs(sp.I16()); break;
    case 0x9024: p.BottomMargin = std::abs(sp.I16()); break;
    case 0xB017: p.HeaderDistance = sp.U16(); break;
    case 0xB018: p.FooterDistance = sp.U16(); break;
    case 0x300E: {
      // Arabic, upper and lower Roman, upper and lower letters.
      static const uint8_t kFormats[5] = {0, 4, 3, 2, 1};
      // Operands 0 to 4 go through kFormats (1 gives 4, 2 gives 3, 4 gives 1), and 5 or more falls
      // back to 0.
      s.PageNumberFormat = sp.U8() < 5 ? kFormats[sp.U8()] : 0;
      break;
    }
    // U16 can be up to 65535, so the start is clamped into 0..32767; 40000 becomes 32767.
    case 0x501C: s.PageNumberStart = std::clamp(sp.U16(), 0, 32767); break;
    default: break;
  }
}

// Builds a sprm group that ApplySection reads back. Each op writes the opcode low byte first, then
// `size` operand bytes low byte first, so op(0xB01F, 2, 12240) gives 1F B0 D0 2F.
std::vector<uint8_t> SectionSprms(const TSection& s) {
  std::vector<uint8_t> b;
  auto op = [&](uint16_t code, int size, int32_t v) {
    b.push_back(uint8_t(code));
    b.push_back(uint8_t(code >> 8));
    for (int k = 0; k < size; ++k) b.push_back(uint8_t(uint32_t(v) >> (8 * k)));
  };
  const TPageBlock& p = s.Page;
  op(0xB01F, 2, p.PaperWidth);
  op(0xB020, 2, p.PaperHeight);
  if (p.Landscape) op(0x301D, 1, 2);
  op(0xB021, 2, p.LeftMargin);
  op(0xB022, 2, p.RightMargin);
  op(0x9023, 2, p.TopMargin);
  op(0x9024, 2, p.BottomMargin);
  op(0xB017, 2, p.HeaderDistance);
  op(0xB018, 2, p.FooterDistance);
  if (p.DifferentFirstPage) op(0x300A, 1, 1);
  static const uint8_t kNfc[5] = {0, 4, 3, 2, 1};
  // kNfc is its own inverse (1 and 4 swap, 2 and 3 swap), so a format read through ApplySection
  // comes back to the same operand. Format 0 writes nothing because the reader's default is
  // already 0.
  if (s.PageNumberFormat > 0 && s.PageNumberFormat < 5) op(0x300E, 1, kNfc[s.PageNumberFormat]);
  // A negative start writes nothing; otherwise 0x3011 with operand 1 goes before the start value
  // itself.
  if (s.PageNumberStart >= 0) {
    op(0x3011, 1, 1);
    op(0x501C, 2, s.PageNumberStart);
  }
  return b;
}

// Reads the section's exception from "WordDocument": a 16-bit byte count, then that many sprm
// bytes. The count and the position are checked against the stream's size before anything is read,
// and 0xFFFFFFFF (what the writer stores for a section with no exception) leaves the section
// untouched.
void TDocReader::ReadSectionProperties(size_t index, TSection& s) const {
  if (index >= sepxAt_.size()) return;
  uint32_t fc = sepxAt_[index];
  if (fc == 0xFFFFFFFF || uint64_t(fc) + 2 > word_.Size()) return;
  size_t cb = TByteReader::Get16(word_.Data() + fc);
  if (cb > word_.Size() - fc - 2) return;
  TSprmWalker w({word_.Data() + fc + 2, cb}, fib_.Word6);
  TSprm sp;
  while (w.Next(sp)) ApplySection(s, sp);
  // Normalize and then UpdateTextWidth run once, after every sprm, so the text width is taken from
  // the final paper size and margins.
  s.Page.Normalize();
  s.Page.UpdateTextWidth();
}

}  // namespace doc
