// The frame tool's loop on headless view windows: the point input reads a
// scripted event queue, so the presses, moves and releases of a placement
// go through the same driver a user's mouse does. Window 1 is a plan of
// 200 x 100 pixels whose pixel (100, 50) is the model origin, one unit a
// pixel, y upwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "graphics/coordsys.h"
#include "graphics/generators.h"
#include "graphics/services.h"
#include "hlwa6/matrix.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/height.h"
#include "input/pick.h"
#include "input/services.h"
#include "input/snaprecord.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "pointinput_fixture.h"
#include "parts/placement.h"
#include "parts/register.h"
#include "view/capture.h"
#include "view/dispoverlay.h"
#include "view/toolkithooks.h"
#include "view/workplane.h"
#include "window/events.h"

namespace frameloop_test {

using kvtest::ScriptedEvent;

// Twelve numbers make a frame: the origin at 0 to 2, then the X, Y and Z axes at 3, 6 and 9. The
// checks below index by this layout, so frame + 9 is the Z axis.
constexpr double kWorld[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kPi = std::acos(-1.0);

// The overlay items shown at each read of an event.
std::vector<size_t> gShownAtRead;
// The count is taken before the event is handed on, so entry i shows what the handling of the
// events before it left on screen. Entry 0 is the state at the first read and entry 1 what the
// first event drew.
void recordingRead(int32_t* source, int32_t* code)
{
    gShownAtRead.push_back(kvview::overlayItems().size());
    kvtest::ScriptedEvents::readEvent(source, code);
}

// What one run of the loop gave back. The tests take event -1 as a finished placement; any other
// value is the event that ended the loop.
struct Placed {
    int32_t status = -99, source = 0, event = 0;
    double frame[12] = {};
    double point[3] = {};
};

// Each test scripts the events for one or more runs and checks the frame that comes back. The
// services, generators and height settings bound here are process-wide, so SetUp puts them in a
// known state and TearDown unbinds or resets them for the next test.
class FrameLoop : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        kvview::overlayReset();
        gShownAtRead.clear();
        partstest::setPointInputPrograms(dir_.file("store.src"));
        // An ASSERT that fails inside a called function leaves only that function, so SetUp has to
        // look for the failure itself before it goes on.
        if (HasFatalFailure()) return;
        // Past the script a sub-window's message: the tool leaves with it
        // rather than waiting for ever.
        kvtest::ScriptedEvents::reset({151, 1300});
        ViewServices s{};
        const kv::view::HostHooks host = partstest::pointInputHost();
        kvtest::ScriptedEvents::install(s);
        // The recording reader goes in after install, so that it is the one in the table when the
        // services are set. It passes each read on to the scripted queue.
        s.readEvent = recordingRead;
        awSetViewServices(&s);
        kv::view::setHostHooks(&host);
        // The table in force is copied and two entries changed, which keeps its other services as
        // they were.
        GraphicsServices g = graphicsServices();
        g.aqSnapStream = aqSnapBuffer;
        g.aqGrowSnapStream = aqSnapBufferGrow;
        setGraphicsServices(&g);
        ASSERT_EQ(aqSnapBufferInit(), 0);
        // The axes cross is a coordinate-system element, drawn as the
        // program binds its generator.
        AgGenerators gen = agGenerators();
        gen.agCoordSysAxes3 = agCoordSysAxes3;
        gen.agCoordSysAxes2 = agCoordSysAxes2;
        agSetGenerators(&gen);
        mySetButtonUpEvents(0);
        mySetMotionEvents(0);
        aqSetHeightMode(1);
        aqSetHeightState(1, nullptr);
        // The point input's projection guides stay drawn after its pick
        // returns, until its next pick: they are not the loop's previews.
        ProjGuideOption = 0;
        ASSERT_EQ(fake(1, 3, 1), 1);
        awCurWin = 1;
    }
    // The bindings made in this class are taken down first and the base fixture's windows last,
    // the reverse of SetUp.
    void TearDown() override
    {
        aqSetHeightMode(1);
        aqSetHeightState(1, nullptr);
        ProjGuideOption = 1;
        agSetGenerators(nullptr);
        aqSetInputServices(nullptr);
        setGraphicsServices(nullptr);
        kvview::overlayReset();
        ViewWindows::TearDown();
    }

