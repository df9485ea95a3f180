// Changing the function of a view window: in place or by a rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "kvtest/viewwindow.h"
#include "layers/api.h"
#include "view/displayhooks.h"
#include "view/fitzoom.h"
#include "view/function.h"
#include "view/sheetbind.h"
#include "view/sheetmenu.h"
#include "view/windowophooks.h"
#include "shell/api.h"

namespace viewfunction_test {

using kv::view::table;

// Changes the function of fake windows through awcfid and awChangeWinFunction and checks whether
// the window was kept or closed and opened again. The doubles below count closing, undo and
// journal calls, and the reopening double registers the window anew, so the table afterwards shows
// the requested function. SetUp resets the counters, the two forced statuses and the element lists
// before each test. It leaves gPlacement and gScale alone, so they mean something only after a
// rebuild in the same test.
int gCloses = 0, gBegins = 0, gEnds = 0, gAborts = 0, gJournals = 0;
int32_t gOpenStatus = 0, gReadStatus = 0;
std::vector<int32_t> gIndex, gRegistered;
std::array<int32_t, 4> gPlacement{};
double gScale = 0;

int32_t closeWindow(int32_t) { return ++gCloses, 0; }
// Notes the placement and scale before looking at the forced status, so a refused opening is
// recorded too but registers nothing. The kind is looked up from the function, so f must be one
// that functionRow knows.
int32_t openWindowAs(int32_t n, int32_t f, const int32_t* placement, double scale)
{
    std::copy(placement, placement + 4, gPlacement.begin());
    gScale = scale;
    if (gOpenStatus) return gOpenStatus;
    ViewWinDesc desc;
    desc.kind = kv::view::functionRow(f)->kind;
    desc.func = f;
    desc.width = 200;
    desc.height = 100;
    // A made-up handle, used only for comparison: a test sees that a window was rebuilt by its
    // frame differing from the one fake gave it.
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x3000 + n));
    return awRegisterWin(n, &desc);
}
int32_t readIndex(int32_t, int32_t* entries, int32_t capacity, int32_t* count)
{
    *count = static_cast<int32_t>(gIndex.size() / 5);
    // The count, in entries of five integers, is already set when a forced failure or a short
    // buffer ends the call, and in both cases no entry is copied.
    if (gReadStatus) return gReadStatus;
    if (*count > capacity) return 1;
    std::copy(gIndex.begin(), gIndex.end(), entries);
    return 0;
}
void registerIndex(int32_t, const int32_t* entries, int32_t count) { gRegistered.assign(entries, entries + 5 * count); }
// Checks the caption as well as counting. The sheet tests further down put in a version that takes
// any caption.
int32_t undoBegin(const char* caption)
{
    EXPECT_STREQ(caption, "ウィンドウ機能変更");
    return ++gBegins, 0;
}
int32_t undoEnd() { return ++gEnds, 0; }
int32_t undoAbort() { return ++gAborts, 0; }
void journal(int32_t kind, int32_t, int32_t, int32_t)
{
    EXPECT_EQ(kind, 2);
    ++gJournals;
}

// Installs the doubles for each test. The shell table and the window operations start from the
// current ones and have single entries replaced, so their other calls keep working, while the view
// services and list hooks start blank.
class Function : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        gCloses = gBegins = gEnds = gAborts = gJournals = 0;
        gOpenStatus = gReadStatus = 0;
        gIndex.clear();
        gRegistered.clear();
        ViewServices s{};
        kv::view::DisplayListHooks lists{};
        lists.readElemIndex = readIndex;
        lists.registerElemIndex = registerIndex;
        ShellApi undoSteps = kv::shell::api();
        undoSteps.undoBegin = undoBegin;
        undoSteps.undoEnd = undoEnd;
        undoSteps.undoAbort = undoAbort;
        s.journalWindow = journal;
        kv::lateTable<ShellApi>().install(&undoSteps);
        kv::view::setDisplayListHooks(&lists);
        awSetViewServices(&s);
        kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
        windows.closeWindow = closeWindow;
        windows.openWindowAs = openWindowAs;
        kv::view::setWindowOpHooks(&windows);
    }
};

