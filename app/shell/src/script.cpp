// The headless test script.
//
// Invariants
//  - Script lines are outside input: a line that is not a directive stops
//    the load with its line number; nothing of a bad script is installed.
//  - A wait with nothing left in its queue ends the input; it never blocks.
//  - Lines of input go in in the script's order, and pictures, menu
//    listings and captions look at the program once everything above them
//    has gone in and been read; nothing below one goes in before it.
//  - Input that never went in is not passed over in silence: the run fails
//    (exit status 4) with the line that held it back.
#include "shell/script.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "hlwa4/fileio.h"
#include "hlwaz/codepage.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "input/api.h"
#include "kvsys/clock.h"
#include "kvsys/debugout.h"
#include "kvsys/path.h"
#include "kvsys/prompt.h"
#include "kvui/backend.h"
#include "kvui/controls.h"
#include "kvui/filechooser.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "kvui/headless.h"
#include "kvui/menu.h"
#include "kvui/window.h"
#include "kvui/winconst.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "menus/shortcuts.h"
#include "shell/api.h"
#include "shell/dialogs.h"
#include "shell/driver.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "window/events.h"
#include "window/process_colour.h"

namespace {

// Lines of the script that are input in its order (mouse actions, keys and
// texts for windows, queued text, menu picks and key presses) carry their
// line number: each goes in only once every such line above it has gone in.
constexpr size_t kNoLine = SIZE_MAX;
constexpr int kVkAlt = 0x12;

struct Pick {
    int32_t event, status;
};

struct Keyin {
    std::string text;
    bool typed = false;  // typed into the key-in window rather than handed over
    size_t line = 0;
};

// A key press or typed text for the program's own windows (dialogs).
struct WindowInput {
    int32_t window = 0;
    int32_t key = 0;
    std::u16string text;
    size_t line = 0;
    std::string entry{};  // combo: the entry (Shift-JIS) clicked in the drop-down open in window
    bool alt = false;     // pressed with Alt held (Alt+F4 closes a popup as a user does)
};

// A key pressed in the main window: its text as the script gave it and the
// event key code and modifiers that the window layer would report.
struct Press {
    std::string text;
    int32_t code = 0, modifiers = 0;
};

// A mouse action at a pixel of a pane of a sub-window (the drawing pane 2
// unless named): a press, a release or a move; or a step of the virtual
// clock.
struct Mouse {
    enum Kind { Down, Up, Move, Wait } kind = Move;
    int32_t sub = 0, x = 0, y = 0;
    kvui::MouseButton button = kvui::MouseButton::Left;
    int32_t pane = 2;
    bool shift = false, ctrl = false;  // held from the press to its release
    int32_t milliseconds = 0;          // Wait
    bool click = false;                // a click's press: its release goes in with it
    size_t line = 0;
};

// Command text queued at a wait, as a menu item's script queues it; a menu
// path picked as a click picks it; a key pressed in the main window.
struct Queued {
    enum Kind { Text, Choose, Key } kind = Text;
    std::string text;  // Shift-JIS: the command text or the menu path
    Press press;       // Key
    size_t line = 0;
};

// What the script asks to see once everything above it has gone in and the
// program waits again: a picture, a drop-down's entries, the caption.
struct Barrier {
    enum Kind { Snapshot, Panels, Menu, Caption } kind = Snapshot;
    std::string text;  // the picture's native path, or the drop-down's caption start (Shift-JIS)
    size_t line = 0;
};

struct Script {
    std::deque<Mouse> mouse;
    std::deque<Keyin> keyins;
    std::deque<WindowInput> windowInput;
    std::deque<Pick> picks;
    std::deque<FileDialogAnswer> files;
    std::vector<std::string> drops;
    std::vector<int> boxes, prompts;
    std::vector<std::array<int32_t, 3>> colours;  // answers of the colour choosers
    std::deque<Queued> queued;
    std::deque<Barrier> barriers;
    std::string fullFolder;  // writes into files under it fail as on a full disk
    bool strict = false;     // a command the script leaves waiting fails the run
};

Script gScript;

int32_t scriptedPick(int32_t* event, int32_t* pick);
// Whether the point input fills the shell's wait (it asks the script itself).
bool pointInputBound()
{
    for (const kv::LateEntry& e : kv::lateTable<InputApi>().unbound())
        if (e.name == "aqPoint") return false;
    return true;
}
bool gTrace = false;
bool gInstalled = false;   // a script (or the empty one) answers the waits
bool gPointWait = false;   // the point input reads the window layer now
bool gExhausted = false;   // ... and the script had nothing more for it
bool gViewWait = false;    // a view command reads the window layer itself
bool gQueuedWait = false;  // a wait on the window layer queued command text
bool gReading = false;     // the view reader waits on the window layer
bool gEndAnswer = false;   // the last scripted pick was the end of the input
int gBetween = 0;          // the shell waits between commands (nested count)
int gEscPresses = 0;       // Esc pressed at the end of the input for a waiting command
int32_t gStatus = 0;       // the run's exit status from the script (0, or kFailed)
int32_t gWaitsAfterEnd = 0;
// A command asking for points this often after the end of the input is
// cancelling nothing: the run stops rather than spin.
constexpr int32_t kMaxWaitsAfterEnd = 1000;
// A command that still waits after this many Esc presses at the end of the
// input is ended as another command ends it (999).
constexpr int kMaxEscPresses = 5;
// The exit status of a run whose script could not be carried out.
constexpr int32_t kFailed = 4;

template <class Lines>
size_t frontLine(const Lines& lines)
{
    return lines.empty() ? kNoLine : lines.front().line;
}

// The first line of ordered input that has not gone in yet.
size_t firstPendingLine()
{
    return std::min({frontLine(gScript.mouse), frontLine(gScript.windowInput), frontLine(gScript.queued)});
}

// Whether a line of input is next: nothing above it is still to go in or
// to be looked at (a picture, a menu listing, the caption).
bool firstInLine(size_t line) { return line <= firstPendingLine() && line < frontLine(gScript.barriers); }

// Whether a command (not the shell between commands) waits for a point now.
bool commandWaits() { return gBetween == 0; }

// A failure of the script's run: said once, the run's status set, and the
// input it still had dropped, so that the run ends at this wait.
void failRun(const std::string& why)
{
    if (gStatus != 0) return;
    gStatus = kFailed;
    kvsys::debugOutput("SCRIPT " + why + "\n");
    gScript.mouse.clear();
    gScript.windowInput.clear();
    gScript.queued.clear();
    gScript.barriers.clear();
    gScript.keyins.clear();
    gScript.picks.clear();
}

// The script's input has ended at this wait: what is left of it never went
// in (a window that never opened holds it back), and the run fails.
void endOfInput()
{
    if (gStatus != 0) return;
    const size_t line = std::min(firstPendingLine(), frontLine(gScript.barriers));
    if (line == kNoLine) return;
    std::string what;
    if (frontLine(gScript.mouse) == line)
        what = "sub-window " + std::to_string(gScript.mouse.front().sub) + " never opened for its mouse action";
    else if (frontLine(gScript.windowInput) == line)
        what = "sub-window " + std::to_string(gScript.windowInput.front().window) + " never opened for its key or text";
    else if (frontLine(gScript.queued) == line) what = "its queued line never ran";
    else what = "it was never reached";
    failRun("line " + std::to_string(line) + ": " + what);
}

bool parseInt(const std::string& text, int32_t* value)
{
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// A key in the text form of the shortcut files ("^S", "SF3", "F1", "PU")
// into the event key code and modifiers of the window layer: Ctrl with a
// letter comes as codes 1-26, F1-F24 as 401-424, Page Up and Down as 441
// and 442. False for a text that names no key.
bool parsePress(const std::string& text, Press* press)
{
    if (text.empty() || text.size() > 5) return false;
    char padded[6];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, text.data(), text.size());
    char key[2];
    const int32_t saved = azerr;
    const bool named = bnKeyTextCode(1, padded, key) == 0;
    azerr = saved;
    if (!named) return false;
    const int32_t modifiers = key[0] == ' ' ? 0 : key[0];
    const auto vk = static_cast<unsigned char>(key[1]);
    int32_t code = vk;
    if (vk >= 'A' && vk <= 'Z' && (modifiers & 1)) code = vk - 64;
    else if (vk >= 0x70 && vk <= 0x87) code = vk + 289;
    else if (vk == 0x21 || vk == 0x22) code = vk == 0x21 ? 441 : 442;
    *press = {text, code, modifiers};
    return true;
}

// "SUB" or "SUB:PANE" (sub-window 1 or more, pane 1 or more; pane 2 when
// none is given).
bool parseSubPane(const std::string& text, int32_t* sub, int32_t* pane)
{
    const size_t colon = text.find(':');
    *pane = 2;
    if (colon != std::string::npos && (!parseInt(text.substr(colon + 1), pane) || *pane < 1)) return false;
    return parseInt(text.substr(0, colon), sub) && *sub >= 1;
}

bool parseLine(const std::string& raw, size_t number, Script& s)
{
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty() || line[0] == '#') return true;
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    int32_t a = 0, b = 0;
    const auto addMouse = [&](Mouse m) {
        m.line = number;
        s.mouse.push_back(m);
    };
    if (word == "box" || word == "prompt") {
        if (!parseInt(rest, &a)) return false;
        (word == "box" ? s.boxes : s.prompts).push_back(a);
        return true;
    }
    if (word == "colour") {
        std::istringstream in(rest);
        std::array<int32_t, 3> c{};
        std::string extra;
        if (!(in >> c[0] >> c[1] >> c[2]) || (in >> extra)) return false;
        for (int32_t v : c)
            if (v < 0 || v > 255) return false;
        s.colours.push_back(c);
        return true;
    }
    if (word == "keyin" || word == "type") {
        s.keyins.push_back({word == "type" ? rest : kvsys::programPath(rest), word == "type", number});
        return true;
    }
    if (word == "strict" && rest.empty()) {
        s.strict = true;
        return true;
    }
    if (word == "pick") {
        std::istringstream in(rest);
        std::string x, y, extra;
        in >> x >> y >> extra;
        if (!parseInt(x, &a) || !parseInt(y, &b) || !extra.empty()) return false;
        s.picks.push_back({a, b});
        return true;
    }
    if (word == "key") {
        std::istringstream in(rest);
        std::string window, vk, count, extra;
        in >> window >> vk >> count >> extra;
        const bool alt = extra == "alt" || (extra.empty() && count == "alt");
        if (extra == "alt") extra.clear();
        if (count == "alt") count.clear();
        std::string more;
        in >> more;
        int32_t w = 0;
        b = 1;
        if (!parseInt(window, &w) || w < 1 || !parseInt(vk, &a) || a < 1 || a > 254 || !extra.empty() || !more.empty())
            return false;
        if (!count.empty() && (!parseInt(count, &b) || b < 1 || b > 1000)) return false;
        for (int32_t i = 0; i < b; ++i) {
            WindowInput key{w, a, {}, number};
            key.alt = alt;
            s.windowInput.push_back(std::move(key));
        }
        return true;
    }
    if (word == "combo") {
        const size_t cut = rest.find(' ');
        int32_t w = 0;
        if (cut == std::string::npos || !parseInt(rest.substr(0, cut), &w) || w < 1) return false;
        std::string entry = kv::codepage::utf8ToSjis(rest.substr(cut + 1));
        if (entry.empty()) return false;
        WindowInput in{w, 0, {}, number};
        in.entry = std::move(entry);
        s.windowInput.push_back(std::move(in));
        return true;
    }
    if (word == "clock") {
        // The kvsys clock fixed for the run, local time as UTC.
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        char tail = 0;
        if (std::sscanf(rest.c_str(), "%4d-%2d-%2d %2d:%2d%c", &year, &month, &day, &hour, &minute, &tail) != 5 ||
            year < 1971 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || hour < 0 ||
            minute < 0)
            return false;
        kvsys::CivilTime at;
        at.year = year, at.month = month, at.day = day, at.hour = hour, at.minute = minute;
        // A day past the month's end would be carried into the next month, not refused.
        if (kvsys::utcTime(kvsys::unixFromUtc(at)).day != day) return false;
        kvsys::setClockOverride(kvsys::ClockOverride{kvsys::unixFromUtc(at), 0, 0});
        return true;
    }
    if (word == "text") {
        const size_t cut = rest.find(' ');
        int32_t w = 0;
        if (cut == std::string::npos || !parseInt(rest.substr(0, cut), &w) || w < 1 || cut + 1 == rest.size())
            return false;
        s.windowInput.push_back({w, 0, kv::codepage::utf8ToUtf16(rest.substr(cut + 1)), number});
        return true;
    }
    if (word == "file") {
        if (rest.empty()) return false;
        FileDialogAnswer f{true, rest, 1};
        const size_t last = rest.rfind(' ');
        if (last != std::string::npos && parseInt(rest.substr(last + 1), &a)) {
            f.result = rest.substr(0, last);
            f.filterIndex = a;
        }
        f.result = kvsys::programPath(f.result);
        s.files.push_back(f);
        return true;
    }
    if (word == "diskfull" && !rest.empty()) {
        s.fullFolder = kvsys::programPath(rest);
        return true;
    }
    if (word == "file-cancel" && rest.empty()) {
        s.files.push_back({});
        return true;
    }
    if ((word == "snapshot" || word == "snapshot-panels") && !rest.empty()) {
        s.barriers.push_back({word == "snapshot" ? Barrier::Snapshot : Barrier::Panels, rest, number});
        return true;
    }
    if ((word == "queue" || word == "choose") && !rest.empty()) {
        std::string text = kv::codepage::utf8ToSjis(rest);
        if (text.empty()) return false;
        s.queued.push_back({word == "queue" ? Queued::Text : Queued::Choose, std::move(text), {}, number});
        return true;
    }
    if (word == "drag") {
        std::istringstream in(rest);
        std::string sub, extra;
        int32_t xy[4] = {};
        in >> sub;
        Mouse m;
        if (!parseSubPane(sub, &m.sub, &m.pane)) return false;
        for (int32_t& v : xy) {
            std::string t;
            in >> t;
            if (!parseInt(t, &v) || v < 0) return false;
        }
        while (in >> extra) {
            if (extra == "ctrl") m.ctrl = true;
            else if (extra == "shift") m.shift = true;
            else return false;
        }
        // A press, four moves along the way and the release.
        m.kind = Mouse::Down;
        m.x = xy[0];
        m.y = xy[1];
        addMouse(m);
        for (int32_t k = 1; k <= 4; ++k) {
            Mouse move = m;
            move.kind = Mouse::Move;
            move.x = xy[0] + (xy[2] - xy[0]) * k / 4;
            move.y = xy[1] + (xy[3] - xy[1]) * k / 4;
            addMouse(move);
        }
        Mouse up = m;
        up.kind = Mouse::Up;
        up.x = xy[2];
        up.y = xy[3];
        up.shift = up.ctrl = false;
        addMouse(up);
        return true;
    }
    if (word == "menu" && !rest.empty()) {
        std::string start = kv::codepage::utf8ToSjis(rest);
        if (start.empty()) return false;
        s.barriers.push_back({Barrier::Menu, std::move(start), number});
        return true;
    }
    if (word == "caption" && rest.empty()) {
        s.barriers.push_back({Barrier::Caption, {}, number});
        return true;
    }
    if (word == "press" && rest.find(' ') == std::string::npos) {
        Queued q;
        q.kind = Queued::Key;
        q.line = number;
        if (!parsePress(rest, &q.press)) return false;
        s.queued.push_back(q);
        return true;
    }
    if (word == "wait") {
        int32_t ms = 0;
        if (!parseInt(rest, &ms) || ms < 0 || ms > 3600000) return false;
        Mouse m;
        m.kind = Mouse::Wait;
        m.milliseconds = ms;
        return addMouse(m), true;
    }
    if (word == "click" || word == "move" || word == "press" || word == "release") {
        std::istringstream in(rest);
        std::string sub, x, y, word2;
        in >> sub >> x >> y;
        Mouse m;
        if (!parseSubPane(sub, &m.sub, &m.pane) || !parseInt(x, &m.x) || !parseInt(y, &m.y) || m.x < 0 || m.y < 0)
            return false;
        bool buttonGiven = false;
        while (in >> word2) {
            if (word == "move") return false;
            if (word2 == "shift" && word == "press") m.shift = true;
            else if (word2 == "ctrl" && word == "press") m.ctrl = true;
            else if (!buttonGiven && (word2 == "left" || word2 == "right" || word2 == "middle")) {
                buttonGiven = true;
                m.button = word2 == "right"    ? kvui::MouseButton::Right
                           : word2 == "middle" ? kvui::MouseButton::Middle
                                               : kvui::MouseButton::Left;
            } else {
                return false;
            }
        }
        if (word == "move") {
            m.kind = Mouse::Move;
            return addMouse(m), true;
        }
        if (word == "press" || word == "click") {
            m.kind = Mouse::Down;
            m.click = word == "click";
            addMouse(m);
        }
        if (word == "release" || word == "click") {
            m.kind = Mouse::Up;
            m.shift = m.ctrl = m.click = false;
            addMouse(m);
        }
        return true;
    }
    if (word == "drop" && !rest.empty()) {
        s.drops.push_back(kvsys::programPath(rest));
        return true;
    }
    return false;
}

