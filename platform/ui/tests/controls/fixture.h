// Fixture of the standard-control tests: a fresh headless window system and
// an active top-level parent that writes down every notification its
// controls send (WM_COMMAND codes, WM_NOTIFY codes with the record's dates,
// scroll messages), with helpers to pump and to click and type through the
// core's injected input.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvui/controls.h"
#include "kvui/headless.h"
#include "kvui/scrollbar.h"
#include "kvui/window.h"

namespace kvtest_controls {

using namespace kvui;

struct Note {
    Hwnd from;
    uint32_t message;  // WM_COMMAND, WM_NOTIFY, WM_HSCROLL or WM_VSCROLL
    int code;          // notification code, or scroll action
    int value;         // scroll position; NMUPDOWN delta; end-edit reason
    SYSTEMTIME date;   // of MCN_ and DTN_ records
};

inline std::vector<Note>& notes() {
    static std::vector<Note> v;
    return v;
}
// A parent's answer to UDN_DELTAPOS (non-zero refuses).
inline LResult& deltaAnswer() {
    static LResult r = 0;
    return r;
}

inline LResult parentProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    switch (m) {
    case WM_COMMAND: notes().push_back({reinterpret_cast<Hwnd>(l), m, hiWord(w), loWord(w), {}}); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        notes().push_back({reinterpret_cast<Hwnd>(l), m, loWord(w), static_cast<int16_t>(hiWord(w)), {}});
        return 0;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NmHdr*>(l);
        Note n{hdr->hwndFrom, m, hdr->code, 0, {}};
        if (hdr->code == MCN_SELECT || hdr->code == MCN_SELCHANGE) n.date = reinterpret_cast<const NmSelChange*>(l)->selStart;
        if (hdr->code == DTN_DATETIMECHANGE) {
            n.date = reinterpret_cast<const NmDateTimeChange*>(l)->st;
            n.value = static_cast<int>(reinterpret_cast<const NmDateTimeChange*>(l)->flags);
        }
        if (hdr->code == UDN_DELTAPOS) {
            n.value = reinterpret_cast<const NmUpDown*>(l)->delta;
            notes().push_back(n);
            return deltaAnswer();
        }
        if (hdr->code == CBEN_ENDEDITA) n.value = reinterpret_cast<const NmCbeEndEditA*>(l)->why;
        notes().push_back(n);
        return 0;
    }
    default: return defWindowProc(h, m, w, l);
    }
}

class ControlTest : public ::testing::Test {
protected:
    Hwnd parent = nullptr;

    void SetUp() override {
        headless::reset();
        notes().clear();
        deltaAnswer() = 0;
        startWindowSystem();
        WndClass c;
        c.className = "ControlParent";
        c.wndProc = parentProc;
        c.background = COLOR_BTNFACE + 1;
        registerClass(c);
        parent = createWindowEx(0, "ControlParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 600, 500,
                                nullptr, 0, 0, nullptr);
        setActiveWindow(parent);
        pump();
        notes().clear();
    }
    void TearDown() override { headless::reset(); }

    Hwnd make(const char* cls, uint32_t style, int x, int y, int w, int h, int id = 7) {
        return createWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, static_cast<uintptr_t>(id), 0,
                              nullptr);
    }
    // Takes and dispatches everything queued.
    void pump() {
        Msg m;
        for (int guard = 0; guard < 10000 && peekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
            translateMessage(&m);
            dispatchMessage(&m);
        }
    }
    void clickAt(Hwnd h, int x, int y) {
        headless::clickAt(h, MouseButton::Left, x, y);
        pump();
    }
    void key(int vk) {
        headless::keyPress(vk);
        pump();
    }
    void type(std::u16string_view text) {
        headless::typeText(text);
        pump();
    }
    // Codes of the notifications of one control and one message kind, in order.
    static std::vector<int> codes(Hwnd from, uint32_t message) {
        std::vector<int> out;
        for (const Note& n : notes())
            if (n.from == from && n.message == message) out.push_back(n.code);
        return out;
    }
    static std::string text(Hwnd h) { return windowText(h); }
};

}  // namespace kvtest_controls