TEST_F(Function, InPlaceOrRebuild)
{
    struct Case {
        int32_t from, to;
        bool rebuilt;
    };
    const Case cases[] = {{1, 2, false}, {1, 5, false}, {1, 4, true}, {1, 11, true},
                          {5, 6, false}, {2, 2, false}, {1, 12, true}};
    for (const Case& c : cases) {
        // Each round registers window 1 afresh with the starting function, and its frame is noted
        // before the change. The same frame afterwards means the change was made in place.
        fake(1, 3, c.from);
        const kvui::Hwnd frame = table().frameWnd[0];
        gCloses = 0;
        EXPECT_EQ(awcfid(1, c.to, 0), 0);
        EXPECT_EQ(table().func[0], c.to);
        EXPECT_EQ(gCloses, c.rebuilt ? 1 : 0) << c.from << "->" << c.to;
        EXPECT_EQ(table().frameWnd[0] == frame, !c.rebuilt) << c.from << "->" << c.to;
    }
}

TEST_F(Function, PerspectiveToAxonometricKeepsTheViewpoint)
{
    fake(1, 3, 5);
    // The first three numbers are the frame's origin and the other nine its axes. The origin (1,
    // 2, 3) and the target (4, 5, 6) are easily recognised values, so a view that was reset would
    // show.
    table().viewFrame[0] = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    table().viewTarget[0] = {4, 5, 6};
    table().viewOptions[0][5] = 3;
    awcfid(1, 6, 0);
    EXPECT_EQ(table().viewFrame[0][0], 1);
    EXPECT_EQ(table().viewTarget[0][2], 6);
    EXPECT_EQ(table().viewOptions[0][5], 3);  // the surface mode stays
    awcfid(1, 2, 0);                          // leaving the free-3D group takes the elevation's view
    EXPECT_NE(table().viewTarget[0][2], 6);
}

TEST_F(Function, NothingToChange)
{
    fake(1, 1, 12);
    fake(5, 3, 1, 100, 100, 1);
    fake(2, 3, 1);
    EXPECT_EQ(awcfid(5, 12, 3), 0);  // a sub-view never becomes a sheet window
    EXPECT_EQ(awcfid(2, 1, 0), 0);   // the function it has
    EXPECT_EQ(table().func[4], 1);
    // Neither counter is ever decreased, so a sum of 0 proves that no window was closed and no
    // undo step begun by the refused calls.
    EXPECT_EQ(gCloses + gBegins, 0);
    // Function 15 and the unregistered window 9 are both answered with status 2, unlike the
    // harmless requests above, which give 0.
    EXPECT_EQ(awcfid(2, 15, 0), 2);
    EXPECT_EQ(awcfid(9, 1, 0), 2);
}

