// The registration dialog opened as shipped: its class and part names with
// their defaults, names typed over the combo boxes, the OK button's checks,
// the names handed back, and the drags of the part frame's handles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "kvtest/database.h"
#include "kvtest/shippedwindows.h"
#include "kvui/headless.h"
#include "parts/listwindow.h"
#include "parts/names.h"
#include "parts/regdialog.h"
#include "parts/slots.h"
#include "shell/driver.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/frames.h"
#include <unistd.h>

namespace regdialog_test {

// The dragged handle's axis is turned to point at p, and a second axis turns with it while the
// third stays: X about Z, Y about X, Z about Y. A handle on a negative half-axis points that half
// at p, so its axis ends up opposite: handle 12 dragged to +Y gives X = 0 -1 0. The length of the
// drag has no effect, as 0 0 7 still gives a unit axis.
TEST(FrameHandles, EachHandleTurnsItsAxisAboutTheNextAndKeepsTheFrameSquare)
{
    struct Case {
        int32_t handle;
        double p[3];
        double x[3], y[3], z[3], o[3];
    };
    // Frames from the world frame at the origin; p the dragged point.
    const Case cases[] = {
        {15, {0, 5, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}},   // +X towards +Y: a quarter turn about Z
        {12, {0, 5, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}},   // -X towards +Y
        {16, {0, 0, 3}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 0}},   // +Y up: about X
        {14, {0, 0, 7}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 0}},  // -Z dragged above: Z downwards
        {17, {2, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}},   // +Z towards +X: about Y
        {18, {4, 5, 6}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {4, 5, 6}},    // the origin moves only
    };
    for (const Case& c : cases) {
        // A frame is twelve numbers: origin, X, Y, Z. It is changed in place, so each case starts
        // from a new world frame.
        double f[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        ASSERT_TRUE(kv::parts::frameFromHandle(f, c.handle, c.p, 1e-6)) << c.handle;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(f[i], c.o[i], 1e-12) << c.handle;
            EXPECT_NEAR(f[3 + i], c.x[i], 1e-12) << c.handle << " X";
            EXPECT_NEAR(f[6 + i], c.y[i], 1e-12) << c.handle << " Y";
            EXPECT_NEAR(f[9 + i], c.z[i], 1e-12) << c.handle << " Z";
        }
    }
}

