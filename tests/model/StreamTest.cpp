// Content streams: scanning, index <-> offset, characters, wide text, normalization.
#include <gtest/gtest.h>

#include "model/Document.h"
#include "model/Fields.h"
#include "model/Fonts.h"
#include "testsupport/TestSupport.h"

namespace {
std::unique_ptr<TPar> MakeParPtr(std::string_view notation) {
  auto p = std::make_unique<TPar>();
  p->Content = Stream(notation);
  p->RebuildChars();
  return p;
}

int RegisterFont(const char* name, int charset) {
  int i = FontManager().Find(name, charset);
  return i >= 0 ? i : FontManager().Add(name, charset);
}
}  // namespace

TEST(Stream, ScansBothWays) {
  TMemory m = Stream("ab{2:1}c{P}");
  std::vector<std::pair<size_t, bool>> forward;
  TStreamScanner s(m);
  TStreamItem it;
  while (s.Next(it)) forward.emplace_back(it.Offset, it.IsTag);
  EXPECT_EQ(forward, (std::vector<std::pair<size_t, bool>>{{0, false}, {2, true}, {10, false}, {11, true}}));
  // Backwards: the tag's end byte 1 tells the item before is a tag.
  size_t pos = m.Size();
  std::vector<size_t> backward;
  while (pos > 0) backward.push_back(pos = PrevItemStart(m.Data(), pos));
  EXPECT_EQ(backward, (std::vector<size_t>{11, 10, 2, 1, 0}));
  // A truncated tag never reads past the end.
  TMemory cut = Stream("ab");
  cut.Append("\0\x02\x00", 3);
  TStreamScanner c(cut);
  size_t items = 0;
  while (c.Next(it)) {
    ++items;
    EXPECT_LE(it.Offset + it.Length, cut.Size());
  }
  EXPECT_EQ(items, 3u);
}

TEST(Stream, CharactersAndOffsets) {
  struct {
    const char* stream;
    const char* chars;  // Chars as printable codes
    std::vector<std::pair<int, size_t>> indexToOffset;
  } cases[] = {
      {"{P}", "\x02", {{0, 0}, {5, 0}, {-1, 0}}},
      {"ab{P}", "ab\x02", {{0, 0}, {1, 1}, {2, 2}, {9, 2}}},
      // Format and range tags before a character belong before its offset.
      {"a{2:1}{30:0}b{2:0}{P}", "ab\x02", {{1, 17}, {2, 26}}},
      {"{23:9}x{24:8364}{28:5}{25:7}", "\x09x\x12\x0A\x03", {{1, 8}, {2, 9}, {3, 17}, {4, 25}}},
  };
  for (const auto& c : cases) {
    auto pPtr = MakeParPtr(c.stream);
  TPar& p = *pPtr;
    EXPECT_EQ(std::string(p.Chars.View()), c.chars) << c.stream;
    for (auto [index, offset] : c.indexToOffset) {
      EXPECT_EQ(p.CharToOffset(index), offset) << c.stream << " index " << index;
      if (index >= 0 && index < p.CharCount()) {
        EXPECT_EQ(p.OffsetToChar(offset), index) << c.stream;
      }
    }
  }
  auto pPtr = MakeParPtr("ab{P}");
  TPar& p = *pPtr;
  EXPECT_EQ(p.CharToOffset(p.CharCount() - 1), p.CharToOffset(100));  // the mark
}

TEST(Stream, WideTextFollowsFontCharsets) {
  int cyr = RegisterFont("Arial", 204);
  int sym = RegisterFont("Symbol", kSymbolCharset);
  int jp = RegisterFont("MS Mincho", 128);
  std::string s = "a\xC0\xFF{0:" + std::to_string(cyr) + "}\xC0\xFF{0:" + std::to_string(sym) + "}\x80{0:" +
                  std::to_string(jp) + "}\x80{24:55357}{24:56832}{23:9}{28:1}{P}";
  auto pPtr = MakeParPtr(s);
  TPar& p = *pPtr;
  EXPECT_EQ(p.WideText(), u"a\u00C0\u00FF\u0410\u044F\u20AC\u20AC\U0001F600\t\n\x02");
  EXPECT_EQ(p.WideText().size(), size_t(p.CharCount()));
}

TEST(Stream, NormalizationTable) {
  struct {
    const char* before;
    const char* after;
  } cases[] = {
      // The middle word of "one two three" made bold.
      {"one {2:1}two{2:0} three{P}", "one {2:1}two{2:0} three{P}"},
      {"one {2:1}{2:1}two{2:0}{2:0} three{P}", "one {2:1}two{2:0} three{P}"},
      // Two tags of one attribute: the last wins; a pair restoring the value vanishes.
      {"a{1:30}{1:40}b{P}", "a{1:40}b{P}"},
      {"a{2:1}{2:0}b{P}", "ab{P}"},
      {"a{1:30}{2:1}{1:24}b{P}", "a{2:1}b{P}"},
      // A tag equal to the value in force goes.
      {"{2:0}a{15:-16777216}b{P}", "ab{P}"},
      // Format tags after the last character go; before the mark they stay.
      {"ab{2:1}{P}{2:1}", "ab{2:1}{P}"},
  };
  for (const auto& c : cases) {
    auto pPtr = MakeParPtr(c.before);
  TPar& p = *pPtr;
    p.Normalize();
    EXPECT_EQ(Notation(p.Content), c.after) << c.before;
    EXPECT_TRUE(p.ParFlags & pfNormalized);
    p.Normalize();  // idempotent
    EXPECT_EQ(Notation(p.Content), c.after);
  }
}

