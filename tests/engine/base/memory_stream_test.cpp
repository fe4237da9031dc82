#include "engine/base/memory_stream.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lexavo {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(MemoryStream, ReadsAndWritesAtThePosition) {
  MemoryStream stream(Bytes{1, 2, 3, 4});
  EXPECT_EQ(stream.size(), 4);
  EXPECT_EQ(stream.position(), 0);
  std::uint8_t buffer[8] = {};
  EXPECT_EQ(stream.read(buffer, 3), 3u);
  EXPECT_EQ(stream.position(), 3);
  EXPECT_EQ(stream.read(buffer, 8), 1u);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(stream.read(buffer, 8), 0u);

  stream.set_position(2);
  const std::uint8_t more[3] = {7, 8, 9};
  stream.write(more, 3);  // overwrites two bytes and grows by one
  EXPECT_EQ(stream.bytes(), (Bytes{1, 2, 7, 8, 9}));
  EXPECT_EQ(stream.position(), 5);

  stream.set_position(7);  // past the end: reading gives nothing, writing fills the gap
  EXPECT_EQ(stream.read(buffer, 1), 0u);
  stream.write(more, 1);
  EXPECT_EQ(stream.bytes(), (Bytes{1, 2, 7, 8, 9, 0, 0, 7}));
  EXPECT_THROW(stream.set_position(-1), std::invalid_argument);
}

TEST(MemoryStream, ReadBufferRaisesOnAShortRead) {
  MemoryStream stream(Bytes{1, 2});
  std::uint8_t buffer[3];
  EXPECT_THROW(stream.read_buffer(buffer, 3), std::runtime_error);
  stream.set_position(0);
  EXPECT_NO_THROW(stream.read_buffer(buffer, 2));
}

TEST(MemoryStream, ClearGivesTheMemoryBack) {
  MemoryStream stream;
  const Bytes data(100000, 5);
  stream.write(data.data(), data.size());
  stream.clear();
  EXPECT_EQ(stream.size(), 0);
  EXPECT_EQ(stream.position(), 0);
  EXPECT_EQ(stream.bytes().capacity(), 0u);
}

// Many small writes (as a bank stream is built) end within a quarter of the size, plus a
// chunk, of memory: the bank file's working memory stays near the stream's size.
TEST(MemoryStream, GrowthStaysNearTheSize) {
  MemoryStream stream;
  const Bytes record(4117, 1);
  for (int i = 0; i < 500; ++i) {
    stream.write(record.data(), record.size());
    const auto size = static_cast<std::size_t>(stream.size());
    ASSERT_LE(stream.bytes().capacity(), size + size / 4 + 4096 + record.size()) << i;
  }
}

}  // namespace
}  // namespace lexavo
