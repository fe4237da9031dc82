// Commas told from full stops by the page's own marks. Stretched onto the glyph raster, a
// full stop's dot and a comma's blob look much alike, and a turned page's steps blur the
// comma's tail; but on a page a comma reaches further below its line and stands taller
// than a full stop of the same hand, whatever the hand.
#pragma once

#include <vector>

#include "engine/reading/glyph_cutting.h"
#include "engine/reading/typographic_class.h"

namespace lexavo {

// Splits the glyphs read as ',' or '.' of a page's `lines` (each with its metrics) into two
// groups by how far each reaches below its line's baseline plus how tall it is, in the
// page's x-heights; when the groups stand clearly apart, the further-reaching are read as
// commas and the rest as full stops. Otherwise (a page of one kind of mark) nothing changes.
void TellCommasFromStops(std::vector<std::vector<ExplainedGlyph>>& lines, const std::vector<LineMetrics>& metrics);

}  // namespace lexavo