TEST(FrameHandles, APointOnTheTurningAxisLeavesTheFrame)
{
    double f[12] = {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // From the origin 1 1 1 the drag is 0 0 8. Its part across the Z axis is zero, below the
    // tolerance 1e-6, so the call returns false and must not touch the frame.
    const double along[3] = {1, 1, 9};  // straight above the origin: no direction about Z
    EXPECT_FALSE(kv::parts::frameFromHandle(f, 15, along, 1e-6));
    EXPECT_EQ(f[3], 1.0);
    EXPECT_EQ(f[6], 0.0);
}

#if defined(KV_WINDOWS_SHIPPED)

// Opens the dialog from the shipped window definitions over a main frame and a scratch drawing.
// Messages and message boxes are collected instead of shown, so that tests can compare them and no
// box waits for a user.
class Dialog : public kvforms_test::ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(windows.open(dbs.dir(), KV_WINDOWS_SHIPPED));
        myCreateFrame(&main_, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main_, nullptr);
        kvui::showWindow(main_, kvui::SW_SHOWNORMAL);
        stem_ = ::testing::TempDir() + "regdialog_" + std::to_string(::getpid());
        drawing_ = std::make_unique<kvtest::ScratchDatabase>(stem_);
        // The list window and the dialog record are global and outlive a test; without the reset,
        // names chosen by one test would be there for the next.
        kv::parts::resetListWindow();
        abRegDialog = {};
        ASSERT_EQ(abSelectDbSlot(1), 0);
        // The sink captures nothing, so it cannot reach the fixture's members and stores into a
        // function-local static list instead.
        b1SetMessageSink([](const char* routine, int32_t number, int32_t) {
            messages().push_back(std::string(routine) + " " + std::to_string(number));
        });
        // The list is shared by the tests, so entries of an earlier one, or of this setup, are
        // dropped here.
        messages().clear();
        // The handler holds `this`, so TearDown has to remove it before the fixture is destroyed.
        kvui::headless::setIdleHandler([this] { return kvtest::answerMessageBox(boxes_); });
    }
    void TearDown() override
    {
        kvui::headless::setIdleHandler(nullptr);
        b1SetMessageSink(nullptr);
        // Some tests leave window 23 open and others have it closed by the code they run, so its
        // state is asked first.
        int32_t open = 0;
        bxWindowOpenState(23, &open);
        if (open) bxCloseWindow(23);
        // The database object is released before its two files are deleted.
        drawing_.reset();
        std::remove((stem_ + ".mst").c_str());
        std::remove((stem_ + ".wrk").c_str());
        windows.close();
        ToolkitTest::TearDown();
    }
    static std::vector<std::string>& messages()
    {
        static std::vector<std::string> m;
        return m;
    }
    // Box 1 holds the classes and box 2 the part names. The handle is null if the lookup does not
    // set it.
    static kvui::Hwnd combo(int32_t f)
    {
        kvui::Hwnd h = nullptr;
        bxControlHandle(23, 2, f, &h);
        return h;
    }
    // The entries of combo box f, and its selection.
    static std::vector<std::string> entries(int32_t f)
    {
        std::vector<std::string> out;
        const int32_t n = myComboCount(combo(f));
        for (int32_t i = 0; i < n; ++i) {
            char text[128] = {};
            int32_t length = 0;
            // The entry is built from the reported length, not from a terminator.
            myComboGetText(combo(f), i, text, sizeof text, &length);
            out.emplace_back(text, size_t(length));
        }
        return out;
    }
    static int32_t selected(int32_t f)
    {
        int32_t index = -1;
        myComboGetSel(combo(f), &index);
        return index;
    }
    // Registers 部品from to 部品to, both included, in the class 分類1, which is made when it does not
    // exist. A failed ASSERT leaves just this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void addParts(int32_t from, int32_t to)
    {
        int32_t cls = 0;
        ASSERT_EQ(abFindOrAddClass("分類1", -1, 1, &cls), 0);
        for (int32_t n = from; n <= to; ++n) {
            const std::string name = "部品" + std::to_string(n);
            int32_t id = 0;
            ASSERT_EQ(abRegisterName(name.c_str(), int32_t(name.size()), &id), 0) << name;
        }
    }
    // A press on the cell of pane 1.
    static int32_t press(int32_t field, int32_t row, int32_t column)
    {
        // The answers the tests see are 0 for accepted, 1 for cancelled and 2 for stay open.
        return kv::parts::dialogPress(23, 1, field, row, column);
    }

    kvtest::ShippedWindows windows;
    std::vector<std::string> boxes_;

private:
    Hwnd main_ = nullptr;
    std::string stem_;
    std::unique_ptr<kvtest::ScratchDatabase> drawing_;
};

// Entry 0 is 新規, for a new name, and entry 1 the proposed default. The default is the one
// selected, so OK works without typing.
TEST_F(Dialog, WithoutClassesTheFirstClassAndTheFirstNameAreOffered)
{
    ASSERT_EQ(abDialogFill(0), 0);
    EXPECT_EQ(entries(1), (std::vector<std::string>{"新規", "分類1"}));
    EXPECT_EQ(selected(1), 1);
    EXPECT_EQ(entries(2), (std::vector<std::string>{"新規", "部品1"}));
    EXPECT_EQ(selected(2), 1);
    EXPECT_EQ(std::string(abRegDialog.className, size_t(abRegDialog.classLength)), "分類1");
    EXPECT_EQ(std::string(abRegDialog.partName, size_t(abRegDialog.partLength)), "部品1");
}

TEST_F(Dialog, TheFreeNameFollowsTheTakenOnesAndOtherClassesAreListedWithoutReservedOnes)
{
    // With 部品1 to 部品3 taken, the first free name is 部品4. It is put at index 1, ahead of the taken
    // names, and selected.
    ASSERT_NO_FATAL_FAILURE(addParts(1, 3));
    int32_t id = 0;
    // 窓 is the reserved class: it is added like 家具 but must not turn up in the class box.
    ASSERT_EQ(abAddClassIn(1, 1, "窓", -1, &id), 0);
    ASSERT_EQ(abFindOrAddClass("家具", -1, 1, &id), 0);
    ASSERT_EQ(abDialogFill(0), 0);
    EXPECT_EQ(entries(1), (std::vector<std::string>{"新規", "分類1", "家具"}));
    EXPECT_NE(abRegDialog.classId, 0);
    EXPECT_EQ(entries(2), (std::vector<std::string>{"新規", "部品4", "部品1", "部品2", "部品3"}));
    EXPECT_EQ(selected(2), 1);
}