TEST_F(Function, RebuiltModelViewGetsItsElementsBack)
{
    fake(1, 3, 1);
    // Two entries of five integers. The third integer of the first entry has higher bits set,
    // 0x70003, and is registered again as plain 3; all the others come back unchanged and in
    // order.
    gIndex = {1, 2, 0x70003, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(awcfid(1, 4, 0), 0);
    EXPECT_EQ(gRegistered, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(gPlacement, (std::array<int32_t, 4>{0, 100, 200, -18}));
    EXPECT_DOUBLE_EQ(gScale, 1.0);
}

TEST_F(Function, FailuresLeaveTheWindowOrAbortTheStep)
{
    fake(1, 3, 1);
    // The element list is read before the window is closed, so a failure here still leaves the old
    // window with its function, and the undo step is aborted.
    gReadStatus = 10;  // the list cannot be saved: refused before closing
    EXPECT_EQ(awChangeWinFunction(1, 4, 0), 10);
    EXPECT_EQ(gCloses, 0);
    EXPECT_EQ(table().func[0], 1);
    EXPECT_EQ(gAborts, 1);
    gReadStatus = 0;
    // Now the reading succeeds and the reopening fails: the status 5 is passed on, the saved
    // elements are not registered, and the second abort is counted.
    gOpenStatus = 5;
    gIndex = {1, 2, 3, 4, 5};
    EXPECT_EQ(awChangeWinFunction(1, 4, 0), 5);
    EXPECT_TRUE(gRegistered.empty());
    EXPECT_EQ(gAborts, 2);
    EXPECT_EQ(gEnds, 2);  // awcfid's own journal steps
}

TEST_F(Function, UndoReplayJournalsNothing)
{
    fake(1, 3, 1);
    // While this is nonzero, neither a journal entry nor an undo step is made. It is a global that
    // SetUp does not reset, so the test has to set it back to 0 itself.
    winJournalSuspend = 1;
    awcfid(1, 2, 0);
    EXPECT_EQ(gJournals, 0);
    EXPECT_EQ(gBegins, 0);
    winJournalSuspend = 0;
    awChangeWinFunction(1, 7, 0);
    EXPECT_EQ(gJournals, 1);
    // awChangeWinFunction opens a step of its own around the one awcfid opens, which makes two for
    // a single call.
    EXPECT_EQ(gBegins, 2);
    EXPECT_EQ(table().redrawCount[0], 1);
}

// A window turned into a sheet's window marks the sheet's menu entries as
// open and is captioned; deleting it takes the mark away and leaves the
// sheet's entries standing.
TEST_F(Function, ASheetWindowMarksTheSheetsEntriesUntilItGoes)
{
    // Static because a lambda used as a plain function pointer cannot capture locals. It therefore
    // keeps its contents between runs and is cleared first.
    static std::vector<std::array<int32_t, 4>> calls;
    calls.clear();
    ViewServices s = awViewServices();
    s.updateSheetEntries = [](int32_t type, int32_t w, int32_t sheet, int32_t state) {
        calls.push_back({type, w, sheet, state});
    };
    ShellApi undoSteps = kv::shell::api();
    undoSteps.undoBegin = [](const char*) { return int32_t{0}; };
    kv::lateTable<ShellApi>().install(&undoSteps);
    awSetViewServices(&s);
    fake(1, 3, 1);
    ASSERT_EQ(awcfid(1, 12, 5), 0);
    ASSERT_EQ(table().sheetNo[0], 5);
    EXPECT_EQ(calls, (std::vector<std::array<int32_t, 4>>{{4, 1, 5, 1}}));
    calls.clear();
    awDeleteWin(1);
    // On deletion the same sheet entry is reported with window 0 and state 0, where opening gave
    // window 1 and state 1.
    EXPECT_EQ(calls, (std::vector<std::array<int32_t, 4>>{{4, 0, 5, 0}}));
}

// A window turned into a sheet's window gets the sheet's member views as
// sub-views marked as placed on it, before it is fitted.
TEST_F(Function, ASheetWindowGetsTheSheetsViewsPlacedOnIt)
{
    static std::vector<std::array<int32_t, 2>> added;
    static int32_t fitsBefore = 0, fits = 0;
    added.clear();
    fitsBefore = fits = 0;
    ViewServices s = awViewServices();
    ShellApi undoSteps = kv::shell::api();
    undoSteps.undoBegin = [](const char*) { return int32_t{0}; };
    s.cwSheetMemberViews = [](int32_t sheet, int32_t* list, int32_t capacity) -> int32_t {
        EXPECT_EQ(sheet, 5);
        EXPECT_GE(capacity, 2);
        list[0] = 31;
        list[1] = 32;
        return 2;
    };
    s.cwAddMemberSubView = [](int32_t member, int32_t n) -> int32_t {
        added.push_back({member, n});
        // The sheet commands open each member view as a sub-view of n.
        ViewWinDesc desc = kvtest::ViewWindows::descOf(3, 1, 50, 40, n);
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x4000 + member));
        // Members 31 and 32 become windows 11 and 12, the numbers checked at the end.
        return awRegisterWin(member - 20, &desc);
    };
    kv::lateTable<ShellApi>().install(&undoSteps);
    awSetViewServices(&s);
    kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
    // Notes how many views had been added when the fit ran; 2 shows that the fit came after both
    // of them.
    windows.fitView = [](int32_t) { ++fits, fitsBefore = static_cast<int32_t>(added.size()); };
    kv::view::setWindowOpHooks(&windows);
    fake(1, 3, 1);
    ASSERT_EQ(awcfid(1, 12, 5), 0);
    EXPECT_EQ(added, (std::vector<std::array<int32_t, 2>>{{31, 1}, {32, 1}}));
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(fitsBefore, 2);
    for (int32_t v : {11, 12}) {
        ASSERT_TRUE(kv::view::exists(v));
        EXPECT_EQ(table().parentWin[v - 1], 1);
        EXPECT_EQ(table().subViewState[v - 1], 0);
    }
    // No window: nothing asked of the sheet.
    added.clear();
    // Window 40 is not registered, so the attaching must stop before any member view is added.
    awAttachSheetViews(5, 40);
    EXPECT_TRUE(added.empty());
}

