// Child controls on panels and canvases: the kind table, creation and
// registration, the subclass procedures that raise key and focus events,
// palettes, the date/time and up-down wrappers and the font chooser.
//
// Invariants
//  - A control made here holds a control-table slot from creation until its
//    window is destroyed; a control that finds the table full is destroyed
//    again at once, after the box that says so, and the caller gets 0.
//  - Each subclass procedure passes every message it does not swallow to the
//    procedure it replaced on that window (kept per window: the plain and
//    combo-list procedures sit on windows of different classes).
//  - The kind-26 procedures sit on the combo box's edit; the edit going
//    frees the combo box's slot, since the combo box itself carries none.
#include "window/controls.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "hlwaz/sjis.h"
#include "kvui/controls.h"
#include "kvui/scrollbar.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/modal.h"
#include "window/tables.h"
#include "window/winops.h"

using namespace kvui;

namespace {

enum class Proc { Plain, SingleEdit, MultiEdit, Button, ComboList, ComboEdit, ComboEnter, Count };

struct KindSpec {
    const char* cls;
    uint32_t style;
    uint32_t exStyle;
    bool font;
    Proc proc;
    bool unicode;
};

constexpr uint32_t kV = WS_VSCROLL, kH = WS_HSCROLL;
constexpr uint32_t kEditBoth = kV | kH | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_MULTILINE;

// Kinds 1-33; a null class makes no control.
const KindSpec kKinds[kControlKinds + 1] = {
    {},
    {kEditClass, ES_AUTOHSCROLL, 0, true, Proc::SingleEdit, false},                                       // 1
    {kStaticClass, 0, 0, true, Proc::Plain, false},                                                       // 2
    {kButtonClass, BS_PUSHBUTTON | BS_MULTILINE | BS_CENTER | BS_VCENTER, 0, true, Proc::Button, false},  // 3
    {kEditClass, ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, true, Proc::SingleEdit, false},                        // 4
    {},
    {},
    {},
    {},                                                                                                // 5-8
    {kListBoxClass, kV | kH | LBS_NOTIFY, 0, true, Proc::Plain, false},                                // 9
    {kScrollBarClassName, SBS_HORZ, 0, false, Proc::Plain, false},                                     // 10
    {kScrollBarClassName, SBS_VERT, 0, false, Proc::Plain, false},                                     // 11
    {kButtonClass, BS_AUTOCHECKBOX, 0, true, Proc::Button, false},                                     // 12
    {kComboBoxClass, CBS_DROPDOWNLIST | kV, 0, true, Proc::ComboList, false},                          // 13
    {kEditClass, kEditBoth, 0, true, Proc::MultiEdit, false},                                          // 14
    {kButtonClass, BS_GROUPBOX, WS_EX_TRANSPARENT, true, Proc::Plain, false},                          // 15
    {kButtonClass, BS_AUTORADIOBUTTON, 0, true, Proc::Plain, false},                                   // 16
    {kButtonClass, BS_RADIOBUTTON, 0, true, Proc::Plain, false},                                       // 17
    {kProgressClass, PBS_SMOOTH, 0, false, Proc::Plain, false},                                        // 18
    {kTrackbarClass, TBS_AUTOTICKS, 0, false, Proc::Plain, false},                                     // 19
    {kMonthCalClass, 0, 0, false, Proc::Plain, false},                                                 // 20
    {kDateTimeClass, DTS_SHORTDATEFORMAT, 0, true, Proc::Plain, false},                                // 21
    {kDateTimeClass, DTS_TIMEFORMAT, 0, true, Proc::Plain, false},                                     // 22
    {kUpDownClass, UDS_NOTHOUSANDS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT, 0, false, Proc::Plain, false},  // 23
    {kButtonClass, BS_PUSHBUTTON | BS_BITMAP | BS_CENTER | BS_VCENTER, 0, true, Proc::Button, false},  // 24
    {kComboBoxExClass, CBS_DROPDOWNLIST | kV, 0, true, Proc::ComboList, false},                        // 25
    {kComboBoxClass, CBS_DROPDOWN | CBS_AUTOHSCROLL | kV, 0, true, Proc::ComboEnter, false},           // 26
    {kEditClass, ES_AUTOHSCROLL, 0, true, Proc::SingleEdit, true},                                     // 27
    {kEditClass, kEditBoth, 0, true, Proc::MultiEdit, true},                                           // 28
    {kEditClass, ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, true, Proc::SingleEdit, true},                      // 29
    {kComboBoxExClass, CBS_DROPDOWN | kV, 0, true, Proc::ComboList, false},                            // 30
    {kListBoxClass, LBS_EXTENDEDSEL | LBS_NOTIFY | kV | kH, 0, true, Proc::Plain, false},              // 31
    {kEditClass, kEditBoth, WS_EX_CLIENTEDGE, true, Proc::MultiEdit, false},                           // 32
    {kButtonClass, BS_AUTO3STATE, 0, true, Proc::Button, false},                                       // 33
};

// ---- the replaced procedures -------------------------------------------------------------

std::map<Hwnd, WndProc>& replaced(Proc p) {
    static std::map<Hwnd, WndProc> maps[static_cast<int>(Proc::Count)];
    return maps[static_cast<int>(p)];
}

void install(Hwnd h, Proc p, WndProc proc) { replaced(p)[h] = subclassWindow(h, proc); }

LResult passOn(Proc p, Hwnd h, uint32_t m, WParam w, LParam l) {
    auto& map = replaced(p);
    const auto it = map.find(h);
    const WndProc next = it == map.end() ? nullptr : it->second;
    if (m == WM_NCDESTROY && it != map.end()) map.erase(it);
    return next ? callWindowProc(next, h, m, w, l) : defWindowProc(h, m, w, l);
}

// The control's slot is free again and the lookup cache forgets it.
void freeSlot(Hwnd control) {
    MyWindowSlot slot = 0;
    if (myControlSlot(control, &slot) != 0) return;
    myWindowTables().controls[static_cast<size_t>(slot - 1)].handle = nullptr;
    myResetControlCache();
}

// ---- raising events -------------------------------------------------------------------------

void raise(Hwnd control, int32_t code, WParam w, LParam l) { myRaiseControlEvent(control, code, w, l); }

void raiseKey(Hwnd control, int32_t code, int32_t key, WParam w, LParam l) {
    myEventState().keyCode = key;
    raise(control, code, w, l);
}

// Paste: the code and the windows only.
void raisePaste(Hwnd control) {
    EventState& s = myEventState();
    s.code = kEvControlKey;
    s.window = s.control = control;
}

bool repeated(LParam l) { return (l & (LParam{1} << 30)) != 0; }

// Focus leaving a control does not overwrite an event that stands for it.
bool focusLossCounts() {
    const int32_t c = myEventState().code;
    return c != kEvEnter && c != kEvLeftDown && c != kEvScroll && c != kEvActivated && c != kEvControlKey;
}

// The key code of a navigation or function key pressed in an edit; 0 for none.
int32_t editKeyCode(int vk) {
    if (vk >= VK_PRIOR && vk <= VK_HOME) return vk + 408;
    if (vk >= VK_LEFT && vk <= VK_DOWN) return vk + 394;
    if (vk >= VK_F1 && vk <= VK_F24) return vk + 289;
    return 0;
}

LResult editProc(Proc p, Hwnd h, uint32_t m, WParam w, LParam l) {
    const bool multi = p == Proc::MultiEdit;
    switch (m) {
    case WM_DESTROY: freeSlot(h); break;
    case WM_KILLFOCUS:
        if (focusLossCounts()) raise(h, kEvFocusLeft, w, l);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const int vk = static_cast<int>(w);
        if (vk == VK_RETURN) {
            if (multi) break;
            raise(h, kEvEnter, w, l);
            if (Hwnd pane = getParent(h)) setFocus(getParent(pane));
            break;
        }
        if (m == WM_SYSKEYDOWN) break;
        if (vk == VK_SHIFT || vk == VK_DELETE) {
            if (repeated(l)) return 0;
            raiseKey(h, kEvControlKey, vk == VK_SHIFT ? kKeyShiftDown : kKeyDelete, w, l);
        } else if (const int32_t key = editKeyCode(vk)) {
            raiseKey(h, kEvControlKey, key, w, l);
        }
        break;
    }
    case WM_KEYUP:
        if (w == VK_SHIFT) raiseKey(h, kEvControlKey, kKeyShiftUp, w, l);
        break;
    case WM_CHAR: {
        const auto c = static_cast<int32_t>(w & 0xFFFF);
        raiseKey(h, kEvControlKey, c, w, l);
        if (c == 9 || c == 27 || (c == 13 && !multi)) return 0;
        break;
    }
    case WM_PASTE: raisePaste(h); break;
    default: break;
    }
    return passOn(p, h, m, w, l);
}

