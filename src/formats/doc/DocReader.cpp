// The DOC reader: streams, piece table, property runs and the stories' text.
#include "formats/doc/DocReader.h"

#include <algorithm>

#include "base/ByteReader.h"
#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "formats/doc/DocReaderCore.h"
#include "model/Fonts.h"
#include "model/ParBuilder.h"
#include "model/Sections.h"

namespace doc {
namespace {
// Larger compound files are not documents this program opens.
constexpr size_t kMaxFileSize = size_t(1) << 31;

[[noreturn]] void Bad() { throw TDataError("The document is damaged."); }
}  // namespace

// cf_ reads from the span, so the bytes behind file must outlive the reader; ReadDoc keeps them
// alive while Read runs.
TDocReader::TDocReader(TReadContext& context, std::span<const uint8_t> file) : context_(context), cf_(file) {}

// The sum is taken in 64 bits, so Fc 0xFFFFFFF0 with Lcb 0x20 is rejected instead of wrapping to a
// small value. A zero length also gives an empty span.
std::span<const uint8_t> TDocReader::TableBytes(int pair) const {
  TDocFib::TPair p = fib_.Pair(pair);
  if (p.Lcb == 0 || uint64_t(p.Fc) + p.Lcb > table_.Size()) return {};
  return {table_.Data() + p.Fc, p.Lcb};
}

// The order of steps matters. Fonts come before styles, because of the default font and font
// indexes. The pieces, runs and section ends must all exist before ReadStory.
void TDocReader::Read() {
  if (!cf_.Read(u"WordDocument", word_)) Bad();
  if (!IsWordFib(word_.Bytes())) Bad();
  fib_ = ReadFib(word_.Bytes());
  // An encrypted file is reported to the user and reading stops with TAbort, not with a damage
  // error.
  if (fib_.Encrypted) {
    ShowMessage(Format("Document \"%s\" cannot be opened because Korvelin does not support MS Word encrypted "
                       "documents.",
                       context_.Options.FileName.filename().string()),
                TPromptIcon::Information);
    throw TAbort();
  }
  if (fib_.Word6) {
    // In the Word6 layout, the tables live in the WordDocument stream itself.
    table_ = word_;
    if (fib_.Charset == 256) macCodePage_ = codepage::kMacRoman;
  } else if (!cf_.Read(fib_.Table1 ? u"1Table" : u"0Table", table_)) {
    Bad();
  }
  // No "Data" stream is no failure: only pictures and long paragraph properties live there.
  cf_.Read(u"Data", data_);
  ReadFonts();
  ReadStyles();
  ReadLists();
  ReadPieces();
  ReadRuns(fpPlcfBteChpx, false, chpx_);
  ReadRuns(fpPlcfBtePapx, true, papx_);
  ReadSections();

  TDoc& doc = context_.Doc;
  doc.Sections.clear();
  // The first section gets properties entry 0. ReadStory appends one more section at each section
  // break.
  doc.Sections.push_back(std::make_unique<TSection>(&doc));
  ReadSectionProperties(0, *doc.Sections.back());
  TParBuilder b(&context_.Doc, styles_.empty() ? DefaultCharFormat() : styles_[0].Char);
  // The main story is cut to the text actually loaded into units_.
  int64_t mainEnd = std::min<int64_t>(fib_.Ccp[dsMain], int64_t(units_.size()));
  ReadStory(0, mainEnd, b, true);
  TParFormat last = styles_.empty() ? DefaultParFormat() : styles_[0].Par;
  // last is the formatting given to text left without a closing paragraph mark.
  auto pars = b.Take(last);
  // The new paragraphs replace whatever the main story held.
  doc.RemovePars(0, doc.StoryParCount[stMain]);
  doc.InsertPars(0, std::move(pars), stMain);
}

// ---------------------------------------------------------------- pieces

void TDocReader::ReadPieces() {
  auto clx = TableBytes(fpClx);
  int64_t total = 0;
  // total is the sum of the positive story lengths plus one, capped at the stream's byte count.
  for (int i = 0; i < dsCount; ++i) total += std::max(fib_.Ccp[i], 0);
  // Characters take a byte at least: more than the stream holds is damage.
  total = std::min<int64_t>(total + 1, int64_t(word_.Size()));
  // Word 6/95 pieces are 8-bit unless the file uses the Word 97 encoding.
  const bool encoded = !fib_.Word6 || fib_.ExtChar;
  size_t pos = 0;
  std::span<const uint8_t> plc;
  // The clx is a run of property blocks (kind 1, 16-bit length), each kept in prcs_ by position,
  // followed by one piece table (kind 2, 32-bit length). Any other byte ends the scan.
  while (pos < clx.size()) {
    uint8_t kind = clx[pos];
    if (kind == 1) {
      if (pos + 3 > clx.size()) break;
      size_t cb = TByteReader::Get16(clx.data() + pos + 1);
      if (pos + 3 + cb > clx.size()) break;
      prcs_.push_back(clx.subspan(pos + 3, cb));
      pos += 3 + cb;
    } else if (kind == 2) {
      if (pos + 5 > clx.size()) break;
      size_t lcb = TByteReader::Get32(clx.data() + pos + 1);
      // The piece table's length is cut to the bytes that remain.
      if (lcb > clx.size() - pos - 5) lcb = clx.size() - pos - 5;
      plc = clx.subspan(pos + 5, lcb);
      break;
    } else {
      break;
    }
  }
  if (plc.size() >= 4 + 12) {
    // The table holds n+1 positions of 4 bytes, then n descriptors of 8 bytes; 28 bytes give n =
    // 2.
    size_t n = (plc.size() - 4) / 12;
    TByteReader r(plc.data(), plc.size());
    int64_t prev = 0;
    for (size_t i = 0; i < n; ++i) {
      TPiece p;
      // Starts are raised to the previous piece's end, so pieces never overlap and stay sorted for
      // PieceAt's binary search.
      p.Cp = std::max<int64_t>(TByteReader::Get32(plc.data() + 4 * i), prev);
      p.CpEnd = std::min<int64_t>(TByteReader::Get32(plc.data() + 4 * i + 4), total);
      const uint8_t* pcd = plc.data() + 4 * (n + 1) + 8 * i;
      uint32_t fc = TByteReader::Get32(pcd + 2);
      p.Prm = TByteReader::Get16(pcd + 6);
      // With bit 30 set, the text is 8-bit at half the masked value: fc 0x40000800 gives offset
      // 0x400. Otherwise it is 16-bit at fc.
      if (encoded && (fc & 0x40000000)) {
        p.Offset = (fc & 0x3FFFFFFF) / 2;
      } else {
        p.Offset = fc;
        p.Wide = encoded;
      }
      if (p.CpEnd <= p.Cp) continue;
      // A piece running past the stream is cut where the stream ends.
      uint64_t w = p.Wide ? 2 : 1;
      if (p.Offset >= word_.Size()) continue;
      // Example: a 1000-byte stream, offset 900 and wide text allow at most 50 characters.
      p.CpEnd = std::min<int64_t>(p.CpEnd, p.Cp + int64_t((word_.Size() - p.Offset) / w));
      prev = p.CpEnd;
      pieces_.push_back(p);
    }
  } else {
    // No piece table: the text runs from fcMin.
    TPiece p;
    // This single 8-bit piece starts at position 0 and ends at total, or where the stream ends.
    p.Offset = fib_.FcMin;
    p.Wide = false;
    if (p.Offset < word_.Size()) {
      p.CpEnd = std::min<int64_t>(total, int64_t(word_.Size() - p.Offset));
      pieces_.push_back(p);
    }
  }
  int64_t end = pieces_.empty() ? 0 : pieces_.back().CpEnd;
  // units_ is indexed by character position; gaps between pieces stay spaces.
  units_.assign(size_t(end), u' ');
  for (const TPiece& p : pieces_) {
    const uint8_t* src = word_.Data() + p.Offset;
    char16_t* dst = units_.data() + p.Cp;
    int64_t n = p.CpEnd - p.Cp;
    if (p.Wide)
      for (int64_t i = 0; i < n; ++i) dst[i] = char16_t(src[2 * i] | src[2 * i + 1] << 8);
    else
      for (int64_t i = 0; i < n; ++i) dst[i] = src[i];
  }
}

// This returns the last piece starting at or before cp, or null when cp lies before the first
// piece or in a gap after a piece's end.
const TPiece* TDocReader::PieceAt(int64_t cp) const {
  auto it = std::upper_bound(pieces_.begin(), pieces_.end(), cp, [](int64_t c, const TPiece& p) { return c < p.Cp; });
  if (it == pieces_.begin()) return nullptr;
  --it;
  return cp < it->CpEnd ? &*it : nullptr;
}

// ---------------------------------------------------------------- property runs

void TDocReader::ReadRuns(int pair, bool paragraphs, std::vector<TFcRun>& out) {
  // The table holds n+1 file offsets, then n page numbers (16-bit for the older layout, else the
  // low 22 bits of 32). Each page is a 512-byte block of WordDocument with its run count in byte
  // 511.
  auto plc = TableBytes(pair);
  const size_t pnSize = fib_.Word6 ? 2 : 4;
  if (plc.size() < 4 + pnSize) return;
  size_t n = (plc.size() - 4) / (4 + pnSize);
  const size_t pages = word_.Size() / 512;
  // seen keeps a page named by several entries from being read twice.
  std::vector<bool> seen(pages);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* pnAt = plc.data() + 4 * (n + 1) + pnSize * i;
    uint32_t pn = pnSize == 2 ? TByteReader::Get16(pnAt) : (TByteReader::Get32(pnAt) & 0x3FFFFF);
    if (pn >= pages || seen[pn]) continue;
    seen[pn] = true;
    const uint8_t* page = word_.Data() + size_t(pn) * 512;
    size_t count = page[511];
    const size_t entry = paragraphs ? (fib_.Word6 ? 7 : 13) : 1;
    // The count+1 offsets plus count entries must fit below the count byte.
    if (4 * (count + 1) + entry * count > 511) continue;
    for (size_t k = 0; k < count; ++k) {
      TFcRun run;
      run.Fc = TByteReader::Get32(page + 4 * k);
      run.FcEnd = TByteReader::Get32(page + 4 * k + 4);
      if (run.FcEnd <= run.Fc) continue;
      size_t off = size_t(page[4 * (count + 1) + entry * k]) * 2;
      // Offset 0 means no properties; the run is still kept with an empty grpprl.
      if (off != 0 && off < 511) {
        if (!paragraphs) {
          size_t cb = page[off];
          if (off + 1 + cb <= 511) run.Grpprl = {page + off + 1, cb};
        } else {
          size_t start, len;
          size_t cb = page[off];
          // Word6: the length is cb words. Otherwise a zero cb means the next byte gives the
          // words, else the length is 2*cb-1 bytes. Either way the first 2 bytes are the style
          // number. For example, cb 3 gives 5 bytes: a style number and a 3-byte grpprl.
          if (fib_.Word6) {
            start = off + 1;
            len = 2 * cb;
          } else if (cb == 0) {
            start = off + 2;
            len = off + 1 < 511 ? 2 * size_t(page[off + 1]) : 0;
          } else {
            start = off + 1;
            len = 2 * cb - 1;
          }
          if (len >= 2 && start + len <= 511) {
            run.Istd = TByteReader::Get16(page + start);
            run.Grpprl = {page + start + 2, len - 2};
          }
        }
      }
      out.push_back(run);
    }
  }
  // Runs are sorted by start for RunAt's binary search; the stable sort keeps page order for equal
  // starts.
  std::stable_sort(out.begin(), out.end(), [](const TFcRun& a, const TFcRun& b) { return a.Fc < b.Fc; });
}

