// Automatic lists: renumbering into number paragraphs, typed list numbers,
// comparing lists, the style services' questions.
#include <gtest/gtest.h>

#include "base/Utf8.h"
#include "model/AutoLists.h"
#include "model/ListGallery.h"
#include "model/ListInfo.h"
#include "model/Objects.h"
#include "testsupport/TestSupport.h"

namespace {
// Builds a document whose paragraphs are exactly `count` copies of "item" with a paragraph mark.
// RemovePars(0, 1) clears what the new document starts with before the new paragraphs go in at
// index 0, so every expected string below has one entry per paragraph. ContentChanged follows each
// Content assignment so the paragraph's derived state matches its new stream.
std::unique_ptr<TDoc> Doc(size_t count) {
  auto doc = std::make_unique<TDoc>(true);
  std::vector<std::unique_ptr<TPar>> list;
  for (size_t i = 0; i < count; ++i) {
    auto p = doc->NewPar();
    p->Content = Stream("item{P}");
    p->ContentChanged();
    list.push_back(std::move(p));
  }
  doc->RemovePars(0, 1);
  doc->InsertPars(0, std::move(list), stMain);
  return doc;
}

// Adds a list whose level k shows the placeholder char16_t(k), which stands for level k's number,
// followed by a period. Even levels count in decimal and odd ones in lower letters, so level 0
// shows "1." and level 1 shows "a.". The document's AutoLists owns the list, and the returned
// reference stays valid while that unique_ptr stays in the vector.
TAutoList& AddList(TDoc& doc) {
  auto l = std::make_unique<TAutoList>();
  for (int k = 0; k < kListLevels; ++k) {
    l->Levels[size_t(k)].LevelText = std::u16string(1, char16_t(k)) + u".";
    l->Levels[size_t(k)].NumberType = k % 2 ? int32_t(lnLowerLetter) : int32_t(lnDecimal);
  }
  doc.AutoLists.push_back(std::move(l));
  return *doc.AutoLists.back();
}

// The number texts shown, without the tab after them ("-" for none).
std::string Numbers(TDoc& doc) {
  std::string out;
  for (int32_t i = 0; i < doc.ParCount(); ++i) {
    TPar& p = *doc.Par(i);
    // A paragraph outside any list has no number paragraph, so it shows as "-".
    if (!p.NumberPar) {
      out += "- ";
      continue;
    }
    // Trailing tabs and blanks are stripped so the follow character after a number does not show
    // in the expected strings.
    std::u16string w = p.NumberPar->WideText();
    while (!w.empty() && (w.back() == u'\t' || w.back() == u' ')) w.pop_back();
    out += Utf16ToUtf8(w) + " ";
  }
  return out;
}
}  // namespace

// Each case makes one paragraph per entry of levels, joins it to a fresh list at that level, runs
// setup on the list, renumbers, and compares the shown numbers. In "a list starting deeper" the
// level-1 item counts as if it sat under a first level-0 item, so the next level-0 item is 2. A
// start of 0 in roman has empty text, so only the period shows. Leading zero pads 9 to "09" but
// leaves 10 alone.
TEST(Lists, Renumbering) {
  struct {
    const char* name;
    std::vector<int> levels;  // -1: not in the list
    std::function<void(TAutoList&)> setup;
    const char* numbers;
  } cases[] = {
      {"inner item", {0, 0, 1, 0}, nullptr, "1. 2. a. 3. "},
      {"restart after a higher level", {0, 1, 1, 0, 1}, nullptr, "1. a. b. 2. a. "},
      {"no restart", {0, 1, 1, 0, 1}, [](TAutoList& l) { l.Levels[1].NoRestart = 1; }, "1. a. b. 2. c. "},
      {"a list starting deeper counts its parent", {1, 0}, nullptr, "a. 2. "},
      {"outside paragraphs do not break the count", {0, -1, 0}, nullptr, "1. - 2. "},
      {"1.1 style",
       {0, 1, 1, 0, 1},
       [](TAutoList& l) {
         // The explicit length keeps the embedded \0, which would otherwise end the literal. Level
         // 1 then shows level 0's number, a period, its own number and a period: "1.1.".
         l.Levels[1].LevelText = std::u16string(u"\0.\1.", 4);
         l.Levels[1].NumberType = lnDecimal;
       },
       "1. 1.1. 1.2. 2. 2.1. "},
      {"legal",
       {0, 1},
       [](TAutoList& l) {
         l.Levels[0].NumberType = lnUpperRoman;
         // Legal shows the parent's number in decimal here. Level 0 reads "I.", but the level-1
         // text "\0.\1" gives "1.1", not "I.1".
         l.Levels[1].LevelText = std::u16string(u"\0.\1", 3);
         l.Levels[1].Legal = 1;
       },
       "I. 1.1 "},
      {"start at zero in roman shows nothing", {0, 0}, [](TAutoList& l) {
         l.Levels[0].StartAt = 0;
         l.Levels[0].NumberType = lnLowerRoman;
       }, ". i. "},
      {"leading zero", {0, 0}, [](TAutoList& l) {
         l.Levels[0].StartAt = 9;
         l.Levels[0].NumberType = lnDecimalZero;
       }, "09. 10. "},
      {"simple lists use level 0", {3, 5}, [](TAutoList& l) { l.Simple = 1; }, "1. 2. "},
  };
  for (const auto& c : cases) {
    auto doc = Doc(c.levels.size());
    TAutoList& l = AddList(*doc);
    if (c.setup) c.setup(l);
    for (size_t i = 0; i < c.levels.size(); ++i) {
      // A paragraph names its list by handle, and 0 keeps it out of any list. The -1 entries still
      // get level 0 so ListLevel stays in range.
      doc->Par(int32_t(i))->Format.AutoList = c.levels[i] < 0 ? 0 : int32_t(l.Handle());
      doc->Par(int32_t(i))->Format.ListLevel = std::max(c.levels[i], 0);
    }
    RenumberDocument(*doc);
    EXPECT_EQ(Numbers(*doc), c.numbers) << c.name;
  }
}

