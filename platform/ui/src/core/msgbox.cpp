// The message box: a small modal window with the text and its buttons,
// and the modal loop it runs in. While it is up its owner (every top-level
// window for a task-modal box) is disabled; the program's own waits may be
// running further down the stack, and the box's loop nests inside them.
//
// The answer comes from a button (click, Enter on the default button, Esc
// or closing for the box's cancel answer), from a scripted answer
// (pushModalAnswer), or, when a headless run has no more input, is the
// box's unattended answer (Cancel, else No, else Abort, else OK). A box that
// cannot be made answers kNoAnswer.
#include <algorithm>
#include <cctype>
#include <vector>

#include "core/frametext.h"
#include "core/state.h"
#include "kvsys/prompt.h"
#include "menu/menu_internal.h"

namespace kvui {
namespace core {

namespace {
constexpr const char* kBoxClass = "KvMessageBox";
constexpr const char* kButtonClass = "KvMessageBoxButton";
constexpr const char* kTextClass = "KvMessageBoxText";
constexpr const char* kIconClass = "KvMessageBoxIcon";  // its text names the icon
constexpr uint32_t kMsgAnswer = WM_USER + 0x7A1;

// Lives on messageBox's stack; the box window holds only a pointer to it in GWLP_USERDATA, from
// just after creation until the loop ends. Outside that span dataOf gives null, which is why the
// procedure tests it.
struct BoxData {
    uint32_t type = 0;
    int answer = kNoAnswer;
    bool done = false;
    int defaultId = IDOK;
    int cancelId = 0;  // 0: the box cannot be closed without a choice
};

std::vector<int> buttonsOf(uint32_t type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

const char* labelOf(int id) {
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "キャンセル";
    case IDABORT: return "中止(&A)";
    case IDRETRY: return "再試行(&R)";
    case IDIGNORE: return "無視(&I)";
    case IDYES: return "はい(&Y)";
    case IDNO: return "いいえ(&N)";
    default: return "";
    }
}

BoxData* dataOf(Hwnd box) { return reinterpret_cast<BoxData*>(getWindowLongPtr(box, GWLP_USERDATA)); }

// The first answer stands. A click or scripted answer arriving after it, before the loop notices
// done, changes nothing.
void finish(Hwnd box, int answer) {
    if (BoxData* d = dataOf(box); d && !d->done) {
        d->answer = answer;
        d->done = true;
    }
}

LResult boxProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    BoxData* d = dataOf(hwnd);
    switch (message) {
    case WM_COMMAND:
        if (d && loWord(wParam) != 0) finish(hwnd, loWord(wParam));
        return 0;
    case kMsgAnswer:
        finish(hwnd, static_cast<int>(wParam));
        return 0;
    case WM_CLOSE:
        if (d && d->cancelId) finish(hwnd, d->cancelId);
        return 0;
    case WM_KEYDOWN:
        if (!d) return 0;
        if (wParam == VK_RETURN) finish(hwnd, d->defaultId);
        else if (wParam == VK_ESCAPE && d->cancelId) finish(hwnd, d->cancelId);
        return 0;
    // Letters come from the focused button, which forwards them. In a yes/no box both y and Y
    // match the label with (&Y) and answer IDYES; the wParam < 0x80 test keeps std::isalnum within
    // the range it is defined for.
    case WM_CHAR:
    case WM_SYSCHAR:
        // A button's letter answers with it, with Alt or without.
        if (d && wParam < 0x80 && std::isalnum(static_cast<int>(wParam)))
            for (Hwnd b : childWindows(hwnd))
                if (className(b) == kButtonClass &&
                    menu::mnemonicOf(windowText(b)) == std::tolower(static_cast<int>(wParam))) {
                    finish(hwnd, static_cast<int>(getWindowLongPtr(b, GWLP_ID)));
                    return 0;
                }
        return message == WM_SYSCHAR ? defWindowProc(hwnd, message, wParam, lParam) : 0;
    default: return defWindowProc(hwnd, message, wParam, lParam);
    }
}

// Paints the window's text over its client area with draw in a system colour.
void paintText(Hwnd hwnd, void (*draw)(Surface&, const Rect&, const std::string&, uint32_t), int colourIndex) {
    PaintStruct ps;
    beginPaint(hwnd, &ps);
    if (Surface* s = windowSurface(hwnd)) {
        Point o = clientOrigin(hwnd);
        Rect r;
        getClientRect(hwnd, &r);
        draw(*s, offset(r, o.x, o.y), windowText(hwnd), getSysColor(colourIndex));
    }
    endPaint(hwnd, &ps);
}

LResult buttonProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    if (message != WM_PAINT) return pushButtonInput(hwnd, message, wParam, lParam);
    paintText(hwnd, drawLabel, COLOR_BTNTEXT);
    return 0;
}

// The icon's name (its window text) and its colour and letter.
const char* iconName(uint32_t type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return "error";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "warning";
    case MB_ICONASTERISK: return "information";
    default: return nullptr;
    }
}