// Whether the next mouse action may go in: the lines above it have gone
// in, and its sub-window is open (a dialog that a queued command is about
// to open is waited for).
bool mouseDue()
{
    if (gScript.mouse.empty()) return false;
    const Mouse& m = gScript.mouse.front();
    if (!firstInLine(m.line)) return false;
    if (m.kind == Mouse::Wait) return true;
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(m.sub, m.pane, &pane);
    return pane != nullptr;
}

// The list of a combo box of sub-window n that is dropped down; 0 none.
kvui::Hwnd droppedList(int32_t n)
{
    const auto windows = kvui::headless::listWindows();
    for (const auto& w : windows) {
        if (w.className != kvui::kComboListClass || !w.visible) continue;
        for (const auto& c : windows) {
            if (!c.visible || kvui::sendMessage(c.hwnd, kvui::CB_GETDROPPEDSTATE, 0, 0) == 0) continue;
            int32_t sub = 0, pane = 0, field = 0;
            bxFindControl(c.hwnd, &sub, &pane, &field);
            if (sub == n) return w.hwnd;
        }
    }
    return nullptr;
}

// The next key, text or list entry of the script, when the lines above it
// have gone in and its sub-window is open (for an entry, its list dropped).
bool windowKeyDue()
{
    if (gScript.windowInput.empty()) return false;
    const WindowInput& w = gScript.windowInput.front();
    if (!firstInLine(w.line)) return false;
    int32_t open = 0;
    bxWindowOpenState(w.window, &open);
    if (open != 0 && !w.entry.empty()) return droppedList(w.window) != nullptr;
    return open != 0;
}

