// klvframecheck: the checks of the window layer, apart from the program.
//
//     klvframecheck [--backend=desktop|headless] CHECK...
//
// --headless-frame-test writes a picture of a demonstration main frame opened
// headless; --demo-frame opens that frame on a display until it is closed;
// --screenshot grabs the screen once the frame has been up for a while and
// ends the run. --gl-canvas-test R,G,B adds an OpenGL canvas to the MDI
// child, cleared to that colour, and reports where it lies; --child-size W,H
// resizes the MDI child (as a user would) before the headless picture is
// taken. --controls-test [picture.png] checks a panel with a control of every
// kind headless; --controls-check does the same on a display for outside
// input. It reads the program store, the kind tables and the message
// catalogue beside it, as klv does.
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
#include "graphics/annotation.h"
#include "shell/start.h"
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
#include "solid/start.h"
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
#include <vector>
#include "kvui/window.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/glformat.h"
#include "window/process_messages.h"

namespace {

// "R,G,B" with each part 0-255.
bool parseColour(const char* text, int rgb[3])
{
    char tail = 0;
    if (!text || std::sscanf(text, "%d,%d,%d%c", &rgb[0], &rgb[1], &rgb[2], &tail) != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (rgb[i] < 0 || rgb[i] > 255) return false;
    return true;
}

// A canvas drawn through OpenGL: cleared to one colour and presented.
class GlCanvas {
public:
    // Opens the canvas in parent at (x, y) of its client area. 0; 7 when it
    // cannot be made or GL cannot draw into it.
    int open(kvui::Hwnd parent, int x, int y, int width, int height, const int rgb[3])
    {
        using namespace kvui;
        int32_t noBackBuffer = 0;
        myGetCanvasNoBackBuffer(&noBackBuffer);
        // GL presents into the window itself; a back buffer would paint over it.
        mySetCanvasNoBackBuffer(1);
        myCreateCanvas(parent, &window_, x, y, width, height, 1, 0, 0);
        mySetCanvasNoBackBuffer(noBackBuffer);
        if (!window_) return fail("the canvas could not be created");
        showWindow(window_, SW_SHOWNORMAL);
        dc_ = GetDC(window_);
        if (!dc_ || ajwPixelFormatNew(dc_) != 0) return fail("no pixel format could be set on the canvas");
        ajwCreateContext(dc_, &context_);
        if (!context_ || ajwMakeCurrent(dc_, context_) != 0) return fail("no GL context for the canvas");
        for (int i = 0; i < 3; ++i) rgb_[i] = rgb[i];
        draw();
        return 0;
    }
    // Clears to the colour and swaps, which composites into the window.
    void draw() const
    {
        if (!context_) return;
        glClearColor(rgb_[0] / 255.0f, rgb_[1] / 255.0f, rgb_[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        kvui::SwapBuffers(dc_);
    }
    // Its window rectangle less (originX, originY).
    void report(int originX, int originY) const
    {
        kvui::Rect r;
        kvui::getWindowRect(window_, &r);
        std::printf("canvas %d %d %d %d\n", r.left - originX, r.top - originY, r.width(), r.height());
        std::fflush(stdout);
    }
    ~GlCanvas()
    {
        if (context_) {
            kvui::wglMakeCurrent(nullptr, nullptr);
            ajwDeleteContext(context_);
        }
        if (dc_) kvui::ReleaseDC(window_, dc_);
    }

private:
    int fail(const char* why)
    {
        std::fprintf(stderr, "klv: %s\n", why);
        return 7;
    }
    kvui::Hwnd window_ = nullptr;
    kvui::HDC dc_ = nullptr;
    kvui::HGLRC context_ = nullptr;
    int rgb_[3] = {};
};

// The demonstration frame's menu commands.
enum MenuCommand : uintptr_t { kMenuExit = 1, kMenuCascade = 2, kMenuTile = 3 };

// The main frame's menu bar: File (Exit) and Window (Cascade, Tile).
kvui::Hmenu demoMenuBar()
{
    using namespace kvui;
    Hmenu file = createPopupMenu(), windows = createPopupMenu(), bar = createMenu();
    appendMenu(file, MF_STRING, kMenuExit, "終了(&X)");
    appendMenu(windows, MF_STRING, kMenuCascade, "重ねて表示(&C)");
    appendMenu(windows, MF_STRING, kMenuTile, "並べて表示(&T)");
    appendMenu(bar, MF_POPUP, file, "ファイル(&F)");
    appendMenu(bar, MF_POPUP, windows, "ウィンドウ(&W)");
    return bar;
}

// Until the shell's windows fill the demonstration MDI child, a plain pane
// in the window colour does: the child's own class draws no background and
// would keep stale pixels when it grows.
kvui::Hwnd gDemoPane = nullptr;
kvui::WndProc gDemoChildProc = nullptr;
constexpr const char* kDemoPaneClass = "KlvDemoPane";

kvui::LResult demoChildProc(kvui::Hwnd h, uint32_t m, kvui::WParam w, kvui::LParam l)
{
    if (m == kvui::WM_SIZE && gDemoPane)
        kvui::moveWindow(gDemoPane, 0, 0, kvui::loWord(static_cast<uintptr_t>(l)),
                         kvui::hiWord(static_cast<uintptr_t>(l)), true);
    return kvui::callWindowProc(gDemoChildProc, h, m, w, l);
}

void fillWithPane(kvui::Hwnd child)
{
    using namespace kvui;
    WndClass c;
    c.className = kDemoPaneClass;
    c.wndProc = defWindowProc;
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.background = COLOR_WINDOW + 1;
    registerClass(c);
    Rect client;
    getClientRect(child, &client);
    gDemoPane = createWindowEx(WS_EX_NOPARENTNOTIFY, kDemoPaneClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                               client.width(), client.height(), child, 0, 0, nullptr);
    if (gDemoPane) gDemoChildProc = subclassWindow(child, demoChildProc);
}

// Registers the classes and shows the main frame at (x, y), titled, with its
// menu bar and a client area of 800 x 600, and one MDI child (in *child when
// asked). 0; 2 when the classes cannot be registered, 3 when the frame cannot
// be created.
int openMainFrame(int x, int y, kvui::Hwnd& main, kvui::Hwnd* child = nullptr)
{
    using namespace kvui;
    // The window layer's drawing (GL formats and contexts among it) takes its arrays from the work buffer.
    m_adinit();
    // The GL wrappers compile and play through the renderer, and take local
    // 2D streams back to world coordinates through the planar-loop routines.
    ajStartRenderer();
    a8StartPlanarLoops();
    // Registered messages of this program must mean the same in the programs it talks to.
    myShareMessageNumbers();
    if (myRegisterClasses(1, 0, "", SW_SHOWNORMAL, nullptr) != 1 || myRegisterDockBarClass() != 1) {
        std::fprintf(stderr, "klv: window classes could not be registered\n");
        return 2;
    }
    myCreateFrame(&main, x, y, 800, 600, -1, 1, 1, 1, 1, 0, 0);
    if (!main) {
        std::fprintf(stderr, "klv: the main frame could not be created\n");
        return 3;
    }
    setWindowText(main, "Kelvane");
    setMenu(main, demoMenuBar());
    // The menu bar comes on top of the client area asked for.
    Rect frame{0, 0, 800, 600};
    adjustWindowRectEx(&frame, windowStyle(main), true, windowExStyle(main));
    setWindowPos(main, nullptr, 0, 0, frame.width(), frame.height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    showWindow(main, SW_SHOWNORMAL);
    Hwnd mdiChild = nullptr;
    myCreateFrame(&mdiChild, 20, 20, 320, 200, kKindMdi, 1, 1, 1, 1, 0, 0);
    if (mdiChild) {
        setWindowText(mdiChild, "無題");
        fillWithPane(mdiChild);
        showWindow(mdiChild, SW_SHOWNORMAL);
    }
    if (child) *child = mdiChild;
    return 0;
}

// Where the GL canvas goes in the MDI child, and its size.
constexpr int kCanvasX = 10, kCanvasY = 10, kCanvasWidth = 160, kCanvasHeight = 100;

// Opens the main frame (with a GL canvas cleared to glColour when given),
// lets every queued message run through the event pump, and snapshots the
// frame.
int headlessFrameTest(const char* pngPath, const int* glColour, const int* childSize)
{
    using namespace kvui;
    Hwnd main = nullptr, child = nullptr;
    if (const int status = openMainFrame(0, 0, main, &child)) return status;
    GlCanvas canvas;
    if (glColour) {
        if (!child) return 7;
        if (const int status = canvas.open(child, kCanvasX, kCanvasY, kCanvasWidth, kCanvasHeight, glColour))
            return status;
    }
    auto settle = [] {
        Msg pending;
        for (int i = 0; i < 1000 && peekMessage(&pending, nullptr, 0, 0, PM_NOREMOVE); ++i) {
            Hwnd window = nullptr;
            int32_t code = 0;
            myEventWait(&window, &code);
        }
    };
    settle();
    if (childSize && child) {
        // Grown after it was painted, as a user would grow it.
        Rect r;
        getWindowRect(child, &r);
        Point at{r.left, r.top};
        screenToClient(myMainRefs().mdiClient, &at);
        moveWindow(child, at.x, at.y, childSize[0], childSize[1], true);
        settle();
    }
    Rect frame, client;
    getWindowRect(main, &frame);
    getClientRect(main, &client);
    Hwnd mdi = myMainRefs().mdiClient;
    std::printf("frame %s %dx%d client %dx%d mdi %s children %zu\n", className(main).c_str(), frame.width(),
                frame.height(), client.width(), client.height(), mdi ? className(mdi).c_str() : "none",
                mdi ? childWindows(mdi).size() : 0u);
    if (glColour) {
        canvas.draw();
        canvas.report(frame.left, frame.top);
    }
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
int desktopFrame(const char* screenshotPath, int settleMs, const int* glColour)
{
    using namespace kvui;
    Hwnd main = nullptr, child = nullptr;
    if (const int status = openMainFrame(40, 40, main, &child)) return status;
    GlCanvas canvas;
    if (glColour) {
        if (!child) return 7;
        if (const int status = canvas.open(child, kCanvasX, kCanvasY, kCanvasWidth, kCanvasHeight, glColour)) {
            destroyWindow(main);
            return status;
        }
    }
    // Other programs find the main frame by its class and reach it while it waits.
    if (myExposeWindow(main, "DiZiruveFrame"))
        desktop::addWakeDescriptor(myProcessMessageDescriptor(), [] { myTakeProcessMessages(); });
    constexpr uintptr_t kShotTimer = 0x4B56;
    if (screenshotPath) setTimer(main, kShotTimer, static_cast<uint32_t>(settleMs), nullptr);
    // Where the frame's first menu lies on the screen, for whoever drives it from outside.
    Rect item;
    if (getMenuItemRect(main, getMenu(main), 0, &item)) {
        std::printf("menu %d %d %d %d\n", item.left, item.top, item.width(), item.height());
        std::fflush(stdout);
    }
    for (;;) {
        Hwnd window = nullptr;
        int32_t code = 0;
        myEventWait(&window, &code);
        if (code == 15 && window == main) {
            // The frame's own close command (its caption's button, or the window manager's).
            const bool systemClose = (myEventState().wParam & 0xFFF0) == SC_CLOSE;
            std::printf("closed%s\n", systemClose ? " by SC_CLOSE" : "");
            std::fflush(stdout);
            break;
        }
        if (code == 16 && window == main) {
            if (myEventState().value == static_cast<int32_t>(kMenuExit)) break;
            const Hwnd mdi = myMainRefs().mdiClient;
            if (myEventState().value == static_cast<int32_t>(kMenuCascade)) sendMessage(mdi, WM_MDICASCADE, 0, 0);
            if (myEventState().value == static_cast<int32_t>(kMenuTile)) sendMessage(mdi, WM_MDITILE, 0, 0);
            continue;
        }
        if (code == 18 && screenshotPath && window == main) {
            const bool ok = desktop::screenshot(screenshotPath);
            Rect frame;
            getWindowRect(main, &frame);
            std::printf("frame %d %d %d %d\n", frame.left, frame.top, frame.width(), frame.height());
            std::fflush(stdout);
            if (glColour) canvas.report(0, 0);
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

// The command language's program store ships beside the program; it is
// compiled from its source and written out again when the store is missing or
// unreadable. Without it no command can run, so start-up stops.
bool loadProgramStore()
{
    m_adinit();
    const std::string folder = kvsys::programPath(kvsys::programFolder());
    const std::string source = folder + "/B1MAIN.SRC", store = folder + "/B1MAIN.DAT";
    if (acLoadPrograms(source.c_str(), store.c_str()) != 0) {
        std::fprintf(stderr, "B1INIT2 ERROR\n");
        return false;
    }
    return true;
}

// The element-kind tables ship beside the program too (the configuration's
// ZUKEI.DAT and ZUKEI.SRC with their default names); every figure operation
// reads them, so start-up stops without them.
bool loadElementTables()
{
    const std::string folder = kvsys::programPath(kvsys::programFolder());
    const std::string source = folder + "/A7TBL.SRC", tables = folder + "/A7TBL.DAT";
    if (a7ElementTables(source.c_str(), -1, tables.c_str(), -1) != 0) {
        std::fprintf(stderr, "B1INIT3 ERROR\n");
        return false;
    }
    return true;
}

// The message catalogue ships beside the program and is only read; its
// work copy is this run's own file in the temporary folder. Without it no
// failure could be reported, so start-up stops.
bool openMessageCatalogue()
{
    const std::string master = kvsys::programPath(kvsys::programFolder()) + "/MESSAGE.KLV";
    std::error_code ec;
    const std::string temp = kvsys::programPath(std::filesystem::temp_directory_path(ec).string());
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::string work = temp + "/KLVMSG" + std::to_string(getpid()) + "_" + std::to_string(attempt) + ".TMP";
        azmSetFiles(master.c_str(), 0, work.c_str(), 0);
        if (azmOpen() == 0) {
            azmInstallHostReporter();
            return true;
        }
        if (!std::filesystem::exists(kvsys::nativePath(work), ec)) break;  // not a name clash: give up
    }
    std::fprintf(stderr, "B1INIT3 ERROR\n");
    return false;
}

// The control panel check. Headless, input is injected: text typed into the
// edit and an entry picked in the combo box. On a display it waits for
// outside input until a combo entry is picked. Then the reporter shows a
// catalogue message (answered by the unattended run, or on a display by the
// user, after the screen has been grabbed into pngPath).
int controlsCheck(const char* pngPath, bool display)
{
    using namespace kvui;
    Hwnd main = nullptr;
    if (const int status = openMainFrame(display ? 20 : 0, display ? 20 : 0, main)) return status;
    Hwnd child = nullptr;
    myCreateFrame(&child, 10, 10, 790, 540, kKindMdi, 1, 1, 1, 1, 0, 0);
    klvcheck::ControlPanel panel;
    if (!child || !klvcheck::buildControlPanel(child, &panel)) {
        std::fprintf(stderr, "klv: the control panel could not be made\n");
        return 7;
    }
    showWindow(child, SW_SHOWNORMAL);
    auto pump = [] {
        Hwnd window = nullptr;
        int32_t code = 0;
        myEventWait(&window, &code);
        klvcheck::reportEvent(window, code);
        return code;
    };
    if (!display) {
        Msg pending;
        for (int i = 0; i < 1000 && peekMessage(&pending, nullptr, 0, 0, PM_NOREMOVE); ++i) pump();
        headless::clickAt(panel.edit, MouseButton::Left, 5, 5);
        headless::typeText(u"abc");
        for (int i = 0; i < 100 && peekMessage(&pending, nullptr, 0, 0, PM_NOREMOVE); ++i) pump();
        setFocus(panel.combo);
        headless::keyPress(VK_DOWN);
        for (int i = 0; i < 100 && peekMessage(&pending, nullptr, 0, 0, PM_NOREMOVE); ++i) pump();
        azmShowError("klvcheck", 10018, 1);
        std::printf("reporter answered\n");
        klvcheck::reportState(panel);
        const bool ok = !pngPath || headless::snapshotWindow(main, pngPath);
        destroyWindow(main);
        return ok ? 0 : 4;
    }
#if KLV_HAVE_DESKTOP
    klvcheck::reportPlace("edit", panel.edit);
    klvcheck::reportPlace("combo", panel.combo);
    std::printf("ready\n");
    std::fflush(stdout);
    static std::string shotPath;
    shotPath = pngPath ? pngPath : "";
    constexpr uintptr_t kGiveUp = 0x4B57, kShot = 0x4B58;
    setTimer(main, kGiveUp, 60000, nullptr);
    for (;;) {
        Hwnd window = nullptr;
        int32_t code = pump();
        myEventControl(&window);
        if (code == kEvClose || code == kEvTimer || !isWindow(main)) {
            std::fprintf(stderr, "klv: the check ended before a combo entry was picked\n");
            return 8;
        }
        if (code == kEvComboSelect && window == panel.combo) break;
    }
    setTimer(main, kShot, 800, [](Hwnd, uint32_t, uintptr_t id, uint32_t) {
        killTimer(myMainFrame(), id);
        const bool ok = shotPath.empty() || desktop::screenshot(shotPath);
        std::printf("shot %d\n", ok ? 1 : 0);
        std::fflush(stdout);
    });
    azmShowError("klvcheck", 10018, 1);
    std::printf("reporter answered\n");
    klvcheck::reportState(panel);
    destroyWindow(main);
    return 0;
#else
    return 6;
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    const char* screenshotPath = nullptr;
    int settleMs = 1500;
    bool frameTest = false;
    const char* framePath = nullptr;
    int glColour[3] = {};
    bool glCanvas = false;
    int childSize[2] = {};
    bool childSized = false;
    bool controlsTest = false, controlsCheckOnDisplay = false;
    const char* controlsPath = nullptr;
    bool demoFrame = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: klvframecheck [--backend=desktop|headless] [--headless-frame-test picture.png]\n"
                        "           [--screenshot picture.png [--settle milliseconds]] [--gl-canvas-test R,G,B]\n"
                        "           [--child-size W,H]\n"
                        "           [--controls-test [picture.png]] [--controls-check [screen.png]]\n"
                        "           [--demo-frame]\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--headless-frame-test") == 0) {
            frameTest = true;
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) framePath = argv[++i];
        } else if (std::strcmp(argv[i], "--controls-test") == 0 || std::strcmp(argv[i], "--controls-check") == 0) {
            controlsTest = std::strcmp(argv[i], "--controls-test") == 0;
            controlsCheckOnDisplay = !controlsTest;
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) controlsPath = argv[++i];
        } else if (std::strcmp(argv[i], "--gl-canvas-test") == 0) {
            if (i + 1 >= argc || !parseColour(argv[++i], glColour)) {
                std::fprintf(stderr, "klv: --gl-canvas-test takes a colour R,G,B with parts 0-255\n");
                return 1;
            }
            glCanvas = true;
        } else if (std::strcmp(argv[i], "--child-size") == 0) {
            char tail = 0;
            if (i + 1 >= argc || std::sscanf(argv[++i], "%d,%d%c", &childSize[0], &childSize[1], &tail) != 2 ||
                childSize[0] < 1 || childSize[1] < 1 || childSize[0] > 4000 || childSize[1] > 4000) {
                std::fprintf(stderr, "klv: --child-size takes a size W,H of 1-4000 pixels each\n");
                return 1;
            }
            childSized = true;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshotPath = argv[++i];
        else if (std::strcmp(argv[i], "--settle") == 0 && i + 1 < argc) settleMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--demo-frame") == 0) demoFrame = true;
    }
    if (!frameTest && !controlsTest && !controlsCheckOnDisplay && !screenshotPath && !glCanvas && !demoFrame) {
        std::fprintf(stderr, "klvframecheck: no check asked for (see --help)\n");
        return 1;
    }
    if (!loadProgramStore()) return 2;
    if (!openMessageCatalogue()) return 2;
    // The screen toolkit answers the window layer and the command language.
    bxInstallToolkitServices();
    struct CloseCatalogue {
        ~CloseCatalogue() { azmClose("CANCEL"); }
    } closeCatalogue;
    if (!loadElementTables()) return 3;
    klvstart::start();
    if (frameTest) return headlessFrameTest(framePath, glCanvas ? glColour : nullptr, childSized ? childSize : nullptr);
    if (controlsTest) return controlsCheck(controlsPath, false);
#if KLV_HAVE_DESKTOP
    if (kvui::desktop::choose(argc, argv) == kvui::desktop::Choice::Desktop) {
        if (kvui::desktop::start(argc, argv)) {
            std::printf("Kelvane %s\n", KV_VERSION);
            std::fflush(stdout);
            const int status = controlsCheckOnDisplay
                                   ? controlsCheck(controlsPath, true)
                                   : desktopFrame(screenshotPath, settleMs, glCanvas ? glColour : nullptr);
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
    return m_dcStart(0);
}
