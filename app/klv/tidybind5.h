// Entries whose routines each owner keeps small: the view core's popups,
// limit box before a lift and overlay marks after a view change, the menus'
// release of the native menu and tool bar tables, and the renderer's mode
// word in the figure settings.
#pragma once

namespace klvstart {
// Called last by start(), after bindTidy4.
void bindTidy5();
}  // namespace klvstart
