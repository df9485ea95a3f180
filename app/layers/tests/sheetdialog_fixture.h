// Set-up of the sheet command tests: the scratch drawing of the layer model
// without content, a window database holding the shipped definitions of
// sub-windows 26-28, the command-language store compiled from the shipped
// source, a main frame, the point input answered by the headless event pump,
// message boxes answered in turn and their texts kept, and scripted steps
// (clicks, typing, combo choices) that the idle handler gives when a dialog
// waits.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <algorithm>
#include <cstring>

#include "edit/api.h"
#include "cmdlang/levels.h"
#include "db/delete.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/install.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "forms/script.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwaz/codepage.h"
#include "hlwa4/relation.h"
#include "hlwa4/namedset.h"
#include "input/api.h"
#include "kvtest/layerfixture.h"
#include "kvui/controls.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "kvui/winconst.h"
#include "parts/api.h"
#include "layers/deletes.h"
#include "layers/services.h"
#include "layers/sheet.h"
#include "layers/sheetcommands.h"
#include "shell/config.h"
#include "view/paperframe.h"
#include "view/services.h"

// window/frames.h names its frame kinds as db/modelinit.h names the document
// kinds, so what is needed of it is declared here alone.
extern "C" int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                                     int32_t showCommand, kvui::Hwnd host);
extern "C" void myCreateFrame(kvui::Hwnd* handle, int32_t x, int32_t y, int32_t width, int32_t height, int32_t kind,
                              int32_t resizable, int32_t style, int32_t minimizeBox, int32_t maximizeBox,
                              int32_t dockSide, int32_t eventFlags);

namespace sheettest {

using kvui::Hwnd;

// What the doubles of the layer table's neighbours saw.
struct Seen {
    std::vector<int32_t> created, modified, deleted;  // change notices, by element
    std::vector<std::string> slotCalls;               // parts-database slot calls, in order
    int32_t frameClass = 0;                           // the class "図面枠" of the frame doubles
    int32_t placedPart = 0;                           // what abPlacedPartId answers
    bool openFails = false;                           // abOpenDbSlot refuses
    bool slotOpen = false;                            // slot 4 held an open database
};
inline Seen& seen()
{
    static Seen s;
    return s;
}

class SheetDialog : public kvtest::LayerDrawing {
protected:
    std::deque<std::function<void()>> steps;
    std::deque<int> answers;         // the buttons the next boxes get (IDOK when none is left)
    std::vector<std::string> boxes;  // texts of the boxes shown, in UTF-8
    Hwnd main = nullptr;

    bool withContent() const override { return false; }

    void SetUp() override
    {
        LayerDrawing::SetUp();
        seen() = Seen{};
        window_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("window"));
        current();
        bxSetWindowDatabase(window_->id());
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        bxInstallToolkitServices();
        {
            BxWindowDbScope scope;
            ASSERT_EQ(bxEnsureWindowRoots(), 0);
            const std::vector<int32_t> none(kBxWindows, 0);
            ASSERT_EQ(m_a4pdn(bxWindowRoots().directory, 1, kBxWindows, none.data()), 0);
        }
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(actset(KV_LAYERS_PROGRAM_SOURCE, -1), 0);
        for (const char* script : {"fonts.txt", "w026.txt", "w027.txt", "w028.txt"})
            ASSERT_EQ(BXTSET((std::string(KV_LAYERS_WINDOW_SOURCE) + "/" + script).c_str()), 0) << script;
        current();
        myCreateFrame(&main, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main, nullptr);
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
        bindDoubles();
        bxNumPadSwitch = 0;  // numbers typed into the cell, not on the pad
        kvui::headless::setIdleHandler([this] {
            for (const auto& w : kvui::headless::listWindows()) {
                if (w.className != "KvMessageBox" || w.text == "answered") continue;
                std::string shown;
                for (const auto& c : kvui::headless::listWindows())
                    if (c.parent == w.hwnd && c.className == "KvMessageBoxText") shown = c.text;
                boxes.push_back(shown);
                const int answer = answers.empty() ? kvui::IDOK : answers.front();
                if (!answers.empty()) answers.pop_front();
                kvui::setWindowText(w.hwnd, "answered");
                kvui::postMessage(w.hwnd, kvui::WM_COMMAND, static_cast<kvui::WParam>(answer), 0);
                return true;
            }
            if (steps.empty()) return false;
            auto step = steps.front();
            steps.pop_front();
            step();
            return true;
        });
    }
    void TearDown() override
    {
        kvui::headless::setIdleHandler({});
        acResetLevels();
        acResetProgramStack();
        bxSetWindowDatabase(0);
        window_.reset();
        current();
        kv::lateTable<PartsApi>().install(nullptr);
        kv::lateTable<InputApi>().install(nullptr);
        LayerDrawing::TearDown();
    }
    void current()
    {
        int32_t previous = 0;
        m_a2xvcb(db_->id(), &previous);
    }
    static std::string utf8(const std::string& sjis) { return kv::codepage::sjisToUtf8(sjis); }

