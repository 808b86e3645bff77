// The Write reader. The file is a sequence of 128-byte pages: the text from
// offset 128 to fcMac, then pages of character runs, pages of paragraph runs
// and the font table. Every offset, count and size comes from the file and is
// checked against it; runs must move forward.
#include "formats/write/WriteReader.h"

#include <algorithm>
#include <array>

#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/Utf8.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Objects.h"
#include "model/ParBuilder.h"
#include "model/Tabs.h"
#include "model/Tags.h"

namespace {
// A paragraph property block is 22 fixed bytes plus 14 tab entries of 4 bytes each, which is the
// layout ParFormat reads.
constexpr size_t kPage = 128;
constexpr size_t kMaxWriteFile = size_t(64) << 20;
constexpr size_t kCharProp = 6;
constexpr size_t kParProp = 22 + 14 * 4;

// Covers text up to file offset Lim, exclusive; Prop starts as a default, and only bytes the file
// supplies overwrite it.
template <size_t N>
struct TRun {
  uint32_t Lim = 0;
  std::array<uint8_t, N> Prop{};
};

class TWriteReader {
 public:
  TWriteReader(TReadContext& c, TMemory data) : c_(c), doc_(c.Doc), data_(std::move(data)), b_(&c.Doc) {}
  void Run();

 private:
  // Little-endian reads that yield 0 past the end of the data.
  uint16_t U16(size_t at) const { return at + 2 <= data_.Size() ? uint16_t(data_[at] | data_[at + 1] << 8) : 0; }
  uint32_t U32(size_t at) const { return at + 4 <= data_.Size() ? uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16 : 0; }
  template <size_t N>
  std::vector<TRun<N>> Runs(size_t firstPage, size_t endPage, const std::array<uint8_t, N>& def) const;
  void Fonts();
  TCharFormat CharFormat(const std::array<uint8_t, kCharProp>& p) const;
  TParFormat ParFormat(const std::array<uint8_t, kParProp>& p) const;
  void Picture(size_t from, size_t to);
  void Text(size_t from, size_t to);

