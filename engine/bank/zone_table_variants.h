// The forms of the zone test over a table's packed entries that ZoneTable::matching
// chooses among by the CPU at hand, one per instruction set. Declared so that each form
// the CPU runs can be held to its plain twin, not only the one the dispatcher picks here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/bank/pattern.h"

namespace lexavo {

// A pattern's zones as a table entry, and a glyph's zones (each 0..10) as the probe that
// the entries are tested against: four biased bytes.
std::uint32_t PackedEntry(const ZoneVector& zones);
std::uint32_t PackedProbe(const ZoneVector& glyph);

// The indices k of entries[0, count) that pass the zone test with `probe`, in order, into
// `passed`, which has room for count + 8; returns how many.
std::size_t PassingEntriesPlain(const std::uint32_t* entries, std::size_t count, std::uint32_t probe,
                                std::int32_t* passed);
#if defined(__x86_64__) || defined(__i386__)
// Only where CpuHasAvx2().
std::size_t PassingEntriesAvx2(const std::uint32_t* entries, std::size_t count, std::uint32_t probe,
                               std::int32_t* passed);
#endif

}  // namespace lexavo