LResult singleEditProc(Hwnd h, uint32_t m, WParam w, LParam l) { return editProc(Proc::SingleEdit, h, m, w, l); }
LResult multiEditProc(Hwnd h, uint32_t m, WParam w, LParam l) { return editProc(Proc::MultiEdit, h, m, w, l); }

LResult buttonProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    switch (m) {
    case WM_DESTROY: freeSlot(h); break;
    case WM_KEYDOWN: {
        const int vk = static_cast<int>(w);
        if (vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_DELETE) break;
        if (repeated(l)) return 0;
        myRaiseKeyEvent(h, vk == VK_SHIFT ? kKeyShiftDown : vk == VK_CONTROL ? kKeyCtrlDown : kKeyDelete, w, l);
        break;
    }
    case WM_KEYUP:
        if (w == VK_SHIFT) myRaiseKeyEvent(h, kKeyShiftUp, w, l);
        else if (w == VK_CONTROL) myRaiseKeyEvent(h, kKeyCtrlUp, w, l);
        break;
    case WM_CHAR: myRaiseKeyEvent(h, static_cast<int32_t>(w & 0xFFFF), w, l); break;
    case WM_MOUSEWHEEL:
        if (myEventState().wheel) {
            Msg msg;
            msg.hwnd = h;
            msg.message = m;
            msg.wParam = w;
            msg.lParam = l;
            myFrameWheelEvent(msg);
        }
        break;
    default: break;
    }
    return passOn(Proc::Button, h, m, w, l);
}

