// The window core's one state record and the helpers its files share.
//
// Invariants
//  - A handle is (serial << 16) | slot; slots[slot] holds the window while it
//    lives and its serial matches. Serials never repeat, so a stale handle
//    never finds a later window.
//  - children of a window are in z-order, top first. Top-level windows are
//    the children of the desktop window; WS_EX_TOPMOST ones come first.
//  - An owned window lies above its owner in the z-order.
//  - active is null or a live top-level window; focus is null or a live
//    window whose top-level ancestor is active; capture is null or live.
//  - No code holds a Window* across a call into a window procedure: after
//    any send the window is looked up again by its handle.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kvui/backend.h"
#include "kvui/window.h"

namespace kvui::core {

struct ClassRec {
    WndClass info;
    uint16_t atom = 0;
    std::string key;  // lower-case name
};

struct MdiClientData {
    uint32_t idFirstChild = 0;
    Hwnd active = nullptr;
    std::vector<Hwnd> order;  // children in creation order (ids are idFirstChild + index)
};

struct Window {
    Hwnd handle = nullptr;
    std::shared_ptr<ClassRec> cls;
    WndProc proc = nullptr;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    std::string text;
    Hwnd parent = nullptr;  // desktop for top-level windows
    Hwnd owner = nullptr;
    std::vector<Hwnd> children;  // top first
    Rect rect;                   // in the parent's client coordinates (screen for top-level)
    Rect client;                 // client area inside the window rectangle
    Rect restore;                // normal rectangle while minimized or maximized
    bool restoreValid = false;
    bool maximizedBeforeMinimize = false;
    uintptr_t idOrMenu = 0;
    uintptr_t instance = 0;
    intptr_t userData = 0;
    std::vector<uint8_t> extra;
    Surface surface;
    Rect update;            // client coordinates; empty: nothing to paint
    bool eraseNeeded = false;
    Rect eraseArea;         // what WM_ERASEBKGND's default fills (client coordinates)
    bool ncPaintNeeded = false;
    bool internalPaint = false;
    bool captionActive = false;
    bool hiddenWithOwner = false;  // hidden because its owner was minimized
    uint32_t layeredKey = 0;
    uint8_t layeredAlpha = 255;
    uint32_t layeredFlags = 0;
    bool destroying = false;
    bool created = false;
    bool needSize = false;  // an overlapped window learns its size and place at its first show
    std::unique_ptr<MdiClientData> mdi;
};

struct RawInput {
    enum Kind { MouseMove, MouseButton, Wheel, Key, Char } kind = MouseMove;
    Point pt;
    int button = 0;  // physical 0 left, 1 right, 2 middle
    bool down = false;
    bool repeat = false;
    int vk = 0;
    int delta = 0;
    char16_t ch = 0;
    uint32_t time = 0;
};

struct QueueEntry {
    uint64_t seq = 0;
    bool raw = false;
    Msg msg;        // posted message
    RawInput input; // raw input
};

struct IncomingSend {
    Hwnd hwnd;
    uint32_t message;
    WParam wParam;
    LParam lParam;
    std::function<void(LResult)> done;
};

struct Timer {
    Hwnd hwnd = nullptr;
    uintptr_t id = 0;
    uint32_t period = 0;
    uint64_t due = 0;
    TimerProc proc = nullptr;
};

struct DropRecord {
    std::vector<std::string> names;
    Point point;  // client coordinates of the target
};

struct ClickMemory {
    Hwnd hwnd = nullptr;
    uint32_t message = 0;  // the plain down message
    uint32_t time = 0;
    Point pt;
    bool valid = false;
};

struct State {
    std::vector<std::unique_ptr<Window>> slots;  // slot 0 unused
    std::vector<uint16_t> freeSlots;
    uint32_t nextSerial = 1;
    std::map<std::string, std::shared_ptr<ClassRec>> classes;
    uint16_t nextAtom = 0xC000;
    Hwnd desktop = nullptr;

    Hwnd active = nullptr;
    Hwnd focus = nullptr;
    Hwnd capture = nullptr;

