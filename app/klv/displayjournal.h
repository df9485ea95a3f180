// The third share of model display bound at the end of start-up: the
// display journal's replay, window rebuilds and limit boxes, registered
// temporaries and the moved-element preview, highlight removal,
// representation swaps and figures in view coordinates.
#pragma once

namespace klvstart {
void bindDisplayJournal();
}  // namespace klvstart
