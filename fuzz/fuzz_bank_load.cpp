// Loading a bank image (what a bank file holds) through the parser that load_from_file uses:
// any bytes either append all of their patterns or raise std::runtime_error and leave the
// bank as it was. What loads saves and loads again to the same patterns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "engine/bank/pattern_bank.h"
#include "engine/base/memory_stream.h"

using lexavo::MemoryStream;
using lexavo::PatternBank;

namespace {

bool SamePatterns(const PatternBank& a, std::int32_t from, const PatternBank& b) {
  if (a.size() - from != b.size()) return false;
  for (std::int32_t i = 0; i < b.size(); ++i) {
    const auto& p = a.pattern(from + i);
    const auto& q = b.pattern(i);
    if (p.char_code != q.char_code || p.zones != q.zones || !(p.raster == q.raster)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PatternBank bank(64);
  bank.learn('A', [] {
    lexavo::GreyRaster glyph(64, 64);
    for (int y = 10; y < 50; ++y) glyph.scan_line(y)[20] = lexavo::kInk;
    return glyph;
  }(), false, 90);

  MemoryStream image(std::vector<std::uint8_t>(data, data + size));
  try {
    bank.load_from_compressed_stream(image, "fuzz.OCR");
  } catch (const std::runtime_error&) {
    if (bank.size() != 1) std::abort();  // all or nothing
    return 0;
  }
  for (std::int32_t i = 1; i < bank.size(); ++i) {
    if (!bank.pattern(i).is_new) std::abort();
  }

  MemoryStream saved;
  bank.save_to_compressed_stream(saved);
  saved.set_position(0);
  PatternBank again(64);
  again.load_from_compressed_stream(saved, "again.OCR");
  if (!SamePatterns(bank, 0, again)) std::abort();
  return 0;
}
