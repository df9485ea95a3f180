// The window core: classes, windows, the message queue, window procedures,
// activation, focus, capture, timers, painting and modal loops, with the
// behaviour and numbers the program expects of its window system.
//
// Everything runs on one thread. A window is named by an Hwnd, an opaque
// value that stays invalid after the window is destroyed (never reused for
// another window), so a stale handle makes operations do nothing.
//
// Drawing: each window owns a Surface as large as its window rectangle;
// the client area starts at clientOrigin() inside it. The drawing layer
// paints there (clipped to the client rectangle, or to rcPaint inside
// beginPaint/endPaint); a window's children have surfaces of their own, so
// a parent never paints over them. The screen is the composite of the
// top-level windows and their children, bottom to top.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kvui/surface.h"
#include "kvui/winconst.h"

namespace kvui {

struct HwndTag;
using Hwnd = HwndTag*;
using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;
using WndProc = LResult (*)(Hwnd, uint32_t, WParam, LParam);
using TimerProc = void (*)(Hwnd, uint32_t message, uintptr_t id, uint32_t time);
using Hcursor = uintptr_t;  // a system cursor id (IDC_*) or a handle from createCursor; 0 none

inline Hwnd hwndFromValue(intptr_t v) { return reinterpret_cast<Hwnd>(v); }
inline const Hwnd HWND_TOP = hwndFromValue(0);
inline const Hwnd HWND_BOTTOM = hwndFromValue(1);
inline const Hwnd HWND_TOPMOST = hwndFromValue(-1);
inline const Hwnd HWND_NOTOPMOST = hwndFromValue(-2);

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
struct Size {
    int cx = 0;
    int cy = 0;
};
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend bool operator==(const Rect&, const Rect&) = default;
};
// Limits of window geometry, as a desktop window system has them: a window's
// position lies within +-kMaxWindowCoord of its parent's client origin and its
// width and height within kMaxWindowExtent (both fit the 16-bit words of
// WM_MOVE and WM_SIZE), and its surface holds at most kMaxSurfacePixels
// (surface.h).
// Placing or sizing a window beyond them clamps; a window too large in both
// directions is cut to the pixel limit in its height.
inline constexpr int kMaxWindowCoord = 32767;
inline constexpr int kMaxWindowExtent = 32767;

Rect intersect(const Rect& a, const Rect& b);
Rect unite(const Rect& a, const Rect& b);  // an empty rectangle counts as nothing
Rect offset(const Rect& r, int dx, int dy);

// Packing of positions and sizes into LPARAM/WPARAM words.
constexpr LParam makeLParam(int lo, int hi) {
    return static_cast<LParam>(static_cast<int32_t>((static_cast<uint32_t>(lo) & 0xFFFFu) | (static_cast<uint32_t>(hi) << 16)));
}
constexpr WParam makeWParam(int lo, int hi) {
    return static_cast<WParam>((static_cast<uint32_t>(lo) & 0xFFFFu) | (static_cast<uint32_t>(hi) << 16));
}
constexpr int loWord(uintptr_t v) { return static_cast<int>(v & 0xFFFFu); }
constexpr int hiWord(uintptr_t v) { return static_cast<int>((v >> 16) & 0xFFFFu); }
constexpr int xFromLParam(LParam l) { return static_cast<int16_t>(l & 0xFFFF); }
constexpr int yFromLParam(LParam l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }

struct Msg {
    Hwnd hwnd = nullptr;
    uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    uint32_t time = 0;  // milliseconds of the window-system clock
    Point pt;           // cursor position in screen coordinates when posted
};

struct WndClass {
    uint32_t style = 0;
    WndProc wndProc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    uintptr_t instance = 0;
    uintptr_t icon = 0;
    Hcursor cursor = 0;
    // 0: no background; 1..kSysColorCount: system colour (index + 1);
    // anything else a brush handle of the drawing layer (see setBrushColorResolver).
    uintptr_t background = 0;
    std::string menuName;
    std::string className;
};

