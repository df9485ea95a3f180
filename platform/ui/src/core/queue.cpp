// The message queue: sent, posted and incoming messages, raw input turned
// into window messages when taken, WM_PAINT and WM_TIMER made on demand,
// timers, key and cursor state, dropped files.
//
// Order of delivery in one wait: incoming sends run first (re-entrantly,
// inside the wait); then posted messages and input in arrival order; then
// WM_QUIT; then WM_PAINT; then due timers. A raw mouse event is aimed
// (capture, hit test, double click) when it is looked at, and it activates
// windows only when it is taken.
//
// Invariants
//  - Consecutive raw mouse moves are coalesced into the last one.
//  - A timer yields at most one WM_TIMER per period; its next due time is
//    counted from the moment its WM_TIMER is taken.
//  - A wait lets the backend hand over arrived input before it gives out a
//    due timer, so a timer that is always due never starves the input.
//  - keyState changes only when a message is taken; asyncState when input
//    arrives.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/state.h"

namespace kvui {
namespace core {

namespace {
constexpr int kExhaustedLimit = 100000;
constexpr int kPaintRepeatLimit = 1000;

uint8_t& keyOf(std::array<uint8_t, 256>& a, int vk) { return a[static_cast<size_t>(vk & 0xFF)]; }

int logicalButton(int physical) {
    if (physical == 2) return 2;
    return state().swapButtons ? 1 - physical : physical;
}

uint32_t mouseKeyFlags() {
    State& s = state();
    uint32_t f = 0;
    if (keyOf(s.keyState, VK_LBUTTON) & 0x80) f |= MK_LBUTTON;
    if (keyOf(s.keyState, VK_RBUTTON) & 0x80) f |= MK_RBUTTON;
    if (keyOf(s.keyState, VK_MBUTTON) & 0x80) f |= MK_MBUTTON;
    if (keyOf(s.keyState, VK_SHIFT) & 0x80) f |= MK_SHIFT;
    if (keyOf(s.keyState, VK_CONTROL) & 0x80) f |= MK_CONTROL;
    return f;
}

constexpr uint32_t kDownMsg[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr int kButtonVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
constexpr uint32_t kButtonMk[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};

struct Converted {
    bool valid = false;
    Msg msg;
    int hit = HTCLIENT;
};

// Aims a raw event. With commit the key state, double-click memory and
// activation are updated; the result's valid is false when the event was
// eaten (no target, or swallowed by a mouse activation).
Converted convert(const RawInput& in, bool commit) {
    State& s = state();
    Converted c;
    c.msg.time = in.time;
    c.msg.pt = in.pt;
    switch (in.kind) {
    case RawInput::MouseMove:
    case RawInput::MouseButton: {
        Hwnd target = s.capture;
        if (!find(target)) {
            target = windowFromPoint(in.pt);
            if (!target) return c;
            Hwnd root = rootOf(target);
            if (!isWindowEnabled(root) || !isWindowEnabled(target)) return c;
            LResult hit = sendMessage(target, WM_NCHITTEST, 0, makeLParam(in.pt.x, in.pt.y));
            c.hit = static_cast<int>(hit);
            if (!find(target)) return c;
        }
        int lb = logicalButton(in.button);
        uint32_t message = WM_MOUSEMOVE;
        uint32_t flags = mouseKeyFlags();
        if (in.kind == RawInput::MouseButton) {
            message = in.down ? kDownMsg[lb] : kDownMsg[lb] + 1;
            if (in.down) flags |= kButtonMk[lb];
            else flags &= ~kButtonMk[lb];
        }
        bool client = c.hit == HTCLIENT;
        if (!client) message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        bool dbl = false;
        if (in.kind == RawInput::MouseButton && in.down) {
            const ClickMemory& last = s.lastClick;
            bool dblAllowed = !client || (find(target)->cls->info.style & CS_DBLCLKS);
            if (dblAllowed && last.valid && last.hwnd == target && last.message == message &&
                in.time - last.time <= 500u && std::abs(in.pt.x - last.pt.x) <= 2 && std::abs(in.pt.y - last.pt.y) <= 2) {
                message += 2;
                dbl = true;
            }
        }
        if (client) {
            Point p = in.pt;
            screenToClient(target, &p);
            c.msg.wParam = flags;
            c.msg.lParam = makeLParam(p.x, p.y);
        } else {
            c.msg.wParam = static_cast<WParam>(static_cast<intptr_t>(c.hit));
            c.msg.lParam = makeLParam(in.pt.x, in.pt.y);
        }
        c.msg.hwnd = target;
        c.msg.message = message;
        c.valid = true;
        if (!commit) return c;
        if (in.kind == RawInput::MouseButton) {
            keyOf(s.keyState, kButtonVk[lb]) = in.down ? 0x80 : 0;
            if (in.down) s.lastClick = dbl ? ClickMemory{} : ClickMemory{target, message, in.time, in.pt, true};
        }
        if (in.kind == RawInput::MouseButton && in.down && client) {
            // Every ancestor hears of a press in a child (this is how an MDI client
            // learns that one of its children was clicked).
            Hwnd h = target;
            while (Window* x = find(h)) {
                if (!(x->style & WS_CHILD) || (x->exStyle & WS_EX_NOPARENTNOTIFY)) break;
                Hwnd parent = x->parent;
                Point p = in.pt;
                screenToClient(parent, &p);
                sendMessage(parent, WM_PARENTNOTIFY, makeWParam(static_cast<int>(kDownMsg[lb]), 0), makeLParam(p.x, p.y));
                h = parent;
            }
            if (!find(target)) {
                c.valid = false;
                return c;
            }
        }
        if (in.kind == RawInput::MouseButton && in.down) {
            Hwnd root = rootOf(target);
            if (root && root != s.active && !(find(root)->exStyle & WS_EX_NOACTIVATE)) {
                LResult ma = sendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WParam>(root), makeLParam(c.hit, static_cast<int>(message)));
                if (ma != MA_NOACTIVATE && ma != MA_NOACTIVATEANDEAT && find(root)) activate(root, WA_CLICKACTIVE);
                if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) {
                    c.valid = false;
                    return c;
                }
            }
        }
        if (find(target) && !s.capture)
            sendMessage(target, WM_SETCURSOR, reinterpret_cast<WParam>(target), makeLParam(c.hit, static_cast<int>(message)));
        c.valid = find(target) != nullptr;
        return c;
    }
    case RawInput::Wheel: {
        Hwnd target = find(s.focus) ? s.focus : s.active;
        if (!find(target)) return c;
        c.msg.hwnd = target;
        c.msg.message = WM_MOUSEWHEEL;
        c.msg.wParam = (static_cast<WParam>(static_cast<uint16_t>(static_cast<int16_t>(in.delta))) << 16) | mouseKeyFlags();
        c.msg.lParam = makeLParam(in.pt.x, in.pt.y);
        c.valid = true;
        return c;
    }
    case RawInput::Key: {
        bool noFocus = !find(s.focus);
        Hwnd target = noFocus ? s.active : s.focus;
        if (!find(target)) return c;  // nobody to tell: the event is dropped
        bool alt = (keyOf(s.keyState, VK_MENU) & 0x80) || (in.vk == VK_MENU && in.down);
        bool ctrl = (keyOf(s.keyState, VK_CONTROL) & 0x80) != 0;
        bool sys = noFocus || in.vk == VK_F10 || (alt && !ctrl);
        bool wasDown = (keyOf(s.keyState, in.vk) & 0x80) != 0 || in.repeat;
        uint32_t l = 1u | (static_cast<uint32_t>(in.vk & 0xFF) << 16);
        if (alt) l |= 1u << 29;
        if (in.down) {
            if (wasDown) l |= 1u << 30;
        } else {
            l |= (1u << 30) | (1u << 31);
        }
        c.msg.hwnd = target;
        c.msg.message = in.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        c.msg.wParam = static_cast<WParam>(in.vk);
        c.msg.lParam = static_cast<LParam>(static_cast<int32_t>(l));
        c.valid = true;
        if (commit) {
            uint8_t& k = keyOf(s.keyState, in.vk);
            if (in.down) k = static_cast<uint8_t>(0x80 | ((k & 0x80) ? (k & 1) : ((k & 1) ^ 1)));
            else k = static_cast<uint8_t>(k & 1);
        }
        return c;
    }
    case RawInput::Char: {
        Hwnd target = s.focus;
        if (!find(target)) return c;
        c.msg.hwnd = target;
        c.msg.message = WM_CHAR;
        c.msg.wParam = in.ch;
        c.msg.lParam = 1;
        c.valid = true;
        return c;
    }
    }
    return c;
}

void processIncoming() {
    State& s = state();
    while (!s.incoming.empty()) {
        IncomingSend in = std::move(s.incoming.front());
        s.incoming.pop_front();
        ++s.sendDepth;
        LResult r = sendMessage(in.hwnd, in.message, in.wParam, in.lParam);
        --state().sendDepth;
        if (in.done) in.done(r);
    }
}

std::vector<Timer>::iterator dueTimer(Hwnd filter, uint32_t first, uint32_t last, uint64_t now) {
    State& s = state();
    auto best = s.timers.end();
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
        if (it->due > now) continue;
        if (!matchesFilter(it->hwnd, WM_TIMER, filter, first, last)) continue;
        if (best == s.timers.end() || it->due < best->due) best = it;
    }
    return best;
}

// One look through everything deliverable (due timers only with timers).
// Returns true with msg filled.
bool scan(Msg* msg, Hwnd filter, uint32_t first, uint32_t last, bool remove, bool timers = true) {
    State& s = state();
    for (size_t i = 0; i < s.queue.size();) {
        QueueEntry e = s.queue[i];
        if (!e.raw) {
            if (!matchesFilter(e.msg.hwnd, e.msg.message, filter, first, last)) { ++i; continue; }
            if (remove) {
                s.queue.erase(s.queue.begin() + static_cast<std::ptrdiff_t>(i));
                s.lastMsgTime = e.msg.time;
                s.lastMsgPos = e.msg.pt;
            }
            *msg = e.msg;
            return true;
        }
        Converted c = convert(e.input, false);
        auto at = std::find_if(s.queue.begin(), s.queue.end(), [&](const QueueEntry& q) { return q.seq == e.seq; });
        if (at == s.queue.end()) { i = 0; continue; }  // a procedure took it meanwhile
        i = static_cast<size_t>(at - s.queue.begin());
        if (!c.valid) {
            s.queue.erase(at);
            continue;
        }
        if (!matchesFilter(c.msg.hwnd, c.msg.message, filter, first, last)) { ++i; continue; }
        if (!remove) {
            *msg = c.msg;
            return true;
        }
        s.queue.erase(at);
        Converted taken = convert(e.input, true);
        if (!taken.valid) { i = 0; continue; }
        s.lastMsgTime = taken.msg.time;
        s.lastMsgPos = taken.msg.pt;
        *msg = taken.msg;
        return true;
    }
    if (s.quitPending) {
        *msg = Msg{nullptr, WM_QUIT, static_cast<WParam>(s.quitCode), 0, nowMs(), s.cursor};
        if (remove) s.quitPending = false;
        return true;
    }
    if (matchesFilter(nullptr, WM_PAINT, nullptr, first, last) && filter != hwndFromValue(-1)) {
        Window* w = nextWindowToPaint(filter);
        if (w && remove) {
            // A procedure that never validates would get WM_PAINT forever and
            // starve everything behind it; after many rounds its area is dropped.
            s.paintedInARow = (s.lastPainted == w->handle) ? s.paintedInARow + 1 : 1;
            s.lastPainted = w->handle;
            if (s.paintedInARow > kPaintRepeatLimit) {
                std::fputs("kvui: a window keeps its update area after WM_PAINT; it is validated\n", stderr);
                validateRect(w->handle, nullptr);
                s.paintedInARow = 0;
                w = nextWindowToPaint(filter);
            }
        }
        if (w) {
            *msg = Msg{w->handle, WM_PAINT, 0, 0, nowMs(), s.cursor};
            return true;
        }
    }
    if (!timers) return false;
    uint64_t now = backend().now();
    auto t = dueTimer(filter, first, last, now);
    if (t != s.timers.end()) {
        *msg = Msg{t->hwnd, WM_TIMER, t->id, reinterpret_cast<LParam>(t->proc), static_cast<uint32_t>(now), s.cursor};
        if (remove) {
            t->due = now + t->period;
            s.lastMsgTime = msg->time;
        }
        return true;
    }
    return false;
}

void queueRaw(RawInput in) {
    State& s = state();
    in.time = nowMs();
    if (in.kind == RawInput::MouseMove && !s.queue.empty() && s.queue.back().raw &&
        s.queue.back().input.kind == RawInput::MouseMove) {
        s.queue.back().input.pt = in.pt;
        s.queue.back().input.time = in.time;
        return;
    }
    QueueEntry e;
    e.seq = s.nextSeq++;
    e.raw = true;
    e.input = in;
    s.queue.push_back(e);
}
}  // namespace