// A click on the entry of the open drop-down of window n; false when it has none.
bool clickEntry(int32_t n, const std::string& entry)
{
    const kvui::Hwnd list = droppedList(n);
    if (!list) return false;
    const auto count = static_cast<int32_t>(kvui::sendMessage(list, kvui::LB_GETCOUNT, 0, 0));
    for (int32_t k = 0; k < count; ++k) {
        std::string text(512, '\0');
        const auto got = kvui::sendMessage(list, kvui::LB_GETTEXT, static_cast<kvui::WParam>(k),
                                           reinterpret_cast<kvui::LParam>(text.data()));
        text.resize(static_cast<size_t>(std::clamp<int64_t>(got, 0, 511)));
        if (text != entry) continue;
        kvui::Rect r;
        kvui::sendMessage(list, kvui::LB_GETITEMRECT, static_cast<kvui::WParam>(k), reinterpret_cast<kvui::LParam>(&r));
        kvui::headless::clickAt(list, kvui::MouseButton::Left, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return true;
    }
    return false;
}

bool queueDue() { return !gScript.queued.empty() && firstInLine(gScript.queued.front().line); }

// Whether what the barrier shows may be looked at: every line of input above
// it has gone in (key-in lines included) and been read.
bool barrierDue(const Barrier& b)
{
    return b.line < firstPendingLine() && b.line < frontLine(gScript.keyins) && !kvui::headless::inputPending();
}

void takePicture(const Barrier& b)
{
    kvui::Hwnd main = nullptr;
    bxWindowHandle(151, &main);
    // The dialog or panel the user works in shows over the main window.
    std::vector<kvui::Hwnd> over, panels;
    if (kvui::Hwnd active = kvui::getActiveWindow(); active && active != main && kvui::getParent(active) == main)
        over.push_back(active);
    // Several panels at once (a dialog driving others) are drawn bottom up.
    if (main)
        for (kvui::Hwnd h = kvui::getWindow(main, kvui::GW_HWNDLAST); h; h = kvui::getWindow(h, kvui::GW_HWNDPREV))
            if (h != main && kvui::getParent(h) == main && kvui::isWindowVisible(h)) panels.push_back(h);
    // What was drawn into a panel since its last paint (a result shown in a
    // cell) is on the screen by the time a user looks: its pending paints go
    // first, as the wait on a display would run them.
    for (kvui::Hwnd h : panels) kvui::redrawWindow(h, nullptr, kvui::RDW_UPDATENOW | kvui::RDW_ALLCHILDREN);
    // So do the main window's bars (a tool button set on by a panel's opening).
    if (main) kvui::redrawWindow(main, nullptr, kvui::RDW_UPDATENOW | kvui::RDW_ALLCHILDREN);
    if (!main || !kvui::headless::snapshotWindowWith(main, b.kind == Barrier::Panels ? panels : over, b.text))
        b1Report("SNAPSHOT", 0, 0);
}

void listMenu(const std::string& start);
void writeCaption();

// The pictures, drop-down lists and captions whose turn has come, in the
// script's order; the input below them waits for them.
void takeBarriers()
{
    auto& due = gScript.barriers;
    while (!due.empty() && barrierDue(due.front())) {
        const Barrier b = due.front();
        due.pop_front();
        if (b.kind == Barrier::Snapshot || b.kind == Barrier::Panels) takePicture(b);
        else if (b.kind == Barrier::Menu) listMenu(b.text);
        else writeCaption();
    }
}

std::string shownText(const char* text, int length);
bool chooseEntry(const std::string& path);

// Queues the next queue line's command text, picks its menu entry or
// presses its key, when the lines above it have gone in; true when the wait
// is to return so that the loop fetches the command text. Text the command
// language refuses is reported as a menu item's is.
bool takeQueued()
{
    auto& q = gScript.queued;
    if (!queueDue()) return false;
    const Queued next = q.front();
    if (next.kind == Queued::Text && gPointWait && gReading && commandWaits()) {
        // Queued text ends a command waiting for a point as a menu item's
        // text does (a figure command reads it as its own input).
        if (gScript.strict) {
            failRun("line " + std::to_string(next.line) + ": queue while a command waits for a point (strict)");
            return false;
        }
        kvsys::debugOutput("note: line " + std::to_string(next.line) +
                           " queues text while a command waits for a point; the command takes it as a menu item's\n");
    }
    q.pop_front();
    if (next.kind == Queued::Choose) return chooseEntry(next.text);
    if (next.kind == Queued::Key) {
        // A key pressed in the main window runs the menu item bound to it, as
        // on a display; the wait ends so that the item's command text runs next.
        const int32_t status = BSSINP(next.press.code, next.press.modifiers);
        if (gTrace) kvsys::debugOutput("press " + next.press.text + " " + std::to_string(status) + "\n");
        if (status != 0) return false;
        BNACMD();
        return true;
    }
    const int32_t r = acQueueCommandText(next.text.data(), static_cast<int32_t>(next.text.size()));
    if (gTrace) kvsys::debugOutput("queue " + next.text + " " + std::to_string(r) + "\n");
    if (r != 0) {
        b1Report("SCRIPT", 10019 + r, r);
        return false;
    }
    return true;
}

// A menu text as the user reads it: an access-key mark "&" is drawn as the
// underline of the letter after it, "&&" as one "&". Shift-JIS aware.
std::string shownText(const char* text, int length)
{
    std::string shown;
    for (int i = 0; i < length; ++i) {
        if (m_aaachk(text + i) == 3 && i + 1 < length) {
            shown.append(text + i, 2);
            ++i;
            continue;
        }
        if (text[i] == '&' && i + 1 < length) ++i;
        shown += text[i];
    }
    return shown;
}

// The parts of a menu path "A|B|C" (Shift-JIS aware: a second byte may be '|').
std::vector<std::string> pathParts(const std::string& path)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < path.size(); ++i) {
        if (m_aaachk(path.data() + i) == 3 && i + 1 < path.size()) {
            parts.back().append(path, i, 2);
            ++i;
            continue;
        }
        if (path[i] == '|') parts.emplace_back();
        else parts.back() += path[i];
    }
    return parts;
}

