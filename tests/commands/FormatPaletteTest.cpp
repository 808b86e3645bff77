/*
 * Tests the format palette: a list of named entries, each with a character delta and a paragraph
 * delta in which undefined attributes are left untouched. Loading an empty or unreadable string
 * gives 21 default entries with Changed false. Once an entry changes, Stored gives RTF text that
 * Load reads back with Changed true, while an untouched default palette stores as an empty string.
 * Matching, hot keys, display formats and ApplyPaletteEntry are checked on top of this;
 * ApplyPaletteEntry is checked through a document and its undo history.
 */
#include <gtest/gtest.h>

#include "commands/FormatPalette.h"
#include "editing/History.h"
#include "model/Fonts.h"
#include "model/Paragraph.h"
#include "testsupport/TestSupport.h"

namespace {
// Collects entry names in index order so that whole palettes can be compared.
std::vector<std::string> Names(const TFormatPalette& p) {
  std::vector<std::string> out;
  for (int i = 0; i < p.Count(); ++i) out.push_back(p.Entry(i).Name);
  return out;
}
}  // namespace

TEST(FormatPalette, DefaultEntriesSetOnlyTheirAttributes) {
  TFormatPalette p;
  p.Load("");
  EXPECT_FALSE(p.Changed);
  ASSERT_EQ(p.Count(), 21);
  EXPECT_EQ(p.Entry(0).Name, "Bold");
  EXPECT_EQ(p.Entry(20).Name, "Engraved");
  struct {
    int Entry, Attr, Value;
  } cases[] = {{0, caBold, 1},        {3, caColor, 0x0000FF}, {4, caUnderline, 1}, {9, caSize, 16},
               {13, caSpacing, -25},  {15, caColor, 0xFF0000}, {19, caEmboss, 1}, {20, caEngrave, 1}};
  // CharDelta is indexed by attribute constant. The entry name is streamed on failure to show
  // which default differs.
  for (auto c : cases) EXPECT_EQ(p.Entry(c.Entry).CharDelta[c.Attr], c.Value) << p.Entry(c.Entry).Name;
  // Bold sets bold and nothing else.
  TCharFormat only = TCharFormat::Undefined();
  only.Bold = 1;
  // Undefined() starts with every attribute undefined. Comparing the whole delta with one that
  // sets only Bold shows that entry 0 sets nothing more.
  EXPECT_EQ(p.Entry(0).CharDelta, only);
  EXPECT_EQ(FontManager().Name(p.Entry(7).CharDelta.Font), "Verdana");
  // An unchanged default palette stores as an empty string.
  EXPECT_EQ(p.Stored(), "");
}

TEST(FormatPalette, StoredOnceChangedAndReadBack) {
  TFormatPalette p;
  p.Load("");
  p.Rename(1, "Slanted");
  ASSERT_TRUE(p.Changed);
  const std::string stored = p.Stored();
  ASSERT_NE(stored.find("{\\rtf"), std::string::npos);
  TFormatPalette q;
  q.Load(stored);
  EXPECT_TRUE(q.Changed);
  EXPECT_EQ(Names(q), Names(p));
  EXPECT_EQ(q.Entry(1).CharDelta.Italic, 1);
  // Unreadable values and the switch give the default palette.
  for (std::string_view bad : {std::string_view("not rtf at all"), std::string_view("{\\rt")}) {
    TFormatPalette r;
    r.Load(bad);
    EXPECT_FALSE(r.Changed);
    // Text that cannot be read falls back to the 21 defaults with Changed false, not to a partial
    // palette.
    EXPECT_EQ(r.Count(), 21);
  }
  TFormatPalette s;
  s.Load(stored, true);
  // With the second argument true, the stored rename is ignored and entry 1 keeps its default
  // name.
  EXPECT_EQ(s.Entry(1).Name, "Italic");
}

