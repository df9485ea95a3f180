// The rotate input, the move-and-rotate input and the reference-point input
// on the frame of the edit inputs.
//
// Invariants
//  - A grabbed handle is only moved or re-selected; nothing is applied.
//  - The reference stage stays 0 to 3 and its markers are removed whenever
//    it goes back to 0 through an ending event or a press elsewhere.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "db/stream.h"
#include "db/transform.h"
#include "edit/outlines.h"
#include "edit/editinput.h"
#include "editinput_internal.h"
#include "hlwa4/record.h"
#include "hlwa6/matrix.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "input/height.h"

namespace kv::edit {
namespace {

// Converts a matrix, nine coefficients followed by the offset, into a placement, which wants the
// offset and the axes separately. The inverted system has its three offset values first and its
// nine axis values after them. The identity is set beforehand, so a system that cannot be inverted
// still yields a usable placement.
EditPlacement placementOf(const double* matrix)
{
    double system[12], inverse[12];
    m_a6tmt3(matrix, system);
    EditPlacement p;
    b0PlacementIdentity(&p);
    if (m_a6tim3(system, inverse) != 0) return p;
    std::memcpy(p.translation, inverse, 3 * sizeof(double));
    std::memcpy(p.axes, inverse + 3, 9 * sizeof(double));
    return p;
}

// handleFrame holds the centre and then three axis vectors, three values each, so axis 2 starts at
// index 6. The clamp keeps the read inside those 12 values.
const double* axisVector() { return EditInputState.handleFrame + 3 * std::clamp(EditInputState.selectedAxis, 1, 3); }

// Writes six values, the centre and a point 100 axis vectors away: centre (10, 0, 0) with axis (0,
// 0, 1) gives (10, 0, 0) and (10, 0, 100). b0AxisAngle builds its axis the same way, so typed and
// dragged rotations report it in one form.
void handleAxis(double* out)
{
    const double* c = EditInputState.handleFrame;
    const double* a = axisVector();
    for (int i = 0; i < 3; ++i) {
        out[i] = c[i];
        out[i + 3] = c[i] + 100 * a[i];
    }
}

// The frame with a grabbable axis handle (rotate, move and rotate).
class HandleInput : public InputFrame {
public:
    using InputFrame::InputFrame;

protected:
    // Leaves in grabbed_ the index of the handle part hit first, 0 for the centre and 1 to 3 for
    // the axes, or -1. Ids of 0 are skipped, since an unset handle id would otherwise match an
    // empty candidate.
    void pressed(const int32_t* candidates, int32_t found) override
    {
        grabbed_ = -1;
        for (int32_t k = 0; k < found && grabbed_ < 0; ++k)
            for (int32_t i = 0; i < 4; ++i)
                if (candidates[k] != 0 && candidates[k] == EditInputState.handleIds[i]) {
                    grabbed_ = i;
                    break;
                }
    }
    bool grabbed() const override { return grabbed_ >= 0; }

    // A grabbed handle follows the cursor as an overlay of its lines.
    void dragHandle()
    {
        const double v[3] = {a_.point[0] - anchor_[0], a_.point[1] - anchor_[1], a_.point[2] - anchor_[2]};
        // The overlay is built once, on the first movement; later calls only shift it by the
        // distance from the anchor.
        if (!moved_) {
            fixHeight();
            words_ = 0;
            b0AxisHandleLines(EditInputState.selectedAxis, EditInputState.handleFrame, EditInputState.handleRadius,
                              buf1_, 300000, &words_);
            int32_t id = 0;
            if (words_ > 0 && b0OutlineAdd(buf1_, words_, &id) == 0) overlay_ = id;
        }
        moveOutline(v);
    }

    // Moves only the centre, the first three values of the frame; the axis directions stay. A
    // centre at (5, 0, 0) dragged from (1, 1, 0) to (4, 1, 0) ends at (8, 0, 0). The handle is
    // redrawn after the change so that it shows the new position.
    int32_t dropHandle()
    {
        double* c = EditInputState.handleFrame;
        for (int i = 0; i < 3; ++i) c[i] += a_.point[i] - anchor_[i];
        showHandle();
        grabbed_ = -1;
        return kBackToWaiting;
    }

