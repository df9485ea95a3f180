// The environment and input settings dialogs on their shipped sub-windows,
// driven by scripted clicks and typed numbers.
#include <cmath>
#include <filesystem>

#include "forms/messages.h"
#include "materials/api.h"

#include "tooltest_fixture.h"
#include "window/glformat.h"
#include "window/tables.h"

namespace kvshell_setdialogs_test {

using namespace kvshell_tooltest;

// One call of the save hook. The format is noted during the call because the dialog changes it
// just for the write: a test can find 2 here while the flags read 1 afterwards.
struct Saved {
    int32_t mask;
    int32_t format;  // the pixel-format choice when the file was written
};

// The recorders are function statics because the hooks are lambdas without captures and cannot
// reach members of the fixture. They outlive a test, so SetUp has to empty them.
std::vector<Saved>& saves()
{
    static std::vector<Saved> s;
    return s;
}
int32_t& redisplays()
{
    static int32_t n = 0;
    return n;
}
int32_t& openingRedraws()
{
    static int32_t n = 0;
    return n;
}
std::vector<double>& angles()
{
    static std::vector<double> a;
    return a;
}

// Runs the real dialogs against recording hooks. A test queues its clicks first and then calls the
// dialog, which reads them in order until one ends it; the recorders and kept settings then show
// what it did.
class SetDialogs : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        saves().clear();
        redisplays() = 0;
        openingRedraws() = 0;
        angles().clear();
        kv::shell::ShellDisplayFileHooks display{};
        display.saveDisplaySettings = [](int32_t mask) { saves().push_back({mask, ajwGetPixelFormatFlags()}); };
        kv::shell::setShellDisplayFileHooks(&display);
        // The mark-list switch on the kept setting that the cases read back.
        kv::shell::ShellSetDialogHooks dialog{};
        dialog.markListSwitch = [] { return static_cast<int32_t>(b1KeptSetting(37, 10)); };
        dialog.setMarkListSwitch = [](int32_t value) { b1KeepSetting(37, 10, value); };
        kv::shell::setShellSetDialogHooks(&dialog);
        ShellServices s{};
        scriptInput(s);
        // Each call counts as one redisplay. Answering with no entries leaves the caller nothing
        // to draw.
        s.b0TopEntries = [](int32_t*, int32_t*, int32_t, int32_t* n) {
            ++redisplays();
            *n = 0;
            return 0;
        };
        // Stores the angle as well as recording it, so that the dialog and the tests read back the
        // value that was set.
        s.awSetInputAngle = [](double degrees) {
            angles().push_back(degrees);
            b1KeepSetting(36, 15, degrees);
        };
        setShellServices(&s);
        PartsApi parts{};
        parts.abRedrawOpenings = [](int32_t) { ++openingRedraws(); };
        kv::lateTable<PartsApi>().install(&parts);
        // Both are global and changed by tests here, so each test starts from format 1 and the pad
        // off.
        ajwSetPixelFormatFlags(1);
        bxNumPadSwitch = 0;
    }
    // Runs the environment dialog on the clicks already queued and checks that it closed its
    // window. `open` starts at 1, so a query that left it untouched would fail the check.
    static int32_t runEnv()
    {
        int32_t window = 0, event = 0;
        const int32_t r = b1sete(&window, &event);
        int32_t open = 1;
        bxWindowOpenState(37, &open);
        EXPECT_EQ(open, 0) << "the form is closed on the way out";
        return r;
    }
};

TEST_F(SetDialogs, TheFactorIsLimitedAndRedisplayedOnlyWhenItChanged)
{
    struct Case {
        const char* typed;
        double factor;
        int32_t redisplays;
    } cases[] = {{"0", 0.01, 1}, {"12345", 9999.99, 1}, {"1.00", 1.0, 0}};
    for (const Case& c : cases) {
        // Back to 1.0 for each case, or the 9999.99 left by the second case would make the typed
        // \"1.00\" count as a change.
        b1KeepSetting(37, 9, 1.0);
        redisplays() = 0;
        kvshell_test::shownMessages().clear();
        click(37, 9, 1, 1, c.typed);
        click(37, 1, 1);  // OK
        EXPECT_EQ(runEnv(), 0);
        EXPECT_DOUBLE_EQ(b1KeptSetting(37, 9), c.factor) << c.typed;
        EXPECT_EQ(redisplays(), c.redisplays) << c.typed;
    }
}