TEST(FormatPalette, AddingRenamingMovingDeleting) {
  TFormatPalette p;
  p.Load("");
  p.Rename(0, "Format 1");
  p.Rename(2, "format 3");
  // Add takes the lowest free "Format N" and ignores case. With "Format 1" and "format 3" taken,
  // the first Add gives "Format 2" and the next gives "Format 4".
  EXPECT_EQ(p.Entry(p.Add()).Name, "Format 2");
  EXPECT_EQ(p.Entry(p.Add()).Name, "Format 4");
  // A new entry at index 21 has every attribute undefined.
  EXPECT_TRUE(p.Entry(21).CharDelta.AllUndefined());
  struct {
    const char* Name;
    const char* Error;
  } renames[] = {{"", "Format name cannot be blank."},
                 {"ITALIC", "The Format Palette already includes a format with the \"ITALIC\" name.\rPlease choose another name."},
                 {"bold italic", ""},  // its own name
                 {"Fresh", ""}};
  // Names are compared without case, so "ITALIC" collides with entry 1, while entry 3's own name
  // in other letters is allowed. Messages break lines with "\r".
  for (auto r : renames) EXPECT_EQ(p.RenameError(3, r.Name), r.Error) << r.Name;
  EXPECT_EQ(p.RenameError(1, std::string(256, 'x')), "Format name cannot be longer than 255 characters.");
  // The limit is 255 characters: 255 is accepted and 256 refused.
  EXPECT_EQ(p.RenameError(1, std::string(255, 'x')), "");
  EXPECT_TRUE(p.Move(0, +1));
  EXPECT_EQ(p.Entry(0).Name, "Italic");
  EXPECT_EQ(p.Entry(1).CharDelta.Bold, 1);
  EXPECT_FALSE(p.Move(0, -1));
  // Move swaps an entry with its neighbour. It returns false at either end.
  EXPECT_FALSE(p.Move(p.Count() - 1, +1));
  const int before = p.Count();
  p.Delete(before - 1);
  EXPECT_EQ(p.Count(), before - 1);
}

TEST(FormatPalette, MatchHotKeysAndDisplay) {
  TFormatPalette p;
  p.Load("");
  TCharFormat bold = TCharFormat::Undefined();
  bold.Bold = 1;
  TParFormat pars = TParFormat::Undefined();
  pars.Style = 3;  // left out of the comparison
  // Match returns the index of the entry whose deltas equal the given formats, so bold alone finds
  // entry 0.
  EXPECT_EQ(p.Match(bold, pars), 0);
  bold.Italic = 1;
  EXPECT_EQ(p.Match(bold, pars), 2);
  bold.Italic = 0;
  // An italic explicitly set to 0 is not the same as undefined, so no entry matches and -1 is
  // returned.
  EXPECT_EQ(p.Match(bold, pars), -1);
  p.SetHotKey(4, 0x4155);
  EXPECT_EQ(p.FindHotKey(0x4155), 4);
  // Key 0 means no key, so it finds no entry.
  EXPECT_EQ(p.FindHotKey(0), -1);
  // Sizes are held to 8-28 half-points; symbol fonts give way to the default font.
  TCharFormat big = TCharFormat::Undefined();
  big.Size = 72;
  // Find-or-Add gets an index for this font whatever the shared font manager already holds.
  big.Font = FontManager().Find("Symbol", 2) >= 0 ? FontManager().Find("Symbol", 2) : FontManager().Add("Symbol", 2);
  const TCharFormat shown = PaletteDisplayFormat(DefaultCharFormat(), big, 0);
  EXPECT_EQ(shown.Size, 28);
  // Size 72 is clamped to 28, and the symbol font is replaced by font 0.
  EXPECT_EQ(shown.Font, 0);
}

TEST(FormatPalette, ApplyingIsOneUndoStepAndKeepsStyleAndList) {
  TDoc doc(false);
  doc.Par(0)->Content = Stream("hello{P}");
  doc.Par(0)->ContentChanged();
  doc.Par(0)->Format.Style = 0;
  doc.Par(0)->Format.AutoList = 0;
  // The selection covers "hello", so character 1 is inside it.
  doc.Selection.Set(TRange(TPosition(0, 0), TPosition(0, 5)));
  TStyle entry;
  entry.CharDelta.Bold = 1;
  entry.ParDelta.Alignment = 1;
  entry.ParDelta.Style = 1;  // never applied
  entry.ParDelta.OutlineLevel = 0;
  ApplyPaletteEntry(doc, entry);
  EXPECT_EQ(doc.Par(0)->FormatAt(1).Bold, 1);
  EXPECT_EQ(doc.Par(0)->Format.Alignment, 1);
  EXPECT_EQ(doc.Par(0)->Format.Style, 0);
  // The delta's style is not applied, and an outline level of 0 in the delta leaves the paragraph
  // at 9.
  EXPECT_EQ(doc.Par(0)->Format.OutlineLevel, 9);
  // One Undo reverts both the character and the paragraph change, so applying an entry is a single
  // history step.
  HistoryOf(doc).Undo(false);
  EXPECT_NE(doc.Par(0)->FormatAt(1).Bold, 1);
  EXPECT_NE(doc.Par(0)->Format.Alignment, 1);
}
