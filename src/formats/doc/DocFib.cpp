#include "formats/doc/DocFib.h"

#include <algorithm>

#include "base/ByteReader.h"

int64_t TDocFib::StoryStart(int story) const {
  int64_t cp = 0;
  for (int i = 0; i < story && i < dsCount; ++i) cp += std::max(Ccp[i], 0);
  return cp;
}

bool IsWordFib(std::span<const uint8_t> s) {
  if (s.size() < 32) return false;
  uint16_t ident = TByteReader::Get16(s.data()), version = TByteReader::Get16(s.data() + 2);
  // Some writers put other identifiers; the version tells Word files apart.
  (void)ident;
  return version > 100;
}

TDocFib ReadFib(std::span<const uint8_t> s) {
  TByteReader r(s.data(), s.size());
  TDocFib f;
  f.Ident = r.U16();
  f.Version = r.U16();
  r.Seek(6);
  f.Lid = r.U16();
  r.Seek(10);
  uint16_t flags = r.U16();
  f.Complex = flags & 0x0004;
  f.Encrypted = flags & 0x0100;
  f.Table1 = flags & 0x0200;
  f.ExtChar = flags & 0x1000;
  // Word 6/95 writes versions 101 to 105; Word 97 and later 193 and above.
  f.Word6 = f.Version < 150;
  r.Seek(24);
  f.FcMin = r.U32();
  f.FcMac = r.U32();
  if (f.Word6) {
    r.Seek(20);
    f.Charset = r.U16();
    r.Seek(0x34);
    for (int i = 0; i < dsCount; ++i) f.Ccp[i] = r.I32();
    // The pairs run from 0x58 up to the text (or the end of the block).
    size_t end = std::min<size_t>(s.size(), std::max<uint32_t>(f.FcMin, 0x58));
    end = std::min<size_t>(end, 0x58 + 8 * 100);
    r.Seek(0x58);
    while (r.Pos() + 8 <= end) {
      TDocFib::TPair p;
      p.Fc = r.U32();
      p.Lcb = r.U32();
      f.Pairs.push_back(p);
    }
    return f;
  }
  r.Seek(32);
  uint16_t csw = r.U16();
  r.Skip(size_t(csw) * 2);
  uint16_t cslw = r.U16();
  size_t lw = r.Pos();
  if (cslw >= 11) {
    r.Seek(lw + 12);
    for (int i = 0; i < dsCount; ++i) f.Ccp[i] = r.I32();
  }
  r.Seek(lw + size_t(cslw) * 4);
  uint16_t pairs = r.U16();
  for (uint16_t i = 0; i < pairs && r.Has(8); ++i) {
    TDocFib::TPair p;
    p.Fc = r.U32();
    p.Lcb = r.U32();
    f.Pairs.push_back(p);
  }
  return f;
}
