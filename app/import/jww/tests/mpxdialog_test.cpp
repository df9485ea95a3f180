// The MPX layer dialog on the shipped window database, driven by scripted
// events and key-ins: marks, select all, renaming, the refused names, and
// the ways out.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "../../../ui/forms/tests/toolkit_fixture.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "jww/mpxdialog.h"
#include "jww/options.h"
#include "kvtest/shippedwindows.h"
#include "kvui/window.h"
#include "window/events.h"
#include "window/frames.h"

namespace {

using kv::jww::jwwDialogIo;

// One scripted event: its code and, for a left click, the cell (field,
// row, column); a key-in step answers the next key-in.
struct Step {
    int32_t code;
    int32_t field = 0, row = 0, column = 0;
    // Steps belong to the dialog's window unless they name another, which is how a click elsewhere
    // is scripted.
    int32_t window = kMpxDialogWindow;
};

struct Script {
    // The wait hook takes one step per call and copies it to last, where the cell hook reads the
    // position afterwards.
    std::deque<Step> steps;
    std::deque<std::string> keyIns;  // "\x1b": cancelled
    Step last{};
    std::vector<std::string> messages;
    // One entry for each wait: whether the dialog's window was open at that moment.
    std::vector<bool> open;
};
// The hooks capture nothing, so they reach the running test's script through this pointer.
Script* gScript = nullptr;

bool isOpen(int32_t n)
{
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    return state != 0;
}

// The dialog runs with its real window, but its input comes from three hooks: wait hands out the
// next scripted event, cell tells where that event was, and keyIn answers a request for text.
// run() loads the script and calls the dialog, which changes the entries in place. Tests then
// compare the marks, names, messages and result.
class MpxDialog : public kvforms_test::ToolkitTest {
protected:
    Script script;
    kvui::Hwnd main = nullptr;
    kvtest::ShippedWindows windows;
    std::vector<MpxLayerEntry> entries;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(windows.open(dbs.dir(), KV_WINDOWS_SHIPPED));
        myCreateFrame(&main, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main, nullptr);
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
        gScript = &script;
        kv::jww::setMessageSink([](const char* text) { gScript->messages.emplace_back(text); });
        auto& io = jwwDialogIo();
        io.wait = [](int32_t* source, int32_t* code) {
            gScript->open.push_back(isOpen(kMpxDialogWindow));
            // With the script used up, wait still answers, with source 0 and code 999, and leaves
            // the empty queue alone.
            if (gScript->steps.empty()) {
                *source = 0, *code = 999;
                return;
            }
            gScript->last = gScript->steps.front();
            gScript->steps.pop_front();
            *source = gScript->last.window;
            *code = gScript->last.code;
        };
        io.cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = gScript->last.window, *p = 1, *f = gScript->last.field, *row = gScript->last.row,
            *column = gScript->last.column;
        };
        io.keyIn = [](int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t, char* buffer, int32_t capacity,
                      int32_t* length) {
            // The result 1 means that nothing was keyed in, because no answer is left or because
            // it was cancelled. An empty answer is different: it returns 0 with length 0.
            if (gScript->keyIns.empty()) return int32_t{1};
            const std::string k = gScript->keyIns.front();
            gScript->keyIns.pop_front();
            if (k == "\x1b") return int32_t{1};
            *length = int32_t(std::min<size_t>(k.size(), size_t(capacity)));
            // The text is cut to the buffer's capacity and gets no NUL; its length goes back
            // separately.
            std::memcpy(buffer, k.data(), size_t(*length));
            return int32_t{0};
        };
        entries.assign(3, MpxLayerEntry{});
        for (int32_t i = 0; i < 3; ++i) std::snprintf(entries[size_t(i)].name, 256, "%03d", i + 1);
    }
    void TearDown() override
    {
        // The hooks and the sink go first, since they point into a script that ends with this
        // test.
        kv::jww::resetJwwDialogIo();
        kv::jww::setMessageSink(nullptr);
        windows.close();
        ToolkitTest::TearDown();
    }
    static Step click(int32_t field, int32_t row, int32_t column = 1) { return {kEvLeftDown, field, row, column}; }
    // Field 7 holds both buttons: column 2 confirms, column 1 cancels.
    static Step ok() { return click(7, 1, 2); }
    int32_t run(std::deque<Step> steps, std::deque<std::string> keyIns = {})
    {
        script.steps = std::move(steps);
        script.keyIns = std::move(keyIns);
        return bjmlhyo("/drawings/site/plan.mpx", -1, entries.data(), int32_t(entries.size()));
    }
    std::vector<int32_t> marks() const
    {
        std::vector<int32_t> m;
        for (const MpxLayerEntry& e : entries) m.push_back(e.importMark);
        return m;
    }
};

