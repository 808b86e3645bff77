// The service bitmap only grows, within its maximum; DIB depths.
#include <gtest/gtest.h>

#include "painting/ServiceBitmap.h"

TEST(ServiceBitmap, GrowsToTheLargestRequestWithinTheMaximum) {
  // The bitmap starts with nothing allocated and may never grow past 500 x 300.
  TServiceBitmap b(QSize(500, 300));
  b.Ensure(100, 20);
  EXPECT_EQ(b.Size(), QSize(100, 20));
  b.Ensure(50, 10);  // smaller: kept
  EXPECT_EQ(b.Size(), QSize(100, 20));
  EXPECT_EQ(b.Allocations(), 1);
  // Each dimension grows on its own to the larger of its current and requested size. The width 80
  // is less than 100, so only the height grows.
  b.Ensure(80, 40);  // taller only: grows in that direction
  EXPECT_EQ(b.Size(), QSize(100, 40));
  // The huge request is clamped to the maximum of 500 x 300.
  b.Ensure(9000, 9000);
  EXPECT_EQ(b.Size(), QSize(500, 300));
  b.Ensure(0, -5);
  // There are three allocations: 100 x 20, 100 x 40 and 500 x 300. The 50 x 10 request and the 0 x
  // -5 request allocate nothing.
  EXPECT_EQ(b.Allocations(), 3);
}

TEST(DIBBitmap, DepthsAndPalettes) {
  struct Case {
    int32_t Asked, Got;
    QImage::Format Format;
  } cases[] = {{1, 1, QImage::Format_Mono}, {4, 4, QImage::Format_Indexed8}, {8, 8, QImage::Format_Indexed8},
               {16, 24, QImage::Format_RGB888}, {24, 24, QImage::Format_RGB888}, {32, 24, QImage::Format_RGB888}};
  for (const Case& c : cases) {
    // A request for 16 or 32 bits gives 24. A request for 4 bits is held in an 8-bit indexed
    // image.
    TDIBBitmap d(10, 5, c.Asked);
    ASSERT_TRUE(d.Valid());
    EXPECT_EQ(d.BitsPerPixel(), c.Got);
    EXPECT_EQ(d.Image().format(), c.Format);
  }
  EXPECT_EQ(TDIBBitmap(1, 1, 1).Image().colorTable(), (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
  // A zero width or a width of 100000 gives an invalid bitmap rather than an exception.
  EXPECT_FALSE(TDIBBitmap(0, 5, 24).Valid());
  EXPECT_FALSE(TDIBBitmap(100000, 5, 24).Valid());
}
