// Binds what the sheet windows need of the view core in the layers' table
// (the window that shows a sheet), the grid-axis redraw and the lights.
#pragma once

namespace klvstart {

void bindLayers106();

}  // namespace klvstart
