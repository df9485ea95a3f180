// Message box, frame disabling around modal dialogs, help, the About box,
// cursor shapes and window timers.
//
// Invariants
//  - myMessageBox re-enables the frames (of open sub-windows) on every path,
//    also when no box could be shown, and then answers kNoBoxAnswer.
//  - The current shape is kept even while the table is empty; the cursor
//    shown is always the table's entry for the effective shape (none hides).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "kvui/backend.h"
#include "kvui/font.h"
#include "kvui/gdi_window.h"
#include "kvui/tooltip.h"
#include "window/cursorpictures.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/modal.h"
#include "window/services.h"
#include "window/tables.h"

extern char** environ;

using namespace kvui;

namespace {

// ---- documents -----------------------------------------------------------------

int32_t spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return 1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return 1;
    // An opener that finds no program for the document (xdg-open without a
    // browser) gives up at once with a failing status: a short look tells
    // the caller so. One still running has handed the document over.
    for (int waited = 0; waited < 1000; waited += 20) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
        if (done < 0) return 0;
        usleep(20000);
    }
    // Reap the child when it ends, without holding up the caller.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return 0;
}

DocumentStarter& starter() {
    static DocumentStarter s = nullptr;
    return s;
}

// ---- message box -----------------------------------------------------------------

uint32_t boxType(int32_t icon, int32_t buttons, int32_t defaultButton) {
    uint32_t type = MB_TASKMODAL | MB_SETFOREGROUND;
    switch (icon) {
    case 1: type |= MB_ICONEXCLAMATION; break;
    case 2: type |= MB_ICONASTERISK; break;
    case 3: type |= MB_ICONQUESTION; break;
    case 4: type |= MB_ICONHAND; break;
    default: break;
    }
    switch (buttons) {
    case 2: type |= MB_OKCANCEL; break;
    case 3: type |= MB_RETRYCANCEL; break;
    case 4: type |= MB_YESNO; break;
    case 5: type |= MB_YESNOCANCEL; break;
    case 6: type |= MB_ABORTRETRYIGNORE; break;
    default: type |= MB_OK; break;
    }
    if (defaultButton == 2) type |= MB_DEFBUTTON2;
    else if (defaultButton == 3) type |= MB_DEFBUTTON3;
    return type;
}

// The place of the pressed button in the box's order; kNoBoxAnswer for an
// answer the box could not have given.
int32_t placeOfAnswer(int32_t buttons, int id) {
    switch (id) {
    case IDOK: return buttons == 2 || buttons < 1 || buttons > 6 || buttons == 1 ? 1 : kNoBoxAnswer;
    case IDYES: return buttons == 4 || buttons == 5 ? 1 : kNoBoxAnswer;
    case IDABORT: return buttons == 6 ? 1 : kNoBoxAnswer;
    case IDRETRY: return buttons == 3 ? 1 : buttons == 6 ? 2 : kNoBoxAnswer;
    case IDNO: return buttons == 4 || buttons == 5 ? 2 : kNoBoxAnswer;
    case IDCANCEL: return buttons == 2 || buttons == 3 ? 2 : buttons == 5 ? 3 : kNoBoxAnswer;
    case IDIGNORE: return buttons == 6 ? 3 : kNoBoxAnswer;
    default: return kNoBoxAnswer;
    }
}

std::string programTitle(int32_t capacity) {
    const WindowServices& s = myWindowServices();
    if (!s.programTitle) return {};
    std::string buffer(static_cast<size_t>(capacity), '\0');
    int32_t length = 0;
    if (s.programTitle(buffer.data(), capacity, &length) != 0) return {};
    buffer.resize(static_cast<size_t>(std::clamp(length, 0, capacity)));
    return buffer;
}

// ---- cursors -----------------------------------------------------------------------

// What a shape shows: a system cursor (IDC_*), a program resource, or none.
struct CursorSource {
    int32_t id = 0;  // 0 none
    bool system = false;
};

