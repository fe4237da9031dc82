// Loading a bank image (what a bank file holds) through the parser that LoadFromFile uses:
// any bytes either append all of their patterns or raise std::runtime_error and leave the
// bank as it was. What loads saves and loads again to the same patterns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "memory_stream.h"
#include "pattern_bank.h"

using lexavo::MemoryStream;
using lexavo::PatternBank;

namespace {

bool SamePatterns(const PatternBank& a, std::int32_t from, const PatternBank& b) {
  if (a.Count() - from != b.Count()) return false;
  for (std::int32_t i = 0; i < b.Count(); ++i) {
    const auto& p = a.pattern(from + i);
    const auto& q = b.pattern(i);
    if (p.CharCode != q.CharCode || p.Zones != q.Zones || !(p.Raster == q.Raster)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PatternBank bank(64);
  bank.Learn('A', [] {
    lexavo::GreyRaster glyph(64, 64);
    for (int y = 10; y < 50; ++y) glyph.ScanLine(y)[20] = lexavo::kInk;
    return glyph;
  }(), false, 90);

  MemoryStream image(std::vector<std::uint8_t>(data, data + size));
  try {
    bank.LoadFromCompressedStream(image, "fuzz.OCR");
  } catch (const std::runtime_error&) {
    if (bank.Count() != 1) std::abort();  // all or nothing
    return 0;
  }
  for (std::int32_t i = 1; i < bank.Count(); ++i) {
    if (!bank.pattern(i).IsNew) std::abort();
  }

  MemoryStream saved;
  bank.SaveToCompressedStream(saved);
  saved.SetPosition(0);
  PatternBank again(64);
  again.LoadFromCompressedStream(saved, "again.OCR");
  if (!SamePatterns(bank, 0, again)) std::abort();
  return 0;
}
