/*
 * Reads plain text into the main story, replacing the paragraphs it held. The encoding comes from
 * a byte-order mark or, if there is none, from whether the data is valid UTF-8; otherwise the
 * bytes are kept as 8-bit text. Characters go to a paragraph builder: line ends become paragraph
 * ends, and a few control characters and dashes become special characters. The built paragraphs
 * are swapped in only after all input has been consumed.
 */
#include "formats/text/TextReader.h"

#include "base/Utf8.h"
#include "model/ParBuilder.h"

namespace {
// Text files larger than this are not documents.
constexpr size_t kMaxTextSize = size_t(1) << 30;

// Control characters that stand for special characters (0: dropped).
uint8_t SpecialFor(char32_t c) {
  // Only these six control codes map to something; every other code returns 0, and the callers
  // then drop that character.
  switch (c) {
    case 9: return scTab;
    case 11: return scLineBreak;
    case 12: return scPageBreak;
    case 15: return scColumnBreak;
    case 16: return scNbHyphen;
    case 31: return scOptHyphen;
    default: return 0;
  }
}

// Starts from the default paragraph format but takes widow control from the base format.
TParFormat StartParFormat() {
  TParFormat f = DefaultParFormat();
  f.WidowControl = ParBaseFormat().WidowControl;
  return f;
}

enum class TEncoding { Bytes, Utf8, Utf16LE, Utf16BE };

// Takes data by reference so that a recognized mark is stripped before decoding and never reaches
// the builder. Pure ASCII without a mark passes IsValidUtf8 and decodes as UTF-8.
TEncoding Sniff(std::string_view& data) {
  auto starts = [&](std::string_view p) { return data.substr(0, p.size()) == p; };
  if (starts("\xEF\xBB\xBF")) {
    data.remove_prefix(3);
    return TEncoding::Utf8;
  }
  if (starts("\xFF\xFE")) {
    data.remove_prefix(2);
    return TEncoding::Utf16LE;
  }
  if (starts("\xFE\xFF")) {
    data.remove_prefix(2);
    return TEncoding::Utf16BE;
  }
  return IsValidUtf8(data) ? TEncoding::Utf8 : TEncoding::Bytes;
}

// Walks characters, turning CR LF, a lone CR and a lone LF into one paragraph end each.
template <class Next>
void Build(TParBuilder& b, Next next, const TParFormat& pf) {
  std::u16string run;
  char32_t c;
  // Set right after a CR so that a following LF is swallowed: "a\r\nb" gives one paragraph end,
  // while "a\r\rb" and "a\n\nb" give two each.
  bool pendingCR = false;
  auto flush = [&] {
    if (!run.empty()) b.Wide(run);
    run.clear();
  };
  while (next(c)) {
    if (c == '\n' && pendingCR) {
      pendingCR = false;
      continue;
    }
    // Every character resets the flag, so an LF counts as a pair only when it comes directly after
    // the CR.
    pendingCR = c == '\r';
    if (c == '\r' || c == '\n') {
      flush();
      b.EndParagraph(pf);
      continue;
    }
    // Besides SpecialFor's codes, only en dash, em dash and no-break space become special
    // characters. Other control characters get 0 here and then fail the c >= 32 test, so they
    // vanish.
    uint8_t special = c < 32 ? SpecialFor(c) : c == 0x2013 ? scEnDash : c == 0x2014 ? scEmDash : c == 0xA0 ? scNbSpace : 0;
    if (special) {
      flush();
      b.Special(special);
    } else if (c >= 32) {
      // Characters beyond U+FFFF are stored as a surrogate pair. For example, U+1F600 gives 0xF600
      // after subtracting 0x10000, so high = 0xD800 + 0x3D = 0xD83D and low = 0xDC00 + 0x200 =
      // 0xDE00.
      if (c >= 0x10000) {
        run += char16_t(0xD800 + ((c - 0x10000) >> 10));
        run += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        run += char16_t(c);
      }
      // Flushing at 4096 units keeps the run buffer bounded on very long lines.
      if (run.size() >= 4096) flush();
    }
  }
  flush();
}
}  // namespace