TEST_F(Dialog, WhenEveryFreeNameIsTakenOnlyNewIsOffered)
{
    // The proposed numbers end at 999. With all of them taken the fill returns 2, and the name is
    // left empty rather than set to a taken one.
    ASSERT_NO_FATAL_FAILURE(addParts(1, 999));
    EXPECT_EQ(abDialogFill(0), 2);
    EXPECT_EQ(entries(2), (std::vector<std::string>{"新規"}));
    EXPECT_EQ(abRegDialog.partLength, 0);
}

TEST_F(Dialog, TypedNamesAreRefusedWhenEmptyOrReservedAndOtherwiseTakenOnce)
{
    ASSERT_NO_FATAL_FAILURE(addParts(1, 1));
    int32_t id = 0;
    ASSERT_EQ(abFindOrAddClass("家具", -1, 1, &id), 0);
    ASSERT_EQ(abDialogFill(0), 0);
    // The reserved name is refused although this test never added such a class, so the check does
    // not depend on the database. Both refusals return 3 and differ in the message number: 17 for
    // reserved, 32 for empty.
    EXPECT_EQ(kv::parts::dialogTypedName(1, "窓", int32_t(std::strlen("窓"))), 3);
    EXPECT_EQ(kv::parts::dialogTypedName(1, "", 0), 3);
    EXPECT_EQ(messages(), (std::vector<std::string>{"部品名 17", "部品名 32"}));
    EXPECT_EQ(selected(1), 1);  // the dialog stays as it was

    // An existing class is selected where it stands, not added twice.
    EXPECT_EQ(kv::parts::dialogTypedName(1, "家具", int32_t(std::strlen("家具"))), 2);
    EXPECT_EQ(entries(1), (std::vector<std::string>{"新規", "分類1", "家具"}));
    EXPECT_EQ(selected(1), 2);
    // An existing class brings its id along. The new class below has id 0, as typing a name does
    // not yet add it to the database.
    EXPECT_EQ(abRegDialog.classId, id);
    // A new class takes the place of "新規".
    EXPECT_EQ(kv::parts::dialogTypedName(1, "照明", int32_t(std::strlen("照明"))), 2);
    EXPECT_EQ(entries(1), (std::vector<std::string>{"照明", "分類1", "家具"}));
    EXPECT_EQ(abRegDialog.classId, 0);
    EXPECT_EQ(std::string(abRegDialog.className, size_t(abRegDialog.classLength)), "照明");
    // 部品1 is free here although 分類1 has one: names are counted within their class, and a new class
    // has none.
    EXPECT_EQ(entries(2), (std::vector<std::string>{"新規", "部品1"}));
}

TEST_F(Dialog, ChoosingAClassInItsBoxRefillsTheNamesAndAnotherControlIsInvalid)
{
    ASSERT_NO_FATAL_FAILURE(addParts(1, 2));
    int32_t other = 0;
    ASSERT_EQ(abFindOrAddClass("家具", -1, 1, &other), 0);
    ASSERT_EQ(abDialogFill(0), 0);
    ASSERT_EQ(entries(1), (std::vector<std::string>{"新規", "分類1", "家具"}));
    ASSERT_EQ(entries(2), (std::vector<std::string>{"新規", "部品3", "部品1", "部品2"}));
    // Setting the selection from code does not run the dialog's own handling, so the test fills in
    // the event state and passes the event itself.
    myComboSetSel(combo(1), 2);
    myEventState().control = combo(1);
    int32_t event = kEvComboSelect;
    EXPECT_EQ(abDialogEvent(23, &event), 2);
    // A handled event is set to -1 so that the caller does not process it again.
    EXPECT_EQ(event, -1);
    EXPECT_EQ(abRegDialog.classId, other);
    EXPECT_EQ(entries(2), (std::vector<std::string>{"新規", "部品1"}));  // the free name of the empty class
    // The name box stores its choice; an event of another control is refused.
    myComboSetSel(combo(2), 1);
    myEventState().control = combo(2);
    event = kEvComboSelect;
    EXPECT_EQ(abDialogEvent(23, &event), 2);
    EXPECT_EQ(std::string(abRegDialog.partName, size_t(abRegDialog.partLength)), "部品1");
    // A select event whose control is neither box is answered with 3.
    myEventState().control = nullptr;
    event = kEvComboSelect;
    EXPECT_EQ(abDialogEvent(23, &event), 3);
    event = kEvComboSelect;
    // For another window the answer is -1 and the event keeps its value, so that it can still be
    // handled elsewhere.
    EXPECT_EQ(abDialogEvent(24, &event), -1);
    EXPECT_EQ(event, kEvComboSelect);
}

