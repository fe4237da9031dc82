// The forms of the distance kernels that DistanceSumsFast and TwoSidedSumsFast choose
// among by the CPU at hand, one per instruction set. Declared so that each form the CPU
// runs can be held to its plain twin, not only the one the dispatcher picks here.
#pragma once

#include "engine/bank/distance_kernel.h"

namespace lexavo {

#if defined(__x86_64__) || defined(__i386__)
// SSE2, the baseline of every x86-64 CPU.
DistanceSums DistanceSumsSse2(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n);
DistanceSums TwoSidedSumsSse2(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n);
// Only where CpuHasAvx2().
DistanceSums DistanceSumsAvx2(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n);
DistanceSums TwoSidedSumsAvx2(const std::uint8_t* pattern, const std::uint8_t* sample, std::size_t n);
#endif

}  // namespace lexavo
