// The window layer's one reset: its tables and caches, events, main-window
// references, status line, host and image settings, and GL formats and state
// back at their start-of-run values.
#include "hlwaz/libreset.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/glformat.h"
#include "window/glstate.h"
#include "window/process_host.h"
#include "window/tables.h"

namespace kv::window {

void resetLibrary()
{
    myResetTables();
    myResetEventState();
    myResetMainRefs();
    myResetStatusLine();
    myResetHostAndImageSettings();
    ajwResetPixelFormats();
    ajwResetGlState();
}

}  // namespace kv::window

KV_LIBRARY_RESET(kvwindow, 3, kv::window::resetLibrary)
