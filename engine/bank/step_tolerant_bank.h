// Patterns for reading a straightened page. Turning a one-bit page back leaves its
// letters' edges a pixel off here and there, in steps, where patterns learned from level
// pages have them exactly; each step then costs as much as a wrong stroke would. Patterns
// whose ink reaches one pixel further let such steps cost little, while the strokes that
// tell letters apart still count.
#pragma once

#include <memory>

#include "engine/bank/pattern_bank.h"
#include "engine/raster/grey_raster.h"

namespace lexavo {

// `raster` with each pixel the darkest of itself and its four neighbours: its ink reaches
// one pixel further across and along, not diagonally.
GreyRaster WidenedInk(const GreyRaster& raster);

// A copy of `bank` with every pattern's ink widened, in the same order and with the same
// characters and zones.
std::unique_ptr<PatternBank> StepTolerantBank(const PatternBank& bank);

}  // namespace lexavo
