// The standard editor loop, the input table it waits on, and the editors
// that are the loop with nothing added: points and distance texts.
#include "transform/editors.h"

#include <cstring>

#include "db/coordsys.h"
#include "edit/selection.h"
#include "figgen/params.h"
#include "figset/params.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "hlwa6/tolerance.h"
#include "input/driver.h"
#include "input/height.h"
#include "transform/classwalk.h"
#include "transform/highlight.h"
#include "transform/panels.h"
#include "transform/state.h"
#include "view/capture.h"
#include "window/events.h"
#include "words.h"

namespace {

int32_t pickOne(int32_t* source, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    return aqPickSnapNoAux(source, event, point, keys, capacity, count);
}

// The entries are matched to the members of BqInput by position, so their order must follow that
// struct; two entries of the same signature would swap without a compile error.
constexpr BqInput kRealInput{pickOne,       aqPointSnap,          b0PickLoop, myEventLButton, bxEventValue,
                             awPointsApart, awGetWorkPlaneNormal, bqmedd,     appch1};
const BqInput* gInput = &kRealInput;

}  // namespace

extern "C" {

const BqInput* bqInput(void) { return gInput; }
// The table is kept by pointer, not copied, so it must outlive its use; null brings the real one
// back. StandardEditor::run() looks it up once on entry, so a change during a run reaches that
// loop at its next start.
void bqSetInput(const BqInput* input) { gInput = input ? input : &kRealInput; }

}  // extern "C"