constexpr std::array<CursorSource, kCursorShapes> buildSources() {
    std::array<CursorSource, kCursorShapes> t{};
    auto res = [&](int shape, int id) { t[shape] = {id, false}; };
    auto run = [&](int first, int last, int id) {
        for (int s = first; s <= last; ++s) res(s, id + (s - first));
    };
    res(0, 128);
    t[1] = {IDC_WAIT, true};
    t[2] = {IDC_CROSS, true};
    constexpr int three[] = {135, 121, 122, 136, 157, 161};
    for (int i = 0; i < 6; ++i) res(3 + i, three[i]);
    t[9] = {IDC_APPSTARTING, true};
    run(11, 16, 129);
    constexpr int twentyOne[] = {140, 141, 138, 139, 142, 144, 143, 145};
    for (int i = 0; i < 8; ++i) res(21 + i, twentyOne[i]);
    run(31, 38, 146);
    res(39, 156);
    res(40, 195);
    constexpr int fortyEight[] = {194, 192, 193, 164, 167, 168};
    for (int i = 0; i < 6; ++i) res(48 + i, fortyEight[i]);
    run(54, 56, 189);
    run(57, 59, 186);
    res(60, 171);
    res(61, 173);
    res(62, 172);
    run(63, 65, 174);
    run(66, 70, 181);
    run(71, 74, 177);
    res(75, 198);
    run(76, 78, 201);
    res(79, 209);
    res(80, 211);
    res(81, 169);
    res(82, 212);
    res(83, 213);
    res(84, 232);
    res(85, 215);
    run(86, 93, 223);
    run(94, 100, 216);
    return t;
}
constexpr auto kCursorSources = buildSources();

constexpr std::array<int16_t, 100> buildAlternates() {
    std::array<int16_t, 100> m{};
    for (auto& v : m) v = -1;
    m[0] = 84;
    for (int s = 11; s <= 16; ++s) m[s] = static_cast<int16_t>(85 + (s - 11));
    for (int s = 31; s <= 40; ++s) m[s] = static_cast<int16_t>(91 + (s - 31));
    return m;
}
constexpr auto kAlternates = buildAlternates();

struct CursorTable {
    std::array<Hcursor, kCursorShapes> handles{};
    int32_t shape = 0;
    Hcursor current = 0;
    int32_t setSwitch = 0;
};
CursorTable& cursors() {
    static CursorTable t;
    return t;
}

int32_t effectiveShape(int32_t shape) {
    const CursorTable& t = cursors();
    if (t.setSwitch && shape >= 0 && shape < 100 && kAlternates[static_cast<size_t>(shape)] != -1)
        return kAlternates[static_cast<size_t>(shape)];
    return shape;
}

bool isFixedShape(int32_t shape) {
    constexpr int32_t fixed[] = {1, 3, 6, 7, 9, 76, 77, 78};
    return std::find(std::begin(fixed), std::end(fixed), shape) != std::end(fixed);
}

// ---- About box ---------------------------------------------------------------------

constexpr const char* kAboutClass = "KvAboutBox";
constexpr const char* kAboutTextClass = "KvAboutText";
constexpr const char* kAboutButtonClass = "KvAboutButton";
constexpr const char* kAboutFace = "ＭＳ 明朝";
constexpr int kAboutFontHeight = -16;  // 12 points at 96 pixels per inch

struct AboutState {
    bool done = false;
};

HFONT aboutFont() {
    return CreateFontA(kAboutFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, kAboutFace);
}

void paintText(Hwnd hwnd, unsigned format) {
    PaintStruct ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) {
        HFONT font = aboutFont();
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, getSysColor(COLOR_BTNTEXT));
        Rect r;
        getClientRect(hwnd, &r);
        RECT box{r.left, r.top, r.right, r.bottom};
        std::string text = windowText(hwnd);
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
        SelectObject(dc, old);
        DeleteObject(font);
    }
    EndPaint(hwnd, &ps);
}

LResult aboutTextProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_PAINT) {
        paintText(hwnd, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        return 0;
    }
    return defWindowProc(hwnd, message, wParam, lParam);
}

