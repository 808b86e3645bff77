/*
 * Reads the sfnt tables that measuring uses: vertical metrics and the symbol flag from OS/2, hhea
 * and cmap, and a kerning table from 'kern' or GPOS. Reads go through TByteReader, and the table
 * readers catch TDataError, keeping what they gathered before the failure. TKerningTable::Load
 * must run before MayStart or Amount. It sizes firsts_, fills pairs_ from 'kern' or else
 * subtables_ from GPOS, and flags each glyph that can start a pair. Amount then binary-searches
 * pairs_ or walks subtables_.
 */
#include "model/FontTables.h"

#include <algorithm>
#include <bit>
#include <map>
#include <set>

#include "base/ByteReader.h"
#include "base/Errors.h"

namespace {

TByteReader Reader(std::string_view s) { return TByteReader(s.data(), s.size()); }

// A reader positioned at `offset` of `table`, bounds-checked.
TByteReader At(const TByteReader& table, size_t offset) {
  // Working on a copy spanning the whole table lets LoadGpos jump to an offset while the caller's
  // reader keeps its place in a record list.
  TByteReader r = table.Sub(0, table.Size());
  r.Seek(offset);
  return r;
}

bool HasSymbolCmap(std::string_view cmap) {
  try {
    TByteReader r = Reader(cmap);
    // Skips the cmap version; numTables encoding records of platform, encoding and a 32-bit offset
    // follow. A truncated table ends the search as false.
    r.U16BE();
    unsigned n = r.U16BE();
    for (unsigned i = 0; i < n; ++i) {
      unsigned platform = r.U16BE(), encoding = r.U16BE();
      r.U32BE();
      if (platform == 3 && encoding == 0) return true;
    }
  } catch (const TDataError&) {
  }
  return false;
}

// Ranges of a coverage table (value = coverage index).
std::vector<TKerningTable::TRange> ReadCoverage(TByteReader r) {
  std::vector<TKerningTable::TRange> out;
  unsigned format = r.U16BE();
  unsigned n = r.U16BE();
  // Format 1 lists glyphs whose coverage index is their position; format 2 lists ranges whose
  // starting index rises by one per glyph (Step 1). Other formats give no ranges, so nothing is
  // covered.
  if (format == 1) {
    for (unsigned i = 0; i < n; ++i) {
      uint16_t g = r.U16BE();
      out.push_back({g, g, uint16_t(i), 0});
    }
  } else if (format == 2) {
    for (unsigned i = 0; i < n; ++i) {
      uint16_t first = r.U16BE(), last = r.U16BE(), base = r.U16BE();
      if (last >= first) out.push_back({first, last, base, 1});
    }
  }
  auto byFirst = [](const auto& a, const auto& b) { return a.First < b.First; };
  if (!std::is_sorted(out.begin(), out.end(), byFirst)) std::sort(out.begin(), out.end(), byFirst);
  return out;
}

// Ranges of a class definition (class 0 is left out: it is the default).
std::vector<TKerningTable::TRange> ReadClassDef(TByteReader r) {
  std::vector<TKerningTable::TRange> out;
  unsigned format = r.U16BE();
  // Format 1 gives one class per glyph from a start glyph, stored as single-glyph ranges; the
  // start + i limit stops the uint16_t cast from wrapping past glyph 0xFFFF. Class 0 is dropped
  // because Amount maps an uncovered glyph (-1) to class 0 anyway.
  if (format == 1) {
    unsigned start = r.U16BE(), n = r.U16BE();
    for (unsigned i = 0; i < n && start + i <= 0xFFFF; ++i) {
      uint16_t cls = r.U16BE();
      if (cls) out.push_back({uint16_t(start + i), uint16_t(start + i), cls, 0});
    }
  } else if (format == 2) {
    unsigned n = r.U16BE();
    for (unsigned i = 0; i < n; ++i) {
      uint16_t first = r.U16BE(), last = r.U16BE(), cls = r.U16BE();
      if (cls && last >= first) out.push_back({first, last, cls, 0});
    }
  }
  auto byFirst = [](const auto& a, const auto& b) { return a.First < b.First; };
  if (!std::is_sorted(out.begin(), out.end(), byFirst)) std::sort(out.begin(), out.end(), byFirst);
  return out;
}

// The value of `glyph` in sorted ranges, or -1.
int RangeValue(const std::vector<TKerningTable::TRange>& ranges, uint32_t glyph) {
  // Finds the last range starting at or before `glyph` and checks that it reaches it. For example,
  // a range {First 10, Last 20, Base 5, Step 1} gives glyph 13 the value 8 and glyph 21 the value
  // -1; a class range with Step 0 gives every glyph its Base.
  auto it = std::upper_bound(ranges.begin(), ranges.end(), glyph,
                             [](uint32_t g, const TKerningTable::TRange& r) { return g < r.First; });
  if (it == ranges.begin()) return -1;
  --it;
  if (glyph > it->Last) return -1;
  return int(it->Base + (glyph - it->First) * it->Step);
}

// Work allowed for one GPOS table: hostile tables can point many offsets at
// the same large subtable.
constexpr size_t kGposBudget = size_t(1) << 20;

// The budget is zeroed before throwing, so the per-subtable catch in LoadGpos can tell exhaustion,
// which aborts the whole table, from a damaged subtable, which is skipped.
void Spend(size_t& budget, size_t n) {
  if (n > budget) {
    budget = 0;
    throw TDataError("Kerning table too large");
  }
  budget -= n;
}

// Each of the low eight value-format bits adds one 16-bit field, so format 0x0005 makes a 4-byte
// record.
int ValueRecordSize(unsigned format) { return 2 * std::popcount(format & 0xFFu); }

// The x advance of a value record starting at the reader's position.
int16_t XAdvance(TByteReader r, unsigned format) {
  // XAdvance is the third field, and only the placement fields flagged by bits 0x1 and 0x2 precede
  // it; with format 0x0005, two bytes are skipped before the advance is read.
  if (!(format & 0x0004)) return 0;
  r.Skip(size_t(2 * std::popcount(format & 0x3u)));
  return r.I16BE();
}

}  // namespace