LResult iconProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    if (message != WM_PAINT) return defWindowProc(hwnd, message, wParam, lParam);
    PaintStruct ps;
    beginPaint(hwnd, &ps);
    const std::string name = windowText(hwnd);
    const uint32_t colour = name == "error" ? 0xC00000 : name == "warning" ? 0xE0A000 : 0x2060C0;
    const char* letter = name == "error" ? "x" : name == "warning" ? "!" : name == "question" ? "?" : "i";
    if (Surface* s = windowSurface(hwnd)) {
        const Point o = clientOrigin(hwnd);
        Rect r;
        getClientRect(hwnd, &r);
        // In a 32 by 32 window the centre is 16, 16 and the radius 16, so the corner pixel gives
        // 512 against 256 and keeps the background. The contains test skips pixels of a box that
        // hangs off the surface.
        const int cx = r.width() / 2, cy = r.height() / 2, radius = std::min(cx, cy);
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius && s->contains(o.x + x, o.y + y))
                    s->set(o.x + x, o.y + y, colour);
        drawLabel(*s, offset(r, o.x, o.y), letter, rgb(255, 255, 255));
    }
    endPaint(hwnd, &ps);
    return 0;
}

LResult textProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    if (message != WM_PAINT) return defWindowProc(hwnd, message, wParam, lParam);
    paintText(hwnd, drawParagraph, COLOR_WINDOWTEXT);
    return 0;
}

constexpr int kButtonW = 75, kButtonH = 23, kGap = 8, kIconSize = 32, kLeastWidth = 260;

// The box's client size and where its text goes. The text wraps at five
// eighths of the screen's width, as desktop boxes do, and at the whole width
// when it would otherwise be taller than the screen; the box grows with it
// up to the screen.
struct BoxLayout {
    int width = 0, height = 0;
    Rect text;
};

BoxLayout layOut(const std::string& text, bool icon, size_t buttons, const Rect& screen) {
    const int textX = icon ? 2 * kGap + kIconSize : kGap;
    const int frame = 2 * getSystemMetrics(SM_CXDLGFRAME);
    const int frameH = getSystemMetrics(SM_CYCAPTION) + 2 * getSystemMetrics(SM_CYDLGFRAME);
    // The widest text that still leaves room for the icon, the gaps and the dialog frame. On a
    // 1024-pixel screen with an icon and a frame of 6 it is 1018 - 48 - 8 = 962, so the first wrap
    // uses 1024 * 5 / 8 = 640.
    const int widest = std::max(kLeastWidth, screen.width() - frame) - textX - kGap;
    const int below = 2 * kGap + kButtonH;
    Size extent = paragraphExtent(text, std::max(1, std::min(widest, screen.width() * 5 / 8)));
    if (kGap + extent.cy + below + frameH > screen.height()) extent = paragraphExtent(text, std::max(1, widest));
    // Three buttons need 3 * 83 + 8 = 257 pixels, just under kLeastWidth, so no button set from
    // buttonsOf widens the box.
    const int buttonsW = static_cast<int>(buttons) * (kButtonW + kGap) + kGap;
    BoxLayout b;
    b.width = std::max({kLeastWidth, buttonsW, textX + extent.cx + kGap});
    const int top = std::max(kGap + kIconSize, kGap + extent.cy);
    // The height is cut to the screen, but never below one icon row plus the buttons, so the
    // buttons keep their room however long the text is.
    b.height = std::min(top + below, std::max(kGap + kIconSize + below, screen.height() - frameH));
    // Text shorter than the icon stands beside its middle.
    const int textTop = icon && extent.cy < kIconSize ? kGap + (kIconSize - extent.cy) / 2 : kGap;
    b.text = Rect{textX, textTop, b.width - kGap, b.height - below + kGap};
    return b;
}

