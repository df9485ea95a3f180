// The placement option panels: the pitch values at the drawing scale and
// their range, the views of the generators' pitch keys, the scale factors
// typed as factors or sizes, uniform scaling, flat parts and the angle;
// and the panels opened as shipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "edit/paramop.h"
#include "figgen/params.h"
#include "forms/opening.h"
#include "hlwa6/matrix.h"
#include "kvtest/shippedwindows.h"
#include "kvui/headless.h"
#include "forms/keyin.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "view/table.h"
#include "window/events.h"
#include "parts/api.h"
#include "parts/listwindow.h"
#include "parts/start.h"
#include "parts/panels.h"
#include "parts/placement.h"
#include "parts/slots.h"
#include "parts/content.h"
#include "parts/switches.h"
#include "view/memlimits.h"
#include "shell/driver.h"
#include "shell/services.h"
#include "window/controls.h"
#include "window/frames.h"

namespace panels_test {

// A function-local static can be reached from the message sink, which captures nothing. It lives
// for the whole run, so the fixture clears it before each test.
std::vector<std::string>& messages()
{
    static std::vector<std::string> m;
    return m;
}

// Sets the shared placement settings to known values and puts them back afterwards: no offset,
// axes along the world's, all factors 1, and a part of 400 x 500 x 800.
class Panels : public ::testing::Test {
protected:
    void SetUp() override
    {
        apParamReset();
        saved_ = PartScale;
        PartScale = {};
        // Elements 3, 7 and 11 are the diagonal of the three axes; the first three numbers, the
        // origin, stay zero.
        PartScale.frame[3] = PartScale.frame[7] = PartScale.frame[11] = 1.0;
        for (double& s : PartScale.scale) s = 1.0;
        // This points at the live sizes, so they are copied out before being overwritten.
        double* size = kv::parts::partSize();
        std::copy(size, size + 3, sizeSaved_);
        size[0] = 400, size[1] = 500, size[2] = 800;
        // Each message becomes one text, "routine number value", so a test can compare routine,
        // order and count at once.
        b1SetMessageSink([](const char* routine, int32_t number, int32_t value) {
            messages().push_back(std::string(routine) + " " + std::to_string(number) + " " + std::to_string(value));
        });
        messages().clear();
    }
    void TearDown() override
    {
        // The sink goes first, so nothing that follows is recorded any more.
        b1SetMessageSink(nullptr);
        PartScale = saved_;
        std::copy(sizeSaved_, sizeSaved_ + 3, kv::parts::partSize());
        apParamReset();
    }
    static std::string pitch(int32_t r, double scale)
    {
        char t[24];
        kv::parts::pitchText(r, scale, t, sizeof t);
        return t;
    }
    // The text and its length are handed over separately; the scale is the drawing scale that the
    // typed value is divided by.
    static int32_t typedPitch(int32_t r, const char* text, double scale)
    {
        return kv::parts::pitchTyped(r, text, int32_t(std::strlen(text)), scale);
    }
    // changed reports what has to be redrawn: the row number, -1 for all rows, or 0 for none.
    static int32_t typedScale(int32_t r, const char* text, int32_t* changed, double scale = 1.0)
    {
        return kv::parts::scaleTyped(r, text, int32_t(std::strlen(text)), scale, changed);
    }

private:
    PartScaleRecord saved_{};
    double sizeSaved_[3] = {};
};

TEST_F(Panels, PitchValuesAreShownAndTakenAtTheDrawingScale)
{
    // The 1000 is the value after apParamReset in the fixture; the checks below build on it.
    EXPECT_EQ(abPitchValues()[1], 1000.0);
    // Shown is the stored value times the scale, 1000 x 0.01 = 10.00, set right in ten columns.
    EXPECT_EQ(pitch(1, 0.01), "     10.00");
    // Typing goes the other way: 20 / 0.01 = 2000 is stored.
    EXPECT_EQ(typedPitch(1, "20", 0.01), 0);
    EXPECT_DOUBLE_EQ(abPitchValues()[1], 2000.0);
    EXPECT_EQ(typedPitch(2, "0", 0.01), 0);  // the minimum itself
    EXPECT_EQ(abPitchValues()[2], 0.0);
    EXPECT_TRUE(messages().empty());
    for (const char* bad : {"-1", "abc", "", "100000000"}) {
        // A refused text gives 4001 and leaves the stored 2000 as it was.
        EXPECT_EQ(typedPitch(1, bad, 0.01), 4001) << bad;
        EXPECT_DOUBLE_EQ(abPitchValues()[1], 2000.0) << bad;
    }
    // Four refused texts, four messages: one for each, and none from the accepted values.
    EXPECT_EQ(messages().size(), 4u);
    EXPECT_EQ(messages().front(), "abpthpt 4001 1");
}

// The pitch accessors are views of the generators' keys, not copies: row r is key 52 + r for the
// values and 55 + r for the flags, so row 2 is keys 54 and 57.
TEST_F(Panels, ThePitchSettingsAreTheGeneratorsKeys)
{
    apParamValuesD[53] = 750.0;
    apParamValuesD[55] = 30.0;
    apParamValuesI[57] = 1;
    apParamValuesI[59] = 32;
    EXPECT_EQ(abPitchValues()[1], 750.0);
    EXPECT_EQ(abPitchValues()[3], 30.0);
    EXPECT_EQ(abPitchFlags()[2], 1);
    EXPECT_EQ(*abSweepKind(), 32);
    // The same link in the other direction: a write through the view reaches the key.
    abPitchValues()[2] = 15.0;
    EXPECT_EQ(apParamValuesD[54], 15.0);
}

TEST_F(Panels, UniformScalingSetsAllThreeFactorsAndIndependentOnlyOne)
{
    int32_t changed = 0;
    // Row 2 is typed, yet all three factors take the value, and -1 asks for all rows to be
    // redrawn.
    EXPECT_EQ(typedScale(2, "2", &changed), 0);
    EXPECT_EQ(changed, -1);
    for (double s : PartScale.scale) EXPECT_EQ(s, 2.0);

    // From here the factors are independent: row 3 changes alone and the result is 2, 2, 0.5.
    PartScale.nonUniform = 1;
    EXPECT_EQ(typedScale(3, "0.5", &changed), 0);
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(PartScale.scale[0], 2.0);
    EXPECT_EQ(PartScale.scale[2], 0.5);

    // Ticking the uniform box again makes Y and Z equal to X.
    kv::parts::setUniform(false, &changed);
    EXPECT_EQ(PartScale.nonUniform, 1);
    // X is the one that wins: its 2.0 replaces the 0.5 in Z.
    kv::parts::setUniform(true, &changed);
    EXPECT_EQ(changed, -1);
    EXPECT_EQ(PartScale.nonUniform, 0);
    EXPECT_EQ(PartScale.scale[1], 2.0);
    EXPECT_EQ(PartScale.scale[2], 2.0);
}

TEST_F(Panels, SizesAreTurnedIntoFactorsOfThePartsExtent)
{
    // In size entry the cells show and take lengths on paper, while the record goes on storing
    // factors.
    PartScale.sizeEntry = 1;
    PartScale.nonUniform = 1;
    char t[24];
    kv::parts::scaleText(1, 0.01, t, sizeof t);
    EXPECT_STREQ(t, "      4.00");  // 400 mm at 1/100
    int32_t changed = 0;
    // 6 / 0.01 = 600 in the model, and 600 / 400 = 1.5 is the factor kept.
    EXPECT_EQ(typedScale(1, "6", &changed, 0.01), 0);  // 600 mm of 400
    EXPECT_DOUBLE_EQ(PartScale.scale[0], 1.5);
    PartScale.sizeEntry = 0;
    // The same factor is shown with three decimals, where a size has two.
    kv::parts::scaleText(1, 1.0, t, sizeof t);
    EXPECT_STREQ(t, "     1.500");
}

TEST_F(Panels, AFlatPartHasNoZFactorAndTinyOrBadValuesAreRefused)
{
    // With no extent in Z there is no size to relate a factor to, so row 3 cannot be edited and
    // answers 22 with a message.
    kv::parts::partSize()[2] = 0;
    EXPECT_EQ(kv::parts::scaleEditable(3), 22);
    EXPECT_EQ(kv::parts::scaleEditable(1), 0);
    // Starts at 9, so the 0 checked below shows that a refusal clears it.
    int32_t changed = 9;
    EXPECT_EQ(typedScale(1, "0", &changed), 10047);
    EXPECT_EQ(typedScale(1, "x", &changed), 10047);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(PartScale.scale[0], 1.0);
    // The editable row 1 adds no message; the list holds just the three refusals, in the order
    // they were made.
    EXPECT_EQ(messages(), (std::vector<std::string>{"absinp 22 1", "absinp 10047 1", "absinp 10047 1"}));
}

TEST_F(Panels, TheAngleTurnsTheTemplateWithinAFullTurn)
{
    int32_t changed = 0;
    // The 2 is the length of the text. Degrees are typed and radians stored, so 90 becomes pi / 2.
    EXPECT_EQ(kv::parts::angleTyped("90", 2, &changed), 0);
    EXPECT_EQ(changed, 10);
    EXPECT_NEAR(abPlaceAngle, M_PI / 2, 1e-12);
    EXPECT_NEAR(PartScale.frame[3], 0.0, 1e-12);  // X along +Y
    EXPECT_NEAR(PartScale.frame[4], 1.0, 1e-12);
    // Values outside a full turn are refused in both directions, and the angle stays at pi / 2.
    EXPECT_EQ(kv::parts::angleTyped("361", 3, &changed), 10047);
    EXPECT_EQ(kv::parts::angleTyped("-1", 2, &changed), 10047);
    EXPECT_EQ(changed, 0);
    EXPECT_NEAR(abPlaceAngle, M_PI / 2, 1e-12);
    EXPECT_EQ(messages(), (std::vector<std::string>{"absinp 10047 1", "absinp 10047 1"}));
    // The fixture restores the scale record but not the angle, so it is set back here.
    abPlaceAngle = 0;
}

#if defined(KV_WINDOWS_SHIPPED)

// Runs the panels from the real window definitions on the headless toolkit, inside a main frame of
// 1280 x 1024.
class ShippedPanels : public kvforms_test::ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // A fatal failure inside open() would only leave that function; this macro stops the setup
        // as well.
        ASSERT_NO_FATAL_FAILURE(windows.open(dbs.dir(), KV_WINDOWS_SHIPPED));
        myCreateFrame(&main_, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        apParamReset();
    }
    void TearDown() override
    {
        // The panel is closed before its window definitions, also when a test has ended early with
        // it open.
        abPitchPanelClose();
        apParamReset();
        windows.close();
        ToolkitTest::TearDown();
    }
    kvtest::ShippedWindows windows;

private:
    kvui::Hwnd main_ = nullptr;
};

