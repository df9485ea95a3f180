// The tool-tip window class ("tooltips_class32"): tools, the hover delay,
// showing and hiding the tip, relayed and subclassed mouse input.
//
// Invariants
//  - shown is -1 or the index of the tool whose text the visible window shows;
//    the window is hidden exactly when shown is -1.
//  - A window subclassed for TTF_SUBCLASS tools keeps its record until it is
//    destroyed or its procedure is ours again to hand back; the record's
//    procedure is the one it had before, which it calls for every message.
#include <algorithm>
#include <cstring>
#include <map>

#include "core/state.h"
#include "kvui/font.h"
#include "kvui/gdi.h"
#include "kvui/tooltip.h"
#include "menu/hooks.h"

namespace kvui {
namespace controls {
namespace {

struct Tool {
    uint32_t flags = 0;
    Hwnd hwnd = nullptr;
    uintptr_t id = 0;
    Rect rect;
    std::string text;
    bool callback = false;
    LParam lParam = 0;
    Hwnd window() const { return (flags & TTF_IDISHWND) ? reinterpret_cast<Hwnd>(id) : hwnd; }
};

struct Tip {
    std::vector<Tool> tools;
    bool active = true;
    uint32_t initial = 500, reshow = 100, autopop = 5000;
    uint32_t background = 0, foreground = 0;
    int maxWidth = -1;
    int current = -1;       // the tool under the cursor
    int shown = -1;         // the tool whose tip is up
    bool suppressed = false;  // after a press or the auto-pop, until the cursor goes to another tool
    std::string text;       // what is shown
};

std::map<Hwnd, Tip>& tips() {
    static std::map<Hwnd, Tip> m;
    return m;
}

struct Subclass {
    WndProc original = nullptr;
    std::vector<Hwnd> tips;
};
std::map<Hwnd, Subclass>& subclassed() {
    static std::map<Hwnd, Subclass> m;
    return m;
}

enum : uintptr_t { kShowTimer = 1, kPopTimer = 2, kLeaveTimer = 3 };
constexpr uint32_t kLeaveCheck = 100;
constexpr int kMargin = 3;

Tip* tipOf(Hwnd hwnd) {
    auto it = tips().find(hwnd);
    return it == tips().end() ? nullptr : &it->second;
}

int findTool(const Tip& t, Hwnd hwnd, uintptr_t id) {
    for (size_t i = 0; i < t.tools.size(); ++i)
        if (t.tools[i].hwnd == hwnd && t.tools[i].id == id) return static_cast<int>(i);
    return -1;
}

// The tool at a screen point over the window under it.
int toolAt(const Tip& t, Hwnd over, Point screen) {
    for (size_t i = 0; i < t.tools.size(); ++i) {
        const Tool& tool = t.tools[i];
        Hwnd w = tool.window();
        if (!isWindow(w) || w != over) continue;
        Point p = screen;
        screenToClient(w, &p);
        if (tool.flags & TTF_IDISHWND) {
            Rect c;
            getClientRect(w, &c);
            if (c.contains(p)) return static_cast<int>(i);
        } else if (tool.rect.contains(p)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void notifyTool(Hwnd tip, const Tool& tool, int code) {
    NmHdr h{tip, tool.id, code};
    sendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LParam>(&h));
}

void hide(Hwnd hwnd) {
    Tip* t = tipOf(hwnd);
    if (!t) return;
    killTimer(hwnd, kPopTimer);
    killTimer(hwnd, kLeaveTimer);
    if (t->shown < 0) return;
    Tool tool = t->tools[static_cast<size_t>(t->shown)];
    t->shown = -1;
    setWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    notifyTool(hwnd, tool, TTN_POP);
}

std::string textOf(Hwnd hwnd, const Tool& tool) {
    if (!tool.callback) return tool.text;
    ToolTipDispInfo info;
    info.hdr = {hwnd, tool.id, TTN_GETDISPINFOA};
    info.lParam = tool.lParam;
    sendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LParam>(&info));
    if (info.text && info.text != kToolTextCallback) return info.text;
    info.buffer[sizeof(info.buffer) - 1] = 0;
    return info.buffer;
}

unsigned textFormat(Hwnd hwnd, const Tip& t) {
    unsigned f = DT_LEFT | DT_TOP | DT_EXPANDTABS;
    if (windowStyle(hwnd) & TTS_NOPREFIX) f |= DT_NOPREFIX;
    if (t.maxWidth > 0) f |= DT_WORDBREAK;
    else if (t.text.find('\n') == std::string::npos) f |= DT_SINGLELINE;
    return f;
}

Size measureText(Hwnd hwnd, const Tip& t) {
    Surface scratch(1, 1);
    HDC dc = CreateSurfaceDC(&scratch);
    if (!dc) return {};
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, t.maxWidth > 0 ? t.maxWidth : 4000, 0};
    DrawTextA(dc, t.text.data(), static_cast<int>(t.text.size()), &r, textFormat(hwnd, t) | DT_CALCRECT);
    DeleteDC(dc);
    return {r.right - r.left, r.bottom - r.top};
}

bool cursorOnTool(Hwnd hwnd, int index) {
    Tip* t = tipOf(hwnd);
    if (!t || index < 0 || static_cast<size_t>(index) >= t->tools.size()) return false;
    Point p;
    getCursorPos(&p);
    return toolAt(*t, windowFromPoint(p), p) == index;
}

void show(Hwnd hwnd) {
    Tip* t = tipOf(hwnd);
    if (!t || !t->active || t->current < 0 || t->suppressed) return;
    int index = t->current;
    if (!cursorOnTool(hwnd, index)) {
        t->current = -1;
        return;
    }
    Tool tool = t->tools[static_cast<size_t>(index)];
    if (!(windowStyle(hwnd) & TTS_ALWAYSTIP) && getActiveWindow() != core::rootOf(tool.hwnd)) return;
    std::string text = textOf(hwnd, tool);
    if (!(t = tipOf(hwnd)) || text.empty()) return;
    t->text = text;
    t->shown = index;
    Size size = measureText(hwnd, *t);
    Rect in = core::nonClientInsets(windowStyle(hwnd), windowExStyle(hwnd), false);
    int w = size.cx + 2 * kMargin + in.left + in.right, h = size.cy + 2 * kMargin + in.top + in.bottom;
    Point p;
    getCursorPos(&p);
    ScreenInfo sc = screenInfo();
    int x = std::clamp(p.x, 0, std::max(0, sc.width - w));
    int y = p.y + getSystemMetrics(SM_CYCURSOR) * 2 / 3;
    if (y + h > sc.height) y = std::max(0, p.y - h - 2);
    setWindowPos(hwnd, HWND_TOPMOST, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    invalidateRect(hwnd, nullptr, true);
    updateWindow(hwnd);
    notifyTool(hwnd, tool, TTN_SHOW);
    if ((t = tipOf(hwnd)) && t->shown == index) {
        setTimer(hwnd, kPopTimer, t->autopop, nullptr);
        setTimer(hwnd, kLeaveTimer, kLeaveCheck, nullptr);
    }
}

void relay(Hwnd hwnd, const Msg& m) {
    Tip* t = tipOf(hwnd);
    if (!t || !t->active) return;
    bool move = m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE;
    bool press = (m.message >= WM_LBUTTONDOWN && m.message <= WM_MBUTTONDBLCLK && m.message != WM_LBUTTONUP &&
                  m.message != WM_RBUTTONUP && m.message != WM_MBUTTONUP) ||
                 m.message == WM_NCLBUTTONDOWN || m.message == WM_NCRBUTTONDOWN || m.message == WM_NCMBUTTONDOWN;
    if (!move && !press) return;
    Point screen = m.pt;
    if (m.hwnd && m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK) {
        screen = {xFromLParam(m.lParam), yFromLParam(m.lParam)};
        clientToScreen(m.hwnd, &screen);
    }
    int index = toolAt(*t, m.hwnd ? m.hwnd : windowFromPoint(screen), screen);
    if (press) {
        hide(hwnd);
        if ((t = tipOf(hwnd))) t->suppressed = true, t->current = index;
        killTimer(hwnd, kShowTimer);
        return;
    }
    if (index == t->current) return;
    bool wasShown = t->shown >= 0;
    t->current = index;
    t->suppressed = false;
    if (wasShown) hide(hwnd);
    if (!(t = tipOf(hwnd))) return;
    if (index < 0) {
        killTimer(hwnd, kShowTimer);
        return;
    }
    setTimer(hwnd, kShowTimer, wasShown ? t->reshow : t->initial, nullptr);
}

LResult subclassProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    auto it = subclassed().find(hwnd);
    if (it == subclassed().end()) return defWindowProc(hwnd, message, wParam, lParam);
    WndProc original = it->second.original;
    if ((message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK)) {
        Msg m{hwnd, message, wParam, lParam, getMessageTime(), {}};
        getCursorPos(&m.pt);
        for (Hwnd tip : std::vector<Hwnd>(it->second.tips)) sendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LParam>(&m));
    }
    LResult r = callWindowProc(original, hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) subclassed().erase(hwnd);
    return r;
}

void attachSubclass(Hwnd tip, Hwnd target) {
    if (!isWindow(target)) return;
    auto& m = subclassed();
    auto it = m.find(target);
    if (it == m.end()) {
        Subclass rec;
        rec.original = subclassWindow(target, subclassProc);
        if (!rec.original) return;
        it = m.emplace(target, rec).first;
    }
    auto& list = it->second.tips;
    if (std::find(list.begin(), list.end(), tip) == list.end()) list.push_back(tip);
}

// Hands the window back its own procedure when no tool of tip needs it any more.
void detachSubclass(Hwnd tip, Hwnd target) {
    Tip* t = tipOf(tip);
    if (t)
        for (const Tool& tool : t->tools)
            if ((tool.flags & TTF_SUBCLASS) && tool.window() == target) return;
    auto& m = subclassed();
    auto it = m.find(target);
    if (it == m.end()) return;
    auto& list = it->second.tips;
    list.erase(std::remove(list.begin(), list.end(), tip), list.end());
    if (list.empty() && windowProc(target) == subclassProc) {
        subclassWindow(target, it->second.original);
        m.erase(it);
    }
}

void paint(Hwnd hwnd) {
    PaintStruct ps;
    beginPaint(hwnd, &ps);
    Tip* t = tipOf(hwnd);
    Surface* s = windowSurface(hwnd);
    if (t && s) {
        Point o = clientOrigin(hwnd);
        Rect c;
        getClientRect(hwnd, &c);
        c = offset(c, o.x, o.y);
        uint32_t bg = pixelFromColorRef(t->background), fg = pixelFromColorRef(t->foreground);
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x) s->set(x, y, (x == c.left || y == c.top || x == c.right - 1 || y == c.bottom - 1) ? fg : bg);
        RECT bounds{c.left + 1, c.top + 1, c.right - 1, c.bottom - 1};
        if (HDC dc = CreateSurfaceDC(s, POINT{0, 0}, &bounds)) {
            SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, t->foreground);
            RECT r{c.left + kMargin, c.top + kMargin, c.right - kMargin, c.bottom - kMargin};
            DrawTextA(dc, t->text.data(), static_cast<int>(t->text.size()), &r, textFormat(hwnd, *t));
            DeleteDC(dc);
        }
    }
    endPaint(hwnd, &ps);
}

