// Shared parts of the standard controls: class registration with the
// window system's start and reset, notifications and drawing steps.
#include "controls/ctlcommon.h"

#include "kvui/backend.h"
#include "menu/menu_internal.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kvui::controls {

namespace {
// Keeps the list of registered control classes and gives the controls their common tools:
// notifications to the parent, painting and text measuring, Unicode creation and dialog keys. Each
// class enters through registerStandardClass, and the list then serves forgetStandardControls and
// resetStandardControls, which call the classes' own callbacks. A modal dialog runs in
// runModalDialog, where each message is offered to dialogKey first and is translated and
// dispatched only if that declines it. The text measuring functions share one scratch DC.
std::vector<ControlClass>& classes() {
    static std::vector<ControlClass> list;
    return list;
}
}  // namespace

void registerStandardClass(const ControlClass& cls) {
    WndClass c;
    c.className = cls.name;
    c.wndProc = cls.proc;
    // CS_GLOBALCLASS is added for every standard control, so that windows of any module can use
    // the class.
    c.style = cls.style | CS_GLOBALCLASS;
    c.cursor = cls.cursor;
    registerClass(c);
    auto& list = classes();
    // The window procedure identifies a class in the list. Registering again adds no second entry,
    // so forget and reset are not called twice; classes sharing a procedure are covered by the
    // callbacks of the first.
    if (std::none_of(list.begin(), list.end(), [&](const ControlClass& k) { return k.proc == cls.proc; }))
        list.push_back(cls);
}

void registerEditClass();
void registerButtonClasses();
void registerListClasses();
void registerComboClass();
void registerComboExClass();
void registerRangeClasses();
void registerDateClasses();
void registerFontDialogClass();
void registerFileDialogClass();

void registerStandardControls() {
    registerEditClass();
    registerButtonClasses();
    registerListClasses();
    registerComboClass();
    registerComboExClass();
    registerRangeClasses();
    registerDateClasses();
    registerFontDialogClass();
    registerFileDialogClass();
}

// The window's class is not looked up: every forget callback gets the handle, so each must put up
// with windows it holds no record for.
void forgetStandardControls(Hwnd hwnd) {
    for (const ControlClass& c : classes())
        if (c.forget) c.forget(hwnd);
}

// Only the controls' own state is reset. The list itself stays, and a later registration finds its
// entries there.
void resetStandardControls() {
    for (const ControlClass& c : classes())
        if (c.reset) c.reset();
}

// Clears both scroll bits from the combo box's own style. Code that wants to know whether they
// were asked for has to read the style before this call.
void leaveScrollStylesToTheList(Hwnd combo) {
    setWindowLongPtr(combo, GWL_STYLE, static_cast<intptr_t>(windowStyle(combo) & ~(uint32_t{WS_VSCROLL} | WS_HSCROLL)));
}

int controlId(Hwnd hwnd) { return static_cast<int>(getWindowLongPtr(hwnd, GWLP_ID)); }

// The parent handles this before it returns and may destroy hwnd meanwhile, so a caller that goes
// on must fetch its record again.
void notifyCommand(Hwnd hwnd, int code) {
    Hwnd parent = getParent(hwnd);
    if (!parent) return;
    sendMessage(parent, WM_COMMAND, makeWParam(controlId(hwnd), code), reinterpret_cast<LParam>(hwnd));
}

// Fills in the header and returns the parent's answer, or 0 without a parent or header. The header
// may be part of a larger structure, as in endEdit, and has to stay valid only for the length of
// the call.
LResult notifyParent(Hwnd hwnd, NmHdr* header, int code) {
    Hwnd parent = getParent(hwnd);
    if (!parent || !header) return 0;
    header->hwndFrom = hwnd;
    header->idFrom = static_cast<uintptr_t>(controlId(hwnd));
    header->code = code;
    return sendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LParam>(header));
}

PaintDC::PaintDC(Hwnd hwnd, HFONT font) : hwnd_(hwnd) {
    dc_ = BeginPaint(hwnd, &ps_);
    Rect c;
    getClientRect(hwnd, &c);
    client_ = RECT{c.left, c.top, c.right, c.bottom};
    if (dc_) {
        SelectObject(dc_, fontOrDefault(font));
        // Text is drawn without a background box, so it does not cover what was filled in before.
        SetBkMode(dc_, TRANSPARENT);
    }
}

PaintDC::~PaintDC() {
    // Puts the stock font back, so the control's font is no longer selected in a DC when its owner
    // deletes it.
    if (dc_) SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
    EndPaint(hwnd_, &ps_);
}

