// The program's entry. It grows as the subsystems land; for now it proves the
// libraries load together and reports its version, and with
// --headless-frame-test it opens its main frame in the headless window
// system and writes a picture of it.
#include <cstdio>
#include <cstring>

#include "hlwaz/status.h"
#include "hlwdc/hlwdc.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "window/events.h"
#include "window/frames.h"

namespace {

// Registers the classes, opens the main frame with one MDI child, lets every
// queued message run through the event pump, and snapshots the frame.
int headlessFrameTest(const char* pngPath)
{
    using namespace kvui;
    if (myRegisterClasses(1, 0, "", SW_SHOWNORMAL, nullptr) != 1 || myRegisterDockBarClass() != 1) {
        std::fprintf(stderr, "klv: window classes could not be registered\n");
        return 2;
    }
    Hwnd main = nullptr;
    myCreateFrame(&main, 0, 0, 800, 600, -1, 1, 1, 1, 1, 0, 0);
    if (!main) {
        std::fprintf(stderr, "klv: the main frame could not be created\n");
        return 3;
    }
    showWindow(main, SW_SHOWNORMAL);
    Hwnd child = nullptr;
    myCreateFrame(&child, 20, 20, 320, 200, kKindMdi, 1, 1, 1, 1, 0, 0);
    if (child) showWindow(child, SW_SHOWNORMAL);
    Msg pending;
    for (int i = 0; i < 1000 && peekMessage(&pending, nullptr, 0, 0, PM_NOREMOVE); ++i) {
        Hwnd window = nullptr;
        int32_t code = 0;
        myEventWait(&window, &code);
    }
    Rect frame, client;
    getWindowRect(main, &frame);
    getClientRect(main, &client);
    Hwnd mdi = myMainRefs().mdiClient;
    std::printf("frame %s %dx%d client %dx%d mdi %s children %zu\n", className(main).c_str(), frame.width(),
                frame.height(), client.width(), client.height(), mdi ? className(mdi).c_str() : "none",
                mdi ? childWindows(mdi).size() : 0u);
    if (pngPath && !headless::snapshotWindow(main, pngPath)) {
        std::fprintf(stderr, "klv: the snapshot could not be written\n");
        return 4;
    }
    destroyWindow(main);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: klv [--version] [--headless-frame-test picture.png] [drawing...]\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--headless-frame-test") == 0)
            return headlessFrameTest(i + 1 < argc ? argv[i + 1] : nullptr);
    }
    std::printf("Kelvane %s\n", KV_VERSION);
    return m_dcStart(azerr);
}
