// Set-up of the menu tests that show menu windows: the menu fixture plus a
// headless window system, a scratch window database for the sub-windows, the
// screen toolkit's entries, the table colours as palette "HYOCOL", font 1,
// the shipped kind tables for faces, and builders of faces.
#pragma once
#include <cstring>
#include <deque>
#include <functional>
#include <string>

#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/pictures.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "kvtest/tablecolours.h"
#include "kvui/headless.h"
#include "menus/source.h"
#include "menus_fixture.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/services.h"
#include "window/tables.h"

namespace kvmenus_test {

class WindowedMenus : public MenusTest {
protected:
    kvtest::ScratchDatabases::Db windowDb;
    Hwnd main = nullptr;

    void SetUp() override
    {
        MenusTest::SetUp();
        mySetWindowServices(nullptr);
        bxSetFormsServices(nullptr);
        windowDb = dbs.open("window");
        bxSetWindowDatabase(windowDb.id);
        {
            // Sub-window numbers 1-500 free, as the shipped database has them.
            BxWindowDbScope scope;
            ASSERT_EQ(bxEnsureWindowRoots(), 0);
            const std::vector<int32_t> none(kBxWindows, 0);
            ASSERT_EQ(m_a4pdn(bxWindowRoots().directory, 1, kBxWindows, none.data()), 0);
        }
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        ASSERT_EQ(myRegisterDockBarClass(), 1);
        bxInstallToolkitServices();
        ajwSetPalette(1, "HYOCOL", &kvtest::kTableColours[0][0], 16);
        ASSERT_EQ(bxDefineFont(1, "12ＭＳ ゴシック", 15), 0);
        // The main frame, which docked strips need.
        myCreateFrame(&main, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main, nullptr);
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        MenusServices s = bnMenusServices();
        s.screenSize = [](int32_t* w, int32_t* h) { *w = 1280, *h = 1024; };
        bnSetMenusServices(&s);
    }
    void TearDown() override
    {
        bnCloseMenuDb();
        bxSetWindowDatabase(0);
        bxSetFormsServices(nullptr);
        mySetWindowServices(nullptr);
        MenusTest::TearDown();
    }

