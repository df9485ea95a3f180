// The window system's one reset: the headless backend in charge with its
// clock at the start, no window, class, timer or clipboard data, and the
// built-in pixel formats.
#include "hlwaz/libreset.h"
#include "kvui/clipboard.h"
#include "kvui/gl.h"
#include "kvui/headless.h"

namespace kvui {

void resetLibrary()
{
    gl::testing::reset();
    resetClipboard();
    headless::reset();
}

}  // namespace kvui

KV_LIBRARY_RESET(kvui, 1, kvui::resetLibrary)