TFontDesignMetrics ReadDesignMetrics(std::string_view os2, std::string_view hhea, std::string_view cmap,
                                     int unitsPerEm, const TFontFallbackMetrics& fallback) {
  TFontDesignMetrics m;
  m.UnitsPerEm = unitsPerEm > 0 ? unitsPerEm : 1000;
  m.Ascent = fallback.Ascent;
  m.Descent = fallback.Descent;
  m.ExternalLeading = fallback.LineGap;
  m.AverageWidth = fallback.AverageWidth;
  int hAscent = 0, hDescent = 0, hGap = 0;
  bool haveHhea = false;
  try {
    TByteReader h = Reader(hhea);
    h.U32BE();
    hAscent = h.I16BE();
    hDescent = h.I16BE();
    hGap = h.I16BE();
    haveHhea = true;
  } catch (const TDataError&) {
  }
  bool haveWin = false, typo = false;
  try {
    TByteReader o = Reader(os2);
    o.U16BE();
    int avg = o.I16BE();
    if (avg > 0) m.AverageWidth = avg;
    // Offset 62 holds fsSelection; 68 starts sTypoAscender, sTypoDescender, sTypoLineGap,
    // usWinAscent and usWinDescent; ulCodePageRange1 follows at 78. A table too short for these
    // throws and keeps only what was set before.
    o.Seek(62);
    bool useTypo = o.U16BE() & 0x0080;  // fsSelection
    o.Seek(68);
    int typoAscent = o.I16BE(), typoDescent = o.I16BE(), typoGap = o.I16BE();
    int winAscent = o.U16BE(), winDescent = o.U16BE();
    if (useTypo && typoAscent - typoDescent > 0) {
      // The font asks to be spaced by its typographic metrics, as FreeType and
      // LibreOffice space it; its win metrics only bound the glyphs. Caladea
      // and similar stand-ins say so, and their win metrics are far taller.
      m.Ascent = typoAscent;
      m.Descent = -typoDescent;
      m.ExternalLeading = std::max(0, typoGap);
      typo = true;
    } else if (winAscent + winDescent > 0) {
      m.Ascent = winAscent;
      m.Descent = winDescent;
      haveWin = true;
    }
    m.CodePageRange = o.U32BE();
  } catch (const TDataError&) {
  }
  if (haveHhea && !typo) {
    // With win metrics, hhea only tops up the line gap. For example, win 1000 + 300 against an
    // hhea span of 800 - (-200) = 1000 leaves 400 - 300 = 100 of a 400 gap; a negative remainder
    // becomes 0.
    if (haveWin) {
      // The part of the line gap that the win ascent and descent do not already hold.
      m.ExternalLeading = std::max(0, hGap - ((m.Ascent + m.Descent) - (hAscent - hDescent)));
    } else if (hAscent - hDescent > 0) {
      m.Ascent = hAscent;
      m.Descent = -hDescent;
      m.ExternalLeading = std::max(0, hGap);
    }
  }
  m.Ascent = std::max(0, m.Ascent);
  m.Descent = std::max(0, m.Descent);
  m.ExternalLeading = std::max(0, m.ExternalLeading);
  m.Symbol = HasSymbolCmap(cmap) || (m.CodePageRange & 0x80000000u);
  return m;
}

