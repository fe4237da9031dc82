// compress_stream and decompress_stream on a realistic bank stream, side by side with LZ4's
// fast level (LZ4_compress_default / LZ4_decompress_safe) on the same bytes. Speeds are MB/s
// of uncompressed data. After the runs a summary gives the two targets: compression at least
// half as fast as LZ4, expansion at least 1 GB/s.
//
// The bank: hundreds of patterns learned from synthetic hand-printed glyphs (strokes of
// ink 0 on background 254, jittered per sample and stretched to the glyph's box), so that
// blending leaves greys where the samples differ.

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/bank/block_compressor.h"
#include "engine/bank/pattern_bank.h"
#include "engine/base/memory_stream.h"

namespace {

using lexavo::GreyRaster;
using lexavo::BlockCompressor;
using lexavo::MemoryStream;
using lexavo::PatternBank;

struct Stroke {
  float x0, y0, x1, y1;
};

// Projects the point onto the stroke's line and measures to the nearest point of the segment. For
// a stroke from (0, 0) to (10, 0) and the point (13, 4), t is 1.3, is clamped to 1, and the
// distance is 5. A stroke of zero length keeps t at 0, which avoids dividing by zero and measures
// to its start.
float SegmentDistance(float px, float py, const Stroke& s) {
  const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  const float length2 = dx * dx + dy * dy;
  float t = length2 > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / length2 : 0;
  t = std::fmax(0.f, std::fmin(1.f, t));
  const float ex = s.x0 + t * dx - px, ey = s.y0 + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

// Draws the strokes, then stretches the box around their ink onto the whole 64 x 64 glyph,
// as the page scanner does with a character box.
GreyRaster DrawGlyph(const std::vector<Stroke>& strokes, float half_width) {
  GreyRaster drawn(64, 64);
  // Starts inside out, so the first ink pixel sets all four sides through min and max.
  lexavo::Rect ink{64, 64, 0, 0};
  for (int y = 0; y < 64; ++y) {
    std::uint8_t* row = drawn.scan_line(y);
    for (int x = 0; x < 64; ++x) {
      for (const Stroke& s : strokes) {
        if (SegmentDistance(static_cast<float>(x), static_cast<float>(y), s) <= half_width) {
          row[x] = lexavo::kInk;
          // Right and bottom are one past the last ink pixel, so right - left is the width of the
          // ink.
          ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
          // One stroke in reach is enough to ink the pixel.
          break;
        }
      }
    }
  }
  GreyRaster glyph(64, 64);
  // Without any ink the rectangle is still inside out, with right 0 and left 64, and must not be
  // stretched.
  if (ink.right > ink.left) lexavo::StretchCopy(glyph, glyph.clip_rect(), drawn, ink);
  return glyph;
}

// The uncompressed bank stream of a bank learned from synthetic glyphs.
const std::vector<std::uint8_t>& BankStream() {
  // Built on the first call and kept, so all benchmarks work on the same bytes. Each benchmark
  // calls this before its timed loop, which keeps the learning out of the figures.
  static const std::vector<std::uint8_t> stream = [] {
    const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::map<char, std::vector<Stroke>> shapes;
    for (char ch : chars) {
      // Seeding with the character gives each one its own fixed shape of two to five strokes, the
      // same in every run.
      std::mt19937 rng(static_cast<unsigned>(ch));
      std::uniform_real_distribution<float> at(6, 58);
      std::vector<Stroke> strokes(2 + rng() % 4);
      for (Stroke& s : strokes) s = {at(rng), at(rng), at(rng), at(rng)};
      shapes[ch] = strokes;
    }
    PatternBank bank(64);
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> jitter(-4, 4);
    std::uniform_real_distribution<float> width(1.5f, 3.5f);
    // The size is tested only between rounds: a round that starts below 500 patterns still goes
    // through all 62 characters.
    for (int round = 0; round < 40 && bank.size() < 500; ++round) {
      for (char ch : chars) {
        std::vector<Stroke> strokes = shapes[ch];
        // The whole glyph shifts by up to 2 pixels each way, then every stroke end moves by up to
        // 4 more on its own, so samples of one character differ in place and in form.
        const float dx = jitter(rng) / 2, dy = jitter(rng) / 2;
        for (Stroke& s : strokes) {
          s = {s.x0 + dx + jitter(rng), s.y0 + dy + jitter(rng), s.x1 + dx + jitter(rng), s.y1 + dy + jitter(rng)};
        }
        bank.learn(static_cast<lexavo::Char1252>(ch), DrawGlyph(strokes, width(rng)), false, 60);
      }
    }
    MemoryStream out;
    // The stream is the pattern count followed by the patterns in index order.
    const std::int32_t count = bank.size();
    out.write(&count, 4);  // little-endian on every machine this runs on
    for (std::int32_t i = 0; i < count; ++i) bank.pattern(i).save_to_stream(out);
    return out.bytes();
  }();
  return stream;
}

// Compresses afresh on each call, so callers keep it outside timed loops.
std::vector<std::uint8_t> Compressed() {
  auto fc = std::make_unique<BlockCompressor>();
  MemoryStream in(BankStream());
  MemoryStream out;
  fc->compress_stream(in, out);
  return out.bytes();
}

// Call this after the timed loop, when the iteration count is final. Bytes are counted
// uncompressed in both directions, which makes the speeds comparable; 1,000,000 bytes packed into
// 250,000 give a ratio of 4.
void SetCounters(benchmark::State& state, std::size_t packed) {
  const std::size_t raw = BankStream().size();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * raw));
  state.counters["ratio"] = static_cast<double>(raw) / static_cast<double>(packed);
  state.counters["stream_bytes"] = static_cast<double>(raw);
}