    // A click on axis part 2 makes axis 2 the one that axisVector and the next rotation use.
    int32_t clickHandle()
    {
        // The centre marker leaves the selected axis as it is.
        if (grabbed_ >= 1) EditInputState.selectedAxis = grabbed_;
        showHandle();
        grabbed_ = -1;
        return kBackToWaiting;
    }

    static void showHandle()
    {
        b0AxisHandleShow(EditInputState.selectedAxis, EditInputState.handleFrame, EditInputState.handleRadius,
                         EditInputState.handleIds);
    }

    int32_t grabbed_ = -1;
};

// Turns the selection about the selected handle axis. The result holds the axis as two points in
// slots 0 to 5 and the angle in slot 6. The handle lives in EditInputState, because each b0inp2
// call creates a new input object.
class RotateInput : public HandleInput {
public:
    using HandleInput::HandleInput;

protected:
    int32_t guidance() const override { return 412; }
    std::array<int32_t, 2> panels() const override { return {234, 237}; }
    void neutral(double* values) override { std::fill(values, values + 12, 0.0); }
    void failed() override
    {
        a_.result[6] = 0;
        double zero[12] = {};
        showValues(zero);
    }

    // Passes the anchor and the axis direction to the height input as one record, then draws the
    // band from the handle centre.
    void constrain()
    {
        double record[6];
        std::memcpy(record, anchor_, sizeof anchor_);
        std::memcpy(record + 3, axisVector(), 3 * sizeof(double));
        aqSetHeightMode(2);
        aqSetHeightState(3, record);
        band(1, EditInputState.handleFrame);
    }

    // The rotation of the drag so far; false when no angle can be formed.
    bool rotation(double* matrix, double* axis, double* angle)
    {
        // b0AxisAngle sets azerr when a point lies on the axis. That is an ordinary moment in a
        // drag, so the old value is put back.
        const int32_t saved = azerr;
        const int32_t st = b0AxisAngle(EditInputState.handleFrame, EditInputState.selectedAxis, anchor_, a_.point,
                                       axis, angle);
        azerr = saved;
        // Matrix is still unset here; callers may use it only after true.
        if (st != 0) return false;
        // b0AxisAngle converts its angle from radians, while m_a6bgrm takes radians, hence the
        // conversion back.
        m_a6bgrm(axis, m_a6fdr(*angle), matrix);
        return true;
    }

    void update() override
    {
        if (grabbed()) {
            dragHandle();
            return;
        }
        // Without a selection the drag is an area pick, which needs only its band, started once
        // from the anchor.
        if (!selection()) {
            if (!moved_) band(3, anchor_);
            return;
        }
        if (a_.hint >= 1 && temp_ == 0) {
            constrain();
            setDragSet(a_.numbers, a_.count);
        }
        if (a_.hint != 1 && !moved_) {
            // With a hint of 1 or more the block above has already set the constraint, so a hint
            // of 2 prepares both the display set and the outline but constrains only once.
            if (a_.hint < 1) constrain();
            testOutline();
        }
        double m[12], axis[6], angle = 0;
        // No angle for this cursor position: the last good result and picture stay.
        if (!rotation(m, axis, &angle)) return;
        std::memcpy(a_.result, axis, sizeof axis);
        a_.result[6] = angle;
        if (a_.hint >= 1) drawPlaced(placementOf(m));
        if (a_.hint != 1 && words_ > 0) {
            // Always transforms from the untouched rows in buf1_ into buf2_, so successive updates
            // do not add up their rotations.
            a7TransformRows(m, buf1_, words_, buf2_);
            showTransformed(buf2_, words_);
        }
        double shown[12] = {angle};
        showValues(shown);
    }

    int32_t dragged(bool ctrl) override
    {
        if (grabbed()) return dropHandle();
        double m[12], axis[6], angle = 0;
        if (rotation(m, axis, &angle)) {
            std::memcpy(a_.result, axis, sizeof axis);
            a_.result[6] = angle;
        }
        // Shows the stored angle, not the local one, which would be 0 if the release point gave no
        // rotation while the result still holds the last good angle.
        double shown[12] = {a_.result[6]};
        showValues(shown);
        return ctrl ? -2 : -1;
    }