void TKerningTable::Load(std::string_view kern, std::string_view gpos) {
  pairs_.clear();
  subtables_.clear();
  // firsts_ must be sized before loading, because LoadKern and MarkFirsts set its entries by glyph
  // id. GPOS is read only when 'kern' gave no nonzero pairs, so pairs_ and subtables_ are never
  // both filled.
  firsts_.assign(0x10000, false);
  LoadKern(kern);
  if (pairs_.empty()) LoadGpos(gpos);
  if (Empty()) firsts_.clear();
}

void TKerningTable::LoadKern(std::string_view kern) {
  std::map<uint32_t, int> sum;
  try {
    TByteReader r = Reader(kern);
    if (r.Size() < 4) return;
    // A first 16-bit value of 1 is the high half of Apple's 32-bit version, so the low half is
    // skipped and a 32-bit table count follows, the comma operator ordering the two reads; any
    // other version has a 16-bit count.
    unsigned version = r.U16BE();
    bool apple = version == 1;
    uint32_t count = apple ? (r.U16BE(), r.U32BE()) : r.U16BE();
    for (uint32_t t = 0; t < count && !r.AtEnd(); ++t) {
      size_t start = r.Pos();
      size_t length;
      unsigned format;
      bool usable;
      bool override = false;
      if (apple) {
        // Apple subtable header: 32-bit length, coverage with the format in its low byte, and a
        // skipped tuple index; any of the top three coverage flags makes the subtable unusable.
        length = r.U32BE();
        unsigned coverage = r.U16BE();
        r.U16BE();
        format = coverage & 0xFF;
        usable = (coverage & 0xE000) == 0;
      } else {
        // Subtable header: version skipped, 16-bit length, and coverage with the format in its
        // high byte; bit 0x8 makes its pairs replace earlier sums instead of adding to them.
        r.U16BE();
        length = r.U16BE();
        unsigned coverage = r.U16BE();
        format = coverage >> 8;
        usable = (coverage & 0x7) == 1;  // horizontal, not minimum values, not cross-stream
        override = coverage & 0x8;
      }
      if (format == 0 && usable) {
        unsigned n = r.U16BE();
        r.Skip(6);
        // The 16-bit length overflows in big tables: trust the pair count within the table.
        n = unsigned(std::min<size_t>(n, r.Remaining() / 6));
        for (unsigned i = 0; i < n; ++i) {
          uint32_t key = uint32_t(r.U16BE()) << 16;
          key |= r.U16BE();
          int v = r.I16BE();
          // Pairs from several subtables add up, so -50 and -20 for the same pair give -70, unless
          // a later override subtable sets the pair outright.
          if (override)
            sum[key] = v;
          else
            sum[key] += v;
        }
      }
      // A length that cannot be right stops the walk; pairs already read are kept.
      if (length < 6 || start + length > r.Size()) break;
      r.Seek(start + length);
    }
  } catch (const TDataError&) {
  }
  // std::map iterates keys in ascending order, so pairs_ comes out sorted for Amount's binary
  // search; zero sums are dropped and the others are clamped into int16_t.
  for (const auto& [key, v] : sum) {
    if (v == 0) continue;
    pairs_.push_back({key, int16_t(std::clamp(v, -32768, 32767))});
    firsts_[key >> 16] = true;
  }
}

