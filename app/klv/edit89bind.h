// The figure edit dialog of the edit commands bound at start-up.
#pragma once

namespace klvstart {
// Fills the edit commands' dialog entry (B0EDIT's mode 28), the element
// list it analyses figures with and the parameter panel it shows their
// rows in.
void bindFigureDialog();
}  // namespace klvstart
