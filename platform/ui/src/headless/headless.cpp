// The headless backend: a virtual clock, input from the test, snapshots.
//
// Invariants
//  - The clock never goes back; it moves by advance(), sleep() and by a wait
//    that jumps to the next due timer.
//  - A wait jumps to a timer only while that timer falls due within the idle
//    time limit after the last input, so a program with periodic timers and
//    no more input comes to an end instead of ticking forever.
#include "kvui/headless.h"

#include <algorithm>
#include <cstring>

#include "core/state.h"
#include "menu/hooks.h"

namespace kvui {
void resetSounds();
namespace headless {
namespace {

// One instance, from instance(), holds all the state the free functions below change. Time passes
// only when something adds to clock, so a run gives the same times whatever the speed of the
// machine.
class HeadlessBackend final : public Backend {
public:
    uint64_t clock = 1000;
    uint64_t lastInput = 1000;
    uint32_t idleLimit = 60000;
    // Asked first in every wait. Returning true means it supplied input, which also restarts the
    // idle time limit.
    std::function<bool()> idle;
    std::vector<Tone> tones;

    uint64_t now() override { return clock; }
    void beep(uint32_t frequency, uint32_t milliseconds) override {
        tones.push_back({frequency, milliseconds});
        // A beep takes its full length of virtual time, as a blocking call would, but does not
        // count as input: it uses up part of the idle time limit.
        clock += milliseconds;
    }
    void sleep(uint32_t milliseconds) override { clock += milliseconds; }
    // The idle handler comes before the timers, so a test can feed input before time jumps. With
    // lastInput 1000 and the limit 60000, a timer due at 61000 still fires, while one due at 61001
    // gives Exhausted.
    Wake wait(uint64_t nextTimerDue) override {
        if (idle && idle()) {
            lastInput = clock;
            return Wake::Input;
        }
        if (nextTimerDue != kNoTimer && nextTimerDue <= lastInput + idleLimit) {
            // An overdue timer leaves the clock where it is: max keeps it from going back.
            clock = std::max(clock, nextTimerDue);
            return Wake::Timer;
        }
        return Wake::Exhausted;
    }
};

HeadlessBackend& instance() {
    static HeadlessBackend b;
    return b;
}

void noteInput() { instance().lastInput = instance().clock; }

// Draws a window and its visible descendants into dst. Both at (the window's top left corner) and
// clip are in dst's coordinates. Each window applies its own colour key and alpha.
void blitTree(Surface& dst, Hwnd hwnd, Point at, Rect clip) {
    // Has to come before the surface is read below, or the copy would miss what OpenGL presented
    // last.
    core::glSurfaceWanted(hwnd);
    core::Window* w = core::find(hwnd);
    if (!w) return;
    const Surface& src = w->surface;
    // Clipping to the source as well as to dst keeps both row pointers in range. With at.x = -5
    // and a source 20 wide, the area covers columns 0 to 15 of dst and reading starts at source
    // column 5.
    Rect area = intersect(intersect(clip, {at.x, at.y, at.x + src.width, at.y + src.height}), {0, 0, dst.width, dst.height});
    bool keyed = (w->exStyle & WS_EX_LAYERED) && (w->layeredFlags & LWA_COLORKEY);
    // Alpha 255 is opaque, so such a window without a key takes the plain row copy.
    bool blended = (w->exStyle & WS_EX_LAYERED) && (w->layeredFlags & LWA_ALPHA) && w->layeredAlpha != 255;
    uint32_t key = pixelFromColorRef(w->layeredKey);
    uint32_t a = w->layeredAlpha;
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* d = dst.row(y) + area.left;
        const uint32_t* s = src.row(y - at.y) + (area.left - at.x);
        if (!keyed && !blended) {
            std::memcpy(d, s, sizeof(uint32_t) * static_cast<size_t>(area.width()));
            continue;
        }
        for (int x = 0; x < area.width(); ++x) {
            // The top byte is dropped so that it cannot spoil the comparison with the key.
            uint32_t p = s[x] & 0xFFFFFFu;
            if (keyed && p == key) continue;
            if (blended) {
                uint32_t q = d[x], out = 0;
                for (int sh = 0; sh <= 16; sh += 8) {
                    // Blends one 8-bit channel, rounding to nearest. For 200 over 100 with alpha
                    // 128: (25600 + 12700 + 127) / 255 = 150.
                    uint32_t c = (((p >> sh) & 0xFF) * a + ((q >> sh) & 0xFF) * (255 - a) + 127) / 255;
                    out |= c << sh;
                }
                p = out;
            }
            d[x] = p;
        }
    }
    Point origin{at.x + w->client.left, at.y + w->client.top};
    // Children are placed from the client origin and cut to the client area, so they never cover
    // the parent's frame.
    Rect childClip = intersect(clip, {origin.x, origin.y, origin.x + w->client.width(), origin.y + w->client.height()});
    if (childClip.empty()) return;
    std::vector<Hwnd> kids = w->children;
    // The first child in the list is the topmost, so drawing runs from the back. A hidden child is
    // skipped with its whole subtree.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        core::Window* k = core::find(*it);
        if (!k || !(k->style & WS_VISIBLE)) continue;
        blitTree(dst, *it, {origin.x + k->rect.left, origin.y + k->rect.top}, childClip);
    }
}

// Adds a window before its children, so out reads as a depth-first tree and depth gives the
// nesting.
void listTree(std::vector<WindowInfo>& out, Hwnd hwnd, int depth) {
    core::Window* w = core::find(hwnd);
    if (!w) return;
    core::State& s = core::state();
    WindowInfo i;
    i.hwnd = hwnd;
    // At depth 0 the parent is reported as null, whatever the window itself holds.
    i.parent = depth ? w->parent : nullptr;
    i.owner = w->owner;
    i.depth = depth;
    i.className = w->cls->info.className;
    i.text = w->text;
    i.window = core::windowScreenRect(*w);
    Point o = core::clientScreenOrigin(*w);
    i.client = {o.x, o.y, o.x + w->client.width(), o.y + w->client.height()};
    i.style = w->style;
    i.exStyle = w->exStyle;
    i.visible = (w->style & WS_VISIBLE) != 0;
    i.enabled = !(w->style & WS_DISABLED);
    i.minimized = (w->style & WS_MINIMIZE) != 0;
    i.maximized = (w->style & WS_MAXIMIZE) != 0;
    i.active = s.active == hwnd;
    i.focused = s.focus == hwnd;
    i.captured = s.capture == hwnd;
    out.push_back(i);
    for (Hwnd c : std::vector<Hwnd>(w->children)) listTree(out, c, depth + 1);
}

}  // namespace