TEST(Stream, NormalizationMovesRangeMarkers) {
  TField bookmark, note, field;
  bookmark.Kind = rkBookmark;
  note.Kind = rkNoteRef;
  field.Kind = rkField;
  auto h = [](const TField& f) { return std::to_string(f.Handle()); };
  struct {
    std::string before, after;
  } cases[] = {
      // Range markers step back over format tags.
      {"a{2:1}{30:" + h(bookmark) + "}b{P}", "a{30:" + h(bookmark) + "}{2:1}b{P}"},
      // A note start opens before another start; a note end closes after other ends.
      {"a{30:" + h(field) + "}{30:" + h(note) + "}b{31:" + h(note) + "}{31:" + h(field) + "}c{P}",
       "a{30:" + h(note) + "}{30:" + h(field) + "}b{31:" + h(field) + "}{31:" + h(note) + "}c{P}"},
      // Other kinds keep their order; characters stop the move.
      {"a{30:" + h(bookmark) + "}{30:" + h(field) + "}b{P}", "a{30:" + h(bookmark) + "}{30:" + h(field) + "}b{P}"},
      {"a{23:9}{31:" + h(field) + "}b{P}", "a{23:9}{31:" + h(field) + "}b{P}"},
  };
  for (const auto& c : cases) {
    auto pPtr = MakeParPtr(c.before);
  TPar& p = *pPtr;
    p.Normalize();
    EXPECT_EQ(Notation(p.Content), c.after) << c.before;
  }
}

TEST(Stream, NormalizationFlags) {
  TField symbol;
  symbol.FieldType = ftSymbol;
  struct {
    std::string stream;
    uint8_t flags;
  } cases[] = {
      {"ab{P}", 0},
      {"a{24:1234}{P}", pfSpecialGlyphs},
      {"a{20:3}b{P}", pfRaised},
      {"a{0:" + std::to_string(RegisterFont("Symbol", kSymbolCharset)) + "}b{P}", pfSpecialGlyphs},
      {"{30:" + std::to_string(symbol.Handle()) + "}a{31:" + std::to_string(symbol.Handle()) + "}{P}",
       pfSpecialGlyphs},
  };
  for (const auto& c : cases) {
    auto pPtr = MakeParPtr(c.stream);
  TPar& p = *pPtr;
    p.ParFlags = pfSpecialGlyphs | pfRaised;  // stale bits are cleared
    p.Normalize();
    EXPECT_EQ(p.ParFlags & (pfSpecialGlyphs | pfRaised), c.flags) << c.stream;
  }
}

TEST(Stream, EffectiveAndTypingFormats) {
  auto pPtr = MakeParPtr("{1:40}ab{2:1}c{16:255}d{16:-16777216}{P}");
  TPar& p = *pPtr;
  EXPECT_EQ(p.StartFormat().Size, 40);
  EXPECT_EQ(p.FormatAt(2).Bold, 1);
  EXPECT_EQ(p.FormatAt(1).Bold, 0);
  // Typing continues the character before; highlight comes from the character after.
  EXPECT_EQ(p.TypingFormat(3).Bold, 1);
  EXPECT_EQ(p.TypingFormat(3).Highlight, 255);
  EXPECT_EQ(p.TypingFormat(4).Highlight, kAutoColor);

  TField link;
  link.FieldType = ftHyperlink;
  std::string h = std::to_string(link.Handle());
  auto qPtr = MakeParPtr("x{30:" + h + "}{6:1}{15:16711680}link{31:" + h + "}{6:0}{15:-16777216}{P}");
  TPar& q = *qPtr;
  TCharFormat after = q.TypingFormat(5);
  EXPECT_EQ(after.Underline, 0);
  EXPECT_EQ(after.Color, kAutoColor);
}

TEST(Paragraph, BuildingWritesStartFormatInDescendingOrder) {
  TCharFormat f = DefaultCharFormat();
  f.Bold = 1;
  f.Size = 28;
  f.Color = 255;
  TPar p;
  p.AppendStartFormat(f);
  p.AppendText("Hi");
  p.Finish();
  EXPECT_EQ(Notation(p.Content), "{15:255}{2:1}{1:28}Hi{P}");
  EXPECT_EQ(p.CharCount(), 3);
  EXPECT_EQ(p.EndChar(), scParMark);
  TPar plain;
  plain.AppendStartFormat(DefaultCharFormat());
  plain.Finish();
  EXPECT_EQ(Notation(plain.Content), "{P}");
}