TEST_F(SetDialogs, HardwareDrawingIsWrittenForTheNextStartOnly)
{
#ifdef KV_SHELL_MESSAGES
    // The catalogue is opened from a copy in the test's folder, so the shipped file is not the one
    // in use.
    const std::string copy = dbs.dir().file("MESSAGE.KLV");
    std::filesystem::copy_file(KV_SHELL_MESSAGES, copy);
    azmSetFiles(copy.c_str(), 0, dbs.dir().file("KLVMSG.TMP").c_str(), 0);
    ASSERT_EQ(azmOpen(), 0);
#endif
    click(37, 5, 1);  // " する "
    click(37, 1, 1);
    EXPECT_EQ(runEnv(), 0);
    ASSERT_EQ(script().boxes.size(), 1u) << "the two-part warning at once";
#ifdef KV_SHELL_MESSAGES
    azmClose("CANCEL");
    EXPECT_EQ(script().boxes[0], "ハードウェアの描画機能を使います。\n\n表示が乱れる場合は元の設定に戻してください。");
#endif
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_EQ(saves()[0].mask, 2) << "ACCELERAT alone";
    // The hook saw format 2 while the check below finds 1: the flags are switched for the write
    // and then put back. The choice itself stays in b1PendingPixelFormat, and against that the
    // second OK finds nothing new to write.
    EXPECT_EQ(saves()[0].format, 2);
    EXPECT_EQ(ajwGetPixelFormatFlags(), 1) << "the running program keeps its format";
    EXPECT_TRUE(shown(202));
    EXPECT_EQ(b1PendingPixelFormat(), 2);
    EXPECT_EQ(changeNote(), 1);

    // The choice is remembered: the next dialog shows it and writes nothing more.
    saves().clear();
    click(37, 1, 1);
    EXPECT_EQ(runEnv(), 0);
    EXPECT_TRUE(saves().empty());
}

TEST_F(SetDialogs, TheScreenSizeChoiceRewritesTheFile)
{
    mySetScreenSizeMm(300, 200);
    // Fixed before (the file holds X and Y): automatic plus OK drops X and Y.
    kv::shell::ShellSetDialogHooks d = kv::shell::shellSetDialogHooks();
    d.displaySizeFixed = [] { return int32_t{1}; };
    kv::shell::setShellSetDialogHooks(&d);
    click(37, 11, 1);
    click(37, 1, 1);
    EXPECT_EQ(runEnv(), 0);
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_EQ(saves()[0].mask, -1);
    EXPECT_TRUE(shown(203));

    // Automatic before: fixed without typing writes every key with the current size.
    d.displaySizeFixed = [] { return int32_t{0}; };
    kv::shell::setShellSetDialogHooks(&d);
    // A size other than the first one, so that the check at the end proves the current size was
    // kept rather than an earlier one.
    mySetScreenSizeMm(320, 240);
    saves().clear();
    click(37, 11, 2);
    // The refused 5 must not reach the size: the file is still written on OK, and the width stays
    // 320.
    click(37, 12, 1, 1, "5");  // below 10: refused
    click(37, 1, 1);
    EXPECT_EQ(runEnv(), 0);
    EXPECT_TRUE(shown(4001)) << "a width below 10 is refused";
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_EQ(saves()[0].mask, 0);
    double w = 0, h = 0;
    myScreenSizeMm(&w, &h);
    EXPECT_DOUBLE_EQ(w, 320);
    EXPECT_DOUBLE_EQ(h, 240);
}

