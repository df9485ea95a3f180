// What the per-kind editors of this folder share: the switches they put
// back on every way out, the judgement of one answer of the point input
// during a drag, and the press-drag-release loop of an editor whose
// handles are tested against the element and whose changes finish as one
// undo step.
#pragma once
#include <cstdint>
#include <cstring>

#include "forms/guidance.h"
#include "input/driver.h"
#include "input/height.h"
#include "transform/classwalk.h"
#include "transform/editors.h"
#include "transform/panels.h"
#include "transform/state.h"
#include "view/dispoverlay.h"
#include "words.h"
#include "window/events.h"

namespace kv::transform {

inline constexpr int32_t kGuideEditing = 3601;
inline constexpr int32_t kParamPanel = 290, kEntryPanel = 295;
inline constexpr int32_t kKeyInPoint = 31, kEnd = 999;

inline void freeHeight()
{
    const double none[6] = {};
    aqSetHeightMode(1);
    aqSetHeightState(1, none);
}

inline void copyWords(double* to, const double* from, int32_t n)
{
    if (to && from && to != from && n > 0) std::memmove(to, from, sizeof(double) * static_cast<size_t>(n));
}

inline double dist2(const double* a, const double* b, int axes)
{
    double s = 0;
    for (int k = 0; k < axes; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
    return s;
}

inline int32_t tableRowOf(int32_t word)
{
    const BqClassTable& t = bqClassTable;
    for (int32_t i = 0; i < t.count; ++i)
        if (t.words[i] == word) return i;
    return -1;
}

template <class F>
int32_t asking(int32_t state, F&& ask)
{
    bqEditState.inputState = state;
    const int32_t r = ask();
    bqEditState.inputState = 0;
    return r;
}

inline void recordUndo(int32_t length)
{
    BqEditState& st = bqEditState;
    copyWords(st.undoCopy, st.restoreCopy, length);
    st.undoLength = length;
    ++st.undoCount;
}

// The switches an editor changes, put back on every way out.
class CurveExit {
public:
    CurveExit()
    {
        myGetMotionEvents(&motion_);
        aoGetOverlayMode(&overlay_);
        aqGetHoldFlag(&hold_);
    }
    ~CurveExit()
    {
        azmGuideClear();
        freeHeight();
        aqSetHoldFlag(hold_);
        bqCloseEntryPanel();
        if (overlay_ != 0) aosdmd(1);
        mySetMotionEvents(motion_);
    }
    void restoreMotion() const { mySetMotionEvents(motion_); }
    int32_t hold() const { return hold_; }
    CurveExit(const CurveExit&) = delete;
    CurveExit& operator=(const CurveExit&) = delete;

private:
    int32_t motion_ = 0, overlay_ = 0, hold_ = 0;
};

// What the drag loop makes of one answer of the point input.
enum class Judged { Again, Update, Cancel, Command };
Judged judge(const BqInput& in, int32_t source, int32_t ev);

// The press-drag-release loop: a press on the element's own highlight is
// offered to press(), each accepted point to update(), the release (or a
// typed point, or a parameter change) to finish(); a cancelled drag puts the
// stream back. The hooks say where the loop goes next.
class HandleLoop {
public:
    explicit HandleLoop(const EditorCall& c) : c_(c) {}
    virtual ~HandleLoop() = default;
    HandleLoop(const HandleLoop&) = delete;
    HandleLoop& operator=(const HandleLoop&) = delete;
    int32_t run();

protected:
    enum class Next { Wait, Ask, Update, Finish, Cancel, Leave };

    // After the common entry; false leaves with result_.
    virtual bool setup() { return true; }
    // A press on the element's highlight: Ask starts the drag.
    virtual Next press() = 0;
    // One accepted point (release: the last); Ask for the next, Finish, Cancel.
    virtual Next update(bool release) = 0;
    // The action's end, the motion switch and the height already free.
    virtual Next finish() = 0;
    // After the stream was put back by a cancel.
    virtual void cancelled() {}
    // The element's parameter index for the panel (-1 all of the table).
    virtual int32_t paramIndex() const { return -1; }
    virtual void beforeParam() {}
    // A typed point: false keeps waiting without an action.
    virtual bool typedAllowed() const { return true; }
    // Where a typed point goes: Update runs one step and finishes.
    virtual Next typed(const double* entered);
    // An event of a sub-window other than the panels (and a window close
    // from anywhere): true when taken, *next where the loop goes (Wait
    // unless changed).
    virtual bool ownEvent(Next* /*next*/) { return false; }
    // The point input's state while the wait loop picks.
    virtual int32_t pickState() const { return 1; }
    // Editors without parameter keys take the parameter panel's events and
    // change nothing, unless they take the panel's changes of the whole
    // element (index -1) all the same.
    virtual bool hasParamKeys() const { return true; }
    virtual bool takesParamPanel() const { return hasParamKeys(); }
    // The parameter panel's events when the loop does not take them: true
    // when taken, *next where the loop goes.
    virtual bool paramEvent(Next* /*next*/) { return false; }
    // The sub-windows whose keys (Enter and Esc too) go to ownEvent: a panel
    // the user types into.
    virtual bool takesKeysOf(int32_t /*source*/) const { return false; }
    // Any event of a view window while waiting, before the loop looks at it.
    virtual void viewEvent() {}
    // A key other than Enter and Esc while waiting: true leaves with result_.
    virtual bool keyTaken(int32_t /*key*/) { return false; }
    // A left press in a view window while waiting (hits: the picks it
    // made): Ask grabs, Wait keeps waiting, Leave ends the editor.
    virtual Next viewPress(int32_t hits) { return hits > 0 && *c_.pickedId == c_.pickId ? Next::Ask : Next::Leave; }

    double* el() const { return c_.stream + c_.wordIndex; }
    void startAction();
    bool clicked() const;
    void refreshValues() const;
    void entryValues(const double* absolute);
    void showBand(const double* words, int32_t n);
    void eraseBand();
    void restoreStream() const { copyWords(c_.stream, bqEditState.restoreCopy, *c_.length); }
    void heightOnPlane(const double* origin, const double* normal) const;
    // The normal of the plane a point of the element is dragged in: that of
    // the face the element bounds, else the work plane's.
    void dragNormal(double* normal) const;
    // The changed element handed on to the elements around it, then drawn
    // again: Wait when both went through, Leave (result 5) when the
    // surroundings refused it, Cancel when it could not be drawn.
    Next settle(const double* displacement, int32_t moved, bool undoWhenRefused = true);
    Next redrawn();

    EditorCall c_;
    int32_t axes_ = 3, entry_ = -1, action_ = 0, band_ = 0, workFrame_ = 0, system_ = 0, result_ = 0;
    double tolerance_ = 0, tolerance2_ = 0;
    double grab_[3] = {}, current_[3] = {};
    bool rehighlight_ = false;
    const CurveExit* exit_ = nullptr;
};

}  // namespace kv::transform
