/*
 * Implements the paragraph model. Content is a stream of text bytes and fixed-size tags (format
 * changes, character tags, range starts and ends), read item by item with TStreamScanner. Chars
 * keeps one code byte per character and must be rebuilt or appended in step with every change to
 * Content. Character indexes, stream offsets and formats are all derived by scanning from the
 * stream start, so each lookup is a pass over the paragraph. Derived state is cached behind
 * ParFlags bits: pfWideValid guards the UTF-16 text and pfNormalized the normal form.
 * NormalizeStream reorders range markers, drops redundant and trailing format tags, and reports
 * glyph and raised-text flags.
 */
#include "model/Paragraph.h"

#include <vector>

#include "base/CodePages.h"
#include "model/Fields.h"
#include "model/Fonts.h"

TPar::~TPar() = default;

size_t TPar::CharToOffset(int32_t index) const {
  int32_t count = CharCount();
  // An empty paragraph maps every index to offset 0. Otherwise the index is clamped into
  // 0..count-1, so an out-of-range index never yields an offset past the last character's item.
  if (count == 0) return 0;
  if (index < 0) index = 0;
  if (index >= count) index = count - 1;
  TStreamScanner s(Content);
  TStreamItem it;
  int32_t seen = 0;
  while (s.Next(it)) {
    // A character tag counts as one character and its offset is the tag's own; a text run counts
    // one character per byte. Example: text "ab" followed by a paragraph-mark tag gives index 2
    // the tag's offset 2.
    if (it.IsTag) {
      if (IsCharTag(it.Kind)) {
        if (seen == index) return it.Offset;
        ++seen;
      }
    } else {
      if (index < seen + int32_t(it.Length)) return it.Offset + size_t(index - seen);
      seen += int32_t(it.Length);
    }
  }
  return Content.Size();
}

int32_t TPar::OffsetToChar(size_t offset) const {
  TStreamScanner s(Content);
  TStreamItem it;
  int32_t seen = 0;
  // Only items that start before `offset` count. A text run that straddles it counts just its
  // bytes before it: a run at 0 of length 5 with offset 3 gives 3.
  while (s.Next(it) && it.Offset < offset) {
    if (it.IsTag) {
      if (IsCharTag(it.Kind)) ++seen;
    } else {
      size_t n = std::min(it.Length, offset - it.Offset);
      seen += int32_t(n);
    }
  }
  return seen;
}

const std::u16string& TPar::WideText() {
  if (ParFlags & pfWideValid) return wide_;
  wide_.clear();
  wide_.reserve(Chars.Size());
  TFontManager& fonts = FontManager();
  // Decoding starts in the code page of the default font's charset. Each caFont tag switches the
  // page, while other format tags and range tags add nothing, so the result has one unit per
  // character.
  int32_t font = DefaultCharFormat().Font;
  int page = codepage::DecodingPage(fonts.Charset(font));
  TStreamScanner s(Content);
  TStreamItem it;
  while (s.Next(it)) {
    if (!it.IsTag) {
      codepage::DecodeRun(page, std::string_view(reinterpret_cast<const char*>(Content.Data() + it.Offset), it.Length), wide_);
      continue;
    }
    switch (it.Kind) {
      case caFont:
        if (int32_t(it.Value) != font) {
          font = int32_t(it.Value);
          page = codepage::DecodingPage(fonts.Charset(font));
        }
        break;
      // Character tags give one unit each: a special tag its byte value, a Unicode tag its low 16
      // bits, and section breaks, pictures and OLE objects fixed control units.
      case tkSpecial: wide_ += char16_t(uint8_t(it.Value)); break;
      case tkUnicode: wide_ += char16_t(it.Value & 0xFFFF); break;
      case tkSectionBreak: wide_ += u'\x03'; break;
      case tkPicture: wide_ += u'\x0A'; break;
      case tkOleObject: wide_ += u'\x0B'; break;
      default: break;
    }
  }
  ParFlags |= pfWideValid;
  return wide_;
}

TCharFormat TPar::FormatAtOffset(size_t offset) const {
  TCharFormat f = DefaultCharFormat();
  TStreamScanner s(Content);
  TStreamItem it;
  // Tags at `offset` itself are not applied, so the format at a character's offset is the one that
  // character is drawn with.
  while (s.Next(it) && it.Offset < offset)
    if (it.IsTag && IsFormatTag(it.Kind)) ApplyTag(f, it.Kind, it.Value);
  return f;
}

