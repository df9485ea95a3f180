#include "toolkit_frame.h"

#include "forms/install.h"
#include "kvui/window.h"
#include "kvui/winconst.h"
#include "window/frames.h"

namespace fuzzsupport {

bool openHeadlessFrame()
{
    // The classes are registered again after every reset of the libraries.
    if (myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr) != 1) return false;
    // The window system keeps a main frame across the libraries' resets,
    // which forget it: the last one goes before a new one is made.
    static kvui::Hwnd frame = nullptr;
    if (frame) kvui::destroyWindow(frame);
    frame = nullptr;
    myCreateFrame(&frame, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
    if (!frame) return false;
    kvui::showWindow(frame, kvui::SW_SHOWNORMAL);
    bxInstallToolkitServices();
    return true;
}

}  // namespace fuzzsupport
