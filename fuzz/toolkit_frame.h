// A headless main frame for the screen toolkit's windows, in a source of its
// own: the window layer's frame header and the layers' headers name kinds
// alike.
#pragma once

namespace fuzzsupport {

// Registers the window classes once, makes and shows a main frame and
// installs the toolkit's services; false when the classes cannot be had.
bool openHeadlessFrame();

}  // namespace fuzzsupport
