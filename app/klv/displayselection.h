// The selection highlight, the index-entry removal, the attribute overrides
// and the rectangle query of the display bound into the view core's, the
// shell's and the layers' tables at start-up.
#pragma once

namespace klvstart {
void bindDisplaySelection();
}  // namespace klvstart
