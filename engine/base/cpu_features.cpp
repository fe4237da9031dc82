/*
 * Asks the CPU about each feature on the first call and keeps the answer in a function-local
 * static, whose initialisation is thread-safe; non-x86 builds answer false.
 */
#include "engine/base/cpu_features.h"

namespace lexavo {

#if defined(__x86_64__) || defined(__i386__)
namespace {

bool Supports(bool (*ask)()) {
  __builtin_cpu_init();
  return ask();
}

}  // namespace

bool CpuHasSsse3() {
  static const bool has = Supports([] { return __builtin_cpu_supports("ssse3") != 0; });
  return has;
}

bool CpuHasAvx2() {
  static const bool has = Supports([] { return __builtin_cpu_supports("avx2") != 0; });
  return has;
}
#else
bool CpuHasSsse3() { return false; }
bool CpuHasAvx2() { return false; }
#endif

}  // namespace lexavo
