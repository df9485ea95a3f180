// The display's side of element picks (the box buffer, element geometry,
// shown tests and records), the selection highlight of the edit inputs and
// the element boxes, bound into the point input's, the edit inputs' and the
// view core's tables at start-up.
#pragma once

namespace klvstart {
void bindDisplayPicks();
}  // namespace klvstart
