// List definitions (PlfLst) and their overrides (PlfLfo) of Word 97 files.
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "base/ByteReader.h"
#include "formats/doc/DocReaderCore.h"
#include "model/Document.h"
#include "model/Lists.h"

namespace doc {

// Reads one list level and leaves r just past it, so levels can be read back to back. The level
// has a 28-byte fixed part, then a paragraph exception of lvlf[25] bytes, then a character
// exception of lvlf[24] bytes, then a 16-bit count of UTF-16 units of level text.
void TDocReader::ReadLevel(TByteReader& r, TListLevel& level) const {
  auto lvlf = r.Bytes(28);
  // The start number is read as signed and kept in 0..32767, so a stored 0xFFFFFFFF (-1) becomes
  // 0.
  level.StartAt = std::clamp(int32_t(TByteReader::Get32(lvlf.data())), 0, 32767);
  level.NumberType = lvlf[4];
  // Alignment is the low two bits of byte 5, and the value 3 is folded to 2.
  level.ParDelta.Alignment = std::min(lvlf[5] & 3, 2);
  level.Legal = (lvlf[5] >> 2) & 1;
  level.NoRestart = (lvlf[5] >> 3) & 1;
  level.Follow = std::min<uint8_t>(lvlf[15], 2);
  // The paragraph exception comes first, then the character exception.
  auto papx = r.Bytes(lvlf[25]);
  auto chpx = r.Bytes(lvlf[24]);
  TSprm s;
  for (TSprmWalker w(papx, false); w.Next(s);) ApplyPar(level.ParDelta, s);
  const TCharFormat none = TCharFormat::Undefined();
  // The style passed is TCharFormat::Undefined(), so operands 0x80/0x81 resolve against undefined
  // values and not against a real style. Flags is null, so sprms that only set run flags are
  // ignored here.
  for (TSprmWalker w(chpx, false); w.Next(s);) ApplyChar(level.CharDelta, none, s, nullptr);
  size_t n = r.U16();
  std::u16string text;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = r.U16();
    // Units from 0xF000 to 0xF0FF keep only their low byte; for example 0xF0B7 becomes 0xB7.
    if (c >= 0xF000 && c <= 0xF0FF) c &= 0xFF;
    text += c;
  }
  level.LevelText = std::move(text);
}

// This does nothing for the Word6 layout. It first collects definitions by identifier, then makes
// one TAutoList per override. It fills listOfLfo_ so that entry n holds the handle of override
// number n; ApplyPar's list sprm looks numbers up there.
void TDocReader::ReadLists() {
  if (fib_.Word6) return;
  auto lst = TableBytes(fpPlfLst);
  auto lfo = TableBytes(fpPlfLfo);
  // At least the 2-byte definition count and the 4-byte override count must be present.
  if (lst.size() < 2 || lfo.size() < 4) return;
  // Definitions by identifier.
  struct TDef {
    uint8_t Simple = 0;
    std::array<TListLevel, kListLevels> Levels;
  };
  std::unordered_map<int32_t, TDef> defs;
  try {
    // The levels follow the table the FIB measures.
    TByteReader r(lst.data(), table_.Size() - size_t(lst.data() - table_.Data()));
    size_t count = r.U16();
    std::vector<std::pair<int32_t, bool>> heads;
    for (size_t i = 0; i < count; ++i) {
      auto lstf = r.Bytes(28);
      // All 28-byte headers come first, then their levels in the same order. Each header gives its
      // identifier from bytes 0..3 and a simple flag from bit 0 of byte 26.
      heads.emplace_back(int32_t(TByteReader::Get32(lstf.data())), lstf[26] & 1);
    }
    for (auto [id, simple] : heads) {
      TDef list;
      list.Simple = simple;
      // A simple list stores one level; the other levels keep their default-constructed values.
      for (int l = 0; l < (simple ? 1 : kListLevels); ++l) ReadLevel(r, list.Levels[size_t(l)]);
      defs.emplace(id, std::move(list));
    }
  } catch (const TDataError&) {
    // The definitions read so far stand.
  }
  std::unordered_map<int32_t, uint32_t> plain;  // definitions used without overrides
  try {
    TByteReader r(lfo.data(), lfo.size());
    // The count is capped by what 16-byte headers could fill, so a huge stored count cannot drive
    // the allocations below.
    size_t count = std::min<size_t>(r.U32(), lfo.size() / 16);
    std::vector<std::pair<int32_t, int>> heads;
    for (size_t i = 0; i < count; ++i) {
      auto e = r.Bytes(16);
      heads.emplace_back(int32_t(TByteReader::Get32(e.data())), e[12]);
    }
    // Index 0 stays 0 and means no list; entry i+1 belongs to the i-th override.
    listOfLfo_.assign(count + 1, 0);
    for (size_t i = 0; i < count; ++i) {
      auto [id, levels] = heads[i];
      auto def = defs.find(id);
      if (r.Remaining() >= 4) r.Skip(4);
      if (def == defs.end()) {
        // Skip what this override holds, without a definition to apply it to.
        for (int k = 0; k < levels && r.Remaining() >= 8; ++k) {
          r.Skip(4);
          uint8_t flags = r.U8();
          r.Skip(3);
          if (flags & 0x20) {
            TListLevel scratch;
            ReadLevel(r, scratch);
          }
        }
        continue;
      }
      // Overrides that change no level share one list per definition. If overrides 1 and 3 both
      // name identifier 7 with no levels, both map to one TAutoList whose OverrideNumbers is {1,
      // 3}.
      if (levels == 0) {
        if (auto p = plain.find(id); p != plain.end()) {
          listOfLfo_[i + 1] = p->second;
          if (TAutoList* l = ListOf(p->second)) l->OverrideNumbers.push_back(int32_t(i + 1));
          continue;
        }
      }
      auto list = std::make_unique<TAutoList>();
      list->Simple = def->second.Simple;
      list->ListId = id;
      list->Levels = def->second.Levels;
      list->OverrideNumbers.push_back(int32_t(i + 1));
      for (int k = 0; k < levels; ++k) {
        int32_t start = r.I32();
        uint8_t flags = r.U8();
        r.Skip(3);
        size_t ilvl = flags & 0x0F;
        TListLevel replaced;
        // The replacement level is read before the ilvl range check, so r stays aligned even when
        // the level index is out of range.
        if (flags & 0x20) ReadLevel(r, replaced);
        if (ilvl >= kListLevels) continue;
        if (flags & 0x20) list->Levels[ilvl] = replaced;
        if (flags & 0x10) list->Levels[ilvl].StartAt = std::clamp(start, 0, 32767);
      }
      // The handle is taken before the move, because afterwards list no longer owns the object.
      uint32_t handle = list->Handle();
      context_.Doc.AutoLists.push_back(std::move(list));
      listOfLfo_[i + 1] = handle;
      if (levels == 0) plain[id] = handle;
    }
  } catch (const TDataError&) {
    // The overrides read so far stand.
  }
}

}  // namespace doc
