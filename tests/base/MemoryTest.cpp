#include <gtest/gtest.h>

#include <filesystem>

#include "base/Errors.h"
#include "base/Memory.h"
#include "base/TempFolder.h"

TEST(Memory, CapacityRule) {
  struct {
    size_t size, capacity;
  } cases[] = {{1, 16}, {16, 16}, {17, 32}, {100, 128}, {129, 256}, {255, 256}, {256, 320}, {1000, 1250}};
  for (const auto& c : cases) {
    TMemory m;
    m.SetSize(c.size);
    EXPECT_EQ(m.Capacity(), c.capacity) << c.size;
    EXPECT_EQ(m.Size(), c.size);
  }
  // Shrinking keeps the capacity; Clear frees it.
  TMemory m;
  m.SetSize(300);
  m.SetSize(3);
  EXPECT_EQ(m.Capacity(), 375u);
  m.Clear();
  EXPECT_EQ(m.Capacity(), 0u);
}

TEST(Memory, EditingOperations) {
  TMemory m;
  m.Append("hello");
  m.Append8('!');
  m.Append16(0x4241);
  m.Append32(0x44434241);
  EXPECT_EQ(m.View(), std::string_view("hello!ABABCD"));
  m.Insert(0, ">>", 2);
  m.Delete(7, 1);
  EXPECT_EQ(m.View(), std::string_view(">>helloABABCD"));
  m.Delete(5, 100);  // count is clamped to the end
  EXPECT_EQ(m.View(), std::string_view(">>hel"));
  char out[3];
  m.CopyOut(2, out, 3);
  EXPECT_EQ(std::string(out, 3), "hel");
  EXPECT_THROW(m.CopyOut(4, out, 3), TError);
  EXPECT_THROW(m.Insert(9, "x", 1), TError);
  // Appending from itself survives the reallocation.
  m.Append(m.Data(), m.Size());
  EXPECT_EQ(m.View(), std::string_view(">>hel>>hel"));
  m.Insert(1, m.Data() + 2, 3);
  EXPECT_EQ(m.View(), std::string_view(">hel>hel>>hel"));

  TMemory copy = m;
  EXPECT_TRUE(copy == m);
  TMemory moved = std::move(copy);
  EXPECT_TRUE(moved == m);
  EXPECT_EQ(copy.Size(), 0u);
}

TEST(Memory, FileRoundTrip) {
  auto path = NewTempPath("mem", "bin");
  TMemory m;
  for (int i = 0; i < 1000; ++i) m.Append8(uint8_t(i));
  m.SaveToFile(path);
  TMemory back;
  back.LoadFromFile(path);
  EXPECT_TRUE(back == m);
  EXPECT_THROW(back.LoadFromFile(path, 10), TError);
  EXPECT_THROW(back.LoadFromFile(path.string() + ".missing"), TError);
  EXPECT_EQ(back.Size(), 0u);
}
