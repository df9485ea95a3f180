// The colour chooser: scripted answers, picking swatches, custom colours
// that last for the run, and the frames around the modal run.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "layer_fixture.h"
#include "window/process_colour.h"

namespace {

using namespace kvwin_test;

// Runs the colour chooser against a real main frame that the window services report as the open
// sub-window 151. A call is answered by a queued colour, a queued modal answer or clicks that the
// idle handler makes while the chooser waits; with none of these it ends as cancelled. The queues,
// the handler and the custom colours outlast a call, so the fixture clears them around the tests.
class ColourChooser : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        myCustomColours().fill(0);
        main = makeMain();
        // The main frame is the main sub-window's, and that one is open.
        static Hwnd s_main;
        // The lambda captures nothing and so reaches the frame through a static, which is assigned
        // on every SetUp because each test makes a new main frame.
        s_main = main;
        WindowServices sv{};
        sv.frameToWindow = [](Hwnd frame) -> int32_t { return frame == s_main ? 151 : 0; };
        sv.subWindowOpen = [](int32_t sub) -> int32_t { return sub == 151; };
        mySetWindowServices(&sv);
    }
    void TearDown() override {
        clearModalAnswers();
        ajwScriptColour(nullptr);
        headless::setIdleHandler({});
        LayerTest::TearDown();
    }
    // Clicks these client points of the chooser one by one while it waits.
    void clickWhenUp(std::vector<Point> points) {
        auto steps = std::make_shared<std::vector<Point>>(std::move(points));
        headless::setIdleHandler([steps] {
            Hwnd chooser = findWindow(kColourChooserClass, nullptr);
            if (!chooser || steps->empty()) return false;
            Point p = steps->front();
            // The point leaves the list before the click, so a handler call made during the click
            // goes on with the next point and does not repeat this one.
            steps->erase(steps->begin());
            headless::clickAt(chooser, MouseButton::Left, p.x, p.y);
            return true;
        });
    }
    static Point centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Eight swatches make a row, and 10 pixels in from the corner lands inside one. Index 21 is
    // column 5 of row 2.
    static Point basic(int index) {
        return {kSwatchLeft + (index % 8) * kSwatchWidth + 10, kSwatchTop + (index / 8) * kSwatchHeight + 10};
    }
    static Point custom(int index) {
        return {kSwatchLeft + (index % 8) * kSwatchWidth + 10, kCustomTop + (index / 8) * kSwatchHeight + 10};
    }
    Hwnd main = nullptr;
};

TEST_F(ColourChooser, ScriptedAnswersKeepOrTakeTheInitialColour) {
    struct Case {
        int answer;
        int32_t result;
        std::array<int32_t, 3> after;
    };
    const Case cases[] = {
        {IDOK, 0, {44, 20, 30}},       // the low bytes: 300 is 44
        {IDCANCEL, 1, {300, 20, 30}},  // left as it was
    };
    for (const Case& c : cases) {
        std::array<int32_t, 3> colour{300, 20, 30};
        pushModalAnswer(c.answer);
        // 0 is OK and 1 is cancelled. After either one the chooser must be gone and the main frame
        // enabled again, or the user could not go on working in it.
        EXPECT_EQ(ajwChooseColor(0, colour.data()), c.result);
        EXPECT_EQ(colour, c.after);
        EXPECT_TRUE(isWindowEnabled(main));
        EXPECT_TRUE(getFocus() == main || isChild(main, getFocus()));  // the frame may pass it on
        EXPECT_EQ(findWindow(kColourChooserClass, nullptr), nullptr);
    }
    std::array<int32_t, 3> colour{1, 2, 3};
    EXPECT_EQ(ajwChooseColor(0, colour.data()), 1);  // nobody answers: cancelled
    EXPECT_EQ(colour, (std::array<int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(ajwChooseColor(0, nullptr), 1);
}

TEST_F(ColourChooser, ScriptedColoursAnswerOkInTurnBeforeTheModalAnswers) {
    const int32_t white[3] = {255, 255, 255}, blue[3] = {0, 0, 0x180};
    ajwScriptColour(white);
    ajwScriptColour(blue);
    // Were the modal answers taken first, this cancel would end the first call with 1 and leave
    // the colour at 1, 2, 3.
    pushModalAnswer(IDCANCEL);
    std::array<int32_t, 3> colour{1, 2, 3};
    EXPECT_EQ(ajwChooseColor(0, colour.data()), 0);
    EXPECT_EQ(colour, (std::array<int32_t, 3>{255, 255, 255}));
    EXPECT_EQ(ajwChooseColor(0, colour.data()), 0);
    EXPECT_EQ(colour, (std::array<int32_t, 3>{0, 0, 0x80})) << "the low byte";
    EXPECT_EQ(ajwChooseColor(0, colour.data()), 1) << "then the modal answer: cancelled";
    ajwScriptColour(white);
    ajwScriptColour(nullptr);
    EXPECT_EQ(ajwChooseColor(0, colour.data()), 1) << "cleared: nobody answers";
}

TEST_F(ColourChooser, PickedColoursAndCustomColoursLastForTheRun) {
    // Row 2 holds the full colours: column 0 red, column 5 blue.
    std::array<int32_t, 3> colour{0, 0, 0};
    // Red goes to custom slot 0 and blue to slot 1, as each Add fills the next slot. OK returns
    // the swatch picked last, blue.
    clickWhenUp({basic(16), centre(kAddButton), basic(21), centre(kAddButton), centre(kOkButton)});
    ASSERT_EQ(ajwChooseColor(0, colour.data()), 0);
    EXPECT_EQ(colour, (std::array<int32_t, 3>{0, 0, 255}));
    EXPECT_EQ(myCustomColours()[0], RGB(255, 0, 0));
    EXPECT_EQ(myCustomColours()[1], RGB(0, 0, 255));
    EXPECT_EQ(myCustomColours()[2], 0u);

    clickWhenUp({custom(0), centre(kOkButton)});  // a later call sees them
    ASSERT_EQ(ajwChooseColor(0, colour.data()), 0);
    EXPECT_EQ(colour, (std::array<int32_t, 3>{255, 0, 0}));

    // The pick must not reach the caller's array, which still holds red from the call before.
    clickWhenUp({basic(7), centre(kCancelButton)});  // white, then cancelled
    EXPECT_EQ(ajwChooseColor(0, colour.data()), 1);
    EXPECT_EQ(colour, (std::array<int32_t, 3>{255, 0, 0}));
}

}  // namespace
