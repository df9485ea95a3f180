// The press-drag-release loop the per-kind editors share.
#include "editorloop.h"

#include "db/coordsys.h"
#include "figgen/params.h"
#include "figset/params.h"
#include "hlwa6/tolerance.h"
#include "db/transform.h"
#include "transform/classwalk.h"
#include "transform/context.h"
#include "transform/highlight.h"

namespace kv::transform {

namespace {

// The editor classes that have the parameter table rebuilt once their
// element's keys are registered: circles and arcs, curves, the rotation
// axis, heights and the round figures.
bool rebuildsParamPanel(int32_t code)
{
    // The remainder drops the 10000 that two-axis codes carry, so 10025 and 25 ask for the same
    // class.
    switch (bqEditorClassOf(code % 10000)) {
    case 3011:
    case 3012:
    case 3013:
    case 3016:
    case 3017:
    case 3029:
    case 3100:
    case 3105:
    case 3124: return true;
    default: return false;
    }
}

}  // namespace

// A source above 0 is a sub-window, a negative one a view window whose number is the negated
// value. A release in a view gives Update, the same release over a panel gives Cancel. A key other
// than Esc gives Again from a panel and Update from a view.
Judged judge(const BqInput& in, int32_t source, int32_t ev)
{
    if (ev == kEnd) return Judged::Command;
    if (ev == kEvMouseMove && source > 0) return Judged::Again;
    int32_t key = 0;
    if (ev == kEvKey) in.keyValue(&key);
    bool cancel = ev == kEvRightDown || ev == kEvLeftDown || (ev == kEvKey && key == kKeyEsc);
    if (!cancel && ev == kEvKey && source >= 1) return Judged::Again;
    if (!cancel) {
        if (ev == kEvMouseMove) {
            // A move with the left button up means the drag is over although no release arrived
            // here, so it cancels instead of following the pointer.
            int32_t down = 0;
            in.leftButton(&down);
            cancel = down == 0;
        } else {
            cancel = !(source < 1 || ev == kKeyInPoint);
        }
    }
    return cancel ? Judged::Cancel : Judged::Update;
}

// Must run before the stream is changed, since cancel and undo both work from this copy. The loop
// itself does not call it for a press, so press() has to.
void HandleLoop::startAction()
{
    copyWords(bqEditState.restoreCopy, c_.stream, *c_.length);
    bqEditState.restoreLength = *c_.length;
}

// Tells a click from a drag: true when the view finds the grabbed and the present point not apart.
// A point from a sub-window has no view to measure in and counts as moved.
bool HandleLoop::clicked() const
{
    if (*c_.source >= 0) return false;
    const double pair[6] = {grab_[0], grab_[1], grab_[2], c_.point[0], c_.point[1], c_.point[2]};
    int32_t apart = 0;
    bqInput()->pointsApart(-*c_.source, pair, 1.0, &apart);
    return apart == 0;
}

void HandleLoop::refreshValues() const
{
    BqClassTable& t = bqClassTable;
    if (entry_ >= 0) apParamCollect(0, c_.stream, *c_.length, entry_, t.words, t.count, t.levels, t.slots);
}

void HandleLoop::entryValues(const double* absolute)
{
    // With the grab at (10, 5, 0) and the point at (13, 9, 0) the relative values are 3, 4, 0. The
    // absolute ones come from the argument, which may be another point than the pointer's.
    for (int k = 0; k < 3; ++k) entryPanelValues.relative[k] = c_.point[k] - grab_[k];
    double a[3] = {absolute[0], absolute[1], axes_ == 3 ? absolute[2] : 0.0};
    a7FramePoints(system_, a, 1, workFrame_, entryPanelValues.absolute);
    bqShowEntryValues();
}

void HandleLoop::showBand(const double* words, int32_t n)
{
    aoOverlayAdd(words, n, &band_);
    aosdmd(0);
}

// An id of 0 means no band, so calling this again does nothing.
void HandleLoop::eraseBand()
{
    if (band_ != 0) aoOverlayErase(band_);
    band_ = 0;
}

void HandleLoop::heightOnPlane(const double* origin, const double* normal) const
{
    const double record[6] = {origin[0], origin[1], origin[2], normal[0], normal[1], normal[2]};
    aqSetHeightMode(2);
    aqSetHeightState(3, record);
}

void HandleLoop::dragNormal(double* normal) const
{
    int32_t row = -1;
    BqContext ctx{};
    // faceEntry is a row of the class table, and that row holds the face's word in the stream.
    // Without a usable face the work plane's normal is taken.
    if (bqhctx(c_.stream, c_.wordIndex, &row, &ctx) == 0 && ctx.inFace != 0 && ctx.faceEntry >= 0) {
        const double* face = c_.stream + bqClassTable.words[ctx.faceEntry];
        // Only a face of vertices stores its normal last; a face bounded by
        // curves ends in the curve's own words, so its plane is derived.
        if (bareCode(lowInt(face)) == 25) {
            // The header's high half counts the words after it, so the last three start at count -
            // 2: for 12 words they are 10, 11 and 12.
            std::memcpy(normal, face + highInt(face) - 2, sizeof(double) * 3);
            return;
        }
        double origin[3], xAxis[3];
        if (bqGetZVec(face, origin, xAxis, normal) == 0) return;
    }
    bqInput()->workPlaneNormal(-*c_.source, normal);
}

HandleLoop::Next HandleLoop::settle(const double* displacement, int32_t moved, bool undoWhenRefused)
{
    BqEditState& st = bqEditState;
    if (bqhcont(st.restoreCopy, c_.stream, c_.capacity, c_.length, c_.wordIndex, displacement, moved) != 0) {
        // The undo copy takes the length it was saved with, as the stream's length may have
        // changed since. Action 1, a typed correction of a move just made, records nothing, so the
        // earlier undo copy stays and one undo takes back both.
        if (undoWhenRefused && action_ != 1) recordUndo(st.restoreLength);
        result_ = 5;
        return Next::Leave;
    }
    return redrawn();
}

HandleLoop::Next HandleLoop::redrawn()
{
    // Undo is recorded after a successful redraw, so an element that cannot be drawn adds no undo
    // step.
    if (bqyodp(c_.stream, *c_.length, 1) != 0) {
        bqCloseEntryPanel();
        rehighlight_ = true;
        return Next::Cancel;
    }
    if (action_ != 1) recordUndo(bqEditState.restoreLength);
    return Next::Wait;
}

HandleLoop::Next HandleLoop::typed(const double* entered)
{
    startAction();
    // A number typed while the element still sits at the grab is a first change, 3, and gets its
    // own undo step; after a move it is 1 and joins the move's step.
    action_ = dist2(current_, grab_, 3) <= tolerance2_ ? 3 : 1;
    if (entryRelative == 1) {
        for (int k = 0; k < 3; ++k) c_.point[k] = grab_[k] + entered[k];
    } else {
        // The reverse of entryValues(): numbers typed in the work frame become a point in the
        // current system.
        a7FramePoints(workFrame_, entered, 1, system_, c_.point);
    }
    *c_.event = kEvLeftUp;
    // The event now reads as a release, so the Update step passes release as true and the action
    // can end after one step.
    return Next::Update;
}

int32_t HandleLoop::run()
{
    const BqInput& in = *bqInput();
    BqClassTable& t = bqClassTable;
    entry_ = tableRowOf(c_.wordIndex);
    // The guards are destroyed in reverse order: the band goes first, then the parameter keys,
    // then the switches held by exit. exit_ points at this local and is valid only while run() is
    // active.
    CurveExit exit;
    exit_ = &exit;
    struct KeysDrop {
        int32_t entry;
        ~KeysDrop()
        {
            if (entry >= 0) apParamDropFrom(entry, bqClassTable.count, bqClassTable.slots);
        }
    } keys{hasParamKeys() ? entry_ : -1};
    struct BandErase {
        HandleLoop* loop;
        ~BandErase() { loop->eraseBand(); }
    } band{this};
    m_a6z7eg(&tolerance_);
    tolerance2_ = tolerance_ * tolerance_;
    freeHeight();
    a7GetWorkFrame(&workFrame_);
    system_ = a7CurrentCoordSystem();
    axes_ = lowInt(el()) > 10000 ? 2 : 3;
    if (!setup()) return result_;
    if (hasParamKeys()) {
        apParamChangeAny(c_.stream, *c_.length, entry_, t.words, t.count, nullptr, t.levels, t.slots);
        if (rebuildsParamPanel(lowInt(el()))) {
            // The table shows the keys as registered now, even when they are
            // the ones it shows already: their values are this element's.
            ParamPanelRefresh = 1;
            apParamPanelShow(ParamShownKeys.keys, ParamShownKeys.count, 0);
        }
    }
    azmGuideSet(kGuideEditing);

    Next step = Next::Wait;
    // The editor may be entered with the press already made; the drag then starts without a first
    // wait.
    bool pressNow = *c_.event == kEvLeftDown && *c_.source < 0;
    for (;;) {
        if (pressNow) {
            pressNow = false;
            action_ = 0;
            step = press();
            if (step == Next::Ask) mySetMotionEvents(1);
        }
        switch (step) {
        case Next::Leave: return result_;
        case Next::Ask: {
            aosdmd(1);
            if (asking(2, [&] { return in.pointSnap(c_.source, c_.event, c_.point); }) != 0) break;
            // Tested before the band is erased, so moving over a panel leaves the band on the
            // screen.
            if (*c_.event == kEvMouseMove && *c_.source > 0) break;
            eraseBand();
            const Judged j = judge(in, *c_.source, *c_.event);
            if (j == Judged::Again) break;
            if (j == Judged::Update) {
                step = Next::Update;
                break;
            }
            aosdmd(0);
            exit.restoreMotion();
            bqCloseEntryPanel();
            step = Next::Cancel;
            break;
        }
        case Next::Update: {
            const bool release = *c_.event == kEvLeftUp;
            step = update(release);
            if (step == Next::Finish) {
                aosdmd(0);
                exit.restoreMotion();
                freeHeight();
                aqSetHoldFlag(exit.hold());
            }
            break;
        }
        case Next::Finish: step = finish(); break;
        case Next::Cancel:
            aosdmd(0);
            exit.restoreMotion();
            freeHeight();
            aqSetHoldFlag(exit.hold());
            // An element replaced by another length is put back by its editor.
            if (*c_.length == bqEditState.restoreLength) restoreStream();
            cancelled();
            *c_.pickedId = 0;
            // An end or a sub-window's event is left in source and event for the caller; Esc or a
            // right press in a view just returns to waiting.
            if (*c_.event == kEnd || *c_.source > 0) return result_;
            step = Next::Wait;
            break;
        case Next::Wait: {
            *c_.pickedId = 0;
            int32_t keysHit[1] = {}, count = 0;
            if (asking(pickState(), [&] { return in.pickSnap(c_.source, c_.event, c_.point, keysHit, 1, &count); }) !=
                0)
                break;
            *c_.pickedId = count > 0 ? keysHit[0] : 0;
            const int32_t ev = *c_.event, src = *c_.source;
            if (src <= 0 && ev != kEnd) viewEvent();
            if (ev == kEnd || ev == kEvRightDown) return result_;
            if (ev == kEvClose && src <= 0 && ownEvent(&step)) break;
            // Comes before the Enter and Esc test, so Enter typed into such a panel does not end
            // the editor once ownEvent() has taken it.
            if (ev == kEvKey && src > 0 && takesKeysOf(src) && ownEvent(&step)) break;
            if (ev == kEvKey) {
                int32_t key = 0;
                in.keyValue(&key);
                if (key == kKeyEnter || key == kKeyEsc || keyTaken(key)) return result_;
                break;
            }
            if (src == kParamPanel && !takesParamPanel()) {
                paramEvent(&step);
                break;
            }
            if (src == kParamPanel) {
                // The panel call below is handed the stream to change, so the copy is taken first,
                // even if nothing changes in the end.
                startAction();
                beforeParam();
                int32_t changed = 0;
                in.paramPanel(src, c_.event, c_.stream, *c_.length, paramIndex(), t.words, t.slots, t.count, &changed);
                if (*c_.event == kEnd) return result_;
                if (changed != 0) {
                    bqCloseEntryPanel();
                    action_ = 2;
                    // A parameter change skips the Update step, where the height is otherwise
                    // freed before finish().
                    freeHeight();
                    step = Next::Finish;
                }
                break;
            }
            if (src == kEntryPanel) {
                double entered[3] = {};
                const int32_t r = in.entryPanel(c_.source, c_.event, entered);
                if (*c_.event == kEnd) return result_;
                if (r == 0 && typedAllowed()) step = typed(entered);
                else if (r == 2) bqCloseEntryPanel();
                break;
            }
            if (src > 0 && ownEvent(&step)) break;
            if (src > 0 && ev != kEvKey) return result_;
            if (src <= 0 && ev == kEvLeftDown) {
                const Next n = viewPress(count);
                if (n == Next::Ask) pressNow = true;
                else if (n == Next::Leave) return result_;
                else step = n;
            }
            break;
        }
        }
    }
}

}  // namespace kv::transform