// The position in menu of the entry the part names: the entry whose caption
// is the part, else the first that starts with it; -1 none. first: the menu
// bar's captions are matched by their start only, as "menu" matches them.
int entryOf(kvui::Hmenu menu, const std::string& part, bool first, std::string* caption)
{
    using namespace kvui;
    std::string raw(256, '\0');
    int prefix = -1;
    std::string prefixCaption;
    for (int k = 0; k < getMenuItemCount(menu); ++k) {
        const int n = getMenuString(menu, static_cast<uint32_t>(k), raw.data(), 256, MF_BYPOSITION);
        // The caption without the key name that follows a tab (no second
        // byte of Shift-JIS is a tab).
        std::string shown = shownText(raw.data(), std::max(n, 0));
        shown.resize(std::min(shown.size(), shown.find('\t')));
        if (first && !getSubMenu(menu, k)) continue;
        if (!first && shown == part) {
            *caption = shown;
            return k;
        }
        if (prefix < 0 && shown.compare(0, part.size(), part) == 0) {
            prefix = k;
            prefixCaption = shown;
        }
    }
    *caption = prefixCaption;
    return prefix;
}

// The drop-down (or submenu) a path opens, with the caption of its last part;
// 0 when a part names nothing.
kvui::Hmenu dropOf(kvui::Hmenu bar, const std::vector<std::string>& parts, size_t count, std::string* caption)
{
    kvui::Hmenu menu = bar;
    for (size_t i = 0; i < count && menu; ++i) {
        const int at = entryOf(menu, parts[i], i == 0, caption);
        menu = at < 0 ? 0 : kvui::getSubMenu(menu, at);
    }
    return menu;
}

