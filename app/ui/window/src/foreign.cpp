#include "window/foreign.h"

#include "window/tables.h"

namespace {

// Panels sit in the control table with kind 0; real controls keep their kind.
bool isPanel(kvui::Hwnd window)
{
    const int32_t i = myControlIndex(window);
    return i >= 0 && myWindowTables().controls[static_cast<size_t>(i)].kind == 0;
}

}  // namespace

extern "C" void myDispatchForeign(const kvui::Msg* msg)
{
    if (!msg) return;
    if (kvui::Hwnd w = msg->hwnd; w && (myFrameIndex(w) >= 0 || myCanvasIndex(w) >= 0 || isPanel(w))) return;
    kvui::dispatchMessage(msg);
}