HFONT fontOrDefault(HFONT font) {
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// System colour brushes belong to the system and are not deleted, unlike the brushes created in
// fillColour and frameColour.
void fillSys(HDC dc, const RECT& r, int sysColour) { FillRect(dc, &r, GetSysColorBrush(sysColour)); }

void fillColour(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void frameColour(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FrameRect(dc, &r, b);
    DeleteObject(b);
}

// Draws the edges as rectangles one pixel thick, the outer ring first and a second line inside if
// there is room. Light falls from the top left: a raised frame is bright there and a sunken one
// dark.
void bevel(HDC dc, const RECT& r, bool raised) {
    if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
    auto line = [dc](int x1, int y1, int x2, int y2, int sys) {
        // The end points are inclusive while FillRect leaves out right and bottom, hence the + 1.
        // In a 10 by 10 rectangle at 0,0 the right edge runs from 9,0 to 9,9 and fills {9, 0, 10,
        // 10}.
        RECT l{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
        FillRect(dc, &l, GetSysColorBrush(sys));
    };
    const int light = raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
    const int dark = raised ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT;
    const int inner = raised ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW;
    line(r.left, r.top, r.right - 1, r.top, light);
    line(r.left, r.top, r.left, r.bottom - 1, light);
    // Drawn after the light edges, so the top right and bottom left corners take the dark colour.
    line(r.left, r.bottom - 1, r.right - 1, r.bottom - 1, dark);
    line(r.right - 1, r.top, r.right - 1, r.bottom - 1, dark);
    // The second line lies on the shadow side: bottom and right when raised, top and left when
    // sunken.
    if (r.right - r.left > 4 && r.bottom - r.top > 4) {
        if (raised) {
            line(r.left + 1, r.bottom - 2, r.right - 2, r.bottom - 2, inner);
            line(r.right - 2, r.top + 1, r.right - 2, r.bottom - 2, inner);
        } else {
            line(r.left + 1, r.top + 1, r.right - 2, r.top + 1, inner);
            line(r.left + 1, r.top + 1, r.left + 1, r.bottom - 2, inner);
        }
    }
}

// Builds a triangle from size + 1 strips, each one pixel thick. In a 16 by 16 rectangle the centre
// is 8,8 and size is 4: pointing down, the first strip is 9 wide at y 6 and the last 1 wide at y
// 10.
void arrow(HDC dc, const RECT& r, Arrow direction, COLORREF colour) {
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int size = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
    for (int i = 0; i <= size; ++i) {
        RECT l{};
        switch (direction) {
        case Arrow::Down: l = {cx - (size - i), cy - size / 2 + i, cx + (size - i) + 1, cy - size / 2 + i + 1}; break;
        case Arrow::Up: l = {cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i + 1}; break;
        case Arrow::Right: l = {cx - size / 2 + i, cy - (size - i), cx - size / 2 + i + 1, cy + (size - i) + 1}; break;
        case Arrow::Left: l = {cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy + i + 1}; break;
        }
        fillColour(dc, l, colour);
    }
}

namespace {
// A scratch DC for measuring text.
HDC measureDC(HFONT font) {
    static HDC dc = nullptr;
    // Made on first use and kept. The font is selected on every call, since the previous one may
    // have left another in the DC.
    if (!dc) dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, fontOrDefault(font));
    return dc;
}
}  // namespace

int lineHeight(HFONT font) {
    TEXTMETRICA tm;
    if (!GetTextMetricsA(measureDC(font), &tm)) return 16;
    // At least 1, so the result can serve as a divisor or a step.
    return std::max(1, tm.tmHeight + tm.tmExternalLeading);
}

// The length handed to GDI is in bytes, so a double-byte character counts as two there.
int textWidth(HFONT font, std::string_view sjis) {
    if (sjis.empty()) return 0;
    SIZE s;
    GetTextExtentPoint32A(measureDC(font), sjis.data(), static_cast<int>(sjis.size()), &s);
    return s.cx;
}

int textWidthW(HFONT font, std::u16string_view text) {
    if (text.empty()) return 0;
    SIZE s;
    GetTextExtentPoint32W(measureDC(font), text.data(), static_cast<int>(text.size()), &s);
    return s.cx;
}

namespace {
// Folds only ASCII letters, whatever the locale: 'A' (65) becomes 'a' (97), and bytes from 0x80 up
// stay as they are.
unsigned char lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }
// Shift-JIS lead bytes: their trail byte is never folded.
bool isLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
}  // namespace

// Compares byte by byte, but takes a lead byte and its trail byte as a pair that must match
// exactly. The trail byte can have the value of an ASCII letter: 0x83 0x41 and 0x83 0x61 are
// different characters and must not be folded together.
bool startsNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(prefix[i]);
        if (isLead(a)) {
            // A prefix that ends on a lead byte matches by that byte alone. Otherwise a difference
            // in either byte gives false. text[i + 1] is within bounds because the prefix is no
            // longer than the text.
            if (a != b || i + 1 >= prefix.size() || text[i + 1] != prefix[i + 1]) return a == b && i + 1 >= prefix.size();
            ++i;
            continue;
        }
        if (lower(a) != lower(b)) return false;
    }
    return true;
}