const TFcRun* TDocReader::RunAt(const std::vector<TFcRun>& runs, uint64_t fc) const {
  auto it = std::upper_bound(runs.begin(), runs.end(), fc, [](uint64_t f, const TFcRun& r) { return f < r.Fc; });
  if (it == runs.begin()) return nullptr;
  --it;
  return fc < it->FcEnd ? &*it : nullptr;
}

// The table holds n+1 positions, then n 12-byte descriptors, so n = (size-4)/16. Entry i keeps its
// end position and the 32-bit value at descriptor offset 2.
void TDocReader::ReadSections() {
  auto plc = TableBytes(fpPlcfSed);
  if (plc.size() < 4 + 12) return;
  size_t n = (plc.size() - 4) / 16;
  int64_t prev = 0;
  for (size_t i = 1; i <= n; ++i) {
    int64_t end = TByteReader::Get32(plc.data() + 4 * i);
    if (end <= prev) continue;  // out of order: not a section end
    prev = end;
    sectionEnds_.push_back(end);
    sepxAt_.push_back(TByteReader::Get32(plc.data() + 4 * (n + 1) + 12 * (i - 1) + 2));
  }
}

// Properties come from the run holding the paragraph mark. Its style number counts only if it
// names a defined paragraph style, else style 0 is used. Then the run's sprms and the piece's prm
// are applied, in that order.
void TDocReader::ParagraphAt(int64_t cpMark, TParFormat& par, TCharFormat& styleChar, int& istd) const {
  istd = 0;
  const TFcRun* run = nullptr;
  if (const TPiece* p = PieceAt(cpMark)) run = RunAt(papx_, FcOf(*p, cpMark));
  if (run && run->Istd < styles_.size() && styles_[run->Istd].Defined && styles_[run->Istd].Kind == 1)
    istd = run->Istd;
  if (istd < int(styles_.size())) {
    par = styles_[istd].Par;
    styleChar = styles_[istd].Char;
  } else {
    par = DefaultParFormat();
    styleChar = DefaultCharFormat();
  }
  if (run) {
    TSprmWalker w(run->Grpprl, fib_.Word6);
    TSprm s;
    while (w.Next(s)) ApplyPar(par, s);
  }
  if (const TPiece* p = PieceAt(cpMark)) ApplyPrm(p->Prm, nullptr, styleChar, &par, nullptr);
}

