/*
 * Drives klv from outside as a second X client and collects what klv reports about itself. Tests
 * copy a runnable program folder, start klv with its output in a pipe, and turn the report lines
 * into a map of windows and panes whose boxes say where to click. Input reaches klv in two ways,
 * as XTEST events on this client's own connection or as runs of xdotool, while window queries and
 * screen grabs show the effect. Since klv answers in its own time, waits are polls against a
 * monotonic deadline. An XClient needs connected() to hold before its other methods are used, and
 * KlvOnDisplay needs a successful start() before out().
 */
#include "xclient.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "kvtest/xvfb.h"

namespace klvtest {
namespace {
Display* dpy(void* d) { return static_cast<Display*>(d); }
// Deadlines are built on the monotonic clock, so setting the system time during a test neither
// shortens nor stretches a wait.
long long monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
}  // namespace

// The file system calls here throw on failure, and copy_file refuses an existing target. So folder
// must exist already and hold no earlier installation.
std::filesystem::path installProgram(const std::filesystem::path& folder, const std::string& commands)
{
    namespace fs = std::filesystem;
    const fs::path program = folder / "program", from = fs::path(KLV_PROGRAM).parent_path();
    fs::create_directory(program);
    fs::copy_file(KLV_PROGRAM, program / "klv");
    // Takes only names ending in exactly .so: a versioned name such as libx.so.1 has the extension
    // .1 and stays behind.
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().extension() == ".so") fs::copy_file(entry.path(), program / entry.path().filename());
    for (const char* name : {"B1MAIN.SRC", "B1MAIN.DAT", "A7TBL.SRC", "A7TBL.DAT", "MESSAGE.KLV", "CONFIG.KLV",
                             "MENU.KLV", "KLV.SYS", "HATCHING.DAT"})
        fs::copy_file(from / name, program / name);
    if (commands.empty())
        fs::copy_file(from / "COMMAND", program / "COMMAND");
    else
        std::ofstream(program / "COMMAND", std::ios::binary) << commands;
    std::ofstream(program / "DISPLAY.DAT", std::ios::binary) << "ACCELERAT 1\n";
    for (const char* name : {"TMP", "DB", "DX", "BUHIN", "TEXBMP", "ZAISITU"}) fs::create_directory(folder / name);
    // The shortcut files ship in the folder of configuration key SHORTCUT.
    std::error_code ec;
    // With the error code a missing DB folder yields an empty range, so an installation without
    // shortcut files goes on instead of throwing.
    for (const auto& entry : fs::directory_iterator(from.parent_path() / "DB", ec))
        if (entry.path().extension() == ".KEY") fs::copy_file(entry.path(), folder / "DB" / entry.path().filename());
    return program;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A window can go between listing the root's children and asking its name;
// Xlib's own handler would end the test process on that BadWindow.
static int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The error handler belongs to the whole process, not to this connection, and stays set after the
// object is gone. With it in place a request on a vanished window comes back as a failed call,
// which the methods below test for.
XClient::XClient(const std::string& display) {
    XSetErrorHandler(ignoreXError);
    display_ = XOpenDisplay(display.c_str());
}

XClient::~XClient() {
    if (display_) XCloseDisplay(dpy(display_));
}

// The condition is tested before the clock, so it runs at least once even with a limit of 0, and a
// success found just after the limit still counts. Time spent inside ready() uses up the limit
// too.
bool within(int limitMs, const std::function<bool()>& ready) {
    const long long end = monotonicMs() + limitMs;
    while (!ready()) {
        if (monotonicMs() > end) return false;
        usleep(25000);
    }
    return true;
}

bool xdotool(const std::vector<std::string>& env, std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/xdotool");
    const pid_t pid = kvtest::spawnProcess(args, env);
    return pid > 0 && kvtest::waitForExit(pid, 10000) == 0;
}

// Complete lines already in the buffer are handed out first, without touching the pipe. A part of
// a line stays buffered for the next call; text never ended by a newline is neither returned nor
// added to all_. False means the limit, a read error or the end of the pipe alike.
bool LineReader::next(std::string* line, int limitMs) {
    const long long end = monotonicMs() + limitMs;
    for (;;) {
        const size_t at = buffer_.find('\n');
        if (at != std::string::npos) {
            *line = buffer_.substr(0, at);
            buffer_.erase(0, at + 1);
            all_ += *line + "\n";
            return true;
        }
        // The time left is worked out anew on each pass, so output that trickles in without a
        // newline cannot extend the limit.
        const long long left = end - monotonicMs();
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char chunk[512];
        const ssize_t n = read(fd_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

// The limit holds for each line, not for the whole search, so steady output can keep this running
// longer. Lines passed over are consumed and remain only in all().
bool LineReader::until(const std::string& prefix, std::string* line, int limitMs) {
    while (next(line, limitMs))
        if (line->rfind(prefix, 0) == 0) return true;
    return false;
}

// For example, "window 3 10 20 300 200 Plan" sets shown[3] to the frame {10, 20, 300, 200} with
// the title "Plan" and returns 3. Lines of other kinds, or with numbers missing, change nothing
// and return 0.
int takeReport(const std::string& line, std::map<int, Shown>& shown)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    int n = 0, p = 0;
    Box b;
    if (word == "window" && in >> n >> b.x >> b.y >> b.width >> b.height) {
        Shown& s = shown[n];
        s.frame = b;
        // A window line starts the window's panes afresh, so the pane lines that describe it have
        // to come after it.
        s.panes.clear();
        // Drops the single blank after the height; the title is then the rest of the line, with
        // its inner blanks kept.
        in.get();
        std::getline(in, s.title);
        return n;
    }
    if (word == "pane" && in >> n >> p >> b.x >> b.y >> b.width >> b.height)
        shown[n].panes[p] = b;
    else if (word == "closed" && in >> n)
        shown.erase(n);
    return 0;
}

// ready() is asked before the first read, so a condition that already holds consumes no line. It
// has to look at the same map that is passed as shown.
bool readUntil(LineReader& out, std::map<int, Shown>& shown, int limitMs, const std::function<bool()>& ready)
{
    std::string line;
    while (!ready()) {
        if (!out.next(&line, limitMs)) return false;
        takeReport(line, shown);
    }
    return true;
}

// Each failed step records its reason and returns, leaving env_ empty; a test has to ask
// unavailable() before it starts anything.
KlvOnDisplay::KlvOnDisplay(bool windowManager)
{
    if (access("/usr/bin/xdotool", X_OK) != 0) {
        unavailable_ = "xdotool is not installed (scripts/install-deps installs it)";
        return;
    }
    display_ = std::make_unique<kvtest::VirtualDisplay>();
    if (display_->display().empty()) {
        unavailable_ = "no virtual display: " + display_->why();
        return;
    }
    if (windowManager && !display_->startWindowManager()) {
        unavailable_ = "no window manager: " + display_->why();
        return;
    }
    const std::string folder = dir_.path().string();
    env_ = {"DISPLAY=" + display_->display(), "HOME=" + folder, "XDG_RUNTIME_DIR=" + folder, "QT_QPA_PLATFORM=xcb",
            "TMPDIR=" + folder};
}

const std::string& KlvOnDisplay::display() const
{
    // The result is a reference, so the case without a display needs a string that outlives the
    // call.
    static const std::string none;
    return display_ ? display_->display() : none;
}

bool KlvOnDisplay::start(const std::filesystem::path& program, const std::string& outputName)
{
    pid_ = kvtest::spawnIntoPipe({(program / "klv").string(), "--backend=desktop", "--report-windows"}, env_, &fd_);
    if (pid_ <= 0) return false;
    // The reader exists only after a successful spawn, and the destructor takes it as the sign
    // that there is a process and a pipe to clean up.
    out_ = std::make_unique<LineReader>(fd_);
    outputName_ = outputName;
    return true;
}

// Once waitpid has reaped the child, its process number may be given to another process. ended_
// therefore keeps later calls from waiting on it again and the destructor from killing it.
bool KlvOnDisplay::running()
{
    int status = 0;
    if (pid_ > 0 && !ended_ && waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return pid_ > 0 && !ended_;
}

KlvOnDisplay::~KlvOnDisplay()
{
    if (!out_) return;
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::string rest;
    // Draining comes after the kill: what klv had written is still in the pipe, and with its
    // writer gone the pipe comes to an end. The 200 ms limit ends the loop if some other process
    // still holds the writing end.
    while (out_->next(&rest, 200)) {
    }
    close(fd_);
    std::ofstream(outputName_) << out_->all();
}

// The windows under root, nearest first: without a window manager the
// top-level windows are root's children; a manager puts each in a frame of
// its own.
static std::vector<Window> windowsUnder(Display* d, Window root)
{
    // The list is both result and queue of a breadth-first walk. It is walked by index because
    // inserting can move the elements. No further window is expanded once 4096 are listed.
    std::vector<Window> all{root};
    for (size_t next = 0; next < all.size() && all.size() < 4096; ++next) {
        Window rootOut = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        // A window that vanished since it was listed fails here and is passed over; it stays in
        // the list, so callers must cope with it as well.
        if (!XQueryTree(d, all[next], &rootOut, &parent, &children, &count)) continue;
        all.insert(all.end(), children, children + count);
        if (children) XFree(children);
    }
    all.erase(all.begin());
    return all;
}

unsigned long XClient::findWindow(const std::string& name) {
    Display* d = dpy(display_);
    for (Window w : windowsUnder(d, DefaultRootWindow(d))) {
        char* title = nullptr;
        bool found = false;
        if (XFetchName(d, w, &title) && title) {
            found = name == title;
            XFree(title);
        }
        if (found) return w;
    }
    return 0;
}

// netWmName gives an empty string for a window without the property, so an empty name would match
// all of those.
std::vector<unsigned long> XClient::windowsNamed(const std::string& name) {
    Display* d = dpy(display_);
    std::vector<unsigned long> found;
    for (Window w : windowsUnder(d, DefaultRootWindow(d)))
        if (netWmName(w) == name) found.push_back(w);
    return found;
}

// Translating from root to root leaves the point as it is; the call is made for the child it
// reports.
bool XClient::windowShownAt(int x, int y) {
    Display* d = dpy(display_);
    const Window root = DefaultRootWindow(d);
    Window child = 0;
    int rx = 0, ry = 0;
    // The root's child holding the point: only mapped windows count.
    return XTranslateCoordinates(d, root, root, x, y, &rx, &ry, &child) && child != 0;
}

// Counts direct children of the root only. One destroyed during the loop fails the attribute query
// and is not counted.
int XClient::shownTopLevels() {
    Display* d = dpy(display_);
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &rootOut, &parent, &children, &count)) return 0;
    int shown = 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) ++shown;
    }
    if (children) XFree(children);
    return shown;
}

