// decompress_stream on any bytes: never reads or writes outside a buffer, and reports what it
// wrote. The same bytes, compressed and expanded again, come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bank/block_compressor.h"
#include "engine/base/memory_stream.h"

using lexavo::BlockCompressor;
using lexavo::MemoryStream;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto compressor = std::make_unique<BlockCompressor>();
  const std::vector<std::uint8_t> input(data, data + size);

  MemoryStream frames(input);
  MemoryStream expanded;
  const std::int64_t written = compressor->decompress_stream(frames, expanded);
  if (written < -1 || (written >= 0 && written != expanded.size())) std::abort();

  MemoryStream source(input);
  MemoryStream packed;
  if (compressor->compress_stream(source, packed) != packed.size()) std::abort();
  packed.set_position(0);
  MemoryStream back;
  if (compressor->decompress_stream(packed, back) != static_cast<std::int64_t>(size)) std::abort();
  if (size != 0 && std::memcmp(back.bytes().data(), data, size) != 0) std::abort();
  return 0;
}