// Enter and Esc in a dropped list only close the list, as on the desktop: the
// character that follows their key is no key of the window's own (a window
// loop would take it for its confirm or its cancel).
Hwnd gListClosedBy = nullptr;
int32_t gClosingChar = 0;

LResult comboListProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    switch (m) {
    case WM_DESTROY:
        if (gListClosedBy == h) gListClosedBy = nullptr;
        freeSlot(h);
        break;
    case WM_KEYDOWN:
        gListClosedBy = nullptr;
        if ((w == VK_RETURN || w == VK_ESCAPE) && sendMessage(h, CB_GETDROPPEDSTATE, 0, 0) != 0) {
            gListClosedBy = h;
            gClosingChar = w == VK_RETURN ? kKeyEnter : kKeyEsc;
        }
        if (w == VK_DELETE) {
            if (repeated(l)) return 0;
            myRaiseKeyEvent(h, kKeyDelete, w, l);
        }
        break;
    case WM_CHAR: {
        const auto c = static_cast<int32_t>(w & 0xFFFF);
        const bool closing = gListClosedBy == h && c == gClosingChar;
        gListClosedBy = nullptr;
        if (closing) return 0;
        myRaiseKeyEvent(h, c, w, l);
        break;
    }
    default: break;
    }
    return passOn(Proc::ComboList, h, m, w, l);
}