TEST(Lists, NumberParagraphs) {
  auto doc = Doc(3);
  TAutoList& l = AddList(*doc);
  l.Simple = 1;
  l.Levels[0].NumberType = lnBullet;
  l.Levels[0].LevelText.assign(1, char16_t(0xF0B7));
  l.Levels[0].CharDelta.Bold = 1;
  l.Levels[0].CharDelta.Color = 255;
  l.Levels[0].Follow = 1;
  for (int32_t i = 0; i < 3; ++i) doc->Par(i)->Format.AutoList = int32_t(l.Handle());
  // The last paragraph holds only its mark: no number.
  doc->Par(2)->Content = Stream("{P}");
  doc->Par(2)->ContentChanged();
  // RenumberDocument returns the indices of paragraphs whose number paragraph was made, changed or
  // removed. Paragraph 2 is absent because a paragraph holding only its mark gets no number.
  std::vector<int32_t> changed = RenumberDocument(*doc);
  EXPECT_EQ(changed, (std::vector<int32_t>{0, 1}));
  ASSERT_TRUE(doc->Par(0)->NumberPar);
  EXPECT_FALSE(doc->Par(2)->NumberPar);
  const TPar& number = *doc->Par(0)->NumberPar;
  EXPECT_TRUE(number.ParFlags & pfNumberPar);
  // A bullet takes the level's color but never its bold; then a blank.
  EXPECT_EQ(Notation(number.Content), "{15:255}{24:61623}{15:-16777216} ");
  // Nothing changed: nothing is laid out again.
  EXPECT_TRUE(RenumberDocument(*doc).empty());
  // Leaving the list takes the number away.
  doc->Par(1)->Format.AutoList = 0;
  EXPECT_EQ(RenumberDocument(*doc), std::vector<int32_t>{1});
  EXPECT_FALSE(doc->Par(1)->NumberPar);
  // A list of another document names nothing here.
  TDoc other(true);
  // The handle is live but belongs to the other document's AutoLists. Renumbering therefore treats
  // paragraph 0 as outside any list and drops its number.
  TAutoList& foreign = AddList(other);
  doc->Par(0)->Format.AutoList = int32_t(foreign.Handle());
  RenumberDocument(*doc);
  EXPECT_FALSE(doc->Par(0)->NumberPar);
}