bool XClient::awaitShown(const Box& box, int limitMs) {
    return within(limitMs, [&] { return windowShownAt(box.x + box.width / 2, box.y + box.height / 2); });
}

// The attributes give a position relative to the parent, which under a window manager is the
// manager's frame. Translating the window's own origin to the root gives the place on the screen.
bool XClient::geometry(unsigned long window, Box* out) {
    Display* d = dpy(display_);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, window, &a) || a.map_state != IsViewable) return false;
    Window child = 0;
    int x = 0, y = 0;
    if (!XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return false;
    *out = Box{x, y, a.width, a.height};
    return true;
}

std::string XClient::netWmName(unsigned long window) {
    Display* d = dpy(display_);
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    // The length 1024 counts 32-bit units, so at most 4096 bytes of a title are read. A property
    // of another type returns success with no items, hence the check of type and format.
    if (XGetWindowProperty(d, window, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success &&
        data) {
        if (type == utf8 && format == 8) out.assign(reinterpret_cast<const char*>(data), items);
        XFree(data);
    }
    return out;
}

// The button events carry no position and act where the pointer is, so the motion must come first.
// pointerX_ and pointerY_ are not updated here: moveTo starts from the last press or moveTo.
void XClient::click(int x, int y) {
    Display* d = dpy(display_);
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

void XClient::press(int x, int y, int pauseMs) {
    Display* d = dpy(display_);
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    // Without the flush the motion would wait in Xlib's buffer during the pause and reach the
    // server together with the button.
    XFlush(d);
    usleep(static_cast<useconds_t>(pauseMs) * 1000);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    usleep(static_cast<useconds_t>(pauseMs) * 1000);
    pointerX_ = x;
    pointerY_ = y;
}

void XClient::moveTo(int x, int y, int steps, int pauseMs) {
    Display* d = dpy(display_);
    // At least one step, which also keeps the division below from dividing by zero. From 10 to 110
    // in 4 steps the pointer goes to 35, 60, 85 and 110; multiplying before dividing makes the
    // last step land exactly on the target.
    steps = std::max(steps, 1);
    const int fromX = pointerX_, fromY = pointerY_;
    for (int i = 1; i <= steps; ++i) {
        XTestFakeMotionEvent(d, -1, fromX + (x - fromX) * i / steps, fromY + (y - fromY) * i / steps, CurrentTime);
        XFlush(d);
        usleep(static_cast<useconds_t>(pauseMs) * 1000);
    }
    pointerX_ = x;
    pointerY_ = y;
}

void XClient::release() {
    Display* d = dpy(display_);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

// Only the key itself is sent, without modifiers, so a symbol that needs Shift would arrive as the
// key's unshifted one.
void XClient::pressKey(const char* keysymName) {
    Display* d = dpy(display_);
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
}

// The highest key code without a symbol, 0 when every one has some.
static int spareKeyCode(Display* d) {
    int low = 0, high = 0, perCode = 0;
    XDisplayKeycodes(d, &low, &high);
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &perCode);
    if (!map) return 0;
    int spare = 0;
    // The map holds perCode symbols for each code, starting at low: with low 8 and perCode 7, code
    // 10 has the entries 14 to 20. A key counts as spare only when all its entries are empty.
    for (int code = high; code >= low && spare == 0; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) empty = empty && map[(code - low) * perCode + i] == NoSymbol;
        if (empty) spare = code;
    }
    XFree(map);
    return spare;
}

// The symbol fills both the plain and the shifted place, so Shift does not change what the key
// gives. XSync waits until the server has handled the change, before any key event that relies on
// it.
static void bindKey(Display* d, int code, KeySym symbol) {
    KeySym both[2] = {symbol, symbol};
    XChangeKeyboardMapping(d, code, 2, both, 1);
    XSync(d, False);
}

// The spare key is searched for once and then bound anew for each character; U+6F22, for example,
// becomes the keysym 0x1006F22.
bool XClient::typeOnSpareKey(char32_t character) {
    Display* d = dpy(display_);
    if (spare_ == 0) spare_ = spareKeyCode(d);
    if (spare_ == 0) return false;
    // Keysyms of Unicode characters past Latin-1 are 0x1000000 + the code point.
    bindKey(d, spare_, static_cast<KeySym>(0x1000000 + character));
    XTestFakeKeyEvent(d, static_cast<unsigned>(spare_), True, CurrentTime);
    XSync(d, False);
    usleep(20 * 1000);
    XTestFakeKeyEvent(d, static_cast<unsigned>(spare_), False, CurrentTime);
    XSync(d, False);
    return true;
}

// spare_ keeps its number, so typing can go on afterwards with the same key. Does nothing when no
// key was ever bound.
void XClient::unbindSpare() {
    if (spare_ != 0) bindKey(dpy(display_), spare_, NoSymbol);
}

void XClient::askToClose(unsigned long window) {
    Display* d = dpy(display_);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, so window must be the program's own and not a manager's frame around it.
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
}

// On false, out is left as it was. On a screen 1280 wide, x 1200 with width 80 still fits and
// width 81 is refused. Masking to 24 bits drops whatever the server leaves in the top byte, so
// that pictures compare by colour alone.
bool XClient::grab(int x, int y, int width, int height, kvui::Surface* out) {
    Display* d = dpy(display_);
    // A rectangle reaching off the screen is an X error, which ends the process.
    const int screen = DefaultScreen(d);
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > DisplayWidth(d, screen) ||
        y + height > DisplayHeight(d, screen))
        return false;
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    out->resize(width, height);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) out->set(col, row, static_cast<uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFFu);
    XDestroyImage(image);
    return true;
}