TEST_F(Dialog, OkWithAnEmptyNameShowsTheBoxAndWaitsAndCancelEnds)
{
    ASSERT_EQ(abDialogFill(0), 0);
    // Index -1 clears the selection, which leaves the name empty. OK then shows the box and
    // returns 2; once a name is selected again, the same press returns 0.
    myComboSetSel(combo(2), -1);
    EXPECT_EQ(press(1, 1, 1), 2);
    EXPECT_EQ(boxes_, (std::vector<std::string>{"入力データが不正です。再度入力して下さい。"}));
    myComboSetSel(combo(2), 1);
    EXPECT_EQ(press(1, 1, 1), 0);
    EXPECT_EQ(press(1, 1, 2), 1);
}

TEST_F(Dialog, NamesComeBackWholeOrNotAtAll)
{
    ASSERT_EQ(abDialogFill(0), 0);
    const std::string cls = "分類1", name(40, 'N');
    ASSERT_EQ(kv::parts::dialogTypedName(2, name.c_str(), int32_t(name.size())), 2);
    char c[256], n[256];
    int32_t cl = 0, nl = 0;
    EXPECT_EQ(abDialogResult(c, 256, &cl, n, 256, &nl), 0);
    EXPECT_EQ(std::string(c, size_t(cl)), cls);
    // After the name the buffer goes on with a blank, not a terminator, so callers must use the
    // length.
    EXPECT_EQ(c[cl], ' ');
    EXPECT_EQ(std::string(n, size_t(nl)), name);

    // A name longer than its buffer is never handed on cut.
    ASSERT_EQ(abDialogFill(0), 0);
    ASSERT_EQ(kv::parts::dialogTypedName(2, name.c_str(), int32_t(name.size())), 2);
    messages().clear();
    // The 40 characters do not fit into 30. The call returns 32, sets the length to 0 and reports
    // the same number as a message.
    EXPECT_EQ(abDialogResult(c, 256, &cl, n, 30, &nl), 32);
    EXPECT_EQ(nl, 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{"abDialogResult 32"}));
}

#endif

}  // namespace regdialog_test

#if defined(KV_WINDOWS_SHIPPED)
namespace regdialog_test {

// One step of a scripted session. Source 23 is the dialog window and -1 a view; `before` runs just
// as the step is handed out, to change the dialog at that moment.
struct Input {
    int32_t source, event;
    double point[3];
    int32_t mouseKeys = 0;
    std::function<void()> before = {};
};
// Global because the tool takes `scripted` as a plain function, which has no fixture to reach.
std::deque<Input> gInputs;
int32_t scripted(bool, int32_t* source, int32_t* event, double* point)
{
    // An exhausted script hands out source 0 and event 999 and leaves the point unset.
    if (gInputs.empty()) {
        *source = 0;
        *event = 999;
        return 0;
    }
    // Copied, since the pop destroys the front element. Popping before `before` runs also lets
    // that function queue further steps.
    Input in = gInputs.front();
    gInputs.pop_front();
    if (in.before) in.before();
    *source = in.source;
    *event = in.event;
    std::copy(in.point, in.point + 3, point);
    // The mouse keys do not go through the parameters but through the shared event state.
    myEventState().mouseKeys = static_cast<uint32_t>(in.mouseKeys);
    return 0;
}

// Dialog with the tool's input replaced by the script. The dialog is filled first, which leaves
// both boxes at index 1, the state the cancel test expects to get back.
class FrameTool : public Dialog {
protected:
    void SetUp() override
    {
        Dialog::SetUp();
        gInputs.clear();
        kv::parts::setToolInput(scripted);
        ASSERT_EQ(abDialogFill(0), 0);
    }
    void TearDown() override
    {
        // The tool gets its own input back while the dialog still exists.
        kv::parts::setToolInput(nullptr);
        Dialog::TearDown();
    }
};

TEST_F(FrameTool, CancellingPutsBothSelectionsBack)
{
    // Both boxes are moved to 新規 after the tool has started, right before its cancel event
    // arrives. Finding index 1 again shows that the tool remembered the selections at its start.
    gInputs.push_back({23, 15, {}, 0, [] {
                           myComboSetSel(combo(1), 0);
                           myComboSetSel(combo(2), 0);
                       }});
    double frame[12] = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t window = 0, event = 0;
    EXPECT_EQ(abtipz(frame, &window, &event), 1);
    EXPECT_EQ(selected(1), 1);
    EXPECT_EQ(selected(2), 1);
}

TEST_F(FrameTool, DraggingTheNegativeZHalfAxisUpTurnsZDownAndADoubleClickAccepts)
{
    // The origin is at z = 3, so the press at z = -997 picks the -Z handle and the release at z =
    // 503 points that handle up. Z becomes 0 0 -1, and since the turn is about Y, X flips to -1 0
    // 0 while Y and the origin stay.
    gInputs.push_back({-1, 1, {1, 2, 3 - 1000}});  // on the -Z half-axis
    gInputs.push_back({-1, 4, {1, 2, 3 + 500}});   // released above the origin
    gInputs.push_back({-1, 7, {0, 0, 0}});
    double frame[12] = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t window = 0, event = 0;
    ASSERT_EQ(abtipz(frame, &window, &event), 0);
    const double want[12] = {1, 2, 3, -1, 0, 0, 0, 1, 0, 0, 0, -1};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(frame[i], want[i], 1e-12) << i;
}

TEST_F(FrameTool, AReleaseOnTheOriginOfAnAxisReportsAndAcceptsTheFrameAsShown)
{
    gInputs.push_back({-1, 1, {0, 1000, 0}});  // on the +Y half-axis
    // A release on the origin gives the axis no direction to turn to. The tool reports 10106 and
    // returns 0 with the frame unchanged, although the script holds no double click.
    gInputs.push_back({-1, 4, {0, 0, 0}});     // released on the origin: no direction
    double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t window = 0, event = 0;
    ASSERT_EQ(abtipz(frame, &window, &event), 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{"abtipz 10106"}));
    EXPECT_EQ(frame[7], 1.0);
}