bool matchesFilter(Hwnd msgHwnd, uint32_t message, Hwnd filter, uint32_t first, uint32_t last) {
    if ((first || last) && (message < first || message > last)) return false;
    if (!filter) return true;
    if (filter == hwndFromValue(-1)) return msgHwnd == nullptr;
    return msgHwnd == filter || isChild(filter, msgHwnd);
}

void dropMessagesOf(Hwnd hwnd) {
    auto& q = state().queue;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const QueueEntry& e) { return !e.raw && e.msg.hwnd == hwnd; }), q.end());
}

void killTimersOf(Hwnd hwnd) {
    auto& t = state().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
}

WaitResult waitNext(Msg* msg, Hwnd filter, uint32_t first, uint32_t last) {
    State& s = state();
    const auto got = [&] {
        s.exhaustedInARow = 0;
        return msg->message == WM_QUIT ? WaitResult::Quit : WaitResult::Got;
    };
    for (;;) {
        processIncoming();
        if (scan(msg, filter, first, last, true, false)) return got();
        // Before a due timer the backend hands over the input that has come
        // meanwhile: a timer whose work outlasts its period is always due,
        // and would otherwise keep every click and key out of the queue.
        if (dueTimer(filter, first, last, backend().now()) != s.timers.end()) {
            backend().poll();
            processIncoming();
        }
        if (scan(msg, filter, first, last, true)) return got();
        uint64_t next = kNoTimer;
        for (const Timer& t : s.timers)
            if (matchesFilter(t.hwnd, WM_TIMER, filter, first, last)) next = std::min(next, t.due);
        if (backend().wait(next) == Backend::Wake::Exhausted) {
            if (++s.exhaustedInARow > kExhaustedLimit) {
                std::fputs("kvui: the program keeps waiting for input that will never come\n", stderr);
                std::abort();
            }
            *msg = Msg{nullptr, WM_QUIT, 0, 0, nowMs(), s.cursor};
            return WaitResult::Exhausted;
        }
    }
}

}  // namespace core