TCharFormat TPar::FormatAt(int32_t index) const { return FormatAtOffset(CharToOffset(index)); }

TCharFormat TPar::StartFormat() const { return FormatAt(0); }

namespace {
// A range of one of the kinds whose format typing does not continue.
bool BlocksTyping(const TField* f) {
  if (!f) return false;
  if (f->Kind == rkField) return f->FieldType == ftSymbol || f->FieldType == ftHyperlink;
  return f->Kind == rkNoteRef || f->Kind == rkKind4;
}

void TakeBlockedAttrs(TCharFormat& out, const TField* f, const TCharFormat& from) {
  // A SYMBOL field hands over every attribute except highlight; other blocking fields (hyperlinks)
  // hand over only underline and color; note marks hand over only the vertical position.
  if (f->Kind == rkField && f->FieldType == ftSymbol) {
    TCharFormat keepHighlight = out;
    out = from;
    out.Highlight = keepHighlight.Highlight;
  } else if (f->Kind == rkField) {
    out.Underline = from.Underline;
    out.Color = from.Color;
  } else {
    out.VertPos = from.VertPos;
  }
}
}  // namespace

TCharFormat TPar::TypingFormat(int32_t pos) const {
  int32_t count = CharCount();
  // Text typed at pos continues the format of the character before it; at 0 it takes the first
  // character's format.
  TCharFormat f = FormatAt(pos > 0 ? pos - 1 : 0);
  // Behind a SYMBOL field, a hyperlink or a note mark, continue in the format
  // of the text around it.
  size_t off = pos > 0 ? CharToOffset(pos - 1) : 0;
  const uint8_t* d = Content.Data();
  if (pos > 0) {
    // Item after character pos-1: step over it, then look at range ends.
    size_t p = off;
    // A 0 byte starts a tag of kTagSize bytes, any other byte is one text character. The loop then
    // walks only the tags directly after that character, stopping at text or at any tag that is
    // not a format tag, range start or range end.
    p += (d[p] == 0) ? kTagSize : 1;
    while (p + kTagSize <= Content.Size() && d[p] == 0) {
      uint8_t kind = d[p + 1];
      if (kind == tkRangeEnd) {
        const TField* field = FieldOf(TagValue(d + p));
        if (BlocksTyping(field)) {
          // Find where that range started and take the character before it.
          size_t startOff = 0;
          TStreamScanner s(Content);
          TStreamItem it;
          // The last matching start before the end wins, so the nearest start with that handle
          // decides.
          while (s.Next(it) && it.Offset < p)
            if (it.IsTag && it.Kind == tkRangeStart && it.Value == TagValue(d + p)) startOff = it.Offset;
          int32_t before = OffsetToChar(startOff);
          // When the range opens the paragraph there is no character before it, so the character
          // at the range end is used instead.
          TCharFormat around = before > 0 ? FormatAt(before - 1) : FormatAt(OffsetToChar(p));
          TakeBlockedAttrs(f, field, around);
        }
      } else if (!IsFormatTag(kind) && kind != tkRangeStart) {
        break;
      }
      p += kTagSize;
    }
  } else {
    TStreamScanner s(Content);
    TStreamItem it;
    // At position 0 only the tags before the first character are checked, and the first blocking
    // range start found decides.
    while (s.Next(it) && it.IsTag && !IsCharTag(it.Kind)) {
      if (it.Kind != tkRangeStart) continue;
      const TField* field = FieldOf(it.Value);
      if (!BlocksTyping(field)) continue;
      // Take the attributes from the character just after the range.
      TStreamScanner s2(Content);
      TStreamItem e;
      size_t endOff = Content.Size();
      while (s2.Next(e))
        if (e.IsTag && e.Kind == tkRangeEnd && e.Value == it.Value) {
          endOff = e.Offset + kTagSize;
          break;
        }
      int32_t after = OffsetToChar(endOff);
      TakeBlockedAttrs(f, field, FormatAt(after));
      break;
    }
  }
  // Highlight comes from the character after the position.
  f.Highlight = FormatAt(pos < count ? pos : count - 1).Highlight;
  return f;
}

void BuildChars(const TMemory& content, TMemory& chars) {
  chars.SetSize(0);
  TStreamScanner s(content);
  TStreamItem it;
  while (s.Next(it)) {
    // Text bytes are copied as they are and each character tag adds the code byte CharCodeOf
    // gives; format and range tags add nothing.
    if (!it.IsTag)
      chars.Append(content.Data() + it.Offset, it.Length);
    else if (IsCharTag(it.Kind))
      chars.Append8(CharCodeOf(it.Kind, it.Value));
  }
}