// With the texts New, Open and Save under the menu, Save gives 2, however many items without a
// text lie between them.
int menuStepsTo(const std::string& menu, const std::string& text)
{
    const std::string folder = KV_TEST_DATA "/../../../data/menus/";
    for (const char* file : {"menubar.txt", "functions.txt"}) {
        std::ifstream in(folder + file);
        std::string line;
        bool inside = false;
        int entries = 0;
        while (std::getline(in, line)) {
            if (line.rfind("menu ", 0) == 0) {
                // The next menu line ends the wanted one. The search then goes on in the second
                // file with the count back at 0.
                if (inside) break;
                inside = line.substr(5) == menu;
                continue;
            }
            if (!inside || line.rfind("text ", 0) != 0) continue;
            if (line.substr(5) == text) return entries;
            ++entries;
        }
    }
    return -1;
}

bool chooseFromBar(const std::vector<std::string>& env, XClient& screen, const std::string& accessKey,
                   const std::vector<std::pair<std::string, std::string>>& path)
{
    auto key = [&](const std::string& k) { return xdotool(env, {"key", "--delay", "20", k}); };
    // Taken before the key is sent: a drop-down shows itself as one more top-level window, so no
    // other window may open or close meanwhile.
    const int before = screen.shownTopLevels();
    if (!key("alt+" + accessKey)) return false;
    if (!within(10000, [&] { return screen.shownTopLevels() > before; })) return false;
    // Steps are counted anew for each pair, since a submenu opened with Right is taken to start on
    // its first entry. Waiting for its window keeps the next arrows from going to the parent menu.
    for (size_t i = 0; i < path.size(); ++i) {
        const int steps = menuStepsTo(path[i].first, path[i].second);
        if (steps < 0) return false;
        for (int s = 0; s < steps; ++s)
            if (!key("Down")) return false;
        if (i + 1 < path.size()) {
            const int open = screen.shownTopLevels();
            if (!key("Right") || !within(10000, [&] { return screen.shownTopLevels() > open; })) return false;
        }
    }
    return key("Return");
}

}  // namespace klvtest
