// The List Gallery kept in its setting as RTF.
#include <gtest/gtest.h>

#include "formats/rtf/ListGalleryRtf.h"
#include "model/AutoLists.h"
#include "model/ListGallery.h"

TEST(ListGalleryRtf, SettingRoundTrip) {
  InstallListGalleryCodec();
  TListGallery built;
  // An entry of the user's own: a multilevel list whose first level starts at 3 as (3).
  TAutoList own;
  CopyListContents(own, *built.Lists(2)[1]);
  own.Levels[0].StartAt = 3;
  own.Levels[0].LevelText = std::u16string(u"(\0)", 3);
  ASSERT_NE(built.Add(own), nullptr);
  const std::string stored = built.Stored();
  ASSERT_FALSE(stored.empty());
  TListGallery read(stored);
  for (int kind = 0; kind < 3; ++kind) {
    const std::vector<TAutoList*> before = built.Lists(kind), after = read.Lists(kind);
    ASSERT_EQ(after.size(), before.size()) << kind;
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_TRUE(EqualLists(*before[i], *after[i], true)) << kind << " " << i;
  }
  // A setting that is no RTF gives the built-in gallery.
  TListGallery damaged("{\\rtf1 not a gallery}");
  EXPECT_EQ(damaged.Lists(0).size(), 7u);
  EXPECT_EQ(damaged.Lists(1).size(), 7u);
  EXPECT_EQ(damaged.Lists(2).size(), 5u);
  ListGalleryCodec() = {};
}
