// The event pump: window messages become MyEventCode events in EventState.
//
// Invariants
//  - Each call starts a new event (code -1, value 0, no event window); every
//    other field of EventState keeps its last value.
//  - Queued messages of canvases and frames of the tables are interpreted
//    here and never dispatched; all other messages are dispatched.
//  - The held-button marks are set only when this pump captured the mouse
//    for a canvas press, and cleared with that capture.
//  - The dropped-file list is replaced as a whole by a drop and emptied by
//    myFreeDropFiles.
#include <algorithm>
#include <cstring>

#include "kvui/backend.h"
#include "kvui/gdi_window.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/services.h"
#include "window/tables.h"
#include "layerstate.h"

using kv::window::layerState;

using namespace kvui;


namespace {

constexpr uint32_t kRelayEvent = WM_USER + 7;  // the tool-tip window's relay request
constexpr size_t kMaxDropName = 260;

// Packs x into the low 16 bits and y into the high 16, as mouse messages do: (10, 20) becomes 20 *
// 65536 + 10 = 1310730.
int32_t packPosition(int x, int y) { return static_cast<int32_t>(makeLParam(x, y)); }

void showCurrentCursor()
{
    myShowCurrentCursor();
}
void showFixedCursor()
{
    myShowFixedCursor();
}

// What a canvas of a kind (with its flags) raises of its own accord.
struct CanvasRaises {
    bool currentCursor, tips, move, leftUp, otherUp, wheel;
};
// Covers moves, releases, the wheel, tips and the cursor only. Presses and double clicks raise
// events on a canvas of any kind. Kinds 3 and 4 take their answers mostly from the slot's flags,
// and an unknown kind raises none of these.
CanvasRaises canvasRaises(int kind, int flags)
{
    switch (kind) {
    case 2: case 9: return {true, true, true, true, true, true};
    case 3: case 4:
        return {false, true, (flags & kFlagMoves) != 0, (flags & kFlagReleases) != 0, (flags & kFlagReleases) != 0,
                (flags & kFlagWheel) != 0};
    case 7: return {false, true, true, (flags & kFlagReleases) != 0, false, true};
    case 8: return {false, false, true, true, true, false};
    case 11: return {false, false, true, false, false, false};
    default: return {false, false, false, false, false, false};
    }
}

// Looks without removing, so the newer move stays queued for the next round.
bool mouseMoveQueued()
{
    Msg m;
    return peekMessage(&m, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE);
}

// The system can send a move although nothing moved, for instance when windows change under the
// cursor. Comparing both keys and position drops such a move but keeps one where only a button or
// modifier changed.
bool sameAsLastMouse(const Msg& msg)
{
    return static_cast<uint32_t>(msg.wParam) == layerState().events.mouseKeys &&
           static_cast<int32_t>(msg.lParam) == layerState().events.position;
}

// 21 for the window under the cursor, the position in its client area.
void raiseWheelUnderCursor(Hwnd under, const Msg& msg)
{
    // Wheel messages carry screen coordinates, unlike other mouse messages, so they are converted
    // for the window the event names. wParam goes on whole because myEventWheelPos reads the
    // rotation from its high word.
    Point p{xFromLParam(msg.lParam), yFromLParam(msg.lParam)};
    screenToClient(under, &p);
    myRaiseMouseEvent(under, kEvWheel, static_cast<uint32_t>(msg.wParam), packPosition(p.x, p.y));
}

void paintCanvas(Hwnd canvas, int32_t index)
{
    PaintStruct ps;
    // The BeginPaint and EndPaint pair must run even when there is nothing to copy; otherwise the
    // area stays invalid and WM_PAINT keeps coming.
    HDC dc = BeginPaint(canvas, &ps);
    const Rect& r = ps.rcPaint;
    if (kv::window::viewOfPane(canvas) != 0) {
        myPaintCanvasRect(canvas, r.left, r.top, r.width(), r.height());
    } else {
        // A canvas without a view is restored from its own off-screen DC. Its palette, if it has
        // one, is selected for the copy and the old one put back before the DC is returned.
        const CanvasSlot& s = myWindowTables().canvases[index];
        if (s.dc) {
            int n = myCanvasPalette(canvas);
            HPALETTE old = nullptr;
            if (n >= 0 && myPalettes()[n].handle) {
                old = SelectPalette(dc, myPalettes()[n].handle, 0);
                RealizePalette(dc);
            }
            BitBlt(dc, r.left, r.top, r.width(), r.height(), s.dc, r.left, r.top, SRCCOPY);
            if (old) SelectPalette(dc, old, 0);
        }
    }
    EndPaint(canvas, &ps);
}

// Result ends the current wait, whether or not an event was raised; Again makes myEventWait fetch
// another message.
enum class Step { Result, Again };

// Stands in for the window procedure of a canvas. Messages that are not interpreted here must
// reach defWindowProc by hand, because the pump does not dispatch them.
Step canvasMessage(const Msg& msg, int32_t index)
{
    const CanvasSlot& s = myWindowTables().canvases[index];
    Hwnd h = msg.hwnd;
    CanvasRaises can = canvasRaises(s.kind, s.flags);
    switch (msg.message) {
    case WM_PAINT:
        paintCanvas(h, index);
        return Step::Result;
    case WM_CHAR:
        myCharEvent(h, msg.wParam, msg.lParam);
        return Step::Result;
    case WM_TIMER:
        myRaiseWindowEvent(h, kEvTimer, msg.wParam, msg.lParam, true);
        return Step::Result;
    case WM_MOUSEMOVE:
        // Only the newest of several queued moves is worked on, so a slow program does not lag
        // behind the mouse.
        if (mouseMoveQueued()) return Step::Again;
        if (can.currentCursor)
            showCurrentCursor();
        else
            showFixedCursor();
        if (can.tips && myMainRefs().toolTip) sendMessage(myMainRefs().toolTip, kRelayEvent, 0, reinterpret_cast<LParam>(&msg));
        // The cursor and tool tip are served before this test, so they keep working with motion
        // events switched off.
        if (can.move && layerState().events.motion && !sameAsLastMouse(msg))
            myRaiseMouseEvent(h, kEvMouseMove, static_cast<uint32_t>(msg.wParam), static_cast<int32_t>(msg.lParam));
        return Step::Result;
    case WM_LBUTTONDOWN: case WM_MBUTTONDOWN: case WM_RBUTTONDOWN: {
        // With the mouse captured, the release reaches this canvas even when it happens outside
        // it.
        setCapture(h);
        int code = msg.message == WM_LBUTTONDOWN ? 1 : msg.message == WM_MBUTTONDOWN ? 2 : 3;
        // The marks are bits in another order than the event codes: left is code 1 and mark 1,
        // middle is code 2 and mark 4, right is code 3 and mark 2.
        layerState().events.heldMarks |= code == 1 ? 1 : code == 3 ? 2 : 4;
        myRaiseMouseEvent(h, code, static_cast<uint32_t>(msg.wParam), static_cast<int32_t>(msg.lParam));
        return Step::Result;
    }
    case WM_LBUTTONUP: case WM_MBUTTONUP: case WM_RBUTTONUP: {
        // Done before asking whether the release raises an event, so a canvas that reports no
        // releases still lets go of the mouse.
        releaseCapture();
        int code = msg.message == WM_LBUTTONUP ? 4 : msg.message == WM_MBUTTONUP ? 5 : 6;
        layerState().events.heldMarks &= code == 4 ? ~1 : code == 6 ? ~3 : ~4;
        bool raises = code == 4 ? can.leftUp : can.otherUp;
        if (layerState().events.buttonUp && raises)
            myRaiseMouseEvent(h, code, static_cast<uint32_t>(msg.wParam), static_cast<int32_t>(msg.lParam));
        return Step::Result;
    }
    case WM_LBUTTONDBLCLK: case WM_MBUTTONDBLCLK: case WM_RBUTTONDBLCLK: {
        int code = msg.message == WM_LBUTTONDBLCLK ? 7 : msg.message == WM_MBUTTONDBLCLK ? 8 : 9;
        myRaiseMouseEvent(h, code, static_cast<uint32_t>(msg.wParam), static_cast<int32_t>(msg.lParam));
        return Step::Result;
    }
    case WM_MOUSEWHEEL:
        if (layerState().events.wheel) {
            // The wheel message comes to the window with the focus, but the event names the window
            // under the cursor. The receiving canvas decides by its kind; failing that, the frame
            // around the cursor is asked, and last the default procedure.
            Hwnd under = windowFromPoint({xFromLParam(msg.lParam), yFromLParam(msg.lParam)});
            if (can.wheel && under)
                raiseWheelUnderCursor(under, msg);
            else if (!myFrameWheelEvent(msg))
                defWindowProc(h, msg.message, msg.wParam, msg.lParam);
            return Step::Result;
        }
        break;
    default:
        if (msg.message >= kEvFirstPassThrough) {
            myRaiseRegistered(h, msg.message, msg.wParam, msg.lParam);
            return Step::Result;
        }
        break;
    }
    defWindowProc(h, msg.message, msg.wParam, msg.lParam);
    return Step::Result;
}

// MDI windows need their own default procedures: kind -1 is treated as the MDI frame and kind 2 as
// an MDI child. Plain defWindowProc would lose MDI activation and menu handling.
LResult frameDefault(int kind, const Msg& msg)
{
    if (kind == -1) return defFrameProc(msg.hwnd, myMainRefs().mdiClient, msg.message, msg.wParam, msg.lParam);
    if (kind == 2) return defMdiChildProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    return defWindowProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void takeDrop(const Msg& msg)
{
    Hdrop drop = static_cast<Hdrop>(msg.wParam);
    uint32_t count = dragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    // A drop without files raises no event and leaves the earlier list in place.
    if (count == 0) {
        dragFinish(drop);
        return;
    }
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i) {
        char name[kMaxDropName + 1] = {};
        uint32_t n = dragQueryFile(drop, i, name, sizeof name);
        names.emplace_back(name, n);
    }
    Point p;
    // The drop point has to be read before dragFinish, which frees the handle.
    dragQueryPoint(drop, &p);
    dragFinish(drop);
    layerState().events.dropFiles = std::move(names);
    // A drop message carries no key state, so the keys of the last event are passed on unchanged.
    myRaiseMouseEvent(msg.hwnd, kEvDropFiles, layerState().events.mouseKeys, packPosition(p.x, p.y));
}

// The counterpart of canvasMessage for frames. A case that returns has fully dealt with the
// message; one that breaks goes on to frameDefault at the end. The kind decides most cases, with 2
// and 9 raising mouse events themselves.
void frameMessage(const Msg& msg, int32_t index)
{
    const FrameSlot& s = myWindowTables().frames[index];
    int k = s.kind;
    Hwnd h = msg.hwnd;
    bool mdiOrTable = k == 2 || k == 9;
    switch (msg.message) {
    case WM_SIZE:
        mySizeEvent(h, msg.wParam, msg.lParam);
        return;
    case WM_PAINT:
        if (mdiOrTable) {
            // An empty paint only marks the area as valid, so that WM_PAINT does not repeat.
            PaintStruct ps;
            beginPaint(h, &ps);
            endPaint(h, &ps);
        } else if (k == 3 || k == 4 || k == 7) {
            myPaintDragStrip(h);
        } else {
            frameDefault(k, msg);
        }
        return;
    case WM_CLOSE:
        // The default procedure is not called, as it would destroy the window. Closing is left to
        // whoever receives the event.
        myRaiseWindowEvent(h, kEvClose, msg.wParam, msg.lParam, false);
        return;
    case WM_NCLBUTTONDOWN:
        if (k == 2) {
            myRaiseWindowEvent(h, kEvActivated, msg.wParam, msg.lParam, true);
            // The default procedure still runs after the event is raised, so the title bar keeps
            // its normal behaviour.
            defMdiChildProc(h, msg.message, msg.wParam, msg.lParam);
            return;
        }
        break;
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
        if (!myKeyDownEvent(h, msg.wParam, msg.lParam)) frameDefault(k, msg);
        return;
    case WM_KEYUP:
        if (!myKeyUpEvent(h, msg.wParam, msg.lParam)) frameDefault(k, msg);
        return;
    case WM_CHAR:
        myCharEvent(h, msg.wParam, msg.lParam);
        return;
    case WM_COMMAND:
        if (k == -1) {
            // The default goes first because MDI commands can activate a child and raise events on
            // the way. The command is then reported only if nothing but an activation came up
            // meanwhile.
            frameDefault(k, msg);
            if (layerState().events.code == kEvNone || layerState().events.code == kEvActivated)
                myRaiseWindowEvent(h, kEvCommand, msg.wParam, msg.lParam, true);
        } else if (k == 1) {
            myRaiseWindowEvent(h, kEvCommand, msg.wParam, msg.lParam, true);
        } else {
            frameDefault(k, msg);
        }
        return;
    case WM_SYSCOMMAND:
        if (!myCloseCommand(h, msg.wParam, msg.lParam)) frameDefault(k, msg);
        return;
    case WM_TIMER:
        // Timers 3 to 5 are kept from the program: 3 drives the backup tick, while 4 and 5 are
        // swallowed. Timer 6, for example, becomes an ordinary timer event.
        if (msg.wParam >= 3 && msg.wParam <= 5) {
            if (msg.wParam == 3) {
                const WindowServices& sv = myWindowServices();
                // Without a backup service the ticks are counted instead.
                if (sv.backupTick)
                    sv.backupTick();
                else
                    ++myAutoBackupTicks();
            }
        } else {
            myRaiseWindowEvent(h, kEvTimer, msg.wParam, msg.lParam, true);
        }
        return;
    case WM_MOUSEMOVE:
        if (mdiOrTable) {
            showCurrentCursor();
            if (!layerState().events.motion) {
                frameDefault(k, msg);
            } else if (!sameAsLastMouse(msg)) {
                // A move equal to the last mouse state falls through both branches and raises
                // nothing.
                myRaiseMouseEvent(h, kEvMouseMove, static_cast<uint32_t>(msg.wParam), static_cast<int32_t>(msg.lParam));
            }
        } else {
            showFixedCursor();
            frameDefault(k, msg);
        }
        return;
    case WM_LBUTTONDOWN:
        if (mdiOrTable) {
            myRaiseMouseEvent(h, kEvLeftDown, static_cast<uint32_t>(msg.wParam), static_cast<int32_t>(msg.lParam));
            return;
        }
        if (k == 3 || k == 4 || k == 7) {
            myDragStripClick(h, msg.message, msg.wParam, msg.lParam);
            return;
        }
        break;
    case WM_MBUTTONDOWN: case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_MBUTTONDBLCLK: case WM_RBUTTONDBLCLK:
        if (mdiOrTable) {
            int code = msg.message == WM_MBUTTONDOWN ? 2 : msg.message == WM_RBUTTONDOWN ? 3
                     : msg.message == WM_LBUTTONDBLCLK ? 7 : msg.message == WM_MBUTTONDBLCLK ? 8 : 9;
            myRaiseMouseEvent(h, code, static_cast<uint32_t>(msg.wParam), static_cast<int32_t>(msg.lParam));
            return;
        }
        break;
    case WM_LBUTTONUP: case WM_MBUTTONUP: case WM_RBUTTONUP:
        // With button-up events off, the release goes to the default procedure.
        if (mdiOrTable && layerState().events.buttonUp) {
            int code = msg.message == WM_LBUTTONUP ? 4 : msg.message == WM_MBUTTONUP ? 5 : 6;
            myRaiseMouseEvent(h, code, static_cast<uint32_t>(msg.wParam), static_cast<int32_t>(msg.lParam));
            return;
        }
        break;
    case WM_MOUSEWHEEL:
        if (layerState().events.wheel) {
            if (!myFrameWheelEvent(msg)) defWindowProc(h, msg.message, msg.wParam, msg.lParam);
            return;
        }
        break;
    case WM_DROPFILES:
        takeDrop(msg);
        return;
    default:
        if (msg.message >= kEvFirstPassThrough) {
            myRaiseRegistered(h, msg.message, msg.wParam, msg.lParam);
            return;
        }
        break;
    }
    frameDefault(k, msg);
}

// Enter and Esc typed into the edit field of a kind-26 combo box.
bool comboEditKey(const Msg& msg)
{
    for (const ControlSlot& c : myWindowTables().controls) {
        // The edit field is recognised as the first child of the combo box. Once it is found, the
        // answer is final: true means the key was turned into an event and must not be dispatched,
        // false leaves the message to the control.
        if (!c.handle || c.kind != 26 || getWindow(c.handle, GW_CHILD) != msg.hwnd) continue;
        if (msg.message != WM_CHAR) return false;
        if (msg.wParam == 13) {
            myRaiseControlEvent(c.handle, kEvEnter, msg.wParam, msg.lParam);
            return true;
        }
        if (msg.wParam == 27) {
            // Set by hand because myRaiseControlEvent does not touch keyCode.
            layerState().events.keyCode = 27;
            myRaiseControlEvent(c.handle, kEvControlKey, msg.wParam, msg.lParam);
            return true;
        }
        return false;
    }
    return false;
}

// Returns 0 for keys without a code of their own, such as letters, which arrive as WM_CHAR
// instead. Function keys are counted from the first: VK_F5 gives kKeyF1 + 4.
int keyCodeOf(int vk)
{
    switch (vk) {
    case VK_DELETE: return kKeyDelete;
    case VK_SHIFT: return kKeyShiftDown;
    case VK_CONTROL: return kKeyCtrlDown;
    case VK_INSERT: return kKeyInsert;
    case VK_LEFT: return kKeyLeft;
    case VK_UP: return kKeyUp;
    case VK_RIGHT: return kKeyRight;
    case VK_DOWN: return kKeyDown;
    case VK_PRIOR: return kKeyPageUp;
    case VK_NEXT: return kKeyPageDown;
    case VK_END: return kKeyEnd;
    case VK_HOME: return kKeyHome;
    default:
        if (vk >= VK_F1 && vk <= VK_F24) return kKeyF1 + (vk - VK_F1);
        return 0;
    }
}

}  // namespace

