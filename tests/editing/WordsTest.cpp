// Words, word starts and sentences.
#include <gtest/gtest.h>

#include "EditingFixture.h"
#include "editing/EditOptions.h"
#include "editing/Words.h"
#include "testsupport/TestSupport.h"

namespace {
// A paragraph of plain text; "|" marks the position asked about.
struct TProbe {
  std::string Text;
  // Index of the character that followed the mark, so "one tw|o three" gives 6, the second letter
  // of "two".
  int32_t At;
};
TProbe Probe(std::string_view marked) {
  // The mark's offset in the marked string equals the offset of the following character once the
  // mark is erased; every case here carries exactly one mark.
  TProbe p{std::string(marked), int32_t(marked.find('|'))};
  p.Text.erase(size_t(p.At), 1);
  return p;
}

// Copies the span WordAt reports straight out of the first paragraph's characters; a zero Length,
// as for "|" or "a  | b", gives an empty string.
std::string Word(TDoc& doc, int32_t at) {
  TWordSpan w = WordAt(doc, {0, at});
  return std::string(reinterpret_cast<const char*>(doc.Par(0)->Chars.Data()) + w.Start, size_t(w.Length));
}

// Takes only the character offsets of the range, so the sentence is assumed to lie inside
// paragraph 0.
std::string Sentence(TDoc& doc, int32_t at) {
  TRange r = SentenceAt(doc, {0, at});
  return std::string(reinterpret_cast<const char*>(doc.Par(0)->Chars.Data()) + r.Start.Char,
                     size_t(r.End.Char - r.Start.Char));
}
}  // namespace

TEST(Words, WordAtAPosition) {
  struct {
    const char* Marked;
    const char* Word;
  } cases[] = {
      {"I do|n't know", "don't"},
      {"one tw|o three", "two"},
      {"one two|", "two"},  // the mark is never part of a word
      {"|", ""},
      {"a  | b", ""},
      {"see http://exa|mple.com/x, then", "http://example.com/x"},
      {"mail me at jo|e@example.org.", "joe@example.org"},
      {"www.ex|ample.net", "www.example.net"},
      {"version 1.2.3 of it|", "it"},
      {"\xB7\xB7wo|rd", "word"},  // a leading middle dot is not part of the word
      {"x(a|b)y", "ab"},
  };
  // Each case becomes a one-paragraph document, and the word found at the mark must match exactly,
  // including the empty result between two spaces.
  for (const auto& c : cases) {
    TProbe p = Probe(c.Marked);
    auto doc = MakeDoc({p.Text + "{P}"});
    EXPECT_EQ(Word(*doc, p.At), c.Word) << c.Marked;
  }
  // Without the option an address is cut at its delimiters.
  EditOptions().TreatURLsAsWords = false;
  auto doc = MakeDoc({"see http://example.com/x{P}"});
  // Offset 15 is the 'p' inside "example", which spans offsets 11 to 17, so only that piece comes
  // back.
  EXPECT_EQ(Word(*doc, 15), "example");
  EditOptions().TreatURLsAsWords = true;
}

TEST(Words, WordStarts) {
  struct {
    const char* Marked;
    int32_t Next, Previous;
  } cases[] = {
      {"|don't know", 4, 0},   // the apostrophe ends the walk
      {"one |two three", 8, 0},
      {"one two| three", 8, 4},
      {"foo, |bar", 8, 3},
      {"foo.|.bar", 5, 3},
      {"see |http://a.com/b c", 19, 0},  // an address is one word
      {"http://a.com/b |c", 16, 0},
  };
  // Both directions are checked from the same mark: in "one two| three" the next start is 8, the
  // 't' of "three", and the previous one is 4, the start of "two".
  for (const auto& c : cases) {
    TProbe p = Probe(c.Marked);
    auto doc = MakeDoc({p.Text + "{P}"});
    EXPECT_EQ(NextWordStart(*doc, {0, p.At}).Char, c.Next) << c.Marked;
    EXPECT_EQ(PreviousWordStart(*doc, {0, p.At}).Char, c.Previous) << c.Marked;
  }
  // Across paragraphs of one story.
  auto doc = MakeDoc({"ab{P}", "cd{P}"});
  // A paragraph end counts as a stop: forward from (0, 2) lands on (1, 0), and back from (1, 0)
  // lands on (0, 2).
  EXPECT_EQ(NextWordStart(*doc, {0, 2}), TPosition(1, 0));
  EXPECT_EQ(PreviousWordStart(*doc, {1, 0}), TPosition(0, 2));
  // At the start of the story the position stays where it is.
  EXPECT_EQ(PreviousWordStart(*doc, {0, 0}), TPosition(0, 0));
  // At the end of the last paragraph the walk still moves, to character 3 rather than 2.
  EXPECT_EQ(NextWordStart(*doc, {1, 2}), TPosition(1, 3));
}

TEST(Words, SentenceStartsAndSentences) {
  struct {
    const char* Marked;
    bool Start;
    const char* Sentence;
  } cases[] = {
      {"Mr. Smith arrived. |He left.", true, "He left."},
      {"Mr. |Smith arrived. He left.", false, "Mr. Smith arrived."},
      {"1. |Introduction", true, "1. Introduction"},
      {"iv) |Results here", true, "iv) Results here"},
      {"Wait... |then go.", false, "Wait... then go."},
      {"Wait . . . |then go.", false, "Wait . . . then go."},
      {"See e.g. |this one.", false, "See e.g. this one."},
      {"It ended! |Then more.", true, "Then more."},
      {"He said \"Stop.\" |Then left.", true, "Then left."},
      {"|First words", true, "First words"},
      {"* |Bullet text", true, "Bullet text"},
      {"one |two", false, "one two"},
  };
  // Each mark is checked twice, for whether a sentence starts there and for the whole sentence
  // around it, so an abbreviation such as "Mr." or "e.g." must neither start nor end a sentence.
  for (const auto& c : cases) {
    TProbe p = Probe(c.Marked);
    auto doc = MakeDoc({p.Text + "{P}"});
    EXPECT_EQ(IsSentenceStart(*doc, {0, p.At}), c.Start) << c.Marked;
    EXPECT_EQ(Sentence(*doc, p.At), c.Sentence) << c.Marked;
  }
}

TEST(Words, SymbolCharactersDelimitWords) {
  // A Unicode character tag between letters splits the word.
  auto doc = MakeDoc({"ab{24:20013}cd{P}"});
  // The tag takes one character position, index 2, so the word at 1 is "ab" and the word at 4
  // starts at 3.
  EXPECT_EQ(WordAt(*doc, {0, 1}).Length, 2);
  EXPECT_EQ(WordAt(*doc, {0, 4}).Start, 3);
}

TEST(Words, PathWords) {
  auto doc = MakeDoc({"open /home/me/notes.txt now{P}"});
  TWordSpan w = PathWordAt(*doc, {0, 12});
  // The path runs from the '/' at offset 5 through "notes.txt": 5 + 3 + 10 = 18 characters.
  EXPECT_EQ(w.Start, 5);
  EXPECT_EQ(w.Length, 18);
  auto noExt = MakeDoc({"open /home/me/notes.xyz now{P}"});
  // The same shape with an unrecognised extension yields an empty span.
  EXPECT_EQ(PathWordAt(*noExt, {0, 12}).Length, 0);
  // Nothing is looked up on disk: a plain dotted word is no path.
  auto plain = MakeDoc({"read notes.txt now{P}"});
  EXPECT_EQ(PathWordAt(*plain, {0, 8}).Length, 0);
}
