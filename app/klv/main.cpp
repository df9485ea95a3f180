// The program's entry: it runs the shell (start-up through KLV.SYS and the
// configuration table, the command loop, the session end); headless it takes
// its input from a test script (--script). --report-windows tells, on a
// display, where the program's sub-windows and their panes lie on the
// screen; --list-unbound prints the late-bound entries the start-up leaves
// on their defaults. The window layer's checks are klvframecheck's
// (tools/klvframecheck.cpp).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include <filesystem>

#include "cmdlang/programs.h"
#include "cmdlang/varstore.h"
#include "db/kindtables.h"
#include "graphics/render.h"
#include "controlpanel.h"
#include "forms/install.h"
#include "services.h"
#include "forms/messages.h"
#include "menus/shortcuts.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "hlwdc/hlwdc.h"
#if KLV_HAVE_DESKTOP
#include "kvui/desktop.h"
#endif
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "kvui/menu.h"
#include "kvsys/path.h"
#include "solid/region.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/outline.h"
#include "menus/scripts.h"
#include "shell/driver.h"
#include "shell/script.h"
#include "shell/services.h"
#include "view/services.h"
#include <vector>
#include "kvui/window.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/glformat.h"
#include "window/process_messages.h"


namespace {

#if KLV_HAVE_DESKTOP
bool gReportWindows = false;

// The point input's wait on a display reads through the view core's event
// reader: here the reader's events also go to the menus first (a pick of a
// native entry runs its item and the menu program), a shortcut key is told
// with --report-windows and F10 bound to no item selects the menu bar, and
// the input ends when the main window is gone.
void (*gPlainRead)(int32_t*, int32_t*) = nullptr;
int32_t (*gPlainShortcut)(int32_t, int32_t) = nullptr;

void desktopRead(int32_t* source, int32_t* code)
{
    gPlainRead(source, code);
    if (*code != 30 && *code != 307 && *code != -1 && *source > 0) {
        int32_t n = *source, menuCode = *code;
        bnMenuEvent(&n, &menuCode);
    }
    kvui::Hwnd main = nullptr;
    bxWindowHandle(151, &main);
    if (!main || !kvui::isWindow(main)) {
        b1RequestEnd();
        *source = 0;
        *code = 999;
    }
}

int32_t desktopShortcut(int32_t key, int32_t modifiers)
{
    const int32_t status = gPlainShortcut(key, modifiers);
    if (gReportWindows) {
        std::printf("shortcut %d %d %d\n", key, modifiers, status == 0 ? 0 : azerr);
        std::fflush(stdout);
    }
    constexpr int32_t kF10 = 410;
    kvui::Hwnd main = nullptr;
    bxWindowHandle(151, &main);
    if (status != 0 && key == kF10 && modifiers == 0 && main && kvui::isWindow(main))
        kvui::sendMessage(main, kvui::WM_SYSCOMMAND, kvui::SC_KEYMENU, 0);
    return status;
}

void bindDesktopWait()
{
    ViewServices view = awViewServices();
    gPlainRead = view.readEvent;
    gPlainShortcut = view.shortcutKey;
    view.readEvent = desktopRead;
    view.shortcutKey = desktopShortcut;
    awSetViewServices(&view);
}
#endif

// With --report-windows, where the toolkit's sub-windows and their panes lie
// on the screen, for a program that drives klv from outside: "window N x y
// width height title" when one is shown, then "pane N P x y width height" for
// each of its panes, and "closed N" when it goes; a shown window that moved
// or changed size (a strip docked elsewhere may come back under its number
// between two polls) is told again in full; a key pressed in the main
// wait gives "shortcut KEY MODIFIERS STATUS" (0 when it ran a menu item).
// Windows are polled by a thread timer,
// so that it runs inside every input loop, a dialog's own among them.
void reportWindows(kvui::Hwnd, uint32_t, uintptr_t, uint32_t)
{
    using namespace kvui;
    static bool shown[501] = {};
    static Rect places[501] = {};
    for (int32_t n = 1; n <= 500; ++n) {
        int32_t state = 0;
        bxWindowOpenState(n, &state);
        Hwnd frame = nullptr;
        if (state == 1) bxWindowHandle(n, &frame);
        const bool now = frame != nullptr;
        Rect r;
        if (now) getWindowRect(frame, &r);
        const Rect& was = places[n];
        if (now == shown[n] && (!now || (r.left == was.left && r.top == was.top && r.right == was.right &&
                                         r.bottom == was.bottom)))
            continue;
        shown[n] = now;
        places[n] = r;
        if (!now) {
            std::printf("closed %d\n", n);
            continue;
        }
        char title[128] = {};
        bxWindowTitle(n, title, sizeof title - 1);
        std::printf("window %d %d %d %d %d %s\n", n, r.left, r.top, r.width(), r.height(), title);
        int32_t panes[64] = {}, count = 0, cursor = 0;
        do {
            if (bxgsno(n, panes, 64, &count, &cursor) != 0) break;
            for (int32_t i = 0; i < count; ++i) {
                Hwnd pane = nullptr;
                bxPaneHandle(n, panes[i], &pane);
                if (!pane) continue;
                getWindowRect(pane, &r);
                std::printf("pane %d %d %d %d %d %d\n", n, panes[i], r.left, r.top, r.width(), r.height());
            }
        } while (cursor != 0);
    }
    std::fflush(stdout);
}

// The program proper: the shell's start-up, command loop and end. Headless,
// input comes from the test script (none: the run ends at the first wait).
int runShell(int argc, char** argv, const char* scriptPath, bool trace, bool reportPlaces,
             const std::vector<std::string>& arguments)
{
    m_adinit();
    myShareMessageNumbers();
    klvstart::start();
    b1SetCommandLine(arguments);
    bool desktop = false;
#if KLV_HAVE_DESKTOP
    if (!scriptPath && kvui::desktop::choose(argc, argv) == kvui::desktop::Choice::Desktop) {
        desktop = kvui::desktop::start(argc, argv);
        if (!desktop) std::fprintf(stderr, "klv: no display could be opened; running without one\n");
    }
    if (desktop) {
        bindDesktopWait();
        gReportWindows = reportPlaces;
        if (reportPlaces) kvui::setTimer(nullptr, 0, 100, reportWindows);
    }
#else
    (void)reportPlaces;
    (void)argc;
    (void)argv;
#endif
    if (!desktop) {
        std::string error;
        if (scriptPath && !b1LoadTestScript(scriptPath, &error)) {
            std::fprintf(stderr, "klv: %s\n", error.c_str());
            return 1;
        }
        if (!scriptPath) b1InstallEmptyScript();
    }
    b1SetTrace(trace || scriptPath != nullptr);
    std::printf("Kelvane %s\n", KV_VERSION);
    std::fflush(stdout);
    const int status = b1WinMain();
#if KLV_HAVE_DESKTOP
    if (desktop) kvui::desktop::stop();
#endif
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* scriptPath = nullptr;
    bool trace = false, reportPlaces = false;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: klv [--version] [--backend=desktop|headless] [--script test-script] [--trace]\n"
                        "           [--report-windows] [--list-unbound] [drawing]\n"
                        "The window layer's checks are klvframecheck's.\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--list-unbound") == 0) {
            // What the start-up leaves on neutral defaults, for review.
            m_adinit();
            klvstart::start();
            for (const std::string& line : klvstart::unboundEntries()) std::printf("%s\n", line.c_str());
            return 0;
        }
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) scriptPath = argv[++i];
        else if (std::strcmp(argv[i], "--trace") == 0) trace = true;
        else if (std::strcmp(argv[i], "--report-windows") == 0) reportPlaces = true;
        else if (std::strncmp(argv[i], "--", 2) != 0) arguments.emplace_back(argv[i]);
    }
    return runShell(argc, argv, scriptPath, trace, reportPlaces, arguments);
}