EventState& myEventState() { return layerState().events; }
// Replaces the whole state, so the event switches go back to their defaults and the dropped-file
// list is emptied along with the last event.
void myResetEventState() { layerState().events = EventState{}; }

// With withControl the window is also stored as the control; without it myEventControl keeps
// answering with the previous one.
void myRaiseWindowEvent(Hwnd window, int32_t code, WParam wParam, LParam lParam, bool withControl)
{
    layerState().events.code = code;
    layerState().events.window = window;
    layerState().events.wParam = wParam;
    layerState().events.lParam = lParam;
    if (withControl) layerState().events.control = window;
}

void myRaiseControlEvent(Hwnd control, int32_t code, WParam wParam, LParam lParam)
{
    layerState().events.code = code;
    layerState().events.window = control;
    layerState().events.control = control;
    layerState().events.wParam = wParam;
    layerState().events.lParam = lParam;
}

// Leaves wParam, lParam and control as they were, so after a mouse event these still belong to an
// earlier one.
void myRaiseMouseEvent(Hwnd window, int32_t code, uint32_t mouseKeys, int32_t position)
{
    layerState().events.code = code;
    layerState().events.window = window;
    layerState().events.mouseKeys = mouseKeys;
    layerState().events.position = position;
}

void myRaiseKeyEvent(Hwnd window, int32_t keyCode, WParam wParam, LParam lParam)
{
    layerState().events.keyCode = keyCode;
    myRaiseWindowEvent(window, kEvKey, wParam, lParam, true);
}