TEST_F(MpxDialog, MarksToggleOneByOneAndAllAtOnce)
{
    // A mark of 1 crosses a layer out and 0 imports it. Field 11 switches the whole list: one
    // click gives 1, 1, 1, and a click on row 1 then clears that one to leave 0, 1, 1. Rows 4 and
    // 5 lie below the three entries and change nothing, nor does a double click or a click in
    // window 3.
    struct Case {
        const char* what;
        std::deque<Step> steps;
        std::vector<int32_t> want;
    } cases[] = {
        {"one mark", {click(2, 2), ok()}, {0, 1, 0}},
        {"one mark twice", {click(2, 2), click(2, 2), ok()}, {0, 0, 0}},
        {"select once: none", {click(11, 1), click(2, 1), ok()}, {0, 1, 1}},
        {"select twice: all", {click(11, 1), click(11, 1), ok()}, {0, 0, 0}},
        {"a row below the list", {click(2, 4), click(1, 5), ok()}, {0, 0, 0}},
        {"a double click and another window", {{kEvLeftDouble, 2, 1, 1}, {kEvLeftDown, 2, 1, 1, 3}, ok()}, {0, 0, 0}},
    };
    for (Case& c : cases) {
        for (MpxLayerEntry& e : entries) e.importMark = 0;
        // Assigned in place, so gScript still points at it. The entries also live on between the
        // runs, which is why their marks are cleared by hand.
        script = Script{};
        EXPECT_EQ(run(c.steps), 0) << c.what;
        EXPECT_EQ(marks(), c.want) << c.what;
        // No step may be left over, which shows that the dialog ended at OK and not before.
        EXPECT_TRUE(script.steps.empty()) << c.what;
        EXPECT_FALSE(isOpen(kMpxDialogWindow)) << c.what;
    }
    EXPECT_TRUE(script.open.front());
}

TEST_F(MpxDialog, NamesAreKeyedInAndRefusedWhenTheyRepeatOrAreReserved)
{
    // An accepted key-in renames; an empty or cancelled one changes nothing.
    EXPECT_EQ(run({click(1, 1), click(1, 2), click(1, 3), ok()}, {"壁", "", "\x1b"}), 0);
    EXPECT_STREQ(entries[0].name, "壁");
    EXPECT_STREQ(entries[1].name, "002");
    EXPECT_STREQ(entries[2].name, "003");
    EXPECT_TRUE(script.messages.empty());

    // Two alike, even with one of them not imported: the box, still open;
    // then renamed apart and confirmed.
    script = Script{};
    // Entry 1 still has its name from the run above, so naming entry 2 the same makes the pair.
    // The mark on row 2 is there to show that a layer left out of the import is compared too.
    EXPECT_EQ(run({click(1, 2), click(2, 2), ok(), click(1, 2), ok()}, {"壁", "柱"}), 0);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0], "レイヤー名  1番 と 2番 は同一名です。");
    EXPECT_STREQ(entries[1].name, "柱");

    script = Script{};
    // A reserved name is reported with its row number and the name itself, and the run ends with
    // -1 like a cancelled one.
    EXPECT_EQ(run({click(1, 3), ok(), {kEvRightDown}}, {"+&A"}), -1);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0], "3番のレイヤ名 +&A はシステムで予約されているため使用できません。\n"
                                  "名称を変更してください。処理を中断します。");
}

TEST_F(MpxDialog, TheWaysOut)
{
    // Leaving without OK gives -1 and no message. OK with nothing left to import gives -3 and one
    // message.
    struct Case {
        const char* what;
        std::deque<Step> steps;
        int32_t want;
        size_t messages;
    } cases[] = {
        {"CANCEL", {click(7, 1, 1)}, -1, 0},
        {"Esc", {{307}}, -1, 0},
        {"the right button", {{kEvRightDown}}, -1, 0},
        {"closed", {{kEvClose}}, -1, 0},
        {"every layer crossed out", {click(11, 1), ok()}, -3, 1},
    };
    for (Case& c : cases) {
        for (MpxLayerEntry& e : entries) e.importMark = 0;
        script = Script{};
        // The event code alone doesn't say which key was pressed; the dialog finds that in the
        // event state. The scripted wait doesn't fill it, so it is set before the run and cleared
        // afterwards for the next cases.
        if (std::string(c.what) == "Esc") myEventState().value = 27;
        EXPECT_EQ(run(c.steps), c.want) << c.what;
        myEventState().value = 0;
        EXPECT_EQ(script.messages.size(), c.messages) << c.what;
        EXPECT_FALSE(isOpen(kMpxDialogWindow)) << c.what;
    }
}

}  // namespace
