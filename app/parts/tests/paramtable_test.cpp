// The current part's parameter table in window 290 as shipped: values typed
// into the rows with the floors of their names, text parameters stored, the
// row limit, the layout with the placement-point group, and the
// figure-parameter list window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "cmdlang/varstore.h"
#include "forms/opening.h"
#include "forms/varcells.h"
#include "kvtest/database.h"
#include "kvtest/shippedwindows.h"
#include "kvui/headless.h"
#include "forms/keyin.h"
#include "parts/current.h"
#include "parts/paramtable.h"
#include "parts/params.h"
#include "parts/placement.h"
#include "parts/slots.h"
#include "kvui/winconst.h"
#include "shell/driver.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/frames.h"

namespace paramtable_test {

#if defined(KV_WINDOWS_SHIPPED)

struct Param {
    const char* name;
    int32_t kind;  // 1 integer, 3 double, 4 a text of 10 bytes
};

// Fixture for the table in window 290. It opens the shipped windows and a main frame, then resets
// the variables, messages, table state and DoorWindowKind, which are shared between tests. A test
// calls declare() first; store() and shown() then work on those parameters by row, counted from 1.
class Table : public kvforms_test::ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(windows.open(dbs.dir(), KV_WINDOWS_SHIPPED));
        myCreateFrame(&main_, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main_, nullptr);
        acResetVariables();
        b1SetMessageSink([](const char* routine, int32_t number, int32_t value) {
            messages().push_back(std::string(routine) + " " + std::to_string(number) + " " + std::to_string(value));
        });
        messages().clear();
        abParamTableState = {};
        DoorWindowKind = 0;
    }
    void TearDown() override
    {
        b1SetMessageSink(nullptr);
        abCloseParamTable();
        kv::parts::currentParams() = {};
        DoorWindowKind = 0;
        windows.close();
        ToolkitTest::TearDown();
    }
    // Static, because the message sink is a lambda without captures and cannot reach a member. The
    // list outlives a test, so SetUp empties it.
    static std::vector<std::string>& messages()
    {
        static std::vector<std::string> m;
        return m;
    }
    // The parameters as the current part's, declared as variables.
    void declare(const std::vector<Param>& params)
    {
        kv::parts::CurrentParams& p = kv::parts::currentParams();
        p = {};
        p.load = kv::parts::ParamLoad::variables;
        for (const Param& q : params) {
            const int32_t i = p.count++;
            // Names are 12 bytes, padded with blanks and without a closing zero; a longer name is
            // cut. The 12 handed over with the names in later calls is this width.
            std::memset(p.names[i], ' ', 12);
            std::memcpy(p.names[i], q.name, std::min<size_t>(std::strlen(q.name), 12));
            const int32_t r = q.kind == 4 ? acDeclareText(p.names[i], 12, 10, &p.descriptors[i])
                                          : acDeclareNumber(p.names[i], 12, q.kind, &p.descriptors[i]);
            ASSERT_EQ(r, 0) << q.name;
            p.keys[i] = 1;
        }
        const int32_t words[10] = {10, p.count, 0, 0, p.count, 1, 1, 1, 1, 0};
        std::copy(words, words + 10, table_);
    }
    int32_t store(int32_t row, const char* typed)
    {
        const kv::parts::CurrentParams& p = kv::parts::currentParams();
        return kv::parts::storeTypedParam(table_, &p.names[0][0], 12, p.descriptors, p.count, row, typed,
                                          int32_t(std::strlen(typed)));
    }
    std::string shown(int32_t row)
    {
        const kv::parts::CurrentParams& p = kv::parts::currentParams();
        char text[24] = {};
        // A row without a text reads "(none)", so a failed lookup cannot be mistaken for an empty
        // value.
        if (!kv::parts::paramRowText(table_, p.descriptors, p.count, row, text, sizeof text)) return "(none)";
        return text;
    }

    kvtest::ShippedWindows windows;
    int32_t table_[10] = {};