void myRaiseRegistered(Hwnd window, uint32_t message, WParam wParam, LParam lParam)
{
    myRaiseWindowEvent(window, static_cast<int32_t>(message), wParam, lParam, true);
}

// An activation is a weak event: it replaces nothing or another activation, but not an event
// already raised in the same wait.
void myRaiseActivation(Hwnd window, WParam wParam, LParam lParam)
{
    if (layerState().events.code == kEvNone || layerState().events.code == kEvActivated)
        myRaiseWindowEvent(window, kEvActivated, wParam, lParam, false);
}

// Tests a range, so it relies on the size event codes being numbered without strangers between
// kEvResized and kEvMinimized.
bool mySizeEventPending() { return layerState().events.code >= kEvResized && layerState().events.code <= kEvMinimized; }

// Returns true when the key is dealt with, which keeps the caller from running the default
// procedure.
bool myKeyDownEvent(Hwnd frame, WParam wParam, LParam lParam)
{
    // Bit 30 is set when the key was already down, as in lParam 0x40000001. With repeat off such a
    // message is swallowed for every key, but its WM_CHAR still comes, since the pump translates
    // before it gets here.
    if ((lParam & (LParam{1} << 30)) && !layerState().events.keyRepeat) return true;
    int vk = static_cast<int>(wParam);
    int code = keyCodeOf(vk);
    if (!code) return false;
    // Modifiers are kept in mouseKeys too, so myEventShift and myEventCtrl are right after a key
    // event without any mouse message.
    if (vk == VK_SHIFT) layerState().events.mouseKeys |= MK_SHIFT;
    if (vk == VK_CONTROL) layerState().events.mouseKeys |= MK_CONTROL;
    myRaiseKeyEvent(frame, code, wParam, lParam);
    return true;
}