// Kind 26, inner layer, on the combo box's edit.
LResult comboEditProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    switch (m) {
    case WM_DESTROY: freeSlot(getParent(h)); break;
    case WM_KILLFOCUS:
        if (focusLossCounts()) raise(h, kEvFocusLeft, w, l);
        break;
    case WM_KEYDOWN:
        if (w == VK_DELETE && !repeated(l)) raiseKey(h, kEvControlKey, kKeyDelete, w, l);
        break;
    case WM_CHAR: raiseKey(h, kEvControlKey, static_cast<int32_t>(w & 0xFFFF), w, l); break;
    case WM_PASTE: raisePaste(h); break;
    default: break;
    }
    return passOn(Proc::ComboEdit, h, m, w, l);
}

// Kind 26, outer layer: the combo box (the edit's parent) is the control.
LResult comboEnterProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    Hwnd combo = getParent(h);
    if (m == WM_KILLFOCUS && focusLossCounts()) raise(combo, kEvFocusLeft, w, l);
    else if (m == WM_KEYDOWN && w == VK_RETURN) raise(combo, kEvEnter, w, l);
    return passOn(Proc::ComboEnter, h, m, w, l);
}

LResult plainProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    if (m == WM_DESTROY) freeSlot(h);
    return passOn(Proc::Plain, h, m, w, l);
}

void subclass(Hwnd h, Proc p) {
    switch (p) {
    case Proc::Plain: install(h, p, plainProc); break;
    case Proc::SingleEdit: install(h, p, singleEditProc); break;
    case Proc::MultiEdit: install(h, p, multiEditProc); break;
    case Proc::Button: install(h, p, buttonProc); break;
    case Proc::ComboList: install(h, p, comboListProc); break;
    case Proc::ComboEnter:
        if (Hwnd edit = getDlgItem(h, kComboEditId)) {
            install(edit, Proc::ComboEdit, comboEditProc);
            install(edit, Proc::ComboEnter, comboEnterProc);
        }
        break;
    default: break;
    }
}

// ---- palettes ---------------------------------------------------------------------------------

// The palette of that name (0-2), -1 for none; length as ajwControlPalette takes it.
int paletteOfName(const char* name, int32_t length) {
    if (!name) return -1;
    const size_t n = length < 0 ? strnlen(name, 2048) : static_cast<size_t>(std::min(length, 2048));
    if (n == 0 || n > 8) return -1;
    const std::string wanted(name, n);
    for (int i = 0; i < 3; ++i) {
        const PaletteSlot& p = myPalettes()[static_cast<size_t>(i)];
        if (p.handle && wanted == std::string(p.name, strnlen(p.name, 8))) return i;
    }
    return -1;
}

// Gives slot `index` of a table (a control or canvas slot) the palette of
// that name and realises it in the slot's back buffer; nothing when either is missing.
template <class Slots>
void takePalette(Slots& slots, int32_t index, const char* name, int32_t length) {
    const int number = paletteOfName(name, length);
    if (number < 0 || index < 0) return;
    auto& slot = slots[static_cast<size_t>(index)];
    const PaletteSlot& p = myPalettes()[static_cast<size_t>(number)];
    std::memset(slot.palette, 0, sizeof slot.palette);
    std::memcpy(slot.palette, p.name, strnlen(p.name, 8));
    if (slot.dc) {
        SelectPalette(slot.dc, p.handle, 0);
        RealizePalette(slot.dc);
    }
}

// ---- font chooser -----------------------------------------------------------------------------

constexpr int kHiddenFontItems[] = {kFontStyleLabel,   kFontStyleList,   kFontSizeLabel,  kFontSizeList,
                                    kFontEffectsGroup, kFontStrikeOut,   kFontUnderline,  kFontColourLabel,
                                    kFontColourList,   kFontSampleGroup, kFontSampleText, kFontSampleLabel,
                                    kFontScriptLabel,  kFontScriptList,  kFontApply,      kFontHelp};

