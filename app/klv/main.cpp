// The program's entry. It grows as the subsystems land; for now it proves the
// libraries load together and reports its version, and with
// --headless-frame-test it opens its main frame in the headless window
// system and writes a picture of it. On a display (or with --backend=desktop)
// it opens its main frame there and runs until the frame is closed;
// --screenshot grabs the screen once the frame has been up for a while
// and ends the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hlwaz/status.h"
#include "hlwdc/hlwdc.h"
#if KLV_HAVE_DESKTOP
#include "kvui/desktop.h"
#endif
#include "kvui/headless.h"
#include "kvui/window.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/process_messages.h"

namespace {

// Registers the classes and shows the main frame at (x, y) with one MDI
// child. 0; 2 when the classes cannot be registered, 3 when the frame
// cannot be created.
int openMainFrame(int x, int y, kvui::Hwnd& main)
{
    using namespace kvui;
    if (myRegisterClasses(1, 0, "", SW_SHOWNORMAL, nullptr) != 1 || myRegisterDockBarClass() != 1) {
        std::fprintf(stderr, "klv: window classes could not be registered\n");
        return 2;
    }
    myCreateFrame(&main, x, y, 800, 600, -1, 1, 1, 1, 1, 0, 0);
    if (!main) {
        std::fprintf(stderr, "klv: the main frame could not be created\n");
        return 3;
    }
    showWindow(main, SW_SHOWNORMAL);
    Hwnd child = nullptr;
    myCreateFrame(&child, 20, 20, 320, 200, kKindMdi, 1, 1, 1, 1, 0, 0);
    if (child) showWindow(child, SW_SHOWNORMAL);
    return 0;
}

// Opens the main frame, lets every queued message run through the event
// pump, and snapshots the frame.
int headlessFrameTest(const char* pngPath)
{
    using namespace kvui;
    Hwnd main = nullptr;
    if (const int status = openMainFrame(0, 0, main)) return status;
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

#if KLV_HAVE_DESKTOP
// The main frame with one MDI child on the display, until the frame is
// closed; with a screenshot path, until the screen has been grabbed after
// settleMs of the frame being up.
int desktopFrame(const char* screenshotPath, int settleMs)
{
    using namespace kvui;
    Hwnd main = nullptr;
    if (const int status = openMainFrame(40, 40, main)) return status;
    // Other programs find the main frame by its class and reach it while it waits.
    if (myExposeWindow(main, "DiZiruveFrame"))
        desktop::addWakeDescriptor(myProcessMessageDescriptor(), [] { myTakeProcessMessages(); });
    constexpr uintptr_t kShotTimer = 0x4B56;
    if (screenshotPath) setTimer(main, kShotTimer, static_cast<uint32_t>(settleMs), nullptr);
    for (;;) {
        Hwnd window = nullptr;
        int32_t code = 0;
        myEventWait(&window, &code);
        if (code == 15 && window == main) break;
        if (code == 18 && screenshotPath && window == main) {
            const bool ok = desktop::screenshot(screenshotPath);
            Rect frame;
            getWindowRect(main, &frame);
            std::printf("frame %d %d %d %d\n", frame.left, frame.top, frame.width(), frame.height());
            std::fflush(stdout);
            if (!ok) std::fprintf(stderr, "klv: the screen could not be grabbed\n");
            destroyWindow(main);
            return ok ? 0 : 4;
        }
        if (!isWindow(main)) break;
    }
    if (isWindow(main)) destroyWindow(main);
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    const char* screenshotPath = nullptr;
    int settleMs = 1500;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: klv [--version] [--backend=desktop|headless] [--headless-frame-test picture.png]\n"
                        "           [--screenshot picture.png [--settle milliseconds]] [drawing...]\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--headless-frame-test") == 0)
            return headlessFrameTest(i + 1 < argc ? argv[i + 1] : nullptr);
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshotPath = argv[++i];
        else if (std::strcmp(argv[i], "--settle") == 0 && i + 1 < argc) settleMs = std::atoi(argv[++i]);
    }
#if KLV_HAVE_DESKTOP
    if (kvui::desktop::choose(argc, argv) == kvui::desktop::Choice::Desktop) {
        if (kvui::desktop::start(argc, argv)) {
            std::printf("Kelvane %s\n", KV_VERSION);
            std::fflush(stdout);
            const int status = desktopFrame(screenshotPath, settleMs);
            kvui::desktop::stop();
            return status;
        }
        std::fprintf(stderr, "klv: no display could be opened; running without one\n");
        if (screenshotPath) return 5;
    }
#else
    if (screenshotPath) {
        std::fprintf(stderr, "klv: built without the desktop backend\n");
        return 6;
    }
#endif
    std::printf("Kelvane %s\n", KV_VERSION);
    return m_dcStart(azerr);
}