    int32_t clicked() override { return grabbed() ? clickHandle() : kFramePick; }

    int32_t typed() override
    {
        if (!selection()) return kBackToWaiting;
        // The typed angle arrives in slot 0, which handleAxis overwrites with the centre's x, so
        // it is saved first. Typing 30 with the centre at (10, 0, 0) leaves 10 in slot 0 and 30 in
        // slot 6.
        const double angle = a_.result[0];
        handleAxis(a_.result);
        a_.result[6] = angle;
        return -1;
    }
};

// A drag gives a pure move; a rotation comes in only through typed values. The result holds the
// translation in slots 0 to 2, the handle axis as two points in 3 to 8 and the angle in 9.
class MoveRotateInput : public HandleInput {
public:
    using HandleInput::HandleInput;

protected:
    int32_t guidance() const override { return 412; }
    std::array<int32_t, 2> panels() const override { return {239, 0}; }
    void neutral(double* values) override { std::fill(values, values + 12, 0.0); }
    void failed() override
    {
        std::fill(a_.result, a_.result + 10, 0.0);
        double zero[12] = {};
        showValues(zero);
    }

    void parameters(const double* v)
    {
        std::memcpy(a_.result, v, 3 * sizeof(double));
        handleAxis(a_.result + 3);
        // A drag never turns, so an angle left from earlier input must not remain in the result.
        a_.result[9] = 0;
    }

    void update() override
    {
        if (grabbed()) {
            dragHandle();
            return;
        }
        if (!selection()) {
            if (!moved_) band(3, anchor_);
            return;
        }
        const double v[3] = {a_.point[0] - anchor_[0], a_.point[1] - anchor_[1], a_.point[2] - anchor_[2]};
        // The first movement only prepares the display set and outline; drawing starts with the
        // next update.
        if (!moved_) {
            fixHeight();
            setDragSet(a_.numbers, a_.count);
            if (a_.hint != 1) buildOutline();
        } else {
            if (a_.hint >= 1) {
                EditPlacement p;
                b0PlacementIdentity(&p);
                std::memcpy(p.translation, v, sizeof v);
                drawPlaced(p);
            }
            if (a_.hint != 1) moveOutline(v);
        }
        if (panel_ != 0) {
            double shown[12] = {};
            std::memcpy(shown, v, sizeof v);
            // Fills slots 3 to 8, so the panel gets the same layout as the result, with 0 for the
            // angle.
            handleAxis(shown + 3);
            showValues(shown);
        }
    }

    int32_t dragged(bool ctrl) override
    {
        if (grabbed()) return dropHandle();
        const double v[3] = {a_.point[0] - anchor_[0], a_.point[1] - anchor_[1], a_.point[2] - anchor_[2]};
        parameters(v);
        showValues(a_.result);
        return ctrl ? -2 : -1;
    }

    int32_t clicked() override { return grabbed() ? clickHandle() : kFramePick; }

    // The typed translation and angle pass through; only the axis slots between them are filled
    // from the handle.
    int32_t typed() override
    {
        if (!selection()) return kBackToWaiting;
        const double angle = a_.result[9];
        handleAxis(a_.result + 3);
        a_.result[9] = angle;
        return -1;
    }
};

// A staged input: stage 0 moves the selection and sets the first reference point, stage 1 turns
// about that point, stage 2 turns about the line through both points, and stage 3 has all points
// set. The stage is kept in EditInputState, because each step may come in a separate b0inpa call
// with a new object.
class ReferenceInput : public InputFrame {
public:
    using InputFrame::InputFrame;

protected:
    int32_t guidance() const override { return 411; }
    std::array<int32_t, 2> panels() const override { return {0, 0}; }
    void neutral(double*) override {}
    void failed() override { resetStage(); }

    static void resetStage()
    {
        EditInputState.refStage = 0;
        b0RefMarker(0, nullptr);
    }

