// The program's entry: it runs the shell (start-up through KLV.SYS and the
// configuration table, the command loop, the session end); headless it takes
// its input from a test script (--script). --report-windows tells, on a
// display, where the program's sub-windows and their panes lie on the
// screen; --list-unbound prints the late-bound entries the start-up leaves
// on their defaults, --list-bindings what it binds where. The window layer's
// checks are klvframecheck's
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
#include "hlwaz/latebound.h"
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

// A text variable of the command language without its trailing blanks, or
// the default when it is missing or empty.
std::string textVariableOr(const char* name, const char* fallback)
{
    char* address = nullptr;
    int32_t length = 0;
    std::string text;
    const int32_t saved = azerr;
    if (acTextVariableAddress(name, &address, &length) == 0 && address && length > 0) text.assign(address, length);
    azerr = saved;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text.empty() ? fallback : text;
}

// The main window's close runs the item the start file names (ZMENUE1 and
// ZMENUE2; the file menu's end item by default), as a pick of it would, so
// that open drawings are closed with their save question first. 0 when the
// item ran.
int32_t pressCloseItem()
{
    const std::string menuName = textVariableOr("ZMENUE1", "ファイル"), item = textVariableOr("ZMENUE2", "終了");
    int32_t menu = 0;
    bnFindCommand(menuName.data(), static_cast<int32_t>(menuName.size()), &menu);
    if (menu == 0) return 1;
    const int32_t saved = azerr;
    const int32_t r = bnPressByName(menu, item.data(), static_cast<int32_t>(item.size()));
    azerr = saved;
    if (r != 0) return r;
    BNACMD();
    return 0;
}

// The main loop waits through the point input, which reads the view core's
// reader; these keep what the shell's own wait did there. A key runs the
// item bound to it (told with --report-windows); F10 bound to none selects
// the menu bar.
int32_t desktopShortcut(int32_t key, int32_t modifiers)
{
    using namespace kvui;
    const int32_t status = BSSINP(key, modifiers);
    if (gReportWindows) {
        std::printf("shortcut %d %d %d\n", key, modifiers, status == 0 ? 0 : azerr);
        std::fflush(stdout);
    }
    constexpr int32_t kF10 = 410;
    Hwnd main = nullptr;
    bxWindowHandle(151, &main);
    if (status != 0 && key == kF10 && modifiers == 0 && main && isWindow(main))
        sendMessage(main, WM_SYSCOMMAND, SC_KEYMENU, 0);
    return status;
}

// The menus take their events first (the point input's binding); the main
// window's close runs its item, and the input ends when that item cannot
// run or the main window is gone.
void (*gMenusFirst)(int32_t* source, int32_t* code) = nullptr;
void desktopEvents(int32_t* source, int32_t* code)
{
    using namespace kvui;
    Hwnd main = nullptr;
    bxWindowHandle(151, &main);
    if (!main || !isWindow(main)) {
        b1RequestEnd();
        *code = 999;
        return;
    }
    if (*source == 151 && *code == 15) {
        if (pressCloseItem() != 0) b1RequestEnd();
        *code = 999;
        return;
    }
    if (gMenusFirst) gMenusFirst(source, code);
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
        // The main loop's wait on a display is the point input's, as
        // headless: menu picks, strips and shortcut keys reach it through the
        // view core's reader, and the point input's own commands (the
        // coordinate toolbar of 表示) run there too.
        ViewServices view = awViewServices();
        KV_BIND(view, shortcutKey, desktopShortcut);
        KV_CHAIN(view, toolbar, gMenusFirst, desktopEvents);
        awSetViewServices(&view);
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
                        "           [--report-windows] [--list-unbound] [--list-bindings] [drawing]\n"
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
        if (std::strcmp(argv[i], "--list-bindings") == 0) {
            // What the start-up binds where; an entry bound twice is listed
            // (as a rebinding) rather than refused.
            m_adinit();
            kv::setLateStrict(false);
            klvstart::start();
            for (const std::string& line : klvstart::bindings()) std::printf("%s\n", line.c_str());
            return 0;
        }
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) scriptPath = argv[++i];
        else if (std::strcmp(argv[i], "--trace") == 0) trace = true;
        else if (std::strcmp(argv[i], "--report-windows") == 0) reportPlaces = true;
        else if (std::strncmp(argv[i], "--", 2) != 0) arguments.emplace_back(argv[i]);
    }
    return runShell(argc, argv, scriptPath, trace, reportPlaces, arguments);
}