// DetectListNumber reads a typed token such as "12)" into candidate (number type, value) pairs and
// a LevelText with \0 where the number goes. An ambiguous token gives several candidates: "i." is
// lower roman 1 or the ninth letter. Letter values follow LettersText's repetition, so "bb" is 26
// + 2 = 28, and "IIII", not canonical roman, is four I's, 3 × 26 + 9 = 87. Tokens with no closing
// punctuation, mixed letters or mixed case find nothing.
TEST(Lists, TypedNumbers) {
  struct {
    const char16_t* token;
    std::vector<std::pair<int32_t, int64_t>> candidates;
    std::u16string levelText;
  } cases[] = {
      {u"1.", {{lnDecimal, 1}}, std::u16string(u"\0.", 2)},
      {u"12)", {{lnDecimal, 12}, {lnDecimalZero, 12}}, std::u16string(u"\0)", 2)},
      {u"01.", {{lnDecimalZero, 1}}, std::u16string(u"\0.", 2)},
      {u"iv.", {{lnLowerRoman, 4}}, std::u16string(u"\0.", 2)},
      {u"i.", {{lnLowerRoman, 1}, {lnLowerLetter, 9}}, std::u16string(u"\0.", 2)},
      {u"bb)", {{lnLowerLetter, 28}}, std::u16string(u"\0)", 2)},
      {u"(a)", {{lnLowerLetter, 1}}, std::u16string(u"(\0)", 3)},
      {u"XIV.", {{lnUpperRoman, 14}}, std::u16string(u"\0.", 2)},
      {u"(a.", {}, u""},
      {u"Mid.", {}, u""},  // not a canonical roman numeral, mixed case
      {u"Did.", {}, u""},
      {u"MID.", {}, u""},
      {u"IIII.", {{lnUpperLetter, 87}}, std::u16string(u"\0.", 2)},  // letters only
      {u"ab.", {}, u""},
      {u".", {}, u""},
      {u"().", {}, u""},
      {u"1", {}, u""},
  };
  for (const auto& c : cases) {
    TDetectedListNumber got;
    const bool found = DetectListNumber(c.token, got);
    EXPECT_EQ(found, !c.candidates.empty()) << Utf16ToUtf8(c.token);
    std::vector<std::pair<int32_t, int64_t>> candidates;
    for (const auto& x : got.Candidates) candidates.emplace_back(x.NumberType, x.Value);
    EXPECT_EQ(candidates, c.candidates) << Utf16ToUtf8(c.token);
    if (found) {
      EXPECT_EQ(got.LevelText, c.levelText) << Utf16ToUtf8(c.token);
    }
  }
}

TEST(Lists, EqualListsAndStyleServices) {
  TDoc doc(true), other(true);
  TAutoList& a = AddList(doc);
  TAutoList& b = AddList(doc);
  EXPECT_TRUE(EqualLists(a, b, true));
  // The third argument decides whether StartAt differences count. A changed StartAt on level 8
  // makes the lists unequal with true but not with false, while a changed Follow counts even with
  // false. Once both lists are simple, only level 0 is compared.
  b.Levels[8].StartAt = 5;
  EXPECT_FALSE(EqualLists(a, b, true));
  EXPECT_TRUE(EqualLists(a, b, false));
  a.Simple = b.Simple = 1;  // only level 0 counts now
  EXPECT_TRUE(EqualLists(a, b, true));
  b.Levels[0].Follow = 2;
  EXPECT_FALSE(EqualLists(a, b, false));

  // ListInfo answers questions about lists by handle. Kind gives 1 for a simple list, 2 for a
  // multi-level one and -1 for an unknown handle, and LevelIndents reads a level's first and left
  // indents.
  TListInfo& info = *ListInfo();
  EXPECT_EQ(info.Kind(a.Handle()), 1);
  a.Simple = 0;
  EXPECT_EQ(info.Kind(a.Handle()), 2);
  EXPECT_EQ(info.Kind(12345678), -1);
  a.Levels[2].ParDelta.FirstIndent = -360;
  a.Levels[2].ParDelta.LeftIndent = 1440;
  int32_t first = 0, left = 0;
  ASSERT_TRUE(info.LevelIndents(a.Handle(), 2, &first, &left));
  EXPECT_EQ(first, -360);
  EXPECT_EQ(left, 1440);
  // A style taking a list into another document takes an equal list there.
  const uint32_t copied = info.CopyList(a.Handle(), &doc, &other);
  ASSERT_NE(copied, 0u);
  EXPECT_NE(copied, a.Handle());
  EXPECT_TRUE(EqualLists(*ListOf(copied), a, true));
  // Copying the same unchanged list again returns the earlier copy instead of adding another, so
  // the other document still holds one list.
  EXPECT_EQ(info.CopyList(a.Handle(), &doc, &other), copied);
  EXPECT_EQ(other.AutoLists.size(), 1u);
  // A picture bullet goes along as a picture of the other document.
  a.Levels[0].PictureBullet = RegisterObject(doc, NewPlaceholderPicture(doc, 240, 240))->Handle();
  // With a picture bullet the list no longer matches the earlier copy, so a new list is made. Its
  // bullet is a new object belonging to the other document, and the copy still compares equal to
  // the source.
  const uint32_t withPicture = info.CopyList(a.Handle(), &doc, &other);
  ASSERT_NE(withPicture, copied);
  const uint32_t bullet = ListOf(withPicture)->Levels[0].PictureBullet;
  ASSERT_NE(bullet, a.Levels[0].PictureBullet);
  EXPECT_EQ(HandleAs<TDocObject>(bullet)->Doc, &other);
  EXPECT_TRUE(EqualLists(*ListOf(withPicture), a, true));
}