LResult aboutButtonProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    if (message != WM_PAINT) return pushButtonInput(hwnd, message, wParam, lParam);
    paintText(hwnd, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return 0;
}

LResult aboutProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    auto* state = reinterpret_cast<AboutState*>(getWindowLongPtr(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_COMMAND:
        // OK, Cancel and Esc close the box; other commands are not ours.
        if ((loWord(wParam) == IDOK || loWord(wParam) == IDCANCEL) && state) state->done = true;
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) sendMessage(hwnd, WM_COMMAND, IDOK, 0);
        else if (wParam == VK_ESCAPE) sendMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
        return 0;
    case WM_CLOSE:
        sendMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
        return 0;
    default: return defWindowProc(hwnd, message, wParam, lParam);
    }
}

void registerAboutClass(const char* name, WndProc proc, bool arrow) {
    WndClass c;
    c.className = name;
    c.wndProc = proc;
    c.background = COLOR_BTNFACE + 1;
    if (arrow) c.cursor = IDC_ARROW;
    registerClass(c);
}

void registerAboutClasses() {
    WndClass c;
    if (!getClassInfo(kAboutClass, &c)) {
        registerAboutClass(kAboutClass, aboutProc, true);
        registerAboutClass(kAboutTextClass, aboutTextProc, false);
        registerAboutClass(kAboutButtonClass, aboutButtonProc, true);
    }
}

// Dialog units to pixels through the dialog font's average width and height.
struct DialogUnits {
    int cx = 8, cy = 16;
    int x(int du) const { return du * cx / 4; }
    int y(int du) const { return du * cy / 8; }
};
DialogUnits dialogUnits() {
    DialogUnits u;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return u;
    HFONT font = aboutFont();
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm;
    if (GetTextMetricsA(dc, &tm) && tm.tmAveCharWidth > 0 && tm.tmHeight > 0) {
        u.cx = tm.tmAveCharWidth;
        u.cy = tm.tmHeight;
    }
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return u;
}

// ---- tool tips -------------------------------------------------------------------------

ToolInfo toolOf(Hwnd window, int32_t id) {
    ToolInfo ti;
    ti.hwnd = window;
    ti.id = static_cast<uintptr_t>(static_cast<uint32_t>(id));
    return ti;
}

// Adds a tool to the one tool-tip window, replacing one of the same window and id.
void addTool(ToolInfo ti, const char* text) {
    Hwnd tip = myMainRefs().toolTip;
    if (!ti.hwnd || !tip) return;
    ToolInfo existing = toolOf(ti.hwnd, static_cast<int32_t>(ti.id));
    if (sendMessage(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LParam>(&existing)))
        sendMessage(tip, TTM_DELTOOLA, 0, reinterpret_cast<LParam>(&existing));
    ti.text = text ? text : "";
    sendMessage(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LParam>(&ti));
}

}  // namespace

void mySetDocumentStarter(DocumentStarter s) { starter() = s; }

int32_t myStartDocument(const std::vector<std::string>& argv) {
    return starter() ? starter()(argv) : spawnDetached(argv);
}

Hcursor myCursorOfShape(int32_t shape) {
    if (shape < 0 || shape >= kCursorShapes) return 0;
    return cursors().handles[static_cast<size_t>(shape)];
}

