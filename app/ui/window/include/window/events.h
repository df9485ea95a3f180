// The event pump: what the user did, as one integer code with the window
// concerned, and the one EventState that the pump and the window procedures
// write and the accessors read.
//
// Invariants
//  - Each call of myEventWait starts a new event: code -1, value 0; every
//    other field keeps the last value written (duplicate-move suppression
//    compares with the previous mouse event).
//  - Window procedures raise events by writing EventState while a message is
//    dispatched (or sent); the pump reports whatever code stands when it
//    reaches its result step.
//  - Canvases and frames of WindowTables have their queued messages
//    interpreted by the pump and are never dispatched; every other window's
//    messages are dispatched.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/export.h"
#include "kvui/window.h"

using kvui::Hwnd;

// MyEventCode: the integer an input loop waits for.
enum MyEventCode : int32_t {
    kEvNone = -1,
    kEvLeftDown = 1, kEvMiddleDown = 2, kEvRightDown = 3,
    kEvLeftUp = 4, kEvMiddleUp = 5, kEvRightUp = 6,
    kEvLeftDouble = 7, kEvMiddleDouble = 8, kEvRightDouble = 9,
    kEvMouseMove = 10,
    kEvResized = 11, kEvMaximized = 12, kEvMinimized = 13, kEvMoved = 14,
    kEvClose = 15, kEvCommand = 16, kEvActivated = 17, kEvTimer = 18,
    kEvDropFiles = 20, kEvWheel = 21, kEvKey = 30,
    kEvToolDropDown = 32, kEvPaletteDragEnd = 34,
    kEvEnter = 300, kEvButton = 301, kEvScroll = 306, kEvControlKey = 307,
    kEvListSelect = 308, kEvComboSelect = 309, kEvFocusLeft = 311,
    kEvDatePicked = 312, kEvDateChanged = 313,
    kEvFirstPassThrough = 0x500,  // a message from 0x500 on is its own code
};

// MyKeyCode: the value of event 30 (a character is its UTF-16 code unit).
enum MyKeyCode : int32_t {
    kKeyBackspace = 8, kKeyEnter = 13, kKeyEsc = 27, kKeyDelete = 127,
    kKeyF1 = 401,  // F1-F24: 401-424
    kKeyLeft = 431, kKeyUp = 432, kKeyRight = 433, kKeyDown = 434,
    kKeyInsert = 440,
    kKeyPageUp = 441, kKeyPageDown = 442, kKeyEnd = 443, kKeyHome = 444,
    kKeyShiftUp = 500, kKeyShiftDown = 501, kKeyCtrlUp = 600, kKeyCtrlDown = 601,
};

struct EventState {
    int32_t code = -1;              // MyEventCode of the last event
    Hwnd window = nullptr;          // the window the event belongs to
    Hwnd control = nullptr;         // control events: the control; see raise helpers
    int32_t value = 0;              // key code (30, 307), command id (16); else 0
    kvui::WParam wParam = 0;        // of the message behind a window or control event
    kvui::LParam lParam = 0;
    uint32_t mouseKeys = 0;         // MK_* bits of the last mouse event; wheel rotation in the high 16 bits
    int32_t position = 0;           // client x (low 16) and y (next 16) of the last mouse event, signed
    int32_t keyCode = 0;            // MyKeyCode of the last key or character event
    int32_t motion = 0;             // mouse moves become 10
    int32_t buttonUp = 0;           // releases become 4, 5, 6
    int32_t wheel = 0;              // the wheel becomes 21
    int32_t keyRepeat = 0;          // auto-repeated presses become events
    int32_t heldMarks = 0;          // 1 left, 2 right, 4 middle: the pump captured for a canvas press
    std::vector<std::string> dropFiles;  // names of the last drop (Shift-JIS)
};

// The one EventState of the run.
EventState& myEventState();
// Start-of-run values (tests; the window system's reset).
void myResetEventState();

// Raising events (for the window procedures of every family).
// A window event: code, window, wParam, lParam; withControl also makes the
// window the control window (commands, drop-downs, registered messages).
void myRaiseWindowEvent(Hwnd window, int32_t code, kvui::WParam wParam, kvui::LParam lParam,
                        bool withControl);