    int32_t waitEnd(int32_t e) override
    {
        // Event 0 ends the sequence only while something is selected; 999 and 3 end it in either
        // case.
        if (e == 999 || e == 3 || (e == 0 && selection())) resetStage();
        return 0;
    }
    int32_t deleteKey() override
    {
        resetStage();
        return -3;
    }

    void pressed(const int32_t* candidates, int32_t found) override
    {
        onSelection_ = false;
        int32_t& stage = EditInputState.refStage;
        for (int32_t k = 0; k < found && !onSelection_; ++k)
            for (int32_t i = 0; i < 3; ++i)
                if (candidates[k] != 0 && candidates[k] == EditInputState.refMarkerIds[i]) {
                    // Pressing a marker goes back to the stage that set it: marker index 1 returns
                    // to stage 1, so the next drag or click places the second point again.
                    stage = i;
                    onSelection_ = true;
                    break;
                }
        if (onSelection_) return;
        for (int32_t k = 0; k < found && !onSelection_; ++k)
            onSelection_ = std::find(a_.numbers, a_.numbers + a_.count, candidates[k]) != a_.numbers + a_.count;
        // A press off the selection, or one on it after all points are set, starts over with a
        // plain move. A press on the selection in stage 1 or 2 continues there.
        if (!onSelection_ || stage == 3) stage = 0;
        stage = std::clamp(stage, 0, 3);
    }

    const double* p1() const { return EditInputState.refPoints; }
    const double* p2() const { return EditInputState.refPoints + 3; }

    // Reads the current stage, so it must run before the stage is advanced. Both routines start
    // from the identity, so unlike rotation() in RotateInput the matrix is usable even when no
    // angle can be formed.
    void stageMatrix(double* m)
    {
        if (EditInputState.refStage == 1)
            b0RotateTwoPoints(window(), p1(), anchor_, a_.point, m);
        else
            b0RotateAboutAxis(p1(), p2(), anchor_, a_.point, m);
    }

    void update() override
    {
        if (!selection()) {
            if (!moved_) band(3, anchor_);
            return;
        }
        const int32_t stage = EditInputState.refStage;
        const double v[3] = {a_.point[0] - anchor_[0], a_.point[1] - anchor_[1], a_.point[2] - anchor_[2]};
        if (!moved_) {
            if (stage == 1) {
                band(1, p1());
                fixHeight();
            } else if (stage == 2) {
                double d[3] = {p2()[0] - p1()[0], p2()[1] - p1()[1], p2()[2] - p1()[2]};
                const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // The direction falls back to (0, 0, 1) when the two reference points coincide,
                // which avoids a division by zero. Points (0, 0, 0) and (0, 3, 4) have length 5
                // and give (0, 0.6, 0.8).
                double record[6] = {anchor_[0], anchor_[1], anchor_[2], 0, 0, 1};
                if (len > 0)
                    for (int i = 0; i < 3; ++i) record[3 + i] = d[i] / len;
                aqSetHeightMode(2);
                aqSetHeightState(3, record);
            } else {
                fixHeight();
            }
            setDragSet(a_.numbers, a_.count);
            if (a_.hint != 1) {
                if (stage == 0)
                    buildOutline();
                else
                    testOutline();
            }
            // A plain move draws from the next update on; the rotating stages go on and draw at
            // once.
            if (stage == 0) return;
        }
        if (stage == 0) {
            if (a_.hint >= 1) {
                EditPlacement p;
                b0PlacementIdentity(&p);
                std::memcpy(p.translation, v, sizeof v);
                drawPlaced(p);
            }
            if (a_.hint != 1) moveOutline(v);
            return;
        }
        double m[12];
        stageMatrix(m);
        if (a_.hint >= 1) drawPlaced(placementOf(m));
        if (a_.hint != 1 && words_ > 0) {
            a7TransformRows(m, buf1_, words_, buf2_);
            // A local count, because words_ must keep describing buf1_ without the axis line added
            // below.
            int32_t words = words_;
            // Appends the rotation axis after the transformed rows, so it is not turned with them.
            // It takes seven words, a header and two points, and is left out if they do not fit in
            // the buffer.
            if (stage == 2 && words + 7 <= 300000) {
                const double d[3] = {p2()[0] - p1()[0], p2()[1] - p1()[1], p2()[2] - p1()[2]};
                double* s = buf2_ + words;
                s[0] = kv::db::ElementHeader{5, 0, 6}.word();
                for (int i = 0; i < 3; ++i) {
                    // Extends the axis by its own length at both ends: points at x = 0 and x = 10
                    // give a line from -10 to 20.
                    s[1 + i] = p1()[i] - d[i];
                    s[4 + i] = p2()[i] + d[i];
                }
                words += 7;
            }
            showTransformed(buf2_, words);
        }
    }

