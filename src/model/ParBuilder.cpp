/*
 * Builds paragraphs one after another from attribute changes, byte or UTF-16 text, tags and
 * paragraph ends. Formatting set before a paragraph's first content is held back and written as
 * that paragraph's start format. The current font's charset decides the code page that UTF-16 text
 * is encoded to. Take hands over all finished paragraphs.
 */
#include "model/ParBuilder.h"

#include <algorithm>

#include "base/CodePages.h"
#include "model/Fonts.h"

TParBuilder::TParBuilder(TDoc* doc, const TCharFormat& start) : doc_(doc), format_(start) {
  codePage_ = codepage::DecodingPage(FontManager().Charset(format_.Font));
  StartParagraph();
}

void TParBuilder::StartParagraph() {
  current_ = std::make_unique<TPar>(doc_);
  // Paragraphs of one text tend to be alike: one allocation instead of a
  // series of growths.
  current_->Content.Reserve(contentHint_);
  current_->Chars.Reserve(charsHint_);
  // Until content arrives, attribute changes only update format_, which WriteStart later writes
  // whole; no format tags are appended.
  startPending_ = true;
}

void TParBuilder::WriteStart() {
  startPending_ = false;
  current_->AppendStartFormat(format_);
}

void TParBuilder::SetAttr(int attr, int32_t value) {
  if (value == kUndefined || format_[attr] == value) return;
  format_[attr] = value;
  if (!startPending_) current_->AppendFormatTag(attr, value);
  // The code page follows the font, so later Wide text is encoded for the new font's charset.
  if (attr == caFont) codePage_ = codepage::DecodingPage(FontManager().Charset(value));
}

void TParBuilder::SetFormat(const TCharFormat& f) {
  for (int a = 0; a < kCharAttrCount; ++a) SetAttr(a, f[a]);
}

void TParBuilder::Text(std::string_view bytes) {
  FlushStart();
  size_t start = 0;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    // Bytes below 32 are dropped and the text is split around them, so "ab", a tab, "c" gives the
    // runs "ab" and "c"; the pass at i equal to the size writes the last run.
    if (i < bytes.size() && uint8_t(bytes[i]) >= 32) continue;
    if (i > start) current_->AppendText(bytes.substr(start, i - start));
    start = i + 1;
  }
}

void TParBuilder::Wide(std::u16string_view text) {
  FlushStart();
  std::string run;
  for (char16_t ch : text) {
    // Surrogate halves are never encoded. They, and any character for which the code page gives no
    // byte of 32 or more, each become a Unicode tag after the pending run is written, which keeps
    // the order. Characters below 32 are dropped.
    int b = (ch >= 0xD800 && ch <= 0xDFFF) ? -1 : codepage::Encode(codePage_, ch);
    if (b >= 32) {
      run += char(b);
      continue;
    }
    if (!run.empty()) {
      current_->AppendText(run);
      run.clear();
    }
    if (ch >= 32) CharTag(tkUnicode, ch);
  }
  if (!run.empty()) current_->AppendText(run);
}

void TParBuilder::CharTag(uint8_t kind, uint32_t value) {
  FlushStart();
  current_->AppendCharTag(kind, value);
}

void TParBuilder::RangeTag(uint8_t kind, uint32_t handle) { current_->AppendRangeTag(kind, handle); }

void TParBuilder::EndParagraph(const TParFormat& format, uint32_t section) {
  FlushStart();
  // A nonzero section number ends the paragraph with a section break tag instead of Finish.
  if (section)
    current_->AppendCharTag(tkSectionBreak, section);
  else
    current_->Finish();
  current_->Format = format;
  // This paragraph's sizes, at least 32 and 16, become the reservations for the next one.
  contentHint_ = std::max<size_t>(current_->Content.Size(), 32);
  charsHint_ = std::max<size_t>(current_->Chars.Size(), 16);
  pars_.push_back(std::move(current_));
  StartParagraph();
}

std::vector<std::unique_ptr<TPar>> TParBuilder::Take(const TParFormat& lastFormat) {
  // The open paragraph is kept only when it holds characters or a range tag; an empty trailing
  // paragraph is dropped.
  bool keep = current_->CharCount() > 0;
  TStreamScanner s(current_->Content);
  TStreamItem it;
  while (!keep && s.Next(it)) keep = it.IsTag && IsRangeTag(it.Kind);
  if (keep) {
    FlushStart();
    current_->Format = lastFormat;
    current_->Finish();
    pars_.push_back(std::move(current_));
    StartParagraph();
  }
  return std::move(pars_);
}
