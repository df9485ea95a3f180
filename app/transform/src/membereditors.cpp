// The pitch-member and line-member editors of the transform mode: the
// settings of a member placed along a path changed in the pitch panel, a
// line member's direction dragged with a rubber band from its path's
// midpoint.
#include "transform/membereditors.h"

#include <cmath>
#include <cstring>

#include "db/coordsys.h"
#include "db/transform.h"
#include "editorloop.h"
#include "figgen/params.h"
#include "forms/guidance.h"
#include "graphics/expand.h"
#include "graphics/pointtest.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "input/driver.h"
#include "input/height.h"
#include "parts/api.h"
#include "transform/highlight.h"
#include "transform/panels.h"
#include "transform/state.h"
#include "view/dispoverlay.h"
#include "window/events.h"
#include "words.h"

namespace kv::transform {
namespace {

// Two editors, entered through the mode's editor table, change one element of the stream in place
// and return a code that tells the mode what to do with the event left in source and event. bqh132
// is a plain event loop over the pitch panel. bqh159 is a small step machine: a press goes from
// Grab through Ask and Update to Finish, while Wait takes panel events and further presses. Both
// copy the stream to bqEditState.restoreCopy before a change, so that a failed redraw or a cancel
// can put it back.
constexpr int32_t kPitchPanel = 56;
// Places in the panel's value tables: the kind is apParamValuesI[59], the three lengths are
// apParamValuesD[53] to [55] and the three switches apParamValuesI[56] to [58].
constexpr int32_t kKindKey = 59, kFirstLength = 53, kFirstSwitch = 56;
constexpr int32_t kDirectionHit = 20, kPartHit = 7;

// The three switches share a word with the kind, in bytes 4 to 6, so they are reached one byte at
// a time.
unsigned char* bytesOf(double* w) { return reinterpret_cast<unsigned char*>(w); }

// The switches and the work level every member editor puts back.
class MemberExit {
public:
    MemberExit()
    {
        myGetMotionEvents(&motion_);
        aoGetOverlayMode(&overlay_);
        aqGetHoldFlag(&hold_);
        freeHeight();
    }
    // Runs on every return after the guard is built, which lets the editors return from the middle
    // of their loops. The overlay is switched on again only if it was on at entry.
    ~MemberExit()
    {
        azmGuideClear();
        freeHeight();
        aqSetHoldFlag(hold_);
        kv::parts::api().abPitchPanelClose();
        if (overlay_ != 0) aosdmd(1);
        mySetMotionEvents(motion_);
    }
    MemberExit(const MemberExit&) = delete;
    MemberExit& operator=(const MemberExit&) = delete;
    void restoreMotion() const { mySetMotionEvents(motion_); }
    int32_t hold() const { return hold_; }

private:
    int32_t motion_ = 0, overlay_ = 0, hold_ = 0;
};

// Must run before the stream is touched: redrawOrPutBack and cancel copy back from here, and the
// length kept here is what recordUndo receives.
void keepRestore(const EditorCall& c)
{
    BqEditState& st = bqEditState;
    st.restoreLength = *c.length;
    copyWords(st.restoreCopy, c.stream, *c.length);
}

// The highlight drawn again after a change: the undo step, or the stream
// put back and highlighted as it was.
bool redrawOrPutBack(const EditorCall& c, const MemberExit& exit, bool recordStep)
{
    BqEditState& st = bqEditState;
    if (bqyodp(c.stream, *c.length, 1) == 0) {
        if (recordStep) recordUndo(st.restoreLength);
        return true;
    }
    // The redraw failed, so typed input and the height lock are dropped before the old words
    // return; otherwise a panel could go on working on values that the stream no longer holds.
    bqCloseEntryPanel();
    freeHeight();
    aqSetHoldFlag(exit.hold());
    copyWords(c.stream, st.restoreCopy, st.restoreLength);
    *c.length = st.restoreLength;
    bqyodp(c.stream, *c.length, 1);
    return false;
}

// One event of the pitch panel: 1 leave (999), 0 otherwise; *changed.
int32_t pitchEvent(const EditorCall& c, bool* changed)
{
    // Copied before the panel handles the event, because the caller writes the new values into the
    // stream as soon as *changed comes back true.
    keepRestore(c);
    int32_t moved = 0;
    const int32_t r = kv::parts::api().abpthpt(*c.source, *c.event, &moved);
    *changed = r == 0 && moved != 0;
    return *c.event == kEnd ? 1 : 0;
}

}  // namespace
}  // namespace kv::transform