// The entries of a drop-down of the main window's menu bar, as one line.
std::string menuLine(kvui::Hmenu bar, const std::string& start)
{
    using namespace kvui;
    const std::vector<std::string> parts = pathParts(start);
    std::string caption;
    if (const Hmenu drop = bar ? dropOf(bar, parts, parts.size(), &caption) : 0) {
        std::string line = "menu " + caption + ":";
        std::string text(256, '\0');
        for (int k = 0; k < getMenuItemCount(drop); ++k) {
            const uint32_t state = getMenuState(drop, static_cast<uint32_t>(k), MF_BYPOSITION);
            line += k == 0 ? " " : "|";
            // A submenu's state holds its item count in the high byte, which
            // can read as the separator flag.
            if (!getSubMenu(drop, k) && (state & MF_SEPARATOR)) {
                line += "-";
                continue;
            }
            if (state & MF_GRAYED) line += "~";
            if (state & MF_CHECKED) line += "*";
            const int got = getMenuString(drop, static_cast<uint32_t>(k), text.data(), 256, MF_BYPOSITION);
            line += shownText(text.data(), std::max(got, 0));
        }
        return line;
    }
    return "menu " + start + ": none";
}

// The item of an open menu window whose menu record is named menu (a popup
// the program opened) picked as a click picks it: its script runs. False
// when no such window is open or its item is missing or greyed.
bool chooseInMenuWindow(const std::string& menu, const std::string& item)
{
    int32_t id = 0;
    bnFindCommand(menu.data(), static_cast<int32_t>(menu.size()), &id);
    if (id == 0) return false;
    const MenuWindowEntry* shown = nullptr;
    int32_t index = 0;
    for (int32_t i = 1; i <= 50 && !shown; ++i) {
        const MenuWindowEntry* e = bnMenuWindowEntry(i);
        if (e && e->menu == id && (e->flags & kMenuShown) != 0) shown = e, index = i;
    }
    int32_t found = 0, n = 0, more = 0;
    if (shown) bnFindItemsByName(id, item.data(), static_cast<int32_t>(item.size()), &found, 1, &n, &more);
    if (!shown || n < 1 || found == 0 || bnItemIsDisabled(found) != 0) return false;
    // A popup that reports its pick to the window that opened it is clicked,
    // so that the window reads the pick as it reads a click.
    kvui::Hwnd pane = nullptr;
    if (shown->parent < 0 && shown->window > 0) bxPaneHandle(shown->window, 1, &pane);
    if (pane) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnItemRect(id, found, &x, &y, &w, &h);
        kvui::headless::clickAt(pane, kvui::MouseButton::Left, x + w / 2, y + h / 2);
        return true;
    }
    // Picked, the popup closes before the item's command runs, as a click
    // on it closes it.
    bnActivateItem(id, found);
    BNACMD();
    bnClosePickedPopup(index);
    return true;
}

// A "choose" line: the entry the path names is picked as a click on it picks
// it, and its command text runs; false (reported) when the path names none.
bool chooseEntry(const std::string& path)
{
    kvui::Hwnd main = nullptr;
    bxWindowHandle(151, &main);
    const kvui::Hmenu bar = main ? kvui::getMenu(main) : 0;
    const std::vector<std::string> parts = pathParts(path);
    std::string caption;
    const kvui::Hmenu drop = parts.size() >= 2 && bar ? dropOf(bar, parts, parts.size() - 1, &caption) : 0;
    if (!drop && parts.size() == 2 && chooseInMenuWindow(parts[0], parts[1])) {
        if (gTrace) kvsys::debugOutput("choose " + path + "\n");
        return true;
    }
    const int at = drop ? entryOf(drop, parts.back(), false, &caption) : -1;
    const uint32_t id = at >= 0 ? kvui::getMenuItemID(drop, at) : 0;
    if (id == 0 || id == kvui::kNoMenuItem) {
        if (gTrace) kvsys::debugOutput("choose " + path + ": none\n");
        b1Report("SCRIPT", 10025, 0);
        return false;
    }
    if (gTrace) kvsys::debugOutput("choose " + path + "\n");
    myEventState().wParam = static_cast<uintptr_t>(id);
    int32_t window = 151, event = 16;
    bnMenuEvent(&window, &event);
    BNACMD();
    return true;
}

// The entries of a drop-down of the main window's menu bar, as one line.
// The entries of the page an open menu window of menu record name shows (a
// popup the program opened), as menuLine writes a drop-down's; empty when
// no such window is open.
std::string menuWindowLine(const std::string& name)
{
    int32_t id = 0;
    bnFindCommand(name.data(), static_cast<int32_t>(name.size()), &id);
    const MenuWindowEntry* shown = nullptr;
    for (int32_t i = 1; i <= 50 && id != 0 && !shown; ++i) {
        const MenuWindowEntry* e = bnMenuWindowEntry(i);
        if (e && e->menu == id && (e->flags & kMenuShown) != 0) shown = e;
    }
    if (!shown) return "";
    std::string line = "menu " + name + ":";
    int32_t ids[64] = {}, count = 0, cursor = 0, k = 0;
    do {
        bnSearchItems(shown->page, ids, 64, &count, &cursor);
        for (int32_t i = 0; i < count; ++i, ++k) {
            // The item's name, by which choose finds it.
            char text[64] = {};
            int32_t length = 0;
            bnRecordName(ids[i], text, sizeof text, &length);
            length = std::clamp(length, 0, static_cast<int32_t>(sizeof text));
            while (length > 0 && text[length - 1] == ' ') --length;
            line += k == 0 ? " " : "|";
            if (bnItemIsDisabled(ids[i]) != 0) line += "~";
            line += std::string(text, static_cast<size_t>(length));
        }
    } while (cursor != 0 && count > 0);
    return line;
}

void listMenu(const std::string& start)
{
    kvui::Hwnd main = nullptr;
    bxWindowHandle(151, &main);
    std::string line = menuLine(main ? kvui::getMenu(main) : 0, start);
    if (line == "menu " + start + ": none")
        if (std::string popup = menuWindowLine(start); !popup.empty()) line = popup;
    kvsys::debugOutput(line + "\n");
}