void BM_BlockCompressor_Compress(benchmark::State& state) {
  auto fc = std::make_unique<BlockCompressor>();
  MemoryStream in(BankStream());
  MemoryStream out;
  // Room for the input plus one percent and 64 bytes, set aside before timing starts.
  out.reserve(BankStream().size() + BankStream().size() / 100 + 64);
  std::int64_t packed = 0;
  for (auto _ : state) {
    // Both streams are rewound so that each iteration reads the whole input and writes over the
    // previous output.
    in.set_position(0);
    out.set_position(0);
    packed = fc->compress_stream(in, out);
    benchmark::DoNotOptimize(packed);
  }
  SetCounters(state, static_cast<std::size_t>(packed));
}

void BM_BlockCompressor_Decompress(benchmark::State& state) {
  auto fc = std::make_unique<BlockCompressor>();
  const std::vector<std::uint8_t> packed = Compressed();
  MemoryStream in(packed);
  MemoryStream out;
  out.reserve(BankStream().size());
  for (auto _ : state) {
    in.set_position(0);
    out.set_position(0);
    benchmark::DoNotOptimize(fc->decompress_stream(in, out));
  }
  // Checked once after the loop, so the comparison is not timed. It covers the whole output
  // stream, which holds a single expansion only because the loop rewinds it.
  if (out.bytes() != BankStream()) state.SkipWithError("expansion differs from the bank stream");
  SetCounters(state, packed.size());
}

void BM_LZ4_Compress(benchmark::State& state) {
  const auto& raw = BankStream();
  // LZ4_compressBound gives the worst-case size, so compression cannot fail for want of room. LZ4
  // takes sizes as int, so the bank stream must stay within that range.
  std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(raw.size()))));
  int packed = 0;
  for (auto _ : state) {
    packed = LZ4_compress_default(reinterpret_cast<const char*>(raw.data()), out.data(), static_cast<int>(raw.size()),
                                  static_cast<int>(out.size()));
    benchmark::DoNotOptimize(packed);
  }
  SetCounters(state, static_cast<std::size_t>(packed));
}

void BM_LZ4_Decompress(benchmark::State& state) {
  const auto& raw = BankStream();
  std::vector<char> packed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(raw.size()))));
  // The buffer is first sized for the worst case, then cut to the length LZ4 returns, because
  // LZ4_decompress_safe needs the exact compressed size.
  packed.resize(static_cast<std::size_t>(LZ4_compress_default(reinterpret_cast<const char*>(raw.data()), packed.data(),
                                                              static_cast<int>(raw.size()),
                                                              static_cast<int>(packed.size()))));
  std::vector<char> out(raw.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(LZ4_decompress_safe(packed.data(), out.data(), static_cast<int>(packed.size()),
                                                 static_cast<int>(out.size())));
  }
  if (std::memcmp(out.data(), raw.data(), raw.size()) != 0) state.SkipWithError("LZ4 expansion differs");
  SetCounters(state, packed.size());
}

// The function names become the benchmark names under which main looks up the speeds.
BENCHMARK(BM_BlockCompressor_Compress);
BENCHMARK(BM_LZ4_Compress);
BENCHMARK(BM_BlockCompressor_Decompress);
BENCHMARK(BM_LZ4_Decompress);

// Keeps each benchmark's speed for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Picks up the rate that SetBytesProcessed produces, then hands the runs on so the usual console
  // table still appears. A later run with the same name replaces the earlier speed.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto found = run.counters.find("bytes_per_second");
      if (found != run.counters.end()) speeds[run.benchmark_name()] = found->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Bytes per second by benchmark name; main divides by 1e6 or 1e9 for printing.
  std::map<std::string, double> speeds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto& s = reporter.speeds;
  const char* ours_c = "BM_BlockCompressor_Compress";
  const char* lz4_c = "BM_LZ4_Compress";
  const char* ours_d = "BM_BlockCompressor_Decompress";
  // Needs no benchmark to have run: the stream and its compressed form are made here if necessary.
  std::printf("\nBank stream: %zu bytes; BlockCompressor ratio %.2f : 1\n", BankStream().size(),
              static_cast<double>(BankStream().size()) / static_cast<double>(Compressed().size()));
  // A filter on the command line can leave benchmarks out. Testing with count first matters
  // because operator[] would insert a speed of 0 and the quotient would mean nothing. With 400
  // MB/s against 800 MB/s the line shows 0.50, just on target.
  if (s.count(ours_c) && s.count(lz4_c)) {
    std::printf("Compression: %.0f MB/s vs LZ4 %.0f MB/s: %.2f of LZ4's speed (target at least 0.50)\n",
                s[ours_c] / 1e6, s[lz4_c] / 1e6, s[ours_c] / s[lz4_c]);
  }
  if (s.count(ours_d)) {
    std::printf("Expansion: %.2f GB/s (target at least 1.00)\n", s[ours_d] / 1e9);
  }
  return 0;
}
