// The headless backend and its test API: no display, a virtual clock, input
// injected by the test, modal boxes answered by script, and snapshots.
//
// The virtual clock only moves when told (advance, sleep) or when a wait
// finds nothing to do but a timer: then it jumps to the timer. A wait that
// finds nothing at all asks the idle handler for more input; when none comes
// the wait is exhausted (getMessage returns 0, a modal loop ends with the
// box's unattended answer). Timers alone keep a wait going only until the
// idle time limit has passed since the last input.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kvui/backend.h"
#include "kvui/surface.h"
#include "kvui/window.h"

namespace kvui::headless {

// Puts the headless backend back in charge with the clock at its start value
// and no idle handler, and resets the window system.
void reset();

uint64_t now();
void advance(uint32_t milliseconds);
void setIdleHandler(std::function<bool()> handler);  // returns true when it queued input
void setIdleTimeLimit(uint32_t milliseconds);        // default 60000

// Input. Positions are screen coordinates; the *At helpers take client
// coordinates of a window.
void mouseMove(int x, int y);
void mouseDown(MouseButton button, int x, int y);
void mouseUp(MouseButton button, int x, int y);
void click(MouseButton button, int x, int y);
void doubleClick(MouseButton button, int x, int y);
void clickAt(Hwnd hwnd, MouseButton button, int x, int y);
void moveAt(Hwnd hwnd, int x, int y);
void wheel(int x, int y, int delta);
void keyDown(int vk);
void keyUp(int vk);
// A press and release; repeats adds auto-repeated presses at the keyboard's
// delay (500 ms) and rate (every 33 ms) of virtual time.
void keyPress(int vk, int repeats = 0);
void typeText(std::u16string_view text);
bool dropFiles(int x, int y, const std::vector<std::string>& names);
// Whether input injected above (mouse, keys, text) is still queued, not yet
// read by any wait of the program.
bool inputPending();
// A message sent from outside (another process): it runs inside the next wait.
void sendFromOutside(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam,
                     LResult* result = nullptr);

// The next modal box gets this answer (IDOK, IDYES, ...).
void answerNextModal(int answer);

struct WindowInfo {
    Hwnd hwnd = nullptr;
    Hwnd parent = nullptr;  // null for top-level windows
    Hwnd owner = nullptr;
    int depth = 0;          // 0 for top-level windows
    std::string className;
    std::string text;       // Shift-JIS
    Rect window;            // screen coordinates
    Rect client;            // screen coordinates
    uint32_t style = 0;
    uint32_t exStyle = 0;
    bool visible = false;   // its own flag
    bool enabled = false;
    bool minimized = false;
    bool maximized = false;
    bool active = false;
    bool focused = false;
    bool captured = false;
};
// Every window, top-level windows top of z-order first, each followed by its
// children (depth first, top first).
std::vector<WindowInfo> listWindows();
Hcursor currentCursor();
struct Tone {
    uint32_t frequency;
    uint32_t milliseconds;
};
std::vector<Tone> beeps();  // every beep since the last reset

// Composites: a window with its visible children (over background, which
// shows where a layered window's key colour lets it through), or the screen.
Surface composeWindow(Hwnd hwnd, uint32_t background = 0);
Surface composeScreen();
bool snapshotWindow(Hwnd hwnd, const std::string& pngPath);
// The window with visible top-level windows drawn over it where they lie,
// in the order given (a dialog as the user sees it over the main window).
Surface composeWindowWith(Hwnd hwnd, const std::vector<Hwnd>& over);
bool snapshotWindowWith(Hwnd hwnd, const std::vector<Hwnd>& over, const std::string& pngPath);
bool snapshotScreen(const std::string& pngPath);
bool savePng(const Surface& surface, const std::string& path);
bool loadPng(const std::string& path, Surface* out);

}  // namespace kvui::headless