// The main window's caption as the window system holds it.
void writeCaption()
{
    kvui::Hwnd main = nullptr;
    bxWindowHandle(151, &main);
    std::string text(1024, '\0');
    const int n = main ? kvui::getWindowText(main, text.data(), static_cast<int>(text.size())) : 0;
    text.resize(static_cast<size_t>(std::max(n, 0)));
    kvsys::debugOutput("caption " + text + "\n");
}

// The end of the input reaches a command that waits for a point: Esc is
// pressed for it, as a user ends a command (the first press may only take
// back its last point), with a note; with strict the run fails instead. What the script asked to see is looked at
// first, once the program has handled what it was given: at a turn with such lines left the wait reads on (Defer), and
// they are taken when it is idle.
enum class EndStep { None, Defer, Pressed };
EndStep endWaitingCommand(bool idle)
{
    if (!commandWaits() || gEscPresses >= kMaxEscPresses || gStatus != 0 || firstPendingLine() != kNoLine ||
        !gScript.picks.empty() || !gScript.keyins.empty() || kvui::headless::inputPending())
        return EndStep::None;
    if (!idle) {
        if (!gScript.barriers.empty()) return EndStep::Defer;
    } else {
        bnFlushItemRepaints();
        takeBarriers();
        if (!gScript.barriers.empty()) return EndStep::None;
    }
    if (gScript.strict) {
        failRun("the script ended while a command waited for a point (strict)");
        return EndStep::None;
    }
    if (gEscPresses++ == 0)
        kvsys::debugOutput("note: the script ended while a command waited for a point; Esc is pressed for it\n");
    kvui::headless::keyPress(kvui::VK_ESCAPE);
    return EndStep::Pressed;
}

// A line longer than the caller's line is refused whole with message 10026,
// since a cut statement must not run ("N = 3000" cut is "N = 30"); the next
// line of the script is read in its place.
int32_t scriptedKeyin(const char*, const char*, const char*, int32_t, char* buffer, int32_t capacity, int32_t* length)
{
    takeBarriers();
    *length = 0;
    for (;;) {
        if (gScript.keyins.empty()) {
            endOfInput();
            b1RequestEnd();
            return 1;
        }
        const Keyin next = gScript.keyins.front();
        gScript.keyins.pop_front();
        // Both forms measured in Shift-JIS bytes, the unit of the line and of the edit's limit.
        const std::string line = next.typed ? kv::codepage::utf8ToSjis(next.text) : next.text;
        if (line.size() > static_cast<size_t>(std::max(capacity, 0))) {
            b1Report("KEYIN", 10026, capacity);
            continue;
        }
        if (next.typed) {
            // Typed into the key-in window, then Enter, once the window waits.
            static std::u16string typed;
            typed = kv::codepage::utf8ToUtf16(next.text);
            b1SetKeyinTypist([] {
                kvui::headless::typeText(typed);
                kvui::headless::keyPress(kvui::VK_RETURN);
            });
            const int32_t r = keyin_read_line("", ">", "", 0, buffer, capacity, length);
            b1SetKeyinTypist(nullptr);
            return r;
        }
        std::memcpy(buffer, line.data(), line.size());
        *length = static_cast<int32_t>(line.size());
        return 0;
    }
}

int32_t scriptedPick(int32_t* event, int32_t* pick)
{
    // As the desktop's wait: the menus are brought up to date first (windows
    // opened or closed by scripts, the command mode's greying), and a cycle
    // that queued command text ends the wait without taking a pick.
    *event = 0;
    *pick = 999;
    if (bnRefreshCycle() == 1) return 0;
    bnFlushItemRepaints();
    takeBarriers();
    // Queued command text ends the wait, as a menu item's script does; so
    // does a key that runs a menu item.
    while (queueDue()) {
        if (takeQueued()) return 0;
        takeBarriers();
    }
    // Key-in lines wait in the script while the program waits in menu mode:
    // the mode is switched, as the user switches it to type a line.
    if (gScript.picks.empty() && gScript.queued.empty() && !gScript.keyins.empty() && b1MenuMode() == 1) {
        b1ToggleMenuMode();
        return 0;
    }
    if (gScript.picks.empty()) {
        endOfInput();
        b1RequestEnd();
        gEndAnswer = true;
        *pick = 999;
        return 0;
    }
    *event = gScript.picks.front().event;
    *pick = gScript.picks.front().status;
    gScript.picks.pop_front();
    return 0;
}

// A key line for view window n (sub-window 400 + n, which has no window
// definition) that the point input can read now.
bool viewKeyDue()
{
    if (gScript.windowInput.empty() || !firstInLine(gScript.windowInput.front().line)) return false;
    const int32_t window = gScript.windowInput.front().window;
    if (window <= 400 || window > 500 || gScript.windowInput.front().key == 0) return false;
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(window, 2, &pane);
    return pane != nullptr;
}

// The script's answer to a point wait: 1 with (source, code) when the
// script answers it (a queued pick, or the end), 0 when the point input is to
// read the window layer, into which the script's clicks and moves go.
int32_t scriptPointTurn(int32_t* source, int32_t* code)
{
    gPointWait = false;
    gExhausted = false;
    gQueuedWait = false;
    // A release for a window that its press closed has nowhere to go: it is
    // dropped here, so that the wait goes on with what follows it.
    while (mouseDue() && gScript.mouse.front().kind == Mouse::Up) {
        kvui::Hwnd pane = nullptr;
        bxPaneHandle(gScript.mouse.front().sub, gScript.mouse.front().pane, &pane);
        if (pane) break;
        if (gTrace) kvsys::debugOutput("mouse release " + std::to_string(gScript.mouse.front().sub) + " dropped\n");
        gScript.mouse.pop_front();
    }
    int32_t event = 0, pick = 0;
    if (gScript.picks.empty()) {
        // As the desktop's wait: the menus are brought up to date first, and
        // a cycle that queued command text ends the wait. What the script
        // asks to see looks at the program as it waits now, before the input
        // below it goes in.
        if (bnRefreshCycle() == 1) {
            *source = 0;
            *code = 999;
            return 1;
        }
        bnFlushItemRepaints();
        takeBarriers();
    }
    // Queued text goes in while the wait reads the window layer, so that the
    // view input loop running the wait fetches it as a menu item's.
    const bool queued = gScript.picks.empty() && queueDue();
    // Clicks already injected are read before the script answers the wait itself.
    const bool unread = gScript.picks.empty() && kvui::headless::inputPending();
    if (!queued && !unread && (!gScript.picks.empty() || (!mouseDue() && !windowKeyDue() && !viewKeyDue()))) {
        // A command still waiting at the end of the input is given Esc first.
        if (endWaitingCommand(false) != EndStep::None) {
            gPointWait = true;
            return 0;
        }
        gEndAnswer = false;
        scriptedPick(&event, &pick);
        *source = event;
        *code = pick;
        if (gEndAnswer) {
            // The end reaches a waiting command as 999 (ended by another
            // command), which every wait takes as its end; a loop that asks
            // again regardless would never let the run end.
            if (++gWaitsAfterEnd > kMaxWaitsAfterEnd) {
                kvsys::debugOutput("SCRIPT the program still asks for points after the end of its input\n");
                std::_Exit(3);
            }
        }
        return 1;
    }
    gPointWait = true;
    return 0;
}

