#pragma once
// Builds paragraphs for readers (files, clipboard, list numbers): tracks the
// character format in force, writes a format tag only when a value changes,
// and starts each paragraph with the tags of the format in force (written
// with its first content, so changes before it leave no redundant tags).
#include <memory>
#include <string_view>
#include <vector>

#include "model/Formats.h"
#include "model/Paragraph.h"

class TDoc;

class TParBuilder {
 public:
  explicit TParBuilder(TDoc* doc, const TCharFormat& start = DefaultCharFormat());

  const TCharFormat& Format() const { return format_; }
  // Changes one attribute; a tag is written only when the value changes.
  void SetAttr(int attr, int32_t value);
  // Changes every defined attribute of `f`.
  void SetFormat(const TCharFormat& f);

  // 8-bit text in the code page of the current font (bytes below 32 dropped).
  void Text(std::string_view bytes);
  // Text bytes that are all 32 or above.
  void PlainText(std::string_view bytes) {
    FlushStart();
    current_->AppendText(bytes);
  }
  // UTF-16 text: a character the current font's code page holds is stored as
  // its byte, any other as a Unicode tag (a surrogate pair as two tags).
  void Wide(std::u16string_view text);
  void Special(uint8_t code) { CharTag(tkSpecial, code); }
  void CharTag(uint8_t kind, uint32_t value);
  void RangeTag(uint8_t kind, uint32_t handle);

  // The paragraph being built (its start format written).
  TPar& Current() {
    FlushStart();
    return *current_;
  }
  // True while the current paragraph holds no character.
  bool CurrentEmpty() const { return current_->CharCount() == 0; }
  // Ends the paragraph with `format` and the paragraph mark (or a section
  // break naming `section`) and starts the next one.
  void EndParagraph(const TParFormat& format, uint32_t section = 0);
  // The finished paragraphs, and the unfinished current one when it holds anything.
  std::vector<std::unique_ptr<TPar>> Take(const TParFormat& lastFormat);
  size_t Finished() const { return pars_.size(); }
  // The last finished paragraph, or null.
  TPar* Previous() { return pars_.empty() ? nullptr : pars_.back().get(); }

 private:
  void StartParagraph();
  void FlushStart() {
    if (startPending_) WriteStart();
  }
  void WriteStart();

  TDoc* doc_;
  TCharFormat format_;
  int codePage_ = 1252;
  std::unique_ptr<TPar> current_;
  bool startPending_ = false;
  size_t contentHint_ = 64, charsHint_ = 32;  // sizes of the paragraph before
  std::vector<std::unique_ptr<TPar>> pars_;
};
