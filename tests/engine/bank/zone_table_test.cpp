// The zone test of a glyph against a table of patterns' zones, as the table answers it and
// as each form of its kernel does: an index lost or added lets a wrong pattern be weighed
// or the right one never.
#include "engine/bank/zone_table.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/bank/zone_table_variants.h"
#include "tests/support/kernel_forms.h"

namespace lexavo::test_support {
namespace {

TEST(ZoneTable, PassesWhatTheZoneTestPasses) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> near(-6, 16);
  ZoneTable table;
  std::vector<ZoneVector> entries;
  // Zones of bank files can hold anything; those far outside a glyph's never match.
  for (int i = 0; i < 203; ++i) {
    ZoneVector zones{near(random), near(random), near(random), near(random), 0};
    if (i % 17 == 0) zones[static_cast<std::size_t>(i % 4)] = i % 2 == 0 ? 1 << 30 : -(1 << 30);
    entries.push_back(zones);
    table.push_back(zones);
  }
  table.set(3, {4, 2, 2, 0, 0});
  entries[3] = {4, 2, 2, 0, 0};
  std::uniform_int_distribution<int> tenths(0, 10);
  for (int probe = 0; probe < 300; ++probe) {
    const ZoneVector glyph = probe == 0 ? ZoneVector{4, 2, 2, 0, 0}
                                        : ZoneVector{tenths(random), tenths(random), tenths(random), tenths(random), 0};
    std::vector<std::int32_t> expected;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::int32_t difference = 0;
      if (ZonesMatch(entries[i], glyph, difference)) expected.push_back(static_cast<std::int32_t>(i));
    }
    // Asked again over what an earlier question left.
    std::vector<std::int32_t> passed(probe % 3 == 0 ? 0 : 300, 99);
    passed.resize(table.matching(glyph, passed));
    EXPECT_EQ(passed, expected) << "probe " << probe;
  }
}

#if defined(__x86_64__) || defined(__i386__)
using Kernel = std::size_t (*)(const std::uint32_t*, std::size_t, std::uint32_t, std::int32_t*);
using ZoneTableForms = KernelFormTest<Kernel>;

TEST_P(ZoneTableForms, PassesWhatThePlainFormPasses) {
  std::mt19937 random(8);
  std::uniform_int_distribution<int> near(-6, 16);
  std::uniform_int_distribution<int> tenths(0, 10);
  // Glyph zones at their ends, entries at and past the ends they are clamped to, and
  // differences of 3 (a match) and 4 (none) summed over the four zones.
  const ZoneVector edges[] = {{0, 0, 0, 0, 0},     {10, 10, 10, 10, 0}, {-4, 14, -5, 15, 0}, {1 << 30, 0, 0, 0, 0},
                              {-(1 << 30), 0, 0, 0, 0}, {3, 0, 0, 0, 0},     {4, 0, 0, 0, 0},     {1, 1, 1, 0, 0},
                              {1, 1, 1, 1, 0}};
  std::vector<ZoneVector> probes = {{0, 0, 0, 0, 0}, {10, 10, 10, 10, 0}, {0, 10, 0, 10, 0}};
  for (int i = 0; i < 20; ++i) probes.push_back({tenths(random), tenths(random), tenths(random), tenths(random), 0});
  // Odd counts around whole vectors of eight entries.
  for (const std::size_t count : {0, 1, 7, 8, 9, 15, 16, 17, 64, 203}) {
    std::vector<std::uint32_t> entries;
    for (std::size_t i = 0; i < count; ++i) {
      const ZoneVector zones = i < std::size(edges) ? edges[i]
                                                    : ZoneVector{near(random), near(random), near(random), near(random), 0};
      entries.push_back(PackedEntry(zones));
    }
    for (std::size_t p = 0; p < probes.size(); ++p) {
      const std::uint32_t probe = PackedProbe(probes[p]);
      std::vector<std::int32_t> got(count + 8, -1), expected(count + 8, -1);
      got.resize(GetParam().form(entries.data(), count, probe, got.data()));
      expected.resize(GetParam().plain(entries.data(), count, probe, expected.data()));
      EXPECT_EQ(got, expected) << count << " entries, probe " << p;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachForm, ZoneTableForms,
                         testing::Values(KernelForm<Kernel>{"PassingEntriesAvx2", Needs::kAvx2, PassingEntriesAvx2,
                                                            PassingEntriesPlain}),
                         FormName());
#endif

}  // namespace
}  // namespace lexavo::test_support