// Only Shift and Ctrl raise an event on release; for other keys false sends the message to the
// default procedure.
bool myKeyUpEvent(Hwnd frame, WParam wParam, LParam lParam)
{
    int vk = static_cast<int>(wParam);
    if (vk == VK_SHIFT) {
        layerState().events.mouseKeys &= ~static_cast<uint32_t>(MK_SHIFT);
        myRaiseKeyEvent(frame, kKeyShiftUp, wParam, lParam);
        return true;
    }
    if (vk == VK_CONTROL) {
        layerState().events.mouseKeys &= ~static_cast<uint32_t>(MK_CONTROL);
        myRaiseKeyEvent(frame, kKeyCtrlUp, wParam, lParam);
        return true;
    }
    return false;
}

void myCharEvent(Hwnd window, WParam wParam, LParam lParam)
{
    myRaiseKeyEvent(window, static_cast<int32_t>(wParam & 0xFFFF), wParam, lParam);
}

// Returns false when the cursor is over no frame or over one that takes no wheel, and the caller
// then uses the default procedure. Kinds 3 and 4 take the wheel only with their own flag set.
bool myFrameWheelEvent(const Msg& msg)
{
    Hwnd under = windowFromPoint({xFromLParam(msg.lParam), yFromLParam(msg.lParam)});
    Hwnd frame = myFrameAncestor(under);
    if (!frame) return false;
    const FrameSlot& s = myWindowTables().frames[myFrameIndex(frame)];
    int k = std::abs(s.kind);
    bool raises = k == 2 || k == 7 || k == 9 || ((k == 3 || k == 4) && (s.eventFlags & kFlagWheel));
    if (!raises) return false;
    raiseWheelUnderCursor(under, msg);
    return true;
}

