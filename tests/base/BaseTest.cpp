// Formatter, byte reader and handles.
#include <gtest/gtest.h>

#include "base/ByteReader.h"
#include "base/Format.h"
#include "base/Handles.h"

// A %s argument is inserted as is, its own % untouched; missing arguments print as empty text, and
// %% gives one percent sign.
TEST(Format, FillsTypedArguments) {
  EXPECT_EQ(Format("Cannot open file \"%s\".", std::string("a%d.rtf")), "Cannot open file \"a%d.rtf\".");
  EXPECT_EQ(Format("RGB %d %d %d", 255, 0, 128), "RGB 255 0 128");
  EXPECT_EQ(Format("font size: %g%s", 10.5, " pt"), "font size: 10.5 pt");
  EXPECT_EQ(Format("%g", 1e7), "1e+07");
  EXPECT_EQ(Format("%.2f in", 1.0 / 3), "0.33 in");
  EXPECT_EQ(Format("100%% of %d", 7), "100% of 7");
  EXPECT_EQ(Format("missing %s and %d"), "missing  and ");
  // 64-bit values keep every digit.
  EXPECT_EQ(Format("%d", int64_t(-9000000000)), "-9000000000");
  // Rounding to 15 significant digits hides the binary error of 0.1 + 0.2.
  EXPECT_EQ(RealToStr(0.1 + 0.2, 15), "0.3");
}

// Reads are little-endian: bytes 2 then 3 make 0x0302.
TEST(ByteReader, BoundedLittleEndian) {
  const uint8_t data[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  TByteReader r(data, sizeof data);
  EXPECT_EQ(r.U8(), 1);
  EXPECT_EQ(r.U16(), 0x0302);
  EXPECT_EQ(r.U32(), 0x07060504u);
  EXPECT_EQ(r.Remaining(), 2u);
  EXPECT_THROW(r.U32(), TDataError);
  EXPECT_EQ(r.Pos(), 7u);  // a failed read consumes nothing
  EXPECT_THROW(r.Skip(3), TDataError);
  EXPECT_THROW(r.Seek(10), TDataError);
  // Sub takes offsets from the start of the data, not from the position 7: offset 2 holds the byte
  // 3.
  TByteReader sub = r.Sub(2, 3);
  EXPECT_EQ(sub.Size(), 3u);
  EXPECT_EQ(sub.U8(), 3);
  EXPECT_THROW(r.Sub(8, 2), TDataError);
  // An offset that would overflow when added to the length must fail rather than wrap.
  EXPECT_THROW(r.Sub(SIZE_MAX, 2), TDataError);
  TByteReader empty;
  EXPECT_THROW(empty.U8(), TDataError);
}

namespace {
struct TThing : THandleObject {};
struct TOther : THandleObject {};
}  // namespace

// A destroyed object's handle is never found again, a later object gets a larger one, lookups
// check the type, and 0 is never a handle.
TEST(Handles, NeverReusedAndTyped) {
  uint32_t first;
  {
    TThing a;
    first = a.Handle();
    EXPECT_EQ(HandleAs<TThing>(first), &a);
    EXPECT_EQ(HandleAs<TOther>(first), nullptr);
  }
  EXPECT_EQ(FindHandle(first), nullptr);
  TThing b;
  EXPECT_GT(b.Handle(), first);
  EXPECT_EQ(FindHandle(0), nullptr);
}
