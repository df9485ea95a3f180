// What a backend gives the window core (a clock, a way to wait for input,
// presentation) and how it hands raw input to the core. The headless backend
// is installed by default; the desktop backend replaces it.
//
// Raw input is physical: buttons are the physical left/right/middle buttons
// (the core applies swapped buttons), positions are screen coordinates.
// The core turns raw input into window messages when the program takes it
// from the queue, so capture, hit testing and activation are those in force
// at that moment.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kvui/window.h"

namespace kvui {

inline constexpr uint64_t kNoTimer = UINT64_MAX;

class Backend {
public:
    enum class Wake { Input, Timer, Exhausted };
    virtual ~Backend() = default;
    virtual uint64_t now() = 0;  // milliseconds, never going back
    virtual void sleep(uint32_t milliseconds) = 0;
    // Called when nothing is deliverable. nextTimerDue is the clock value at
    // which the earliest timer falls due (kNoTimer: none). Returns Input when
    // something may have been queued, Timer when the clock reached a timer,
    // Exhausted when nothing will ever come (a headless run out of script).
    virtual Wake wait(uint64_t nextTimerDue) = 0;
    // Called by peeks: take in whatever input has arrived, without waiting.
    virtual void poll() {}
    // Notifications for a backend with a display.
    virtual void windowChanged(Hwnd) {}
    virtual void surfaceChanged(Hwnd, const Rect& /*windowArea*/) {}
    virtual void beep(uint32_t /*frequency*/, uint32_t milliseconds) { sleep(milliseconds); }
    // The cursor to show changed (a system cursor id, a program cursor, 0 none).
    virtual void cursorChanged(Hcursor) {}
};

// Installs a backend (null: the headless one). The core does not own it.
void setBackend(Backend* backend);
Backend& currentBackend();

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };
void inputMouseMove(Point screen);
void inputMouseButton(MouseButton button, bool down);
void inputWheel(int delta);  // multiples of WHEEL_DELTA, positive away from the user
void inputKey(int vk, bool down, bool repeat = false);
void inputChar(char16_t ch);  // a character from an input method, delivered as WM_CHAR
// Files dropped at a screen point: WM_DROPFILES goes to the window there
// that accepts files (itself or its nearest ancestor). Names are Shift-JIS.
// Returns false when no window there accepts files.
bool inputDropFiles(Point screen, const std::vector<std::string>& names);

// Dropped files: the handle in WM_DROPFILES's wParam.
using Hdrop = uintptr_t;
// index 0xFFFFFFFF: the count. With a null buffer: the name's length. Otherwise
// copies at most capacity - 1 bytes, terminates, and returns the number copied
// (0 for an index past the count).
uint32_t dragQueryFile(Hdrop drop, uint32_t index, char* buffer, uint32_t capacity);
bool dragQueryPoint(Hdrop drop, Point* clientPoint);
void dragFinish(Hdrop drop);
void dragAcceptFiles(Hwnd hwnd, bool accept);

// Answers for the next modal boxes, first in first out (tests and scripts).
void pushModalAnswer(int answer);
void clearModalAnswers();
int pendingModalAnswers();
// For modal loops built on the core (dialogs): takes the next scripted answer.
bool takeModalAnswer(int* answer);

}  // namespace kvui