uintptr_t fontHook(Hwnd dialog, uint32_t message, WParam, LParam) {
    if (message != WM_INITDIALOG) return 0;
    HDC screen = CreateCompatibleDC(nullptr);
    const double sx = GetDeviceCaps(screen, LOGPIXELSX) / 96.0, sy = GetDeviceCaps(screen, LOGPIXELSY) / 96.0;
    DeleteDC(screen);
    Rect list;
    Hwnd faces = getDlgItem(dialog, kFontFaceList);
    if (faces) getWindowRect(faces, &list);
    Rect box;
    getWindowRect(dialog, &box);
    moveWindow(dialog, box.left, box.top, static_cast<int>(std::lround(390 * sx)),
               static_cast<int>(std::lround((list.height() + 80) * sy)), true);
    for (int id : kHiddenFontItems)
        if (Hwnd item = getDlgItem(dialog, id)) showWindow(item, SW_HIDE);
    auto place = [dialog](Hwnd item, int dx, int dw) {
        Rect r;
        getWindowRect(item, &r);
        Point tl{r.left, r.top};
        screenToClient(dialog, &tl);
        moveWindow(item, tl.x + dx, tl.y, r.width() + dw, r.height(), true);
    };
    if (faces) place(faces, 0, 80);
    for (int id : {IDOK, IDCANCEL})
        if (Hwnd b = getDlgItem(dialog, id)) place(b, -static_cast<int>(std::lround(120 * sx)), 0);
    return 1;
}

// Extended combo boxes find their images in the layer's image lists.
HBITMAP imageOfList(uintptr_t list, int index) { return myImageListImage(list, index); }

}  // namespace

extern "C" {

KV_EXPORT void ajwCreateControl(Hwnd parent, Hwnd* control, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t kind, HFONT font) {
    if (!parent || kind < 1 || kind > kControlKinds || !kKinds[kind].cls) return;
    const KindSpec& k = kKinds[kind];
    if (kind == 25 || kind == 30) setImageListResolver(imageOfList);
    const uint32_t style = WS_CHILD | WS_VISIBLE | k.style;
    const uintptr_t instance = myMainRefs().instance;
    Hwnd h = k.unicode
                 ? createWindowExW(k.exStyle, k.cls, u"", style, x, y, width, height, parent, 0, instance, nullptr)
                 : createWindowEx(k.exStyle, k.cls, "", style, x, y, width, height, parent, 0, instance, nullptr);
    if (!h) {
        if (control) *control = nullptr;
        return;
    }
    MyWindowSlot slot = 0;
    if (myAddControlSlot(h, &slot) != 0) {
        // No slot: the window would be an unowned control; it goes again.
        int32_t answer = 0;
        myMessageBox(kPanelBuffersFull, -1, 4, 1, 1, &answer);
        destroyWindow(h);
        if (control) *control = nullptr;
        return;
    }
    myWindowTables().controls[static_cast<size_t>(slot - 1)].kind = kind == 33 ? 12 : kind;
    subclass(h, k.proc);
    if (k.font) sendMessage(h, WM_SETFONT, reinterpret_cast<WParam>(font), 0);
    if (control) *control = h;
}

KV_EXPORT void ajwControlPalette(Hwnd control, const char* name, int32_t length) {
    if (control) takePalette(myWindowTables().controls, myControlIndex(control), name, length);
}

KV_EXPORT void ajwCanvasPalette(Hwnd canvas, const char* name, int32_t length) {
    if (canvas) takePalette(myWindowTables().canvases, myCanvasIndex(canvas), name, length);
}

KV_EXPORT int32_t ajwDateSetFormat(Hwnd picker, const char* format) {
    if (!picker) return -1;
    sendMessage(picker, DTM_SETFORMATA, 0, reinterpret_cast<LParam>(format));
    return 0;
}

KV_EXPORT int32_t ajwDateGetTime(Hwnd picker, MyDateRecord* date) {
    if (!picker || !date) return -1;
    kvui::SYSTEMTIME st;
    if (sendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LParam>(&st)) != GDT_VALID) return -1;
    date->year = static_cast<int16_t>(st.wYear);
    date->month = static_cast<int8_t>(st.wMonth);
    date->day = static_cast<int8_t>(st.wDay);
    date->hour = static_cast<int8_t>(st.wHour);
    date->minute = static_cast<int8_t>(st.wMinute);
    date->second = static_cast<int8_t>(st.wSecond);
    return 0;
}

