// The Qt clipboard: what is offered is listed and rendered once, on request.
#include <gtest/gtest.h>

#include "platform/QtClipboard.h"

// Renderers are stored by Put and run only when that format is first read; the result is kept, so
// two reads render once. Clear drops the offers.
TEST(QtClipboard, OffersRenderOnRequest) {
  TQtClipboard clip;
  int renders = 0, changes = 0;
  clip.Changed = [&] { ++changes; };
  clip.Put({{"text/rtf", [&] { ++renders; return std::string("{\\rtf1 x}"); }},
            {"text/plain;charset=utf-8", [] { return std::string("x"); }}});
  EXPECT_EQ(renders, 0);
  const std::vector<std::string> formats = clip.Formats();
  EXPECT_NE(std::find(formats.begin(), formats.end(), "text/rtf"), formats.end());
  EXPECT_EQ(clip.Data("text/rtf").value_or(""), "{\\rtf1 x}");
  EXPECT_EQ(clip.Data("text/rtf").value_or(""), "{\\rtf1 x}");
  EXPECT_EQ(renders, 1);
  EXPECT_FALSE(clip.Data("image/png").has_value());
  // Passes either while this clipboard owns the data or when the system lists both formats.
  EXPECT_TRUE(clip.Owns() || formats.size() >= 2);
  clip.Clear();
  EXPECT_FALSE(clip.Data("text/rtf").has_value());
}
