/*
 * Finds pieces of touching ink, and filters or paints them, working on horizontal runs instead of
 * single pixels. FindInkComponents collects the runs row by row, joins those that touch across
 * neighbouring rows by union-find, then numbers the sets and links the runs of each into a list.
 * KeepComponents rebuilds the runs and links under new numbers, and PaintComponents follows the
 * links, so both need runs, links and component numbers that agree.
 */
#include "engine/raster/connected_components.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "engine/base/union_find.h"

namespace lexavo {
namespace {

// Links the roots, not the runs themselves, so whole sets are joined. Uniting 5 with 2 and then 2
// with 0 leaves 0 as the root of all three; two runs already in one set change nothing.
void Unite(std::vector<std::int32_t>& parent, std::int32_t a, std::int32_t b) {
  a = FindRoot(parent, a);
  b = FindRoot(parent, b);
  // The older run becomes the root, so components are numbered by their first run.
  if (a < b) parent[static_cast<std::size_t>(b)] = a;
  else if (b < a) parent[static_cast<std::size_t>(a)] = b;
}

}  // namespace

InkComponents FindInkComponents(const GreyRaster& raster, const Rect& area) {
  InkComponents found;
  const std::int32_t left = std::max(area.left, 0);
  const std::int32_t top = std::max(area.top, 0);
  const std::int32_t right = std::min(area.right, raster.width());
  const std::int32_t bottom = std::min(area.bottom, raster.height());
  if (left >= right || top >= bottom) return found;

  std::vector<std::int32_t> parent;
  // The range of the previous row's runs in found.runs; it starts empty, so the first row has
  // nothing to join.
  std::size_t previous_begin = 0, previous_end = 0;
  for (std::int32_t y = top; y < bottom; ++y) {
    const std::uint8_t* row = raster.scan_line(y);
    const std::size_t row_begin = found.runs.size();
    std::int32_t x = left;
    while (x < right) {
      const void* hit = std::memchr(row + x, kInk, static_cast<std::size_t>(right - x));
      if (hit == nullptr) break;
      const std::int32_t start = static_cast<std::int32_t>(static_cast<const std::uint8_t*>(hit) - row);
      std::int32_t end = start + 1;
      while (end < right && row[end] == kInk) ++end;
      // The component number is a placeholder until every row has been joined, because a later row
      // can still merge two sets.
      found.runs.push_back({y, start, end, 0});
      parent.push_back(static_cast<std::int32_t>(parent.size()));
      x = end;
    }
    // Runs of the previous row touch a run here when their columns overlap or meet at a
    // corner; both lists are sorted, so one sweep finds every pair.
    std::size_t p = previous_begin;
    // A run above that ends before this one starts cannot touch later runs either, so p only moves
    // forward. q scans on from p without moving it, since a wide run above may touch several here.
    // Ends are exclusive: [2,5) above [5,8) meets at the corner of columns 4 and 5, hence the
    // equal case counts as touching.
    for (std::size_t c = row_begin; c < found.runs.size(); ++c) {
      const InkRun& run = found.runs[c];
      while (p < previous_end && found.runs[p].right < run.left) ++p;
      for (std::size_t q = p; q < previous_end && found.runs[q].left <= run.right; ++q)
        Unite(parent, static_cast<std::int32_t>(q), static_cast<std::int32_t>(c));
    }
    previous_begin = row_begin;
    previous_end = found.runs.size();
  }

  const std::size_t run_count = found.runs.size();
  std::vector<std::int32_t> component_of_root(run_count, -1);
  std::vector<std::int32_t> last_run;
  found.next_run.assign(run_count, -1);
  for (std::size_t r = 0; r < run_count; ++r) {
    // A set's root is its lowest run index, so the root is the first of its set met here, and ids
    // follow the order of first runs.
    const std::int32_t root = FindRoot(parent, static_cast<std::int32_t>(r));
    std::int32_t& id = component_of_root[static_cast<std::size_t>(root)];
    InkRun& run = found.runs[r];
    if (id < 0) {
      id = static_cast<std::int32_t>(found.components.size());
      InkComponent component;
      component.box = {run.left, run.row, run.right, run.row + 1};
      component.first_run = static_cast<std::int32_t>(r);
      found.components.push_back(component);
      last_run.push_back(static_cast<std::int32_t>(r));
    } else {
      found.next_run[static_cast<std::size_t>(last_run[static_cast<std::size_t>(id)])] = static_cast<std::int32_t>(r);
      last_run[static_cast<std::size_t>(id)] = static_cast<std::int32_t>(r);
    }
    run.component = id;
    InkComponent& component = found.components[static_cast<std::size_t>(id)];
    component.box.left = std::min(component.box.left, run.left);
    component.box.right = std::max(component.box.right, run.right);
    // Runs come in rising row order, so the latest row gives the bottom, and the top stays as the
    // first run set it.
    component.box.bottom = run.row + 1;
    component.pixels += run.right - run.left;
    ++component.run_count;
  }
  return found;
}

// `keep` must hold a flag for each component. Flags true, false, true renumber the components as
// 0, -1, 1, and runs mapped to -1 are dropped.
InkComponents KeepComponents(const InkComponents& found, const std::vector<bool>& keep) {
  InkComponents kept;
  std::vector<std::int32_t> renumbered(found.components.size(), -1);
  for (std::size_t c = 0; c < found.components.size(); ++c) {
    if (!keep[c]) continue;
    renumbered[c] = static_cast<std::int32_t>(kept.components.size());
    kept.components.push_back(found.components[c]);
    // Box, pixel count and run count stay true, as a component keeps all its runs or none. The
    // first run is an index into the old list and is set again below.
    kept.components.back().first_run = -1;
  }
  std::vector<std::int32_t> last_run(kept.components.size(), -1);
  for (const InkRun& run : found.runs) {
    const std::int32_t id = renumbered[static_cast<std::size_t>(run.component)];
    if (id < 0) continue;
    const auto r = static_cast<std::int32_t>(kept.runs.size());
    kept.runs.push_back({run.row, run.left, run.right, id});
    kept.next_run.push_back(-1);
    std::int32_t& last = last_run[static_cast<std::size_t>(id)];
    if (last < 0) kept.components[static_cast<std::size_t>(id)].first_run = r;
    else kept.next_run[static_cast<std::size_t>(last)] = r;
    last = r;
  }
  return kept;
}

void PaintComponents(const InkComponents& found, const std::vector<std::int32_t>& indices, std::int32_t origin_x,
                     std::int32_t origin_y, GreyRaster& dest) {
  for (const std::int32_t index : indices) {
    // Only ink is written, so the rest of dest is left as it was, and other components within the
    // same box are not carried over. With origin_x 10 and a dest 3 wide, run [8,14) becomes [-2,4)
    // and is clipped to [0,3).
    found.for_each_run(index, [&](const InkRun& run) {
      const std::int32_t y = run.row - origin_y;
      if (y < 0 || y >= dest.height()) return;
      const std::int32_t from = std::max(run.left - origin_x, 0);
      const std::int32_t to = std::min(run.right - origin_x, dest.width());
      if (from < to) std::memset(dest.scan_line(y) + from, kInk, static_cast<std::size_t>(to - from));
    });
  }
}

}  // namespace lexavo
