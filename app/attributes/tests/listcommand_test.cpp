// The list table command and its definition editor on the shipped windows,
// driven by clicks and answers given while they wait: the directory window
// made and scrolled, tables made, deleted after the question and opened,
// and the editor's columns, count column, headings, formats and checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/itemlist.h"
#include "attributes/items.h"
#include "attributes/listcommand.h"
#include "attributes/listtables.h"
#include "attributes/start.h"
#include "cmdlang/programs.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "hlwa4/record.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "kvtest/shippedwindows.h"
#include "kvtest/tempdir.h"
#include "kvui/headless.h"
#include "kvui/scrollbar.h"
#include "kvui/winconst.h"
#include "mainframe.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "window/events.h"

namespace listcommand_test {

using kvui::MouseButton;

int32_t len(const char* s) { return int32_t(std::strlen(s)); }

// Everything stored for a list table, read in one call by the constructor. The capacities passed
// must agree with the arrays: 81 bytes of name, 20 columns and 1600 bytes of headings. The
// headings stand end to end without terminators, so lengths is needed to split them.
struct Read {
    char name[81] = {};
    int32_t n = 0, items[20] = {}, x = 0, y = 0, displayed = 0, rows = 0, lengths[20] = {};
    char headings[1600] = {};
    int32_t widths[20] = {}, decimals[20] = {}, search[20] = {}, e = 0, combination = 0, sort = 0;
    explicit Read(int32_t id)
    {
        arListTableRead(id, name, 81, 20, &n, items, &x, &y, &displayed, &rows, lengths, headings, 1600, widths,
                        decimals, search, 20, &e, &combination, &sort);
    }
    // The first e entries of search. They are column positions counted from 0, so {0, 1} names the
    // first two columns.
    std::vector<int32_t> searchList() const { return {search, search + e}; }
};

// Set in SetUp to the running fixture's steps, for nextEvent to see whether any are left.
kvtest::ScriptedSteps* gSteps = nullptr;

// The toolkit's next event, as the point wait gives it; 999 once the
// script is used up and nothing more comes.
int32_t nextEvent(int32_t* window, int32_t* event, double* point)
{
    point[0] = point[1] = point[2] = 0;
    for (int i = 0; i < 1000; ++i) {
        int32_t n = 0, code = kEvNone;
        bxWaitEvent(&n, &code);
        if (code == kEvNone) {
            if (gSteps->empty() && !kvui::headless::inputPending()) break;
            continue;
        }
        *window = n;
        *event = code;
        return 0;
    }
    *event = 999;
    return 0;
}

// Runs the list table command, or its editor alone, to the end inside one call. The steps are
// queued first and run from the idle handler while the command waits, in message boxes as well as
// in its event loop. Windows 40, 41 and 10 are the list, the editor and the items to pick from;
// the table window has a changing number and is found by its title.
class ListCommand : public kvtest::LayerDrawing {
public:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
        ASSERT_NO_FATAL_FAILURE(windows_.open(dir_, KV_WINDOWS_SHIPPED));
        const std::string catalogue = dir_.file("MESSAGE.KLV");
        // Opened as a copy in the test's own directory, so the shipped catalogue stays out of use.
        std::filesystem::copy_file(KV_MESSAGE_SHIPPED, catalogue);
        azmSetFiles(catalogue.c_str(), 0, dir_.file("MSGWK.TMP").c_str(), 0);
        ASSERT_EQ(azmOpen(), 0);
        ASSERT_EQ(attrtest::openWindowing(windows_.database, &frame_, true), 0);
        m_a4svcb(db_->id());
        const std::string temp = dir_.file("TMP");
        std::filesystem::create_directory(temp);
        const std::string folder = temp + "/";
        b1SetConfigValue("TEMPORARY", 9, folder.data(), int32_t(folder.size()));
        // One slot holding the test's model, made current before undo_open, so that the tests can
        // step back through the command's changes.
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db_->id());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);
        // The handler holds this, so TearDown removes it before anything else.
        kvui::headless::setIdleHandler([this] { return kvtest::runNextStep(steps_); });
        gSteps = &steps_;
        kv::attributes::setListTableWait(nextEvent);
    }
    void TearDown() override
    {
        kvui::headless::setIdleHandler({});
        kv::attributes::setListTableWait(nullptr);
        // A test may have set its own view; taken out here, it cannot be called by the next one.
        arListTableSetView(nullptr);
        // Undo is off while the slots are reset and on again afterwards; its state blocks are
        // released last.
        undo_off();
        b1ResetSlots();
        undo_on();
        undo_release_state_blocks();
        azmClose("CANCEL");
        m_a4svcb(db_->id());
        attrtest::closeWindowing(frame_);
        windows_.close();
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        LayerDrawing::TearDown();
    }

    // ---- scripted steps, each given while a loop waits ----
    void click(int32_t n, int32_t p, int32_t f, int32_t row, int32_t column = 1, MouseButton b = MouseButton::Left)
    {
        steps_.push_back([=] {
            kvui::Hwnd canvas = nullptr;
            int32_t l = 0, t = 0, r = 0, bottom = 0;
            kvui::HFONT font = nullptr;
            ASSERT_EQ(bxCellRectChecked(n, p, f, row, column, &canvas, &l, &t, &r, &bottom, &font), 0)
                << n << " " << p << " " << f << " " << row;
            kvui::headless::advance(1000);
            kvui::headless::clickAt(canvas, b, (l + r) / 2, (t + bottom) / 2);
        });
    }
    void right(int32_t n, int32_t p, int32_t f, int32_t row) { click(n, p, f, row, 1, MouseButton::Right); }
    // Clicks in a pane away from its fields.
    void clickPane(int32_t n, int32_t p, int32_t x, int32_t y, MouseButton b)
    {
        steps_.push_back([=] {
            kvui::Hwnd pane = nullptr;
            bxPaneHandle(n, p, &pane);
            ASSERT_NE(pane, nullptr) << n << " " << p;
            kvui::headless::advance(1000);
            kvui::headless::clickAt(pane, b, x, y);
        });
    }
    // The next message box answered (its text kept).
    void answer(int id)
    {
        steps_.push_back([this, id] {
            for (const auto& w : kvui::headless::listWindows()) {
                if (w.className != "KvMessageBox" || w.text == "answered") continue;
                std::string shown;
                for (const auto& c : kvui::headless::listWindows())
                    if (c.parent == w.hwnd && c.className == "KvMessageBoxText") shown = c.text;
                boxes_.push_back(shown);
                // The posted answer is handled only later, so the box can still be listed when the
                // next step looks. The changed title keeps it from being answered twice.
                kvui::setWindowText(w.hwnd, "answered");
                kvui::postMessage(w.hwnd, kvui::WM_COMMAND, id, 0);
                return;
            }
            ADD_FAILURE() << "no message box to answer";
        });
    }
    // Puts the text straight into the field without typing; enter, given afterwards, is what makes
    // the window take it.
    void text(int32_t n, int32_t p, const std::string& t)
    {
        steps_.push_back([=] { bxSetFieldText(n, p, 1, t.data(), int32_t(t.size()), 80); });
    }
    // Enter in the edit of pane p.
    void enter(int32_t n, int32_t p)
    {
        steps_.push_back([=] {
            // The key goes to whatever has the focus, so the edit must be given it first.
            bxFocusControl(n, p, 1, 0);
            kvui::headless::keyPress(kvui::VK_RETURN);
        });
    }
    void then(std::function<void()> f) { steps_.push_back(std::move(f)); }

    int32_t run()
    {
        int32_t window = 0, event = kEvNone;
        const int32_t r = arListTableCommand(&window, &event);
        // Steps left over mean the command ended early, and the checks in them never ran.
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps left";
        return r;
    }
    static int32_t item(const std::string& name, int32_t type)
    {
        int32_t id = 0;
        EXPECT_EQ(artpvl(name.data(), int32_t(name.size()), type, &id), 0);
        return id;
    }
    // Asks with 0, which makes no directory: before a first run the answer is 0. The helper table
    // asks with 1 and gets one made.
    static int32_t directory()
    {
        int32_t d = 0;
        arListTableDir(0, &d);
        return d;
    }
    static std::vector<int32_t> listed()
    {
        const int32_t d = directory();
        // A size below 0 is taken as 0, so no vector of a huge length is asked for. The entries
        // are read from 1.
        std::vector<int32_t> ids(size_t(std::max(m_a4gdsz(d), 0)));
        for (size_t k = 0; k < ids.size(); ++k) ids[k] = m_a4gd(d, int32_t(k + 1));
        return ids;
    }
    // A table of one text column, written straight into the directory.
    static int32_t table(const std::string& name)
    {
        // The heading 部屋 is four bytes, which gives both its length and the column's width.
        const int32_t items[] = {40001}, lengths[] = {4}, widths[] = {4}, decimals[] = {1}, search[] = {0};
        // An id of 0 asks for a new table; the number comes back in the same variable and is then
        // listed in the directory.
        int32_t id = 0;
        EXPECT_EQ(arListTableWrite(&id, name.c_str(), 1, items, 320, 352, 1, 5, lengths, "部屋", widths, decimals,
                                   search, 1, 0, 0),
                  0);
        int32_t d = 0;
        EXPECT_EQ(arListTableDir(1, &d), 0);
        EXPECT_EQ(arListTableDirAdd(d, id), 0);
        return id;
    }
    static bool shown(int32_t n)
    {
        int32_t state = 0;
        bxWindowOpenState(n, &state);
        return state > 0;
    }
    // The caption of the latest undo step, by which a test sees that a change was recorded under
    // its own name. A negative length gives an empty text.
    static std::string caption()
    {
        char buffer[64] = {};
        const int32_t n = undo_step_caption(buffer, 63);
        return std::string(buffer, size_t(std::max(n, 0)));
    }
    // The list's scroll bar: the highest position and the position.
    static std::pair<int, int> scrollBar()
    {
        kvui::Hwnd bar = nullptr;
        bxControlHandle(40, 2, 1, &bar);
        EXPECT_NE(bar, nullptr);
        kvui::ScrollInfo info;
        info.mask = kvui::SIF_ALL;
        kvui::getScrollInfo(bar, kvui::SB_CTL, &info);
        return {info.max, info.pos};
    }

    // The shown table window of the editor (its title the table's name).
    static int32_t tableWindow(const std::string& name)
    {
        for (int32_t k = 1; k <= 500; ++k) {
            char title[81] = {};
            bxWindowTitle(k, title, 81);
            if (k != 40 && k != 41 && k != 10 && name == title && shown(k)) return k;
        }
        return 0;
    }
    // A click on a cell of the editor's table window.
    void clickTable(const std::string& name, int32_t p, int32_t f, int32_t row, MouseButton b = MouseButton::Left)
    {
        steps_.push_back([=, this] {
            const int32_t n = tableWindow(name);
            ASSERT_NE(n, 0) << "the table window";
            // Kept so that a test can look at this number after the editor has ended and see that
            // the window is gone.
            tableWindow_ = n;
            kvui::Hwnd canvas = nullptr;
            int32_t l = 0, t = 0, r = 0, bottom = 0;
            kvui::HFONT font = nullptr;
            ASSERT_EQ(bxCellRectChecked(n, p, f, row, 1, &canvas, &l, &t, &r, &bottom, &font), 0) << p << " " << f;
            kvui::headless::advance(1000);
            kvui::headless::clickAt(canvas, b, (l + r) / 2, (t + bottom) / 2);
        });
    }
    // The keys are pressed first and the text typed after them, so an old heading can be rubbed
    // out and a new one entered in a single step.
    void keys(std::vector<int> vks, std::u16string typed = {})
    {
        steps_.push_back([=] {
            for (const int vk : vks) kvui::headless::keyPress(vk);
            if (!typed.empty()) kvui::headless::typeText(typed);
        });
    }
    // Calls the editor directly, without the list window. The table's number goes in and out
    // through the pointer: it stays 0 if a new table is given up.
    int32_t edit(int32_t* table)
    {
        int32_t window = 0, event = kEvNone;
        const int32_t r = arvihf(table, &window, &event);
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps left";
        event_ = event;
        return r;
    }
    // The editor's box with a catalogue text.
    bool asked(const char* text) const
    {
        return std::any_of(boxes_.begin(), boxes_.end(),
                           [&](const std::string& b) { return b.find(text) != std::string::npos; });
    }
    // Writes a table without listing it in the directory. Lengths and widths come from the bytes
    // of each heading, and all columns are displayed, so O K asks nothing about the number of
    // columns unless the test changes it.
    static int32_t tableOf(const std::vector<int32_t>& items, const std::vector<std::string>& headings,
                           const std::vector<int32_t>& search, int32_t sort = 0)
    {
        std::vector<int32_t> lengths, widths, decimals;
        std::string packed;
        for (const std::string& h : headings) {
            lengths.push_back(int32_t(h.size()));
            widths.push_back(int32_t(h.size()));
            decimals.push_back(1);
            // The headings are stored without gaps; only their lengths tell where one ends.
            packed += h;
        }
        int32_t id = 0;
        EXPECT_EQ(arListTableWrite(&id, "表", int32_t(items.size()), items.data(), 320, 352, int32_t(items.size()), 5,
                                   lengths.data(), packed.data(), widths.data(), decimals.data(), search.data(),
                                   int32_t(search.size()), 0, sort),
                  0);
        return id;
    }

    kvtest::ShippedWindows windows_;
    int32_t event_ = 0;
    kvui::Hwnd frame_ = nullptr;
    kvtest::ScriptedSteps steps_;
    std::vector<std::string> boxes_;
    int32_t tableWindow_ = 0;
};

