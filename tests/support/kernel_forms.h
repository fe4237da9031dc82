// The forms of a vector kernel, one per instruction set, as the parameters of a test suite
// that holds each to the kernel's plain twin. The dispatchers pick one form per CPU, so
// without this the others would never run here; a form the CPU at hand cannot run is
// reported as skipped rather than passed.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/base/cpu_features.h"

namespace lexavo::test_support {

// What a form needs of the CPU beyond what every build of the program runs on.
enum class Needs { kBaseline, kSsse3, kAvx2 };

inline bool CpuRuns(Needs needs) {
  switch (needs) {
    case Needs::kBaseline:
      return true;
    case Needs::kSsse3:
      return CpuHasSsse3();
    case Needs::kAvx2:
      return CpuHasAvx2();
  }
  return false;
}

// One form of a kernel beside its plain twin, which gives the expected results.
template <typename Kernel>
struct KernelForm {
  const char* name;
  Needs needs;
  Kernel form;
  Kernel plain;
};

template <typename Kernel>
void PrintTo(const KernelForm<Kernel>& form, std::ostream* out) {
  *out << form.name;
}

template <typename Kernel>
class KernelFormTest : public testing::TestWithParam<KernelForm<Kernel>> {
 protected:
  void SetUp() override {
    if (!CpuRuns(this->GetParam().needs)) GTEST_SKIP() << "the CPU at hand cannot run " << this->GetParam().name;
  }
};

// Names a suite's instances by their forms, for INSTANTIATE_TEST_SUITE_P.
struct FormName {
  template <typename Kernel>
  std::string operator()(const testing::TestParamInfo<KernelForm<Kernel>>& info) const {
    return info.param.name;
  }
};

}  // namespace lexavo::test_support