    int32_t dragged(bool ctrl) override
    {
        int32_t& stage = EditInputState.refStage;
        if (stage == 0 || stage == 3) {
            // In this branch the result is a translation in three slots; in the other it is a full
            // matrix of 12 values, so the caller's array must hold 12.
            for (int i = 0; i < 3; ++i) a_.result[i] = a_.point[i] - anchor_[i];
            // The release point becomes the first reference point only if the press hit the
            // selection or a marker.
            stage = onSelection_ ? 1 : 0;
            b0RefMarker(stage, a_.point);
        } else {
            double m[12];
            stageMatrix(m);
            std::memcpy(a_.result, m, sizeof m);
            double turned[3];
            // The reported point is where the anchor lands, not the cursor, which may be nearer to
            // or farther from the axis. Turning about the z axis from (5, 0, 0) to a release at
            // (0, 8, 0) reports (0, 5, 0), and the marker is placed there.
            m_a6bm33(anchor_, 1, m, turned);
            std::memcpy(a_.point, turned, sizeof turned);
            stage += 1;
            b0RefMarker(stage, turned);
        }
        return ctrl ? -2 : -1;
    }

    int32_t beforeAreaPick() override
    {
        resetStage();
        return kFramePick;
    }

    // A click sets the next reference point without moving anything, so a user can click two
    // points and then drag to rotate about their line.
    int32_t clicked() override
    {
        if (onSelection_) {
            int32_t& stage = EditInputState.refStage;
            stage = std::min(stage + 1, 3);
            b0RefMarker(stage, a_.point);
            return kBackToWaiting;
        }
        resetStage();
        return kFramePick;
    }

private:
    // Set by each press and read by the drag or click that follows it.
    bool onSelection_ = false;
};

}  // namespace
}  // namespace kv::edit

extern "C" {

// Mode, hint and count are read through their pointers at once, so these must not be null. The
// first two are copied and not written back. The two entries below share this frame but fix the
// mode, at 1 and 2.
int32_t b0inp2(int32_t* mode, int32_t* hint, int32_t* source, int32_t* event, double* point, double* result,
               const int32_t* numbers, const int32_t* count, int32_t* picked, const int32_t* capacity,
               int32_t* pickedCount)
{
    kv::edit::InputArgs a{*mode, *hint, source, event, point, result, numbers, *count, picked, capacity, pickedCount};
    kv::edit::RotateInput input("b0inp2", a);
    return input.run();
}

int32_t b0inpa(int32_t* hint, int32_t* source, int32_t* event, double* point, double* result, const int32_t* numbers,
               const int32_t* count, int32_t* picked, const int32_t* capacity, int32_t* pickedCount)
{
    kv::edit::InputArgs a{1, *hint, source, event, point, result, numbers, *count, picked, capacity, pickedCount};
    kv::edit::ReferenceInput input("b0inpa", a);
    return input.run();
}

int32_t b0inpb(int32_t* hint, int32_t* source, int32_t* event, double* point, double* result, const int32_t* numbers,
               const int32_t* count, int32_t* picked, const int32_t* capacity, int32_t* pickedCount)
{
    kv::edit::InputArgs a{2, *hint, source, event, point, result, numbers, *count, picked, capacity, pickedCount};
    kv::edit::MoveRotateInput input("b0inpb", a);
    return input.run();
}

}  // extern "C"
