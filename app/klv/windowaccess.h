// The window layer's entries of two libraries it does not link, nor they it.
#pragma once

namespace klvstart {
// The command language's variables in the window layer's table; the window
// layer's clipboard, wait cursor and pixel size in the figure store's.
void bindWindowAccess();
}  // namespace klvstart