void TKerningTable::LoadGpos(std::string_view gpos) {
  try {
    TByteReader table = Reader(gpos);
    TByteReader h = At(table, 0);
    h.U32BE();
    h.U16BE();
    size_t featureList = h.U16BE(), lookupList = h.U16BE();
    size_t budget = kGposBudget;
    // lookups is a std::set, so each lookup index is visited once and in ascending order, which
    // also orders subtables_ by lookup. seen (reused for lookup offsets) and seenSub stop a
    // repeated offset from being parsed twice.
    std::set<unsigned> lookups;
    std::set<size_t> seen, seenSub;
    TByteReader f = At(table, featureList);
    unsigned featureCount = f.U16BE();
    for (unsigned i = 0; i < featureCount; ++i) {
      uint32_t tag = f.U32BE();
      size_t offset = f.U16BE();
      if (tag != FontTag("kern") || !seen.insert(featureList + offset).second) continue;
      TByteReader feature = At(table, featureList + offset);
      feature.U16BE();
      unsigned n = feature.U16BE();
      Spend(budget, n);
      for (unsigned k = 0; k < n; ++k) lookups.insert(feature.U16BE());
    }
    TByteReader l = At(table, lookupList);
    unsigned lookupCount = l.U16BE();
    seen.clear();
    for (unsigned index : lookups) {
      if (index >= lookupCount) continue;
      size_t lookupOffset = lookupList + TByteReader(At(table, lookupList + 2 + 2 * index)).U16BE();
      if (!seen.insert(lookupOffset).second) continue;
      TByteReader lookup = At(table, lookupOffset);
      unsigned type = lookup.U16BE();
      lookup.U16BE();
      unsigned subCount = lookup.U16BE();
      Spend(budget, subCount);
      for (unsigned s = 0; s < subCount; ++s) {
        size_t sub = lookupOffset + lookup.U16BE();
        unsigned subType = type;
        if (type == 9) {  // extension: the real subtable lies further on
          TByteReader ext = At(table, sub);
          // An extension of any format other than 1 is skipped; its 32-bit offset is relative to
          // the extension subtable itself.
          if (ext.U16BE() != 1) continue;
          subType = ext.U16BE();
          sub += ext.U32BE();
        }
        if (subType != 2 || !seenSub.insert(sub).second) continue;
        Spend(budget, 1);
        try {
          TByteReader p = At(table, sub);
          TSubtable st;
          st.Lookup = int(index);
          st.Format = p.U16BE();
          size_t coverage = p.U16BE();
          unsigned vf1 = p.U16BE(), vf2 = p.U16BE();
          size_t recordSize = size_t(ValueRecordSize(vf1) + ValueRecordSize(vf2));
          st.Coverage = ReadCoverage(At(table, sub + coverage));
          Spend(budget, st.Coverage.size());
          if (st.Format == 1) {
            unsigned sets = p.U16BE();
            for (unsigned k = 0; k < sets; ++k) {
              TByteReader set = At(table, sub + p.U16BE());
              unsigned n = set.U16BE();
              // A count whose records cannot fit in the set is rejected before anything is
              // reserved or spent.
              if (size_t(n) * (2 + recordSize) > set.Remaining()) TByteReader::Overrun();
              Spend(budget, n + 1);
              std::vector<std::pair<uint16_t, int16_t>> pairs;
              pairs.reserve(n);
              for (unsigned q = 0; q < n; ++q) {
                uint16_t second = set.U16BE();
                // At copies the set reader so XAdvance reads at the record without moving `set`;
                // Skip then steps over both value records.
                pairs.push_back({second, XAdvance(At(set, set.Pos()), vf1)});
                set.Skip(recordSize);
              }
              auto bySecond = [](const auto& a, const auto& b) { return a.first < b.first; };
              if (!std::is_sorted(pairs.begin(), pairs.end(), bySecond)) {
                Spend(budget, n);  // fonts keep their pair sets sorted; damaged ones cost more
                std::stable_sort(pairs.begin(), pairs.end(), bySecond);
              }
              st.Sets.push_back(std::move(pairs));
            }
          } else if (st.Format == 2) {
            size_t class1 = p.U16BE(), class2 = p.U16BE();
            st.Class1Count = p.U16BE();
            st.Class2Count = p.U16BE();
            size_t cells = size_t(st.Class1Count) * st.Class2Count;
            // The counts multiply, so the matrix is checked to fit and paid for before reserving;
            // 1000 x 1000 classes would ask for a million cells.
            if (cells * recordSize > p.Remaining()) TByteReader::Overrun();
            Spend(budget, cells);
            st.Class1 = ReadClassDef(At(table, sub + class1));
            st.Class2 = ReadClassDef(At(table, sub + class2));
            Spend(budget, st.Class1.size() + st.Class2.size());
            st.Values.reserve(cells);
            for (size_t c = 0; c < cells; ++c) {
              st.Values.push_back(XAdvance(At(p, p.Pos()), vf1));
              p.Skip(recordSize);
            }
          } else {
            continue;
          }
          subtables_.push_back(std::move(st));
        } catch (const TDataError&) {
          if (!budget) throw;
          // A damaged subtable is skipped; the others still kern.
        }
      }
    }
  } catch (const TDataError&) {
  }
  MarkFirsts();
}