extern "C" {

KV_EXPORT void myMessageBox(const char* text, int32_t length, int32_t icon, int32_t buttons, int32_t defaultButton,
                            int32_t* answer) {
    std::string shown;
    if (text) {
        if (length >= 0) {
            size_t n = 0;
            const size_t limit = static_cast<size_t>(std::min<int32_t>(length, 2048));
            while (n < limit && text[n] != '\0') ++n;
            shown.assign(text, n);
        } else {
            shown = text;
        }
    }
    myEnableFrames(0);
    const std::string caption = programTitle(511);
    const int id = messageBox(myMainFrame(), shown.c_str(), caption.c_str(), boxType(icon, buttons, defaultButton));
    const int32_t place = id == kNoAnswer ? kNoBoxAnswer : placeOfAnswer(buttons, id);
    if (answer) *answer = place;
    myEnableFrames(1);
    if (Hwnd main = myMainFrame()) setFocus(main);
}

KV_EXPORT void myMessageBoxThunk(const char* text, int32_t length, int32_t icon, int32_t buttons,
                                 int32_t defaultButton, int32_t* answer) {
    myMessageBox(text, length, icon, buttons, defaultButton, answer);
}

KV_EXPORT int32_t myEnableFrames(int32_t flag) {
    const WindowServices& s = myWindowServices();
    for (const FrameSlot& slot : myWindowTables().frames) {
        if (!slot.handle || !isWindow(slot.handle)) continue;
        if (flag == 0) {
            enableWindow(slot.handle, false);
            continue;
        }
        const int32_t sub = s.frameToWindow ? s.frameToWindow(slot.handle) : 0;
        if (sub > 0 && s.subWindowOpen && s.subWindowOpen(sub)) enableWindow(slot.handle, true);
    }
    if (flag == 0) {
        myReleaseCanvasCapture();
    } else if (Hwnd main = myMainFrame()) {
        setFocus(main);
    }
    return s.hookWindowEnable ? s.hookWindowEnable(flag) : 0;
}

KV_EXPORT void myShowHelp(void) {
    std::error_code ec;
    const std::filesystem::path index = std::filesystem::absolute(kHelpIndex, ec);
    int32_t answer = 0;
    if (ec || !std::filesystem::is_regular_file(index, ec)) {
        myMessageBox("ヘルプファイルがありません。右メニューHPよりダウンロードして下さい。", -1, 1, 1, 1, &answer);
        return;
    }
    // Without a program to show it the user is told where the file is.
    if (myStartDocument({"xdg-open", index.string()}) != 0) {
        const std::string text =
            "ヘルプを表示するブラウザーが見つかりません。ブラウザーで次のファイルを開いて下さい。\n" + index.string();
        myMessageBox(text.c_str(), -1, 1, 1, 1, &answer);
    }
}

KV_EXPORT void myShowAbout(void) {
    registerAboutClasses();
    const DialogUnits du = dialogUnits();
    const std::string title = programTitle(259);
    const std::string caption = title + " のﾊﾞｰｼﾞｮﾝ情報";

    const uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
    Rect r{0, 0, du.x(164), du.y(82)};
    adjustWindowRectEx(&r, style, false, WS_EX_DLGMODALFRAME);
    const ScreenInfo screen = screenInfo();
    const int left = ((screen.width - r.width()) / 2 + 4) & ~7;
    const int top = (screen.height - r.height()) / 2;

    Hwnd owner = myMainFrame();
    Hwnd box = createWindowEx(WS_EX_DLGMODALFRAME, kAboutClass, caption.c_str(), style, left, top, r.width(),
                              r.height(), owner, 0, 0, nullptr);
    if (!box) return;
    AboutState state;
    setWindowLongPtr(box, GWLP_USERDATA, reinterpret_cast<intptr_t>(&state));
    auto child = [&](const char* cls, const char* text, int id, int x, int y, int w, int h) {
        return createWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE, du.x(x), du.y(y), du.x(w), du.y(h), box,
                              static_cast<uintptr_t>(id), 0, nullptr);
    };
    child(kAboutTextClass, title.c_str(), 1021, 41, 9, 105, 8);
    child(kAboutTextClass, "3次元建築CAD klv", 1023, 19, 29, 125, 8);
    child(kAboutTextClass, "Version 4.20.250401", 1024, 43, 41, 77, 8);
    Hwnd ok = child(kAboutButtonClass, "OK", IDOK, 64, 62, 35, 11);

    const bool ownerWasEnabled = owner && isWindowEnabled(owner);
    if (ownerWasEnabled) enableWindow(owner, false);
    showWindow(box, SW_SHOW);
    if (ok) setFocus(ok);
    if (int scripted; takeModalAnswer(&scripted)) postMessage(box, WM_COMMAND, static_cast<WParam>(scripted), 0);
    runModalLoop(box, &state.done);
    if (isWindow(box)) setWindowLongPtr(box, GWLP_USERDATA, 0);
    if (ownerWasEnabled && isWindow(owner)) enableWindow(owner, true);
    if (isWindow(box)) destroyWindow(box);
    if (owner && isWindow(owner) && isWindowEnabled(owner)) setActiveWindow(owner);
}