// The box the script replaced: the shell's own asks of a guidance message
// are scripted, a caller's box with its own guidance text is not.
int32_t (*gShownTextBox)(int32_t, int32_t, int32_t, const char*, const char*, const char*, char*, int32_t,
                         int32_t*) = nullptr;

int32_t scriptedTextBox(int32_t x, int32_t y, int32_t guidance, const char* guideText, const char* prompt,
                        const char* defaultText, char* buffer, int32_t capacity, int32_t* length)
{
    if (guidance < 0 && gShownTextBox)
        return gShownTextBox(x, y, guidance, guideText, prompt, defaultText, buffer, capacity, length);
    return scriptedKeyin(nullptr, nullptr, nullptr, 0, buffer, capacity, length) == 0 ? 0 : -1;
}

// Shift and Ctrl of a press stay down over its release, which the program
// reads with them held (a Ctrl-drag drops a copy), and come up at the
// script's next action.
bool gShiftHeld = false, gCtrlHeld = false, gLetGo = false;

void letGoHeldKeys()
{
    if (!gLetGo) return;
    gLetGo = false;
    if (gShiftHeld) kvui::headless::keyUp(kvui::VK_SHIFT), gShiftHeld = false;
    if (gCtrlHeld) kvui::headless::keyUp(kvui::VK_CONTROL), gCtrlHeld = false;
}

// The next mouse action of the script into the window layer, at its pane's
// pixel; false when there is none or its pane is not there (dropped).
// withPress: it goes in with the press before it.
// A value typed into a cell of the status bar is taken only by Enter (or
// Tab, Up, Down); a click elsewhere ends the typing without it and is not a
// point. The line of such typing not yet ended, 0 for none.
constexpr int32_t kStatusBar = 152;
size_t gStatusTyping = 0;

void noteStatusTyping(const WindowInput& w)
{
    if (w.window != kStatusBar) return;
    if (w.key == 0) gStatusTyping = w.line;
    else if (w.key == 13 || w.key == 9 || w.key == 27 || w.key == 38 || w.key == 40) gStatusTyping = 0;
}

// A press that ends such typing says so; a strict script fails there.
bool pressEndsStatusTyping(const Mouse& m)
{
    if (gStatusTyping == 0 || m.kind != Mouse::Down || m.sub == kStatusBar) return false;
    const std::string why = "line " + std::to_string(m.line) +
                            ": the click ends the value typed on the status bar at line " +
                            std::to_string(gStatusTyping) + " without taking it (end the value with key 152 13)";
    gStatusTyping = 0;
    if (gScript.strict) {
        failRun(why + " (strict)");
        return true;
    }
    kvsys::debugOutput("note: " + why + "\n");
    return false;
}

bool injectMouse(bool withPress = false)
{
    if (!mouseDue()) return false;
    letGoHeldKeys();
    if (pressEndsStatusTyping(gScript.mouse.front())) return false;
    const Mouse m = gScript.mouse.front();
    gScript.mouse.pop_front();
    if (m.kind == Mouse::Wait) {
        kvui::headless::advance(static_cast<uint32_t>(m.milliseconds));
        return true;
    }
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(m.sub, m.pane, &pane);
    if (!pane) {
        b1Report("SCRIPT", 0, m.sub);
        return false;
    }
    kvui::Point p{m.x, m.y};
    kvui::clientToScreen(pane, &p);
    if (gTrace) {
        static const char* const kKinds[] = {"press", "release", "move"};
        kvsys::debugOutput(std::string("mouse ") + kKinds[m.kind] + " " + std::to_string(m.sub) + " " +
                           std::to_string(m.x) + " " + std::to_string(m.y) + "\n");
    }
    if (m.kind == Mouse::Move) {
        kvui::headless::mouseMove(p.x, p.y);
    } else if (m.kind == Mouse::Down) {
        if (m.shift && !gShiftHeld) kvui::headless::keyDown(kvui::VK_SHIFT), gShiftHeld = true;
        if (m.ctrl && !gCtrlHeld) kvui::headless::keyDown(kvui::VK_CONTROL), gCtrlHeld = true;
        kvui::headless::mouseDown(m.button, p.x, p.y);
        // A click is quick: its release is there before the press is read,
        // so that nothing takes it for a button held down. A press right
        // after a press goes in with it: the two make a chord.
        if (mouseDue() && (m.click || gScript.mouse.front().kind == Mouse::Down)) {
            injectMouse(true);
        } else if (!withPress && m.button == kvui::MouseButton::Right && mouseDue() &&
                   gScript.mouse.front().kind == Mouse::Move) {
            // A right drag is on its way before the press is read: the view
            // windows tell a gesture from a long press by that first move.
            injectMouse(true);
        }
    } else {
        kvui::headless::mouseUp(m.button, p.x, p.y);
        gLetGo = gShiftHeld || gCtrlHeld;
    }
    return true;
}

// A scripted answer is what the user types into the dialog's name field:
// "~", "~/..." and a name relative to the folder the dialog opens in are
// read as the dialog reads them (a list of several files stays as given).
FileDialogAnswer typedAnswer(const FileDialogRequest& r, FileDialogAnswer a)
{
    if (!a.chosen || a.result.find('\0') != std::string::npos) return a;
    const kvui::TypedPath typed =
        kvui::resolveTypedPath(kvui::fileDialogStartFolder(r.folder), a.result, kvui::homeFolder());
    if (!typed.valid) return a;
    a.result = kvsys::programPath(typed.native);
    kvui::rememberFileDialogFolder(a.result);
    return a;
}