void registerBoxClass(const char* name, WndProc proc, bool arrow) {
    WndClass c;
    c.className = name;
    c.wndProc = proc;
    c.background = COLOR_BTNFACE + 1;
    if (arrow) c.cursor = IDC_ARROW;
    registerClass(c);
}
}  // namespace

void registerMessageBoxClasses() {
    registerBoxClass(kBoxClass, boxProc, true);
    registerBoxClass(kButtonClass, buttonProc, true);
    registerBoxClass(kTextClass, textProc, false);
    registerBoxClass(kIconClass, iconProc, false);
}

}  // namespace core

using namespace core;

// Shared behaviour of a push button: a click becomes a WM_COMMAND to the parent carrying the
// button's id. The capture taken on the press means the release arrives here even outside the
// button, where it cancels the click.
LResult pushButtonInput(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    auto click = [hwnd] {
        sendMessage(getParent(hwnd), WM_COMMAND, makeWParam(static_cast<int>(getWindowLongPtr(hwnd, GWLP_ID)), 0),
                    reinterpret_cast<LParam>(hwnd));
    };
    switch (message) {
    case WM_LBUTTONDOWN:
        setCapture(hwnd);
        setFocus(hwnd);
        return 0;
    case WM_LBUTTONUP:
        if (getCapture() == hwnd) {
            // Released before the click, because the parent's handler may destroy this window or
            // open another modal one.
            releaseCapture();
            Rect r;
            getClientRect(hwnd, &r);
            if (r.contains({xFromLParam(lParam), yFromLParam(lParam)})) click();
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE || wParam == VK_RETURN) {
            click();
            return 0;
        }
        // The parent gets what the button does not use, which lets the box see Esc and the letters
        // of its other buttons.
        return sendMessage(getParent(hwnd), message, wParam, lParam);
    case WM_CHAR:
    case WM_SYSCHAR: return sendMessage(getParent(hwnd), message, wParam, lParam);
    default: return defWindowProc(hwnd, message, wParam, lParam);
    }
}

// Returns true only when done was set; false when the window vanished, the program is quitting or
// input ran out. No window filter is given to waitNext, so other windows keep being served while
// the modal one is up.
bool runModalLoop(Hwnd modal, const bool* done) {
    if (!done) return false;
    while (!*done) {
        if (!isWindow(modal)) return false;
        Msg m;
        WaitResult r = waitNext(&m, nullptr, 0, 0);
        if (r == WaitResult::Quit) {
            // The quit message was consumed here, so it is posted again for the loops further down
            // the stack to end as well.
            postQuitMessage(static_cast<int>(m.wParam));
            return false;
        }
        if (r == WaitResult::Exhausted) return false;
        translateMessage(&m);
        dispatchMessage(&m);
    }
    return true;
}

