// Shared fixture of the drawing-wrapper, modal and control-event tests: a
// fresh headless window system with the layer's classes, a plain top-level
// window, and helpers that make canvases, panels and table controls.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "kvtest/fresh.h"
#include "kvui/gdi.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/modal.h"
#include "window/services.h"
#include "window/tables.h"

namespace wbtest {

using namespace kvui;

inline LResult plainProc(Hwnd h, uint32_t m, WParam w, LParam l) { return defWindowProc(h, m, w, l); }

class LayerTest : public ::testing::Test {
protected:
    // The wipe comes first, because the class registration and the top-level window made below
    // have to exist in the fresh system. The ASSERTs end only SetUp's own body, but a fatal
    // failure here makes gtest skip the test itself.
    void SetUp() override {
        kvtest::resetAll();
        mySetWindowServices(nullptr);
        mySetDocumentStarter(nullptr);
        myCursorTableStop();
        ASSERT_EQ(myRegisterClasses(1, 0, "", SW_SHOWNORMAL, nullptr), 1);
        WndClass c;
        c.className = "WbPlain";
        c.wndProc = plainProc;
        c.background = COLOR_WINDOW + 1;
        registerClass(c);
        top = createWindowEx(0, "WbPlain", "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr, 0, 0,
                             nullptr);
        ASSERT_NE(top, nullptr);
    }
    void TearDown() override {
        mySetWindowServices(nullptr);
        mySetDocumentStarter(nullptr);
        kvtest::resetAll();
    }

    Hwnd canvas(int w, int h, int kind = 2, int flags = 0) {
        // createWindowEx has no argument for kind and flags, so they travel through the pending
        // fields and must be set before the call. Every canvas lies at (0, 0) of top, so several
        // in one test overlap.
        myMainRefs().pendingCanvasKind = kind;
        myMainRefs().pendingCanvasFlags = flags;
        return createWindowEx(0, "MyCanvas", "", WS_CHILD | WS_VISIBLE, 0, 0, w, h, top, 0, 0, nullptr);
    }
    Hwnd panel(int w, int h) {
        return createWindowEx(0, "MyPanel", "", WS_CHILD | WS_VISIBLE, 0, 0, w, h, top, 0, 0, nullptr);
    }
    // A child window entered in the control table with a control kind.
    Hwnd control(Hwnd parent, int32_t kind) {
        Hwnd c = createWindowEx(0, "WbPlain", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, parent, 0, 0, nullptr);
        MyWindowSlot slot = 0;
        EXPECT_EQ(myAddControlSlot(c, &slot), 0);
        // Slots count from 1 and the table from 0: slot 1 is controls[0].
        myWindowTables().controls[static_cast<size_t>(slot - 1)].kind = kind;
        return c;
    }
    // Makes palette `number` named `name` with the given COLORREF entries.
    static void makePalette(int number, const char* name, std::initializer_list<COLORREF> colours) {
        // Four bytes hold version and entry count, and each entry takes four more, so four colours
        // need a block of 20 bytes.
        std::vector<uint8_t> block(4 + 4 * colours.size());
        auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = static_cast<uint16_t>(colours.size());
        int i = 0;
        for (COLORREF c : colours)
            lp->palPalEntry[i++] = {static_cast<uint8_t>(GetRValue(c)), static_cast<uint8_t>(GetGValue(c)),
                                    static_cast<uint8_t>(GetBValue(c)), 0};
        PaletteSlot& p = myPalettes()[static_cast<size_t>(number)];
        p.handle = CreatePalette(lp);
        // strncpy pads a shorter name with zeros, but a name of eight or more characters is stored
        // without a terminator.
        std::strncpy(p.name, name, 8);
    }
    static void nameCanvasPalette(Hwnd c, const char* name) {
        // The window must be a canvas already in the table, because its index is used directly. At
        // most eight bytes are copied, terminator included.
        std::memcpy(myWindowTables().canvases[static_cast<size_t>(myCanvasIndex(c))].palette, name, std::min<size_t>(std::strlen(name) + 1, 8));
    }
    // The back buffer's pixels (0x00RRGGBB).
    static Surface& backOf(Hwnd c) {
        // The canvas table is asked first, then the control table, so panels work too. A window
        // with neither DC must not be passed. The result is a reference to the live surface, so
        // later drawing shows through it.
        HDC dc = myCanvasDC(c);
        if (!dc) dc = myControlDC(c);
        return *DCSurface(dc);
    }

    Hwnd top = nullptr;
};

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

}  // namespace wbtest