namespace {
// These are the key messages that frameMessage has cases for, so handing over others from the MDI
// client would gain nothing.
bool isKeyMessage(uint32_t message)
{
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_CHAR;
}
}  // namespace

extern "C" {

// Blocks until one message has been worked through, then reports what it raised. Many messages
// raise nothing, so kEvNone is a normal result and the caller simply waits again. Both pointers
// must be valid. Details of the event are read afterwards through the myEvent functions, before
// the next wait overwrites them.
void myEventWait(Hwnd* window, int32_t* code)
{
    layerState().events.code = kEvNone;
    layerState().events.value = 0;
    layerState().events.window = nullptr;
    *window = nullptr;
    *code = kEvNone;
    Msg msg;
    for (;;) {
        // WM_QUIT ends the wait with no window and kEvNone, the same result as a message without
        // an event.
        if (getMessage(&msg, nullptr, 0, 0) == 0) return;
        Hwnd mdi = myMainRefs().mdiClient;
        // MDI shortcuts such as Ctrl+F4 are used up here and wait for the next message, without
        // becoming key events.
        if (mdi && isWindow(mdi) && translateMdiSysAccel(mdi, &msg)) continue;
        // Puts the WM_CHAR of a key press into the queue, where a later call finds it. It has to
        // come before the routing, as canvas and frame messages are never dispatched.
        translateMessage(&msg);
        if (!msg.hwnd) {
            dispatchMessage(&msg);
            break;
        }
        // Canvases are tested before frames. A move that was passed over starts the loop again
        // instead of ending the call.
        if (int32_t c = myCanvasIndex(msg.hwnd); c >= 0) {
            if (canvasMessage(msg, c) == Step::Again) continue;
            break;
        }
        if (int32_t f = myFrameIndex(msg.hwnd); f >= 0) {
            frameMessage(msg, f);
            break;
        }
        // The MDI client holds the focus while no drawing window is open; its
        // keys are the main frame's, so that shortcut keys work then too.
        if (msg.hwnd == mdi && isKeyMessage(msg.message)) {
            if (const int32_t f = myFrameIndex(myMainFrame()); f >= 0) {
                Msg framed = msg;
                framed.hwnd = myMainFrame();
                frameMessage(framed, f);
                break;
            }
        }
        // Window procedures run inside the dispatch may raise events themselves, which is why the
        // code is read only after the loop.
        if (!comboEditKey(msg)) dispatchMessage(&msg);
        break;
    }
    int32_t c = layerState().events.code;
    if (c == kEvNone) return;
    if (c == 30 || c == 307) layerState().events.value = layerState().events.keyCode;
    // For code 16 the value is the low word of wParam: 0x00010065 gives 101.
    if (c == 16) layerState().events.value = loWord(layerState().events.wParam);
    // The window is reported only for these codes. Codes 300 to 313 report the control instead,
    // and any other code yields null even though the state may hold a window.
    bool withWindow = (c >= 1 && c <= 18) || c == 20 || c == 21 || c == 30 || c == 32 || c == 34 || c >= 1280;
    *window = withWindow ? layerState().events.window : (c >= 300 && c <= 313) ? layerState().events.control : nullptr;
    *code = c;
}

void myEventValue(int32_t* value) { *value = layerState().events.value; }
void myEventControl(Hwnd* control) { *control = layerState().events.control; }
// These getters tell the keys as of the last raised event, not the state of the hardware now; the
// myIs functions below ask for that.
void myEventLButton(int32_t* down) { *down = (layerState().events.mouseKeys & MK_LBUTTON) ? 1 : 0; }
void myEventMButton(int32_t* down) { *down = (layerState().events.mouseKeys & MK_MBUTTON) ? 1 : 0; }
void myEventRButton(int32_t* down) { *down = (layerState().events.mouseKeys & MK_RBUTTON) ? 1 : 0; }
void myEventShift(int32_t* down) { *down = (layerState().events.mouseKeys & MK_SHIFT) ? 1 : 0; }
void myEventCtrl(int32_t* down) { *down = (layerState().events.mouseKeys & MK_CONTROL) ? 1 : 0; }

// Meant to follow a wheel event. The rotation is the signed high word: 0xFF880008 gives -120, with
// Ctrl held. The position is in client coordinates of the reported window.
void myEventWheelPos(Hwnd* window, int32_t* rotation, int32_t* x, int32_t* y)
{
    *window = layerState().events.window;
    *rotation = static_cast<int16_t>((layerState().events.mouseKeys >> 16) & 0xFFFF);
    *x = xFromLParam(layerState().events.position);
    *y = yFromLParam(layerState().events.position);
}

void myIsLButtonDown(int32_t* down)
{
    // The asynchronous state speaks of physical buttons, so with swapped buttons the left one of
    // the user is VK_RBUTTON.
    int vk = getSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    *down = (getAsyncKeyState(vk) & 0x8000) ? 1 : 0;
}
void myIsRButtonDown(int32_t* down)
{
    int vk = getSystemMetrics(SM_SWAPBUTTON) ? VK_LBUTTON : VK_RBUTTON;
    *down = (getAsyncKeyState(vk) & 0x8000) ? 1 : 0;
}
void myIsShiftDown(int32_t* down) { *down = (getAsyncKeyState(VK_SHIFT) & 0xFF00) ? 1 : 0; }
void myIsCtrlDown(int32_t* down) { *down = (getAsyncKeyState(VK_CONTROL) & 0xFF00) ? 1 : 0; }
// Ctrl counts 1 and Shift counts 2, so both held give 3.
void myModifierState(int32_t* state)
{
    int32_t shift = 0, ctrl = 0;
    myIsShiftDown(&shift);
    myIsCtrlDown(&ctrl);
    *state = (ctrl ? 1 : 0) + (shift ? 2 : 0);
}

void myGetMotionEvents(int32_t* value) { *value = layerState().events.motion; }
void mySetMotionEvents(int32_t value) { layerState().events.motion = value; }
void myGetButtonUpEvents(int32_t* value) { *value = layerState().events.buttonUp; }
// Zero silences releases only as events; canvases still give up the capture and clear their marks.
void mySetButtonUpEvents(int32_t value) { layerState().events.buttonUp = value; }

// Brings the held state in line with releases still waiting in the queue within a message range.
// It removes no message itself: when a fitting release is found, the capture and marks are
// dropped, as if it had been handled.
void myFlushButtonUp(uint32_t first, uint32_t last)
{
    const WindowServices& sv = myWindowServices();
    // The view keeps its own drag marks behind optional services, bit 1 for left and bit 2 for
    // right; without the service they count as none.
    int32_t view = sv.getDragMarks ? sv.getDragMarks() : 0;
    bool viewLeft = view & 1, viewRight = view & 2;
    if (!viewLeft && !viewRight && !layerState().events.heldMarks) return;
    // A range of 0 to 0 stands for every message, as it does for peekMessage, and is narrowed here
    // to the three releases.
    if (first == 0 && last == 0) first = WM_LBUTTONUP, last = WM_MBUTTONUP;
    if (last < WM_LBUTTONUP || first > WM_MBUTTONUP) return;
    auto contains = [&](uint32_t m) { return first <= m && m <= last; };
    auto queued = [](uint32_t m) {
        Msg q;
        return peekMessage(&q, nullptr, m, m, PM_NOREMOVE);
    };
    if (((layerState().events.heldMarks & 1) || viewLeft) && contains(WM_LBUTTONUP) && queued(WM_LBUTTONUP)) {
        releaseCapture();
        layerState().events.heldMarks = 0;
        viewLeft = false;
    }
    if (((layerState().events.heldMarks & 2) || viewRight) && contains(WM_RBUTTONUP) && queued(WM_RBUTTONUP)) {
        releaseCapture();
        layerState().events.heldMarks = 0;
        viewLeft = viewRight = false;
    }
    if (layerState().events.heldMarks && contains(WM_MBUTTONUP) && queued(WM_MBUTTONUP)) {
        releaseCapture();
        layerState().events.heldMarks = 0;
    }
    if (sv.setDragMarks) sv.setDragMarks((viewLeft ? 1 : 0) | (viewRight ? 2 : 0));
}

// Lets go of the mouse only when a canvas has it, so a capture taken by another window survives.
// The marks are cleared either way.
void myReleaseCanvasCapture(void)
{
    if (!layerState().events.heldMarks) return;
    if (Hwnd c = getCapture(); c && myCanvasIndex(c) >= 0) releaseCapture();
    layerState().events.heldMarks = 0;
}

// For message loops other than the pump. Messages of canvases and frames are left undispatched
// here, in keeping with the rule that only the pump interprets them.
void myDispatchOtherWindows(const Msg* msg)
{
    if (!msg) return;
    if (msg->hwnd && (myCanvasIndex(msg->hwnd) >= 0 || myFrameIndex(msg->hwnd) >= 0)) return;
    dispatchMessage(msg);
}

int32_t myDropFileCount(void) { return static_cast<int32_t>(layerState().events.dropFiles.size()); }

// length must be valid and receives the full size even if the copy is cut: a 12-byte name with
// capacity 8 gives length 12 and 7 bytes plus the terminator. A null buffer just asks for the
// size. An index out of range gives 0 and an empty string.
void myDropFileName(int32_t index, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    if (index < 0 || index >= myDropFileCount()) {
        if (buffer && capacity > 0) buffer[0] = '\0';
        return;
    }
    const std::string& name = layerState().events.dropFiles[index];
    *length = static_cast<int32_t>(name.size());
    if (!buffer || capacity < 1) return;
    size_t n = std::min(name.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
}

void myDropFileFirst(char* buffer, int32_t capacity, int32_t* length) { myDropFileName(0, buffer, capacity, length); }

void myFreeDropFiles(void) { layerState().events.dropFiles.clear(); }

}  // extern "C"
