/*
 * Provides a font platform for tests whose faces are plain structs. Each loaded design answers
 * table requests with OS/2, hhea, kern or GPOS, and a symbol cmap, all built in big-endian bytes
 * from the face's fields. Glyph ids come from FakeGlyph, so the kern pairs, the GPOS pairs and
 * GlyphIndexes all agree. The platform counts design loads and glyph lookups for tests to check.
 */
#include "testsupport/FakeFonts.h"

#include <algorithm>

#include "base/TextCompare.h"

namespace {

// Writes the low 16 bits of v, high byte first, as OpenType tables require.
void Put16(std::string& s, int v) {
  s += char(uint8_t(v >> 8));
  s += char(uint8_t(v));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, int(v >> 16));
  Put16(s, int(v & 0xFFFF));
}
void Set16(std::string& s, size_t at, int v) {
  s[at] = char(uint8_t(v >> 8));
  s[at + 1] = char(uint8_t(v));
}

// Turns the face's character kerning pairs into glyph pairs sorted by first glyph, then second.
// Both kern format 0 and GPOS coverage need this order.
std::vector<std::tuple<uint32_t, uint32_t, int>> GlyphPairs(const TFakeFace& f) {
  std::vector<std::tuple<uint32_t, uint32_t, int>> pairs;
  for (const auto& [a, b, v] : f.Kerning) pairs.emplace_back(FakeGlyph(f, a), FakeGlyph(f, b), v);
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

class TFakeDesign : public TFontDesign {
 public:
  // The face is held by value, so later edits to the platform's faces don't reach a design already
  // loaded.
  TFakeDesign(const TFakeFace& face, TFakeFontPlatform& platform) : face_(face), platform_(platform) {}
  std::string FamilyName() const override { return face_.Family; }
  int UnitsPerEm() const override { return face_.UnitsPerEm; }
  std::string Table(uint32_t tag) const override {
    if (tag == FontTag("OS/2")) return FakeOs2Table(face_);
    if (tag == FontTag("hhea")) return FakeHheaTable(face_);
    // Exactly one of kern and GPOS returns content, chosen by KerningInGpos; the other is empty.
    if (tag == FontTag("kern")) return face_.KerningInGpos ? std::string() : FakeKernTable(face_);
    if (tag == FontTag("GPOS")) return face_.KerningInGpos ? FakeGposTable(face_) : std::string();
    // For symbol faces, only a cmap header is returned: version 0, one encoding record for
    // platform 3, encoding 0, and offset 12.
    if (tag == FontTag("cmap") && face_.Symbol) {
      std::string s;
      Put16(s, 0);
      Put16(s, 1);
      Put16(s, 3);
      Put16(s, 0);
      Put32(s, 12);
      return s;
    }
    return {};
  }
  void GlyphIndexes(const char32_t* chars, size_t count, uint32_t* out) const override {
    // The count rises once per call, not once per character.
    ++platform_.GlyphCalls;
    for (size_t i = 0; i < count; ++i) out[i] = FakeGlyph(face_, chars[i]);
  }
  void GlyphAdvances(const uint32_t* glyphs, size_t count, int32_t* out) const override {
    // Glyphs without an entry get DefaultAdvance; if several characters map to the same glyph, the
    // last match wins.
    for (size_t i = 0; i < count; ++i) {
      out[i] = face_.DefaultAdvance;
      for (const auto& [ch, adv] : face_.Advances)
        if (FakeGlyph(face_, ch) == glyphs[i]) out[i] = adv;
    }
  }
  TFontFallbackMetrics FallbackMetrics() const override { return {}; }

 private:
  TFakeFace face_;
  TFakeFontPlatform& platform_;
};

}  // namespace

// Glyph 0 is the missing glyph. Symbol faces map U+F000–U+F0FF to 1–256, so U+F041 gives 0x42.
// Other faces use the code point plus 1 below U+FFFF.
uint32_t FakeGlyph(const TFakeFace& face, char32_t ch) {
  if (face.Symbol) return ch >= 0xF000 && ch <= 0xF0FF ? uint32_t(ch - 0xF000 + 1) : 0;
  return ch < 0xFFFF ? uint32_t(ch) + 1 : 0;
}

// An 86-byte version 1 OS/2 table. Offset 62 is fsSelection, where 0x0080 is the use-typo-metrics
// bit. Offsets 68–76 hold the typo and win metrics. 0x8000 at 78 sets the top bit of the first
// code page range, the symbol character set.
std::string FakeOs2Table(const TFakeFace& f) {
  std::string s(86, '\0');
  Set16(s, 0, 1);
  Set16(s, 2, f.AverageWidth);
  if (f.UseTypoMetrics) Set16(s, 62, 0x0080);
  Set16(s, 68, f.TypoAscent);
  Set16(s, 70, f.TypoDescent);
  Set16(s, 72, f.TypoLineGap);
  Set16(s, 74, f.WinAscent);
  Set16(s, 76, f.WinDescent);
  if (f.Symbol) Set16(s, 78, 0x8000);
  return s;
}