// The window's reopening starts its slot afresh: the sheet's view record
// loaded for the scale must be bound again before the sheet's display
// objects are entered (the paper frame and the views' range frames come
// from it) and the window fitted to them.
TEST_F(Function, ASheetWindowKeepsItsSheetsViewRecordThroughTheReopening)
{
    static std::vector<std::string> steps;
    steps.clear();
    ViewServices s = awViewServices();
    ShellApi undoSteps = kv::shell::api();
    undoSteps.undoBegin = [](const char*) { return int32_t{0}; };
    LayersApi layers = kv::layers::api();
    // Knows sheet 5 only. Word 0 of its record is the scale's denominator, so 100 gives a view
    // scale of 0.01, and words 3 to 6 are compared again at the end.
    layers.cwReadSheetView = [](int32_t sheet, int32_t* record) -> int32_t {
        if (sheet != 5) return 1;
        steps.push_back("load");
        const int32_t stored[7] = {100, 3, 2, 10, 20, 42010, 29720};
        std::copy(std::begin(stored), std::end(stored), record);
        return 0;
    };
    s.B0SKHJ = [](int32_t n) {
        int32_t record[7] = {}, id = 0;
        // Asks for the binding at the very moment the sheet's objects are entered, so the step
        // text tells whether the record was already bound to the window by then.
        steps.push_back(awGetSheetBinding(n, record, &id) == 0 && id == 5 && record[5] == 42010 ? "enter bound"
                                                                                                : "enter unbound");
    };
    kv::lateTable<ShellApi>().install(&undoSteps);
    kv::lateTable<LayersApi>().install(&layers);
    awSetViewServices(&s);
    kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
    windows.fitView = [](int32_t) { steps.push_back("fit"); };
    kv::view::setWindowOpHooks(&windows);
    fake(1, 3, 1);
    ASSERT_EQ(awcfid(1, 12, 5), 0);
    // The fixture's SetUp above does not install a layers table, so the test withdraws its own
    // reader.
    kv::lateTable<LayersApi>().install(nullptr);
    EXPECT_DOUBLE_EQ(gScale, 0.01);  // the scale argument from the record loaded before
    // The first load supplies the scale before the reopening and the second binds the record to
    // the fresh slot. Entering and fitting have to follow in this order.
    EXPECT_EQ(steps, (std::vector<std::string>{"load", "load", "enter bound", "fit"}));
    int32_t record[7] = {}, id = 0;
    ASSERT_EQ(awGetSheetBinding(1, record, &id), 0);
    EXPECT_EQ(id, 5);
    EXPECT_EQ((std::array<int32_t, 4>{record[3], record[4], record[5], record[6]}),
              (std::array<int32_t, 4>{10, 20, 42010, 29720}));
    EXPECT_EQ(table().awWinScaleDen[0], 100);
    EXPECT_DOUBLE_EQ(table().viewScale[0], 0.01);
}

}  // namespace viewfunction_test