TEST_F(ShippedPanels, ThePitchPanelShowsItsFlagsAndALinePlacementOnlyTheKindRow)
{
    // Keys 56 and 58 are the flags of rows 1 and 3. Setting them differently shows that each box
    // follows its own flag.
    apParamValuesI[56] = 1;
    apParamValuesI[58] = 0;
    ASSERT_EQ(abPitchPanel(2), 0);
    int32_t state = 0;
    bxWindowOpenState(56, &state);
    EXPECT_NE(state, 0);
    kvui::Hwnd first = nullptr, third = nullptr;
    bxControlHandle(56, 2, 1, &first);
    bxControlHandle(56, 2, 3, &third);
    // -1 is neither ticked nor clear, so both states must have been read.
    int32_t a = -1, c = -1;
    myButtonGetCheck(first, &a);
    myButtonGetCheck(third, &c);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 0);
    int32_t changed = 0;
    // 57 is not the panel's window number; the 1 tells the caller that the event was left alone.
    EXPECT_EQ(abpthpt(57, 1, &changed), 1);  // not its event
    abPitchPanelClose();

    // Argument 0 opens the panel cut down to a height of 23; with 2 it has its full 86.
    ASSERT_EQ(abPitchPanel(0), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(56, &x, &y, &w, &h);
    EXPECT_EQ(h, 23);
    abPitchPanelClose();
    // Opening again after the short form checks that the reduced height is not kept.
    ASSERT_EQ(abPitchPanel(2), 0);  // the values again
    bxWindowRect(56, &x, &y, &w, &h);
    EXPECT_EQ(h, 86);
}

