/*
 * Writes the main story, or a range of it, as plain text in UTF-8, UTF-16 or stored 8-bit form.
 * WriteText walks the paragraphs of the range and prefixes wholly written list paragraphs with
 * their label. WriteParagraph then scans each paragraph's content stream, sending byte runs,
 * special characters and Unicode tags to TTextOut. TTextOut turns all of these into the chosen
 * encoding and holds a high surrogate until its partner arrives, so Finish must run after the last
 * paragraph.
 */
#include "formats/text/TextWriter.h"

#include <algorithm>

#include "base/CodePages.h"
#include "base/Utf8.h"
#include "model/Fonts.h"
#include "model/Lists.h"

namespace {
enum class TMode { Utf8, Utf16, Ansi };

class TTextOut {
 public:
  TTextOut(TWriteFrame& f, TMode mode, bool flat) : f_(f), mode_(mode), flat_(flat) {}

  // Ansi mode writes the stored bytes untouched, whatever their page; the other modes first decode
  // them through the font's code page.
  void Bytes(std::string_view bytes, int codePage) {
    if (mode_ == TMode::Ansi) {
      f_.Write(bytes);
      return;
    }
    wide_.clear();
    codepage::DecodeRun(codePage, bytes, wide_);
    Wide(wide_);
  }
  void Wide(std::u16string_view text) {
    // A held high surrogate is written out first, so it cannot pair with unrelated text.
    if (high_) FlushHigh();
    if (mode_ == TMode::Utf16) {
      for (char16_t c : text) f_.Word(c);
    } else if (mode_ == TMode::Utf8) {
      utf8_.clear();
      AppendUtf8(utf8_, text);
      f_.Write(utf8_);
    } else {
      for (char16_t c : text) {
        int b = codepage::Encode(1252, c);
        // Encoder results below 32 are not used: ASCII characters are then written as themselves,
        // and anything else as '?'.
        f_.Byte(b >= 32 ? uint8_t(b) : (c < 128 ? uint8_t(c) : uint8_t('?')));
      }
    }
  }
  void Char(char16_t c) { Wide(std::u16string_view(&c, 1)); }
  void LineEnd() {
    // Flat output turns every line end into a space; UTF-8 uses LF, and the other modes use CR LF.
    if (flat_) return Char(u' ');
    if (mode_ == TMode::Utf8) return Char(u'\n');
    Char(u'\r');
    Char(u'\n');
  }
  // Special characters of the stream.
  void Special(uint8_t code) {
    switch (code) {
      case scParMark: case scColumnBreak: case scLineBreak: case ccSectionBreak: return LineEnd();
      case scPageBreak: return Char(flat_ ? u' ' : u'\f');
      case scTab: return Char(flat_ ? u' ' : u'\t');
      case scNbSpace: return Char(u' ');
      case scNbHyphen: return Char(u'-');
      // Non-flat Ansi output writes the dashes as raw bytes 0x97 and 0x96, bypassing the 1252
      // encoder; flat output uses '-' instead.
      case scEmDash: return mode_ == TMode::Ansi ? (flat_ ? Char(u'-') : f_.Byte(0x97)) : Char(u'\u2014');
      case scEnDash: return mode_ == TMode::Ansi ? (flat_ ? Char(u'-') : f_.Byte(0x96)) : Char(u'\u2013');
      case scEnSpace: return Char(mode_ == TMode::Ansi ? u' ' : u'\u2002');
      case scEmSpace: return Char(mode_ == TMode::Ansi ? u' ' : u'\u2003');
      case scQuarterSpace: return Char(mode_ == TMode::Ansi ? u' ' : u'\u2005');
      // An optional hyphen shows only in flat Ansi output, as '-'.
      case scOptHyphen: if (flat_ && mode_ == TMode::Ansi) Char(u'-'); return;
      default: return;  // note marks and anything unknown write nothing
    }
  }
  // A surrogate pair is two tags: UTF-8 needs both halves to encode one
  // character, and ANSI writes one '?' for it.
  void Unicode(char16_t c) {
    // For example, D83D followed by DE00: the first call stores high_, and the second writes the
    // pair as one character, or as one '?' in Ansi mode.
    const bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (low && high_) {
      const char16_t pair[2] = {high_, c};
      high_ = 0;
      if (mode_ == TMode::Ansi) return f_.Byte('?');
      return Wide(std::u16string_view(pair, 2));
    }
    // Any other character first writes a held high surrogate on its own.
    if (high_) FlushHigh();
    if (c >= 0xD800 && c <= 0xDBFF) {
      high_ = c;
      return;
    }
    if (mode_ == TMode::Ansi)
      f_.Byte('?');
    else
      Char(c);
  }
  void Finish() {
    if (high_) FlushHigh();
  }
  // A lone high surrogate at the end of the text.
  void FlushHigh() {
    const char16_t c = high_;
    high_ = 0;
    if (mode_ == TMode::Ansi)
      f_.Byte('?');
    else
      Char(c);
  }

