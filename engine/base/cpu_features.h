// What the CPU at hand offers beyond the instruction set the program is built for, asked
// once: the vector kernels pick their form by it at run time, so one build runs anywhere.
#pragma once

namespace lexavo {

bool CpuHasSsse3();
bool CpuHasAvx2();

}  // namespace lexavo