namespace kv::transform {
namespace {

constexpr int32_t kGuideEditing = 3601;
constexpr int32_t kParamPanel = 290, kEntryPanel = 295;
// kKeyInPoint is the one event besides a move that a sub-window can send during a drag and have
// accepted as a point.
constexpr int32_t kKeyInPoint = 31, kEnd = 999;

void freeHeight()
{
    const double none[6] = {};
    aqSetHeightMode(1);
    aqSetHeightState(1, none);
}

// The first row of the class table at the word; -1 none.
int32_t entryOf(int32_t word)
{
    const BqClassTable& t = bqClassTable;
    for (int32_t i = 0; i < t.count; ++i)
        if (t.words[i] == word) return i;
    return -1;
}

// What every way out of an editor puts back.
class EditorExit {
public:
    EditorExit(int32_t entry) : entry_(entry) { myGetMotionEvents(&motion_); }
    // Runs on every return of the editor. The table rows are dropped from the element's own up to
    // the count on leaving, and none are dropped when the element had no row.
    ~EditorExit()
    {
        azmGuideClear();
        freeHeight();
        bqCloseEntryPanel();
        if (entry_ >= 0) apParamDropFrom(entry_, bqClassTable.count, bqClassTable.slots);
        mySetMotionEvents(motion_);
    }
    // Also called when a drag ends but the editor stays, so the waiting runs with the motion
    // setting found on entry.
    void restoreMotion() const { mySetMotionEvents(motion_); }
    EditorExit(const EditorExit&) = delete;
    EditorExit& operator=(const EditorExit&) = delete;

private:
    int32_t entry_;
    int32_t motion_ = 0;
};

void copyWords(double* to, const double* from, int32_t n)
{
    // Null pointers, a copy onto itself and a count of 0 or less change nothing; memmove also
    // allows overlapping ranges.
    if (to && from && to != from && n > 0) std::memmove(to, from, sizeof(double) * static_cast<size_t>(n));
}

double distance2(const double* a, const double* b)
{
    double s = 0;
    for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
    return s;
}

// A request of the point input with the input state the pick reads.
template <class F>
int32_t asking(int32_t state, F&& ask)
{
    bqEditState.inputState = state;
    const int32_t r = ask();
    // Back to 0 at once, so the state holds for this one request and not for code that runs
    // between requests.
    bqEditState.inputState = 0;
    return r;
}

}  // namespace

// Each pass of the loop runs one step, and a break without a new step repeats it. A drag goes
// Drag, Ask, Update and back to Ask until a release leads to Finish and then Wait. Typed points
// enter at Update, parameter changes at Finish. Every return is 0 and leaves the last source and
// event with the caller.
int32_t StandardEditor::run(const EditorCall& c)
{
    const BqInput& in = *bqInput();
    BqEditState& st = bqEditState;
    BqClassTable& t = bqClassTable;
    const int32_t entry = entryOf(c.wordIndex);
    EditorExit exit(entry);
    double eps = 0;
    m_a6z7eg(&eps);
    const double tolerance2 = eps * eps;
    freeHeight();
    int32_t workFrame = 0;
    a7GetWorkFrame(&workFrame);
    const int32_t system = a7CurrentCoordSystem();
    const int32_t axes = lowInt(c.stream + c.wordIndex) > 10000 ? 2 : 3;
    // Points straight at the coordinates in the stream, so writing through it moves the element:
    // with the element at word 40 and an offset of 1 they start at word 41.
    double* handle = c.stream + c.wordIndex + handleOffset();

    apParamChangeAny(c.stream, *c.length, entry, t.words, t.count, nullptr, t.levels, t.slots);
    if (rebuildsPanel()) apParamPanelShow(ParamShownKeys.keys, ParamShownKeys.count, 1);
    azmGuideSet(kGuideEditing);

    // The action kind: 0 drag, 1 numeric entry after a move, 2 parameter
    // change, 3 numeric entry at the grabbed point.
    int32_t kind = 0;
    double grabbed[3] = {}, current[3] = {};
    // In 2D the third value stays 0, as the word after the two coordinates is not read.
    for (int k = 0; k < axes; ++k) grabbed[k] = current[k] = handle[k];
    const auto refreshValues = [&] {
        if (entry >= 0) apParamCollect(0, c.stream, *c.length, entry, t.words, t.count, t.levels, t.slots);
    };
    const auto restoreStream = [&] { copyWords(c.stream, st.restoreCopy, *c.length); };

    enum class Step { Drag, Ask, Update, Finish, Cancel, Wait };
    Step step = *c.event == kEvLeftDown && *c.source < 0 ? Step::Drag : Step::Wait;
    for (;;) {
        switch (step) {
        case Step::Drag: {
            kind = 0;
            copyWords(st.restoreCopy, c.stream, *c.length);
            std::memcpy(grabbed, c.point, sizeof grabbed);
            std::memcpy(current, c.point, sizeof current);
            mySetMotionEvents(1);
            if (axes == 3) {
                double record[6] = {c.point[0], c.point[1], c.point[2], 0, 0, 1};
                in.workPlaneNormal(-*c.source, record + 3);
                aqSetHeightMode(2);
                aqSetHeightState(3, record);
            }
            step = Step::Ask;
            break;
        }
        case Step::Ask: {
            if (asking(2, [&] { return in.pointSnap(c.source, c.event, c.point); }) != 0) break;
            const int32_t ev = *c.event;
            // A move over a sub-window is accepted as a point here, while judge() asks again for
            // the same answer.
            if (ev == kEvMouseMove && *c.source > 0) {
                step = Step::Update;
                break;
            }
            int32_t key = 0;
            if (ev == kEvKey) in.keyValue(&key);
            bool cancel = ev == kEnd || ev == kEvRightDown || ev == kEvLeftDown || (ev == kEvKey && key == kKeyEsc);
            if (!cancel && ev == kEvKey && *c.source >= 1) break;
            if (!cancel) {
                if (ev == kEvMouseMove) {
                    int32_t down = 0;
                    in.leftButton(&down);
                    cancel = down == 0;
                } else {
                    // A release in a view is accepted, one over a sub-window cancels.
                    cancel = !(*c.source < 1 || ev == kKeyInPoint);
                }
            }
            if (cancel) {
                exit.restoreMotion();
                bqCloseEntryPanel();
                step = Step::Cancel;
            } else {
                step = Step::Update;
            }
            break;
        }
        case Step::Update: {
            bqOpenEntryPanel(axes);
            // Writes as many words as the element has axes; in 2D a third would overwrite the word
            // after the point.
            for (int k = 0; k < axes; ++k) handle[k] = c.point[k];
            for (int k = 0; k < 3; ++k) entryPanelValues.relative[k] = c.point[k] - grabbed[k];
            a7FramePoints(system, c.point, 1, workFrame, entryPanelValues.absolute);
            bqShowEntryValues();
            refreshValues();
            update(c);
            step = *c.event == kEvLeftUp ? Step::Finish : Step::Ask;
            break;
        }
        case Step::Finish: {
            exit.restoreMotion();
            freeHeight();
            if (kind != 2) {
                // A release the view cannot tell apart from the press is a click: Cancel puts the
                // stream back and no undo step is made. Points from a sub-window skip the test, so
                // a small typed offset still counts.
                if (*c.source < 0) {
                    const double pair[6] = {grabbed[0], grabbed[1], grabbed[2], c.point[0], c.point[1], c.point[2]};
                    int32_t apart = 0;
                    in.pointsApart(-*c.source, pair, 1.0, &apart);
                    if (apart == 0) {
                        step = Step::Cancel;
                        break;
                    }
                }
                std::memcpy(current, c.point, sizeof current);
            }
            if (bqyodp(c.stream, *c.length, 1) == 0) {
                // After a drag from x = 10 to 20 and then a typed 25, the undo copy still holds
                // 10, because kind 1 does not overwrite it with 20: one undo takes back both.
                if (kind != 1) {
                    copyWords(st.undoCopy, st.restoreCopy, *c.length);
                    st.undoLength = *c.length;
                    ++st.undoCount;
                }
                finishExtras(c);
            } else {
                // The element could not be drawn: the copy goes back, is drawn in its place and
                // its values are collected again, with no undo step.
                bqCloseEntryPanel();
                restoreStream();
                bqyodp(c.stream, *c.length, 1);
                refreshValues();
            }
            step = Step::Wait;
            break;
        }
        case Step::Cancel:
            freeHeight();
            restoreStream();
            *c.pickedId = 0;
            if (*c.event == kEnd || *c.source > 0) return 0;
            step = Step::Wait;
            break;
        case Step::Wait: {
            *c.pickedId = 0;
            int32_t keys[1] = {}, count = 0;
            if (asking(1, [&] { return in.pickSnap(c.source, c.event, c.point, keys, 1, &count); }) != 0) break;
            *c.pickedId = count > 0 ? keys[0] : 0;
            const int32_t ev = *c.event, src = *c.source;
            if (ev == kEnd || ev == kEvRightDown) return 0;
            if (ev == kEvKey) {
                int32_t key = 0;
                in.keyValue(&key);
                if (key == kKeyEnter || key == kKeyEsc) return 0;
                break;
            }
            if (src == kParamPanel) {
                // Taken before the panel can change the stream, since undo and a failed redraw go
                // back to it.
                copyWords(st.restoreCopy, c.stream, *c.length);
                int32_t changed = 0;
                in.paramPanel(src, c.event, c.stream, *c.length, -1, t.words, t.slots, t.count, &changed);
                if (*c.event == kEnd) return 0;
                if (changed != 0) {
                    bqCloseEntryPanel();
                    kind = 2;
                    step = Step::Finish;
                }
                break;
            }
            if (src == kEntryPanel) {
                double entered[3] = {};
                const int32_t r = in.entryPanel(c.source, c.event, entered);
                if (*c.event == kEnd) return 0;
                if (r == 0) {
                    copyWords(st.restoreCopy, c.stream, *c.length);
                    kind = numericKind(distance2(current, grabbed), tolerance2);
                    if (entryRelative == 1) {
                        // Grabbed at (10, 5, 0), an entered (3, 4, 0) gives (13, 9, 0); the other
                        // branch takes the numbers as work frame coordinates. The event is then
                        // set to a release, which makes Update lead to Finish.
                        for (int k = 0; k < 3; ++k) c.point[k] = grabbed[k] + entered[k];
                    } else {
                        a7FramePoints(workFrame, entered, 1, system, c.point);
                    }
                    *c.event = kEvLeftUp;
                    step = Step::Update;
                } else if (r == 2) {
                    bqCloseEntryPanel();
                }
                break;
            }
            if (src > 0 && ownPanel(c)) break;
            if (src > 0 && ev != kEvKey) return 0;
            if (src <= 0 && ev == kEvLeftDown) {
                // A press on this element's highlight starts the next drag; another press in a
                // view ends the editor and is left for the caller.
                if (count > 0 && *c.pickedId == c.pickId) step = Step::Drag;
                else return 0;
            }
            break;
        }
        }
    }
}

namespace {

class PointEditor final : public StandardEditor {
    // The coordinates follow the header word directly.
    int32_t handleOffset() const override { return 1; }
};

class DistanceTextEditor final : public StandardEditor {
    // One word lies between the header and the coordinates, so with the element at word 40 they
    // start at word 42.
    int32_t handleOffset() const override { return 2; }
};

}  // namespace
}  // namespace kv::transform

extern "C" {

int32_t bqh002(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    kv::transform::PointEditor e;
    // The editor lives for this one call; length, source, event, point and pickedId go in as
    // pointers, so run() reports back through the caller's variables.
    return e.run({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
}

int32_t bqh148(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    kv::transform::DistanceTextEditor e;
    return e.run({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
}

}  // extern "C"