// Records passed by address in lParam.
struct CreateStruct {
    void* createParams = nullptr;
    uintptr_t instance = 0;
    uintptr_t menu = 0;
    Hwnd parent = nullptr;
    int cy = 0, cx = 0, y = 0, x = 0;
    uint32_t style = 0;
    const char* name = nullptr;
    const char* className = nullptr;
    uint32_t exStyle = 0;
};
struct WindowPos {
    Hwnd hwnd = nullptr;
    Hwnd insertAfter = nullptr;
    int x = 0, y = 0, cx = 0, cy = 0;
    uint32_t flags = 0;
};
struct MinMaxInfo {
    Point reserved, maxSize, maxPosition, minTrackSize, maxTrackSize;
};
struct NcCalcSizeParams {
    Rect rgrc[3];
    WindowPos* pos = nullptr;
};
struct ClientCreateStruct {
    uintptr_t windowMenu = 0;
    uint32_t idFirstChild = 0;
};
struct MdiCreateStruct {
    const char* className = nullptr;
    const char* title = nullptr;
    uintptr_t owner = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0;
    LParam lParam = 0;
};
struct PaintStruct {
    uintptr_t hdc = 0;  // what the caller gave beginPaint; the core does not draw through it
    int erase = 0;      // the background still needs erasing (WM_ERASEBKGND returned 0)
    Rect rcPaint;       // the part to paint, in client coordinates
};
struct CopyDataStruct {
    uintptr_t data = 0;
    uint32_t size = 0;
    const void* bytes = nullptr;
};

// ---- classes ----------------------------------------------------------
// Returns the class atom (non-zero), or 0 when the name is taken or empty.
uint16_t registerClass(const WndClass& cls);
bool unregisterClass(std::string_view className, uintptr_t instance);
bool getClassInfo(std::string_view className, WndClass* out);
// Copies the class name, bounded and terminated; returns its length (0 for none).
int getClassName(Hwnd hwnd, char* buffer, int capacity);
std::string className(Hwnd hwnd);

// ---- windows ----------------------------------------------------------
// name is Shift-JIS. Returns null when the class is unknown, a child has no
// parent, or WM_NCCREATE/WM_CREATE refused the window.
Hwnd createWindowEx(uint32_t exStyle, std::string_view className, const char* name, uint32_t style,
                    int x, int y, int width, int height, Hwnd parentOrOwner, uintptr_t menuOrId,
                    uintptr_t instance, void* createParams);
// An MDI child of the given MDI client (WM_MDICREATE).
Hwnd createMdiWindow(std::string_view className, const char* title, uint32_t style, int x, int y,
                     int width, int height, Hwnd mdiClient, uintptr_t instance, LParam lParam);
bool destroyWindow(Hwnd hwnd);
bool isWindow(Hwnd hwnd);
Hwnd getDesktopWindow();

LResult defWindowProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam);
// The MDI keys of the active child: Ctrl+F4 closes it, Ctrl+F6 / Ctrl+Tab go
// to the next child and with Shift to the previous. Returns true when the
// message was such a key (it is then handled and must not be dispatched).
bool translateMdiSysAccel(Hwnd mdiClient, const Msg* msg);
LResult defFrameProc(Hwnd hwnd, Hwnd mdiClient, uint32_t message, WParam wParam, LParam lParam);
LResult defMdiChildProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam);
LResult callWindowProc(WndProc proc, Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam);
// Subclassing: replaces the window's procedure and returns the previous one.
WndProc subclassWindow(Hwnd hwnd, WndProc proc);
WndProc windowProc(Hwnd hwnd);

intptr_t getWindowLongPtr(Hwnd hwnd, int index);  // index >= 0: extra bytes (a pointer-size value)
intptr_t setWindowLongPtr(Hwnd hwnd, int index, intptr_t value);
int32_t getWindowLong(Hwnd hwnd, int index);      // index >= 0: 4 extra bytes
int32_t setWindowLong(Hwnd hwnd, int index, int32_t value);
uint32_t windowStyle(Hwnd hwnd);
uint32_t windowExStyle(Hwnd hwnd);

