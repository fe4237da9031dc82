// Connected ink: the pieces of ink on a page that touch each other, by their runs.
// Text reading uses them to tell letters apart whose columns overlap, to join marks to
// their letters, and page layout to tell specks, pictures and margins from letters.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/raster/grey_raster.h"

namespace lexavo {

// A horizontal run of ink pixels [left, right) on one row.
struct InkRun {
  std::int32_t row = 0;
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t component = 0;  // index into InkComponents::components
};

struct InkComponent {
  Rect box;                     // bounding box, in page pixels
  std::int64_t pixels = 0;      // ink pixel count
  std::int32_t first_run = 0;   // its runs, in InkComponents::runs order, are linked
  std::int32_t run_count = 0;   // through `next_run` starting at first_run
};

struct InkComponents {
  std::vector<InkRun> runs;               // row by row, left to right
  std::vector<std::int32_t> next_run;     // per run: the next run of its component, or -1
  std::vector<InkComponent> components;   // ordered by their first run (top, then left)

  // Calls visit(run) for each run of component `index`, top to bottom.
  template <typename Visit>
  void for_each_run(std::int32_t index, Visit&& visit) const {
    for (std::int32_t r = components[static_cast<std::size_t>(index)].first_run; r >= 0;
         r = next_run[static_cast<std::size_t>(r)])
      visit(runs[static_cast<std::size_t>(r)]);
  }
};

// The 8-connected ink components of `area` (clipped to the raster). Pixels equal to kInk
// are ink. Time and memory are linear in the area's ink runs.
InkComponents FindInkComponents(const GreyRaster& raster, const Rect& area);

// The components of `found` whose flag in `keep` is set, renumbered in their order, with
// only their runs.
InkComponents KeepComponents(const InkComponents& found, const std::vector<bool>& keep);

// Paints the ink of the listed components into `dest` (already sized and cleared), with
// page point (origin.x, origin.y) at dest's (0, 0); ink outside dest is clipped.
void PaintComponents(const InkComponents& found, const std::vector<std::int32_t>& indices, std::int32_t origin_x,
                     std::int32_t origin_y, GreyRaster& dest);

}  // namespace lexavo
