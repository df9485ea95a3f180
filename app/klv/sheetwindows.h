// Binds the view settings and routines the view core reads through its
// table: the fit of a new window, the grid-snap distance, the point-input
// reset on a window switch, the windows' movement flags around a pan, the
// cursor figure's settings, the change notice after a sub-view resize, the
// switch of the automatic display-limit box and the element's box the model
// display tests against the limit boxes.
#pragma once

namespace klvstart {

void bindSheetWindows();

}  // namespace klvstart
