// What the standard controls share: a record per window, the notifications
// they send their parent, and the few drawing steps every one of them takes.
//
// Invariants
//  - A control's record lives from its WM_NCCREATE to its WM_NCDESTROY (or
//    the window system's reset); code that sends a message re-reads the
//    record afterwards, since the window may be gone.
#pragma once
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "kvui/controls.h"
#include "kvui/font.h"
#include "kvui/gdi.h"
#include "kvui/gdi_window.h"
#include "kvui/window.h"

namespace kvui::controls {

// One record of type T per window of a class.
template <class T>
class Records {
public:
    T* get(Hwnd hwnd) {
        auto it = map_.find(hwnd);
        return it == map_.end() ? nullptr : it->second.get();
    }
    T& make(Hwnd hwnd) {
        auto& slot = map_[hwnd];
        slot = std::make_unique<T>();
        return *slot;
    }
    void drop(Hwnd hwnd) { map_.erase(hwnd); }
    void clear() { map_.clear(); }

private:
    std::map<Hwnd, std::unique_ptr<T>> map_;
};

// A control's procedure around its record: the record is made at
// WM_NCCREATE (init may fill it from the creation record) and dropped at
// WM_NCDESTROY; a window without one gets the default procedure; every
// other message goes to body with the record.
template <class T, class Init, class Body>
LResult withRecord(Records<T>& records, Hwnd h, uint32_t m, WParam w, LParam l, Init&& init, Body&& body) {
    if (m == WM_NCCREATE) {
        init(records.make(h), reinterpret_cast<const CreateStruct*>(l));
        return defWindowProc(h, m, w, l);
    }
    T* record = records.get(h);
    if (!record) return defWindowProc(h, m, w, l);
    if (m == WM_NCDESTROY) {
        records.drop(h);
        return defWindowProc(h, m, w, l);
    }
    return body(*record);
}
template <class T, class Body>
LResult withRecord(Records<T>& records, Hwnd h, uint32_t m, WParam w, LParam l, Body&& body) {
    return withRecord(records, h, m, w, l, [](T&, const CreateStruct*) {}, body);
}

// A class of the window system: registered once per start, its records
// dropped with their windows and at reset.
struct ControlClass {
    const char* name;
    WndProc proc;
    uint32_t style;
    Hcursor cursor;
    void (*forget)(Hwnd);
    void (*reset)();
};
void registerStandardClass(const ControlClass& cls);
// Registers a modal dialog's window class (button-face background, arrow
// cursor) whose per-window records a reset of the controls drops.
template <typename T, Records<T>& (*records)()>
void registerDialogClass(const char* name, WndProc proc) {
    WndClass c;
    c.className = name;
    c.wndProc = proc;
    c.background = COLOR_BTNFACE + 1;
    c.cursor = IDC_ARROW;
    registerClass(c);
    registerStandardClass({name, proc, 0, IDC_ARROW, [](Hwnd h) { records().drop(h); }, [] { records().clear(); }});
}
void forgetStandardControls(Hwnd hwnd);
void resetStandardControls();
// True while createWindowExW makes its window.
bool creatingUnicodeWindow();

int controlId(Hwnd hwnd);
// Runs the messages of a modal dialog until finished() or the input ends; a
// scripted modal answer is first posted to it as answerMessage (wParam the answer).
void runModalDialog(Hwnd dialog, uint32_t answerMessage, const std::function<bool()>& finished);
// A combo box's scroll-bar styles belong to its list, not to its field.
void leaveScrollStylesToTheList(Hwnd combo);
// WM_COMMAND to the parent: id | code << 16, lParam the control.
void notifyCommand(Hwnd hwnd, int code);
// WM_NOTIFY to the parent with the header filled in.
LResult notifyParent(Hwnd hwnd, NmHdr* header, int code);

// Painting: a DC on the window's client area for the paint cycle, the
// control's font selected, transparent text.
class PaintDC {
public:
    PaintDC(Hwnd hwnd, HFONT font);
    ~PaintDC();
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    HDC dc() const { return dc_; }
    RECT client() const { return client_; }

private:
    Hwnd hwnd_;
    PaintStruct ps_{};
    HDC dc_ = nullptr;
    RECT client_{};
};

HFONT fontOrDefault(HFONT font);
void fillSys(HDC dc, const RECT& r, int sysColour);
void fillColour(HDC dc, const RECT& r, COLORREF colour);
// A two-pixel bevel: raised (buttons) or sunken (fields).
void bevel(HDC dc, const RECT& r, bool raised);
void frameColour(HDC dc, const RECT& r, COLORREF colour);
// A small triangle pointing down (or up, left, right) centred in r.
enum class Arrow { Up, Down, Left, Right };
void arrow(HDC dc, const RECT& r, Arrow direction, COLORREF colour);
int lineHeight(HFONT font);
int textWidth(HFONT font, std::string_view sjis);
int textWidthW(HFONT font, std::u16string_view text);

// Shift-JIS text compared as the controls compare: ASCII letters without case.
bool equalNoCase(std::string_view a, std::string_view b);
bool startsNoCase(std::string_view text, std::string_view prefix);

}  // namespace kvui::controls