// prompts answers the gallery's questions from Answers, in order, and records each message in
// Shown. Kind 0 is the bulleted kind, as its delete message says, and the first two kinds share
// the same first-level indents and Follow 0 in every entry.
TEST(ListGallery, BuiltInEntriesAndTheirCare) {
  TScriptedPrompter prompts;
  TListGallery gallery;
  ASSERT_EQ(gallery.Lists(0).size(), 7u);
  ASSERT_EQ(gallery.Lists(1).size(), 7u);
  ASSERT_EQ(gallery.Lists(2).size(), 5u);
  for (int kind = 0; kind < 2; ++kind)
    for (const TAutoList* l : gallery.Lists(kind)) {
      EXPECT_EQ(l->Levels[0].ParDelta.FirstIndent, -360);
      EXPECT_EQ(l->Levels[0].ParDelta.LeftIndent, 720);
      EXPECT_EQ(l->Levels[0].Follow, 0);
    }
  // What the outlines show, level by level.
  auto shown = [&](const TAutoList& entry, const std::vector<int>& levels) {
    auto doc = Doc(levels.size());
    auto l = std::make_unique<TAutoList>();
    CopyListContents(*l, entry, doc.get());
    const uint32_t h = l->Handle();
    doc->AutoLists.push_back(std::move(l));
    for (size_t i = 0; i < levels.size(); ++i) {
      doc->Par(int32_t(i))->Format.AutoList = int32_t(h);
      doc->Par(int32_t(i))->Format.ListLevel = levels[i];
    }
    RenumberDocument(*doc);
    return Numbers(*doc);
  };
  const std::vector<TAutoList*> outlines = gallery.Lists(2);
  EXPECT_EQ(shown(*outlines[0], {0, 1, 2, 3, 4, 5, 6}), "1) a) i) (1) (a) (i) 1. ");
  EXPECT_EQ(shown(*outlines[1], {0, 1, 2, 1}), "1. 1.1. 1.1.1. 1.2. ");
  EXPECT_EQ(shown(*outlines[3], {0, 1, 1, 2}), "Article I. Section I.01 Section I.02 (a) ");
  EXPECT_EQ(shown(*outlines[4], {0, 1, 2, 3, 4}), "I. A. 1. a) (1) ");
  EXPECT_EQ(shown(*gallery.Lists(1)[2], {0, 0}), "I. II. ");
  // Adding an entry that is there asks first.
  prompts.Answers = {TPromptAnswer::No, TPromptAnswer::Yes};
  // The first answer, No, refuses the duplicate, and Add returns null. The second, Yes, adds it,
  // making eight entries and two prompts in all.
  EXPECT_EQ(gallery.Add(*gallery.Lists(1)[0]), nullptr);
  ASSERT_NE(gallery.Add(*gallery.Lists(1)[0]), nullptr);
  EXPECT_EQ(gallery.Lists(1).size(), 8u);
  EXPECT_EQ(prompts.Shown.size(), 2u);
  // A kind's default cannot go; another entry can, once the user agrees.
  EXPECT_FALSE(gallery.Delete(gallery.Default(0)));
  EXPECT_EQ(prompts.Shown.back(),
            "The selected list cannot be deleted because it is the default bulleted list in the List Gallery.");
  // With the default moved to entry 3, entry 0 can go. The entries after it shift down, so the
  // default is then at index 2.
  gallery.SetDefault(gallery.Lists(0)[3]);
  prompts.Answers = {TPromptAnswer::Yes};
  EXPECT_TRUE(gallery.Delete(gallery.Lists(0)[0]));
  EXPECT_EQ(gallery.Lists(0).size(), 6u);
  EXPECT_EQ(gallery.Default(0), gallery.Lists(0)[2]);
  prompts.Answers = {TPromptAnswer::Yes};
  // Restore asks first, then brings back the seven built-in entries with the first entry as the
  // default.
  EXPECT_TRUE(gallery.Restore());
  EXPECT_EQ(gallery.Lists(0).size(), 7u);
  EXPECT_EQ(gallery.Default(0), gallery.Lists(0)[0]);
}