void install()
{
    gInstalled = true;
    gStatus = 0;
    gEscPresses = 0;
    gStatusTyping = 0;
    gWaitsAfterEnd = 0;
    // Window input goes in one press (or one text) each time the program
    // waits with nothing to do while the sub-window it is meant for is open;
    // the point input's mouse actions go in while it reads the window layer.
    kvui::headless::setIdleHandler([] {
        if (gPointWait || gViewWait || gReading) {
            // Pictures asked for above the next queue line show what the
            // lines before it did.
            takeBarriers();
            // One queued text at a time: a wait that goes on after taking one
            // (a message box's loop inside the command running) takes the
            // next only once the loop has fetched it. Each text queued is a
            // level above the one before and runs first: an END queued from
            // the box of the MESSAGE above it ran before the text between.
            while (queueDue() && !gQueuedWait) {
                letGoHeldKeys();
                gQueuedWait = takeQueued();
                if (gQueuedWait) return false;
                takeBarriers();
            }
        }
        const auto keyDue = [] { return windowKeyDue() || (gPointWait && viewKeyDue()); };
        const auto pressKey = [] {
            letGoHeldKeys();
            const WindowInput next = gScript.windowInput.front();
            gScript.windowInput.pop_front();
            noteStatusTyping(next);
            if (gTrace && next.key != 0)
                kvsys::debugOutput("key " + std::to_string(next.window) + " " + std::to_string(next.key) +
                                   (next.alt ? " alt" : "") + "\n");
            if (!next.entry.empty()) {
                if (!clickEntry(next.window, next.entry))
                    failRun("line " + std::to_string(next.line) + ": the drop-down has no such entry");
                return true;
            }
            if (next.key != 0 && next.alt) {
                kvui::headless::keyDown(kVkAlt);
                kvui::headless::keyPress(next.key);
                kvui::headless::keyUp(kVkAlt);
            } else if (next.key != 0) {
                kvui::headless::keyPress(next.key);
            } else kvui::headless::typeText(next.text);
            return true;
        };
        // A view command's own wait takes the clicks, moves and window keys
        // in the script's order; with nothing left for it the input ends.
        if (gViewWait) {
            takeBarriers();
            if (mouseDue()) return injectMouse();
            if (keyDue()) return pressKey();
            takeBarriers();
            letGoHeldKeys();
            gExhausted = true;
            return false;
        }
        if (gPointWait) {
            takeBarriers();
            if (injectMouse()) return true;
            // Keys and text for a sub-window the wait opened (a cell typed
            // into on the status bar) or for a view window (the edit
            // command's Delete) go in in the script's order too.
            if (keyDue()) return pressKey();
            takeBarriers();
            letGoHeldKeys();
            // Only while the point input itself reads: a box a command shows
            // on its way waits here too.
            if (gReading && endWaitingCommand(true) == EndStep::Pressed) return true;
            gExhausted = true;
            return false;
        }
        return keyDue() ? pressKey() : false;
    });
    for (int a : gScript.boxes) kvui::pushModalAnswer(a);
    ajwScriptColour(nullptr);
    for (const auto& c : gScript.colours) ajwScriptColour(c.data());
    for (int a : gScript.prompts) kvsys::pushScriptedAnswer(a);
    if (!gScript.fullFolder.empty()) m_aiTestDiskFull(gScript.fullFolder.c_str());
    ShellApi waits = kv::shell::api();
    if (waits.inputTextBox != scriptedTextBox) gShownTextBox = waits.inputTextBox;
    waits.readKeyinLine = scriptedKeyin;
    waits.inputTextBox = scriptedTextBox;
    kv::lateTable<ShellApi>().install(&waits);
    // With point input bound the waits go through it, which asks the script
    // first (b1ScriptPointTurn); without it the script answers them itself.
    if (!pointInputBound()) {
        InputApi input = kv::input::api();
        input.aqPoint = [](int32_t* source, int32_t* code, double* point) {
            point[0] = point[1] = point[2] = 0.0;
            return scriptedPick(source, code);
        };
        kv::lateTable<InputApi>().install(&input);
    }
    kv::shell::ShellDropHooks drops{};
    drops.droppedFileCount = [] { return static_cast<int32_t>(gScript.drops.size()); };
    drops.droppedFile = [](int32_t n, char* buffer, int32_t capacity, int32_t* length) {
        *length = 0;
        if (n < 0 || n >= static_cast<int32_t>(gScript.drops.size())) return 0;
        const std::string& d = gScript.drops[static_cast<size_t>(n)];
        if (static_cast<int32_t>(d.size()) > capacity) return 0;
        std::memcpy(buffer, d.data(), d.size());
        *length = static_cast<int32_t>(d.size());
        return 0;
    };
    drops.droppedFilesFree = [] { gScript.drops.clear(); };
    kv::shell::setShellDropHooks(&drops);
    setFileDialogBackend([](const FileDialogRequest& r) {
        if (gScript.files.empty()) return FileDialogAnswer{};
        FileDialogAnswer a = gScript.files.front();
        gScript.files.pop_front();
        return typedAnswer(r, std::move(a));
    });
}

}  // namespace

bool b1LoadTestScript(const std::string& nativePath, std::string* error)
{
    std::ifstream in(nativePath, std::ios::binary);
    if (!in) {
        if (error) *error = "the test script cannot be read";
        return false;
    }
    Script s;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.size() > 4096 || !parseLine(line, static_cast<size_t>(number), s)) {
            if (error) *error = "line " + std::to_string(number) + " of the test script is not a directive";
            return false;
        }
    }
    gScript = std::move(s);
    install();
    return true;
}

int32_t b1ScriptPointTurn(int32_t* source, int32_t* code)
{
    if (!gInstalled) return 0;
    return scriptPointTurn(source, code);
}

bool b1ScriptWaitExhausted()
{
    // Once the script's input has ended, a later wait on the window layer
    // with nothing left ends too (the loop a view command returned to).
    static bool ended = false;
    const bool nothingLeft = gScript.mouse.empty() && gScript.queued.empty() && gScript.windowInput.empty();
    const bool was = ((gPointWait || gViewWait) && gExhausted) || (ended && nothingLeft && gInstalled);
    if (was) gPointWait = gExhausted = false;
    if (was && nothingLeft) ended = true;
    if (was) endOfInput();
    return was;
}

bool b1ScriptQueuedWait()
{
    const bool was = gQueuedWait;
    gQueuedWait = false;
    if (was) gExhausted = false;
    return was;
}

void b1ScriptViewWait(bool on, bool reading)
{
    gReading = reading && gInstalled;
    gViewWait = on && gInstalled;
    if (!on) gExhausted = gExhausted && gPointWait;
}

void b1InstallEmptyScript()
{
    gScript = Script{};
    install();
}

int32_t b1ScriptExitStatus() { return gStatus; }

void b1ScriptBetweenCommands(bool on)
{
    gBetween += on ? 1 : -1;
    if (gBetween < 0) gBetween = 0;
}

void b1SetTrace(bool on) { gTrace = on; }
bool b1Trace() { return gTrace; }
