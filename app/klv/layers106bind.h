// Binds what the sheet windows need of the view core in the layers' table
// (the window that shows a sheet), and the layer manager's routines.
#pragma once

namespace klvstart {

void bindLayers106();

}  // namespace klvstart