TEST_F(SetDialogs, CancelRestoresTheSwitchesAndStillMarksTheDrawing)
{
    // The switch must start on, or choosing off would be no change and neither redraw would come.
    b1KeepSetting(37, 7, 1);
    click(37, 7, 2);   // display switch off: redrawn at once
    click(37, 2, 2);   // element input "しない"
    click(37, 10, 1, 3);
    click(37, 1, 2);   // CANCEL
    int32_t window = 0, event = 0;
    EXPECT_EQ(b1sete(&window, &event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(b1KeptSetting(37, 7), 1);
    EXPECT_EQ(b1KeptSetting(37, 2), 0);
    EXPECT_EQ(openingRedraws(), 2) << "once for the change, once for taking it back";
    EXPECT_EQ(b1KeptSetting(37, 10), 0) << "the mark list is applied only at the end";
    // The drawing counts as changed even though every switch is back at its old value.
    EXPECT_EQ(changeNote(), 1);
}

TEST_F(SetDialogs, AClickOutsideEndsLikeOkAndTheMarkListIsApplied)
{
    // Two choices for the same setting: -1 from row 3, then 10 from the caption of row 2. The last
    // one holds, so 10 is applied at the end.
    click(37, 10, 1, 3);  // row 3: -1
    click(37, 14, 1, 2);  // the caption of row 2 chooses as well: 10
    // A click in a window that is not the dialog's ends it, and window and event go back to the
    // caller, which can then act on that click.
    Input outside;
    outside.window = 197;
    outside.event = 1;
    script().inputs.push_back(outside);
    ASSERT_EQ(bxDefineWindow(197, 10, 10, 50, 20), 0);
    ASSERT_EQ(bxOpenWindow(197), 0);
    int32_t window = 0, event = 0;
    EXPECT_EQ(b1sete(&window, &event), 0);
    EXPECT_EQ(window, 197);
    EXPECT_EQ(event, 1);
    EXPECT_EQ(b1KeptSetting(37, 10), 10);
}

TEST_F(SetDialogs, ANewMarkListRedrawsTheViewWindowsWithoutParent)
{
    // Static so that the lambdas can use it without a capture, and cleared because it would keep
    // its entries if the test ran again in the same process.
    static std::vector<std::string> calls;
    calls.clear();
    kv::shell::ShellSetDialogHooks d = kv::shell::shellSetDialogHooks();
    d.setUpdateSwitch = [](int32_t on) { calls.push_back("update " + std::to_string(on)); };
    kv::shell::setShellSetDialogHooks(&d);
    ShellServices s = shellServices();
    // Three view windows, of which -2 has -1 as its parent. It is left out, so the redraws are -1
    // and -3, enclosed by the update switch going on and off.
    s.awEnumWins14 = [](int32_t* windows, int32_t) {
        windows[0] = -1, windows[1] = -2, windows[2] = -3;
        return int32_t{3};
    };
    s.awGetParentWin = [](int32_t window) { return window == -2 ? int32_t{-1} : int32_t{0}; };
    s.awRedrawWin = [](int32_t window) { calls.push_back("redraw " + std::to_string(window)); };
    setShellServices(&s);
    // The mark list is still 0 here, so setting 0 must neither redraw nor touch the update switch.
    EXPECT_EQ(b1SetEnvItem(12, 0), 0);
    EXPECT_TRUE(calls.empty()) << "the same value changes nothing";
    EXPECT_EQ(b1SetEnvItem(12, 10), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"update 1", "redraw -1", "redraw -3", "update 0"}));
    EXPECT_EQ(kv::shell::shellSetDialogHooks().markListSwitch(), 10);
}

TEST_F(SetDialogs, InputNumbersAreTruncatedAndCancelRestoresTheAngle)
{
    b1KeepSetting(36, 15, 30.0);
    // Truncation goes towards zero: 2.7 becomes 2 and -1.5 becomes -1, where rounding down would
    // give -2.
    click(36, 13, 1, 1, "2.7");
    click(36, 14, 1, 1, "-1.5");
    click(36, 1, 1);
    int32_t window = 0, event = 0;
    EXPECT_EQ(b1seti(&window, &event), 0);
    EXPECT_EQ(b1KeptSetting(36, 13), 2);
    EXPECT_EQ(b1KeptSetting(36, 14), -1);
    EXPECT_EQ(changeNote(), 1);

    click(36, 15, 1, 1, "45");
    click(36, 8, 2);  // relative coordinates, at once
    click(36, 1, 2);  // CANCEL
    EXPECT_EQ(b1seti(&window, &event), 0);
    EXPECT_EQ(event, -1);
    // One call for the typed 45 and one for CANCEL. The first dialog run left the angle alone and
    // added none.
    ASSERT_EQ(angles().size(), 2u);
    EXPECT_EQ(angles()[0], 45.0);
    EXPECT_EQ(angles()[1], 30.0) << "put back through its owner, which derives cosine and sine";
    EXPECT_EQ(b1KeptSetting(36, 8), 0);
}

