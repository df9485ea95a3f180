// The two-button gesture and the camera walks bound into the view core's
// table at start-up.
#pragma once

namespace klvstart {
// Fills the view core's two-button movement entry (awscmn).
void bindViewCommands4();
}  // namespace klvstart