    // A menu in the table colours.
    int32_t coloured(const std::string& name, int32_t kind)
    {
        const int32_t m = menu(name, kind);
        EXPECT_EQ(bnSetPaletteName(m, "HYOCOL", 6), 0);
        return m;
    }
    // A figure of the menu database holding the stream.
    static int32_t figure(std::vector<double> stream)
    {
        int32_t previous = 0, id = 0;
        m_a2xvcb(bnMenuDbId(), &previous);
        EXPECT_EQ(a7CheckStream(&id, stream.data(), static_cast<int32_t>(stream.size())), 0);
        m_a4svcb(previous);
        return id;
    }
    // A bitmap element of one colour (0xRRGGBB), made as the builder makes picture faces.
    static std::vector<double> bitmap(int32_t width, int32_t height, uint32_t rgb)
    {
        std::string map = "colour a " + std::to_string(rgb >> 16) + " " + std::to_string((rgb >> 8) & 0xff) + " " +
                          std::to_string(rgb & 0xff) + "\n";
        for (int32_t y = 0; y < height; ++y) map += std::string(static_cast<size_t>(width), 'a') + "\n";
        std::vector<double> element;
        std::string error;
        EXPECT_TRUE(bnPictureElement(map, &element, &error)) << error;
        return element;
    }
    // An image element of format 1, 8 or 24 from its pixel rows as bytes
    // (packed: the bytes are given as they are stored, after a byte count).
    static std::vector<double> image(int32_t width, int32_t height, int32_t format, const std::vector<uint8_t>& rows,
                                     bool packed = false)
    {
        std::vector<uint8_t> body(16, 0);
        const int32_t words[4] = {width, height, format, packed ? 1 : 0};
        std::memcpy(body.data(), words, sizeof words);
        if (packed) {
            const int32_t n = static_cast<int32_t>(rows.size());
            body.resize(20);
            std::memcpy(body.data() + 16, &n, 4);
        }
        body.insert(body.end(), rows.begin(), rows.end());
        std::vector<double> element(1 + (body.size() + 7) / 8, 0.0);
        const int32_t head[2] = {135, static_cast<int32_t>(element.size() - 1)};
        std::memcpy(element.data(), head, sizeof head);
        std::memcpy(element.data() + 1, body.data(), body.size());
        return element;
    }
    int32_t textFace(const std::string& text)
    {
        int32_t f = 0;
        EXPECT_EQ(bncdpr(text.data(), static_cast<int32_t>(text.size()), 0, 0, &f), 0);
        return f;
    }
    // Opens a menu and shows it through a refresh cycle; its table entry.
    static int32_t show(int32_t menu)
    {
        int32_t entry = 0;
        bnOpenMenuEntry(menu, 0, 0, &entry);
        EXPECT_GT(entry, 0);
        EXPECT_EQ(bnRefreshCycle(), 0);
        EXPECT_NE(bnMenuWindowEntry(entry)->window, 0) << "shown";
        return entry;
    }
    static Hwnd pane(int32_t menu)
    {
        int32_t window = 0;
        bnMenuWindowOf(menu, &window);
        Hwnd h = nullptr;
        bxPaneHandle(window, 1, &h);
        return h;
    }
    static Hwnd frameOf(int32_t menu)
    {
        int32_t window = 0;
        bnMenuWindowOf(menu, &window);
        Hwnd h = nullptr;
        bxWindowHandle(window, &h);
        return h;
    }
    // A pane pixel as 0xRRGGBB.
    static uint32_t pixel(Hwnd canvas, int32_t x, int32_t y)
    {
        int32_t c[3] = {-1, -1, -1};
        ajwGetPixel(canvas, x, y, c);
        return static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[2]);
    }
    static uint32_t tableColour(int32_t index)
    {
        const auto& c = kvtest::kTableColours[index];
        return static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[2]);
    }
    // While a wait finds nothing to do: each message box is answered with OK
    // (its text into *shown), else the next of the steps (when given) runs.
    static void driveIdle(std::deque<std::function<void()>>* steps, std::string* shown)
    {
        kvui::headless::setIdleHandler([steps, shown] {
            for (const auto& w : kvui::headless::listWindows()) {
                if (w.className != "KvMessageBox" || w.text == "answered") continue;
                for (const auto& c : kvui::headless::listWindows())
                    if (c.parent == w.hwnd && c.className == "KvMessageBoxText" && shown) *shown = c.text;
                kvui::setWindowText(w.hwnd, "answered");
                kvui::postMessage(w.hwnd, kvui::WM_COMMAND, kvui::IDOK, 0);
                return true;
            }
            if (!steps || steps->empty()) return false;
            auto step = steps->front();
            steps->pop_front();
            step();
            return true;
        });
    }
    // A mouse event of the pump at a pane point.
    static void mouse(Hwnd canvas, int32_t code, int32_t x, int32_t y)
    {
        myRaiseMouseEvent(canvas, code, 0, (y & 0xffff) << 16 | (x & 0xffff));
    }
};

#if defined(KV_WINDOWS_SHIPPED)
// The menu windows fixture on a copy of the shipped window database (its
// sub-window definitions and pictures), with font 3 defined.
class ShippedWindowDb : public WindowedMenus {
protected:
    void SetUp() override
    {
        WindowedMenus::SetUp();
        const int32_t database = dbs.openCopy(KV_WINDOWS_SHIPPED, "CONFIG.KLV").id;
        ASSERT_NE(database, 0);
        bxResetPictureIndex();
        bxResetWindowPool();
        bxSetWindowDatabase(database);
        ASSERT_EQ(bxDefineFont(3, "12ＭＳ ゴシック", 15), 0);
    }
    void TearDown() override
    {
        bxResetWindowPool();
        bxSetWindowDatabase(0);
        WindowedMenus::TearDown();
    }
};
#endif

}  // namespace kvmenus_test