KV_EXPORT int32_t ajwDateSetTime(Hwnd picker, const MyDateRecord* date) {
    if (!picker || !date) return -1;
    kvui::SYSTEMTIME st;
    st.wYear = static_cast<uint16_t>(date->year);
    st.wMonth = static_cast<uint16_t>(date->month);
    st.wDay = static_cast<uint16_t>(date->day);
    st.wHour = static_cast<uint16_t>(date->hour);
    st.wMinute = static_cast<uint16_t>(date->minute);
    st.wSecond = static_cast<uint16_t>(date->second);
    return sendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LParam>(&st)) ? 0 : -1;
}

KV_EXPORT void ajwUpDownGetPos(Hwnd upDown, int32_t* position) {
    if (upDown && position) *position = static_cast<int32_t>(sendMessage(upDown, UDM_GETPOS32, 0, 0));
}

KV_EXPORT void ajwUpDownSetBuddy(Hwnd upDown, Hwnd buddy) {
    if (upDown) sendMessage(upDown, UDM_SETBUDDY, reinterpret_cast<WParam>(buddy), 0);
}

KV_EXPORT void ajwUpDownSetPos(Hwnd upDown, int32_t position) {
    if (upDown) sendMessage(upDown, UDM_SETPOS32, 0, position);
}

KV_EXPORT void ajwUpDownSetRange(Hwnd upDown, int32_t low, int32_t high) {
    if (upDown) sendMessage(upDown, UDM_SETRANGE32, static_cast<WParam>(low), high);
}

KV_EXPORT int32_t ajwChooseFont(char* face, int32_t capacity, int32_t* length, int32_t* italic, int32_t* bold,
                                int32_t* pointSize) {
    myEnableFrames(0);
    LOGFONTA lf;
    if (face && capacity > 0) {
        const int32_t n =
            kv::sjis::wholeCharacters(std::string_view(face, static_cast<size_t>(capacity)), LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, face, static_cast<size_t>(n));
    }
    lf.lfItalic = italic && *italic == 1 ? 1 : 0;
    lf.lfWeight = bold && *bold == 1 ? FW_BOLD : FW_DONTCARE;
    CHOOSEFONTA cf;
    cf.hwndOwner = myMainFrame();
    cf.lpLogFont = &lf;
    if (pointSize && *pointSize > 0) cf.iPointSize = *pointSize * 10;
    cf.Flags = CF_NOSIZESEL | CF_TTONLY | CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS | CF_ENABLEHOOK;
    cf.lpfnHook = fontHook;
    const bool chosen = chooseFontA(&cf);
    if (chosen) {
        if (face && capacity > 0) {
            const auto n = static_cast<size_t>(
                kv::sjis::wholeCharacters(std::string_view(lf.lfFaceName, LF_FACESIZE), capacity - 1));
            std::memcpy(face, lf.lfFaceName, n);
            face[n] = '\0';
            if (length) *length = static_cast<int32_t>(n);
        }
        if (pointSize) *pointSize = cf.iPointSize / 10;
        if (italic) *italic = lf.lfItalic ? 1 : 0;
        if (bold) *bold = lf.lfWeight == FW_BOLD ? 1 : 0;
    }
    myEnableFrames(1);
    if (Hwnd main = myMainFrame()) setFocus(main);
    return chosen ? 1 : 0;
}

}  // extern "C"