// Drops the idle handler and the tones too, so nothing from one test reaches the next. The clock
// is back at its start before the window system is reset.
void reset() {
    HeadlessBackend& b = instance();
    setBackend(&b);
    b.clock = 1000;
    b.lastInput = 1000;
    b.idleLimit = 60000;
    b.idle = {};
    b.tones.clear();
    resetSounds();
    resetWindowSystem();
}

uint64_t now() { return instance().clock; }
// Unlike sleep(), this counts as input: the idle time limit runs anew from the new time.
void advance(uint32_t milliseconds) {
    instance().clock += milliseconds;
    noteInput();
}
void setIdleHandler(std::function<bool()> handler) { instance().idle = std::move(handler); }
void setIdleTimeLimit(uint32_t milliseconds) { instance().idleLimit = milliseconds; }

void mouseMove(int x, int y) {
    noteInput();
    inputMouseMove({x, y});
}
// The button call takes no position, so the pointer must be moved there first.
void mouseDown(MouseButton button, int x, int y) {
    mouseMove(x, y);
    inputMouseButton(button, true);
}
void mouseUp(MouseButton button, int x, int y) {
    mouseMove(x, y);
    inputMouseButton(button, false);
}
void click(MouseButton button, int x, int y) {
    mouseDown(button, x, y);
    inputMouseButton(button, false);
}
// No time is added between the two clicks.
void doubleClick(MouseButton button, int x, int y) {
    click(button, x, y);
    click(button, x, y);
}
// Here x and y are client coordinates of hwnd; click() takes screen coordinates.
void clickAt(Hwnd hwnd, MouseButton button, int x, int y) {
    Point p{x, y};
    clientToScreen(hwnd, &p);
    click(button, p.x, p.y);
}
void moveAt(Hwnd hwnd, int x, int y) {
    Point p{x, y};
    clientToScreen(hwnd, &p);
    mouseMove(p.x, p.y);
}
void wheel(int x, int y, int delta) {
    mouseMove(x, y);
    inputWheel(delta);
}
void keyDown(int vk) {
    noteInput();
    inputKey(vk, true);
}
void keyUp(int vk) {
    noteInput();
    inputKey(vk, false);
}
// repeats counts the presses after the first. The first repeat comes after 500 ms and later ones
// after 33 ms each, so three repeats take 566 ms before the key goes up.
void keyPress(int vk, int repeats) {
    keyDown(vk);
    for (int i = 0; i < repeats; ++i) {
        instance().clock += i == 0 ? 500 : 33;
        noteInput();
        inputKey(vk, true, true);
    }
    keyUp(vk);
}
// Sends characters only, with no key presses. A character outside the 16-bit range arrives as two
// calls, one for each surrogate.
void typeText(std::u16string_view text) {
    noteInput();
    for (char16_t c : text) inputChar(c);
}
bool dropFiles(int x, int y, const std::vector<std::string>& names) {
    noteInput();
    return inputDropFiles({x, y}, names);
}
bool inputPending() {
    const auto& queue = core::state().queue;
    return std::any_of(queue.begin(), queue.end(), [](const core::QueueEntry& e) { return e.raw; });
}
// The answer is written when the callback runs, so result, unless null, must stay valid until
// then.
void sendFromOutside(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam, LResult* result) {
    noteInput();
    queueIncomingSend(hwnd, message, wParam, lParam, [result](LResult r) {
        if (result) *result = r;
    });
}