using namespace core;

// ---- sending and posting -------------------------------------------------

LResult sendMessage(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    if (hwnd == hwndFromValue(0xFFFF)) {
        for (Hwnd h : topLevelWindows()) sendMessage(h, message, wParam, lParam);
        return 0;
    }
    Window* w = find(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

bool postMessage(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    State& s = state();
    if (hwnd == hwndFromValue(0xFFFF)) {
        for (Hwnd h : topLevelWindows()) postMessage(h, message, wParam, lParam);
        return true;
    }
    if (hwnd && !find(hwnd)) return false;
    QueueEntry e;
    e.seq = s.nextSeq++;
    e.msg = Msg{hwnd, message, wParam, lParam, nowMs(), s.cursor};
    s.queue.push_back(e);
    return true;
}

void postQuitMessage(int exitCode) {
    State& s = state();
    s.quitPending = true;
    s.quitCode = exitCode;
}

int getMessage(Msg* msg, Hwnd hwnd, uint32_t first, uint32_t last) {
    Msg m;
    WaitResult r = waitNext(&m, hwnd, first, last);
    if (msg) *msg = m;
    return r == WaitResult::Got ? 1 : 0;
}

bool peekMessage(Msg* msg, Hwnd hwnd, uint32_t first, uint32_t last, uint32_t remove) {
    backend().poll();
    processIncoming();
    Msg m;
    if (!scan(&m, hwnd, first, last, (remove & PM_REMOVE) != 0)) return false;
    if (msg) *msg = m;
    return true;
}

bool waitMessage() {
    State& s = state();
    processIncoming();
    Msg m;
    if (scan(&m, nullptr, 0, 0, false)) return true;
    uint64_t next = kNoTimer;
    for (const Timer& t : s.timers) next = std::min(next, t.due);
    return backend().wait(next) != Backend::Wake::Exhausted;
}

namespace {
char16_t charForKey(int vk, bool shift, bool caps, bool ctrl) {
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl) return static_cast<char16_t>(vk - 'A' + 1);
        return static_cast<char16_t>((shift != caps) ? vk : vk + 32);
    }
    if (ctrl) return vk == VK_RETURN ? u'\n' : (vk == VK_BACK ? 0x7F : (vk == VK_ESCAPE ? 27 : 0));
    if (vk >= '0' && vk <= '9') return shift ? u")!@#$%^&*("[vk - '0'] : static_cast<char16_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<char16_t>('0' + vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE: return u' ';
    case VK_RETURN: return u'\r';
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_MULTIPLY: return u'*';
    case VK_ADD: return u'+';
    case VK_SUBTRACT: return u'-';
    case VK_DECIMAL: return u'.';
    case VK_DIVIDE: return u'/';
    case VK_OEM_1: return shift ? u':' : u';';
    case VK_OEM_PLUS: return shift ? u'+' : u'=';
    case VK_OEM_COMMA: return shift ? u'<' : u',';
    case VK_OEM_MINUS: return shift ? u'_' : u'-';
    case VK_OEM_PERIOD: return shift ? u'>' : u'.';
    case VK_OEM_2: return shift ? u'?' : u'/';
    case VK_OEM_3: return shift ? u'~' : u'`';
    case VK_OEM_4: return shift ? u'{' : u'[';
    case VK_OEM_5: return shift ? u'|' : u'\\';
    case VK_OEM_6: return shift ? u'}' : u']';
    case VK_OEM_7: return shift ? u'"' : u'\'';
    default: return 0;
    }
}
}  // namespace