private:
    kvui::Hwnd main_ = nullptr;
};

TEST_F(Table, TypedNumbersAreStoredWithTheFloorsOfTheirNames)
{
    // declare() asserts inside itself, and a fatal failure there ends just declare(); the wrapper
    // ends the test as well.
    ASSERT_NO_FATAL_FAILURE(declare({{"厚さD", 3}, {"ｵﾌｾｯﾄX", 3}, {"幅", 3}, {"段数", 1}}));
    struct Case {
        int32_t row;
        const char* typed;
        const char* shown;
    };
    // Floors go by name: the first row raises 5 to 10 and keeps 12.5, the second raises -3 to 0.
    // The third turns -3 into 1 but keeps 0, so its rule is not a plain minimum of 1.
    const Case cases[] = {
        {1, "5", "10.00"}, {1, "12.5", "12.50"}, {2, "-3", "0.00"}, {2, "2", "2.00"},
        {3, "-3", "1.00"}, {3, "0", "0.00"},     {4, "7", "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store(c.row, c.typed), 0) << c.row << " " << c.typed;
        EXPECT_EQ(shown(c.row), c.shown) << c.row << " " << c.typed;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(Table, AnUnreadableNumberIsReportedAndKeepsTheValue)
{
    ASSERT_NO_FATAL_FAILURE(declare({{"幅", 3}, {"段数", 1}}));
    ASSERT_EQ(store(1, "900"), 0);
    ASSERT_EQ(store(2, "4"), 0);
    EXPECT_EQ(store(1, "abc"), 32);
    EXPECT_EQ(store(2, "x1"), 32);
    EXPECT_EQ(shown(1), "900.00");
    EXPECT_EQ(shown(2), "4");
    // Both messages end in 1 although the second came from row 2, so that number is not the row.
    EXPECT_EQ(messages(), (std::vector<std::string>{"ABPHPT 32 1", "ABPHPT 32 1"}));
    EXPECT_EQ(store(3, "1"), 1);  // no such row
}

TEST_F(Table, ATypedTextIsStoredInItsVariableAndShownAfterARefill)
{
    ASSERT_NO_FATAL_FAILURE(declare({{"幅", 3}, {"記号", 4}}));
    ASSERT_EQ(store(2, "B"), 0);
    char* text = nullptr;
    int32_t length = 0;
    ASSERT_EQ(acTextVariableAddress("記号", &text, &length), 0);
    ASSERT_GE(length, 1);
    // Just the first byte is compared, as the variable was declared with 10 bytes and the length
    // is checked to be at least 1, not exactly 1.
    EXPECT_EQ(text[0], 'B');
    int32_t status = -1;
    // Building and filling come after the value was stored, so shown(2) proves that a refill keeps
    // the variable's text.
    abBuildParamTable(0, &status);
    ASSERT_EQ(status, 0);
    const kv::parts::CurrentParams& p = kv::parts::currentParams();
    abFillParamTable(290, table_, &p.names[0][0], 12, p.descriptors, p.count, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(shown(2), "B");
}

TEST_F(Table, FiftyRowsAreTakenAndAFiftyFirstParameterIsRefused)
{
    std::vector<std::string> names;
    std::vector<Param> params;
    // names is filled completely before params takes the c_str() pointers. A growing vector moves
    // its strings, and the pointer into a short string kept inside its object would be left
    // dangling.
    for (int32_t i = 0; i < 51; ++i) names.push_back("P" + std::to_string(i));
    for (const std::string& n : names) params.push_back({n.c_str(), 1});
    ASSERT_NO_FATAL_FAILURE(declare(std::vector<Param>(params.begin(), params.begin() + 50)));
    int32_t status = -1;
    abBuildParamTable(0, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(abParamTableState.rows, 50);
    // -1 marks a row that belongs to a parameter; the sill row of a window part carries 43
    // instead.
    EXPECT_EQ(abParamTableState.refs[49], -1);
    const kv::parts::CurrentParams& p = kv::parts::currentParams();
    abFillParamTable(290, table_, &p.names[0][0], 12, p.descriptors, p.count, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(store(50, "3"), 0);
    EXPECT_EQ(shown(50), "3");

    abCloseParamTable();
    // The second declaration uses the names P0 to P49 again, so the variables are reset first. p
    // refers to the shared object that declare() refills, so p.count is 51 in the calls below.
    acResetVariables();
    ASSERT_NO_FATAL_FAILURE(declare(params));
    abBuildParamTable(0, &status);
    EXPECT_EQ(status, 3);
    abFillParamTable(290, table_, &p.names[0][0], 12, p.descriptors, p.count, &status);
    EXPECT_EQ(status, 3);
}

TEST_F(Table, ThePlacementPointGroupWidensTheTableAndAWindowPartGetsTheSillRow)
{
    ASSERT_NO_FATAL_FAILURE(declare({{"幅", 3}}));
    // Both values are set before the build, which depends on them: kind 2 brings the sill row, and
    // key 7 has button 7 of the group checked.
    DoorWindowKind = 2;
    DoorWindowKeys[1] = 7;
    int32_t status = -1;
    abBuildParamTable(1, &status);
    ASSERT_EQ(status, 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(290, &x, &y, &w, &h);
    EXPECT_EQ(w, 207);
    EXPECT_GE(h, 73);
    EXPECT_EQ(abParamTableState.rows, 2);
    EXPECT_EQ(abParamTableState.refs[0], -1);
    EXPECT_EQ(abParamTableState.refs[1], 43);
    kvui::Hwnd radio = nullptr;
    bxControlHandle(290, 21, 7, &radio);
    int32_t checked = 0;
    myButtonGetCheck(radio, &checked);
    EXPECT_EQ(checked, 1);

    // The same part again leaves the window as it is.
    kvui::Hwnd before = nullptr, after = nullptr;
    bxWindowHandle(290, &before);
    abBuildParamTable(1, &status);
    bxWindowHandle(290, &after);
    EXPECT_EQ(before, after);
}

TEST_F(Table, TheHandlerPassesTheSillRowOnStoresThePlacementPointAndClosesTheTable)
{
    ASSERT_NO_FATAL_FAILURE(declare({{"幅", 3}}));
    DoorWindowKind = 2;
    DoorWindowKeys[1] = 8;
    int32_t status = -1;
    abBuildParamTable(1, &status);
    ASSERT_EQ(status, 0);
    const kv::parts::CurrentParams& p = kv::parts::currentParams();
    // The event is taken by value, so the handler gets the address of a copy. more carries the row
    // in and the handler's answer out. st starts at 99, which is none of the expected answers, so
    // a status left unset shows up.
    auto handle = [&](int32_t event, int32_t* more) {
        int32_t st = 99;
        ABPHPT(290, table_, &p.names[0][0], 12, p.descriptors, p.count, 0, &event, more, &st);
        return st;
    };
    // The row after the parameters is the figure commands' (the sill height).
    int32_t more = 2;
    EXPECT_EQ(handle(kEvLeftDown, &more), -2);
    EXPECT_EQ(more, 2);
    // A radio button of the group: the window's placement point.
    kvui::Hwnd radio = nullptr;
    bxControlHandle(290, 21, 3, &radio);
    ASSERT_NE(radio, nullptr);
    // The handler learns which button was pressed from the event state, not from an argument. The
    // control is cleared afterwards so that the close event below does not carry it.
    myEventState().control = radio;
    more = 0;
    EXPECT_EQ(handle(kEvButton, &more), 0);
    EXPECT_EQ(DoorWindowKeys[1], 3);
    myEventState().control = nullptr;
    // Too long names are refused; the close event ends the table.
    int32_t st = 0, event = kEvLeftDown;
    ABPHPT(290, table_, &p.names[0][0], 50, p.descriptors, p.count, 0, &event, &more, &st);
    EXPECT_EQ(st, 3);
    EXPECT_EQ(handle(kEvClose, &more), -1);
    int32_t open = 1;
    bxWindowOpenState(290, &open);
    EXPECT_EQ(open, 0);
    EXPECT_EQ(abParamTableState.rows, 0);
    EXPECT_EQ(abParamTableState.owner, 0);
}

TEST_F(Table, AValueTypedIntoItsCellIsStoredWithItsFloorAndEnterEndsTheRow)
{
    ASSERT_NO_FATAL_FAILURE(declare({{"厚さD", 3}, {"幅", 3}}));
    int32_t status = -1;
    abBuildParamTable(0, &status);
    ASSERT_EQ(status, 0);
    const kv::parts::CurrentParams& p = kv::parts::currentParams();
    abFillParamTable(290, table_, &p.names[0][0], 12, p.descriptors, p.count, &status);
    ASSERT_EQ(status, 0);
    const int32_t pad = bxNumPadSwitch;
    bxNumPadSwitch = 0;  // typed into the cell
    bool typed = false;
    // The cell is edited inside the ABPHPT call, which returns when the entry has ended, so the
    // keys must come from the idle handler. They are typed once: typed makes later idle passes
    // return false.
    kvui::headless::setIdleHandler([&] {
        if (typed) return false;
        typed = true;
        // The visible edit field is emptied so that the 5 replaces the number shown instead of
        // joining it.
        for (const auto& w : kvui::headless::listWindows())
            if (w.className == "edit" && w.visible) kvui::setWindowText(w.hwnd, "");
        kvui::headless::typeText(u"5");
        kvui::headless::keyPress(kvui::VK_RETURN);
        return true;
    });
    int32_t event = kEvLeftDown, more = 1, st = 99;  // row 1 goes on from the last click
    ABPHPT(290, table_, &p.names[0][0], 12, p.descriptors, p.count, 0, &event, &more, &st);
    // The handler refers to the local typed, so it must be taken off before the test returns.
    kvui::headless::setIdleHandler(nullptr);
    bxNumPadSwitch = pad;
    EXPECT_TRUE(typed);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(shown(1), "10.00");
}

TEST_F(Table, TheFigureParameterListIsLaidOutForItsRowsWithABarWhenTheyPassTheScreen)
{
    ASSERT_EQ(abValueBuffersAlloc(), 0);
    abParamListClear();
    const int32_t width = 900;
    const double height = 2000.5;
    ASSERT_EQ(abParamListAdd(1, 6, "W", 1, &width, 4), 0);
    ASSERT_EQ(abParamListAdd(2, 7, "H", 1, &height, 8), 0);
    EXPECT_EQ(abShowParamList(), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(285, &x, &y, &w, &h);
    EXPECT_EQ(w, 142);
    // A row is 15 high, so two parameters make 30.
    EXPECT_EQ(h, 30);
    int32_t x290 = 0, y290 = 0, w290 = 0, h290 = 0;
    bxWindowRect(290, &x290, &y290, &w290, &h290);
    EXPECT_EQ(x, x290);
    EXPECT_EQ(y, y290);

    const int32_t screen = kvui::getSystemMetrics(kvui::SM_CYSCREEN);
    ASSERT_GT(screen, y290);
    // Whole rows that fit below the top edge of window 290: 400 pixels, for example, would give
    // 26. The list then gets 5 entries more than fit, so the height stops at fit * 15 and the
    // width grows by 15 for the bar, from 142 to 157.
    const int32_t fit = (screen - y290) / 15;
    for (int32_t n = 3; n <= fit + 5; ++n) ASSERT_EQ(abParamListAdd(n, 6, "N", 1, &width, 4), 0);
    EXPECT_EQ(abShowParamList(), 0);
    bxWindowRect(285, &x, &y, &w, &h);
    EXPECT_EQ(w, 157);
    EXPECT_EQ(h, fit * 15);
    bxCloseWindow(285);
    abParamListClear();
    abValueBuffersFree();
}

#endif

}  // namespace paramtable_test