void TPar::RebuildChars() { BuildChars(Content, Chars); }

void TPar::Invalidate() {
  ParFlags &= uint8_t(~(pfNormalized | pfWideValid));
  Layout.reset();
  Spell.reset();  // changed text is checked again
}

void TPar::ContentChanged() {
  Invalidate();
  RebuildChars();
}

void TPar::AppendText(std::string_view bytes) {
  // Chars grows in step with the bytes instead of being rebuilt, and the layout and spell caches
  // are left in place.
  Content.Append(bytes);
  Chars.Append(bytes);
  ParFlags &= uint8_t(~(pfNormalized | pfWideValid));
}

void TPar::AppendCharTag(uint8_t kind, uint32_t value) {
  AppendTag(Content, kind, value);
  Chars.Append8(CharCodeOf(kind, value));
  ParFlags &= uint8_t(~(pfNormalized | pfWideValid));
}

void TPar::AppendFormatTag(int attr, int32_t value) {
  AppendTag(Content, uint8_t(attr), uint32_t(value));
  ParFlags &= uint8_t(~(pfNormalized | pfWideValid));
}

void TPar::AppendRangeTag(uint8_t kind, uint32_t handle) {
  AppendTag(Content, kind, handle);
  // Range tags add no character and no UTF-16 unit, so the cached wide text stays valid.
  ParFlags &= uint8_t(~pfNormalized);
}

void AppendWideText(TMemory& stream, std::u16string_view text, int codePage) {
  for (char16_t c : text) {
    // Control characters are dropped. Surrogate halves are never encoded, so a pair becomes two
    // Unicode tags; a character whose code-page result is below 32 is also written as a tag,
    // keeping every text byte at 32 or above.
    if (c < 32) continue;
    const int b = (c >= 0xD800 && c <= 0xDFFF) ? -1 : codepage::Encode(codePage, c);
    if (b >= 32)
      stream.Append8(uint8_t(b));
    else
      AppendTag(stream, tkUnicode, c);
  }
}

void AppendFormatTags(TMemory& stream, const TCharFormat& format) {
  const TCharFormat& def = DefaultCharFormat();
  // Attributes equal to the default or kUndefined are skipped, so a default format writes no tags.
  for (int a = kCharAttrCount - 1; a >= 0; --a)
    if (format[a] != def[a] && format[a] != kUndefined) AppendTag(stream, uint8_t(a), uint32_t(format[a]));
}

void TPar::AppendStartFormat(const TCharFormat& start) {
  AppendFormatTags(Content, start);
  ParFlags &= uint8_t(~(pfNormalized | pfWideValid));
}

namespace {
struct TItem {
  uint32_t Offset;
  uint32_t Length;
  bool IsTag;
  uint8_t Kind;
  uint32_t Value;
  bool Deleted;
};

// Kind of the range object named by a range tag (-1 when unknown).
int RangeKind(uint32_t handle) {
  const TField* f = FieldOf(handle);
  return f ? f->Kind : -1;
}
bool NoteLike(int kind) { return kind >= rkNoteText && kind <= rkKind4; }

// May range marker `moving` step backwards over the tag `before`?
bool MayPass(const TItem& moving, const TItem& before) {
  if (IsFormatTag(before.Kind)) return true;
  int mk = RangeKind(moving.Value), bk = RangeKind(before.Value);
  if (before.Kind == tkRangeStart)
    return moving.Kind == tkRangeStart && NoteLike(mk) && !NoteLike(bk);
  if (before.Kind == tkRangeEnd)
    return moving.Kind == tkRangeEnd && !NoteLike(mk) && NoteLike(bk);
  return false;
}
}  // namespace