using namespace kv::transform;

extern "C" int32_t bqh132(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                          int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    const EditorCall c{stream, capacity, length, wordIndex, pickId, source, event, point, pickedId};
    kv::WorkLevel level("bqh132");
    double* e = stream + wordIndex;
    const int32_t n = highInt(e);
    if (n < 5) return 0;
    MemberExit exit;
    // An element with count n fills words 0 to n, so its last three begin at n - 2: with n = 10
    // the lengths are words 8, 9 and 10.
    double* lengths = e + n - 2;
    apParamValuesI[kKindKey] = lowInt(e + 1);
    for (int k = 0; k < 3; ++k) {
        apParamValuesD[kFirstLength + k] = lengths[k];
        apParamValuesI[kFirstSwitch + k] = bytesOf(e + 1)[4 + k];
    }
    kv::parts::api().abPitchPanel(2);
    bqEditState.restoreLength = 0;
    azmGuideSet(kGuideEditing);
    const BqInput& in = *bqInput();
    for (;;) {
        *pickedId = 0;
        int32_t keys[1] = {}, count = 0;
        if (asking(1, [&] { return in.pickSnap(source, event, point, keys, 1, &count); }) != 0) continue;
        *pickedId = count > 0 ? keys[0] : 0;
        const int32_t ev = *event, src = *source;
        if (ev == kEnd || ev == kEvRightDown) return 0;
        if (ev == kEvKey) {
            int32_t key = 0;
            in.keyValue(&key);
            if (key == kKeyEnter || key == kKeyEsc) return 0;
            continue;
        }
        if (ev == kEvLeftUp) continue;
        if (src == kPitchPanel) {
            bool changed = false;
            if (pitchEvent(c, &changed) != 0) return 0;
            if (!changed) continue;
            setLowInt(e + 1, apParamValuesI[kKindKey]);
            for (int k = 0; k < 3; ++k) {
                lengths[k] = apParamValuesD[kFirstLength + k];
                // Any nonzero panel value is stored as 1, so the byte holds just 0 or 1.
                bytesOf(e + 1)[4 + k] = apParamValuesI[kFirstSwitch + k] != 0 ? 1 : 0;
            }
            redrawOrPutBack(c, exit, true);
            continue;
        }
        if (src > 0) return 0;
        if (ev == kEvLeftDown) {
            // A press on the member under edit keeps the editor open. A press elsewhere returns 0
            // with the event untouched, and the mode then examines that same press.
            if (count > 0 && *pickedId == pickId) continue;
            return 0;
        }
    }
}

namespace kv::transform {
namespace {

class LineMemberEditor {
public:
    explicit LineMemberEditor(const EditorCall& c) : c_(c) {}
    int32_t run();

private:
    enum class Step { Grab, Ask, Update, Finish, Cancel, Wait };
    double* el() const { return c_.stream + c_.wordIndex; }
    // The unit direction is the element's last three words. It is worked out from the header on
    // each call, so no pointer is kept into the stream.
    double* direction() const { return el() + highInt(el()) - 2; }
    Step grab();
    Step ask();
    Step update();
    Step finish();
    Step cancel();
    Step wait();
    void eraseBand()
    {
        if (band_ != 0) aoOverlayErase(band_);
        band_ = 0;
    }