bool translateMessage(const Msg* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return false;
    State& s = state();
    bool shift = (s.keyState[VK_SHIFT] & 0x80) != 0;
    bool caps = (s.keyState[VK_CAPITAL] & 1) != 0;
    bool ctrl = (s.keyState[VK_CONTROL] & 0x80) != 0;
    char16_t ch = charForKey(static_cast<int>(msg->wParam), shift, caps, ctrl);
    if (!ch) return false;
    QueueEntry e;
    e.seq = s.nextSeq++;
    e.msg = Msg{msg->hwnd, msg->message == WM_SYSKEYDOWN ? static_cast<uint32_t>(WM_SYSCHAR) : static_cast<uint32_t>(WM_CHAR), ch, msg->lParam, msg->time, msg->pt};
    s.queue.push_front(e);  // characters come before later input, as posted messages do
    return true;
}

LResult dispatchMessage(const Msg* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        State& s = state();
        bool live = std::any_of(s.timers.begin(), s.timers.end(), [&](const Timer& t) {
            return t.hwnd == msg->hwnd && t.id == msg->wParam;
        });
        if (!live) return 0;
        reinterpret_cast<TimerProc>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    return sendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

namespace {
MessageRegistry gMessageRegistry = nullptr;
}

void setMessageRegistry(MessageRegistry registry) { gMessageRegistry = registry; }

uint32_t registerWindowMessage(std::string_view name) {
    if (name.empty()) return 0;
    if (gMessageRegistry) {
        // Only numbers in the registered range may come back: anything else
        // would alias a system or private message.
        const uint32_t number = gMessageRegistry(name);
        return number >= kFirstRegisteredMessage && number <= 0xFFFF ? number : 0;
    }
    State& s = state();
    std::string key(name);
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = s.registered.find(key);
    if (it != s.registered.end()) return it->second;
    if (s.nextRegistered > 0xFFFF) return 0;
    s.registered[key] = s.nextRegistered;
    return s.nextRegistered++;
}

uint32_t getMessageTime() { return state().lastMsgTime; }
Point getMessagePos() { return state().lastMsgPos; }
bool inSendMessage() { return state().sendDepth > 0; }

void queueIncomingSend(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam, std::function<void(LResult)> done) {
    state().incoming.push_back(IncomingSend{hwnd, message, wParam, lParam, std::move(done)});
}

// ---- timers ---------------------------------------------------------------

uintptr_t setTimer(Hwnd hwnd, uintptr_t id, uint32_t milliseconds, TimerProc proc) {
    State& s = state();
    if (hwnd && !find(hwnd)) return 0;
    uint32_t period = std::clamp<uint32_t>(milliseconds, 10u, 0x7FFFFFFFu);
    if (!hwnd) {
        auto it = std::find_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return !t.hwnd && t.id == id && id; });
        if (it == s.timers.end()) id = s.nextThreadTimerId++;
    }
    uint64_t due = backend().now() + period;
    for (Timer& t : s.timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.period = period;
            t.due = due;
            t.proc = proc;
            return id ? id : 1;
        }
    s.timers.push_back(Timer{hwnd, id, period, due, proc});
    return id ? id : 1;
}

