// Set-up of the tests that open sub-windows: the forms fixture plus the
// window layer's classes, the toolkit's entries in the late-bound tables,
// the table colours as palette "HYOCOL", the guidance line at its start, and
// helpers that define sub-windows through the defining operations.
#pragma once
#include <array>
#include <string>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/install.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms_fixture.h"
#include "kvtest/tablecolours.h"
#include "kvui/window.h"
#include "window/gditext.h"

namespace kvforms_test {

using kvui::Hwnd;

// A word of a pool record (0 when not there).
inline int32_t poolWord(int32_t record, int32_t word) {
    int32_t v = 0, found = 0;
    WindowPool& p = bxWindowPool();
    m_a0get(p.descriptor.data(), p.area.data(), record, word, &v, &found);
    return found ? v : 0;
}

class ToolkitTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        ASSERT_EQ(myRegisterDockBarClass(), 1);
        mySetStatusLineServices(nullptr);
        bxInstallToolkitServices();
        ajwSetPalette(1, "HYOCOL", &kvtest::kTableColours[0][0], 16);
    }
    void TearDown() override {
        mySetStatusLineServices(nullptr);
        FormsTest::TearDown();
    }

    // A sub-window with one canvas pane over its whole area (kind 3 table, captioned).
    static void defineWindow(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, int32_t style = 1) {
        ASSERT_EQ(bxDefineWindow(n, x, y, width, height), 0);
        ASSERT_EQ(bxSetWindowStyle(n, 3, 0, style, 0, 0), 0);
    }
    static void definePane(int32_t n, int32_t p, int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t background = 0) {
        ASSERT_EQ(bxDefinePane(n, p, kind, x, y, width, height), 0);
        ASSERT_EQ(bxSetPaneColour(n, p, background), 0);
    }
    // A pool record holding the words (list-field data records).
    static int32_t dataRecord(const std::vector<int32_t>& words) { return take(words); }

    static Hwnd paneWindow(int32_t n, int32_t p) {
        Hwnd h = nullptr;
        bxPaneHandle(n, p, &h);
        return h;
    }
    static Hwnd frame(int32_t n) {
        Hwnd h = nullptr;
        bxWindowHandle(n, &h);
        return h;
    }
    // The pixel of a canvas back buffer as 0xRRGGBB.
    static uint32_t pixel(Hwnd canvas, int32_t x, int32_t y) {
        int32_t c[3] = {-1, -1, -1};
        ajwGetPixel(canvas, x, y, c);
        return static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[2]);
    }
    static uint32_t colour(int32_t entry) { return kvtest::tableColourPixel(entry); }
    static std::vector<int32_t> openStack() {
        const WindowPool& p = pool();
        return std::vector<int32_t>(p.openStack.begin(), p.openStack.begin() + p.openCount);
    }
    // Lets every queued message run through the event pump.
    static void drain() {
        kvui::Msg m;
        for (int i = 0; i < 1000 && kvui::peekMessage(&m, nullptr, 0, 0, kvui::PM_NOREMOVE); ++i) {
            Hwnd w = nullptr;
            int32_t code = 0;
            myEventWait(&w, &code);
        }
    }
};

}  // namespace kvforms_test