    EditorCall c_;
    const MemberExit* exit_ = nullptr;
    // A segment element for the rubber band: the header, the path's midpoint in words 1 to 3 and
    // the cursor in words 4 to 6.
    double segment_[7] = {};
    double mid_[3] = {}, grab_[3] = {}, current_[3] = {};
    double tolerance_ = 0, tolerance2_ = 0;
    // action_ tells finish where the change came from: 0 a drag, 1 a further typed height, 2 the
    // pitch panel, 3 a first typed height. result_ ends run when it is not 0.
    int32_t band_ = 0, hit_ = 0, action_ = 0, workFrame_ = 0, system_ = 0, result_ = 0;
    bool failedHighlight_ = false;
};

int32_t LineMemberEditor::run()
{
    const double* e = el();
    const int32_t n = highInt(e);
    // The embedded element, the path after it and the direction last.
    const int32_t k = n >= 3 ? highInt(e + 2) : -1;
    // The path must end before the three direction words. With an embedded count of 6 and a path
    // count of 6, the path header is word 9 and its last word 15, so n must be at least 18. The
    // first test also keeps the path header from being read out of range.
    if (k < 0 || int64_t{k} + 3 > n - 3 || int64_t{k} + 3 + highInt(e + k + 3) > n - 3) return 0;
    MemberExit exit;
    exit_ = &exit;
    m_a6z7eg(&tolerance_);
    tolerance2_ = tolerance_ * tolerance_;
    a7GetWorkFrame(&workFrame_);
    system_ = a7CurrentCoordSystem();
    if (aeMidPoint(e + k + 3, mid_) != 0) std::memset(mid_, 0, sizeof mid_);
    apParamValuesI[kKindKey] = lowInt(e + 1);
    kv::parts::api().abPitchPanel(1);
    bqEditState.restoreLength = 0;
    azmGuideSet(kGuideEditing);
    struct Band {
        LineMemberEditor* e;
        ~Band() { e->eraseBand(); }
    } band{this};
    // The press that chose the member may already lie on its handle, so it is tried as a grab at
    // once instead of waiting for a second press.
    Step step = *c_.event == kEvLeftDown && *c_.source < 0 ? Step::Grab : Step::Wait;
    for (;;) {
        switch (step) {
        case Step::Grab: step = grab(); break;
        case Step::Ask: step = ask(); break;
        case Step::Update: step = update(); break;
        case Step::Finish: step = finish(); break;
        case Step::Cancel: step = cancel(); break;
        case Step::Wait: step = wait(); break;
        }
        // A negative result_ becomes 0, which lets the mode examine the event; a positive one is
        // returned as it is. The step returned along with a set result_ is therefore not run.
        if (result_ < 0) return 0;
        if (result_ > 0) return result_;
    }
}

LineMemberEditor::Step LineMemberEditor::grab()
{
    int32_t word = 0, hit = 0;
    if (aeTestPointOnElement(c_.point, el(), &word, &hit) != 0 || hit == 0) return Step::Wait;
    // Code 3 sends the mode to its pick search with this same point.
    if (hit == kPartHit) {
        result_ = 3;
        return Step::Wait;
    }
    hit_ = hit;
    action_ = 0;
    keepRestore(c_);
    std::memcpy(grab_, c_.point, sizeof grab_);
    std::memcpy(current_, c_.point, sizeof current_);
    segment_[0] = makeHeader(EC::Segment, 6);
    std::memcpy(segment_ + 1, mid_, sizeof mid_);
    mySetMotionEvents(1);
    double plane[6] = {grab_[0], grab_[1], grab_[2], 0, 0, 1};
    bqInput()->workPlaneNormal(-*c_.source, plane + 3);
    aqSetHeightMode(2);
    aqSetHeightState(3, plane);
    return Step::Ask;
}

LineMemberEditor::Step LineMemberEditor::ask()
{
    aosdmd(1);
    if (asking(2, [&] { return bqInput()->pointSnap(c_.source, c_.event, c_.point); }) != 0) return Step::Ask;
    if (*c_.event == kEvMouseMove && *c_.source > 0) return Step::Ask;
    eraseBand();
    const Judged j = judge(*bqInput(), *c_.source, *c_.event);
    if (j == Judged::Again) return Step::Ask;
    if (j != Judged::Update) return Step::Cancel;
    // Only the direction handle drags; the exit puts the switches back.
    return hit_ == kDirectionHit ? Step::Update : Step::Wait;
}

LineMemberEditor::Step LineMemberEditor::update()
{
    bqCloseEntryPanel();
    std::memcpy(segment_ + 4, c_.point, sizeof(double) * 3);
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = segment_[4 + k] - segment_[1 + k];
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const bool along = len >= tolerance_;
    // Below the tolerance the cursor is too near the midpoint to give a direction, and dividing by
    // len could divide by zero, so the old direction stays. From midpoint (0,0,0) to (3,4,0), len
    // is 5 and the direction (0.6, 0.8, 0).
    if (along)
        for (int k = 0; k < 3; ++k) direction()[k] = d[k] / len;
    if (*c_.event == kEvLeftUp) return Step::Finish;
    if (along) {
        aoOverlayAdd(segment_, 7, &band_);
        aosdmd(0);
    }
    return Step::Ask;
}

LineMemberEditor::Step LineMemberEditor::finish()
{
    exit_->restoreMotion();
    aosdmd(0);
    freeHeight();
    aqSetHoldFlag(exit_->hold());
    // Press and release at nearly the same place count as a click: the direction written during
    // the drag is taken back and no undo step is recorded. Typed and panel changes skip this test.
    if (*c_.source < 0 && action_ == 0) {
        const double pair[6] = {grab_[0], grab_[1], grab_[2], c_.point[0], c_.point[1], c_.point[2]};
        int32_t apart = 0;
        bqInput()->pointsApart(-*c_.source, pair, 1.0, &apart);
        if (apart == 0) {
            copyWords(c_.stream, bqEditState.restoreCopy, *c_.length);
            *c_.pickedId = 0;
            return *c_.event == kEnd ? (result_ = -1, Step::Wait) : Step::Wait;
        }
    }
    std::memcpy(current_, c_.point, sizeof current_);
    if (!redrawOrPutBack(c_, *exit_, action_ != 1)) failedHighlight_ = true;
    return Step::Wait;
}

LineMemberEditor::Step LineMemberEditor::cancel()
{
    exit_->restoreMotion();
    aosdmd(0);
    bqCloseEntryPanel();
    freeHeight();
    aqSetHoldFlag(exit_->hold());
    copyWords(c_.stream, bqEditState.restoreCopy, *c_.length);
    *c_.pickedId = 0;
    if (*c_.event == kEnd || *c_.source > 0) result_ = -1;
    return Step::Wait;
}

LineMemberEditor::Step LineMemberEditor::wait()
{
    const BqInput& in = *bqInput();
    *c_.pickedId = 0;
    int32_t keys[1] = {}, count = 0;
    if (asking(1, [&] { return in.pickSnap(c_.source, c_.event, c_.point, keys, 1, &count); }) != 0) return Step::Wait;
    *c_.pickedId = count > 0 ? keys[0] : 0;
    const int32_t ev = *c_.event, src = *c_.source;
    if (ev == kEnd || ev == kEvRightDown) return result_ = -1, Step::Wait;
    if (ev == kEvKey) {
        int32_t key = 0;
        in.keyValue(&key);
        if (key == kKeyEnter || key == kKeyEsc) result_ = -1;
        return Step::Wait;
    }
    if (src == kPitchPanel) {
        bool changed = false;
        if (pitchEvent(c_, &changed) != 0) return result_ = -1, Step::Wait;
        if (!changed) return Step::Wait;
        setLowInt(el() + 1, apParamValuesI[kKindKey]);
        action_ = 2;
        return Step::Finish;
    }
    if (src == kEntryPanel) {
        double entered[3] = {};
        const int32_t r = in.entryPanel(c_.source, c_.event, entered);
        if (*c_.event == kEnd) return result_ = -1, Step::Wait;
        if (r == 2) bqCloseEntryPanel();
        if (r != 0 || hit_ == 0) return Step::Wait;
        keepRestore(c_);
        // If the point still lies where it was grabbed, this is the first change and gets its own
        // undo step (3). After an earlier move it is 1, and finish records no further step.
        action_ = dist2(current_, grab_, 3) < tolerance2_ ? 3 : 1;
        // Only the height is taken: the target stays above the grabbed point.
        double z = grab_[2] + entered[2];
        // A relative entry adds to the grabbed height, so 25 typed at height 100 gives 125.
        // Otherwise the entry is converted from the work frame and just its height is used.
        if (entryRelative != 1) {
            double p[3] = {};
            a7FramePoints(workFrame_, entered, 1, system_, p);
            z = p[2];
        }
        c_.point[0] = grab_[0], c_.point[1] = grab_[1], c_.point[2] = z;
        *c_.event = kEvLeftUp;
        return hit_ == kDirectionHit ? Step::Update : Step::Ask;
    }
    if (src > 0 && ev != kEvKey) return result_ = -1, Step::Wait;
    if (src <= 0 && ev == kEvLeftDown) {
        if (count > 0 && *c_.pickedId == c_.pickId) return Step::Grab;
        return result_ = -1, Step::Wait;
    }
    return Step::Wait;
}

}  // namespace
}  // namespace kv::transform

extern "C" int32_t bqh159(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                          int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    kv::WorkLevel level("bqh132");
    LineMemberEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}
