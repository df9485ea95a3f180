// The registered work planes, the work-plane panel with the plane cycling
// and the grid span, the grid range's reading and rounding, and the origin
// panel's apply and reset.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "forms/messages.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "view/overlayhooks.h"
#include "view/planelist.h"
#include "view/planemenu.h"
#include "view/planeorigin.h"
#include "view/strip2.h"
#include "view/table.h"
#include "view/workplane.h"

namespace viewplanes_test {

using kv::view::table;
using Plane = std::array<double, 12>;
using Event = kvtest::ScriptedEvent;
constexpr Plane kXY{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// An XY plane moved along X, so that the first component tells which entry a plane read back
// belongs to.
Plane planeAt(double x) { return {x, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}; }

// Gives "?" when the call fails, which keeps a failure apart from an entry without a name, whose
// text is empty. The string is built from the reported length.
std::string nameOf(int32_t n)
{
    char buffer[64];
    int32_t length = 0;
    if (awPlaneListGetName(n, buffer, 64, &length) != 0) return "?";
    return std::string(buffer, static_cast<size_t>(length));
}

std::string newName()
{
    char buffer[16];
    int32_t length = 0;
    return awPlaneListNewName(buffer, 16, &length) == 0 ? std::string(buffer, static_cast<size_t>(length)) : "?";
}

// Appends one plane per name, with origins at x = 1, 2, 3 and so on. Entry number 0 asks for a new
// entry, whose number comes back in n, and length -1 means that the name ends at its terminator.
void add(const std::vector<std::string>& names)
{
    for (size_t k = 0; k < names.size(); ++k) {
        int32_t n = 0;
        const Plane p = planeAt(static_cast<double>(k + 1));
        ASSERT_EQ(awPlaneListPut(&n, p.data()), 0);
        ASSERT_EQ(awPlaneListSetName(n, names[k].c_str(), -1), 0);
    }
}

// The list is global, so it is emptied before and after each test; a plane left over would change
// the numbers and the new names of the next one.
class PlaneList : public ::testing::Test {
protected:
    void SetUp() override { awPlaneListFree(); }
    void TearDown() override { awPlaneListFree(); }
};

TEST_F(PlaneList, NewNamesFollowTheHighestNumberAndNeverRepeat)
{
    // names are the names in the list and next is the one to be proposed. Normally that is the
    // highest readable number plus one, so 3 and 12 give 13 and the gap at 4 is not filled. Gaps
    // are used only once 999 has been reached.
    struct Case {
        std::vector<std::string> names;
        std::string next;
    };
    const std::vector<Case> cases = {
        {{}, "任意1"},
        {{"任意3", "任意12"}, "任意13"},
        {{"任意3", "任意 1,2", "XY"}, "任意13"},       // blanks and commas read
        {{"任意x7", "任意", "任意-4"}, "任意1"},        // unreadable rests skipped
        {{"任意999", "任意0"}, "任意1"},                // past 999: the lowest free number
        {{"任意999", "任意0", "任意1", "任意2"}, "任意3"},
        {{"任意998"}, "任意999"},
    };
    for (const Case& c : cases) {
        awPlaneListFree();
        add(c.names);
        EXPECT_EQ(newName(), c.next) << (c.names.empty() ? "" : c.names.back());
    }
    awPlaneListFree();
    add({"任意3", "任意12"});
    char buffer[16];
    int32_t length = -1;
    EXPECT_EQ(awPlaneListNewName(buffer, 16, &length), 0);
    EXPECT_EQ(length, 6);  // Shift-JIS: 4 bytes and 2 digits
    length = -1;
    // Six bytes would hold the name itself but not the terminator as well, so the call fails with
    // 1 and sets the length to 0.
    EXPECT_EQ(awPlaneListNewName(buffer, 6, &length), 1);
    EXPECT_EQ(length, 0);
}

TEST_F(PlaneList, PutGrowsInStepsOfTenWithEmptyNameSlots)
{
    std::vector<std::string> names;
    for (int k = 1; k <= 10; ++k) names.push_back("任意" + std::to_string(k));
    // Ten entries fill the first block exactly, so the next one has to enlarge the list.
    add(names);
    EXPECT_EQ(awPlaneListCap, 10);
    int32_t n = 0;
    const Plane p = planeAt(11);
    EXPECT_EQ(awPlaneListPut(&n, p.data()), 0);
    EXPECT_EQ(n, 11);
    EXPECT_EQ(awPlaneListCap, 20);
    EXPECT_EQ(awPlaneListCount, 11);
    // The ten new name slots must start out null, including that of entry 11, which was put
    // without a name; freeing or reading a stray pointer there would go wrong.
    for (int k = 11; k < 20; ++k) EXPECT_EQ(awPlaneListNames[k], nullptr) << k + 1;
    // The names of the first block have to survive the move to the larger one.
    EXPECT_EQ(nameOf(10), "任意10");
    Plane got{};
    EXPECT_EQ(awPlaneListGet(11, got.data()), 0);
    EXPECT_EQ(got, p);
    // Replacing keeps the name.
    n = 10;
    EXPECT_EQ(awPlaneListPut(&n, kXY.data()), 0);
    EXPECT_EQ(awPlaneListGet(10, got.data()), 0);
    EXPECT_EQ(got, kXY);
    EXPECT_EQ(nameOf(10), "任意10");
}

TEST_F(PlaneList, DeleteKeepsTheSelectedPlaneSelected)
{
    // What is selected, which entry is deleted and what must then be selected. Deleting the
    // selected entry clears the selection, deleting one in front lowers it by one (3 becomes 2),
    // and deleting one behind leaves it alone.
    struct Case {
        int32_t selected, deleted, selection;
    };
    const Case cases[] = {{2, 2, 0}, {3, 1, 2}, {1, 3, 1}, {0, 2, 0}};
    for (const Case& c : cases) {
        awPlaneListFree();
        add({"A", "B", "C"});
        // Selecting 0 clears the selection and returns 2, the same status as a bad number, so that
        // case expects 2.
        EXPECT_EQ(awPlaneListSelect(c.selected), c.selected == 0 ? 2 : 0);
        // The plane is read before the deletion, because the later entries move down and the same
        // number may then mean another plane. Comparing the contents proves that the selection
        // moved with its plane.
        Plane selected{};
        if (c.selected) awPlaneListGet(c.selected, selected.data());
        EXPECT_EQ(awPlaneListDelete(c.deleted), 0);
        EXPECT_EQ(awPlaneListSel, c.selection) << c.selected << " " << c.deleted;
        EXPECT_EQ(awPlaneListCount, 2);
        // The entries behind the deleted one have moved down, so the third name slot must be null
        // and not a second pointer to the name of entry 2.
        EXPECT_EQ(awPlaneListNames[2], nullptr);
        if (c.selection) {
            Plane now{};
            awPlaneListGet(c.selection, now.data());
            EXPECT_EQ(now, selected);
        }
    }
    awPlaneListFree();
    add({"A", "B", "C"});
    awPlaneListDelete(1);
    EXPECT_EQ(nameOf(1), "B");
    EXPECT_EQ(nameOf(2), "C");
}

TEST_F(PlaneList, NamesAreCopiedCutAndCleared)
{
    add({"任意12"});
    char buffer[8];
    int32_t length = -1;
    // A buffer that is too small gets as many bytes as fit and status 1. The cut goes by bytes:
    // three bytes end inside the second two-byte character, so the result is compared with memcmp
    // and not as text.
    EXPECT_EQ(awPlaneListGetName(1, buffer, 3, &length), 1);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(std::memcmp(buffer, "任意12", 3), 0);
    // A length of 0 or more is used as given, so three bytes of "abcdef" are kept. Length 0
    // removes the name and leaves a null slot, which reads back as an empty text with status 0.
    EXPECT_EQ(awPlaneListSetName(1, "abcdef", 3), 0);
    EXPECT_EQ(nameOf(1), "abc");
    EXPECT_EQ(awPlaneListSetName(1, "abc", 0), 0);
    EXPECT_EQ(awPlaneListNames[0], nullptr);
    EXPECT_EQ(nameOf(1), "");
}

TEST_F(PlaneList, BadEntryNumbersGiveTwo)
{
    add({"A", "B"});
    Plane p{};
    char buffer[8];
    // Zero is left out on purpose: it asks Put for a new entry and is how Select clears the
    // selection. With two entries, 3 is the first number past the end.
    for (int32_t n : {-1, 3, 100}) {
        // Put writes the entry number back through its pointer, so it gets a copy and n stays
        // usable for the calls after it.
        int32_t length = 0, k = n;
        EXPECT_EQ(awPlaneListPut(&k, p.data()), 2) << n;
        EXPECT_EQ(awPlaneListSetName(n, "x", 1), 2);
        EXPECT_EQ(awPlaneListGet(n, p.data()), 2);
        EXPECT_EQ(awPlaneListGetName(n, buffer, 8, &length), 2);
        EXPECT_EQ(awPlaneListDelete(n), 2);
        // Set by hand before each try, since otherwise the selection would already be 0 and the
        // test could not show that a refused Select clears it.
        awPlaneListSel = 1;
        EXPECT_EQ(awPlaneListSelect(n), 2);
        EXPECT_EQ(awPlaneListSel, 0);
    }
    EXPECT_EQ(awPlaneListCount, 2);
    awPlaneListFree();
    EXPECT_EQ(awPlaneListCap, 0);
    EXPECT_EQ(awPlaneListNames, nullptr);
    awPlaneListFree();  // nothing at capacity 0
}

TEST(GridRange, TextsAreReadScaledAndRounded)
{
    // The texts are in the order of the dialog's fields: smallest x and y, largest x and y, pitch.
    // k is the drawing-scale factor, and field is the pane to go back to, 2 for the first text up
    // to 6 for the pitch, or 0 if all is well.
    struct Case {
        std::array<const char*, 5> texts;
        double k;
        int32_t result, field;
        std::array<double, 5> values;  // checked when the pitch was good
    };
    // Lower limits are rounded up and upper limits down to multiples of the pitch, so the range
    // never grows: with pitch 2000, -24500 becomes -24000 and -2500 becomes -4000. A limit can
    // pass its partner this way: 100 to 1900 gives 2000 and 0, refused at pane 2 for x and at pane
    // 3 for y.
    const Case cases[] = {
        {{"2500", "2500", "24500", "24500", "2000"}, 1, 0, 0, {4000, 4000, 24000, 24000, 2000}},
        {{"-24500", "-24500", "-2500", "-2500", "2000"}, 1, 0, 0, {-24000, -24000, -4000, -4000, 2000}},
        {{"100", "0", "1900", "4000", "2000"}, 1, 4016, 2, {2000, 0, 0, 4000, 2000}},
        {{"0", "100", "4000", "1900", "2000"}, 1, 4016, 3, {0, 2000, 4000, 0, 2000}},
        {{"-1000", "-1000", "3000", "5000", "2000"}, 1, 0, 0, {0, 0, 2000, 4000, 2000}},
        {{"12x", "0", "1", "1", "1"}, 1, 4002, 2, {}},
        {{"0", "0", "1", "1", "abc"}, 1, 4002, 6, {}},
        {{"0", "0", "4000", "4000", "0"}, 1, 4016, 6, {}},
        {{"0", "0", "4000", "4000", "-5"}, 1, 4016, 6, {}},
        // Shown values are the stored ones times the drawing-scale factor.
        {{"0", "0", "2000", "2000", "1000.0"}, 0.5, 0, 0, {0, 0, 4000, 4000, 2000}},
    };
    for (const Case& c : cases) {
        int32_t lengths[5];
        for (int k = 0; k < 5; ++k) lengths[k] = static_cast<int32_t>(std::strlen(c.texts[static_cast<size_t>(k)]));
        double values[5] = {};
        // Starts at -1 so that a successful read also has to write its 0.
        int32_t field = -1;
        EXPECT_EQ(awGridRangeRead(c.texts.data(), lengths, c.k, values, &field), c.result) << c.texts[0];
        EXPECT_EQ(field, c.field) << c.texts[0];
        // The values are rounded once the pitch was read and is good.
        if (c.result == 4002 || c.field == 6) continue;
        for (int k = 0; k < 5; ++k)
            EXPECT_DOUBLE_EQ(values[k], c.values[static_cast<size_t>(k)]) << c.texts[0] << " " << k;
    }
}

// ---- the panel, the span and the cycling over fake windows ------------------------------------

struct Spy {
    // Keys for new grid figures are given out from 100. builds counts every build with contents,
    // also one that reuses a key, so an unchanged count shows that no grid was touched.
    int32_t nextKey = 100, builds = 0;
    std::vector<std::string> calls;
    std::vector<int32_t> errors;
    std::vector<std::pair<int32_t, int32_t>> inverted;  // field, column
    // Status values the fakes return; a nonzero one makes the move or the opening of the panel
    // fail.
    int32_t openStatus = 0, moveStatus = 0;
    int32_t scopeAll = 0;
    std::array<int32_t, 5> cell{83, 1, 1, 1, 1};  // sub, pane, field, row, column
    // What the point input answers, in turn: source, event, point, cell.
    struct Pick {
        int32_t source, event;
        std::array<double, 3> point;
        std::array<int32_t, 5> cell;
    };
    std::deque<Pick> picks;
    // A nonzero value is returned by the point input before any pick is taken, so the queue stays
    // as it was.
    int32_t pickStatus = 0;
};
Spy* gSpy = nullptr;

// Fixture for the work-plane panel and the origin panel over fake windows. Panel calls are written
// down in order in the spy's calls, so a test can check that a panel was closed last or was not
// opened at all.
class PlaneMenu : public kvtest::ViewWindows {
protected:
    Spy spy;
    void SetUp() override
    {
        ViewWindows::SetUp();
        awPlaneListFree();
        gSpy = &spy;
        kvtest::ScriptedEvents::reset();
        ViewServices s = awViewServices();
        kv::view::TempFigureHooks tempDoubles = kv::view::tempFigureHooks();
        // The scripted event reader is put into the local table, so this has to come before the
        // table is handed over at the end of SetUp.
        kvtest::ScriptedEvents::install(s);
        // Stands in for building a grid figure. No words means nothing to build, and the key stays
        // 0; otherwise a key of 0 gets a new number and an existing key is kept.
        tempDoubles.aodpt1 = [](int32_t, const double*, int32_t words, int32_t, int32_t* key, int32_t* box) -> int32_t {
            if (words <= 0) return 0;
            ++gSpy->builds;
            if (*key == 0) *key = gSpy->nextKey++;
            box[0] = 1;
            return 0;
        };
        tempDoubles.aoDrawKeyList = [](int32_t, const int32_t*, int32_t) {};
        azmSetErrorSink([](const char* routine, int32_t code, int32_t) {
            gSpy->errors.push_back(code);
            gSpy->calls.push_back(std::string("error ") + routine);
        });
        s.awGetScopeAll = [] { return gSpy->scopeAll; };
        s.panelMove = [](int32_t, int32_t, int32_t) { return gSpy->moveStatus; };
        s.panelOpen = [](int32_t sub) {
            gSpy->calls.push_back("open " + std::to_string(sub));
            return gSpy->openStatus;
        };
        s.panelClose = [](int32_t sub) { gSpy->calls.push_back("close " + std::to_string(sub)); };
        s.panelInvertCell = [](int32_t, int32_t, int32_t field, int32_t, int32_t column) {
            gSpy->inverted.emplace_back(field, column);
        };
        s.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
            *sub = gSpy->cell[0], *pane = gSpy->cell[1], *field = gSpy->cell[2], *row = gSpy->cell[3],
            *column = gSpy->cell[4];
        };
        s.pointSnap = [](int32_t* source, int32_t* event, double* point) -> int32_t {
            if (gSpy->pickStatus != 0) return gSpy->pickStatus;
            if (gSpy->picks.empty()) {
                *source = 0;
                *event = 999;
                return 0;
            }
            // Copied before it is removed. Its cell is stored in the spy, where the cell hook
            // finds it when the panel asks which cell was pressed.
            const Spy::Pick p = gSpy->picks.front();
            gSpy->picks.pop_front();
            *source = p.source;
            *event = p.event;
            std::copy(p.point.begin(), p.point.end(), point);
            gSpy->cell = p.cell;
            return 0;
        };
        awSetViewServices(&s);
        kv::view::setTempFigureHooks(&tempDoubles);
    }
    void TearDown() override
    {
        gSpy = nullptr;
        awPlaneListFree();
        awCurWin = 0;
        ViewWindows::TearDown();
    }
    // Makes window n with an XY plane of its own (state 1, axis 1) seen from the given eye point.
    // Only the position in the view frame is replaced. A dimension of 2 makes a window that has no
    // work plane to switch.
    int32_t model(int32_t n, int32_t f, std::array<double, 3> eye, int32_t dimension = 3)
    {
        if (fake(n, 3, f) != n) return 0;
        auto& t = table();
        t.viewOptions[n - 1][1] = dimension;
        std::copy(eye.begin(), eye.end(), t.viewFrame[n - 1].begin());
        t.workPlane[n - 1] = kXY;
        t.planeBase[n - 1] = kXY;
        t.workPlaneAxis[n - 1] = 1;
        t.workPlaneState[n - 1] = 1;
        return n;
    }
    static bool gridShown(int32_t n) { return table().gridItems[n - 1][11] != 0; }
    // The panel for window n with one press of the cell (field, column).
    int32_t press(int32_t n, int32_t field, int32_t column, int32_t* event, int32_t sub = 83)
    {
        // The event itself always comes from panel 83, while sub tells where the cell lies; the
        // two differ in the test of a press outside the panel.
        spy.cell = {sub, 1, field, 1, column};
        kvtest::ScriptedEvents::queue = {Event{83, 1}};
        int32_t w = n;
        double point[3] = {};
        *event = 0;
        return awWorkPlaneMenu(&w, event, point);
    }
};

TEST_F(PlaneMenu, PlaneCellsSwitchOrCloseWithoutChange)
{
    ASSERT_EQ(model(1, 6, {30000, 1, 1}), 1);
    int32_t event = 0;
    struct Case {
        int32_t column;
        int32_t state, axis;
    };
    // The cases build on each other in one window. Column 4 changes the state to -1 but leaves the
    // axis at 2, and column 3 then leads back from the common plane to one of the window's own.
    const Case cases[] = {
        {1, 1, 1},   // XY held already: no change
        {2, 1, 2},   // YZ
        {4, -1, 2},  // the common plane (the axis word kept)
        {4, -1, 2},  // followed already: no change
        {3, 1, 3},
    };
    for (const Case& c : cases) {
        const int32_t builds = spy.builds;
        EXPECT_EQ(press(1, 1, c.column, &event), 0) << c.column;
        EXPECT_EQ(event, -1);
        EXPECT_EQ(table().workPlaneState[0], c.state) << c.column;
        // The sign of the axis word tells from which side the plane is seen, which is not the
        // point here, so only the size is compared.
        EXPECT_EQ(std::abs(table().workPlaneAxis[0]), c.axis) << c.column;
        if (c.column == 1) {
            EXPECT_EQ(spy.builds, builds);
        }
    }
    EXPECT_EQ(spy.calls.back(), "close 83");
    EXPECT_EQ(viewBusy, 0);
}

TEST_F(PlaneMenu, HighlightsThePlaneAndTheShownSpan)
{
    ASSERT_EQ(model(1, 6, {30000, 1, 1}), 1);
    // The arguments are the window, whether to follow the common plane, and the plane's number: 0
    // and 2 give the window its own YZ plane.
    awSwitchPlane(1, 0, 2);
    table().gridSpan[0] = 2;
    awRefreshGrid(1);
    ASSERT_TRUE(gridShown(1));
    // Cleared so that the list holds nothing but what the menu itself highlights: column 2 of the
    // plane field for YZ and column 2 of the span field for 1/2.
    spy.inverted.clear();
    kvtest::ScriptedEvents::queue = {Event{0, 3}};
    int32_t w = 1, event = 0;
    double point[3] = {};
    EXPECT_EQ(awWorkPlaneMenu(&w, &event, point), 0);
    EXPECT_EQ(event, -1);
    const std::vector<std::pair<int32_t, int32_t>> want{{1, 2}, {2, 2}};
    EXPECT_EQ(spy.inverted, want);
}

TEST_F(PlaneMenu, TwoDimensionalWindowsGetNothing)
{
    ASSERT_EQ(model(1, 6, {1, 1, 1}, 2), 1);
    int32_t event = 0;
    EXPECT_EQ(press(1, 1, 2, &event), 0);
    EXPECT_EQ(event, -1);
    // The empty list shows that the window is turned away before the panel is opened, not after
    // the press.
    EXPECT_TRUE(spy.calls.empty());
    EXPECT_EQ(table().workPlaneAxis[0], 1);
}

TEST_F(PlaneMenu, FailuresAndOtherPanels)
{
    ASSERT_EQ(model(1, 6, {30000, 1, 1}), 1);
    int32_t event = 0;
    // A press whose cell lies on another sub-window.
    EXPECT_EQ(press(1, 1, 2, &event, 90), 4);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(table().workPlaneAxis[0], 1);
    // A plane cell on a sheet window: the switch fails.
    ASSERT_EQ(fake(2, 1, 12), 2);
    EXPECT_EQ(press(2, 1, 2, &event), 2);
    // The panel is already on screen when the switch fails, so it still has to be closed.
    EXPECT_EQ(spy.calls.back(), "close 83");
    spy.moveStatus = 1;
    EXPECT_EQ(press(1, 1, 2, &event), 2);
    spy.moveStatus = 0;
    spy.openStatus = 1;
    EXPECT_EQ(press(1, 1, 2, &event), 3);
    spy.openStatus = 0;
    // An event of another sub-window goes back to the caller.
    kvtest::ScriptedEvents::queue = {Event{90, 1}};
    int32_t w = 1;
    double point[3] = {};
    EXPECT_EQ(awWorkPlaneMenu(&w, &event, point), 0);
    // Status 0 with another window number and its event means that the press belongs to someone
    // else. The caller has to look at both before it waits for the next event.
    EXPECT_EQ(w, 90);
    EXPECT_EQ(event, 1);
    EXPECT_EQ(viewBusy, 0);
}

TEST_F(PlaneMenu, SpanChosenAgainHidesTheGrid)
{
    ASSERT_EQ(model(1, 6, {30000, 1, 1}), 1);
    awRefreshGrid(1);
    ASSERT_TRUE(gridShown(1));
    int32_t event = 0;
    // The first press changes the span to 2 and keeps the grid on. The second finds span 2 already
    // shown and hides the grid but keeps the span. The third finds it hidden and shows it again.
    EXPECT_EQ(press(1, 2, 2, &event), 0);
    EXPECT_EQ(table().gridSpan[0], 2);
    EXPECT_TRUE(gridShown(1));
    EXPECT_EQ(press(1, 2, 2, &event), 0);
    EXPECT_FALSE(gridShown(1));
    EXPECT_EQ(press(1, 2, 2, &event), 0);
    EXPECT_TRUE(gridShown(1));
    // Spans outside 1..4 change nothing.
    awSetGridSpan(1, 1, 0);
    awSetGridSpan(1, 1, 5);
    EXPECT_EQ(table().gridSpan[0], 2);
}

TEST_F(PlaneMenu, SpanForEveryWindowDecidesFromTheCurrentOne)
{
    ASSERT_EQ(model(1, 6, {30000, 1, 1}), 1);
    ASSERT_EQ(model(2, 1, {1, 1, 30000}), 2);
    awRefreshGrid(1);
    awRefreshGrid(2);
    // Scope 0 leaves the choice of windows to this setting, which stands at every window here.
    spy.scopeAll = 1;
    awCurWin = 1;
    // The current window does not show span 3: every grid is rebuilt at it.
    awSetGridSpan(0, 1, 3);
    // The span goes into all 100 table slots, also those without a window, so that a window opened
    // later has it too.
    for (int32_t w = 1; w <= 100; ++w) EXPECT_EQ(table().gridSpan[static_cast<size_t>(w - 1)], 3);
    EXPECT_TRUE(gridShown(1));
    EXPECT_TRUE(gridShown(2));
    // It does now: every grid goes, though window 2 was not asked.
    awSetGridSpan(0, 1, 3);
    EXPECT_FALSE(gridShown(1));
    EXPECT_FALSE(gridShown(2));
    // Span 2 is not the one stored, so this shows every grid again although the call before hid
    // them.
    awSetGridSpan(0, 1, 2);
    EXPECT_TRUE(gridShown(2));
    // Without a current window the decision is to hide; no window is of
    // its kind, so only the divisor is stored.
    awCurWin = 0;
    const int32_t builds = spy.builds;
    awSetGridSpan(0, 0, 4);
    EXPECT_EQ(table().gridSpan[1], 4);
    EXPECT_EQ(spy.builds, builds);
    awCurWin = 1;
    // Scope 1 is the window alone.
    awSetGridSpan(1, 2, 1);
    EXPECT_EQ(table().gridSpan[0], 4);
    EXPECT_EQ(table().gridSpan[1], 1);
    EXPECT_TRUE(gridShown(2));
}

TEST_F(PlaneMenu, CyclingGoesRoundAndKeepsTheCommonPlane)
{
    ASSERT_EQ(model(1, 6, {30000, 30000, 30000}), 1);
    // Starting from axis 1 the order is 2, 3 and back to 1. The fourth step shows that the round
    // starts again.
    for (int32_t want : {2, 3, 1, 2}) {
        bwnzch(1);
        EXPECT_EQ(std::abs(table().workPlaneAxis[0]), want);
        EXPECT_EQ(table().workPlaneState[0], 1);
    }
    // A window on the common plane is left there by the cycling and no error is raised.
    awSwitchPlane(1, 1, 1);
    bwnzch(1);
    EXPECT_EQ(table().workPlaneState[0], -1);
    EXPECT_TRUE(spy.errors.empty());
    ASSERT_EQ(fake(2, 1, 12), 2);
    // A sheet window, and the numbers just outside the valid range of 1 to 100 on both sides; each
    // must give error 61 and not touch the tables.
    for (int32_t w : {2, 0, 101}) bwnzch(w);
    EXPECT_EQ(spy.errors, (std::vector<int32_t>{61, 61, 61}));
    EXPECT_EQ(spy.calls.back(), "error bwnzch");
}

TEST_F(PlaneMenu, OriginMovesTheCommonPlaneAndItsFollowers)
{
    ASSERT_EQ(model(1, 1, {0, 0, 30000}), 1);
    ASSERT_EQ(model(2, 6, {30000, 1, 1}), 2);
    ASSERT_EQ(model(3, 6, {30000, 1, 1}), 3);
    // Window 2 follows the common plane and window 3 keeps its own. Window 1 has its own as well
    // but is the one the origin is applied to, so it has to join the common plane.
    awSwitchPlane(2, 1, 1);
    awPlaneListFree();
    int32_t n = 0;
    awPlaneListPut(&n, kXY.data());
    awPlaneListSelect(1);
    const double origin[3] = {1000, 2000, 300};
    awApplyPlaneOrigin(1, origin, 0);
    EXPECT_DOUBLE_EQ(awCommonPlane[0], 1000);
    EXPECT_DOUBLE_EQ(awCommonPlane[2], 300);
    for (int32_t w : {1, 2}) {
        EXPECT_EQ(table().workPlaneState[static_cast<size_t>(w - 1)], -1) << w;
        EXPECT_DOUBLE_EQ(table().workPlane[static_cast<size_t>(w - 1)][1], 2000) << w;
    }
    EXPECT_EQ(table().workPlaneState[2], 1);  // its own plane stays
    EXPECT_DOUBLE_EQ(table().workPlane[2][1], 0);
    // The selected entry still has its origin at zero, so it no longer describes the common plane
    // and must not stay selected.
    EXPECT_EQ(awPlaneListSel, 0);
    // The pitch alone: every window and the model functions' defaults.
    const int32_t builds = spy.builds;
    // Without an origin only the pitch changes, which the common plane's x of 1000 confirms at the
    // end.
    awApplyPlaneOrigin(1, nullptr, 500);
    for (int32_t w = 1; w <= 100; ++w) EXPECT_DOUBLE_EQ(table().gridPitch[static_cast<size_t>(w - 1)], 500);
    EXPECT_DOUBLE_EQ(awClassGridPitch[0], 500);   // plan, a model view
    // The table is indexed by the function number minus one, so the sheet, function 12, is entry
    // 11. Drawings and sheets have no model plane and keep their 2000.
    EXPECT_DOUBLE_EQ(awClassGridPitch[10], 2000);  // drawing
    EXPECT_DOUBLE_EQ(awClassGridPitch[11], 2000);  // sheet
    // At least one build for each of the three windows, since a new pitch makes every grid shown
    // out of date.
    EXPECT_GE(spy.builds - builds, 3);
    EXPECT_DOUBLE_EQ(awCommonPlane[0], 1000);
}

TEST_F(PlaneMenu, ResetGivesThePlaneOfTheKindTurnedOnlyWhenBehind)
{
    struct Case {
        std::array<double, 3> eye;
        int32_t kind;
    };
    const Case cases[] = {{{30000, 1, 1}, 2}, {{-30000, 1, 1}, -2}};
    for (const Case& c : cases) {
        ASSERT_EQ(model(1, 6, c.eye), 1);
        awSwitchPlane(1, 0, 2);
        // Turned by hand, with its origin moved.
        table().workPlane[0] = {5, 5, 5, 0, -1, 0, 0, 0, 1, -1, 0, 0};
        // The sign is set to the opposite of the expected one, so the reset has to work out the
        // side from the eye point and cannot just keep what is stored.
        table().workPlaneAxis[0] = c.kind == 2 ? -2 : 2;
        awResetPlaneOfKind(1);
        EXPECT_EQ(table().workPlaneAxis[0], c.kind);
        EXPECT_EQ(table().workPlaneState[0], 1);
        EXPECT_DOUBLE_EQ(table().workPlane[0][0], 0);
        // Element 9 is the x component of the normal. An eye at x = 30000 gives +1 and one at x =
        // -30000 gives -1, so the normal points toward the viewer in both.
        EXPECT_DOUBLE_EQ(table().workPlane[0][9], c.kind > 0 ? 1 : -1);
        // Window 1 is set up anew in the next round, so it has to be given back first.
        awUnregisterWin(1);
    }
}

TEST_F(PlaneMenu, OriginPanelTakesAPickedPointOnOk)
{
    ASSERT_EQ(model(1, 1, {0, 0, 30000}), 1);
    ASSERT_EQ(model(2, 6, {30000, 1, 1}), 2);
    awSwitchPlane(2, 1, 1);
    awCurWin = 2;
    using Pick = Spy::Pick;
    constexpr std::array<int32_t, 5> kNone{0, 0, 0, 0, 0};
    constexpr std::array<int32_t, 5> kOk{82, 1, 1, 1, 1};
    // A press in a view just proposes the point; the plane is stored by the press on OK, field 1,
    // column 1 of panel 82.
    spy.picks = {Pick{-1, 1, {1500, -500, 0}, kNone}, Pick{82, 1, {}, kOk}};
    int32_t window = 0, event = 0;
    EXPECT_EQ(bwjspr(&window, &event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_DOUBLE_EQ(awCommonPlane[0], 1500);
    EXPECT_DOUBLE_EQ(awCommonPlane[1], -500);
    // Window 2 follows the common plane and moves to 1500; window 1 has its own plane and stays at
    // 0.
    for (int32_t w : {1, 2}) EXPECT_DOUBLE_EQ(table().workPlane[static_cast<size_t>(w - 1)][0], w == 2 ? 1500 : 0);
    EXPECT_EQ(spy.calls.front(), "open 82");
    EXPECT_EQ(spy.calls.back(), "close 82");
    EXPECT_EQ(viewBusy, 0);
}

TEST_F(PlaneMenu, OriginPanelWaysOutThatChangeNothing)
{
    ASSERT_EQ(model(1, 6, {30000, 1, 1}), 1);
    awCurWin = 1;
    using Pick = Spy::Pick;
    constexpr std::array<int32_t, 5> kNone{0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        Pick last;
        int32_t event;
    };
    // Cancel is the same field as OK with column 2. The press on another panel and the end of
    // input return their own event, as the caller still has to act on them; the others come back
    // as -1.
    const Case cases[] = {
        {"cancel", {82, 1, {}, {82, 1, 1, 1, 2}}, -1},
        {"right button", {0, 3, {}, kNone}, -1},
        {"close box", {82, 15, {}, kNone}, -1},
        {"press on another panel", {82, 1, {}, {90, 1, 1, 1, 1}}, 1},
        {"end of input", {0, 999, {}, kNone}, 999},
    };
    for (const Case& c : cases) {
        std::copy(kXY.begin(), kXY.end(), awCommonPlane);
        // A point is picked before every way out, so there is a change that could wrongly be
        // stored.
        spy.picks = {Pick{-1, 1, {700, 700, 0}, kNone}, c.last};
        int32_t window = 0, event = 0;
        EXPECT_EQ(bwjspr(&window, &event), 0) << c.what;
        EXPECT_EQ(event, c.event) << c.what;
        EXPECT_DOUBLE_EQ(awCommonPlane[0], 0) << c.what;
        EXPECT_EQ(table().workPlaneState[0], 1) << c.what;
    }
    // OK with nothing changed leaves the event as it came.
    spy.picks = {Pick{82, 1, {}, {82, 1, 1, 1, 1}}};
    int32_t window = 0, event = 0;
    EXPECT_EQ(bwjspr(&window, &event), 0);
    EXPECT_EQ(event, 1);
    // Failures: the panel, the point input; no model window, nothing at all.
    spy.openStatus = 1;
    EXPECT_EQ(bwjspr(&window, &event), 1);
    spy.openStatus = 0;
    spy.pickStatus = 5;
    EXPECT_EQ(bwjspr(&window, &event), 2);
    spy.pickStatus = 0;
    spy.calls.clear();
    // Without a current window the result is 0, as after a normal end; the empty call list shows
    // that the panel was not even opened.
    awCurWin = 0;
    EXPECT_EQ(bwjspr(&window, &event), 0);
    EXPECT_TRUE(spy.calls.empty());
}

TEST_F(PlaneMenu, OriginPanelResetCell)
{
    ASSERT_EQ(model(1, 6, {-30000, 1, 1}), 1);
    awSwitchPlane(1, 0, 2);
    // Following the common plane keeps the axis word, and the reset relies on it to know which
    // plane to give back. Seen from x = -30000 the YZ plane must come out as -2, with the state
    // changed from -1 to 1.
    awSwitchPlane(1, 1, 1);  // on the common plane, its kind kept
    awCurWin = 1;
    spy.picks = {Spy::Pick{82, 1, {}, {82, 1, 2, 1, 1}}};
    int32_t window = 0, event = 0;
    EXPECT_EQ(bwjspr(&window, &event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(table().workPlaneState[0], 1);
    EXPECT_EQ(table().workPlaneAxis[0], -2);
}

// Every one of the 32 entries has to be filled, also those of functions not used here. A pitch
// left at 0 would be no valid spacing for a grid.
TEST(GridTables, StartFilled)
{
    for (int f = 0; f < 32; ++f) {
        EXPECT_DOUBLE_EQ(awClassGridPitch[f], 2000);
        EXPECT_DOUBLE_EQ(awClassGridRange[f][0], -24000);
        EXPECT_DOUBLE_EQ(awClassGridRange[f][3], 24000);
    }
}

}  // namespace viewplanes_test