uint8_t NormalizeStream(TMemory& content) {
  // The item list is reused per thread to save reallocations. Items keep offsets into the original
  // stream, and the output is copied from them in their final order.
  thread_local std::vector<TItem> items;
  items.clear();
  bool hasTags = false;
  {
    TStreamScanner s(content);
    TStreamItem it;
    while (s.Next(it)) {
      items.push_back({uint32_t(it.Offset), uint32_t(it.Length), it.IsTag, it.Kind, it.Value, false});
      hasTags |= it.IsTag;
    }
  }
  uint8_t flags = 0;
  // A stream of plain text is already in normal form and yields no flags.
  if (!hasTags) return flags;
  bool changed = false;

  // Range markers before format tags (and note-like ranges outermost).
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].IsTag || !IsRangeTag(items[i].Kind)) continue;
    // Each range marker moves left past format tags, and past range markers where MayPass allows:
    // note-like starts move ahead of other starts and other ends ahead of note-like ends, so
    // note-like ranges end up outermost.
    size_t j = i;
    while (j > 0 && items[j - 1].IsTag && (IsFormatTag(items[j - 1].Kind) || IsRangeTag(items[j - 1].Kind)) &&
           MayPass(items[j], items[j - 1])) {
      std::swap(items[j], items[j - 1]);
      --j;
      changed = true;
    }
  }

  // Redundant format tags.
  TCharFormat cur = DefaultCharFormat();
  int32_t before[kCharAttrCount];
  int seen[kCharAttrCount];
  for (int a = 0; a < kCharAttrCount; ++a) seen[a] = -1;
  const TFontManager& fonts = FontManager();
  for (size_t i = 0; i < items.size(); ++i) {
    TItem& t = items[i];
    if (!t.IsTag || IsCharTag(t.Kind)) {
      // Text and character tags end a run of tags. Redundancy is judged only within one run: seen
      // holds the index of the run's last tag per attribute, and before holds the value in force
      // before the run.
      for (int a = 0; a < kCharAttrCount; ++a) seen[a] = -1;
      if (t.IsTag && t.Kind == tkUnicode) flags |= pfSpecialGlyphs;
      continue;
    }
    if (t.Kind == tkRangeStart) {
      const TField* f = FieldOf(t.Value);
      if (f && f->Kind == rkField && f->FieldType == ftSymbol) flags |= pfSpecialGlyphs;
      continue;
    }
    if (!IsFormatTag(t.Kind)) continue;
    int a = t.Kind;
    int32_t v = int32_t(t.Value);
    // Example: with bold 0 in force, a run sets bold 1 then bold 0. The second tag deletes the
    // first, equals the value before the run and is deleted too, leaving no tag.
    if (v == cur[a]) {
      t.Deleted = changed = true;
    } else if (seen[a] >= 0) {
      items[size_t(seen[a])].Deleted = changed = true;
      if (v == before[a]) {
        t.Deleted = true;
        cur[a] = before[a];
        seen[a] = -1;
      } else {
        cur[a] = v;
        seen[a] = int(i);
      }
    } else {
      before[a] = cur[a];
      cur[a] = v;
      seen[a] = int(i);
    }
  }
  // Flags from the surviving tags.
  for (const TItem& t : items) {
    if (t.Deleted || !t.IsTag) continue;
    if (t.Kind == caFont && fonts.Charset(int32_t(t.Value)) == kSymbolCharset) flags |= pfSpecialGlyphs;
    if (t.Kind == caPosition && t.Value != 0) flags |= pfRaised;
  }
  if (fonts.Charset(DefaultCharFormat().Font) == kSymbolCharset) flags |= pfSpecialGlyphs;

  // Format tags after the last character.
  size_t live = 0;
  for (const TItem& t : items) live += !t.Deleted;
  // Format tags are dropped from the end back to the last character or other non-format item, but
  // at least one item always survives.
  for (size_t i = items.size(); i-- > 0 && live >= 2;) {
    TItem& t = items[i];
    if (t.Deleted) continue;
    if (!t.IsTag || !IsFormatTag(t.Kind)) break;
    t.Deleted = changed = true;
    --live;
  }

  // The stream is rewritten only when something moved or was deleted.
  if (changed) {
    TMemory out;
    out.Reserve(content.Size());
    for (const TItem& t : items)
      if (!t.Deleted) out.Append(content.Data() + t.Offset, t.Length);
    content = std::move(out);
  }
  return flags;
}

void TPar::Normalize() {
  if (ParFlags & pfNormalized) return;
  // Derived flag bits are cleared before the fresh ones are or-ed in, so flags from earlier
  // content do not linger.
  ParFlags &= uint8_t(~(pfSpecialGlyphs | (1 << 5) | pfWideValid | pfRaised));
  size_t before = Content.Size();
  ParFlags |= NormalizeStream(Content);
  // Layout is reset only when tags were removed; a pure reordering keeps the same size and keeps
  // the layout.
  if (Content.Size() != before) Layout.reset();
  ParFlags |= pfNormalized;
}