bool killTimer(Hwnd hwnd, uintptr_t id) {
    auto& t = state().timers;
    auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
    if (it == t.end()) return false;
    t.erase(it);
    return true;
}

uint32_t getTickCount() { return nowMs(); }

bool beep(uint32_t frequency, uint32_t milliseconds) {
    if (frequency < 37 || frequency > 32767) return false;
    backend().beep(frequency, milliseconds);
    return true;
}
void sleep(uint32_t milliseconds) { backend().sleep(milliseconds); }

// ---- input from the backend ------------------------------------------------

void setBackend(Backend* b) { state().backend = b; }
Backend& currentBackend() { return backend(); }

void inputMouseMove(Point screen) {
    state().cursor = screen;
    RawInput in;
    in.kind = RawInput::MouseMove;
    in.pt = screen;
    queueRaw(in);
}

void inputMouseButton(MouseButton button, bool down) {
    State& s = state();
    int b = static_cast<int>(button);
    uint8_t& a = keyOf(s.asyncState, kButtonVk[b]);
    a = down ? static_cast<uint8_t>(0x81) : static_cast<uint8_t>(a & 1);
    RawInput in;
    in.kind = RawInput::MouseButton;
    in.pt = s.cursor;
    in.button = b;
    in.down = down;
    queueRaw(in);
}