TEST_F(FrameTool, APressBesideTheFrameGoesOnAndAnotherViewEventCancels)
{
    // A press that hits no handle neither ends the tool nor moves the frame; the double click
    // after it is still read and accepts.
    gInputs.push_back({-1, 1, {500, 500, 0}});  // beside the frame
    gInputs.push_back({-1, 7, {0, 0, 0}});
    double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t window = 0, event = 0;
    EXPECT_EQ(abtipz(frame, &window, &event), 0);
    gInputs.push_back({-1, 30, {}});  // a key: the next pick
    gInputs.push_back({-1, 3, {}});   // the right button
    EXPECT_EQ(abtipz(frame, &window, &event), 1);
    // The empty queue proves that the key did not end the tool and that it was the right button
    // that cancelled.
    EXPECT_TRUE(gInputs.empty());
}

TEST_F(FrameTool, RegisteringHandsBackTheNamesOnAcceptAndNothingOnCancel)
{
    // The frame is left uninitialised on purpose: the call has to fill it, and the ones at 3 and
    // 11 are X and Z of the world axes.
    double frame[12];
    char cls[256], name[256];
    int32_t cl = -1, nl = -1, window = 0, event = 0;
    gInputs.push_back({-1, 7, {0, 0, 0}});
    ASSERT_EQ(abRegisterDialog(nullptr, 0, frame, cls, 256, &cl, name, 256, &nl, &window, &event), 0);
    EXPECT_EQ(std::string(cls, size_t(cl)), "分類1");
    EXPECT_EQ(std::string(name, size_t(nl)), "部品1");
    EXPECT_EQ(frame[3], 1.0);
    EXPECT_EQ(frame[11], 1.0);
    // Starts at 1 so that a query which sets nothing fails the check. The dialog window must be
    // closed after accepting and after cancelling alike.
    int32_t open = 1;
    bxWindowOpenState(23, &open);
    EXPECT_EQ(open, 0);

    gInputs.push_back({23, 15, {}});
    // Cancelling returns 140 and sets both lengths to 0, overwriting those of the accepted run
    // before it.
    EXPECT_EQ(abRegisterDialog(nullptr, 0, frame, cls, 256, &cl, name, 256, &nl, &window, &event), 140);
    EXPECT_EQ(cl, 0);
    EXPECT_EQ(nl, 0);
    bxWindowOpenState(23, &open);
    EXPECT_EQ(open, 0);
}

}  // namespace regdialog_test
#endif