    // The point input: the next event of the pump; 999 when input has run out.
    static int32_t waitEvent(int32_t* window, int32_t* event, double*)
    {
        for (int32_t k = 0; k < 1000; ++k) {
            *window = 0;
            *event = -1;
            bxWaitEvent(window, event);
            if (*event != -1) return 0;
        }
        *window = 0;
        *event = 999;
        return 0;
    }
    // The parts-database slots of the frame database as the drawing itself:
    // the class "図面枠" a record of it, the parts its relation-16 partners.
    void bindDoubles()
    {
        LayerServices l = b0LayerServices();
        EditApi edit = kv::edit::api();
        l.b0ceCreated = [](const int32_t* keys, int32_t n) {
            seen().created.insert(seen().created.end(), keys, keys + n);
            return int32_t{0};
        };
        l.b0ceModified = [](const int32_t* keys, int32_t n) {
            seen().modified.insert(seen().modified.end(), keys, keys + n);
            return int32_t{0};
        };
        // A deleted entry goes with its cell (here a cell holds one frame),
        // whose deletion sends the notice again for the entry itself.
        edit.b0ceDeleted = [](const int32_t* keys, int32_t n) {
            static bool nested = false;
            if (nested) return b4DeleteTree(keys, n);
            seen().deleted.insert(seen().deleted.end(), keys, keys + n);
            nested = true;
            int32_t status = 0;
            for (int32_t i = 0; i < n && status == 0; ++i) {
                int32_t cell = 0, got = 0, cursor = 0;
                m_a4sfp(keys[i], 1, &cell, 1, &got, &cursor);
                status = got == 1 ? b0dlk(0, 1, 1, cell) : 1;
            }
            nested = false;
            return status;
        };
        b0SetLayerServices(&l);
        kv::lateTable<EditApi>().install(&edit);
        InputApi input = kv::input::api();
        input.aqPoint = waitEvent;
        kv::lateTable<InputApi>().install(&input);
        PartsApi parts{};
        parts.abSlotFileName = [](int32_t slot, char* name, int32_t capacity, int32_t* length) {
            seen().slotCalls.push_back("name " + std::to_string(slot));
            const std::string held = "OWN.DBM";
            *length = std::min<int32_t>(capacity, static_cast<int32_t>(held.size()));
            std::memcpy(name, held.data(), static_cast<size_t>(*length));
            return seen().slotOpen ? int32_t{1} : int32_t{0};
        };
        parts.abCloseDbSlot = [](int32_t slot, const char* disposition) {
            seen().slotCalls.push_back("close " + std::to_string(slot) + " " + disposition);
            return int32_t{0};
        };
        parts.abOpenDbSlot = [](int32_t slot, const char* file, int32_t length, int32_t) {
            seen().slotCalls.push_back("open " + std::to_string(slot) + " " + std::string(file, size_t(length)));
            return seen().openFails && std::string(file, size_t(length)) != "OWN.DBM" ? int32_t{1} : int32_t{0};
        };
        parts.abSetDbSlotName = [](int32_t slot, const char* name, int32_t length) {
            seen().slotCalls.push_back("set " + std::to_string(slot) + " " + std::string(name, size_t(length)));
            return int32_t{0};
        };
        parts.abFindClassInSlot = [](const char*, int32_t, int32_t, int32_t* cls) {
            *cls = seen().frameClass;
            return int32_t{0};
        };
        parts.abFindOrAddClass = [](const char*, int32_t, int32_t, int32_t* cls) {
            *cls = seen().frameClass;
            return *cls != 0 ? int32_t{0} : int32_t{1};
        };
        parts.abFindName = [](const char* name, int32_t length, int32_t* part) {
            *part = 0;
            int32_t ids[200], n = 0, cursor = 0;
            if (seen().frameClass) m_a4sf(seen().frameClass, 16, ids, 200, &n, &cursor);
            for (int32_t i = 0; i < n && *part == 0; ++i) {
                char held[64] = {};
                int32_t got = 0;
                m_a5gnamx(ids[i], 1, held, 63, &got);
                if (got == length && std::memcmp(held, name, size_t(length)) == 0) *part = ids[i];
            }
            return int32_t{0};
        };
        parts.abPlacedPartId = [](int32_t) { return seen().placedPart; };
        kv::lateTable<PartsApi>().install(&parts);
    }
    // Frame parts of the given names under a new class "図面枠".
    std::vector<int32_t> frameParts(const std::vector<std::string>& names)
    {
        int32_t cls = 0;
        EXPECT_EQ(m_a4ck(&cls), 0);
        seen().frameClass = cls;
        std::vector<int32_t> parts;
        for (const std::string& name : names) {
            int32_t part = 0;
            EXPECT_EQ(m_a4ck(&part), 0);
            if (!name.empty()) m_a5pnam(part, name.data(), static_cast<int32_t>(name.size()));
            m_a4l(cls, 16, part, 15);
            parts.push_back(part);
        }
        return parts;
    }
    static void zuwaku(const char* file) { b1SetConfigValue("ZUWAKU", 6, file, static_cast<int32_t>(std::strlen(file))); }