// Texts are Shift-JIS. getWindowText copies at most capacity - 1 bytes and
// terminates; it returns the number copied (0 for capacity < 1).
bool setWindowText(Hwnd hwnd, const char* text);
int getWindowText(Hwnd hwnd, char* buffer, int capacity);
int getWindowTextLength(Hwnd hwnd);
std::string windowText(Hwnd hwnd);
// The UTF-16 forms (converted from and to Shift-JIS). getWindowTextW copies at
// most capacity - 1 units and terminates; it returns the number copied.
std::u16string windowTextW(Hwnd hwnd);
bool setWindowTextW(Hwnd hwnd, std::u16string_view text);
int getWindowTextW(Hwnd hwnd, char16_t* buffer, int capacity);

// ---- tree and geometry -------------------------------------------------
Hwnd getParent(Hwnd hwnd);  // parent of a child, owner of an owned top-level window
Hwnd setParent(Hwnd child, Hwnd newParent);
Hwnd getAncestor(Hwnd hwnd, uint32_t kind);
Hwnd getWindow(Hwnd hwnd, uint32_t relation);
Hwnd getTopWindow(Hwnd parent);  // topmost child (null parent: the desktop)
bool isChild(Hwnd parent, Hwnd hwnd);
std::vector<Hwnd> childWindows(Hwnd parent);  // direct children, top of z-order first
std::vector<Hwnd> topLevelWindows();          // top of z-order first
Hwnd findWindow(const char* className, const char* title);

// Returns whether the window was visible before. An overlapped window gets
// its first WM_SIZE and WM_MOVE from its first show (pop-ups and children as
// they are made).
bool showWindow(Hwnd hwnd, int command);
bool setWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy, uint32_t flags);
bool moveWindow(Hwnd hwnd, int x, int y, int width, int height, bool repaint);
bool bringWindowToTop(Hwnd hwnd);
bool getWindowRect(Hwnd hwnd, Rect* out);  // screen coordinates
bool getClientRect(Hwnd hwnd, Rect* out);  // (0, 0, width, height)
bool clientToScreen(Hwnd hwnd, Point* p);
bool screenToClient(Hwnd hwnd, Point* p);
int mapWindowPoints(Hwnd from, Hwnd to, Point* points, int count);
// Grows rect by the frame of the style; each edge is held within
// +-(kMaxWindowCoord + kMaxWindowExtent).
bool adjustWindowRectEx(Rect* rect, uint32_t style, bool menu, uint32_t exStyle);
// How far the window's own frame (border and caption, without the menu bar,
// scroll bars or client edge) reaches in from each side of its rectangle.
// A backend whose window manager decorates a top-level window shows what lies
// inside, so the client and menu-bar layout stays the core's.
bool getFrameInsets(Hwnd hwnd, Rect* insets);
Hwnd windowFromPoint(Point screen);
Hwnd childWindowFromPoint(Hwnd parent, Point client);
bool isWindowVisible(Hwnd hwnd);  // the window and all its ancestors
bool isWindowEnabled(Hwnd hwnd);
bool isIconic(Hwnd hwnd);
bool isZoomed(Hwnd hwnd);
bool enableWindow(Hwnd hwnd, bool enable);  // returns whether it was disabled before
// The rectangle a minimized or maximized window returns to (parent client / screen).
bool getRestoredRect(Hwnd hwnd, Rect* out);
// A menu bar handle of a top-level window: only its presence matters to the
// core (it adds the menu bar height to the non-client area).
uintptr_t getMenu(Hwnd hwnd);
bool setMenu(Hwnd hwnd, uintptr_t menu);
bool flashWindow(Hwnd hwnd, bool invert);
// Layered windows (WS_EX_LAYERED): pixels of colorKey are transparent
// (LWA_COLORKEY) and the window is blended with alpha (LWA_ALPHA) on screen.
enum : uint32_t { LWA_COLORKEY = 0x1, LWA_ALPHA = 0x2 };
bool setLayeredWindowAttributes(Hwnd hwnd, uint32_t colorKey, uint8_t alpha, uint32_t flags);
bool getLayeredWindowAttributes(Hwnd hwnd, uint32_t* colorKey, uint8_t* alpha, uint32_t* flags);