// For an odd prm, prm>>1 indexes prcs_; prm 5 uses prcs_[2].
void TDocReader::ApplyPrm(uint16_t prm, TCharFormat* chr, const TCharFormat& style, TParFormat* par,
                          TRunFlags* flags) const {
  // Only the grpprl form; the single-sprm form names properties this reader ignores.
  if (!(prm & 1)) return;
  size_t i = prm >> 1;
  if (i >= prcs_.size()) return;
  TSprmWalker w(prcs_[i], fib_.Word6);
  TSprm s;
  while (w.Next(s)) {
    if (chr) ApplyChar(*chr, style, s, flags);
    if (par) ApplyPar(*par, s);
  }
}

// ---------------------------------------------------------------- text

namespace {
uint8_t SpecialOf(char16_t c) {
  switch (c) {
    case 9: return scTab;
    case 11: return scLineBreak;
    case 12: return scPageBreak;
    case 14: return scColumnBreak;
    case 30: return scNbHyphen;
    case 31: return scOptHyphen;
    case 0xA0: return scNbSpace;
    case 0x2013: return scEnDash;
    case 0x2014: return scEmDash;
    case 0x2002: return scEnSpace;
    case 0x2003: return scEmSpace;
    case 0x2005: return scQuarterSpace;
    default: return 0;
  }
}
}  // namespace