  TReadContext& c_;
  TDoc& doc_;
  TMemory data_;
  TParBuilder b_;
  uint32_t fcMac_ = 0;
  bool dos_ = false;
  int codePage_ = 1252;
  std::vector<int32_t> fonts_;
  std::string pending_;
};

template <size_t N>
std::vector<TRun<N>> TWriteReader::Runs(size_t firstPage, size_t endPage, const std::array<uint8_t, N>& def) const {
  std::vector<TRun<N>> runs;
  // Text starts at offset 128, so the first run must end past it; collection stops once fcMac_ is
  // reached.
  uint32_t last = kPage;
  // Clipping endPage means every page read here lies wholly inside the data.
  endPage = std::min(endPage, data_.Size() / kPage);
  for (size_t page = firstPage; page < endPage && last < fcMac_; ++page) {
    size_t base = page * kPage;
    // The page's last byte counts its entries, capped at (127 - 4) / 6 = 20. Each six-byte entry
    // holds a 4-byte limit and a 2-byte offset from byte 4 to its properties; 0xFFFF keeps the
    // defaults.
    size_t count = std::min<size_t>(data_[base + 127], (127 - 4) / 6);
    for (size_t i = 0; i < count && last < fcMac_; ++i) {
      size_t e = base + 4 + 6 * i;
      uint32_t lim = std::min(U32(e), fcMac_);
      uint16_t at = U16(e + 4);
      // A run that does not move forward is damage: it is left out.
      if (lim <= last) continue;
      TRun<N> r;
      r.Lim = lim;
      r.Prop = def;
      if (at != 0xFFFF && 4 + size_t(at) < 127) {
        size_t p = base + 4 + at;
        // The property block is a length byte followed by its bytes, copied up to N and never past
        // byte 126. For example, at = 100 puts it at base + 104 and allows at most 22 bytes.
        size_t cch = std::min<size_t>({data_[p], N, 127 - (4 + size_t(at)) - 1});
        std::copy_n(data_.Data() + p + 1, cch, r.Prop.begin());
      }
      runs.push_back(r);
      last = lim;
    }
  }
  return runs;
}

void TWriteReader::Fonts() {
  uint16_t pnFfntb = U16(28), pnMac = U16(96);
  // The table page number is the header word at 28 and is used only outside DOS files and below
  // pnMac. It starts with a count capped at 256; each entry has a size word, one skipped byte and
  // a name. A size of 0xFFFF moves to the next page, 0 ends the table, and guard limits the loop
  // to 1024 steps.
  if (dos_ || pnFfntb >= pnMac) return;
  size_t at = size_t(pnFfntb) * kPage;
  size_t count = std::min<size_t>(U16(at), 256);
  at += 2;
  for (size_t guard = 0; fonts_.size() < count && guard < 1024 && at + 3 <= data_.Size(); ++guard) {
    uint16_t cb = U16(at);
    if (cb == 0) break;
    if (cb == 0xFFFF) {
      at = (at / kPage + 1) * kPage;
      continue;
    }
    std::string name;
    for (size_t i = at + 3; i < data_.Size() && data_[i] && name.size() < 33; ++i) name += char(data_[i]);
    std::string utf8 = Utf16ToUtf8(codepage::DecodeRun(1252, name));
    // An empty name stores -1, which keeps entry indexes aligned while CharFormat falls back to
    // the default font.
    fonts_.push_back(utf8.empty() ? -1 : FontManager().Register(utf8, -1));
    at += size_t(cb) + 2;
  }
}

TCharFormat TWriteReader::CharFormat(const std::array<uint8_t, kCharProp>& p) const {
  TCharFormat f = DefaultCharFormat();
  // The low three bits of byte 4 give multiples of 64, and byte 1 without its two low bits gives
  // the rest. For example, p[4] = 1 and p[1] = 0x0A give font 66, not bold, italic.
  size_t font = size_t(p[4] & 0x07) * 64 + p[1] / 4;
  if (font < fonts_.size() && fonts_[font] >= 0) f.Font = fonts_[font];
  f.Size = p[2] ? p[2] : 24;
  f.Bold = p[1] & 1;
  f.Italic = p[1] >> 1 & 1;
  f.Underline = p[3] & 1 ? 1 : 0;
  int8_t pos = int8_t(p[5]);
  // The signed byte selects 1 when positive, 2 when negative and 0 when zero.
  f.VertPos = pos > 0 ? 1 : pos < 0 ? 2 : 0;
  return f;
}

TParFormat TWriteReader::ParFormat(const std::array<uint8_t, kParProp>& p) const {
  auto s16 = [&](size_t at) { return int32_t(int16_t(p[at] | p[at + 1] << 8)); };
  TParFormat f = ParBaseFormat();
  f.Alignment = p[1] & 3;
  f.RightIndent = std::clamp(s16(4), -31680, 31680);
  f.LeftIndent = std::clamp(s16(6), -31680, 31680);
  f.FirstIndent = std::clamp(s16(8), -31680, 31680);
  int32_t spacing = s16(10);
  // A spacing of zero or less falls back to 240.
  f.LineSpacing = spacing > 0 ? spacing : 240;
  f.LineMultiple = 1;
  f.TabTable = -1;
  // Tabs are read only when the first position word is nonzero; reading stops at the first zero
  // position. The table is sorted and interned, and -1 means no table.
  if (p[22] | p[23]) {
    TTabTable table;
    for (size_t i = 0; i < 14; ++i) {
      int32_t pos = p[22 + 4 * i] | p[23 + 4 * i] << 8;
      if (pos == 0) break;
      table.Add(MakeTab(pos, (p[24 + 4 * i] & 7) ? tabDecimal : tabLeft));
    }
    table.Sort();
    if (!table.Empty()) f.TabTable = TabManager().Intern(table);
  }
  return f;
}

void TWriteReader::Picture(size_t from, size_t to) {
  // A picture needs a 40-byte header. The metafile size at offset 32 is capped to the bytes after
  // the header; the scale words divide by 10, clamp to 1–1000, and 0 means 100, so 1000 gives 100.
  if (to < from + 40) return;
  uint16_t mm = U16(from);
  if (mm == 0xE3 || mm == 0xE4) return;  // embedded objects
  int32_t width = int16_t(U16(from + 10)), height = int16_t(U16(from + 12));
  size_t size = std::min<size_t>(U32(from + 32), to - from - 40);
  if (size == 0) return;
  auto picture = std::make_unique<TDocPicture>(&doc_);
  picture->Image->SetMetafile(TMemory(data_.Data() + from + 40, size), true);
  picture->Width = std::clamp(width, 1, 31680);
  picture->Height = std::clamp(height, 1, 31680);
  auto scale = [](uint16_t v) { return v ? int32_t(std::clamp(v / 10, 1, 1000)) : int32_t(100); };
  picture->ScaleX = scale(U16(from + 36));
  picture->ScaleY = scale(U16(from + 38));
  b_.CharTag(tkPicture, RegisterObject(doc_, std::move(picture))->Handle());
}

void TWriteReader::Text(size_t from, size_t to) {
  auto flush = [&] {
    if (!pending_.empty()) b_.Wide(codepage::DecodeRun(codePage_, pending_));
    pending_.clear();
  };
  for (size_t i = from; i < to; ++i) {
    uint8_t ch = data_[i];
    // Printable bytes collect into one run decoded in codePage_; a tab or form feed becomes a
    // special character, and other control bytes are dropped.
    if (ch >= 32) {
      pending_ += char(ch);
      continue;
    }
    flush();
    if (ch == 9) b_.Special(scTab);
    else if (ch == 12) b_.Special(scPageBreak);
  }
  flush();
}

void TWriteReader::Run() {
  if (data_.Size() < kPage) throw TDataError("short Write file");
  // Clamping fcMac_ into [128, size] keeps every text offset inside the data.
  fcMac_ = std::clamp<uint32_t>(U32(14), kPage, uint32_t(data_.Size()));
  // A zero pnMac word marks a DOS file: code page 437, no font table and no pictures.
  dos_ = U16(96) == 0;
  codePage_ = dos_ ? 437 : 1252;
  Fonts();
  // Character run pages begin after the text, so fcMac_ 300 gives page (300 + 127) / 128 = 3.
  // Paragraph run pages end at the font table when it follows them, otherwise at the end of the
  // file.
  size_t pnChar = (size_t(fcMac_) + 127) / kPage, pnPara = U16(18);
  size_t pages = data_.Size() / kPage;
  auto chars = Runs<kCharProp>(pnChar, std::max(pnPara, pnChar), {1, 0, 24, 0, 0, 0});
  std::array<uint8_t, kParProp> defPar{};
  defPar[0] = 61, defPar[2] = 30, defPar[10] = 240;
  size_t pnFfntb = U16(28);
  auto pars = Runs<kParProp>(pnPara, pnFfntb > pnPara ? pnFfntb : pages, defPar);

  size_t ci = 0;
  const TRun<kCharProp>* charRun = nullptr;
  size_t pos = kPage;
  TParFormat last = ParFormat(defPar);
  // pos only grows; paragraph runs that end at or before it are skipped.
  for (const auto& run : pars) {
    size_t end = run.Lim;
    if (pos >= end) continue;
    uint8_t flags = run.Prop[16];
    bool picture = !dos_ && (flags & 0x10);
    // A header, footer or picture paragraph consumes its whole byte range without adding text.
    if ((flags & 0x06) || picture) {
      // Headers, footers and pictures stand apart from the text flow.
      if (picture) Picture(pos, end);
      pos = end;
      continue;
    }
    TParFormat pf = ParFormat(run.Prop);
    last = pf;
    while (pos < end) {
      while (ci < chars.size() && chars[ci].Lim <= pos) ++ci;
      const TRun<kCharProp>* cr = ci < chars.size() ? &chars[ci] : nullptr;
      if (cr != charRun) {
        charRun = cr;
        b_.SetFormat(CharFormat(cr ? cr->Prop : std::array<uint8_t, kCharProp>{1, 0, 24, 0, 0, 0}));
      }
      // stop is the nearer of the paragraph run's end and the character run's end, so each Text
      // call uses one character format.
      size_t stop = std::min<size_t>(end, cr ? cr->Lim : end);
      // The text up to the next paragraph end within this character run.
      size_t cut = pos;
      while (cut < stop && data_[cut] != 13) ++cut;
      Text(pos, cut);
      pos = cut;
      if (pos < stop && data_[pos] == 13) {
        b_.EndParagraph(pf);
        ++pos;
        if (pos < fcMac_ && data_[pos] == 10) ++pos;  // only a line feed belongs to the break
      }
    }
  }
  // Text past the last paragraph run, up to fcMac_, is added without a paragraph end.
  if (pos < fcMac_) Text(pos, fcMac_);
  // The final paragraph is closed with the format of the last text paragraph, and the main story
  // is then replaced.
  auto out = b_.Take(last);
  doc_.RemovePars(0, doc_.StoryParCount[stMain]);
  doc_.InsertPars(0, std::move(out), stMain);
}
}  // namespace

void ReadWrite(TReadContext& context, TReadFrame& frame) {
  // ReadRest is given a limit of 64 MB.
  TWriteReader reader(context, frame.ReadRest(kMaxWriteFile));
  reader.Run();
}