// ---- activation, focus, capture ----------------------------------------
Hwnd setActiveWindow(Hwnd hwnd);  // returns the previously active window
Hwnd getActiveWindow();
bool setForegroundWindow(Hwnd hwnd);
Hwnd getForegroundWindow();
Hwnd setFocus(Hwnd hwnd);  // returns the previous focus; null hwnd removes the focus
Hwnd getFocus();
Hwnd setCapture(Hwnd hwnd);
bool releaseCapture();
Hwnd getCapture();

// ---- messages ----------------------------------------------------------
LResult sendMessage(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam);
bool postMessage(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam);
void postQuitMessage(int exitCode);
// Returns 1 with a message, 0 for WM_QUIT (also when a headless run has no
// more input to give: msg then holds WM_QUIT with wParam 0).
int getMessage(Msg* msg, Hwnd hwnd, uint32_t first, uint32_t last);
bool peekMessage(Msg* msg, Hwnd hwnd, uint32_t first, uint32_t last, uint32_t remove);
bool translateMessage(const Msg* msg);
LResult dispatchMessage(const Msg* msg);
bool waitMessage();
// Messages 0xC000-0xFFFF, the same number for the same name (case-insensitive).
// Numbers come from the installed registry; without one they are this
// process's own.
uint32_t registerWindowMessage(std::string_view name);
// A registry that agrees numbers with other processes (0 for a name it
// refuses); null restores this process's own numbering.
using MessageRegistry = uint32_t (*)(std::string_view name);
void setMessageRegistry(MessageRegistry registry);
uint32_t getMessageTime();
Point getMessagePos();
bool inSendMessage();
// A message sent from outside the program's own call stack (another process,
// the backend): it runs inside the next wait or peek, ahead of posted
// messages, and done (if any) receives its result.
void queueIncomingSend(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam,
                       std::function<void(LResult)> done = {});

// ---- timers and time ---------------------------------------------------
// Starts or restarts a timer (periods below 10 ms count as 10). Returns the
// timer id (for a window timer with id 0: 1), a new id for a timer without a
// window, or 0 when the window does not exist.
uintptr_t setTimer(Hwnd hwnd, uintptr_t id, uint32_t milliseconds, TimerProc proc);
bool killTimer(Hwnd hwnd, uintptr_t id);
uint32_t getTickCount();
void sleep(uint32_t milliseconds);
// A tone; like the system's, it takes its duration (virtual time when headless).
bool beep(uint32_t frequency, uint32_t milliseconds);

// ---- painting ----------------------------------------------------------
Surface* windowSurface(Hwnd hwnd);  // valid until the window is destroyed
Point clientOrigin(Hwnd hwnd);      // client area's top-left inside the surface
bool invalidateRect(Hwnd hwnd, const Rect* rect, bool erase);  // null rect: whole client area
bool validateRect(Hwnd hwnd, const Rect* rect);
bool getUpdateRect(Hwnd hwnd, Rect* out, bool erase);  // returns whether anything needs painting
bool updateWindow(Hwnd hwnd);
bool redrawWindow(Hwnd hwnd, const Rect* rect, uint32_t flags);
// Starts painting: hdc is the caller's device context, handed to WM_ERASEBKGND
// as wParam and kept in ps->hdc. Validates the update area.
bool beginPaint(Hwnd hwnd, PaintStruct* ps, uintptr_t hdc = 0);
bool endPaint(Hwnd hwnd, const PaintStruct* ps);
// The drawing layer calls this after drawing into a window surface outside a
// paint cycle, so that a backend with a display can present the change.
void noteSurfaceDrawn(Hwnd hwnd, const Rect& clientArea);
// Resolves a brush handle of WndClass::background to a COLORREF.
using BrushColorResolver = bool (*)(uintptr_t brush, uint32_t* colorRef);
void setBrushColorResolver(BrushColorResolver resolver);