// Text is emitted paragraph by paragraph into b. Field state in fields persists across paragraphs
// within one call.
void TDocReader::ReadStory(int64_t cpStart, int64_t cpEnd, TParBuilder& b, bool main) {
  // Open fields: true once the separator was met (the result shows).
  std::vector<bool> fields;
  std::u16string run;
  std::string bytes;
  int64_t cp = cpStart;
  while (cp < cpEnd) {
    // The paragraph runs to its mark: a paragraph or cell mark, or a section's end.
    int64_t mark = cp;
    while (mark < cpEnd) {
      char16_t c = units_[size_t(mark)];
      if (c == 13 || c == 7) break;
      // A 12 ends the paragraph only when a section ends right after it; otherwise it is a page
      // break, handled by SpecialOf.
      if (c == 12 && std::binary_search(sectionEnds_.begin(), sectionEnds_.end(), mark + 1)) break;
      ++mark;
    }
    TParFormat par;
    TCharFormat styleChar;
    int istd;
    // A final paragraph without a mark takes its properties from the last character of the range.
    ParagraphAt(std::min(mark, cpEnd - 1), par, styleChar, istd);

    int64_t at = cp;
    while (at < mark) {
      const TPiece* piece = PieceAt(at);
      if (!piece) {
        ++at;
        continue;
      }
      uint64_t fc = FcOf(*piece, at);
      const TFcRun* chr = RunAt(chpx_, fc);
      int64_t segEnd = std::min(mark, piece->CpEnd);
      // The segment stops where the character run ends, rounding up for 16-bit text: fc 100 and
      // FcEnd 105 give (5+1)/2 = 3 characters.
      if (chr) segEnd = std::min<int64_t>(segEnd, at + int64_t((chr->FcEnd - fc + (piece->Wide ? 1 : 0)) / (piece->Wide ? 2 : 1)));
      // The loop always advances by at least one character.
      if (segEnd <= at) segEnd = at + 1;
      TCharFormat f = styleChar;
      TRunFlags flags;
      if (chr) {
        TSprmWalker w(chr->Grpprl, fib_.Word6);
        TSprm s;
        while (w.Next(s)) ApplyChar(f, styleChar, s, &flags);
      }
      ApplyPrm(piece->Prm, &f, styleChar, nullptr, &flags);
      b.SetFormat(f);
      // Page 0 means no decoding. 8-bit text uses the Macintosh page when set; otherwise the Word6
      // layout uses the font's charset and the other layout uses 1252.
      const int page = piece->Wide ? 0 : (macCodePage_ ? macCodePage_ : fib_.Word6 ? CodePageOfFont(f.Font) : 1252);
      auto flush = [&] {
        if (!run.empty()) b.Wide(run);
        run.clear();
      };
      for (int64_t i = at; i < segEnd; ++i) {
        char16_t c = units_[size_t(i)];
        // 0x13 opens a field, 0x14 marks its result, and 0x15 closes it. Text shows only when
        // every open field, nested ones included, has passed its separator, so field codes are
        // hidden and results are kept.
        if (c == 0x13) {
          fields.push_back(false);
          continue;
        }
        if (c == 0x14) {
          if (!fields.empty()) fields.back() = true;
          continue;
        }
        if (c == 0x15) {
          if (!fields.empty()) fields.pop_back();
          continue;
        }
        bool visible = std::all_of(fields.begin(), fields.end(), [](bool r) { return r; });
        if (!visible || flags.Deleted) continue;
        if (page && c >= 0x80) c = codepage::Decode(page, uint8_t(c));
        // A control character in a special run is replaced by its symbol character when one is
        // set; otherwise it produces nothing.
        if (flags.Special && c < 0x20) {
          flush();
          if (flags.SymbolChar) run += flags.SymbolChar;
          continue;
        }
        if (uint8_t sc = SpecialOf(c)) {
          flush();
          b.Special(sc);
        } else if (c >= 0x20) {
          run += c;
        }
      }
      flush();
      at = segEnd;
    }
    if (mark < cpEnd && main && units_[size_t(mark)] == 12) {
      // A section ends here; the next one has its own properties.
      TDoc& doc = context_.Doc;
      b.EndParagraph(par, doc.Sections.back()->Handle());
      // The break at mark+1 is the index-th section end, so the new section reads properties entry
      // index+1.
      size_t index = size_t(std::lower_bound(sectionEnds_.begin(), sectionEnds_.end(), mark + 1) - sectionEnds_.begin());
      doc.Sections.push_back(std::make_unique<TSection>(&doc));
      ReadSectionProperties(index + 1, *doc.Sections.back());
    } else if (mark < cpEnd) {
      b.EndParagraph(par);
    }
    // The mark character itself is never emitted.
    cp = mark + 1;
  }
}

}  // namespace doc

void ReadDoc(TReadContext& context, TReadFrame& frame) {
  // An already loaded file is used as is; otherwise the rest of the frame is read, up to 2 GiB.
  TMemory file = context.Whole.Empty() ? frame.ReadRest(doc::kMaxFileSize) : std::move(context.Whole);
  doc::TDocReader reader(context, file.Bytes());
  reader.Read();
}