int messageBox(Hwnd owner, const char* text, const char* caption, uint32_t type) {
    startWindowSystem();
    State& s = state();
    Hwnd ownerRoot = find(owner) ? rootOf(owner) : nullptr;
    std::vector<Hwnd> disabled;
    // Only windows that were enabled are recorded, so one that the program or an outer box had
    // already disabled is not enabled at the end.
    if (type & (MB_TASKMODAL | MB_SYSTEMMODAL)) {
        for (Hwnd h : topLevelWindows())
            if (isWindowEnabled(h)) disabled.push_back(h);
    } else if (ownerRoot && isWindowEnabled(ownerRoot)) {
        disabled.push_back(ownerRoot);
    }
    for (Hwnd h : disabled) enableWindow(h, false);
    Hwnd previous = getActiveWindow();

    BoxData data;
    data.type = type;
    std::vector<int> ids = buttonsOf(type);
    // MB_DEFBUTTON1 to 4 become 0 to 3 after the shift, cut to the last button: MB_DEFBUTTON3 on a
    // yes/no box selects index 1, IDNO.
    size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, ids.size() - 1);
    data.defaultId = ids[def];
    switch (type & MB_TYPEMASK) {
    case MB_OK: data.cancelId = IDOK; break;
    case MB_OKCANCEL: case MB_YESNOCANCEL: case MB_RETRYCANCEL: data.cancelId = IDCANCEL; break;
    default: data.cancelId = 0; break;
    }

    const char* icon = iconName(type);
    const std::string message = text ? text : "";
    Rect around = s.screen.workArea;
    if (ownerRoot && isWindowVisible(ownerRoot) && !isIconic(ownerRoot)) getWindowRect(ownerRoot, &around);
    const BoxLayout layout = layOut(message, icon != nullptr, ids.size(), s.screen.workArea);
    uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
    uint32_t ex = WS_EX_DLGMODALFRAME | ((type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0u);
    Rect r{0, 0, layout.width, layout.height};
    adjustWindowRectEx(&r, style, false, ex);
    // Centred on the owner, but whole on the screen when it fits there.
    const Rect& screen = s.screen.workArea;
    int x = around.left + (around.width() - r.width()) / 2, y = around.top + (around.height() - r.height()) / 2;
    // The lower bound is applied last, so a box too large for the screen keeps its top left corner
    // visible. With a screen 1024 wide, a 300-wide box and an owner at 900 to 1100, x is 850 and
    // is pulled back to 724.
    x = std::max(screen.left, std::min(x, screen.right - r.width()));
    y = std::max(screen.top, std::min(y, screen.bottom - r.height()));
    Hwnd box = createWindowEx(ex, kBoxClass, caption ? caption : "", style, x, y, r.width(), r.height(), ownerRoot, 0, 0, nullptr);
    int answer = kNoAnswer;
    if (box) {
        setWindowLongPtr(box, GWLP_USERDATA, reinterpret_cast<intptr_t>(&data));
        if (icon)
            createWindowEx(0, kIconClass, icon, WS_CHILD | WS_VISIBLE, kGap, kGap, kIconSize, kIconSize, box, 0xFFFE, 0, nullptr);
        const Rect& t = layout.text;
        createWindowEx(0, kTextClass, message.c_str(), WS_CHILD | WS_VISIBLE, t.left, t.top, t.width(), t.height(), box,
                       0xFFFF, 0, nullptr);
        const int count = static_cast<int>(ids.size());
        // Centres the row, which has one gap fewer than buttons. Two buttons in a width of 260:
        // (260 - 166 + 8) / 2 = 51, with 51 left on the right too.
        const int bx = (layout.width - count * (kButtonW + kGap) + kGap) / 2;
        Hwnd defButton = nullptr;
        for (size_t i = 0; i < ids.size(); ++i) {
            Hwnd b = createWindowEx(0, kButtonClass, labelOf(ids[i]), WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP,
                                    bx + static_cast<int>(i) * (kButtonW + kGap), layout.height - kButtonH - kGap,
                                    kButtonW, kButtonH, box, static_cast<uintptr_t>(ids[i]), 0, nullptr);
            if (i == def) defButton = b;
        }
        showWindow(box, SW_SHOW);
        if (defButton) setFocus(defButton);
        // Posted rather than applied at once, so the scripted answer takes the same way through
        // boxProc and the loop as a user's.
        if (int scripted; takeModalAnswer(&scripted)) postMessage(box, kMsgAnswer, static_cast<WParam>(scripted), 0);
        bool done = runModalLoop(box, &data.done) && data.done;
        answer = done ? data.answer : kvsys::unattendedAnswer(type);
        // Detaches data from the window, so that no later message can reach a stack object that is
        // about to go.
        if (isWindow(box)) setWindowLongPtr(box, GWLP_USERDATA, 0);
    }
    // The owners come back before the box goes: activateNextAfterLosing passes over disabled
    // windows, so in the other order activation could land on some other window.
    for (auto it = disabled.rbegin(); it != disabled.rend(); ++it) enableWindow(*it, true);
    if (box) destroyWindow(box);
    // The loop may have destroyed, hidden or disabled the previously active window, hence the
    // checks.
    if (find(previous) && isWindowVisible(previous) && isWindowEnabled(previous)) setActiveWindow(previous);
    return answer;
}

}  // namespace kvui
