// Typing, Enter, Backspace and Delete at the caret.
#include <gtest/gtest.h>

#include "EditingFixture.h"
#include "base/Utf8.h"
#include "editing/History.h"
#include "editing/Typing.h"

namespace {
// Each paragraph's wide text loses its last character, the paragraph mark, and gains a "|"
// instead; for example "abcd{P}", "ef{P}" gives "abcd|ef|".
std::string Plain(TDoc& doc) {
  std::string out;
  for (int32_t i = 0; i < doc.ParCount(); ++i) {
    std::u16string w = doc.Par(i)->WideText();
    // The empty check keeps pop_back from running on an empty string, which would be undefined
    // behavior.
    if (!w.empty()) w.pop_back();
    out += Utf16ToUtf8(w) + "|";
  }
  return out;
}
}  // namespace

// Each case builds a fresh two-paragraph document, selects, types, then presses Backspace and
// Delete the given number of times.
TEST(Typing, KeysAtTheCaret) {
  struct Case {
    const char* What;
    TPosition From, To;
    const char16_t* Typed;
    int Backspaces, Deletes;
    const char* Out;
  } cases[] = {
      {"typing", {0, 2}, {0, 2}, u"Hello world", 0, 0, "abHello worldcd|ef|"},
      {"enter", {0, 1}, {0, 1}, u"x\r\ny", 0, 0, "ax|ybcd|ef|"},
      {"a pair is one character", {0, 4}, {0, 4}, u"\U0001F600", 0, 0, "abcd\U0001F600|ef|"},
      {"a lone half is dropped", {0, 4}, {0, 4}, u"\xD83Dz", 0, 0, "abcdz|ef|"},
      {"backspace a pair", {0, 4}, {0, 4}, u"\U0001F600", 1, 0, "abcd|ef|"},
      {"backspace joins paragraphs", {1, 0}, {1, 0}, u"", 1, 0, "abcdef|"},
      {"delete joins paragraphs", {0, 4}, {0, 4}, u"", 0, 1, "abcdef|"},
      {"delete at the end does nothing", {1, 2}, {1, 2}, u"", 0, 1, "abcd|ef|"},
      {"backspace a selection", {0, 1}, {0, 3}, u"", 1, 0, "ad|ef|"},
      {"typing replaces a selection", {0, 1}, {0, 3}, u"X", 0, 0, "aXd|ef|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A new document per case keeps one case's edits from leaking into the next.
    auto doc = MakeDoc({"abcd{P}", "ef{P}"});
    Select(*doc, c.From, c.To);
    // Cases with an empty string only delete; the enter case shows that "\r\n" yields a single
    // paragraph break.
    TypeText(*doc, c.Typed);
    for (int i = 0; i < c.Backspaces; ++i) DeleteBackward(*doc);
    for (int i = 0; i < c.Deletes; ++i) DeleteForward(*doc);
    EXPECT_EQ(Plain(*doc), c.Out);
    while (HistoryOf(*doc).CanUndo()) HistoryOf(*doc).Undo();
    EXPECT_EQ(Plain(*doc), "abcd|ef|");
  }
}