// A control event (300-313): the control is event and control window.
void myRaiseControlEvent(Hwnd control, int32_t code, kvui::WParam wParam, kvui::LParam lParam);
// A mouse event (1-10, 20, 21): window, mouse-key word, position word.
void myRaiseMouseEvent(Hwnd window, int32_t code, uint32_t mouseKeys, int32_t position);
// A key or character event (30): keyCode, window and control window.
void myRaiseKeyEvent(Hwnd window, int32_t keyCode, kvui::WParam wParam, kvui::LParam lParam);
// A message from 0x500 on: code = the message number, window also as control.
void myRaiseRegistered(Hwnd window, uint32_t message, kvui::WParam wParam, kvui::LParam lParam);
// Activation (17): raised only when nothing is pending or 17 is.
void myRaiseActivation(Hwnd window, kvui::WParam wParam, kvui::LParam lParam);
// True when code 11-13 stands.
bool mySizeEventPending();

// Key translations shared by the pump and the frame procedures. Each returns
// true when it took the key (raised an event, or swallowed a repeat).
bool myKeyDownEvent(Hwnd frame, kvui::WParam wParam, kvui::LParam lParam);
bool myKeyUpEvent(Hwnd frame, kvui::WParam wParam, kvui::LParam lParam);
void myCharEvent(Hwnd window, kvui::WParam wParam, kvui::LParam lParam);

// Wheel over a frame: the window under the cursor and its nearest frame
// ancestor decide; returns true when event 21 was raised.
bool myFrameWheelEvent(const kvui::Msg& msg);

extern "C" {
// Waits for the next event; *code -1 and a null *window when none came of a message.
KV_EXPORT void myEventWait(Hwnd* window, int32_t* code);
KV_EXPORT void myEventValue(int32_t* value);
KV_EXPORT void myEventControl(Hwnd* control);
KV_EXPORT void myEventLButton(int32_t* down);
KV_EXPORT void myEventMButton(int32_t* down);
KV_EXPORT void myEventRButton(int32_t* down);
KV_EXPORT void myEventShift(int32_t* down);
KV_EXPORT void myEventCtrl(int32_t* down);
// The event window, the signed wheel rotation, the signed client x and y.
KV_EXPORT void myEventWheelPos(Hwnd* window, int32_t* rotation, int32_t* x, int32_t* y);
// Physical state now (swapped buttons respected).
KV_EXPORT void myIsLButtonDown(int32_t* down);
KV_EXPORT void myIsRButtonDown(int32_t* down);
KV_EXPORT void myIsShiftDown(int32_t* down);
KV_EXPORT void myIsCtrlDown(int32_t* down);
// 0 none, 1 Ctrl, 2 Shift, 3 both.
KV_EXPORT void myModifierState(int32_t* state);
KV_EXPORT void myGetMotionEvents(int32_t* value);
KV_EXPORT void mySetMotionEvents(int32_t value);
KV_EXPORT void myGetButtonUpEvents(int32_t* value);
KV_EXPORT void mySetButtonUpEvents(int32_t value);
// Releases the capture when a queued release (in first..last; 0, 0: all
// three buttons) makes it stale.
KV_EXPORT void myFlushButtonUp(uint32_t first, uint32_t last);
KV_EXPORT void myReleaseCanvasCapture(void);
// Dispatches the message unless its window is a canvas or frame of the tables.
KV_EXPORT void myDispatchOtherWindows(const kvui::Msg* msg);
KV_EXPORT int32_t myDropFileCount(void);
// Copies at most capacity - 1 bytes of name index (0-based) and terminates
// (capacity >= 1); *length is the name's full length, 0 past the count.
KV_EXPORT void myDropFileName(int32_t index, char* buffer, int32_t capacity, int32_t* length);
KV_EXPORT void myDropFileFirst(char* buffer, int32_t capacity, int32_t* length);
KV_EXPORT void myFreeDropFiles(void);
}