void fillInfo(const Tool& tool, ToolInfo* out) {
    out->flags = tool.flags;
    out->hwnd = tool.hwnd;
    out->id = tool.id;
    out->rect = tool.rect;
    out->lParam = tool.lParam;
}

void setTool(Tool& tool, const ToolInfo& in) {
    tool.flags = in.flags;
    tool.hwnd = in.hwnd;
    tool.id = in.id;
    tool.rect = in.rect;
    tool.lParam = in.lParam;
    tool.callback = in.text == kToolTextCallback;
    tool.text = (!in.text || tool.callback) ? std::string() : std::string(in.text);
}

LResult toolTipProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    Tip* t = tipOf(hwnd);
    auto* info = reinterpret_cast<ToolInfo*>(lParam);
    switch (message) {
    case WM_NCCREATE: {
        if (core::Window* w = core::find(hwnd)) {
            w->style = (w->style & ~(WS_CHILD | WS_CAPTION | WS_THICKFRAME)) | WS_POPUP;
            w->exStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
        }
        Tip fresh;
        fresh.background = getSysColor(COLOR_INFOBK);
        fresh.foreground = getSysColor(COLOR_INFOTEXT);
        tips()[hwnd] = fresh;
        return defWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(hwnd); return 0;
    case WM_TIMER:
        if (!t) return 0;
        if (wParam == kShowTimer) {
            killTimer(hwnd, kShowTimer);
            show(hwnd);
        } else if (wParam == kPopTimer) {
            hide(hwnd);
            if ((t = tipOf(hwnd))) t->suppressed = true;
        } else if (wParam == kLeaveTimer) {
            if (t->shown >= 0 && !cursorOnTool(hwnd, t->shown)) {
                hide(hwnd);
                if ((t = tipOf(hwnd))) t->current = -1;
            }
        }
        return 0;
    case WM_NCDESTROY: {
        for (auto& [target, rec] : subclassed()) {
            (void)target;
            rec.tips.erase(std::remove(rec.tips.begin(), rec.tips.end(), hwnd), rec.tips.end());
        }
        tips().erase(hwnd);
        return defWindowProc(hwnd, message, wParam, lParam);
    }
    default: break;
    }
    if (!t) return defWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case TTM_ADDTOOLA: {
        if (!info || !isWindow(info->hwnd)) return 0;
        Tool tool;
        setTool(tool, *info);
        t->tools.push_back(tool);
        if (tool.flags & TTF_SUBCLASS) attachSubclass(hwnd, tool.window());
        return 1;
    }
    case TTM_DELTOOLA: {
        if (!info) return 0;
        int i = findTool(*t, info->hwnd, info->id);
        if (i < 0) return 0;
        if (t->shown == i) hide(hwnd);
        if (!(t = tipOf(hwnd))) return 0;
        Tool gone = t->tools[static_cast<size_t>(i)];
        t->tools.erase(t->tools.begin() + i);
        auto shift = [&](int& k) { k = k == i ? -1 : (k > i ? k - 1 : k); };
        shift(t->current);
        shift(t->shown);
        if (gone.flags & TTF_SUBCLASS) detachSubclass(hwnd, gone.window());
        return 0;
    }
    case TTM_GETTOOLINFOA: {
        int i = info ? findTool(*t, info->hwnd, info->id) : -1;
        if (i < 0) return 0;
        fillInfo(t->tools[static_cast<size_t>(i)], info);
        return 1;
    }
    case TTM_SETTOOLINFOA: {
        int i = info ? findTool(*t, info->hwnd, info->id) : -1;
        if (i >= 0) setTool(t->tools[static_cast<size_t>(i)], *info);
        return 0;
    }
    case TTM_NEWTOOLRECTA: {
        int i = info ? findTool(*t, info->hwnd, info->id) : -1;
        if (i >= 0) t->tools[static_cast<size_t>(i)].rect = info->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXTA: {
        int i = info ? findTool(*t, info->hwnd, info->id) : -1;
        if (i < 0) return 0;
        Tool& tool = t->tools[static_cast<size_t>(i)];
        tool.callback = info->text == kToolTextCallback;
        tool.text = (!info->text || tool.callback) ? std::string() : std::string(info->text);
        if (t->shown == i) {
            hide(hwnd);
            if ((t = tipOf(hwnd))) t->current = i;
            show(hwnd);
        }
        return 0;
    }
    case TTM_GETTEXTA: {
        int i = info ? findTool(*t, info->hwnd, info->id) : -1;
        char* buffer = info ? const_cast<char*>(info->text) : nullptr;
        int capacity = static_cast<int>(wParam);
        if (!buffer || capacity < 1) return 0;
        std::string text = i >= 0 ? t->tools[static_cast<size_t>(i)].text : std::string();
        int n = std::min<int>(static_cast<int>(text.size()), capacity - 1);
        std::memcpy(buffer, text.data(), static_cast<size_t>(n));
        buffer[n] = 0;
        return n;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LResult>(t->tools.size());
    case TTM_ENUMTOOLSA:
        if (!info || wParam >= t->tools.size()) return 0;
        fillInfo(t->tools[wParam], info);
        return 1;
    case TTM_GETCURRENTTOOLA:
        if (t->shown < 0) return 0;
        if (info) fillInfo(t->tools[static_cast<size_t>(t->shown)], info);
        return 1;
    case TTM_HITTESTA: {
        auto* hit = reinterpret_cast<ToolHitTest*>(lParam);
        if (!hit) return 0;
        Point screen = hit->pt;
        clientToScreen(hit->hwnd, &screen);
        int i = toolAt(*t, hit->hwnd, screen);
        if (i < 0) return 0;
        fillInfo(t->tools[static_cast<size_t>(i)], &hit->tool);
        return 1;
    }
    case TTM_RELAYEVENT:
        if (lParam) relay(hwnd, *reinterpret_cast<const Msg*>(lParam));
        return 0;
    case TTM_ACTIVATE:
        t->active = wParam != 0;
        if (!t->active) {
            killTimer(hwnd, kShowTimer);
            hide(hwnd);
        }
        return 0;
    case TTM_POP: hide(hwnd); return 0;
    case TTM_UPDATE:
        if (t->shown >= 0) {
            invalidateRect(hwnd, nullptr, true);
            updateWindow(hwnd);
        }
        return 0;
    case TTM_SETDELAYTIME: {
        int ms = static_cast<int16_t>(lParam & 0xFFFF);
        switch (wParam) {
        case TTDT_AUTOMATIC: {
            uint32_t base = ms < 0 ? 500u : static_cast<uint32_t>(ms);
            t->initial = base, t->reshow = base / 5, t->autopop = base * 10;
            break;
        }
        case TTDT_INITIAL: t->initial = ms < 0 ? 500u : static_cast<uint32_t>(ms); break;
        case TTDT_RESHOW: t->reshow = ms < 0 ? 100u : static_cast<uint32_t>(ms); break;
        case TTDT_AUTOPOP: t->autopop = ms < 0 ? 5000u : static_cast<uint32_t>(ms); break;
        default: break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        switch (wParam) {
        case TTDT_RESHOW: return t->reshow;
        case TTDT_AUTOPOP: return t->autopop;
        default: return t->initial;
        }
    case TTM_SETTIPBKCOLOR: t->background = static_cast<uint32_t>(wParam) & 0xFFFFFF; return 0;
    case TTM_SETTIPTEXTCOLOR: t->foreground = static_cast<uint32_t>(wParam) & 0xFFFFFF; return 0;
    case TTM_GETTIPBKCOLOR: return t->background;
    case TTM_GETTIPTEXTCOLOR: return t->foreground;
    case TTM_SETMAXTIPWIDTH: {
        int old = t->maxWidth;
        t->maxWidth = static_cast<int>(lParam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH: return t->maxWidth;
    default: return defWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void registerToolTipClass() {
    WndClass c;
    c.className = kToolTipClassName;
    c.wndProc = toolTipProc;
    c.cursor = IDC_ARROW;
    registerClass(c);
}

void resetToolTips() {
    tips().clear();
    subclassed().clear();
}

}  // namespace controls
}  // namespace kvui