TEST_F(ListCommand, AFirstRunMakesAnEmptyDirectoryShowsTheButtonAndTenEmptyRowsAndARightClickEndsIt)
{
    // Makes sure this really is a first run, as otherwise the directory found afterwards would
    // prove nothing.
    ASSERT_EQ(directory(), 0);
    then([] {
        EXPECT_TRUE(shown(40));
        EXPECT_EQ(scrollBar().first, 0) << "nothing to scroll";
    });
    right(40, 1, 1, 1);
    EXPECT_EQ(run(), 0);
    EXPECT_NE(directory(), 0);
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(shown(40));
}

// The window shows ten rows, yet the bar starts to move with the tenth name. Its highest position
// is then the number of names less one, which puts the last name in row 1.
TEST_F(ListCommand, NineTablesDoNotScrollTenScrollUntilTheLastIsOnTheFirstRow)
{
    for (int k = 1; k <= 9; ++k) table("表" + std::to_string(k));
    then([] { EXPECT_EQ(scrollBar().first, 0); });
    right(40, 1, 2, 10);  // an empty row
    EXPECT_EQ(run(), 0);

    table("表10");
    // Ten names give positions 0 to 9.
    then([] { EXPECT_EQ(scrollBar(), std::make_pair(9, 0)) << "ten names: the last one can reach row 1"; });
    clickPane(40, 2, 8, 176, MouseButton::Left);  // the bar's down arrow
    then([] { EXPECT_EQ(scrollBar(), std::make_pair(9, 1)); });
    clickPane(40, 2, 8, 176, MouseButton::Right);  // the scroll bar ends the command
    EXPECT_EQ(run(), 0);
}

