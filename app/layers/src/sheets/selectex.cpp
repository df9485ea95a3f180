// The pick input: the plain pick loop of the edit commands, or with the
// extended selection on a pick, window, polygon or segment under the program
// "B0INPCW", whose commands set and read the shape and the region mode.
//
// Invariants
//  - Every way out of b0inpCW puts back the hold flag and the mouse-move
//    switch, erases its overlay, switches overlays off and pulls the program
//    it pushed.
//  - b0inpCW2 never enters more than capacity - 1 points: the slot after
//    the last one holds the cursor point of the rubber overlay.
//  - A key handed out is one the edit commands' region pick gave.
#include "edit/api.h"
#include "layers/selectex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "db/coordsys.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "hlwa6/distance.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/height.h"
#include "internal.h"
#include "layers/table.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "shell/driver.h"
#include "view/dispoverlay.h"
#include "view/transform.h"
#include "window/events.h"

extern "C" {
// 0 sends b0SelectInput() to the plain pick loop, anything else to b0inpCW().
int32_t SelectExOn = 0;
}

namespace kv::layers {

namespace {

constexpr char kProgram[] = "B0INPCW";
constexpr char kPopup[] = "POPINPEX";
constexpr int32_t kClosedPolyline = 8;
constexpr int32_t kMaxArguments = 20;
constexpr int32_t kBufferPoints = 100;
constexpr int32_t kBackspaceKey = 8, kEnterKey = 13, kEscKey = 27;
// Events of the point input.
constexpr int32_t kClick = 1, kRight = 3, kRelease = 4, kMove = 10, kKey = 30, kMove2 = 31,
                  kText = 999, kNone = -1;

// The program's number, looked up on the first run and kept; 0 makes the next run look again.
int32_t gProgram = 0;
// When set, takes the place of the input calls. The key and shift state it reports are remembered
// below, and selectKeyValue() and selectShiftDown() then answer from there.
SelectReader gReader = nullptr;
int32_t gLastKey = 0;
bool gLastShift = false;

bool isMove(int32_t code) { return code == kMove || code == kMove2; }

// Kind 2 asks for a figure pick, 1 for a snapped point, anything else for a plain point. The event
// is cleared first, so fields the chosen call does not fill stay at their defaults.
int32_t readEvent(int32_t kind, SelectEvent* e)
{
    *e = SelectEvent{};
    if (gReader) {
        const int32_t status = gReader(kind, e);
        gLastKey = e->value;
        gLastShift = e->shift;
        return status;
    }
    int32_t status = 0;
    if (kind == 2) status = aqPick(&e->window, &e->code, e->point, e->keys, 20, &e->count);
    else if (kind == 1) status = aqPointSnap(&e->window, &e->code, e->point);
    else status = aqPoint(&e->window, &e->code, e->point);
    bxEventValue(&e->value);
    e->count = std::clamp(e->count, 0, 20);
    return status;
}

// A key event's key, with Esc also as its own code.
int32_t keyOf(const SelectEvent& e) { return e.code == kKey || e.code == kMove2 ? e.value : 0; }

// Shows the popup of the input extension; false when there is none.
bool showPopup()
{
    int32_t menu = 0;
    bnFindCommand(kPopup, static_cast<int32_t>(std::strlen(kPopup)), &menu);
    if (menu == 0) return false;
    bnPopupMenu(menu, 0);
    return true;
}

// Puts two 32-bit numbers side by side into the eight bytes of one double, as the first word of an
// overlay stream. It is a bit copy and not a value to calculate with.
double packHeader(int32_t code, int32_t count)
{
    const int32_t head[2] = {code, count};
    double word = 0;
    std::memcpy(&word, head, sizeof word);
    return word;
}

// The rubber overlay of one window: a closed polyline of the points given.
class Overlay {
public:
    ~Overlay() { erase(); }
    void show(int32_t window, const double* points, int32_t n)
    {
        // Each call replaces the last drawing; with fewer than two points the old one goes and
        // nothing takes its place.
        erase();
        if (n < 2) return;
        std::vector<double> stream;
        // The count is in numbers, not points: a window's four corners give 12, and the stream is
        // 13 long.
        stream.push_back(packHeader(kClosedPolyline, 3 * n));
        stream.insert(stream.end(), points, points + 3 * n);
        aoOverlayAddWin(window, stream.data(), static_cast<int32_t>(stream.size()), &id_);
    }
    void erase()
    {
        if (id_ != 0) aoOverlayErase(id_);
        // Zeroed so that a second erase does nothing; the end of a run erases twice, once in
        // ~SelectRun() and once in ~Overlay().
        id_ = 0;
    }

private:
    int32_t id_ = 0;
};

// The program on the stack, the input switches and the overlay of one run.
class SelectRun {
public:
    // Reads the two switches before b0inpCW() changes them; the object must therefore exist ahead
    // of the first aqSetHoldFlag().
    SelectRun()
    {
        aqGetHoldFlag(&hold_);
        myGetMotionEvents(&motion_);
    }
    ~SelectRun()
    {
        mySetMotionEvents(motion_);
        aqSetHoldFlag(hold_);
        overlay.erase();
        aosdmd(0);
        // Pulled only when the push succeeded, otherwise another program would come off the stack.
        // A failure can only be shown, as a destructor has no result.
        if (pushed && pullProgram() != 0) azmShowError(kProgram, 10023, 0);
    }
    SelectRun(const SelectRun&) = delete;
    SelectRun& operator=(const SelectRun&) = delete;
    bool pushed = false;
    bool motionAtEntry() const { return motion_ != 0; }
    Overlay overlay;

private:
    int32_t hold_ = 0, motion_ = 0;
};

// Shows the error and shifts the status by 200, so a status of 2 comes out as 202, apart from the
// small codes b0inpCW() gives itself.
int32_t reportFailure(int32_t number, int32_t status)
{
    azmShowError(kProgram, number, status);
    return status + 200;
}

// Kinds 1, 2 and 3 are a 32-bit integer, a float and a double; the last two are rounded, 2.5 to 3.
// A missing argument or another kind counts as 0. The bytes are copied, so the address needs no
// alignment.
int32_t intArgument(const void* at, int32_t kind)
{
    if (!at) return 0;
    if (kind == 1) {
        int32_t v = 0;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    if (kind == 2) {
        float v = 0;
        std::memcpy(&v, at, sizeof v);
        return static_cast<int32_t>(std::lround(v));
    }
    if (kind == 3) {
        double v = 0;
        std::memcpy(&v, at, sizeof v);
        return static_cast<int32_t>(std::lround(v));
    }
    return 0;
}

void storeArgument(void* at, int32_t kind, int32_t value)
{
    if (!at) return;
    if (kind == 1) std::memcpy(at, &value, sizeof value);
    else if (kind == 2) {
        const float v = static_cast<float>(value);
        std::memcpy(at, &v, sizeof v);
    } else if (kind == 3) {
        const double v = value;
        std::memcpy(at, &v, sizeof v);
    }
}

// The program's commands on the shape and the region mode.
void runCommand(int32_t number, void* at, int32_t kind)
{
    int32_t shape = 0, region = 0;
    // Both are read because they are set as a pair: a command that changes one passes the other
    // back unchanged.
    aqInputExtGet(&shape, &region);
    switch (number) {
    case 1: aqInputExtSet(intArgument(at, kind), region); break;
    case 2: storeArgument(at, kind, shape); break;
    case 3: {
        // -1 flips the mode: the popup's one item toggles it.
        const int32_t v = intArgument(at, kind);
        aqInputExtSet(shape, v == -1 ? (region == 0 ? 1 : 0) : v);
        break;
    }
    case 4: storeArgument(at, kind, region); break;
    default: break;
    }
}

// The figures of the region of n model points in window w.
int32_t selectRegion(int32_t w, int32_t shape, const double* points, int32_t n, int32_t* out, int32_t max,
                     int32_t* count)
{
    const LayerServices& s = services();
    int32_t shapeNow = 0, region = 0;
    aqInputExtGet(&shapeNow, &region);
    // A window in region mode 0 has a box pick of its own; the rest goes through the general
    // region pick in view coordinates.
    if (shape == 1 && region == 0) {
        const int32_t r = s.b0PickInBox(w, points, out, max, count);
        *count = std::clamp(*count, 0, max);
        return r;
    }
    std::vector<double> model(points, points + 3 * n);
    if (shape == 1) {
        // The two picked corners become the four of the rectangle as seen in the window, hence 12
        // numbers and n = 4.
        model.resize(12);
        b0WinRectCorners(w, points, 0.0, model.data());
        n = 4;
    }
    std::vector<double> view(static_cast<size_t>(3 * n));
    awModelToView(a7CurrentCoordSystem(), model.data(), n, w, view.data());
    std::vector<double> xy(static_cast<size_t>(2 * n));
    for (int32_t i = 0; i < n; ++i) {
        xy[static_cast<size_t>(2 * i)] = view[static_cast<size_t>(3 * i)];
        xy[static_cast<size_t>(2 * i + 1)] = view[static_cast<size_t>(3 * i + 1)];
    }
    const int32_t r = s.b0bget(shape == 3 ? 1 : region, w, xy.data(), n, out, max, count);
    *count = std::clamp(*count, 0, max);
    // 1 is not a failure here and comes out as 0.
    return r > 1 ? r : 0;
}

// Where b0inpCW() goes after an input step: Commands fetches the program's next command, Select
// searches the points collected, End returns with the event as it stands, Fail returns the failure
// number.
enum class Next { Commands, Select, End, Fail };

// Pick or window (step a to c): a picked figure, or the two corners of a
// window in points.
Next pickOrWindow(SelectRun& run, int32_t* window, int32_t* event, int32_t* out, int32_t max, int32_t* count,
                  int32_t* shape, double* points, int32_t* failure)
{
    for (;;) {
        aosdmd(0);
        SelectEvent e;
        if (readEvent(2, &e) != 0) {
            *failure = 3;
            return Next::Fail;
        }
        *window = e.window;
        *event = e.code;
        if (e.code == kText) return Next::Commands;
        if (e.code == kNone) continue;
        if (isMove(e.code)) {
            // Decided by the switch at entry and not the present one: a first corner given and
            // taken back leaves moves switched on.
            if (run.motionAtEntry()) return Next::End;
            continue;
        }
        if (e.code == kRight) {
            if (showPopup()) continue;
            return Next::End;
        }
        // Views report as negative window numbers, so a positive one is an event elsewhere and
        // goes back to the caller.
        if (e.window > 0 || e.code != kClick) return Next::End;
        if (e.count > 0) {
            if (max < 1) {
                *failure = 1;
                return Next::Fail;
            }
            // Only the first figure is taken; event -1 with shape 0 is how the caller knows a pick
            // was made.
            out[0] = e.keys[0];
            *count = 1;
            *shape = 0;
            *event = kNone;
            return Next::End;
        }
        // No figure: the first corner of a window.
        std::copy(e.point, e.point + 3, points);
        const int32_t w = -e.window;
        mySetMotionEvents(1);
        aosdmd(1);
        for (bool again = true; again;) {
            again = false;
            SelectEvent c;
            if (readEvent(1, &c) != 0) {
                *failure = 3;
                return Next::Fail;
            }
            *window = c.window;
            *event = c.code;
            const int32_t key = keyOf(c);
            if (c.code == kText) {
                run.overlay.erase();
                return Next::Commands;
            }
            if (c.code == kNone) {
                again = true;
                continue;
            }
            if (c.code == kKey) {
                if (key == kEscKey) return Next::End;
                // Gives up the first corner: leaving the inner loop starts again with the pick.
                if (key == kBackspaceKey) {
                    run.overlay.erase();
                    break;
                }
                again = true;
                continue;
            }
            if (c.code == kRight) {
                if (!showPopup()) {
                    run.overlay.erase();
                    break;
                }
                again = true;
                continue;
            }
            if (c.window > 0) return Next::End;
            std::copy(c.point, c.point + 3, points + 3);
            double corners[12];
            // Worked out anew from both corners at each move, by the same calculation
            // selectRegion() uses for its rectangle.
            b0WinRectCorners(w, points, 0.0, corners);
            run.overlay.show(w, corners, 4);
            if (c.code == kClick) {
                *shape = 1;
                *window = -w;
                return Next::Select;
            }
            again = true;
        }
    }
}

}  // namespace

void setSelectReader(SelectReader reader) { gReader = reader; }

int32_t selectKeyValue()
{
    if (gReader) return gLastKey;
    int32_t value = 0;
    bxEventValue(&value);
    return value;
}

bool selectShiftDown()
{
    if (gReader) return gLastShift;
    int32_t down = 0;
    myIsShiftDown(&down);
    return down != 0;
}

void resetSelectEx()
{
    gProgram = 0;
    gReader = nullptr;
    gLastKey = 0;
    gLastShift = false;
    SelectExOn = 0;
}

}  // namespace kv::layers

using namespace kv::layers;

extern "C" {

int32_t b0SelectExGet(void) { return SelectExOn; }

int32_t b0SelectExSet(int32_t value) { return SelectExOn = value; }

int32_t b0SelectInput(int32_t* window, int32_t* event, int32_t* out, int32_t max, int32_t* count, int32_t* shape)
{
    if (SelectExOn != 0) return b0inpCW(window, event, out, max, count, shape);
    *shape = 0;
    *count = 0;
    // Without the edit commands there is no input to pick with.
    const auto pick = kv::edit::api().b0PickLoop;
    const int32_t r = pick ? pick(window, event, out, max, count) : 3;
    if (r != 0) return r;
    // Brings the plain loop's events into the form b0inpCW() gives: a click is a figure pick, a
    // release a window with shape 1, and both leave -1 as the event. Others pass unchanged.
    if (*event == kClick) *event = kNone;
    else if (*event == kRelease) {
        *event = kNone;
        *shape = 1;
    }
    return 0;
}

// Alternates between the program and the input: commands run until nextCommand() asks for input
// with 3, then the shape in force decides the kind of entry, and typed text leads back to the
// commands. After a selection event is -1 and out holds count figures. Status 1 ends the run
// without a selection.
int32_t b0inpCW(int32_t* window, int32_t* event, int32_t* out, int32_t max, int32_t* count, int32_t* shape)
{
    kv::WorkLevel level("b0inpCW");
    *count = 0;
    SelectRun run;
    if (gProgram == 0) {
        const int32_t before = azerr;
        const int32_t status = findProgram(kProgram, &gProgram);
        azerr = before;
        if (gProgram == 0) return kv::fail(reportFailure(10018, status));
    }
    if (const int32_t status = pushProgram(gProgram); status != 0) return kv::fail(reportFailure(10023, status));
    run.pushed = true;
    if (max < 1) return kv::fail(2);
    std::array<double, 3 * kBufferPoints> points{};
    aqSetHoldFlag(0);
    aqSetHeightMode(1);
    aqSetHeightState(0, nullptr);
    for (;;) {
        int32_t number = 0, n = 0;
        void* at[50] = {};
        int32_t kinds[50] = {};
        const int32_t status = nextCommand(&number, &n, at, kinds);
        if (n > kMaxArguments) return kv::fail(reportFailure(10019, status));
        if (status == 0) {
            if (n == 1) runCommand(number, at[0], kinds[0]);
            continue;
        }
        if (status == 1) return 0;
        if (status == 2) return kv::fail(reportFailure(10018, status));
        if (status == 4) return kv::fail(reportFailure(10019, status));
        if (status == 5) continue;
        if (status != 3) return kv::fail(reportFailure(10025, status));
        // The input has ended and nothing is queued: asking again would only
        // be told so again.
        if (b1InputEnded() && *event == kText) return 0;
        int32_t shapeNow = 0, region = 0;
        aqInputExtGet(&shapeNow, &region);
        int32_t taken = 0;
        Next next = Next::End;
        int32_t failure = 0;
        if (shapeNow == 2) {
            *shape = 2;
            if (const int32_t r = b0inpCW2(window, event, points.data(), kBufferPoints, &taken); r != 0)
                return kv::fail(r);
            // b0inpCW2() reports a finished polygon as -1; 999 is typed text for the program, and
            // any other event is the caller's.
            next = *event == kText ? Next::Commands : *event == kNone ? Next::Select : Next::End;
        } else if (shapeNow == 3) {
            *shape = 3;
            if (const int32_t r = b0inpCWSeg(window, event, points.data()); r != 0) return kv::fail(r);
            taken = 2;
            next = *event == kText ? Next::Commands : *event == kNone ? Next::Select : Next::End;
        } else {
            next = pickOrWindow(run, window, event, out, max, count, shape, points.data(), &failure);
            taken = 2;
        }
        if (next == Next::Fail) return kv::fail(failure);
        if (next == Next::Commands) continue;
        if (next == Next::End) return 0;
        // The window number is negative for a view, so it is turned round here; a window has two
        // points, a segment two, a polygon as many as were entered.
        const int32_t r = selectRegion(-*window, *shape, points.data(), taken, out, max, count);
        if (r != 0) return kv::fail(r);
        *event = kNone;
        return 0;
    }
}

// Collects a polygon in a buffer of its own and copies it to points only when Enter finishes it
// with at least three; then event is -1 and window names the view of the first point. An end by
// another event returns 0 with n still 0 and that event left for the caller.
int32_t b0inpCW2(int32_t* window, int32_t* event, double* points, int32_t capacity, int32_t* n)
{
    kv::WorkLevel level("b0inpCW2");
    *n = 0;
    if (capacity < 3) return kv::fail(2);
    // The head word of the overlay, then capacity point slots.
    std::vector<double> buffer(static_cast<size_t>(3 * capacity + 1));
    double* slots = buffer.data() + 1;
    azmGuidePush();
    int32_t heightMode = 0, motion = 0;
    aqGetHeightMode(&heightMode);
    myGetMotionEvents(&motion);
    Overlay overlay;
    struct Restore {
        int32_t heightMode, motion;
        Overlay& overlay;
        ~Restore()
        {
            aqSetHeightMode(heightMode);
            mySetMotionEvents(motion);
            overlay.erase();
            aosdmd(0);
            azmGuideClear();
            azmGuidePop();
        }
    } restore{heightMode, motion, overlay};
    double tolerance = 0;
    m_a6z7eg(&tolerance);
    for (;;) {
        // The first point.
        azmGuideSet(442);
        int32_t entered = 0;
        for (;;) {
            SelectEvent e;
            if (readEvent(1, &e) != 0) return kv::fail(3);
            *window = e.window;
            *event = e.code;
            if (e.code == kRight && showPopup()) continue;
            if (e.code == kNone || (isMove(e.code) && motion == 0)) continue;
            if (e.code != kClick || e.window > 0) return 0;
            std::copy(e.point, e.point + 3, slots);
            entered = 1;
            break;
        }
        aqSetHeightMode(2);
        mySetMotionEvents(1);
        aosdmd(1);
        const int32_t w = -*window;
        bool restart = false;
        while (!restart) {
            // The guidance changes for the last time at three points, from which on Enter is
            // accepted.
            azmGuideSet(entered == 1 ? 444 : entered == 2 ? 445 : 446);
            SelectEvent e;
            if (readEvent(1, &e) != 0) return kv::fail(3);
            *window = e.window;
            *event = e.code;
            const int32_t key = keyOf(e);
            if (e.code == kText) return 0;
            if (e.code == kNone) continue;
            // The popup is tried inside the condition: a right press that shows it moves on to the
            // test below, while one without a popup takes a point back like Backspace.
            if ((e.code == kKey && key == kBackspaceKey) || (e.code == kRight && !showPopup())) {
                if (entered <= 1) {
                    restart = true;
                    overlay.erase();
                    continue;
                }
                // With three points in, Backspace leaves two and redraws them without the cursor
                // until the mouse moves.
                --entered;
                overlay.show(w, slots, entered);
                continue;
            }
            if (e.code == kRight) continue;
            if (e.code == kKey && key == kEscKey) return 0;
            if (e.code == kKey && key == kEnterKey) {
                if (entered < 3) continue;
                *window = -w;
                *event = kNone;
                *n = entered;
                std::copy(slots, slots + 3 * entered, points);
                return 0;
            }
            if (e.code == kKey) continue;
            if (e.window > 0) return 0;
            // The slot after the last entered point. A move only overwrites it; a click keeps it
            // by raising entered.
            double* cursor = slots + 3 * entered;
            std::copy(e.point, e.point + 3, cursor);
            if (e.code == kClick) {
                // A capacity of 100 stops at 99 points, since one more would leave no slot for the
                // cursor.
                if (entered + 1 >= capacity) {
                    azmShowError("b0inpCW2", 4003, 0);
                } else {
                    double distance = 0;
                    m_a6bdpp(3, cursor - 3, cursor, &distance);
                    // A second click on the same spot, as in a double click, adds no point.
                    if (distance >= tolerance) ++entered;
                }
            }
            overlay.show(w, slots, std::min(entered + 1, capacity));
        }
    }
}

// Takes two clicks as the ends, points[0..2] and points[3..5], and then sets event to -1. The
// first end is written as soon as it is clicked, so points may be changed even when the entry is
// broken off.
int32_t b0inpCWSeg(int32_t* window, int32_t* event, double* points)
{
    azmGuidePush();
    int32_t motion = 0;
    myGetMotionEvents(&motion);
    struct Restore {
        bool motionOn;
        ~Restore()
        {
            aqSetRubberBand(0, nullptr, 0);
            azmGuidePop();
        }
    } restore{motion != 0};
    for (;;) {
        azmGuideSet(442);
        for (;;) {
            SelectEvent e;
            if (readEvent(1, &e) != 0) return kv::fail(3);
            *window = e.window;
            *event = e.code;
            if (e.code == kNone) continue;
            if (isMove(e.code) && !restore.motionOn) continue;
            if (e.code != kClick || e.window > 0) return 0;
            std::copy(e.point, e.point + 3, points);
            break;
        }
        // The input draws the line from the first end itself, so the moves below need no overlay
        // and are skipped.
        aqSetRubberBand(1, points, 1);
        azmGuideSet(443);
        bool restart = false;
        while (!restart) {
            SelectEvent e;
            if (readEvent(1, &e) != 0) return kv::fail(3);
            *window = e.window;
            *event = e.code;
            const int32_t key = keyOf(e);
            if (e.code == kText) return 0;
            if (e.code == kNone || isMove(e.code)) continue;
            if (e.code == kKey && key == kEscKey) return 0;
            if ((e.code == kKey && key == kBackspaceKey) || (e.code == kRight && !showPopup())) {
                aqSetRubberBand(0, nullptr, 0);
                restart = true;
                continue;
            }
            if (e.code == kRight || e.code == kKey) continue;
            if (e.window > 0) return 0;
            if (e.code == kClick) {
                std::copy(e.point, e.point + 3, points + 3);
                *event = kNone;
                return 0;
            }
        }
    }
}

// The corners of the box spanned by two model points, in a frame turned by angle in the window's
// view, so that the sides follow the view and not the model axes. The order runs round the box
// from the smallest x and y; the points may be any two opposite corners, and with angle 0 the
// turning changes nothing.
void b0WinRectCorners(int32_t window, const double* p, double angle, double* out)
{
    const int32_t cs = a7CurrentCoordSystem();
    double view[6];
    awModelToView(cs, p, 2, window, view);
    const double c = std::cos(angle), s = std::sin(angle);
    // Into the turned frame, the box there, and back.
    auto turn = [](double x, double y, double c, double s, double* o) {
        o[0] = c * x + s * y;
        o[1] = -s * x + c * y;
    };
    double a[2], b[2];
    turn(view[0], view[1], c, s, a);
    turn(view[3], view[4], c, s, b);
    const double xmin = std::min(a[0], b[0]), xmax = std::max(a[0], b[0]);
    const double ymin = std::min(a[1], b[1]), ymax = std::max(a[1], b[1]);
    const double box[4][2] = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}};
    double corners[12];
    for (int32_t i = 0; i < 4; ++i) {
        double back[2];
        // Minus s reverses the turn: at 90 degrees (3, 1) becomes (1, -3), and this brings it back
        // to (3, 1).
        turn(box[i][0], box[i][1], c, -s, back);
        corners[3 * i] = back[0];
        corners[3 * i + 1] = back[1];
        // All four corners take the depth of the first point, so the box lies flat in the view.
        corners[3 * i + 2] = view[2];
    }
    awViewToModel(window, corners, 4, cs, out);
}

}  // extern "C"