void inputWheel(int delta) {
    RawInput in;
    in.kind = RawInput::Wheel;
    in.pt = state().cursor;
    in.delta = delta;
    queueRaw(in);
}

void inputKey(int vk, bool down, bool repeat) {
    State& s = state();
    uint8_t& a = keyOf(s.asyncState, vk);
    a = down ? static_cast<uint8_t>(0x81) : static_cast<uint8_t>(a & 1);
    RawInput in;
    in.kind = RawInput::Key;
    in.vk = vk & 0xFF;
    in.down = down;
    in.repeat = repeat && down;
    queueRaw(in);
}

void inputChar(char16_t ch) {
    RawInput in;
    in.kind = RawInput::Char;
    in.ch = ch;
    queueRaw(in);
}

bool inputDropFiles(Point screen, const std::vector<std::string>& names) {
    Hwnd target = windowFromPoint(screen);
    while (find(target) && !(find(target)->exStyle & WS_EX_ACCEPTFILES)) {
        Window* w = find(target);
        target = (w->style & WS_CHILD) ? w->parent : nullptr;
    }
    if (!find(target)) return false;
    State& s = state();
    uintptr_t id = s.nextDrop++;
    Point p = screen;
    screenToClient(target, &p);
    s.drops[id] = DropRecord{names, p};
    return postMessage(target, WM_DROPFILES, id, 0);
}

uint32_t dragQueryFile(Hdrop drop, uint32_t index, char* buffer, uint32_t capacity) {
    auto& d = state().drops;
    auto it = d.find(drop);
    if (it == d.end()) return 0;
    const auto& names = it->second.names;
    if (index == 0xFFFFFFFFu) return static_cast<uint32_t>(names.size());
    if (index >= names.size()) return 0;
    const std::string& n = names[index];
    if (!buffer) return static_cast<uint32_t>(n.size());
    if (capacity == 0) return 0;
    uint32_t k = std::min<uint32_t>(static_cast<uint32_t>(n.size()), capacity - 1);
    std::memcpy(buffer, n.data(), k);
    buffer[k] = 0;
    return k;
}