 private:
  // wide_ and utf8_ are reused scratch buffers; high_ is 0 while no high surrogate is held.
  TWriteFrame& f_;
  TMode mode_;
  bool flat_;
  std::u16string wide_;
  std::string utf8_;
  char16_t high_ = 0;
};

// "*" for a bullet level, else the number text without what follows it.
std::u16string ListLabel(TPar& p) {
  if (!p.NumberPar) return {};
  const TAutoList* list = ListOf(uint32_t(p.Format.AutoList));
  if (!list) return {};
  // Simple lists always use level 0; other lists clamp ListLevel into the level table.
  int level = list->Simple ? 0 : std::clamp(p.Format.ListLevel, 0, kListLevels - 1);
  if (IsBulletType(list->Levels[size_t(level)].NumberType)) return u"*";
  std::u16string text = p.NumberPar->WideText();
  while (!text.empty() && (text.back() == u'\t' || text.back() == u' ' || text.back() == 2)) text.pop_back();
  return text;
}

// Each text byte and each character tag counts as one position, and only positions in [from, to)
// are written. For example, with "abc" followed by a tab tag, from 2 and to 4 write "c" and the
// tab.
void WriteParagraph(TTextOut& out, TPar& p, int32_t from, int32_t to) {
  const TFontManager& fonts = FontManager();
  int32_t font = DefaultCharFormat().Font;
  // Bytes are decoded in the page of the current font; font tags change the page and occupy no
  // position.
  int page = codepage::DecodingPage(fonts.Charset(font));
  int32_t index = 0;
  TStreamScanner s(p.Content);
  TStreamItem it;
  while (s.Next(it) && index < to) {
    if (!it.IsTag) {
      int32_t n = int32_t(it.Length);
      // Clips the run to the range: a run of 5 starting at index 3, with from 4 and to 6, gives a
      // = 1 and b = 3, so it writes the run's bytes 1 and 2.
      int32_t a = std::max(from - index, 0), b = std::min(to - index, n);
      if (a < b)
        out.Bytes(std::string_view(reinterpret_cast<const char*>(p.Content.Data() + it.Offset) + a, size_t(b - a)),
                  page);
      index += n;
      continue;
    }
    if (it.Kind == caFont) {
      font = int32_t(it.Value);
      page = codepage::DecodingPage(fonts.Charset(font));
      continue;
    }
    // Formatting tags that are not characters are skipped without counting.
    if (!IsCharTag(it.Kind)) continue;
    if (index >= from) {
      switch (it.Kind) {
        case tkSpecial: out.Special(uint8_t(it.Value)); break;
        case tkUnicode: out.Unicode(char16_t(it.Value)); break;
        case tkSectionBreak: out.Special(ccSectionBreak); break;
        default: out.Char(u' '); break;  // pictures and objects
      }
    }
    ++index;
  }
}
}  // namespace

void WriteText(TDoc& doc, const TDocSavingOptions& options, TWriteFrame& frame) {
  // Utf16 takes precedence over Ansi; UTF-8 is the fallback.
  TMode mode = options.Utf16 ? TMode::Utf16 : options.Ansi ? TMode::Ansi : TMode::Utf8;
  TTextOut out(frame, mode, options.Flat);
  TRange range;
  if (options.RangeOnly) {
    range = options.Range;
  } else {
    // Without RangeOnly, the range covers the main story from its start to the end of its last
    // paragraph.
    int32_t last = doc.StoryParCount[stMain] - 1;
    range = TRange(TPosition(0, 0), TPosition(last, doc.Par(last)->CharCount()));
  }
  for (int32_t i = range.Start.Par; i <= range.End.Par && i < doc.ParCount(); ++i) {
    TPar& p = *doc.Par(i);
    int32_t from = i == range.Start.Par ? range.Start.Char : 0;
    int32_t to = i == range.End.Par ? std::min(range.End.Char, p.CharCount()) : p.CharCount();
    // A paragraph counts as whole when written from its start to its end; in the range's last
    // paragraph, its final character may be missing. Only whole paragraphs get a list label.
    bool whole = from == 0 && to >= p.CharCount() - (i == range.End.Par ? 1 : 0);
    // A file does not end with a line break.
    if (!frame.ToMemory() && i == range.End.Par && to >= p.CharCount()) to = p.CharCount() - 1;
    if (whole) {
      std::u16string label = ListLabel(p);
      if (!label.empty()) {
        out.Wide(label);
        out.Char(u' ');
      }
    }
    WriteParagraph(out, p, from, to);
  }
  // Writes any high surrogate still held after the last paragraph.
  out.Finish();
}