    std::deque<QueueEntry> queue;
    bool paintMaybe = false;  // some window may need WM_NCPAINT or WM_PAINT (false: none does)
    uint64_t nextSeq = 1;
    std::deque<IncomingSend> incoming;
    bool quitPending = false;
    int quitCode = 0;
    int sendDepth = 0;
    int exhaustedInARow = 0;
    Hwnd lastPainted = nullptr;  // WM_PAINT given to the same window again and again
    int paintedInARow = 0;

    std::vector<Timer> timers;
    uintptr_t nextThreadTimerId = 0x7FFF0000;

    std::array<uint8_t, 256> keyState{};    // as of the last message taken: 0x80 down, 1 toggled
    std::array<uint8_t, 256> asyncState{};  // physical: 0x80 down, 1 pressed since last query
    Point cursor{};
    bool swapButtons = false;
    uint32_t lastMsgTime = 0;
    Point lastMsgPos{};
    ClickMemory lastClick;

    std::map<std::string, uint32_t> registered;
    uint32_t nextRegistered = kFirstRegisteredMessage;

    std::array<uint32_t, kSysColorCount> sysColors{};
    ScreenInfo screen;
    bool dragFullWindows = true;

    Hcursor cursorShape = IDC_ARROW;
    int cursorCount = 0;
    std::map<int, Hcursor> programCursors;
    std::map<Hcursor, CursorImage> cursorImages;

    std::map<uintptr_t, DropRecord> drops;
    uintptr_t nextDrop = 1;

    std::deque<int> modalAnswers;
    BrushColorResolver brushResolver = nullptr;
    Backend* backend = nullptr;
    bool started = false;
};

State& state();
Window* find(Hwnd hwnd);
Window& desktopWindow();
Backend& backend();
Backend* headlessBackendInstance();  // headless/headless.cpp
uint32_t nowMs();

// Geometry helpers (window.cpp).
Rect nonClientInsets(uint32_t style, uint32_t exStyle, bool menu);
Rect frameInsets(const Window& w);  // border and caption alone
Point clientScreenOrigin(const Window& w);  // screen position of the client area's top-left
Rect windowScreenRect(const Window& w);
bool isTopLevel(const Window& w);
Rect limitedWindowRect(int64_t x, int64_t y, int64_t width, int64_t height);  // within the window limits
Hwnd rootOf(Hwnd hwnd);
bool visibleChain(const Window& w);
void resizeSurface(Window& w, bool keepContent);
void defaultMinMax(Hwnd hwnd, MinMaxInfo* info);
void raiseOwnedAbove(Hwnd owner);
void removeFromParent(Window& w);

// Painting (paint.cpp).
void fillRect(Surface& s, Rect r, uint32_t px);  // clipped to the surface
void frameRect(Surface& s, Rect r, uint32_t topLeft, uint32_t bottomRight);
void invalidateClient(Window& w, const Rect* r, bool erase);
void paintNonClient(Hwnd hwnd);
bool eraseBackground(Hwnd hwnd, const Rect& area);
Window* nextWindowToPaint(Hwnd filter);
void paintPendingFrames(Hwnd hwnd);  // WM_NCPAINT to every visible window whose frame is stale

// Activation (focus.cpp).
void activate(Hwnd hwnd, uint32_t how);
void activateNextAfterLosing(Hwnd leaving);
void forgetWindow(Hwnd hwnd);  // clears active/focus/capture pointing into a window being destroyed

// Queue (queue.cpp).
bool matchesFilter(Hwnd msgHwnd, uint32_t message, Hwnd filter, uint32_t first, uint32_t last);
void dropMessagesOf(Hwnd hwnd);
void killTimersOf(Hwnd hwnd);
enum class WaitResult { Got, Quit, Exhausted };
WaitResult waitNext(Msg* msg, Hwnd filter, uint32_t first, uint32_t last);

// Non-client loops (ncloop.cpp).
void moveSizeLoop(Hwnd hwnd, uint32_t command, Point start);
void trackCaptionButton(Hwnd hwnd, int hit);

// MDI (mdi.cpp).
LResult mdiClientProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam);
void registerMdiClientClass();

// Message box (msgbox.cpp).
void registerMessageBoxClasses();

// Defaults.
void resetSysColors(State& s);

inline Hwnd makeHandle(uint32_t serial, uint16_t slot) {
    return reinterpret_cast<Hwnd>((static_cast<uintptr_t>(serial) << 16) | slot);
}

}  // namespace kvui::core