bool dragQueryPoint(Hdrop drop, Point* clientPoint) {
    auto& d = state().drops;
    auto it = d.find(drop);
    if (it == d.end() || !clientPoint) return false;
    *clientPoint = it->second.point;
    return true;
}

void dragFinish(Hdrop drop) { state().drops.erase(drop); }

void dragAcceptFiles(Hwnd hwnd, bool accept) {
    Window* w = find(hwnd);
    if (!w) return;
    if (accept) w->exStyle |= WS_EX_ACCEPTFILES;
    else w->exStyle &= ~WS_EX_ACCEPTFILES;
}

void pushModalAnswer(int answer) { state().modalAnswers.push_back(answer); }
void clearModalAnswers() { state().modalAnswers.clear(); }
int pendingModalAnswers() { return static_cast<int>(state().modalAnswers.size()); }
bool takeModalAnswer(int* answer) {
    auto& q = state().modalAnswers;
    if (q.empty()) return false;
    if (answer) *answer = q.front();
    q.pop_front();
    return true;
}

// ---- input state ----------------------------------------------------------

int16_t getAsyncKeyState(int vk) {
    uint8_t& a = keyOf(state().asyncState, vk);
    int16_t r = static_cast<int16_t>(((a & 0x80) ? 0x8000 : 0) | (a & 1));
    a &= 0x80;
    return r;
}

int16_t getKeyState(int vk) {
    uint8_t k = keyOf(state().keyState, vk);
    return static_cast<int16_t>(((k & 0x80) ? 0xFF80 : 0) | (k & 1));
}

bool getCursorPos(Point* out) {
    if (!out) return false;
    *out = state().cursor;
    return true;
}

bool setCursorPos(int x, int y) {
    inputMouseMove({x, y});
    return true;
}

bool swapMouseButton(bool swap) {
    bool old = state().swapButtons;
    state().swapButtons = swap;
    return old;
}

Hcursor loadCursor(uintptr_t instance, int id) {
    State& s = state();
    if (instance == 0) {
        switch (id) {
        case IDC_ARROW: case IDC_IBEAM: case IDC_WAIT: case IDC_CROSS: case IDC_UPARROW: case IDC_SIZENWSE:
        case IDC_SIZENESW: case IDC_SIZEWE: case IDC_SIZENS: case IDC_SIZEALL: case IDC_NO: case IDC_HAND:
        case IDC_APPSTARTING: case IDC_HELP: return static_cast<Hcursor>(id);
        default: return 0;
        }
    }
    auto it = s.programCursors.find(id);
    return it == s.programCursors.end() ? 0 : it->second;
}

Hcursor createCursor(int id, Point) {
    State& s = state();
    Hcursor h = 0x100000u + static_cast<Hcursor>(id & 0xFFFF);
    s.programCursors[id] = h;
    return h;
}

Hcursor createCursorImage(int id, const CursorImage& image) {
    const bool sound = image.width > 0 && image.height > 0 && image.width <= 256 && image.height <= 256 &&
                       image.argb.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) &&
                       image.hotSpot.x >= 0 && image.hotSpot.x < image.width && image.hotSpot.y >= 0 &&
                       image.hotSpot.y < image.height;
    if (!sound) return 0;
    const Hcursor h = createCursor(id, image.hotSpot);
    state().cursorImages[h] = image;
    return h;
}

bool cursorImage(Hcursor cursor, CursorImage* out) {
    const auto& images = state().cursorImages;
    const auto it = images.find(cursor);
    if (it == images.end()) return false;
    if (out) *out = it->second;
    return true;
}

Hcursor setCursor(Hcursor cursor) {
    Hcursor old = state().cursorShape;
    state().cursorShape = cursor;
    if (cursor != old) currentBackend().cursorChanged(cursor);
    return old;
}

Hcursor getCursor() { return state().cursorShape; }

int showCursor(bool show) {
    State& s = state();
    s.cursorCount += show ? 1 : -1;
    return s.cursorCount;
}

}  // namespace kvui