TEST_F(ListCommand, ARightClickOnANameAsksNoKeepsItYesDeletesItInOneUndoStep)
{
    const int32_t a = table("甲"), b = table("乙");
    right(40, 1, 2, 2);
    answer(kvui::IDNO);
    right(40, 1, 2, 2);
    answer(kvui::IDYES);
    // Capturing by reference is sound here, as run uses up the steps before a and b go out of
    // scope.
    then([&] {
        EXPECT_EQ(listed(), std::vector<int32_t>{a});
        EXPECT_EQ(arListTableIsTable(b), 0);
        EXPECT_EQ(caption(), "属性一覧表削除");
    });
    right(40, 1, 1, 1);  // the button ends it
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0], "表「乙」を削除します。よろしいですか？");
    // One step back has to bring back both the entry in the directory and the table itself.
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(listed(), (std::vector<int32_t>{a, b}));
    EXPECT_EQ(arListTableIsTable(b), 1);
}

TEST_F(ListCommand, DeletingTheNameOfTheFirstRowScrollsUpOneRow)
{
    std::vector<int32_t> ids;
    for (int k = 1; k <= 11; ++k) ids.push_back(table("表" + std::to_string(k)));
    // Scrolled to the end: 表11 alone in row 1.
    for (int k = 0; k < 12; ++k) clickPane(40, 2, 8, 176, MouseButton::Left);
    // Twelve presses against a highest position of 10: the last two change nothing.
    then([] { EXPECT_EQ(scrollBar(), std::make_pair(10, 10)); });
    // With the last name gone, position 10 no longer exists. The list moves to 9 and 表10 stands in
    // row 1, as the next question shows.
    right(40, 1, 2, 1);
    answer(kvui::IDYES);
    right(40, 1, 2, 1);  // 表10 now
    answer(kvui::IDNO);
    // Up to 表2 in row 1, with names below it: its deletion brings 表1 into row 1.
    for (int k = 0; k < 8; ++k) clickPane(40, 2, 8, 8, MouseButton::Left);
    // Eight presses up from position 9 lead to 1, where 表2 is in row 1.
    right(40, 1, 2, 1);
    answer(kvui::IDYES);
    right(40, 1, 2, 1);
    answer(kvui::IDNO);
    right(40, 1, 2, 10);  // nine names left: row 10 is empty and ends the command
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(boxes_, (std::vector<std::string>{
                          "表「表11」を削除します。よろしいですか？", "表「表10」を削除します。よろしいですか？",
                          "表「表2」を削除します。よろしいですか？", "表「表1」を削除します。よろしいですか？"}));
    // The higher index goes first; erasing 表2 before it would move 表11 to index 9.
    ids.erase(ids.begin() + 10);
    ids.erase(ids.begin() + 1);
    EXPECT_EQ(listed(), ids);
}

