// What another program on the same X display sees of klv and does to it, as
// a window manager or a user would: window names, clicks and keys (through
// the XTEST extension), WM_DELETE_WINDOW, and pixels of the screen. No X11
// type shows here, so the tests need not see Xlib's macros. Beside it, what
// the display tests share to start klv there and read its window reports.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kvtest/tempdir.h"
#include "kvtest/xvfb.h"
#include "kvui/surface.h"

namespace klvtest {

// A program folder of its own under folder: klv, its libraries, the shipped
// data, the display settings of a start after the first (so that the graphics
// board question does not hold the window back), the start command file
// (the shipped one when commands is empty) and the folders KLV.SYS names
// beside it, the shipped shortcut files in DB. The folder's path.
std::filesystem::path installProgram(const std::filesystem::path& folder, const std::string& commands);

// The whole text of a file, empty when there is none.
std::string readAll(const std::string& path);

// Polls until ready() or limitMs pass; whether it became ready.
bool within(int limitMs, const std::function<bool()>& ready);

// Runs /usr/bin/xdotool with args in env; whether it ended with 0.
bool xdotool(const std::vector<std::string>& env, std::vector<std::string> args);

// The downward steps from a drop-down's first entry to the entry with the
// text (UTF-8) in the shipped menu data: the entries before it that have a
// text (an item without one is a separator, which the arrows pass over); -1
// when the drop-down has no such entry.
int menuStepsTo(const std::string& menu, const std::string& text);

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

// A rectangle on the screen.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// What --report-windows told of one sub-window shown now.
struct Shown {
    std::string title;
    Box frame;
    std::map<int, Box> panes;
};

// Takes one report line into shown ("closed" lines drop the window); the
// number of a window line's window, else 0.
int takeReport(const std::string& line, std::map<int, Shown>& shown);

// Takes report lines into shown until ready() holds of them; whether it did
// within limitMs of each line.
bool readUntil(LineReader& out, std::map<int, Shown>& shown, int limitMs, const std::function<bool()>& ready);

// klv driven on a virtual display with xdotool: the display, a folder of its
// own for the program and its home, the environment klv and xdotool run in,
// and, once started, klv with its output in a pipe. At the end klv is
// killed if still running, and all it wrote is kept under the output name
// in the test's working folder.
class KlvOnDisplay {
public:
    // The display starts only when xdotool is there; with windowManager, a
    // window manager runs on it (unavailable() says so when there is none).
    explicit KlvOnDisplay(bool windowManager = false);
    ~KlvOnDisplay();
    KlvOnDisplay(const KlvOnDisplay&) = delete;
    KlvOnDisplay& operator=(const KlvOnDisplay&) = delete;

    // Why the test cannot run here (xdotool or the display missing), or empty.
    const std::string& unavailable() const { return unavailable_; }
    const std::string& display() const;
    const std::filesystem::path& folder() const { return dir_.path(); }
    const std::vector<std::string>& env() const { return env_; }
    // One more NAME=VALUE for klv's environment (before start).
    void addEnv(const std::string& entry) { env_.push_back(entry); }

    // Starts program's klv with --backend=desktop --report-windows; whether it started.
    bool start(const std::filesystem::path& program, const std::string& outputName);
    LineReader& out() { return *out_; }
    // Whether klv still runs; it is reaped once, when first seen ended.
    bool running();
    // The exit code once ended, -1 for a signal.
    int exitCode() const { return code_; }
    // Whether klv ended with the code of a build without the desktop backend.
    bool builtWithoutDesktop() { return !running() && code_ == 6; }

private:
    std::unique_ptr<kvtest::VirtualDisplay> display_;
    kvtest::TempDir dir_;  // removed before the display stops
    std::string unavailable_, outputName_;
    std::vector<std::string> env_;
    pid_t pid_ = 0;
    int fd_ = -1, code_ = -1;
    bool ended_ = false;
    std::unique_ptr<LineReader> out_;
};

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;
    bool connected() const { return display_ != nullptr; }

    // A top-level window whose WM_NAME is name (under a window manager, the
    // program's window inside the manager's frame); 0 for none.
    unsigned long findWindow(const std::string& name);
    // The top-level windows whose _NET_WM_NAME (UTF-8) is name.
    std::vector<unsigned long> windowsNamed(const std::string& name);
    // Whether the server shows a window of a program at (x, y), over the
    // root's background: what a click there reaches. The core tells of a
    // window before the server has mapped it, and a click on the bare root
    // is lost.
    bool windowShownAt(int x, int y);
    // How many windows the server shows as the root's children (without a
    // window manager, one for each top-level window a program shows).
    int shownTopLevels();
    // Waits up to limitMs for windowShownAt the middle of box.
    bool awaitShown(const Box& box, int limitMs = 30000);
    // Where a top-level window lies on the screen; false when it is gone or not shown.
    bool geometry(unsigned long window, Box* out);
    // The window's _NET_WM_NAME (UTF-8), empty when it has none.
    std::string netWmName(unsigned long window);
    void click(int x, int y);              // the first button pressed and released there
    void pressKey(const char* keysymName);  // e.g. "Escape"
    // A character no key of the keyboard map gives (a kanji, as a Unicode
    // code point) pressed and released on a spare key bound to it; false
    // when the map has no spare key. The binding stays until unbindSpare():
    // a program that reads the key only after the binding is taken back (as
    // xdotool takes its own back once the key is up) looks the key up in a
    // map without the character, and the character is lost.
    bool typeOnSpareKey(char32_t character);
    void unbindSpare();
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
    int spare_ = 0;                    // the key typeOnSpareKey bound, 0 for none
};

// An entry of the menu bar picked from the keyboard, as a user without a
// mouse picks it: Alt and the bar's access key drop it down on its first
// entry, the arrows go to the entry (Right into a submenu), Enter takes it.
// path holds (drop-down, entry) pairs in UTF-8; whether every step was taken.
bool chooseFromBar(const std::vector<std::string>& env, XClient& screen, const std::string& accessKey,
                   const std::vector<std::pair<std::string, std::string>>& path);

}  // namespace klvtest