bool equalNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && startsNoCase(a, b); }

// ---- Unicode windows and dialog items ------------------------------------------------

namespace {
bool gCreatingUnicode = false;
}

bool creatingUnicodeWindow() { return gCreatingUnicode; }

Hwnd createUnicode(uint32_t exStyle, std::string_view className, const char16_t* name, uint32_t style, int x, int y,
                   int width, int height, Hwnd parent, uintptr_t menuOrId, uintptr_t instance, void* createParams) {
    // Set only while createWindowEx runs, so that code called during creation can ask
    // creatingUnicodeWindow().
    gCreatingUnicode = true;
    Hwnd h = createWindowEx(exStyle, className, "", style, x, y, width, height, parent, menuOrId, instance,
                            createParams);
    gCreatingUnicode = false;
    // The window is created with an empty name and gets its UTF-16 text afterwards, so it does not
    // see the name during creation.
    if (h && name && *name) setWindowTextW(h, name);
    return h;
}

}  // namespace kvui::controls

namespace kvui {

Hwnd createWindowExW(uint32_t exStyle, std::string_view className, const char16_t* name, uint32_t style, int x,
                     int y, int width, int height, Hwnd parent, uintptr_t menuOrId, uintptr_t instance,
                     void* createParams) {
    return controls::createUnicode(exStyle, className, name, style, x, y, width, height, parent, menuOrId, instance,
                                   createParams);
}

// Searches direct children only, not their children. If several share the id, the first in
// childWindows order is returned.
Hwnd getDlgItem(Hwnd dialog, int id) {
    for (Hwnd c : childWindows(dialog))
        if (getWindowLongPtr(c, GWLP_ID) == id) return c;
    return nullptr;
}

namespace controls {
namespace {

// The children of a dialog in creation order (the core keeps the newest on top).
std::vector<Hwnd> dialogItems(Hwnd dialog) {
    std::vector<Hwnd> items = childWindows(dialog);
    std::reverse(items.begin(), items.end());
    return items;
}

bool usable(Hwnd h) { return isWindowVisible(h) && isWindowEnabled(h); }

// 0xFF stands for "not a button". No masked button type has that value, so callers can compare the
// result without checking the class first.
uint32_t buttonType(Hwnd h) { return className(h) == kButtonClass ? (windowStyle(h) & BS_TYPEMASK) : 0xFFu; }
bool isPushButton(Hwnd h) {
    const uint32_t t = buttonType(h);
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

// The button Enter presses: a focused push button, else the default one,
// else the one with the id OK.
Hwnd defaultButton(Hwnd dialog) {
    Hwnd focus = getFocus();
    // A focused check box or radio button does not count as a push button, so Enter then goes to
    // the default button.
    if (focus && getParent(focus) == dialog && isPushButton(focus)) return focus;
    for (Hwnd h : dialogItems(dialog))
        if (buttonType(h) == BS_DEFPUSHBUTTON) return h;
    return getDlgItem(dialog, IDOK);
}

// Whether the focus keeps Enter and Esc for itself: a multi-line edit that
// wants Enter, or a combo box whose list is down.
bool focusKeeps(Hwnd focus, WParam key) {
    if (!focus) return false;
    // A multi-line edit keeps every key asked about except Enter, which it keeps only with
    // ES_WANTRETURN.
    if (className(focus) == kEditClass && (windowStyle(focus) & ES_MULTILINE) &&
        (key != VK_RETURN || (windowStyle(focus) & ES_WANTRETURN)))
        return true;
    // The focus may be in the edit inside a combo box, so the parents are searched too; the
    // nearest combo box decides.
    for (Hwnd h = focus; h; h = getParent(h))
        if (className(h) == kComboBoxClass) return sendMessage(h, CB_GETDROPPEDSTATE, 0, 0) != 0;
    return false;
}

// Presses the item whose mnemonic is c: a button is clicked, a label gives
// the focus to the next item that takes it. Whether one was found.
bool pressMnemonic(Hwnd dialog, char c) {
    const std::vector<Hwnd> items = dialogItems(dialog);
    for (size_t i = 0; i < items.size(); ++i) {
        const Hwnd h = items[i];
        if (!usable(h) || menu::mnemonicOf(windowText(h)) != c) continue;
        if (className(h) == kButtonClass) {
            // A group box cannot be pressed, so the search goes on to a later item with the same
            // mnemonic.
            if (buttonType(h) == BS_GROUPBOX) continue;
            // Check boxes and radio buttons take the focus along with the click; a push button is
            // clicked without it.
            if (!isPushButton(h)) setFocus(h);
            sendMessage(h, BM_CLICK, 0, 0);
            return true;
        }
        if (className(h) != kStaticClass) continue;
        for (size_t k = i + 1; k < items.size(); ++k)
            if (usable(items[k]) && className(items[k]) != kStaticClass) {
                setFocus(items[k]);
                return true;
            }
    }
    return false;
}

// Gives the focus to the next item that takes it (step 1) or the one before
// (step -1), in creation order, going round.
void moveFocus(Hwnd dialog, int step) {
    std::vector<Hwnd> items;
    for (Hwnd h : dialogItems(dialog))
        if (usable(h) && className(h) != kStaticClass && buttonType(h) != BS_GROUPBOX) items.push_back(h);
    if (items.empty()) return;
    const Hwnd focus = getFocus();
    // The focus may be in a window inside an item, such as a combo box's edit; the item around it
    // then counts as the present one.
    const auto at = std::find_if(items.begin(), items.end(), [focus](Hwnd h) { return h == focus || isChild(h, focus); });
    const int n = static_cast<int>(items.size());
    // With the focus on none of the items, -1 going forward leads to the first and 0 going back
    // leads to the last.
    const int from = at == items.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - items.begin());
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // With 4 items, going back from 0 gives -1, then 3.
    setFocus(items[static_cast<size_t>(((from + step) % n + n) % n)]);
}

// The keys a dialog takes before its items: Enter presses the default
// button, Esc the cancel button (else closes), Tab moves the focus, Alt
// with a letter presses the item of that mnemonic. Whether the message
// was taken.
bool dialogKey(Hwnd dialog, const Msg& msg) {
    if (!msg.hwnd || (msg.hwnd != dialog && !isChild(dialog, msg.hwnd))) return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
        const Hwnd focus = getFocus();
        // Tab stays with a multi-line edit, which can take it as text.
        if (focus && className(focus) == kEditClass && (windowStyle(focus) & ES_MULTILINE)) return false;
        moveFocus(dialog, (getKeyState(VK_SHIFT) & 0x8000) ? -1 : 1);
        return true;
    }
    if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
        if (focusKeeps(getFocus(), msg.wParam)) return false;
        if (msg.wParam == VK_RETURN) {
            Hwnd button = defaultButton(dialog);
            // Without a button that can be pressed, Enter goes on to the window with the focus.
            if (!button || !usable(button)) return false;
            sendMessage(button, BM_CLICK, 0, 0);
            return true;
        }
        Hwnd cancel = getDlgItem(dialog, IDCANCEL);
        if (cancel && usable(cancel)) sendMessage(cancel, BM_CLICK, 0, 0);
        else postMessage(dialog, WM_CLOSE, 0, 0);
        return true;
    }
    // The limit of 0x80 comes first because isalnum is defined only for values an unsigned char
    // can hold. Letters are lowered, so Shift makes no difference.
    if (msg.message == WM_SYSCHAR && msg.wParam < 0x80 && std::isalnum(static_cast<int>(msg.wParam)))
        return pressMnemonic(dialog, static_cast<char>(std::tolower(static_cast<int>(msg.wParam))));
    return false;
}

}  // namespace
}  // namespace controls

// Returns once finished() is true, but also when waiting fails or the program is quitting, so a
// caller cannot take a return as proof of an answer.
void controls::runModalDialog(Hwnd dialog, uint32_t answerMessage, const std::function<bool()>& finished) {
    // A scripted answer is posted, not acted on here, so it reaches the dialog through the same
    // loop as a real one.
    if (int scripted; takeModalAnswer(&scripted)) postMessage(dialog, answerMessage, static_cast<WParam>(scripted), 0);
    for (;;) {
        // Asked before each message, so nothing more is taken from the queue once the dialog is
        // done.
        if (finished()) return;
        Msg msg;
        if (!peekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!waitMessage()) return;
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The quit message has been removed from the queue, so it is posted again with its
            // exit code for the loop outside.
            postQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // A key the dialog took is not translated, so no character message follows it to the
        // focused item.
        if (dialogKey(dialog, msg)) continue;
        translateMessage(&msg);
        dispatchMessage(&msg);
    }
}

}  // namespace kvui