TEST_F(ListCommand, ANewTableIsDefinedSavedListedAndOpened)
{
    const int32_t room = item("部屋", 4), area = item("面積", 18);
    int32_t opened = 0;
    // The view is set as a function without captures, so it reaches the test's variable through a
    // static pointer, set anew below on each run.
    static int32_t* seen;
    seen = &opened;
    arListTableSetView([](int32_t, int32_t table, int32_t*, int32_t* event) {
        *seen = table;
        *event = kEvNone;
        return int32_t{0};
    });
    // Row 3 is empty because nothing is listed yet.
    click(40, 1, 2, 3);  // an empty row starts a new table, like the button
    then([] {
        EXPECT_TRUE(shown(41));
        EXPECT_TRUE(shown(10));
    });
    // Each click on a row of the item window adds that item as the next column: 部屋 first, then 面積.
    click(10, 1, 2, 1);
    click(10, 1, 2, 2);
    // The count column: a click on field 3 of the table window, beyond the two columns.
    steps_.push_back([this] {
        int32_t n = 0;
        // A new table already carries the name 一覧表 before it is saved, and its window is found by
        // that.
        for (int32_t k = 1; k <= 500 && n == 0; ++k) {
            char title[81] = {};
            bxWindowTitle(k, title, 81);
            if (k != 40 && k != 41 && k != 10 && std::string(title) == "一覧表" && shown(k)) n = k;
        }
        ASSERT_NE(n, 0) << "the table window";
        tableWindow_ = n;
        kvui::Hwnd canvas = nullptr;
        int32_t l = 0, t = 0, r = 0, b = 0;
        kvui::HFONT font = nullptr;
        // Only two columns are defined, so field 3 lies beyond them, and a click there adds the
        // count column.
        ASSERT_EQ(bxCellRectChecked(n, 2, 3, 1, 1, &canvas, &l, &t, &r, &b, &font), 0);
        kvui::headless::advance(1000);
        kvui::headless::clickAt(canvas, MouseButton::Left, (l + r) / 2, (t + b) / 2);
    });
    clickTable("一覧表", 1, 4, 1);  // beyond again: no second count column
    // A new table starts with 5 displayed columns. With 3 defined, O K asks before it makes the
    // two agree, and cancelling that question neither saves nor closes anything.
    click(41, 1, 1, 1, 1);          // O K
    answer(kvui::IDCANCEL);         // 5 displayed against 3 defined: back to editing
    then([] { EXPECT_TRUE(shown(41)); });
    click(41, 1, 1, 1, 1);
    answer(kvui::IDOK);
    // By the time of this step the table has been saved, listed and passed to the view, and the
    // command is back at its list.
    then([&] {
        EXPECT_FALSE(shown(41));
        EXPECT_EQ(listed().size(), 1u);
        EXPECT_NE(opened, 0);
        EXPECT_EQ(caption(), "属性一覧表生成");
    });
    right(40, 1, 1, 1);
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_TRUE(asked("表示列数を定義した列の数に合わせて保存します。"));
    EXPECT_EQ(opened, listed()[0]);
    const Read t(listed()[0]);
    EXPECT_STREQ(t.name, "一覧表");
    ASSERT_EQ(t.n, 3);
    // The count column is kept as item -1 after the two picked items, and the second click beyond
    // them has added nothing.
    EXPECT_EQ(std::vector<int32_t>(t.items, t.items + 3), (std::vector<int32_t>{room, area, -1}));
    EXPECT_EQ(t.displayed, 3);
    EXPECT_EQ(t.rows, 5);
    // Three headings of four bytes each, without gaps.
    EXPECT_EQ(std::string(t.headings, 12), "部屋面積個数");
    EXPECT_EQ(std::vector<int32_t>(t.widths, t.widths + 3), (std::vector<int32_t>{4, 4, 4}));
    EXPECT_EQ(std::vector<int32_t>(t.decimals, t.decimals + 3), (std::vector<int32_t>{1, 1, 1}));
    // Every column but the count, which is column 2 here.
    EXPECT_EQ(t.searchList(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(t.sort, 0);
    // The table window's definition went with the editor.
    char title[81] = {};
    // The buffer starts empty, so a number that no longer has a title leaves it so.
    bxWindowTitle(tableWindow_, title, 81);
    EXPECT_STREQ(title, "");
    EXPECT_FALSE(shown(tableWindow_));
}

// The view's answers, one a call, and the tables it was given.
std::vector<int32_t> gViewAnswers, gViewed;
// Notes the table and gives the next scripted answer, or 0 once they are used up. The event is
// cleared, so the command goes on from the answer alone.
int32_t scriptedView(int32_t, int32_t table, int32_t*, int32_t* event)
{
    gViewed.push_back(table);
    const int32_t r = gViewAnswers.empty() ? 0 : gViewAnswers.front();
    if (!gViewAnswers.empty()) gViewAnswers.erase(gViewAnswers.begin());
    *event = kEvNone;
    return r;
}

TEST_F(ListCommand, ANameOpensItsTableTheViewMayAskForTheDefinitionAndOtherAnswersEndTheCommand)
{
    const int32_t a = table("甲"), b = table("乙");
    arListTableSetView(scriptedView);
    gViewed.clear();
    // 1: the definition of 乙 is edited (cancelled), then 乙 is in the view again.
    gViewAnswers = {1, 0};
    click(40, 1, 2, 2);
    then([] { EXPECT_NE(tableWindow("乙"), 0) << "the editor on 乙"; });
    // Column 2 is CANCEL. The view is still called again afterwards, and so 乙 is seen twice.
    click(41, 1, 1, 1, 2);
    right(40, 1, 1, 1);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(gViewed, (std::vector<int32_t>{b, b}));
    // Any other answer ends the command with it.
    gViewed.clear();
    gViewAnswers = {2};
    // The answer 2 is neither of the two the command deals with itself, so it comes back as the
    // result, with window 40 closed.
    click(40, 1, 2, 1);
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(gViewed, std::vector<int32_t>{a});
    EXPECT_FALSE(shown(40));
}

using ListEditor = ListCommand;

TEST_F(ListEditor, AFormatOver40IsCutTo40And39AndAnotherTypeHasNoFormat)
{
    const int32_t area = item("面積", 18), room = item("部屋", 4);
    // 面積 is of type 18 and has a width and decimals; 部屋, of type 4, has a width alone. Which of
    // the windows 43 and 42 opens depends on that.
    int32_t table = tableOf({area, room}, {"面積", "部屋"}, {0, 1});
    clickTable("表", 2, 2, 1);  // a text: its width alone
    then([] { EXPECT_TRUE(shown(42) && !shown(43)); });
    text(42, 2, "12");
    enter(42, 2);
    clickTable("表", 2, 1, 2);
    then([] { EXPECT_TRUE(shown(43)); });
    text(43, 2, "0");
    // After the refusal the window stays open, so the next two texts go into the same fields.
    enter(43, 2);  // a width of 0 is refused
    answer(kvui::IDOK);
    text(43, 2, "46");
    text(43, 3, "45");
    // 46 is cut to 40. The decimals, given as 45, are cut to 39, one less than the width.
    enter(43, 2);
    click(41, 1, 1, 1, 1);
    EXPECT_EQ(edit(&table), 0);
    EXPECT_EQ(event_, kEvNone);
    EXPECT_TRUE(asked("数値を入力してください。"));
    const Read t(table);
    ASSERT_EQ(t.n, 2);
    EXPECT_EQ(t.widths[0], 40);
    EXPECT_EQ(t.decimals[0], 39);
    EXPECT_EQ(t.widths[1], 12);
    EXPECT_EQ(t.decimals[1], 1) << "a text keeps its decimals";

    int32_t width = 7, decimals = 2, window = 0, event = 1;
    // Type 5 has no format: the answer is 1 and the width is left alone. The event goes in as 1
    // and has to come back cleared.
    EXPECT_EQ(ARVIL3(5, &width, &decimals, &window, &event), 1);
    EXPECT_EQ(event, kEvNone);
    EXPECT_EQ(width, 7);
}

// The first heading is rubbed out and typed anew, the second rubbed out and entered empty. An
// empty entry is dropped, so 用途 is still there after the save.
TEST_F(ListEditor, HeadingsAreTypedInPlaceAndAKeyInLeftEmptyChangesNothing)
{
    const int32_t room = item("部屋", 4), use = item("用途", 4);
    int32_t table = tableOf({room, use}, {"部屋", "用途"}, {0, 1});
    clickTable("表", 1, 1, 1);
    keys({kvui::VK_BACK, kvui::VK_BACK, kvui::VK_BACK, kvui::VK_BACK}, u"室名");
    keys({kvui::VK_RETURN});
    clickTable("表", 1, 2, 1);
    keys({kvui::VK_BACK, kvui::VK_BACK, kvui::VK_BACK, kvui::VK_BACK, kvui::VK_RETURN});
    click(41, 1, 1, 1, 1);
    EXPECT_EQ(edit(&table), 0);
    const Read t(table);
    ASSERT_EQ(t.n, 2);
    // Both lengths are added up because the headings are stored end to end.
    EXPECT_EQ(std::string(t.headings, size_t(t.lengths[0] + t.lengths[1])), "室名用途");
}

// The first column is kept after a no, the second removed after a yes. The old search list named
// only column 2, 丙, which the removal moves to column 1; instead of being adjusted, the list is
// built anew.
TEST_F(ListEditor, RemovingAColumnAsksAndStartsTheSearchListAgainFromAllColumns)
{
    const int32_t a = item("甲", 1), b = item("乙", 1), c = item("丙", 1);
    int32_t table = tableOf({a, b, c, -1}, {"甲", "乙", "丙", "個数"}, {2});
    clickTable("表", 1, 1, 1, MouseButton::Right);
    answer(kvui::IDNO);
    clickTable("表", 1, 2, 1, MouseButton::Right);
    answer(kvui::IDYES);
    click(41, 1, 1, 1, 1);
    answer(kvui::IDOK);  // 4 displayed against the 3 left
    EXPECT_EQ(edit(&table), 0);
    // The two questions about columns and the one on saving, so the text about 乙 is the second.
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[1], "項目「乙」を削除します。よろしいですか？");
    const Read t(table);
    EXPECT_EQ(std::vector<int32_t>(t.items, t.items + t.n), (std::vector<int32_t>{a, c, -1}));
    // The columns left are 甲, 丙 and the count, at 0, 1 and 2.
    EXPECT_EQ(t.searchList(), (std::vector<int32_t>{0, 1})) << "every column but the count";
    EXPECT_EQ(t.displayed, 3);
}

// Each case provokes one refusal and answers its box. The CANCEL that follows can be clicked only
// if the editor is still open, which is how the test shows that a refusal does not end it.
TEST_F(ListEditor, TheChecksOfASaveKeepTheEditorGoing)
{
    struct Case {
        const char* what;
        std::function<void(ListEditor&)> steps;
        const char* message;
    } const cases[] = {
        {"only the count column",
         [](ListEditor& t) {
             // The count column alone does not make a table: the save is refused as if there were
             // no columns.
             t.clickTable("一覧表", 2, 1, 1);
             t.click(41, 1, 1, 1, 1);
             t.answer(kvui::IDOK);
         },
         "表に列がありません。"},
        {"an empty name",
         [](ListEditor& t) {
             t.text(41, 2, "");
             t.click(41, 1, 1, 1, 1);
             t.answer(kvui::IDOK);
             t.then([] {
                 int32_t n = 0, p = 0, f = 0;
                 bxFocusField(&n, &p, &f);
                 EXPECT_EQ(std::make_pair(n, p), std::make_pair(41, 2)) << "the focus on the name";
             });
         },
         "表の名前を入力してください。"},
        {"no rows",
         [](ListEditor& t) {
             t.text(41, 4, "0");
             t.enter(41, 4);
             t.answer(kvui::IDOK);
         },
         "数値を入力してください。"},
        {"21 columns",
         [](ListEditor& t) {
             // The twenty-first click passes the limit of 20, so just one box is left to answer
             // after the loop.
             for (int k = 0; k < 21; ++k) t.click(10, 1, 2, 1);
             t.answer(kvui::IDOK);
         },
         "列は 20 までしか定義できません。"},
    };
    // Gives the item window a first row, which the last case clicks again and again.
    item("部屋", 4);
    for (const Case& c : cases) {
        boxes_.clear();
        c.steps(*this);
        click(41, 1, 1, 1, 2);  // CANCEL
        int32_t table = 0;
        EXPECT_EQ(edit(&table), 0) << c.what;
        // Nothing was saved, so no table number comes back.
        EXPECT_EQ(table, 0) << c.what;
        EXPECT_TRUE(asked(c.message)) << c.what;
        EXPECT_FALSE(shown(41) || shown(10) || shown(tableWindow_)) << c.what;
    }
}

// The editor is opened and left with O K at once, so every difference between the lists before and
// after comes from the save itself. In the first case 7 lies past the three columns and 2 is the
// count, which leaves {1}; the sort on 2 moves to 1.
TEST_F(ListEditor, ASaveKeepsTheSearchListToColumnsAndTheSortColumnOffTheCount)
{
    const int32_t a = item("甲", 1), b = item("乙", 1);
    struct Case {
        std::vector<int32_t> items, search;
        int32_t sort;
        std::vector<int32_t> searchAfter;
        int32_t sortAfter;
    } const cases[] = {
        {{a, b, -1}, {7, 2, 1}, 2, {1}, 1},  // past the columns and the count dropped; the sort one to the left
        {{-1, a}, {}, 0, {}, 1},             // empty: [0], the count; a sort on column 0 moves right
        {{a, b}, {1}, 5, {1}, 0},            // a sort past the columns: 0
    };
    for (const Case& c : cases) {
        std::vector<std::string> headings;
        for (const int32_t i : c.items) headings.push_back(i == -1 ? "個数" : i == a ? "甲" : "乙");
        // Written straight into the store, so search lists and sort columns that do not fit the
        // columns can be tried.
        int32_t table = tableOf(c.items, headings, c.search, c.sort);
        click(41, 1, 1, 1, 1);
        EXPECT_EQ(edit(&table), 0);
        const Read t(table);
        EXPECT_EQ(t.searchList(), c.searchAfter) << c.items.size();
        EXPECT_EQ(t.sort, c.sortAfter) << c.items.size();
    }
}

TEST_F(ListEditor, ATableWithoutColumnsFailsAndLeavesNoWindowBehind)
{
    int32_t table = tableOf({}, {}, {});
    // Asking for a free number takes it, so it is given back at once with bxDeleteWindowDef. The
    // editor can then use the same number, and the last check finds it again only if the editor
    // has let it go.
    const int32_t before = bxFreeWindowNumber();
    bxDeleteWindowDef(before);
    EXPECT_EQ(edit(&table), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_FALSE(shown(41) || shown(10));
    EXPECT_EQ(bxFreeWindowNumber(), before) << "the editor's number is free again";
}

}  // namespace listcommand_test