TEST_F(ShippedPanels, TheTransformEditorReachesThePitchPanelThroughTheTable)
{
    // The table is emptied first, so the entries used below come from start() and not from an
    // earlier test.
    kv::lateTable<PartsApi>().install(nullptr);
    kv::parts::start();
    const PartsApi& api = kv::parts::api();
    ASSERT_EQ(api.abPitchPanel(0), 0);
    int32_t state = 0, x = 0, y = 0, w = 0, h = 0;
    bxWindowOpenState(56, &state);
    EXPECT_NE(state, 0);
    bxWindowRect(56, &x, &y, &w, &h);
    EXPECT_EQ(h, 23) << "the path-kind row only";
    int32_t changed = -1;
    EXPECT_EQ(api.abpthpt(57, 1, &changed), 1) << "not its event";
    api.abPitchPanelClose();
    bxWindowOpenState(56, &state);
    EXPECT_EQ(state, 0);
    // The table and the shell services outlive the test, so both are cleared for the next one.
    kv::lateTable<PartsApi>().install(nullptr);
    setShellServices(nullptr);
}

TEST_F(ShippedPanels, APitchTypedIntoItsCellIsStoredAndACheckCellTogglesItsBox)
{
    ASSERT_EQ(abPitchPanel(2), 0);
    const int32_t pad = bxNumPadSwitch;
    bxNumPadSwitch = 0;
    // A press on a cell of the panel, as the toolkit reports it.
    auto press = [](int32_t f, int32_t row) {
        kvui::Hwnd canvas = nullptr;
        int32_t l = 0, t = 0, r = 0, b = 0;
        kvui::HFONT font = nullptr;
        EXPECT_EQ(bxCellRectChecked(56, 1, f, row, 1, &canvas, &l, &t, &r, &b, &font), 0);
        kvui::headless::advance(1000);
        kvui::headless::clickAt(canvas, kvui::MouseButton::Left, (l + r) / 2, (t + b) / 2);
        int32_t n = 0, code = -1;
        // Other events may come before the press, so up to 20 are read; the limit keeps a lost
        // press from looping forever.
        for (int32_t tries = 0; tries < 20 && code != kEvLeftDown; ++tries) bxWaitEvent(&n, &code);
        return code == kEvLeftDown ? n : 0;
    };
    bool typed = false;
    // abpthpt does not return until the entry is finished, so the typing has to happen in the idle
    // handler while it waits. The handler returns true when it has produced input and false when
    // it has nothing to do.
    kvui::headless::setIdleHandler([&] {
        if (typed) return false;
        for (const auto& w : kvui::headless::listWindows())
            if (w.className == "edit" && w.visible) {
                typed = true;
                // The old value is removed, otherwise the digits would be added to it.
                kvui::setWindowText(w.hwnd, "");
                kvui::headless::typeText(u"750");
                kvui::headless::keyPress(kvui::VK_RETURN);
                return true;
            }
        return false;
    });
    int32_t changed = 0;
    ASSERT_EQ(press(1, 1), 56);
    EXPECT_EQ(abpthpt(56, kEvLeftDown, &changed), 0);
    // The handler refers to a local variable of this test, so it is taken off before that goes out
    // of scope.
    kvui::headless::setIdleHandler(nullptr);
    bxNumPadSwitch = pad;
    EXPECT_TRUE(typed);
    EXPECT_EQ(changed, 1);
    // 750 is the value on paper; dividing by the drawing scale gives the one stored.
    EXPECT_DOUBLE_EQ(abPitchValues()[1], 750.0 / awGetDrawScale());

    const int32_t before = abPitchFlags()[3];
    // Field 4 holds the check boxes. A press there toggles the flag at once, so no idle handler is
    // needed.
    ASSERT_EQ(press(4, 3), 56);
    EXPECT_EQ(abpthpt(56, kEvLeftDown, &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(abPitchFlags()[3], before != 0 ? 0 : 1);
}

TEST_F(ShippedPanels, TheScalePanelSwitchesToSizesAndFollowsItsMirrorBox)
{
    const PartScaleRecord saved = PartScale;
    PartScale = {};
    for (double& f : PartScale.scale) f = 1.0;
    ASSERT_EQ(bxOpenWindow(20), 0);
    abScalePanelRefresh(0);
    kvui::Hwnd canvas = nullptr;
    int32_t l = 0, t = 0, r = 0, b = 0;
    kvui::HFONT font = nullptr;
    // Row 1, column 2 of the first field is the cell that switches from factors to sizes.
    ASSERT_EQ(bxCellRectChecked(20, 1, 1, 1, 2, &canvas, &l, &t, &r, &b, &font), 0);
    kvui::headless::advance(1000);
    kvui::headless::clickAt(canvas, kvui::MouseButton::Left, (l + r) / 2, (t + b) / 2);
    int32_t n = 0, code = -1;
    for (int32_t tries = 0; tries < 20 && code != kEvLeftDown; ++tries) bxWaitEvent(&n, &code);
    ASSERT_EQ(code, kEvLeftDown);
    // absinp takes window, event and row by address; the row starts at 9 so that the 0 it hands
    // back can be told apart.
    int32_t window = n, event = code, row = 9;
    absinp(&window, &event, &row);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(PartScale.sizeEntry, 1);

    kvui::Hwnd mirror = nullptr;
    bxControlHandle(20, 2, 2, &mirror);
    ASSERT_NE(mirror, nullptr);
    // No click is simulated here: the box is ticked directly and the event made up by hand, which
    // is why the event state has to name the control.
    myButtonSetCheck(mirror, 1);
    myEventState().control = mirror;
    window = 20;
    event = kEvButton;
    absinp(&window, &event, &row);
    myEventState().control = nullptr;
    // The mirror box reports row 5 and its state lands in ints[1].
    EXPECT_EQ(row, 5);
    EXPECT_EQ(PartScale.ints[1], 1);
    // The end of the input is passed on.
    event = 999;
    absinp(&window, &event, &row);
    EXPECT_EQ(row, -1);
    bxCloseWindow(20);
    PartScale = saved;
}

#endif

// The parts switches: each click on the other cell changes the setting at
// once, a click on the chosen one nothing; the right button ends the panel
// with event -1 and closes it.
TEST_F(ShippedPanels, ThePartsSwitchesToggleTheirSettingsAndEndOnTheRightButton)
{
    struct Click {
        int32_t column;
        kvui::MouseButton button;
    };
    // The script and its position live outside run(), because the handler it installs goes on
    // using them by reference after run() has returned.
    std::vector<Click> clicks;
    size_t next = 0;
    // Loads the clicks and installs the handler, nothing more; they are played once the panel
    // opens and waits.
    auto run = [&](int32_t panel, std::vector<Click> given, std::vector<int32_t>* seen, int32_t (*value)()) {
        clicks = std::move(given);
        next = 0;
        kvui::headless::setIdleHandler([&clicks, &next, panel, seen, value] {
            int32_t open = 0;
            bxWindowOpenState(panel, &open);
            if (open == 0 || next >= clicks.size()) return false;
            // The value is read before the next click, so it shows the effect of the one before.
            // Five clicks give four values, the last having no successor.
            if (next > 0) seen->push_back(value());
            // Field 1 of the pane: cells of 65 x 22 from x 10, y 14 (297) or 24 (282).
            kvui::Hwnd pane = nullptr;
            bxPaneHandle(panel, 1, &pane);
            EXPECT_NE(pane, nullptr);
            kvui::headless::advance(1000);
            // Column 2 is clicked at x = 10 + 65 + 30 = 105, and at y = 25 in window 297 or 35 in
            // 282, well inside the cell.
            kvui::headless::clickAt(pane, clicks[next].button, 10 + 65 * (clicks[next].column - 1) + 30,
                                    (panel == 297 ? 14 : 24) + 11);
            ++next;
            return true;
        });
    };
    // The toolkit's own wait stands for the point input, which needs the programs.
    kv::parts::setSwitchWait([](int32_t* window, int32_t* event, double*) {
        bxWaitEvent(window, event);
        return int32_t{0};
    });
    const int32_t savedOutline = fitHidePlanIn3D, savedPartify = abMakeIntoPart;
    fitHidePlanIn3D = 0;
    std::vector<int32_t> seen;
    run(297,
        {{2, kvui::MouseButton::Left},
         {2, kvui::MouseButton::Left},
         {1, kvui::MouseButton::Left},
         {2, kvui::MouseButton::Left},
         {1, kvui::MouseButton::Right}},
        &seen, [] { return abFittingOutlineOff(); });
    int32_t window = 0, event = 0, result = -1;
    ASSERT_EQ(abFittingOutlinePanel(&window, &event, &result), 0);
    kvui::headless::setIdleHandler(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(event, -1);
    // The second click on column 2 leaves 1 standing and column 1 brings 0. The closing right
    // click on column 1 changes nothing, so the setting ends at 1.
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 1, 0, 1}));
    EXPECT_EQ(fitHidePlanIn3D, 1);
    // Starts at 1, so the 0 must come from the call.
    int32_t open = 1;
    bxWindowOpenState(297, &open);
    EXPECT_EQ(open, 0);

    abMakeIntoPart = 0;
    seen.clear();
    // The columns are the other way round here: column 1 switches the setting on.
    run(282, {{1, kvui::MouseButton::Left}, {1, kvui::MouseButton::Right}}, &seen, [] { return abMakeIntoPart; });
    ASSERT_EQ(abMakeIntoPartPanel(&window, &event), 0);
    kvui::headless::setIdleHandler(nullptr);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(abMakeIntoPart, 1) << "set when the panel ends";
    bxWindowOpenState(282, &open);
    EXPECT_EQ(open, 0);
    fitHidePlanIn3D = savedOutline;
    abMakeIntoPart = savedPartify;
    kv::parts::setSwitchWait(nullptr);
}

}  // namespace panels_test