// Version 1.0, then ascender, descender and line gap, padded with zeros to the 36-byte hhea size.
std::string FakeHheaTable(const TFakeFace& f) {
  std::string s;
  Put32(s, 0x00010000);
  Put16(s, f.HheaAscent);
  Put16(s, f.HheaDescent);
  Put16(s, f.HheaLineGap);
  s.resize(36, '\0');
  return s;
}

// Kern version 0 with one subtable of length 14 + 6 per pair and coverage 1, horizontal format 0.
// It uses zero search fields and sorted pairs; three pairs give a length of 32.
std::string FakeKernTable(const TFakeFace& f) {
  auto pairs = GlyphPairs(f);
  std::string s;
  Put16(s, 0);
  Put16(s, 1);
  Put16(s, 0);
  Put16(s, int(14 + 6 * pairs.size()));
  Put16(s, 0x0001);
  Put16(s, int(pairs.size()));
  Put16(s, 0);
  Put16(s, 0);
  Put16(s, 0);
  for (const auto& [a, b, v] : pairs) {
    Put16(s, int(a));
    Put16(s, int(b));
    Put16(s, v);
  }
  return s;
}

// Each pair set lists the second glyphs and their kerning value for one first glyph. With value
// format 0x0004 only the x advance of the first glyph is stored.
std::string FakeGposTable(const TFakeFace& f) {
  // One 'kern' feature -> one lookup of type 2 -> one PairPos format 1 subtable.
  auto pairs = GlyphPairs(f);
  std::vector<uint32_t> firsts;
  for (const auto& [a, b, v] : pairs)
    if (firsts.empty() || firsts.back() != a) firsts.push_back(a);
  std::string sub;
  size_t setCount = firsts.size();
  Put16(sub, 1);  // format
  Put16(sub, 0);  // coverage offset, set below
  Put16(sub, 0x0004);
  Put16(sub, 0);
  Put16(sub, int(setCount));
  size_t offsets = sub.size();
  sub.resize(sub.size() + 2 * setCount, '\0');
  for (size_t k = 0; k < setCount; ++k) {
    Set16(sub, offsets + 2 * k, int(sub.size()));
    std::vector<std::pair<uint32_t, int>> set;
    for (const auto& [a, b, v] : pairs)
      if (a == firsts[k]) set.emplace_back(b, v);
    Put16(sub, int(set.size()));
    for (const auto& [b, v] : set) {
      Put16(sub, int(b));
      Put16(sub, v);
    }
  }
  // The coverage table follows the pair sets; it is format 1 and lists the first glyphs, already
  // ascending because the pairs are sorted.
  Set16(sub, 2, int(sub.size()));
  Put16(sub, 1);
  Put16(sub, int(setCount));
  for (uint32_t g : firsts) Put16(sub, int(g));

  std::string s;
  Put32(s, 0x00010000);
  Put16(s, 0);   // script list (unused)
  Put16(s, 10);  // feature list
  Put16(s, 0);   // lookup list, set below
  // Feature list: one 'kern' feature using lookup 0.
  Put16(s, 1);
  Put32(s, FontTag("kern"));
  Put16(s, 8);
  Put16(s, 0);
  Put16(s, 1);
  Put16(s, 0);
  // The header is 10 bytes and the feature list 14, so the lookup list starts at offset 24.
  size_t lookupList = s.size();
  Set16(s, 8, int(lookupList));
  Put16(s, 1);
  Put16(s, 4);
  // Lookup: type 2, flag 0, one subtable right after it.
  Put16(s, 2);
  Put16(s, 0);
  Put16(s, 1);
  Put16(s, 8);
  s += sub;
  return s;
}

// An exact bold/italic match in the family is returned at once. Otherwise the last regular face
// seen in the family is used, and failing that the platform's first face. Loads counts every call.
std::unique_ptr<TFontDesign> TFakeFontPlatform::LoadDesign(const std::string& family, bool bold, bool italic) {
  ++Loads;
  const TFakeFace* regular = nullptr;
  for (const TFakeFace& f : Faces) {
    if (!SameText(f.Family, family)) continue;
    if (f.Bold == bold && f.Italic == italic) return std::make_unique<TFakeDesign>(f, *this);
    if (!f.Bold && !f.Italic) regular = &f;
  }
  if (!regular) regular = &Faces.front();
  return std::make_unique<TFakeDesign>(*regular, *this);
}

// Registers the family in FamilyList and adds a bare face named after it. The caller fills in the
// face's metrics through the reference returned.
TFakeFace& TFakeFontPlatform::AddFamily(const std::string& name, std::vector<int> charsets, int pitchAndFamily) {
  FamilyList.push_back({name, std::move(charsets), pitchAndFamily});
  Faces.push_back({});
  Faces.back().Family = name;
  return Faces.back();
}