    // ---- scripted input ----
    void clickCell(int32_t n, int32_t p, int32_t f, int32_t row = 1, int32_t column = 1,
                   kvui::MouseButton button = kvui::MouseButton::Left)
    {
        steps.push_back([=] {
            Hwnd canvas = nullptr;
            int32_t l = 0, t = 0, r = 0, b = 0;
            kvui::HFONT font = nullptr;
            ASSERT_EQ(bxCellRectChecked(n, p, f, row, column, &canvas, &l, &t, &r, &b, &font), 0)
                << n << " " << p << " " << f << " " << row;
            kvui::headless::advance(1000);  // never a double click
            kvui::headless::clickAt(canvas, button, (l + r) / 2, (t + b) / 2);
        });
    }
    // Text typed into the key-in open now (its text replaced), and Enter.
    void type(const std::u16string& text)
    {
        steps.push_back([text] {
            for (const auto& w : kvui::headless::listWindows())
                if (w.className == "edit" && w.visible) kvui::setWindowText(w.hwnd, "");
            kvui::headless::typeText(text);
            kvui::headless::keyPress(kvui::VK_RETURN);
        });
    }
    // Field f of the parameter window typed: a click on it, the text, Enter.
    void typeInto(int32_t f, const std::u16string& text)
    {
        clickCell(27, 1, f);
        steps.push_back([text] {
            for (const auto& w : kvui::headless::listWindows())
                if (w.className == "edit" && w.visible) kvui::setWindowText(w.hwnd, "");
            kvui::headless::typeText(text);
            kvui::headless::keyPress(kvui::VK_RETURN);
        });
    }
    // Entry index of combo box f of pane 2 chosen as the user chooses it.
    void choose(int32_t f, int32_t index)
    {
        steps.push_back([f, index] {
            Hwnd combo = nullptr, pane = nullptr;
            bxControlHandle(27, 2, f, &combo);
            bxPaneHandle(27, 2, &pane);
            ASSERT_NE(combo, nullptr);
            kvui::sendMessage(combo, kvui::CB_SETCURSEL, static_cast<kvui::WParam>(index), 0);
            kvui::postMessage(kvui::getParent(combo), kvui::WM_COMMAND,
                              kvui::makeWParam(static_cast<uint16_t>(f), kvui::CBN_SELCHANGE),
                              reinterpret_cast<kvui::LParam>(combo));
        });
    }
    void ok() { clickCell(27, 1, 1); }
    void cancel() { clickCell(27, 1, 2); }

    // The parameter window run on *sheet (0 creates); its result.
    int32_t dialog(int32_t* sheet)
    {
        int32_t window = 0, event = 0;
        const int32_t r = m_cwSheetListPramWindow(&window, &event, sheet);
        int32_t open = 0;
        bxWindowOpenState(27, &open);
        EXPECT_EQ(open, 0) << "sub-window 27 closed on every way out";
        EXPECT_EQ(FrameDbSaved.length, 0);
        return r;
    }
    static std::vector<int32_t> params(int32_t sheet)
    {
        std::vector<int32_t> p(7, -1);
        int32_t count = 0;
        EXPECT_EQ(cwGetSheetRecord(sheet, p.data(), 7, &count), 0);
        return p;
    }
    static std::string nameOf(int32_t sheet)
    {
        char name[64] = {};
        int32_t length = 0;
        cwSheetName(sheet, name, 63, &length);
        return std::string(name, static_cast<size_t>(std::max(length, 0)));
    }
    // A sheet made by the kernel (A3 landscape, 1/100, no margins).
    static int32_t madeSheet(const char* name, int32_t part = 0)
    {
        const int32_t p[7] = {100, 3, 2, 0, 0, 0, 0};
        int32_t sheet = 0;
        EXPECT_EQ(cwCreateSheet(name, -1, p, 7, &sheet, part), 0);
        return sheet;
    }

    std::unique_ptr<kvtest::ScratchDatabase> window_;
};

}  // namespace sheettest
