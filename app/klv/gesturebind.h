// Binds the line of the right-button gesture: the view core's event reader
// starts and erases it through its table, the view commands draw it.
#pragma once

namespace klvstart {

void bindGestureLine();

}  // namespace klvstart
