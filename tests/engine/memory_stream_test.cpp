#include "memory_stream.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lexavo {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(MemoryStream, ReadsAndWritesAtThePosition) {
  MemoryStream stream(Bytes{1, 2, 3, 4});
  EXPECT_EQ(stream.Size(), 4);
  EXPECT_EQ(stream.Position(), 0);
  std::uint8_t buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 3), 3u);
  EXPECT_EQ(stream.Position(), 3);
  EXPECT_EQ(stream.Read(buffer, 8), 1u);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(stream.Read(buffer, 8), 0u);

  stream.SetPosition(2);
  const std::uint8_t more[3] = {7, 8, 9};
  stream.Write(more, 3);  // overwrites two bytes and grows by one
  EXPECT_EQ(stream.Bytes(), (Bytes{1, 2, 7, 8, 9}));
  EXPECT_EQ(stream.Position(), 5);

  stream.SetPosition(7);  // past the end: reading gives nothing, writing fills the gap
  EXPECT_EQ(stream.Read(buffer, 1), 0u);
  stream.Write(more, 1);
  EXPECT_EQ(stream.Bytes(), (Bytes{1, 2, 7, 8, 9, 0, 0, 7}));
  EXPECT_THROW(stream.SetPosition(-1), std::invalid_argument);
}

TEST(MemoryStream, ReadBufferRaisesOnAShortRead) {
  MemoryStream stream(Bytes{1, 2});
  std::uint8_t buffer[3];
  EXPECT_THROW(stream.ReadBuffer(buffer, 3), std::runtime_error);
  stream.SetPosition(0);
  EXPECT_NO_THROW(stream.ReadBuffer(buffer, 2));
}

TEST(MemoryStream, ClearGivesTheMemoryBack) {
  MemoryStream stream;
  const Bytes data(100000, 5);
  stream.Write(data.data(), data.size());
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(stream.Bytes().capacity(), 0u);
}

// Many small writes (as a bank stream is built) end within a quarter of the size, plus a
// chunk, of memory: the bank file's working memory stays near the stream's size.
TEST(MemoryStream, GrowthStaysNearTheSize) {
  MemoryStream stream;
  const Bytes record(4117, 1);
  for (int i = 0; i < 500; ++i) {
    stream.Write(record.data(), record.size());
    const auto size = static_cast<std::size_t>(stream.Size());
    ASSERT_LE(stream.Bytes().capacity(), size + size / 4 + 4096 + record.size()) << i;
  }
}

}  // namespace
}  // namespace lexavo