TEST_F(SetDialogs, TheOverlayColourIsChosenBesideItsCellAndCancelPutsItBack)
{
    static std::array<int32_t, 2> at{};
    // A copy of the current materials functions with the colour chooser replaced. The replacement
    // notes where it was asked to open and answers green at once.
    MaterialsApi m = kv::materials::api();
    m.bcColorCreate = [](int32_t mode, int32_t*, int32_t*, int32_t x, int32_t y, int32_t*, int32_t, int32_t*, int32_t,
                         int32_t* rgb) {
        EXPECT_EQ(mode, 1) << "a colour of the dialog's own, not the current attributes";
        at = {x, y};
        rgb[0] = 0, rgb[1] = 255, rgb[2] = 0;
        return int32_t{0};
    };
    kv::lateTable<MaterialsApi>().install(&m);
    click(36, 16, 1);
    click(36, 1, 1);
    int32_t window = 0, event = 0;
    EXPECT_EQ(b1seti(&window, &event), 0);
    // This pointer is kept and read again after the second dialog, so it has to show the colour in
    // force at that time.
    const int32_t* rgb = shellServices().awCursorOverlayColour();
    EXPECT_EQ((std::array<int32_t, 3>{rgb[0], rgb[1], rgb[2]}), (std::array<int32_t, 3>{0, 255, 0}));
    int32_t x = 0, y = 0, w = 0, h = 0, fx = 0, fy = 0;
    // The chooser's place is in screen terms: the window's corner plus the cell's offset within
    // it. The sizes are not used, and the second call overwrites them.
    bxWindowRect(36, &x, &y, &w, &h);
    bxFieldRect(36, 1, 16, &fx, &fy, &w, &h);
    EXPECT_EQ(at, (std::array<int32_t, 2>{x + fx, y + fy}));

    // Red is set as the colour to return to. The chooser answers green again, so finding red at
    // the end shows that CANCEL undid the choice.
    b1KeptOverlayColour()[1] = 0, b1KeptOverlayColour()[0] = 255;
    click(36, 16, 1);
    click(36, 1, 2);
    EXPECT_EQ(b1seti(&window, &event), 0);
    EXPECT_EQ((std::array<int32_t, 3>{rgb[0], rgb[1], rgb[2]}), (std::array<int32_t, 3>{255, 0, 0}));
}

TEST_F(SetDialogs, TheInputDialogIgnoresWindowlessEventsAndEndsOnAnotherWindow)
{
    // An event with window 0 must not end the dialog, or the pad click queued behind it would
    // never be read.
    Input none;
    none.window = 0;
    none.event = 1;
    script().inputs.push_back(none);
    click(36, 10, 1);  // numeric pad on, at once
    ASSERT_EQ(bxDefineWindow(197, 10, 10, 50, 20), 0);
    ASSERT_EQ(bxOpenWindow(197), 0);
    Input other;
    other.window = 197;
    other.event = 1;
    script().inputs.push_back(other);
    int32_t window = 0, event = 0;
    EXPECT_EQ(b1seti(&window, &event), 0);
    EXPECT_EQ(window, 197);
    // Leaving by a click in another window keeps changes already made, as OK does; CANCEL would
    // take them back.
    EXPECT_EQ(bxNumPadSwitch, 1) << "kept";
    bxNumPadSwitch = 0;
}

TEST_F(SetDialogs, TheToolLoopNumbersReachTheDialogs)
{
    click(36, 1, 1);
    int32_t window = 0, event = 0;
    // Tool 230 runs the input settings and 231 the environment settings, each ended by its own OK
    // click. An event of -1 comes back after OK just as after CANCEL.
    EXPECT_TRUE(b1RunShellTool(230, &window, &event, 0, nullptr, nullptr));
    EXPECT_EQ(event, -1);
    click(37, 1, 1);
    // Cleared so that the -1 checked below comes from the second dialog and is not left from the
    // first.
    event = 0;
    EXPECT_TRUE(b1RunShellTool(231, &window, &event, 0, nullptr, nullptr));
    EXPECT_EQ(event, -1);
    // A number that is not handled here is reported as false, which tells the caller that no tool
    // ran.
    EXPECT_FALSE(b1RunShellTool(124, &window, &event, 0, nullptr, nullptr));
}

}  // namespace kvshell_setdialogs_test