// ---- input state -------------------------------------------------------
int16_t getAsyncKeyState(int vk);  // physical state now: 0x8000 down, 1 pressed since the last query
int16_t getKeyState(int vk);       // state as of the last message taken: 0x8000 down, 1 toggled
bool getCursorPos(Point* out);
bool setCursorPos(int x, int y);
bool swapMouseButton(bool swap);  // returns the previous setting
Hcursor loadCursor(uintptr_t instance, int id);  // instance 0: a system cursor (IDC_*)
Hcursor createCursor(int id, Point hotSpot);      // a program cursor, named by its resource id
// A program cursor's picture: width x height pixels 0xAARRGGBB by rows from
// the top (alpha 0 transparent) and the hot spot inside it.
struct CursorImage {
    int width = 0, height = 0;
    Point hotSpot{};
    std::vector<uint32_t> argb;
};
// A program cursor with its picture, named by its resource id; one of that
// id made before takes the picture. 0 when the picture is empty or its size
// and pixels disagree, or the hot spot lies outside it.
Hcursor createCursorImage(int id, const CursorImage& image);
// The picture of a program cursor made with one; false for others.
bool cursorImage(Hcursor cursor, CursorImage* out);
Hcursor setCursor(Hcursor cursor);
Hcursor getCursor();
int showCursor(bool show);  // the display counter; the cursor shows while it is >= 0

// ---- screen and system settings ----------------------------------------
int getSystemMetrics(int index);
uint32_t getSysColor(int index);  // COLORREF
void setSysColor(int index, uint32_t colorRef);
bool systemParametersInfo(uint32_t action, uint32_t uiParam, void* pvParam, uint32_t winIni);
struct ScreenInfo {
    int width = 1920;
    int height = 1080;
    Rect workArea{0, 0, 1920, 1040};
    double widthMm = 508.0;
    double heightMm = 285.75;
};
ScreenInfo screenInfo();
// Changes the screen: top-level windows get WM_DISPLAYCHANGE (bits per pixel, width | height << 16).
void setScreenInfo(const ScreenInfo& screen);

// ---- modal loops -------------------------------------------------------
// A message box: disables its owner (every top-level window for
// MB_TASKMODAL) while it is up and returns the answer (IDOK...), or
// kNoAnswer when it could not be shown. Scripted answers (pushModalAnswer)
// are taken first; a headless run without input gets the box's unattended
// answer (Cancel, else No, else Abort, else OK). text and caption are Shift-JIS.
int messageBox(Hwnd owner, const char* text, const char* caption, uint32_t type);
// Runs a modal loop for a window until *done is true, the window is destroyed
// or WM_QUIT arrives (which is posted again). Returns false when it ended
// without *done (destroyed, quit, or input ran out in the headless backend).
bool runModalLoop(Hwnd modal, const bool* done);
// The input of a dialog push button, for its window procedure to hand on:
// a press and a release inside, Enter or Space send WM_COMMAND with the
// button's id to the parent; other keys go to the parent; the rest to
// defWindowProc. Painting stays with the caller.
LResult pushButtonInput(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam);

// ---- start and end -----------------------------------------------------
// Starts the window system (idempotent): system classes ("MDICLIENT", the
// message box) and the prompt handler of the system layer, so that
// libraries' questions come up as message boxes.
void startWindowSystem();
// Destroys every window, forgets classes, timers and queued messages and
// restores start-up settings (screen, colours, switches). For tests.
void resetWindowSystem();

}  // namespace kvui
