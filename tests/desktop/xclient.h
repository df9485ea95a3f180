// What another program on the same X display sees of klv and does to it, as
// a window manager or a user would: window names, clicks and keys (through
// the XTEST extension), WM_DELETE_WINDOW, and pixels of the screen. No X11
// type shows here, so the tests need not see Xlib's macros.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kvui/surface.h"

namespace klvtest {

// A program folder of its own under folder: klv, its libraries, the shipped
// data, the display settings of a start after the first (so that the graphics
// board question does not hold the window back), the start command file
// (the shipped one when commands is empty) and the folders KLV.SYS names
// beside it. The folder's path.
std::filesystem::path installProgram(const std::filesystem::path& folder, const std::string& commands);

// Polls until ready() or limitMs pass; whether it became ready.
bool within(int limitMs, const std::function<bool()>& ready);

// Runs /usr/bin/xdotool with args in env; whether it ended with 0.
bool xdotool(const std::vector<std::string>& env, std::vector<std::string> args);

// Lines of a child's output through a pipe, read as they come.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // The next line, or false when none came before the limit.
    bool next(std::string* line, int limitMs);
    // Reads until a line beginning with prefix.
    bool until(const std::string& prefix, std::string* line, int limitMs);
    // Every line read so far.
    const std::string& all() const { return all_; }

private:
    int fd_;
    std::string buffer_, all_;
};

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;
    bool connected() const { return display_ != nullptr; }

    // A top-level window whose WM_NAME is name; 0 for none.
    unsigned long findWindow(const std::string& name);
    // The window's _NET_WM_NAME (UTF-8), empty when it has none.
    std::string netWmName(unsigned long window);
    void click(int x, int y);              // the first button pressed and released there
    void pressKey(const char* keysymName);  // e.g. "Escape"
    // A drag with the first button as a hand makes it: press(x, y) moves
    // there and presses; moveTo goes on to (x, y) in steps moves with a
    // pause of pauseMs after each, so that the program sees every one;
    // release lets go where the pointer is.
    void press(int x, int y, int pauseMs);
    void moveTo(int x, int y, int steps, int pauseMs);
    void release();
    // The ClientMessage a window manager's close button sends.
    void askToClose(unsigned long window);
    // The screen's pixels in the rectangle, as 0xRRGGBB.
    bool grab(int x, int y, int width, int height, kvui::Surface* out);

private:
    void* display_ = nullptr;
    int pointerX_ = 0, pointerY_ = 0;  // where press and moveTo left the pointer
};

}  // namespace klvtest