    // Runs the loop once over the given events. The start frame is copied, since the loop writes
    // its result into the frame it is passed and kWorld has to stay the identity. An empty stream
    // goes in as null with length 0. The queue is replaced as a whole, so events left over from an
    // earlier run cannot leak into this one.
    static Placed place(int32_t mode, std::deque<ScriptedEvent> events, const double* start = kWorld,
                        const std::vector<double>& stream = {})
    {
        kvtest::ScriptedEvents::queue = std::move(events);
        Placed p;
        std::copy(start, start + 12, p.frame);
        p.status = abtipa(mode, stream.empty() ? nullptr : stream.data(), int32_t(stream.size()), p.frame, &p.source,
                          &p.event, p.point);
        return p;
    }

    kvtest::TempDir dir_;
};

void expectVec(const double* got, double x, double y, double z, const char* what)
{
    EXPECT_NEAR(got[0], x, 1e-9) << what;
    EXPECT_NEAR(got[1], y, 1e-9) << what;
    EXPECT_NEAR(got[2], z, 1e-9) << what;
}
double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

constexpr int32_t kDown = kEvLeftDown, kUp = kEvLeftUp, kMove = kEvMouseMove;

TEST_F(FrameLoop, TheDirectionTakesNoPointWithinFivePixelsOfTheOriginUntilTheCursorHasLeftIt)
{
    const double r = std::sqrt(0.5);
    struct Case {
        const char* what;
        int32_t mode;
        std::deque<ScriptedEvent> events;
        double x[3];
    };
    // Pixel y runs down and model y up. The release at (102, 47) is 2 right and 3 up of the
    // origin, sqrt(13) = 3.6 pixels off, and is not taken. The one at (102, 48) is only sqrt(8) =
    // 2.8 off, but it follows a move 40 pixels away, so it counts and gives the direction (2, 2),
    // which is (r, r) at unit length.
    const Case cases[] = {
        {"a release 3.6 px off keeps the plane's direction",
         1,
         {{401, kDown, 100, 50}, {401, kUp, 102, 47}},
         {1, 0, 0}},
        {"the same without face correction", 0, {{401, kDown, 100, 50}, {401, kUp, 102, 47}}, {1, 0, 0}},
        {"a release 40 px up turns X up", 1, {{401, kDown, 100, 50}, {401, kUp, 100, 10}}, {0, 1, 0}},
        {"once the drag has left, a point near the origin counts",
         1,
         {{401, kDown, 100, 50}, {401, kMove, 103, 50}, {401, kMove, 100, 10}, {401, kUp, 102, 48}},
         {r, r, 0}},
        {"three points: a press 3 px off is not the direction; a tilt press in the plan's own plane ends",
         2,
         {{401, kDown, 100, 50}, {401, kDown, 103, 50}, {401, kDown, 100, 10}, {401, kDown, 60, 50}},
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Placed p = place(c.mode, c.events);
        EXPECT_EQ(p.status, 0);
        EXPECT_EQ(p.event, -1) << "placed";
        // An empty queue shows that the loop read the whole script, so it did not end early on a
        // press it should have passed over.
        EXPECT_TRUE(kvtest::ScriptedEvents::queue.empty());
        expectVec(p.frame, 0, 0, 0, "origin");
        expectVec(p.frame + 3, c.x[0], c.x[1], c.x[2], "X");
        expectVec(p.frame + 9, 0, 0, 1, "Z");
        // With Z = (0, 0, 1) the product comes down to (-Xy, Xx, 0): X = (0, 1, 0) expects Y =
        // (-1, 0, 0).
        double y[3] = {c.x[1] * -1, c.x[0], 0};  // Z x X
        expectVec(p.frame + 6, y[0], y[1], y[2], "Y");
    }
}

TEST_F(FrameLoop, AFrameTurned30DegreesKeepsItsTurnOnTheWorkPlaneOfAnotherWindow)
{
    // Window 2's work plane rises 200 and slopes 30 degrees about X.
    ASSERT_EQ(fake(2, 3, 1), 2);
    const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
    const double sloped[12] = {0, 0, 200, 1, 0, 0, 0, c30, s30, 0, -s30, c30};
    awSetWorkPlane(2, sloped, 3);
    double plane2[12];
    awGetWorkPlane(2, plane2);
    // The checks below compare with the plane as read back, so this makes sure first that the
    // slope was really taken; a level plane would have 1 here.
    ASSERT_NEAR(plane2[11], c30, 1e-12);

    const double turned[12] = {0, 0, 0, c30, s30, 0, -s30, c30, 0, 0, 0, 1};
    struct Case {
        const char* what;
        const double* start;
        std::deque<ScriptedEvent> events;
        int32_t window;
        double angle;
    };
    // The script's sources 401 and 402 belong to windows 1 and 2. The first two cases cross
    // between the windows before the press, and the plane of the window pressed in decides the
    // result, not the one the cursor started on.
    const Case cases[] = {
        {"followed from the plan onto window 2",
         turned,
         {{401, kMove, 100, 50}, {402, kMove, 120, 60}, {402, kDown, 120, 60}, {402, kUp, 120, 60}},
         2,
         kPi / 6},
        {"and back onto the plan",
         turned,
         {{402, kMove, 120, 60}, {401, kMove, 130, 40}, {401, kDown, 130, 40}, {401, kUp, 130, 40}},
         1,
         kPi / 6},
        {"an unturned frame takes window 2's plane as it is",
         kWorld,
         {{401, kMove, 100, 50}, {402, kDown, 120, 60}, {402, kUp, 120, 60}},
         2,
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Placed p = place(1, c.events, c.start);
        ASSERT_EQ(p.status, 0);
        ASSERT_EQ(p.event, -1);
        // A placement reports its window as a negative number, so a press from source 402 comes
        // back as -2.
        EXPECT_EQ(p.source, -c.window);
        double plane[12];
        awGetWorkPlane(c.window, plane);
        expectVec(p.frame + 9, plane[9], plane[10], plane[11], "Z is the plane's");
        // The offset from the plane's origin has no part along the plane's normal exactly when the
        // point lies in the plane.
        const double off[3] = {p.frame[0] - plane[0], p.frame[1] - plane[1], p.frame[2] - plane[2]};
        EXPECT_NEAR(dot(off, plane + 9), 0, 1e-6) << "the origin lies on the plane";
        EXPECT_NEAR(dot(p.frame + 3, p.frame + 9), 0, 1e-9) << "X lies in the plane";
        // The turn is kept as an angle against the work plane: pi / 6 goes in with the start frame
        // and has to come out on either plane.
        EXPECT_NEAR(m_a6mtmagl(p.frame), c.angle, 1e-9);
        if (c.angle == 0.0) expectVec(p.frame + 3, plane[3], plane[4], plane[5], "X is the plane's");
    }
}

TEST_F(FrameLoop, ModeElevenKeepsTheHeightSettingsForTheFirstAttemptOnly)
{
    // In an axonometric window a point keeps to the height plane; a plan
    // puts every point back on its work plane.
    ASSERT_EQ(fake(3, 3, 6), 3);
    struct Case {
        const char* what;
        int32_t mode;
        std::deque<ScriptedEvent> events;
        double z;
    };
    // The four cases press at the same pixel, so the height settings in force at the press alone
    // decide between z = 300 and z = 0. In the last two, the first press opens the direction step,
    // the cancel or Esc drops that attempt, and the second press places without the height plane.
    const Case cases[] = {
        {"mode 11 places on the height plane", 11, {{403, kDown, 107, 43}, {403, kUp, 107, 43}}, 300},
        {"mode 1 starts with free height", 1, {{403, kDown, 107, 43}, {403, kUp, 107, 43}}, 0},
        {"after a cancel in the direction step the new attempt is free",
         11,
         {{403, kDown, 107, 43}, {403, 3, 107, 43}, {403, kDown, 107, 43}, {403, kUp, 107, 43}},
         0},
        {"Esc there counts as the cancel",
         11,
         {{403, kDown, 107, 43}, {403, 30, 107, 43, 27}, {403, kDown, 107, 43}, {403, kUp, 107, 43}},
         0},
    };
    const double heightPlane[6] = {0, 0, 300, 0, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, so that a run which failed to put the settings back cannot
        // spoil the next one.
        aqSetHeightMode(2);
        aqSetHeightState(3, heightPlane);
        const Placed p = place(c.mode, c.events);
        ASSERT_EQ(p.status, 0);
        ASSERT_EQ(p.event, -1);
        EXPECT_NEAR(p.frame[2], c.z, 1e-6);
        // Both start at 0, which is neither expected value, so a getter that wrote nothing would
        // fail the checks.
        int32_t mode = 0, state = 0;
        double record[64] = {};
        aqGetHeightMode(&mode);
        aqGetHeightState(&state, record);
        EXPECT_EQ(mode, 2) << "the height settings put back";
        EXPECT_EQ(state, 3);
        expectVec(record, 0, 0, 300, "the height plane's point");
    }
}

TEST_F(FrameLoop, TheRubberBandShowsTheAxesCrossAndTheStreamAndLeavesNothingBehind)
{
    // One line element: its first word packs the code 5 and the count 6 as two integers, and six
    // coordinates follow. The bytes are copied, not converted, so the word's value as a double
    // means nothing.
    const int32_t h[2] = {5, 6};
    double line = 0;
    std::memcpy(&line, h, sizeof line);
    const std::vector<double> stream = {line, 0, 0, 0, 20, 10, 0};
    const std::deque<ScriptedEvent> events = {{401, kMove, 120, 40}, {401, kDown, 120, 40}, {401, kUp, 120, 40}};

    const Placed bare = place(1, events);
    ASSERT_EQ(bare.event, -1);
    // Entry 1 is read next, so the list must be known to hold it.
    ASSERT_GE(gShownAtRead.size(), 2u);
    const size_t axes = gShownAtRead[1];
    EXPECT_GT(axes, 0u) << "the axes cross follows the move";
    EXPECT_TRUE(kvview::overlayItems().empty());

    gShownAtRead.clear();
    const Placed withStream = place(1, events, kWorld, stream);
    ASSERT_EQ(withStream.event, -1);
    // Pixel (120, 40) is 20 right of and 10 above the pixel of the model origin, hence (20, 10).
    expectVec(withStream.frame, 20, 10, 0, "origin");
    ASSERT_GE(gShownAtRead.size(), 2u);
    EXPECT_GT(gShownAtRead[1], axes) << "the stream beside the cross";
    EXPECT_TRUE(kvview::overlayItems().empty()) << "every preview erased on the way out";
}

TEST_F(FrameLoop, ABaseFrameStartsFromTheIdentityAndEndsOnAPlacementACancelOrAnotherWindow)
{
    constexpr int32_t kAnyWindow = -99;
    struct Case {
        const char* what;
        std::deque<ScriptedEvent> events;
        int32_t window, event;
    };
    // The call returns 0 in all four cases; how it ended is told by the event alone: -1 for a
    // placement, 3 for a cancel, or the other window's own event passed out with its source.
    const Case cases[] = {
        {"a click places it", {{401, kDown, 120, 40}, {401, kUp, 120, 40}}, -1, -1},
        {"the side and class lists' events are passed over, a close closes",
         {{5, kDown, 10, 10}, {6, kEvClose, 0, 0}, {401, kDown, 120, 40}, {401, kUp, 120, 40}},
         -1,
         -1},
        {"Esc at the position cancels", {{401, 30, 120, 40, 27}}, kAnyWindow, 3},
        {"another window's event", {{152, kDown, 10, 10}}, 152, kDown},
    };
    const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::ScriptedEvents::queue = c.events;
        // The frame comes in moved and turned 30 degrees, so the identity axes expected below
        // cannot be left over from the input.
        double frame[12] = {5, 5, 5, c30, s30, 0, -s30, c30, 0, 0, 0, 1};
        int32_t window = 0, event = 0;
        double point[3] = {};
        EXPECT_EQ(abPickBaseFrame(frame, &window, &event, point), 0);
        if (c.window != kAnyWindow) {
            EXPECT_EQ(window, c.window);
        }
        EXPECT_EQ(event, c.event);
        EXPECT_TRUE(kvtest::ScriptedEvents::queue.empty());
        // Only a placement defines the frame checked below.
        if (c.event != -1) continue;
        expectVec(frame, 20, 10, 0, "origin");
        expectVec(frame + 3, 1, 0, 0, "X, not the turn it came with");
        expectVec(frame + 6, 0, 1, 0, "Y");
    }
}

}  // namespace frameloop_test