void answerNextModal(int answer) { pushModalAnswer(answer); }

std::vector<WindowInfo> listWindows() {
    std::vector<WindowInfo> out;
    for (Hwnd h : topLevelWindows()) listTree(out, h, 0);
    return out;
}

Hcursor currentCursor() { return getCursor(); }
std::vector<Tone> beeps() { return instance().tones; }

// Pending frames are painted first so that the surfaces are current. The window itself is drawn
// even when hidden, as only children are tested for visibility. An unknown handle gives an empty
// surface.
Surface composeWindow(Hwnd hwnd, uint32_t background) {
    core::paintPendingFrames(getDesktopWindow());
    core::Window* w = core::find(hwnd);
    if (!w) return {};
    Surface out(w->surface.width, w->surface.height, background);
    blitTree(out, hwnd, {0, 0}, {0, 0, out.width, out.height});
    return out;
}

// Starts from a copy of the desktop's surface and lays the top-level windows on it from back to
// front.
Surface composeScreen() {
    core::paintPendingFrames(getDesktopWindow());
    core::Window& d = core::desktopWindow();
    Surface out = d.surface;
    std::vector<Hwnd> tops = d.children;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        core::Window* w = core::find(*it);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        blitTree(out, *it, {w->rect.left, w->rect.top}, {0, 0, out.width, out.height});
    }
    return out;
}

// Windows in over are drawn in the order given, the last on top, and cut to the surface of hwnd.
// With hwnd at (100, 50), one at (120, 80) lands at (20, 30).
Surface composeWindowWith(Hwnd hwnd, const std::vector<Hwnd>& over) {
    Surface out = composeWindow(hwnd);
    core::Window* w = core::find(hwnd);
    if (!w || out.width == 0) return out;
    for (Hwnd h : over) {
        core::Window* o = core::find(h);
        if (!o || h == hwnd || !(o->style & WS_VISIBLE)) continue;
        blitTree(out, h, {o->rect.left - w->rect.left, o->rect.top - w->rect.top}, {0, 0, out.width, out.height});
    }
    return out;
}

bool snapshotWindowWith(Hwnd hwnd, const std::vector<Hwnd>& over, const std::string& pngPath) {
    if (!isWindow(hwnd)) return false;
    return savePng(composeWindowWith(hwnd, over), pngPath);
}

bool snapshotWindow(Hwnd hwnd, const std::string& pngPath) {
    if (!isWindow(hwnd)) return false;
    return savePng(composeWindow(hwnd), pngPath);
}

bool snapshotScreen(const std::string& pngPath) { return savePng(composeScreen(), pngPath); }

}  // namespace headless

namespace core {
Backend* headlessBackendInstance() { return &headless::instance(); }
}  // namespace core

}  // namespace kvui
