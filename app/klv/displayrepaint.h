// The erase, overdraw, damage repaint, removal and highlight of model
// display bound into the view core's and the shell's tables at start-up.
#pragma once

namespace klvstart {
void bindDisplayRepaint();
}  // namespace klvstart
