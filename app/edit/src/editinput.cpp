// The frame the edit point inputs share (waiting, dragging, the drop, the
// preview and its clean-up) and the move, mirror and scale inputs.
//
// Invariants
//  - The drag set is empty whenever no input is dragging; every exit takes
//    the preview down.
//  - Every exit puts back the hold flag, the overlay mode and both event
//    switches, frees the height, clears the guidance line and closes the
//    work level under the routine's name.
//  - A failure returns 10 or more, never 0.
#include "editinput_internal.h"
#include "editstate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "db/helpers.h"
#include "db/transform.h"
#include "edit/outlines.h"
#include "edit/inputhooks.h"
#include "edit/edithooks.h"
#include "edit/outline.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "hlwa4/record.h"
#include "hlwa6/box.h"
#include "hlwa6/plane.h"
#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "input/feedback.h"
#include "input/height.h"
#include "view/capture.h"
#include "view/drawmode.h"
#include "window/events.h"

extern "C" {
// These are the same start values that resetEditInputState writes, so a changed default has to be
// changed in both places.
EditInputStateRecord EditInputState = {{0, 0, 0, 0}, 1, 0, {}, {}, 3, 0, {}, {}, {}, 0, 0};
}

namespace kv::edit {

// The same number is requested for both buffers and passed to the outline builders as their limit,
// so the two uses must stay equal.
constexpr int32_t kWorkRoom = 300000;
constexpr int32_t kCandidates = 20;

void resetEditInputState()
{
    EditInputState.fieldValues[0] = EditInputState.fieldValues[1] = 0;
    EditInputState.fieldValues[2] = EditInputState.fieldValues[3] = 0;
    EditInputState.repeatCount = 1;
    EditInputState.handleRadius = 0;
    std::fill(std::begin(EditInputState.handleFrame), std::end(EditInputState.handleFrame), 0.0);
    std::fill(std::begin(EditInputState.handleIds), std::end(EditInputState.handleIds), 0);
    EditInputState.selectedAxis = 3;
    // The entries of dragSet stay as they are. A count of 0 is enough, since b0DropMoving searches
    // only the first dragCount entries.
    EditInputState.dragCount = 0;
    std::fill(std::begin(EditInputState.refPoints), std::end(EditInputState.refPoints), 0.0);
    std::fill(std::begin(EditInputState.refMarkerIds), std::end(EditInputState.refMarkerIds), 0);
    EditInputState.refStage = 0;
    EditInputState.areaPickMode = 0;
}

// The earlier status stays visible in the product: azerr 3 with factor 100 gives 300, and azerr 0
// with factor 10 gives 10.
int32_t failWith(int32_t factor)
{
    if (azerr == 0) azerr = 1;
    azerr *= factor;
    return azerr;
}

// A list longer than the room is cut, not refused. With a count of 0 or less numbers is not read,
// and the set becomes empty.
void setDragSet(const int32_t* numbers, int32_t count)
{
    const int32_t n = std::clamp(count, 0, static_cast<int32_t>(kDragSetRoom));
    if (n > 0) std::memcpy(EditInputState.dragSet, numbers, sizeof(int32_t) * static_cast<size_t>(n));
    EditInputState.dragCount = n;
}

InputFrame::InputFrame(const char* name, const InputArgs& a) : name_(name), a_(a), level_(name) {}

// Windows arrive as negative sources and panels as positive ones, so source -3 is window 3. Before
// the first pick source_ is still 0, and so is the window.
int32_t InputFrame::window() const { return -source_; }

bool InputFrame::selection() const { return a_.count > 0; }

// Without an open panel panel_ is 0, and the first test keeps a source of 0 from matching it.
int32_t InputFrame::panelEvent(int32_t source) const { return panel_ != 0 && source == panel_; }

// Needs anchor_ to be set by the press. Every way out of the drag goes back to mode 1 with no
// point.
void InputFrame::fixHeight()
{
    aqSetHeightMode(2);
    aqSetHeightState(2, anchor_);
}

void InputFrame::band(int32_t type, const double* at)
{
    aqSetRubberBand(type, at, 1);
    band_ = true;
}

// On return buf1_ and words_ hold the lines even when no overlay could be registered, so the
// result tells about the overlay and words_ about the lines.
bool InputFrame::buildOutline()
{
    words_ = 0;
    if (a_.hint == -1) {
        double box[6];
        // The box starts inside out, with the lower corner at the largest value. If no element
        // widens it, box[0] stays above box[3], no lines are made and words_ stays 0.
        for (int i = 0; i < 3; ++i) {
            box[i] = azdmax;
            box[i + 3] = azdmin;
        }
        b0SelBox(window(), box, a_.numbers, a_.count);
        if (box[0] <= box[3]) a7BoxToLines(3, box, buf1_, kWorkRoom, &words_);
    } else {
        b0rbbc(window(), a_.numbers, a_.count, buf1_, kWorkRoom, &words_);
    }
    if (words_ <= 0) return false;
    int32_t id = 0;
    if (b0OutlineAdd(buf1_, words_, &id) == 0) {
        overlay_ = id;
        return true;
    }
    // Too much for an overlay: one box per element instead.
    std::memcpy(buf2_, buf1_, sizeof(double) * static_cast<size_t>(words_));
    int32_t boxes = 0;
    // The boxes go back into buf1_, because that is the buffer the later previews read. This is
    // why the outline was copied to buf2_ first, and why words_ must take the new length.
    b0rbbcBox(buf2_, words_, buf1_, kWorkRoom, &boxes);
    words_ = boxes;
    if (words_ > 0 && b0OutlineAdd(buf1_, words_, &id) == 0) overlay_ = id;
    return overlay_ != 0;
}

// What counts is what stays behind: the lines in buf1_ and their length in words_, from which the
// mirror and scale previews are computed on every move.
void InputFrame::testOutline()
{
    if (buildOutline() && overlay_ != 0) {
        b0OutlineErase(overlay_);
        overlay_ = 0;
    }
}

// The old overlay goes first, and overlay_ stays 0 when there are no words or the new one is
// refused.
void InputFrame::showTransformed(const double* stream, int32_t words)
{
    if (overlay_ != 0) {
        b0OutlineErase(overlay_);
        overlay_ = 0;
    }
    int32_t id = 0;
    if (words > 0 && b0OutlineAdd(stream, words, &id) == 0) overlay_ = id;
}

// MoveInput passes the whole vector from the anchor, not the step since the last move. When aormv
// answers non-zero, b0OutlineMoveAnew is used with the same vector.
void InputFrame::moveOutline(const double* vector)
{
    const kv::edit::EditInputHooks& s = kv::edit::editInputHooks();
    if (overlay_ == 0) return;
    aordel(overlay_);
    if (s.aormv(overlay_, vector) != 0) b0OutlineMoveAnew(overlay_, vector);
}

// The placement is handed over as a plain run of doubles: 3 for the translation, 9 for the axes, 3
// for the scale. EditPlacement must keep that order and hold nothing else in between. Hint 1 draws
// without naming a window, other hints in the window of the drag.
void InputFrame::drawPlaced(const EditPlacement& placement)
{
    const kv::edit::EditInputHooks& s = kv::edit::editInputHooks();
    awSetDrawModeCur(1);
    int32_t id = temp_;
    const int32_t st = a_.hint == 1
                           ? s.aodptzAll(reinterpret_cast<const double*>(&placement), a_.numbers, a_.count, &id)
                           : s.aodptz(window(), reinterpret_cast<const double*>(&placement), a_.numbers, a_.count, &id);
    awSetDrawModeCur(0);
    // After a failed draw temp_ is 0, which the mirror and scale inputs take as a sign to set up
    // height, band and drag set again on the next move.
    temp_ = st == 0 ? id : 0;
}

void InputFrame::dropTemp()
{
    if (temp_ != 0) {
        awSetDrawModeCur(1);
        kv::edit::editInputHooks().aodptzDel(temp_);
        awSetDrawModeCur(0);
        temp_ = 0;
    }
    // The count is cleared even without a temporary display, because the drag set is filled before
    // the first draw.
    EditInputState.dragCount = 0;
}

// The drop passes true here, so the temporary display outlives the drag loop until dropStep has
// decided between click and drag.
void InputFrame::takeDown(bool keepTemp)
{
    if (band_) {
        aqSetRubberBand(0, nullptr, 0);
        band_ = false;
    }
    if (overlay_ != 0) {
        aordel(overlay_);
        b0OutlineFree(overlay_);
        b0OutlineErase(overlay_);
        overlay_ = 0;
    }
    if (!keepTemp) dropTemp();
    moved_ = false;
}

void InputFrame::showValues(const double* values)
{
    if (panel_ != 0) b0meddShow(panel_, values);
}

void InputFrame::resetFields()
{
    double values[12] = {};
    neutral(values);
    showValues(values);
}

// The values put back are those read at the start of run(), so run() must read them before its
// first possible exit.
int32_t InputFrame::finish(int32_t code)
{
    takeDown(false);
    aqSetHeightMode(1);
    aqSetHeightState(1, nullptr);
    aosdmd(overlayMode_);
    aqSetHoldFlag(hold_);
    azmGuideClear();
    mySetMotionEvents(motion_);
    mySetButtonUpEvents(buttonUp_);
    return code;
}

int32_t InputFrame::fail(int32_t factor)
{
    // The code is taken before the clean-up, so calls made there cannot change the returned value
    // through azerr.
    const int32_t code = failWith(factor);
    failed();
    return finish(code);
}

// Two loops are nested: the outer one waits for a press, the inner one follows the drag until a
// drop or a cancel. kBackToWaiting starts the outer loop again, and any other answer leaves
// through finish().
int32_t InputFrame::run()
{
    *a_.pickedCount = 0;
    aqGetHoldFlag(&hold_);
    overlayMode_ = kv::edit::overlayMode();
    aosdmd(0);
    aqSetHeightMode(1);
    aqSetHeightState(1, nullptr);
    myGetMotionEvents(&motion_);
    myGetButtonUpEvents(&buttonUp_);
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    if (m_adgwbd(kWorkRoom, &buf1_) != 0 || m_adgwbd(kWorkRoom, &buf2_) != 0) return fail(100);
    // The first listed panel that is open is used for the whole call. An entry of 0 stands for no
    // panel.
    for (const int32_t p : panels()) {
        if (p == 0) continue;
        int32_t state = 0;
        inputHooks().windowOpenState(p, &state);
        if (state > 0) {
            panel_ = p;
            break;
        }
    }
    std::fill(std::begin(values_), std::end(values_), 0.0);
    if (panel_ != 0) b0meddGet(panel_, values_);
    entered();
    const InputHooks& in = inputHooks();
    for (;;) {
        // Waiting for the press.
        azmGuideSet(selection() ? guidance() : 401);
        aqSetHoldFlag(1);
        int32_t candidates[kCandidates] = {};
        int32_t found = 0;
        if (in.aqPick(a_.source, a_.event, a_.point, candidates, kCandidates, &found) != 0) return fail(10);
        // Keeps the count within the array before it is passed on to pressed().
        found = std::clamp(found, 0, kCandidates);
        source_ = *a_.source;
        const int32_t e = *a_.event;
        if (e == 999 || e == 33 || e == 7) return finish(waitEnd(e));
        if (e == 3) {
            resetFields();
            return finish(waitEnd(e));
        }
        if (e == 10 || e == 31) {
            if (waitMove()) return finish(0);
            continue;
        }
        // This test must come before the one for positive sources further down, since the panel is
        // such a source itself and its events would otherwise end the call.
        if (panelEvent(source_)) {
            const int32_t r = valueStep();
            if (r == kBackToWaiting) continue;
            return finish(r);
        }
        if (e == 30) {
            // Key 127 ends the call only when there is a selection to act on. Key 27 takes the
            // same way as event 3, with the fields reset first.
            const int32_t key = in.eventKey();
            if (key == 127) {
                if (selection()) return finish(deleteKey());
                continue;
            }
            if (key == 27) {
                resetFields();
                return finish(waitEnd(3));
            }
            continue;
        }
        // Any other positive source is a sub-window other than the panel, and the call ends.
        if (source_ > 0) return finish(waitEnd(0));
        if (e != 1) continue;

        // A drag starts at the press.
        std::memcpy(anchor_, a_.point, sizeof anchor_);
        first_ = found > 0 ? candidates[0] : 0;
        // Must run before grabbed() is asked on the next line, because this is where an input can
        // take hold of a handle.
        pressed(candidates, found);
        aqSetHoldFlag(selection() || grabbed() ? 1 : 0);
        resetFields();
        aosdmd(1);
        moved_ = false;
        int32_t next = kBackToWaiting;
        bool drop = false;
        for (;;) {
            // From here on a_.point is overwritten with each event, which is why the press point
            // was copied to anchor_.
            if (in.aqPointSnap(a_.source, a_.event, a_.point) != 0) return fail(10);
            int32_t d = *a_.event;
            const int32_t src = *a_.source;
            // These two events end the whole call, while event 3 below only ends the drag and
            // returns to waiting.
            if (d == 999 || d == 33) return finish(0);
            if (d == 30 && in.eventKey() == 27) d = 3;
            if (d == 3) {
                takeDown(false);
                aqSetHeightMode(1);
                aqSetHeightState(1, nullptr);
                aosdmd(0);
                resetFields();
                break;
            }
            if (d == -1) continue;
            if (d == 30) {
                aosdmd(0);
                aosdmd(1);
                continue;
            }
            if ((d == 10 && src < 0) || d == 31) {
                // A keyed point (31) may come from a source that is not a window. source_ then
                // keeps the last window, so window() stays usable.
                if (src < 0) source_ = src;
                // update() must run before moved_ is set, since it recognises the first move of a
                // drag by moved_ being false.
                update();
                moved_ = true;
                aosdmd(0);
                aosdmd(1);
                if (d == 10) {
                    int32_t down = 0;
                    // A move that arrives with the button already up ends the drag as a cancel,
                    // not as a drop. Keyed points are not tested, as they need no button.
                    in.myEventLButton(&down);
                    if (down != 1) {
                        takeDown(false);
                        aqSetHeightMode(1);
                        aqSetHeightState(1, nullptr);
                        aosdmd(0);
                        resetFields();
                        break;
                    }
                }
                continue;
            }
            if (panelEvent(src)) {
                const int32_t r = valueStep();
                if (r == kBackToWaiting) continue;
                return finish(r);
            }
            if (src > 0) continue;
            // Of the events that get here only 4 is a drop. Any other one removes the temporary
            // display too, resets the fields and returns to waiting.
            takeDown(d == 4);
            aqSetHeightMode(1);
            aqSetHeightState(1, nullptr);
            aosdmd(0);
            if (d == 4) {
                // The drop window becomes the current one, so dropStep measures and picks in it.
                source_ = src;
                drop = true;
            } else {
                resetFields();
            }
            break;
        }
        if (!drop) continue;
        next = dropStep();
        if (next != kBackToWaiting) return finish(next);
    }
}

// Sorts the drop into three cases: a click when the points are not apart, a drag of the selection
// or a grabbed handle, and otherwise an area pick between press and drop.
int32_t InputFrame::dropStep()
{
    const double pair[6] = {anchor_[0], anchor_[1], anchor_[2], a_.point[0], a_.point[1], a_.point[2]};
    int32_t apart = 0;
    awPointsApart(window(), pair, selection() ? 1.0 : 0.0, &apart);
    const InputHooks& in = inputHooks();
    int32_t shift = 0, ctrl = 0;
    in.myIsShiftDown(&shift);
    in.myIsCtrlDown(&ctrl);
    if (apart != 1) {
        dropTemp();
        const int32_t r = clicked();
        if (r != kFramePick) return r;
        // A click on empty ground skips this block and still returns 1, or 2 with shift, with
        // *pickedCount at 0. A candidate that fails the check returns to waiting instead.
        if (first_ != 0) {
            if (first_ <= 0 || m_a4vc(first_) != 1) return kBackToWaiting;
            if (*a_.capacity > 0) {
                a_.picked[0] = first_;
                *a_.pickedCount = 1;
            }
        }
        return shift ? 2 : 1;
    }
    if (grabbed() || selection()) {
        dropTemp();
        const int32_t r = dragged(ctrl != 0);
        return r;
    }
    const int32_t r = beforeAreaPick();
    if (r != kFramePick) return r;
    int32_t n = 0;
    b0AreaPick(window(), pair, a_.picked, *a_.capacity, &n);
    *a_.pickedCount = std::clamp(n, 0, *a_.capacity);
    // Unlike a click on nothing, an area without elements does not end the call.
    if (*a_.pickedCount == 0) return kBackToWaiting;
    return shift ? 2 : 1;
}

// Status 3 ends with 0, status 2 with 3, and status 1 goes on waiting; any other status means
// confirmed values. The start value 1 makes an untouched status harmless.
int32_t InputFrame::valueStep()
{
    int32_t status = 1;
    b0medd(a_.source, a_.event, a_.result, &status);
    if (status == 3) return 0;
    if (status == 2) return 3;
    if (status == 1) return kBackToWaiting;
    return typed();
}

// The answer -1 is the one a drop without ctrl gives, so the caller handles typed and dragged
// values alike.
int32_t InputFrame::typed()
{
    if (!selection()) return kBackToWaiting;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Move.

namespace {

// The result is the vector from press to drop. The hint chooses the preview: 1 shows only the
// temporary display, 2 and more show it with the outline, and 0 or less only the outline, which
// for -1 is a single box.
class MoveInput : public InputFrame {
public:
    using InputFrame::InputFrame;

protected:
    int32_t guidance() const override { return panel_ != 0 ? 411 : 407; }
    std::array<int32_t, 2> panels() const override { return {233, 236}; }
    bool waitMove() override { return selection() && SelectionList.count == 0; }
    void neutral(double* values) override { std::fill(values, values + 12, 0.0); }
    void failed() override
    {
        std::fill(a_.result, a_.result + 3, 0.0);
        double zero[12] = {};
        showValues(zero);
    }

    void update() override
    {
        if (!selection()) {
            if (!moved_) band(3, anchor_);
            return;
        }
        const double v[3] = {a_.point[0] - anchor_[0], a_.point[1] - anchor_[1], a_.point[2] - anchor_[2]};
        // The first move only prepares the preview and shows the values. Nothing is lost by that,
        // because v is always measured from the anchor and the next move applies all of it.
        if (!moved_) {
            fixHeight();
            if (a_.hint >= 1) setDragSet(a_.numbers, a_.count);
            if (a_.hint != 1) buildOutline();
        } else {
            std::memcpy(a_.result, v, sizeof v);
            if (a_.hint >= 1) {
                EditPlacement p;
                b0PlacementIdentity(&p);
                std::memcpy(p.translation, v, sizeof v);
                drawPlaced(p);
            }
            if (a_.hint != 1) moveOutline(v);
        }
        double shown[12] = {v[0], v[1], v[2]};
        showValues(shown);
    }

    int32_t dragged(bool ctrl) override
    {
        // The vector is computed anew from the drop point, as the drop may lie beyond the last
        // move.
        const double v[3] = {a_.point[0] - anchor_[0], a_.point[1] - anchor_[1], a_.point[2] - anchor_[2]};
        std::memcpy(a_.result, v, sizeof v);
        double shown[12] = {v[0], v[1], v[2]};
        showValues(shown);
        return ctrl ? -2 : -1;
    }
};

// The mirror plane through the anchor and p, perpendicular to the work plane.
bool mirrorPlane(int32_t window, const double* anchor, const double* p, double* plane)
{
    double wp[12] = {};
    awGetWorkPlane(window, wp);
    const double* n = wp + 9;
    if (n[0] == 0 && n[1] == 0 && n[2] == 0) return false;
    // The third point is p shifted along the work plane's normal, so the plane holds the drawn
    // line and stands upright. With the anchor at (0,0,0), p at (10,0,0) and n (0,0,1), the third
    // point is (10,0,1) and the normal lies along y.
    const double tri[9] = {anchor[0], anchor[1], anchor[2], p[0], p[1], p[2], p[0] + n[0], p[1] + n[1], p[2] + n[2]};
    double normal[3];
    // With p on the anchor there is no plane, which is ordinary at the start of a drag. Putting
    // azerr back keeps that from being multiplied into a later failure code.
    const int32_t saved = azerr;
    const int32_t st = m_a6pnr3(tri, 3, normal);
    azerr = saved;
    if (st != 0) return false;
    std::memcpy(plane, anchor, 3 * sizeof(double));
    std::memcpy(plane + 3, normal, 3 * sizeof(double));
    return true;
}

// The result is a plane of six doubles, a point and a normal. With no panels listed, the value
// step is not reached.
class MirrorInput : public InputFrame {
public:
    using InputFrame::InputFrame;

protected:
    int32_t guidance() const override { return 413; }
    std::array<int32_t, 2> panels() const override { return {0, 0}; }
    void neutral(double*) override {}
    void failed() override {}

    void update() override
    {
        if (!selection()) {
            if (!moved_) band(3, anchor_);
            return;
        }
        if (a_.hint >= 1 && temp_ == 0) {
            fixHeight();
            band(1, anchor_);
            // Only mode 1 enters the selection in the drag set.
            if (a_.mode == 1) setDragSet(a_.numbers, a_.count);
        }
        if (a_.hint != 1 && !moved_) {
            // Hints of 2 and more have set height and band in the block above, so only the hints
            // below 1 do it here.
            if (a_.hint < 1) {
                fixHeight();
                band(1, anchor_);
            }
            testOutline();
        }
        double plane[6];
        // Without a plane the last preview stays as it is.
        if (!mirrorPlane(window(), anchor_, a_.point, plane)) return;
        if (a_.hint >= 1) {
            EditPlacement p;
            b0PlacementIdentity(&p);
            const double origin[3] = {0, 0, 0};
            // The mirrored origin is the translation and the mirrored unit vectors are the axes.
            // For the plane x = 5 the origin goes to (10,0,0) and the x axis to (-1,0,0), so a
            // point at x = 2 lands at 10 - 2 = 8.
            m_a6mirr(plane, origin, 1, p.translation);
            for (int k = 0; k < 3; ++k) {
                double axis[3] = {0, 0, 0};
                axis[k] = 1;
                m_a6mirv(plane, axis, p.axes + 3 * k);
            }
            drawPlaced(p);
        }
        if (a_.hint != 1 && words_ > 0) {
            // Each move starts from the untouched lines in buf1_ and writes to buf2_, so mirror
            // images do not build on each other.
            a7Mirror(plane, buf1_, words_, buf2_);
            showTransformed(buf2_, words_);
        }
    }

    int32_t dragged(bool ctrl) override
    {
        double plane[6];
        if (!mirrorPlane(window(), anchor_, a_.point, plane)) return kBackToWaiting;
        std::memcpy(a_.result, plane, sizeof plane);
        return ctrl ? -2 : -1;
    }
};

// The result is a centre and a factor, four doubles, while the panel shows the factor as a
// percentage. A drag scales about the press point, a typed value about the centre of the
// selection.
class ScaleInput : public InputFrame {
public:
    using InputFrame::InputFrame;

protected:
    int32_t guidance() const override { return 414; }
    std::array<int32_t, 2> panels() const override { return {235, 238}; }
    void neutral(double* values) override
    {
        std::fill(values, values + 12, 0.0);
        values[0] = 100;
    }
    void failed() override
    {
        a_.result[3] = 1;
        double shown[12] = {100};
        showValues(shown);
    }

    void entered() override
    {
        field_ = panel_ != 0 && values_[0] != 0 ? values_[0] : 100;
        if (!selection()) return;
        double box[6];
        for (int i = 0; i < 3; ++i) {
            box[i] = azdmax;
            box[i + 3] = azdmin;
        }
        // Window 0 is passed because nothing has been picked yet and no window is known.
        b0SelBox(0, box, a_.numbers, a_.count);
        if (box[0] > box[3]) return;
        for (int i = 0; i < 3; ++i) centre_[i] = (box[i] + box[i + 3]) / 2;
        // The distance from the centre to a corner in x and y stands for factor 1. A box of 60 by
        // 80 gives 50, so a drag of 100 scales by 2 and shows 200. A box without extent leaves the
        // reference at 1, which keeps factor() from dividing by 0.
        const double d = std::hypot(centre_[0] - box[0], centre_[1] - box[1]);
        if (d > 0) reference_ = d;
    }

    double factor() const
    {
        const double d = std::sqrt((a_.point[0] - anchor_[0]) * (a_.point[0] - anchor_[0]) +
                                   (a_.point[1] - anchor_[1]) * (a_.point[1] - anchor_[1]) +
                                   (a_.point[2] - anchor_[2]) * (a_.point[2] - anchor_[2]));
        const double f = d / reference_;
        // A drop exactly on the anchor would scale everything to nothing, so it counts as
        // unchanged size.
        return f == 0 ? 1.0 : f;
    }

    void update() override
    {
        if (!selection()) {
            if (!moved_) band(3, anchor_);
            return;
        }
        if (a_.hint >= 1 && temp_ == 0) {
            fixHeight();
            setDragSet(a_.numbers, a_.count);
            band(1, anchor_);
        }
        if (a_.hint != 1 && !moved_) {
            if (a_.hint < 1) {
                fixHeight();
                band(1, anchor_);
            }
            testOutline();
        }
        const double f = factor();
        if (a_.hint >= 1) {
            EditPlacement p;
            b0PlacementIdentity(&p);
            const double origin[3] = {0, 0, 0};
            // The translation is where the origin lands when scaled about the anchor. With the
            // anchor at x = 10 and f = 2 that is -10, so a point at 15 goes to 2 * 15 - 10 = 20,
            // twice as far from the anchor.
            m_a6bzmt(3, origin, 1, anchor_, f, p.translation);
            p.scale[0] = p.scale[1] = p.scale[2] = f;
            drawPlaced(p);
            EditInputState.dragCount = std::min(a_.count, static_cast<int32_t>(kDragSetRoom));
        }
        if (a_.hint != 1 && words_ > 0) {
            const double cf[4] = {anchor_[0], anchor_[1], anchor_[2], f};
            a7Scale(cf, buf1_, words_, buf2_);
            showTransformed(buf2_, words_);
        }
        double shown[12] = {f * 100};
        showValues(shown);
    }

    int32_t dragged(bool ctrl) override
    {
        const double f = factor();
        std::memcpy(a_.result, anchor_, sizeof anchor_);
        a_.result[3] = f;
        double shown[12] = {f * 100};
        showValues(shown);
        return ctrl ? -2 : -1;
    }

    int32_t typed() override
    {
        // The percentage must be read first, since the centre is written over the same place in
        // result below. A 0 is reported and leads back to the panel, even without a selection.
        const double percent = a_.result[0];
        if (percent == 0) {
            report("b0inp4", 4002, 1);
            if (panel_ != 0) bxFocusControl(panel_, 2, 1, 1);
            return kBackToWaiting;
        }
        if (!selection()) return kBackToWaiting;
        // Every typed percentage scales about the centre of the selection's box.
        std::memcpy(a_.result, centre_, sizeof centre_);
        // A typed 250 becomes the factor 2.5.
        a_.result[3] = percent / 100;
        field_ = percent;
        return -1;
    }

private:
    double field_ = 100;
    double centre_[3] = {0, 0, 0};
    double reference_ = 1;
};

}  // namespace

}  // namespace kv::edit

extern "C" {

// Hands out pointers into the shared record, not a copy, so the caller sees each later change of
// the drag set.
void b0MovingList(int32_t** numbers, int32_t** count)
{
    *numbers = EditInputState.dragSet;
    *count = &EditInputState.dragCount;
}

int32_t b0DropMoving(int32_t number)
{
    // The count is limited again here because b0MovingList lets callers write to it.
    const int32_t n = std::clamp(EditInputState.dragCount, 0, static_cast<int32_t>(kDragSetRoom));
    const int32_t* begin = EditInputState.dragSet;
    const int32_t* end = begin + n;
    return std::find(begin, end, number) != end ? 1 : 0;
}

// The neutral placement: no shift, unit axes, scale 1. The previews start from it and overwrite
// only the parts they change.
void b0PlacementIdentity(EditPlacement* placement)
{
    *placement = EditPlacement{{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 1, 1}};
}

// Mode, hint and count are read once on entry, while source, event, point and capacity stay live
// through their pointers. result needs room for three doubles.
int32_t b0inp1(int32_t* mode, int32_t* hint, int32_t* source, int32_t* event, double* point, double* result,
               const int32_t* numbers, const int32_t* count, int32_t* picked, const int32_t* capacity,
               int32_t* pickedCount)
{
    kv::edit::InputArgs a{*mode, *hint, source, event, point, result, numbers, *count, picked, capacity, pickedCount};
    kv::edit::MoveInput input("b0inp1", a);
    return input.run();
}

// result needs room for six doubles.
int32_t b0inp3(int32_t* mode, int32_t* hint, int32_t* source, int32_t* event, double* point, double* result,
               const int32_t* numbers, const int32_t* count, int32_t* picked, const int32_t* capacity,
               int32_t* pickedCount)
{
    kv::edit::InputArgs a{*mode, *hint, source, event, point, result, numbers, *count, picked, capacity, pickedCount};
    kv::edit::MirrorInput input("b0inp3", a);
    return input.run();
}

// result needs room for four doubles.
int32_t b0inp4(int32_t* mode, int32_t* hint, int32_t* source, int32_t* event, double* point, double* result,
               const int32_t* numbers, const int32_t* count, int32_t* picked, const int32_t* capacity,
               int32_t* pickedCount)
{
    kv::edit::InputArgs a{*mode, *hint, source, event, point, result, numbers, *count, picked, capacity, pickedCount};
    kv::edit::ScaleInput input("b0inp4", a);
    return input.run();
}

}  // extern "C"