KV_EXPORT void myCursorTableStart(void) {
    CursorTable& t = cursors();
    for (int s = 0; s < kCursorShapes; ++s) {
        const CursorSource& src = kCursorSources[static_cast<size_t>(s)];
        if (src.id == 0) t.handles[static_cast<size_t>(s)] = 0;
        else if (src.system) t.handles[static_cast<size_t>(s)] = loadCursor(0, src.id);
        else if (kvui::CursorImage picture; myCursorPicture(src.id, &picture) == 0)
            t.handles[static_cast<size_t>(s)] = createCursorImage(src.id, picture);
        else t.handles[static_cast<size_t>(s)] = createCursor(src.id, {0, 0});
    }
    t.shape = 0;
    t.current = t.handles[0];
}

KV_EXPORT void myCursorTableStop(void) {
    CursorTable& t = cursors();
    t.handles.fill(0);
    t.current = 0;
}

KV_EXPORT void mySetCursorShape(int32_t shape) {
    if (shape < 0 || shape >= kCursorShapes) return;
    CursorTable& t = cursors();
    t.shape = shape;
    t.current = myCursorOfShape(effectiveShape(shape));
    setCursor(t.current);
}

KV_EXPORT void myGetCursorShape(int32_t* shape) {
    if (shape) *shape = cursors().shape;
}

KV_EXPORT void mySetCursorSet(int32_t on) {
    cursors().setSwitch = on;
    mySetCursorShape(cursors().shape);
}

KV_EXPORT void myGetCursorSet(int32_t* on) {
    if (on) *on = cursors().setSwitch;
}

KV_EXPORT void myShowCurrentCursor(void) { setCursor(cursors().current); }

KV_EXPORT void myShowFixedCursor(void) {
    const int32_t shape = cursors().shape;
    setCursor(myCursorOfShape(isFixedShape(shape) ? shape : 0));
}

KV_EXPORT int32_t mySetTimer(Hwnd window, int32_t id, int32_t milliseconds) {
    if (!window) return 1;
    const uint32_t period = milliseconds < 0 ? 0u : static_cast<uint32_t>(milliseconds);
    return setTimer(window, static_cast<uintptr_t>(static_cast<uint32_t>(id)), period, nullptr) != 0 ? 0 : 1;
}

KV_EXPORT void myAddTipRect(Hwnd window, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            const char* text) {
    ToolInfo ti = toolOf(window, id);
    ti.rect = {left, top, right, bottom};
    addTool(ti, text);
}

KV_EXPORT void myAddTipWindow(Hwnd window, int32_t id, const char* text) {
    ToolInfo ti = toolOf(window, id);
    // The whole client area, watched by the tool-tip window itself.
    ti.flags = TTF_SUBCLASS;
    if (window) getClientRect(window, &ti.rect);
    addTool(ti, text);
}

KV_EXPORT void mySetTipText(Hwnd window, int32_t id, const char* text) {
    Hwnd tip = myMainRefs().toolTip;
    if (!window || !tip) return;
    ToolInfo ti = toolOf(window, id);
    ti.text = text ? text : "";
    sendMessage(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LParam>(&ti));
}

KV_EXPORT void myDeleteTip(Hwnd window, int32_t id) {
    Hwnd tip = myMainRefs().toolTip;
    if (!window || !tip) return;
    ToolInfo ti = toolOf(window, id);
    sendMessage(tip, TTM_DELTOOLA, 0, reinterpret_cast<LParam>(&ti));
}

}  // extern "C"