void TKerningTable::MarkFirsts() {
  // Coverage ranges may be many and wide: mark them through a difference array.
  std::vector<int32_t> diff(0x10001, 0);
  // A range [First, Last] adds one at First and removes it after Last; the 0x10001 slots leave
  // room after Last = 0xFFFF. Ranges [10,20] and [15,30] give depths 1, 2 and 1 over 10-14, 15-20
  // and 21-30, and all of these glyphs are marked.
  for (const TSubtable& st : subtables_)
    for (const TRange& r : st.Coverage) {
      ++diff[r.First];
      --diff[size_t(r.Last) + 1];
    }
  int32_t depth = 0;
  for (size_t g = 0; g < 0x10000; ++g) {
    depth += diff[g];
    if (depth > 0) firsts_[g] = true;
  }
}

int TKerningTable::Amount(uint32_t first, uint32_t second) const {
  if (!MayStart(first) || second > 0xFFFF) return 0;
  if (!pairs_.empty()) {
    uint32_t key = first << 16 | second;
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const auto& p, uint32_t k) { return p.first < k; });
    return it != pairs_.end() && it->first == key ? it->second : 0;
  }
  int total = 0;
  int doneLookup = -1;
  for (const TSubtable& st : subtables_) {
    if (st.Lookup == doneLookup) continue;  // the first matching subtable of a lookup applies
    int index = RangeValue(st.Coverage, first);
    if (index < 0) continue;
    if (st.Format == 1) {
      // A coverage index beyond the stored sets is ignored. A pair missing from its set leaves the
      // lookup open, so a later subtable of the same lookup may still answer.
      if (size_t(index) >= st.Sets.size()) continue;
      const auto& set = st.Sets[size_t(index)];
      auto it = std::lower_bound(set.begin(), set.end(), second,
                                 [](const auto& p, uint32_t g) { return p.first < g; });
      if (it == set.end() || it->first != second) continue;
      total += it->second;
    } else {
      // A glyph in no class range is class 0. For example, c1 = 2 and c2 = 3 with Class2Count 5
      // read Values[13].
      int c1 = std::max(0, RangeValue(st.Class1, first));
      int c2 = std::max(0, RangeValue(st.Class2, second));
      if (c1 >= st.Class1Count || c2 >= st.Class2Count) continue;
      total += st.Values[size_t(c1) * st.Class2Count + size_t(c2)];
    }
    doneLookup = st.Lookup;
  }
  return total;
}