void ReadTextBlock(TReadContext& context, std::string_view data) {
  TDoc& doc = context.Doc;
  // Start formats from the context, when present, replace the defaults for both paragraphs and
  // characters.
  TParFormat pf = context.HasStartFormats ? context.StartPar : StartParFormat();
  TParBuilder b(&doc, context.HasStartFormats ? context.StartChar : DefaultCharFormat());
  TEncoding enc = Sniff(data);
  // p and end are shared by the decoding lambdas below, which advance p in place.
  auto p = reinterpret_cast<const unsigned char*>(data.data());
  auto end = p + data.size();
  switch (enc) {
    case TEncoding::Bytes: {
      // Bytes are kept as they are, in the code page of the starting font;
      // only line ends and control bytes are interpreted.
      size_t i = 0;
      bool pendingCR = false;
      // Each pass either hands a maximal run of printable bytes to Text unchanged (bytes 150, 151
      // and 160 end a run), or handles exactly one control or special byte.
      while (i < data.size()) {
        size_t j = i;
        while (j < data.size() && uint8_t(data[j]) >= 32 && uint8_t(data[j]) != 150 && uint8_t(data[j]) != 151 &&
               uint8_t(data[j]) != 160)
          ++j;
        if (j > i) {
          b.Text(data.substr(i, j - i));
          pendingCR = false;
          i = j;
          continue;
        }
        uint8_t c = uint8_t(data[i++]);
        if (c == '\n' && pendingCR) {
          pendingCR = false;
          continue;
        }
        pendingCR = c == '\r';
        if (c == '\r' || c == '\n')
          b.EndParagraph(pf);
        else if (c == 150)
          b.Special(scEnDash);
        else if (c == 151)
          b.Special(scEmDash);
        else if (c == 160)
          b.Special(scNbSpace);
        else if (uint8_t s = SpecialFor(c))
          b.Special(s);
      }
      break;
    }
    case TEncoding::Utf8:
      Build(b, [&](char32_t& c) {
        if (p >= end) return false;
        // ASCII bytes are taken directly; for a multi-byte sequence, DecodeUtf8 advances p itself.
        c = *p < 0x80 ? char32_t(*p++) : DecodeUtf8(p, end);
        return true;
      }, pf);
      break;
    case TEncoding::Utf16LE:
    case TEncoding::Utf16BE: {
      bool le = enc == TEncoding::Utf16LE;
      Build(b, [&](char32_t& c) {
        if (end - p < 2) return false;
        // Assembles one 16-bit unit in the byte order given by the mark.
        char32_t u = le ? char32_t(p[0] | p[1] << 8) : char32_t(p[0] << 8 | p[1]);
        p += 2;
        // A high surrogate is combined only with a following low one. For example, D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && end - p >= 2) {
          char32_t lo = le ? char32_t(p[0] | p[1] << 8) : char32_t(p[0] << 8 | p[1]);
          if (lo >= 0xDC00 && lo <= 0xDFFF) {
            p += 2;
            c = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            return true;
          }
        }
        // Unpaired surrogates become U+FFFD. A final odd byte fails end - p < 2 and is dropped.
        c = (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u;
        return true;
      }, pf);
      break;
    }
  }
  // Take closes the last paragraph with pf; the document is first touched here, when the whole
  // main story is replaced.
  auto pars = b.Take(pf);
  doc.RemovePars(0, doc.StoryParCount[stMain]);
  doc.InsertPars(0, std::move(pars), stMain);
}

void ReadText(TReadContext& context, TReadFrame& frame) {
  TMemory data = frame.ReadRest(kMaxTextSize);
  ReadTextBlock(context, data.View());
}
