// The linear dimension editor of the transform mode: one input loop over
// the mode's working stream, written as an explicit state machine with one
// guard that puts back what it changed on every way out.
#include "dimedit/editors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "cmdlang/programstack.h"
#include "db/coordsys.h"
#include "dimedit/panels.h"
#include "dimedit/points.h"
#include "dimedit/records.h"
#include "dimedit/values.h"
#include "figset/records.h"
#include "figset/settings.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "graphics/curves.h"
#include "graphics/pointtest.h"
#include "hlwa6/distance.h"
#include "hlwa6/line3.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "input/height.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/scripts.h"
#include "transform/change.h"
#include "transform/classwalk.h"
#include "transform/editors.h"
#include "transform/highlight.h"
#include "transform/mode.h"
#include "transform/panels.h"
#include "transform/state.h"
#include "view/dispoverlay.h"
#include "view/table.h"
#include "window/controls.h"
#include "window/events.h"

namespace {

using kv::dimedit::DimRecordView;
using kv::dimedit::setWordHigh;
using kv::dimedit::setWordLow;
using kv::dimedit::wordHigh;
using kv::dimedit::wordLow;

// Crosses two lines given as point and direction. Only status 0 together with kind 1 counts as a
// crossing. out is cleared first, all three words of it even in 2D, so it must have room for 3
// doubles.
int32_t kernelCross(int32_t dim, const double* p, const double* d, const double* q, const double* e, double* out)
{
    int32_t kind = 0;
    out[0] = out[1] = out[2] = 0;
    const int32_t r = dim == 3 ? m_a63cc1v(p, d, q, e, out, &kind) : m_a6bcc1v(p, d, q, e, out, &kind);
    return r != 0 || kind != 1 ? 1 : 0;
}
// The crossing that moveLine() and crossings() go through, process-wide; bqsnSetCrossing exchanges
// it. AngleEditor finds its apex with the kernel directly and is not affected.
BqsnCrossFn gCross = kernelCross;

// kKeyInPoint is the one event with a positive source, besides a release, that drag() takes as a
// point instead of a reason to cancel.
constexpr int32_t kPanel = 177, kEntryPanel = 295, kKeyInPoint = 31;
// The event that says a command is waiting. The linear editor fetches it with nextCommand; the
// single-value editors end and leave it for the mode.
constexpr int32_t kCommand = 999;
// The linear editor adds its state to this number: 4201 for a pick, 4202 while adding, 4203 while
// deleting.
constexpr int32_t kGuidePick = 4201;
constexpr int32_t kRefused = 10106;
// Room for rebuilt_ and trial_, passed to the writers as their capacity. A 3D linear slot takes 9
// words, so 56 points alone fill 504 of the 512.
constexpr int32_t kRebuildWords = 512;
// The release that counts as a click: the pick distance setting.
constexpr double kPickDistance = 1.0;
constexpr int32_t kExtPanel = 182;
constexpr int32_t kGuideSingle = 3601;

// Kept between calls: the popup, its two entries and the program; the
// linear editor and the one inside wrappers each keep their own.
struct Popup {
    // 0 stands for not found yet; the users of the ids skip an entry that is 0.
    int32_t menu = 0, addItem = 0, deleteItem = 0, program = 0;

    // Ids once found are kept for later calls. The early return needs all three, so a popup or an
    // entry that was missing is looked up again the next time an editor is entered.
    void find()
    {
        if (menu != 0 && addItem != 0 && deleteItem != 0) return;
        bnFindCommand("変形", static_cast<int32_t>(std::strlen("変形")), &menu);
        if (menu == 0) return;
        // Asks for one match at most and resets the id to 0 when there is none, so an old value
        // cannot survive a failed search.
        const auto item = [this](const char* name, int32_t* id) {
            int32_t n = 0, more = 0;
            *id = 0;
            bnFindItemsByName(menu, name, static_cast<int32_t>(std::strlen(name)), id, 1, &n, &more);
            if (n < 1) *id = 0;
        };
        item("点追加", &addItem);
        item("点削除", &deleteItem);
    }
    // Called after a commit, a cancel, a dropped state and once more by the guard, so it has to
    // bear being repeated; ids that are 0 are passed over.
    void release() const
    {
        if (menu == 0) return;
        if (addItem != 0) bnReleaseItemMode(menu, addItem, 1);
        if (deleteItem != 0) bnReleaseItemMode(menu, deleteItem, 1);
    }
};
// Separate because the two linear editors push different programs, whose ids are cached here
// beside the popup's.
Popup gPopup140, gPopup149;

// What distinguishes an editor working on a bare record from one working
// through a wrapper.
struct Flavor {
    const char* name;   // work level and message owner
    int32_t panel;      // 177, or 182 for the extension panel
    // 0 linear, 1 angle, 2 diameter, 3 radius. bqh142 uses 2 for both of its records; bqh149DiaRad
    // chooses between 2 and 3.
    int32_t panelKind;  // the panels' kind
    bool wrapped;
    Popup* popup;         // linear editors only
    const char* program;  // linear editors only
    // Text put out with the status when a command cannot be fetched. Null for the single-value
    // kinds, which fetch none.
    const char* fetchError;
};

// These three helpers are the one place where an editor chooses between panel 177 and panel 182,
// so the steps themselves need not ask whether the record is wrapped.
int32_t openPanel(const Flavor& f) { return f.wrapped ? bqsnOpenPanelExt(f.panelKind) : bqsnOpenPanel(f.panelKind); }
int32_t fillPanel(const Flavor& f) { return f.wrapped ? bqsnFillPanelExt(f.panelKind) : bqsnFillPanel(f.panelKind); }
int32_t panelInput(const Flavor& f, int32_t* window, int32_t* event)
{
    return f.wrapped ? bqsnptExt(f.panelKind, window, event) : bqsnpt(f.panelKind, window, event);
}

// The writers draw in the figure mode's form: a record is written again in
// its own form, whatever the mode is.
class FormScope {
public:
    // A 2D record needs figure mode 2. A 3D record needs any mode but 2, so mode 2 is changed to 3
    // and another mode is left alone.
    explicit FormScope(int32_t dim) : saved_(bcGetFigMode())
    {
        if (dim == 2) bcSetFigMode(2);
        else if (saved_ == 2) bcSetFigMode(3);
    }
    // Put back on every way out of the block, a failing writer included.
    ~FormScope() { bcSetFigMode(saved_); }
    FormScope(const FormScope&) = delete;
    FormScope& operator=(const FormScope&) = delete;

private:
    int32_t saved_;
};

// Releases the height from the plane that dragStart() sets, with mode 1, state 1 and an empty
// record. It is also called on entry, so that a lock left by the mode does not bend the first
// pick.
void freeHeight()
{
    const double none[6] = {};
    aqSetHeightMode(1);
    aqSetHeightState(1, none);
}

// Null pointers, equal pointers and counts of 0 or less copy nothing and report nothing. memmove
// allows source and target to overlap.
void copyWords(double* to, const double* from, int32_t n)
{
    if (to && from && to != from && n > 0) std::memmove(to, from, sizeof(double) * static_cast<size_t>(n));
}

double dot(int32_t d, const double* a, const double* b)
{
    double s = 0;
    for (int32_t k = 0; k < d; ++k) s += a[k] * b[k];
    return s;
}

// What the editor changes of its surroundings, taken at entry and put back
// on every way out.
class Guard {
public:
    // Only reads: the values must be taken before enter() changes the first of them, which holds
    // because the guard is built with the editor.
    Guard(int32_t panel, const Popup* popup) : panelWindow_(panel), popup_(popup)
    {
        myGetMotionEvents(&motion_);
        aoGetOverlayMode(&overlay_);
        aqGetHeightMode(&heightMode_);
        aqGetHeightState(&heightState_, heightRecord_);
        aqGetHoldFlag(&hold_);
    }
    // Puts back unconditionally what the constructor read, and the program, the settings and the
    // panel only when enter() got as far as taking them. It runs after run() has returned, when
    // the editor object is destroyed.
    ~Guard()
    {
        eraseOverlay();
        if (popup_) popup_->release();
        azmGuideClear();
        if (pushed_) pullProgram();
        bqCloseEntryPanel();
        if (settings_) apDimSettingsFromElement(0, nullptr);
        aosdmd(overlay_);
        mySetMotionEvents(motion_);
        aqSetHeightMode(heightMode_);
        aqSetHeightState(heightState_, heightRecord_);
        aqSetHoldFlag(hold_);
        if (panel_) bxCloseWindow(panelWindow_);
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    // The input switches as a finished or cancelled drag leaves them.
    void endDrag() const
    {
        mySetMotionEvents(motion_);
        // Overlay mode 0 and the free height are the state between drags, not the state found at
        // entry; that one comes back in the destructor, since the editor goes on running here.
        aosdmd(0);
        freeHeight();
        aqSetHoldFlag(hold_);
    }
    // An id of 0 means nothing is shown, so repeated calls do no harm. Each drag step erases the
    // last picture before it draws the next.
    void eraseOverlay()
    {
        if (overlayId != 0) aoOverlayErase(overlayId);
        overlayId = 0;
    }
    // Set by enter() directly after each step succeeds, so an entry that fails halfway undoes just
    // the steps that were done.
    bool pushed_ = false, settings_ = false, panel_ = false;
    int32_t overlayId = 0;

    int32_t hold() const { return hold_; }

private:
    int32_t panelWindow_;
    const Popup* popup_;
    int32_t motion_ = 0, overlay_ = 0, heightMode_ = 1, heightState_ = 1, hold_ = 0;
    double heightRecord_[6] = {};
};

// A plain drag runs Wait, Dispatch, Test, DragStart, Drag (repeated for each move), Commit and
// back to Wait. Cancel and Undo both lead to cancel(): the first gives up a drag, the second takes
// back a press that turned out to be a click.
enum class Step { Test, Wait, Dispatch, DragStart, Drag, Commit, Cancel, Undo, Panel, Entry, End };

// The loop every dimension editor runs, one state machine whose steps are
// the hooks of a kind: entry, the pick wait, the dispatch of an event, the
// point test, the drag loop, commit, cancel, the panel and the numeric entry.
class Editor {
public:
    // c and f are copied, while in_ and st_ refer to the process-wide input table and edit state.
    // guard_ is initialised in the same list, before any step runs.
    Editor(const kv::transform::EditorCall& c, const Flavor& f)
        : c_(c), f_(f), in_(*bqInput()), st_(bqEditState), guard_(f.panel, f.popup)
    {
    }
    virtual ~Editor() = default;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // The work level opened here holds the arrays that enter() takes and ends with this function,
    // so no array may be used after run() returns. A failed enter() skips the loop but still goes
    // through finish().
    int32_t run()
    {
        kv::WorkLevel level(f_.name);
        // When the mode hands over a left press, the pick has already been made and the point is
        // tested at once; with any other event the editor first waits for a pick of its own.
        Step step = enter() ? (*c_.event == kEvLeftDown ? Step::Test : Step::Wait) : Step::End;
        while (step != Step::End) {
            switch (step) {
            case Step::Test: step = test(); break;
            case Step::Wait: step = wait(); break;
            case Step::Dispatch: step = dispatch(); break;
            case Step::DragStart: step = dragStart(); break;
            case Step::Drag: step = drag(); break;
            case Step::Commit: step = commit(); break;
            case Step::Cancel: step = cancel(false); break;
            case Step::Undo: step = cancel(true); break;
            case Step::Panel: step = panel(); break;
            case Step::Entry: step = entry(); break;
            case Step::End: break;
            }
        }
        return finish();
    }

protected:
    // False ends the editor before its first step. What was changed until then is put back by the
    // guard.
    virtual bool enter() = 0;
    virtual int32_t guidance() const = 0;
    virtual Step dispatch() = 0;
    virtual Step test() = 0;
    virtual Step dragStart() = 0;
    virtual Step drag() = 0;
    virtual Step commit() = 0;
    // clickOnly is true when commit() has already ended the drag and the stream is only to be set
    // back; false for a drag given up midway.
    virtual Step cancel(bool clickOnly) = 0;
    virtual Step panel() = 0;
    virtual Step entry() = 0;
    virtual int32_t finish() = 0;

    // Picks until the point input reports one; the pick's id in pickedId.
    Step wait()
    {
        int32_t keys[1] = {}, count = 0;
        for (;;) {
            azmGuideSet(guidance());
            *c_.pickedId = 0;
            // inputState is 1 during a pick, 2 during a drag's point input and 0 between them, so
            // it has to be reset straight after each call.
            st_.inputState = 1;
            const int32_t r = in_.pickSnap(c_.source, c_.event, c_.point, keys, 1, &count);
            st_.inputState = 0;
            if (r == 0) break;
        }
        // Kept beside pickedId because dispatch() must tell a press on nothing from a press on an
        // element.
        found_ = count;
        *c_.pickedId = count > 0 ? keys[0] : 0;
        return Step::Dispatch;
    }

    // Keys, the panels and other windows' events, alike in every kind: the
    // step, or Dispatch when the event is the kind's own to judge.
    Step commonRoute(int32_t ev, int32_t src)
    {
        // Enter and Esc finish the editor; another key is swallowed and the wait goes on.
        if (ev == kEvKey) {
            int32_t key = 0;
            in_.keyValue(&key);
            return key == kKeyEnter || key == kKeyEsc ? Step::End : Step::Wait;
        }
        if (ev == kEvActivated) return Step::Wait;
        // The two panels have positive window numbers too, so they must be tested before the
        // general rule that an event of any other window ends the editor. The event stays in place
        // for the mode to handle.
        if (src == f_.panel) return Step::Panel;
        if (src == kEntryPanel) return Step::Entry;
        if (src > 0) return Step::End;
        return Step::Dispatch;
    }

    // Built anew at each call, because an added, deleted or replaced record has its words
    // elsewhere. The view points into the live stream: a write to element() is seen through a view
    // taken earlier, and its positions hold only as long as the structure stays the same.
    DimRecordView view() const { return DimRecordView(c_.stream, *c_.length, c_.wordIndex); }
    double* element() const { return c_.stream + c_.wordIndex; }
    // Saves the whole stream and not just the element, since adding or deleting a point shifts the
    // words behind it. Taken at the start of each drag, panel event and accepted numeric entry.
    void takeBackup()
    {
        copyWords(st_.restoreCopy, c_.stream, *c_.length);
        backupLength_ = *c_.length;
    }
    // Needs a takeBackup() before it: backupLength_ starts at 0, and without a backup the stream
    // would be set to length 0.
    void restoreBackup()
    {
        *c_.length = backupLength_;
        copyWords(c_.stream, st_.restoreCopy, backupLength_);
    }
    // The backup becomes the mode's revert copy: one step back.
    void recordStep()
    {
        // What is stored is the stream before the change, not the present one, and with its own
        // length. There is one copy, so each recorded step replaces the last.
        copyWords(st_.undoCopy, st_.restoreCopy, backupLength_);
        st_.undoLength = backupLength_;
        ++st_.undoCount;
    }
    bool highlight() { return bqModeServices()->highlight(c_.stream, *c_.length, 1) == 0; }
    // Read once at entry; showLive() converts from the current system to the work frame with them
    // and entryTarget() converts back.
    void takeFrames()
    {
        a7GetWorkFrame(&workFrame_);
        system_ = a7CurrentCoordSystem();
    }
    // Fills the entry panel with the point in both forms the user can type: the offset from the
    // press and the place in the work frame. This must stay the inverse of entryTarget(), or a
    // value confirmed unchanged would move the item.
    void showLive(const double* p)
    {
        bqOpenEntryPanel(dim_);
        for (int32_t k = 0; k < 3; ++k) entryPanelValues.relative[k] = p[k] - press_[k];
        a7FramePoints(system_, p, 1, workFrame_, entryPanelValues.absolute);
        bqShowEntryValues();
    }
    // The overlay is given a copy of the element's words in shown_, not the stream's own words. A
    // refused record or a missing buffer shows nothing.
    void showOverlay(const DimRecordView& v)
    {
        if (!v.ok() || !shown_) return;
        const int32_t words = v.info().words;
        copyWords(shown_, v.at(0), words);
        aoOverlayAdd(shown_, words, &guard_.overlayId);
    }
    // The target of a numeric entry: relative to the press point or in the
    // work frame.
    void entryTarget(const double* entered, double* target) const
    {
        // With the press at (10, 20, 0), a relative entry of (5, 0, 0) gives (15, 20, 0); an
        // absolute entry goes through the work frame instead.
        if (entryRelative == 1) {
            for (int32_t k = 0; k < 3; ++k) target[k] = press_[k] + entered[k];
        } else {
            a7FramePoints(workFrame_, entered, 1, system_, target);
        }
    }
    // target moved onto the plane through the press point with normal n.
    void ontoPlane(const double* n, double* target) const
    {
        // The normal need not have unit length, since the share along it is divided by n·n. With
        // the press at the origin, n (0, 0, 2) and target (3, 4, 5), s is 10 / 4 = 2.5 and the
        // target becomes (3, 4, 0). A zero normal leaves the target as it is.
        double w[3] = {target[0] - press_[0], target[1] - press_[1], target[2] - press_[2]};
        const double nn = dot(3, n, n);
        if (nn <= 0) return;
        const double s = dot(3, w, n) / nn;
        for (int32_t k = 0; k < 3; ++k) target[k] -= s * n[k];
    }

    kv::transform::EditorCall c_;
    Flavor f_;
    const BqInput& in_;
    BqEditState& st_;
    Guard guard_;
    // The length tolerance, read by enter(); distances below it count as coincident.
    double eps_ = 0;
    int32_t dim_ = 3, workFrame_ = 0, system_ = 0;
    // hitKind_ and hitIndex_ come from the point test and stay set after a commit, so a numeric
    // entry can move the same item again. changeKind_ tells commit() where a change came from: 0 a
    // drag, 1 or 3 the numeric entry, 2 the panel, 4 a point move that kept the lengths beside it.
    int32_t hitKind_ = 0, hitIndex_ = 0, changeKind_ = 0, result_ = 0, backupLength_ = 0, found_ = 0;
    // failed_ makes the next cancel() stay in the editor and highlight the restored record. stale_
    // is set when the replacement succeeded but the mode's class table no longer fits the stream;
    // it ends the editor and decides the result.
    bool failed_ = false, stale_ = false;
    // press_ is the origin of relative values and a point of the drag plane; normal_ is that
    // plane's normal and stays zero in 2D.
    double press_[3] = {}, normal_[3] = {};
    double* shown_ = nullptr;
    double* rebuilt_ = nullptr;
};

// Works in three states: 0 drags a point, the dimension line or a value text, 1 places a new point
// on a preview, 2 deletes the item pressed next. Adding or deleting changes the record's
// structure, so after either one the editor ends and finish() reports -1, while changes that keep
// the structure return to the wait.
class LinearEditor : public Editor {
public:
    LinearEditor(const kv::transform::EditorCall& c, const Flavor& f) : Editor(c, f) {}

private:
    bool enter() override;
    int32_t guidance() const override { return kGuidePick + state_; }
    Step dispatch() override;
    Step test() override;
    Step dragStart() override;
    Step drag() override;
    Step commit() override;
    Step cancel(bool clickOnly) override;
    Step refuse(bool message);
    Step panel() override;
    Step entry() override;
    int32_t finish() override
    {
        // A changed structure outranks result_: the mode has to rebuild its table whatever else
        // happened.
        if (added_ || deleted_ || stale_) {
            *c_.event = -1;
            return -1;
        }
        return result_;
    }
    // One change of the stream toward the point: false when the step
    // cannot be shown (skipped), result_ 9 when a crossing failed.
    bool apply(const double* p);
    bool moveLine(const double* p);
    bool crossings(int32_t i, double* fi, double* fj, int32_t j);
    int32_t neighbours(int32_t i, const double* p);
    bool rebuild();
    void showOverlay();
    void releaseEntries() const { f_.popup->release(); }

    // Counted at entry and used as the size of all arrays. It is not adjusted after an add or a
    // delete, as the editor ends there.
    int32_t points_ = 0;
    int32_t state_ = 0;
    bool added_ = false, deleted_ = false, stepSkipped_ = false;
    int32_t previewLength_ = 0;
    // dirW_ is the record's direction, turned if needed to run from the first point to the last;
    // the order tests depend on that sense. gap_ is the distance the extension lines keep from the
    // measured points.
    double dirW_[3] = {}, gap_ = 0;
    int32_t extMode_ = 0;
    // A full copy of the stream with the new point in it. The stream itself stays untouched until
    // the press that places the point.
    double* preview_ = nullptr;
    // The class table as the stream has it: the preview's point insertion
    // keeps the table in step with the preview, not with the stream.
    std::unique_ptr<BqClassTable> table_;
    double* rebuildPoints_ = nullptr;
    double* rebuildDistances_ = nullptr;
    // The value and mode words of all points as they were before the change, each mode pair kept
    // as one whole word. commit() writes back the ones the change should not have touched.
    double* savedValues_ = nullptr;
    double* savedModes_ = nullptr;
};

bool LinearEditor::enter()
{
    m_a6z7eg(&eps_);
    freeHeight();
    int32_t& program = f_.popup->program;
    // The program is searched once and its id kept. When it cannot be pushed the id is cleared, so
    // the next call searches again; the editor works on without a program.
    if (program == 0) findProgram(f_.program, &program);
    if (program != 0) {
        if (pushProgram(program) == 0) guard_.pushed_ = true;
        else program = 0;
    }
    takeFrames();

    const DimRecordView v = view();
    // The record must be linear and its wrapper must agree with the flavor, otherwise the panel
    // and the writers chosen by the flavor would not fit it.
    if (!v.ok() || v.info().kind != kDimLinear || (v.info().wrapped != 0) != f_.wrapped) return false;
    // The current settings become those of this element, because the panel shows them and the
    // writers use them. From here on the guard has to undo it.
    if (apDimSettingsFromElement(1, element()) != 0) return false;
    guard_.settings_ = true;
    dim_ = v.dim();
    points_ = v.points();
    const double* d = v.at(v.info().direction);
    const double* e = v.at(v.info().extension);
    std::copy(d, d + dim_, dirW_);
    // With D (1, 0, 0) and the first points at x = 5 and x = 2 the product is -3, and dirW_
    // becomes (-1, 0, 0). With just two points the stored direction is kept.
    if (points_ > 2) {
        double s = 0;
        for (int32_t k = 0; k < dim_; ++k) s += (v.at(v.slot(1))[k] - v.at(v.slot(0))[k]) * d[k];
        if (s < 0)
            for (int32_t k = 0; k < dim_; ++k) dirW_[k] = -dirW_[k];
    }
    // The normal of the dimension's plane, D x E: (1, 0, 0) and (0, 1, 0) give (0, 0, 1). Drags
    // and typed points are held to the plane with this normal through the press point.
    if (dim_ == 3) {
        normal_[0] = d[1] * e[2] - d[2] * e[1];
        normal_[1] = d[2] * e[0] - d[0] * e[2];
        normal_[2] = d[0] * e[1] - d[1] * e[0];
    }

    const int32_t n = points_, cap = c_.capacity;
    DimValueTable& t = dimValueTable;
    // All arrays come from the work level of run(). Those of dimValueTable are taken here too, so
    // the process-wide table is filled for this record alone. The first failure ends the entry.
    if (m_adgwbd(cap, &preview_) != 0 || m_adgwbd(cap, &shown_) != 0 || m_adgwbd(3 * n, &rebuildPoints_) != 0 ||
        m_adgwbd(n, &rebuildDistances_) != 0 || m_adgwbd(kRebuildWords, &rebuilt_) != 0 ||
        m_adgwbd(n, &savedValues_) != 0 || m_adgwbd(n, &savedModes_) != 0 || m_adgwbd(3 * n, &t.textPositions) != 0 ||
        m_adgwbd(n, &t.shownValues) != 0 || m_adgwbd(n, &t.measuredValues) != 0 || m_adgwbi(n, &t.movedFlags) != 0 ||
        m_adgwbi(n, &t.modes) != 0)
        return false;
    // Set before the load below, which refuses a table that holds fewer entries than the record
    // has points.
    t.count = n;
    t.currentIndex = 0;
    t.positionsPending = 0;
    // Read once, now: the gap is derived from the first point's extension length, and moveLine()
    // rewrites those lengths.
    if (bqsnGapOf(c_.stream, *c_.length, c_.wordIndex, &gap_, &extMode_) != 0) return false;
    if (bqsnLoadLinear(f_.wrapped, c_.stream, *c_.length, c_.wordIndex) != 0) return false;
    if (openPanel(f_) != 0) return false;
    guard_.panel_ = true;

    Popup& popup = *f_.popup;
    popup.find();
    if (popup.menu != 0) {
        if (popup.addItem != 0) bnSetItemDisabled(popup.menu, popup.addItem, 0);
        // A dimension needs two points, so deleting is offered from three on.
        if (popup.deleteItem != 0) bnSetItemDisabled(popup.menu, popup.deleteItem, points_ > 2 ? 0 : 1);
    }
    azmGuideSet(kGuidePick);
    return true;
}

Step LinearEditor::dispatch()
{
    const int32_t ev = *c_.event, src = *c_.source;
    if (ev == kCommand) {
        int32_t number = 0, count = 0, positions[64] = {}, kinds[64] = {};
        // Status 1 ends the editor, 2 and 4 end it with the results 7 and 8, and any other
        // non-zero status is ignored. The number counts just with status 0.
        const int32_t status = bqModeServices()->nextCommand(&number, &count, positions, kinds);
        if (status == 1) return Step::End;
        if (status == 2 || status == 4) {
            m_aziout1(f_.fetchError, status);
            result_ = status == 2 ? 7 : 8;
            return Step::End;
        }
        if (status != 0) return Step::Wait;
        // Adding needs no pick: the drag starts directly, with the first point as a placeholder
        // until the cursor reports a place. hitKind_ 0 with state 1 is what sends apply() to the
        // preview.
        if (number == 1) {
            state_ = 1;
            hitKind_ = 0;
            const DimRecordView v = view();
            std::copy(v.at(v.slot(0)), v.at(v.slot(0)) + dim_, c_.point);
            if (dim_ == 2) c_.point[2] = 0;
            azmGuideSet(kGuidePick + 1);
            return Step::DragStart;
        }
        // Deleting does need a pick: the next press on a point or its text goes through test() and
        // dragStart() to the commit.
        if (number == 2) {
            state_ = 2;
            azmGuideSet(kGuidePick + 2);
        }
        return Step::Wait;
    }
    // The first right press leaves the add or delete state, and one without such a state ends the
    // editor.
    if (ev == kEvRightDown) {
        if (state_ == 0) return Step::End;
        state_ = 0;
        releaseEntries();
        return Step::Wait;
    }
    if (const Step routed = commonRoute(ev, src); routed != Step::Dispatch) return routed;
    if (ev == kEvLeftDown) {
        // A press on this element is tested; one on another element belongs to the mode, so the
        // editor ends with event and id left in place.
        if (found_ > 0) return *c_.pickedId == c_.pickId ? Step::Test : Step::End;
        // A press on empty space while deleting gives up the delete and not the editor.
        if (state_ == 2) {
            state_ = 0;
            releaseEntries();
            return Step::Wait;
        }
        return Step::End;
    }
    return Step::Wait;
}

Step LinearEditor::test()
{
    int32_t word = 0, kind = 0;
    if (aeTestPointOnElement(c_.point, element(), &word, &kind) != 0) return Step::Wait;
    // What may be hit depends on the state. Kind 23 is a measured point, to be moved or deleted;
    // 41 counts just for deleting; 30 (the dimension line) and 40 (a value text) are for dragging;
    // 0 fits the add state alone.
    const bool accepted = kind == 0                  ? state_ == 1
                          : kind == 23               ? state_ == 0 || state_ == 2
                          : kind == 41               ? state_ == 2
                          : kind == 30 || kind == 40 ? state_ == 0
                                                     : true;
    if (!accepted) return Step::Wait;
    hitKind_ = kind;
    hitIndex_ = word;
    return Step::DragStart;
}

Step LinearEditor::dragStart()
{
    changeKind_ = 0;
    takeBackup();
    std::copy(c_.point, c_.point + 3, press_);
    const DimRecordView v = view();
    // Saved before the first step, because moving a point recomputes segment values and modes in
    // the stream itself.
    for (int32_t i = 0; i < points_; ++i) {
        savedValues_[i] = *v.at(v.slotValue(i));
        savedModes_[i] = *v.at(v.slotModes(i));
    }
    // A delete needs no drag. The event is set to a release so that the commit runs as after a
    // finished drag.
    if (state_ == 2 && (hitKind_ == 23 || hitKind_ == 41)) {
        *c_.event = kEvLeftUp;
        return Step::Commit;
    }
    // In 3D the cursor is tied to the dimension's plane through the press point, so that a drag
    // cannot lift a point out of it. endDrag() takes the tie away.
    if (dim_ == 3) {
        const double plane[6] = {press_[0], press_[1], press_[2], normal_[0], normal_[1], normal_[2]};
        aqSetHeightMode(2);
        aqSetHeightState(3, plane);
        aqSetHoldFlag(0);
    }
    mySetMotionEvents(1);
    stepSkipped_ = false;
    return Step::Drag;
}

Step LinearEditor::drag()
{
    aosdmd(1);
    st_.inputState = 2;
    const int32_t r = in_.pointSnap(c_.source, c_.event, c_.point);
    st_.inputState = 0;
    if (r != 0) return Step::Drag;
    const int32_t ev = *c_.event, src = *c_.source;
    // Moves over another window say nothing about the drawing, and the picture shown last stays.
    if (ev == kEvMouseMove && src > 0) return Step::Drag;
    // Erased before the event is judged, so that no way out of the step leaves a picture behind.
    guard_.eraseOverlay();
    if (ev == kCommand || ev == kEvRightDown) return Step::Cancel;
    if (ev == kEvLeftDown) {
        if (state_ == 1 && src < 0) {
            // The preview is taken where the press is, also when the
            // cursor has not moved since the add state began.
            if (!apply(c_.point)) return Step::Cancel;
            // The point is accepted: the preview becomes the stream. The length must follow, as
            // the new slot made the record longer.
            copyWords(c_.stream, preview_, previewLength_);
            *c_.length = previewLength_;
            added_ = true;
            *c_.event = kEvLeftUp;
            return Step::Commit;
        }
        return Step::Cancel;
    }
    bool moved = ev == kEvMouseMove;
    // Esc gives up the drag. Another key from the drawing is treated like a cursor move, without
    // the test of the button below.
    if (ev == kEvKey) {
        int32_t key = 0;
        in_.keyValue(&key);
        if (key == kKeyEsc) return Step::Cancel;
        if (src > 0) return Step::Drag;
        moved = true;
    }
    // A move with the button up means that the release was not seen, so the drag is given up. In
    // the add state the cursor moves with the button up, hence the test for state 0.
    if (moved && ev == kEvMouseMove && state_ == 0) {
        int32_t down = 0;
        in_.leftButton(&down);
        if (down == 0) return Step::Cancel;
    }
    if (!moved && ev != kEvLeftUp && src > 0 && ev != kKeyInPoint) return Step::Cancel;
    if (hitKind_ != 23 && hitKind_ != 30 && hitKind_ != 40 && !(hitKind_ == 0 && state_ == 1)) return Step::Wait;
    if (dim_ == 2) c_.point[2] = 0;
    showLive(c_.point);
    const bool shown = apply(c_.point);
    // moveLine() may have rewritten the base point and some of the lengths before a crossing
    // failed, so the whole stream goes back.
    if (result_ == 9) {
        restoreBackup();
        return Step::End;
    }
    // Remembered for commit(): releasing a point where the last step could not be applied is
    // refused.
    stepSkipped_ = !shown;
    // The release is applied like a move and then committed without drawing an overlay, since the
    // commit highlights the real element.
    if (ev == kEvLeftUp) return Step::Commit;
    if (shown) showOverlay();
    aosdmd(0);
    return Step::Drag;
}

// Works on the stream itself except in the add state. Steps build on each other there, so a drag
// is undone by restoreBackup() and not by a reverse step.
bool LinearEditor::apply(const double* p)
{
    if (hitKind_ == 30) return moveLine(p);
    if (hitKind_ == 40) {
        // The place goes into the record and into the value table, so that a later rebuild from
        // the table does not bring back the old one.
        const DimRecordView v = view();
        double* slot = element() + v.slotText(hitIndex_);
        std::copy(p, p + dim_, slot);
        std::copy(p, p + dim_, dimValueTable.textPositions + 3 * hitIndex_);
        return true;
    }
    if (hitKind_ == 0 && state_ == 1) {
        // bqsnaddp adjusts the process-wide class table to its result. The first step saves that
        // table and each later step puts it back, so every preview starts from a table that fits
        // the stream.
        if (!table_) table_ = std::make_unique<BqClassTable>(bqClassTable);
        else bqClassTable = *table_;
        // Copied afresh at each step, otherwise each cursor move would add one more point.
        copyWords(preview_, c_.stream, *c_.length);
        previewLength_ = *c_.length;
        if (bqsnaddp(preview_, c_.capacity, &previewLength_, c_.wordIndex, p) != 0) return false;
        return true;
    }
    if (hitKind_ != 23) return false;
    const DimRecordView v = view();
    double* base = element() + v.info().basePoint;
    // Point 0 carries the dimension line along: with the base at (0, 10) and the point going from
    // (0, 0) to (2, 1), the base becomes (2, 11). This has to come before bqsnmovp, which
    // overwrites the old point that p0 refers to.
    if (hitIndex_ == 0) {
        const double* p0 = v.at(v.slot(0));
        double moved[3] = {};
        for (int32_t k = 0; k < dim_; ++k) moved[k] = base[k] + p[k] - p0[k];
        double foot[3] = {};
        // Only the status matters here, the foot is not read: a failing projection onto the
        // direction skips the step before anything is written.
        if (m_a6bf1vec(dim_, moved, moved, dirW_, foot) != 0) return false;
        std::copy(moved, moved + dim_, base);
    }
    return bqsnmovp(c_.stream, *c_.length, c_.wordIndex, hitIndex_, p) == 0;
}

// Puts the base point at p and recomputes the extension length of each point up to the moved line.
// On a failed crossing the stream is half changed, and both callers restore it when they see
// result_ 9.
bool LinearEditor::moveLine(const double* p)
{
    const DimRecordView v = view();
    double* el = element();
    std::copy(p, p + dim_, el + v.info().basePoint);
    const double* e = v.at(v.info().extension);
    for (int32_t k = 0; k < points_; ++k) {
        const double* pk = v.at(v.slot(k));
        double f[3] = {};
        // The extension line runs from the point along E and must meet the dimension line through
        // p; parallel or skew lines give no length.
        if (gCross(dim_, pk, e, p, dirW_, f) != 0) {
            result_ = 9;
            return false;
        }
        double length = 0;
        if (extMode_ != 0) {
            double dist = 0;
            for (int32_t a = 0; a < dim_; ++a) dist += (pk[a] - f[a]) * (pk[a] - f[a]);
            dist = std::sqrt(dist);
            double w[3] = {};
            for (int32_t a = 0; a < dim_; ++a) w[a] = f[a] - pk[a];
            if (dist > eps_) length = dot(dim_, w, e) >= 0 ? dist - gap_ : gap_ - dist;
        }
        el[v.slotLength(k)] = length;
    }
    return true;
}

// The feet of two points on the dimension line as the stream has it now, so it has to be called
// after the move has been applied.
bool LinearEditor::crossings(int32_t i, double* fi, double* fj, int32_t j)
{
    const DimRecordView v = view();
    const double* e = v.at(v.info().extension);
    const double* b = v.at(v.info().basePoint);
    if (gCross(dim_, v.at(v.slot(i)), e, b, dirW_, fi) != 0 || gCross(dim_, v.at(v.slot(j)), e, b, dirW_, fj) != 0) {
        result_ = 9;
        return false;
    }
    return true;
}

// 0 accepted; 1 refused; 2 merged (point i deleted); 9 a crossing failed.
// Both lengths beside the point kept: the change kind becomes 4.
int32_t LinearEditor::neighbours(int32_t i, const double* p)
{
    // checked counts the neighbours tested and kept those whose distance did not change; an end
    // point has just one neighbour.
    int32_t checked = 0, kept = 0;
    for (const bool before : {true, false}) {
        const int32_t other = before ? i - 1 : i + 1;
        if (other < 0 || other >= points_) continue;
        const DimRecordView v = view();
        const double* q = v.at(v.slot(other));
        double w[3] = {};
        // w is taken in the order of the points for both neighbours, so a positive s means the
        // order still holds.
        for (int32_t k = 0; k < dim_; ++k) w[k] = before ? p[k] - q[k] : q[k] - p[k];
        const double s = dot(dim_, w, dirW_);
        // Dropping a point on its neighbour merges the two: with points at 0, 10 and 20, moving
        // the middle one to 20 gives s = 0 and the point is deleted. With two points nothing can
        // be deleted and the next test refuses the move.
        if (std::fabs(s) < eps_ && points_ > 2) return bqsndelp(c_.stream, c_.length, c_.wordIndex, i) == 0 ? 2 : 1;
        // Moving the middle point of 0, 10, 20 to 25 gives s = -5 toward the last one: it has
        // passed its neighbour and is refused.
        if (s < eps_) return 1;
        double fa[3] = {}, fb[3] = {};
        // A segment is numbered by its lower point, which is also its entry in measuredValues.
        const int32_t lo = before ? other : i;
        if (!crossings(lo, fa, fb, lo + 1)) return 9;
        double len = 0;
        for (int32_t k = 0; k < dim_; ++k) len += (fb[k] - fa[k]) * (fb[k] - fa[k]);
        ++checked;
        // measuredValues still holds the lengths loaded before this change, as commit() reloads
        // the table after this check.
        if (std::fabs(std::sqrt(len) - dimValueTable.measuredValues[lo]) < eps_) ++kept;
    }
    // Both lengths stay the same when the point slid along its extension line. Kind 4 then has
    // commit() bring back all saved values and modes.
    if (checked > 0 && kept == checked && changeKind_ == 0) changeKind_ = 4;
    return 0;
}

Step LinearEditor::commit()
{
    releaseEntries();
    guard_.endDrag();
    // Neighbours are checked once, at the release, and not during the drag: a point may pass over
    // others on its way.
    if (state_ == 0 && hitKind_ == 23) {
        if (stepSkipped_) return refuse(true);
        const int32_t r = neighbours(hitIndex_, c_.point);
        if (r == 9) {
            restoreBackup();
            return Step::End;
        }
        if (r == 1) return refuse(true);
        if (r == 2) deleted_ = true;
    }
    if (state_ == 0 && !deleted_ && (changeKind_ == 4 || (changeKind_ == 0 && dim_ == 3 && hitKind_ == 23))) {
        const DimRecordView v = view();
        for (int32_t k = 0; k < points_; ++k) {
            // After an ordinary 3D move just the two segments that meet in the point keep their
            // new values: for point 2 of 5 these are 1 and 2, while 0, 3 and 4 get the saved ones
            // back. Kind 4 restores all of them, and the modes too.
            if (changeKind_ == 0 && (k == hitIndex_ - 1 || k == hitIndex_)) continue;
            element()[v.slotValue(k)] = savedValues_[k];
            if (changeKind_ == 4) element()[v.slotModes(k)] = savedModes_[k];
        }
    }
    if (state_ == 2 && (hitKind_ == 23 || hitKind_ == 41)) {
        if (bqsndelp(c_.stream, c_.length, c_.wordIndex, hitIndex_) != 0) return refuse(true);
        deleted_ = true;
    }
    if ((changeKind_ == 0 || changeKind_ == 1 || changeKind_ == 4) && !added_ && !deleted_) {
        // The panel shows the value table, so the table is read again from the changed stream
        // first. Kinds 2 and 3 and structural changes skip this.
        if (bqsnLoadLinear(f_.wrapped, c_.stream, *c_.length, c_.wordIndex) != 0) return Step::End;
        fillPanel(f_);
        // A release that never left the press point keeps both lengths
        // (kind 4) as much as it is a click.
        if (*c_.source < 0 && changeKind_ != 1) {
            const double pair[6] = {press_[0], press_[1], press_[2], c_.point[0], c_.point[1], c_.point[2]};
            int32_t apart = 0;
            // The source of a drawing event is negative, and its positive number is what the
            // distance test takes. A release that is not apart from the press takes the change
            // back, so a click cannot shift a point slightly.
            in_.pointsApart(-*c_.source, pair, kPickDistance, &apart);
            if (apart == 0) return Step::Undo;
        }
    }
    // The last test before the change is accepted. The flags are cleared first, since the refusal
    // restores the stream and finish() must not report a changed structure.
    if (bqsnOrderCheck(c_.stream, *c_.length, c_.wordIndex) != 0) {
        added_ = deleted_ = false;
        return refuse(true);
    }
    if (!highlight()) {
        added_ = deleted_ = false;
        return refuse(false);
    }
    // Recorded after all tests, so a refused change adds no step. The numeric entry's kinds 1 and
    // 3 record none here.
    if (changeKind_ == 0 || changeKind_ == 2 || changeKind_ == 4) recordStep();
    changeKind_ = 0;
    if (added_ || deleted_) return Step::End;
    return *c_.event == kEvLeftDown ? Step::Dispatch : Step::Wait;
}

// A refused change: message 10106 (or none), the stream as at the press.
Step LinearEditor::refuse(bool message)
{
    if (message) azmShowError(f_.name, kRefused, 1);
    // Makes cancel() return to the wait with the old record highlighted, where a cancel by the
    // user may leave the editor.
    failed_ = true;
    state_ = 0;
    return Step::Cancel;
}

Step LinearEditor::cancel(bool clickOnly)
{
    // After a click on a point or a value text the entry panel stays open, so that the user can
    // type the coordinates of the item just chosen. Other clicks and a full cancel close it.
    if (!clickOnly) {
        guard_.endDrag();
        bqCloseEntryPanel();
    } else if (hitKind_ != 23 && hitKind_ != 40) {
        bqCloseEntryPanel();
    }
    releaseEntries();
    freeHeight();
    restoreBackup();
    // The preview changed the process-wide class table. It has to fit the restored stream again
    // before any further step uses it.
    if (table_) {
        bqClassTable = *table_;
        table_.reset();
    }
    // commit() loaded the table from the moved record; after the stream is set back the table has
    // to follow.
    if (clickOnly) bqsnLoadLinear(f_.wrapped, c_.stream, *c_.length, c_.wordIndex);
    if (failed_) {
        failed_ = false;
        added_ = deleted_ = false;
        highlight();
        state_ = 0;
        return Step::Wait;
    }
    *c_.pickedId = 0;
    if (clickOnly) return Step::Wait;
    // The event that ended the adding is judged once more as an ordinary one, so a right press
    // leaves the state and a command is fetched. found_ is cleared because no pick belongs to it.
    if (state_ == 1) {
        found_ = 0;
        return Step::Dispatch;
    }
    // These events are meant for the mode or another window and stay in place for it.
    if (*c_.event == kCommand || *c_.source > 0) return Step::End;
    return Step::Wait;
}

Step LinearEditor::panel()
{
    bqCloseEntryPanel();
    // No item is chosen any more, so the commit that follows skips the tests for a moved point.
    hitKind_ = 0;
    takeBackup();
    if (panelInput(f_, c_.source, c_.event) != 0) return Step::Wait;
    DimValueTable& t = dimValueTable;
    // A text flag was just switched to moved and the table has no place for it yet: the places are
    // computed from the record as it stands, before the rebuild writes them into the new one.
    if (t.positionsPending > 0) {
        --t.positionsPending;
        const DimRecordView v = view();
        int32_t count = 0;
        const double* inner = element() + v.info().inner;
        if (dim_ == 3) agLinDimTextPos3(1, inner, t.textPositions, 3 * points_, &count);
        else agLinDimTextPos(1, inner, t.textPositions, 3 * points_, &count);
    }
    if (!rebuild()) return Step::Wait;
    // The stream already holds the new words but commit() is not reached, so the step is recorded
    // here. The editor ends because no further step can rely on the class table.
    if (stale_) {
        recordStep();
        return Step::End;
    }
    changeKind_ = 2;
    *c_.event = kEvLeftUp;
    return Step::Commit;
}

// The record written again from the current settings and the value table.
bool LinearEditor::rebuild()
{
    const DimRecordView v = view();
    const DimValueTable& t = dimValueTable;
    const double* b = v.at(v.info().basePoint);
    const double* e = v.at(v.info().extension);
    for (int32_t k = 0; k < points_; ++k) {
        // Every point is passed to the writer as 3 doubles, with z = 0 in 2D, whatever the slot
        // size of the record.
        const double* pk = v.at(v.slot(k));
        double* q = rebuildPoints_ + 3 * k;
        q[0] = pk[0], q[1] = pk[1], q[2] = dim_ == 3 ? pk[2] : 0;
        double foot[3] = {}, dist = 0;
        m_a6bdf1vec(dim_, pk, b, dirW_, foot, &dist);
        double w[3] = {};
        for (int32_t a = 0; a < dim_; ++a) w[a] = foot[a] - pk[a];
        // The distance gets the sign of the side that E points to: a point at (0, 0) and a line at
        // y = 10 give 10 for E (0, 1) and -10 for E (0, -1). Within the tolerance it is 0.
        const double s = dot(dim_, w, e);
        if (dist <= eps_) dist = 0;
        else if (s < 0) dist = -dist;
        // Without extension lines the writer gets distance 0 for each point.
        rebuildDistances_[k] = DimSettings.extLines == 0 ? 0 : dist;
    }
    double frame[12] = {};
    const double* f = v.at(v.info().frame);
    // In 2D the six words are three rows of two; they are spread over the first three rows of
    // three, with z left at 0.
    if (dim_ == 3) std::copy(f, f + 12, frame);
    else
        for (int32_t k = 0; k < 3; ++k) frame[3 * k] = f[2 * k], frame[3 * k + 1] = f[2 * k + 1];
    // Copies with room for z; the record's own vectors have two words in 2D.
    double base[3] = {b[0], b[1], dim_ == 3 ? b[2] : 0}, dir[3] = {dirW_[0], dirW_[1], dim_ == 3 ? dirW_[2] : 0};
    double ext[3] = {e[0], e[1], dim_ == 3 ? e[2] : 0};
    int32_t words = 0;
    {
        // The braces end the scope before the replacement, so the figure mode is already back when
        // the stream is changed.
        const FormScope form(dim_);
        const auto write = f_.wrapped ? apDimExtendedWrite : apDimLineWrite;
        if (write(awCurWin, rebuildPoints_, points_, rebuildDistances_, base, frame, dir, ext, rebuilt_, kRebuildWords,
                  &words) != 0)
            return false;
    }
    // 1 means refused, with the stream as it was. 2 means replaced with a stale class table. After
    // any replacement the positions in v no longer count.
    const int32_t r = kv::dimedit::currentChange()(c_.stream, c_.capacity, c_.length, c_.wordIndex, rebuilt_, words);
    if (r == 1) {
        azmShowError(f_.name, kRefused, 1);
        return false;
    }
    if (r == 2) {
        // The words are new and the mode's class table stale: it rebuilds.
        stale_ = true;
        return true;
    }
    // A fresh view of the new words. Without the expected number of points the entries of the
    // table could not be matched to slots, so they are not written.
    const DimRecordView n = view();
    if (!n.ok() || n.points() != points_) return true;
    for (int32_t k = 0; k < points_; ++k) {
        double* modes = element() + n.slotModes(k);
        setWordLow(modes, t.modes[k]);
        setWordHigh(modes, t.movedFlags[k]);
        // Mode 2 is a value set by the user and is stored; the other modes store 0.
        element()[n.slotValue(k)] = t.modes[k] == 2 ? t.shownValues[k] : 0;
        if (t.movedFlags[k] == 1)
            std::copy(t.textPositions + 3 * k, t.textPositions + 3 * k + dim_, element() + n.slotText(k));
    }
    return true;
}

Step LinearEditor::entry()
{
    double entered[3] = {};
    const int32_t r = in_.entryPanel(c_.source, c_.event, entered);
    if (*c_.event == kCommand) return Step::End;
    // Result 2 also closes the entry panel; any non-zero result leaves the record untouched.
    if (r != 0) {
        if (r == 2) bqCloseEntryPanel();
        return Step::Wait;
    }
    takeBackup();
    double target[3] = {};
    entryTarget(entered, target);
    // A typed point may lie off the dimension's plane, where the cursor of a drag is held; it is
    // brought back the same way.
    if (dim_ == 3) ontoPlane(normal_, target);
    else target[2] = 0;
    double d2 = 0;
    for (int32_t k = 0; k < dim_; ++k) d2 += (target[k] - press_[k]) * (target[k] - press_[k]);
    // Told apart by how far the target lies from the press: kind 3 within the tolerance, kind 1
    // farther away. Compared as squares, which saves the root.
    changeKind_ = d2 <= eps_ * eps_ ? 3 : 1;
    std::copy(target, target + 3, c_.point);
    *c_.event = kEvLeftUp;
    if (hitKind_ != 23 && hitKind_ != 30 && hitKind_ != 40) return Step::Drag;
    const DimRecordView v = view();
    // An entry comes without dragStart(), so the values and modes that commit() may need are saved
    // here.
    for (int32_t i = 0; i < points_; ++i) {
        savedValues_[i] = *v.at(v.slotValue(i));
        savedModes_[i] = *v.at(v.slotModes(i));
    }
    const bool shown = apply(c_.point);
    if (result_ == 9) {
        restoreBackup();
        return Step::End;
    }
    stepSkipped_ = !shown;
    return Step::Commit;
}

void LinearEditor::showOverlay()
{
    const bool preview = hitKind_ == 0 && state_ == 1;
    // While a point is being added the stream is still unchanged, so the picture must come from
    // the preview.
    Editor::showOverlay(preview ? DimRecordView(preview_, previewLength_, c_.wordIndex) : view());
}

// The editors of the single-value kinds (angular, diameter and radius): no
// add or delete state, no popup and no program; the kind supplies its
// moves and its writer.
class SingleEditor : public Editor {
public:
    using Editor::Editor;

protected:
    // What one drag step did: shown, nothing to show (a release then
    // refuses the move), or nothing written (a release is no commit).
    enum class Move { Shown, Degenerate, Unwritten };

    // Kind-specific entry after the settings are taken: false ends.
    virtual bool locate(const DimRecordView& v) = 0;
    // Fills the value table from the stream as it is now; non-zero is a refusal or a failed
    // measurement and ends most steps.
    virtual int32_t load() const = 0;
    virtual bool accepts(int32_t kind) const = 0;
    // The hold flag of a drag of the kind; -1 leaves it (2D).
    virtual int32_t holdFor(int32_t kind) const = 0;
    // Tells whether a typed point for this kind of item is moved onto the drag plane.
    virtual bool projectsEntry(int32_t kind) const = 0;
    virtual Move move(const double* p) = 0;
    // The record written again into rebuilt_ from the settings (*words).
    virtual bool write(int32_t* words) = 0;
    // Frame row 1 of a rebuilt record whose text has not been moved.
    virtual bool clearsUnmovedRow() const = 0;
    // The value the panel shows after a drag.
    virtual double shownValue() const
    {
        // Mode 2 shows the value set by the user, the other modes the measured one.
        const DimValueTable& t = dimValueTable;
        return t.singleMode == 2 ? t.singleShown : t.singleMeasured;
    }
    virtual void defaultTextPlace(const double* inner, double* out) const = 0;

    bool enter() override
    {
        m_a6z7eg(&eps_);
        freeHeight();
        takeFrames();
        // The view is refused or of the wrong wrapping before anything global is touched except
        // the height. dim_ has to be set before locate(), which chooses its 2D or 3D routines by
        // it.
        const DimRecordView v = view();
        if (!v.ok() || (v.info().wrapped != 0) != f_.wrapped) return false;
        if (apDimSettingsFromElement(1, element()) != 0) return false;
        guard_.settings_ = true;
        dim_ = v.dim();
        DimValueTable& t = dimValueTable;
        if (m_adgwbd(c_.capacity, &shown_) != 0 || m_adgwbd(kRebuildWords, &rebuilt_) != 0 ||
            m_adgwbd(kRebuildWords, &trial_) != 0 || m_adgwbd(3, &t.textPositions) != 0 ||
            m_adgwbd(1, &t.shownValues) != 0 || m_adgwbd(1, &t.measuredValues) != 0 ||
            m_adgwbi(1, &t.movedFlags) != 0 || m_adgwbi(1, &t.modes) != 0)
            return false;
        // A single-value record uses one entry of each array; its value and mode are in the
        // table's single fields.
        t.count = 1;
        t.currentIndex = 0;
        t.positionsPending = 0;
        t.textPositions[0] = t.textPositions[1] = t.textPositions[2] = 0;
        t.movedFlags[0] = 0;
        if (!locate(v)) return false;
        if (load() != 0) return false;
        if (openPanel(f_) != 0) return false;
        guard_.panel_ = true;
        azmGuideSet(kGuideSingle);
        return true;
    }
    int32_t guidance() const override { return kGuideSingle; }

    Step dispatch() override
    {
        const int32_t ev = *c_.event, src = *c_.source;
        // There is no add or delete state to leave, so both events end the editor at once, and a
        // command is not fetched but left for the mode.
        if (ev == kCommand || ev == kEvRightDown) return Step::End;
        if (const Step routed = commonRoute(ev, src); routed != Step::Dispatch) return routed;
        if (ev == kEvLeftDown) return found_ > 0 && *c_.pickedId == c_.pickId ? Step::Test : Step::End;
        return Step::Wait;
    }

    Step test() override
    {
        int32_t word = 0, kind = 0;
        if (aeTestPointOnElement(c_.point, element(), &word, &kind) != 0) return Step::Wait;
        if (!accepts(kind)) return Step::Wait;
        hitKind_ = kind;
        hitIndex_ = word;
        return Step::DragStart;
    }

    Step dragStart() override
    {
        changeKind_ = 0;
        takeBackup();
        std::copy(c_.point, c_.point + 3, press_);
        // The last committed place of the item, at first the press itself; entry() compares the
        // two.
        std::copy(c_.point, c_.point + 3, last_);
        if (dim_ == 3) {
            const double plane[6] = {press_[0], press_[1], press_[2], normal_[0], normal_[1], normal_[2]};
            aqSetHeightMode(2);
            aqSetHeightState(3, plane);
        }
        // A kind may answer -1, and the flag then stays as the mode had it.
        const int32_t hold = holdFor(hitKind_);
        if (hold >= 0) aqSetHoldFlag(hold);
        mySetMotionEvents(1);
        degenerate_ = false;
        return Step::Drag;
    }

    Step drag() override
    {
        aosdmd(1);
        st_.inputState = 2;
        const int32_t r = in_.pointSnap(c_.source, c_.event, c_.point);
        st_.inputState = 0;
        if (r != 0) return Step::Drag;
        const int32_t ev = *c_.event, src = *c_.source;
        if (ev == kEvMouseMove && src > 0) return Step::Drag;
        guard_.eraseOverlay();
        // These kinds place no points, so a second left press during a drag is a cancel.
        if (ev == kCommand || ev == kEvRightDown || ev == kEvLeftDown) return Step::Cancel;
        bool moved = ev == kEvMouseMove;
        if (ev == kEvKey) {
            int32_t key = 0;
            in_.keyValue(&key);
            if (key == kKeyEsc) return Step::Cancel;
            if (src > 0) return Step::Drag;
            moved = true;
        }
        if (moved && ev == kEvMouseMove) {
            int32_t down = 0;
            in_.leftButton(&down);
            if (down == 0) return Step::Cancel;
        }
        if (!moved && ev != kEvLeftUp && src > 0 && ev != kKeyInPoint) return Step::Cancel;
        if (dim_ == 2) c_.point[2] = 0;
        showLive(c_.point);
        const Move m = move(c_.point);
        degenerate_ = m == Move::Degenerate;
        // When nothing could be written, the release is not committed and the drag goes on with
        // the next event. A degenerate step does go to commit(), which refuses it with a message.
        if (ev == kEvLeftUp && m != Move::Unwritten) return Step::Commit;
        if (m == Move::Shown) showOverlay(view());
        aosdmd(0);
        return Step::Drag;
    }

    // The value field of pane 4 after a drag, the mode list untouched.
    void showValue() const
    {
        Hwnd field = nullptr;
        bxControlHandle(f_.panel, 4, 3, &field);
        if (!field) return;
        char text[32] = {};
        int32_t count = 0;
        // Ten characters wide with 0 to 9 decimals, so the text may start with blanks.
        m_aaftoa2(shownValue(), 10, std::clamp(DimSettings.decimals, 0, 9), text, &count);
        std::string shown(text, static_cast<size_t>(std::clamp(count, 0, 10)));
        // The blanks of the fixed width are dropped: "     12.50" becomes "12.50". A text of
        // blanks only becomes empty.
        shown.erase(0, shown.find_first_not_of(' '));
        mySetWindowText(field, shown.c_str());
    }

    Step commit() override
    {
        guard_.endDrag();
        // Tested before the load, because a degenerate step leaves the direction in the record
        // unusable. The cancel restores it.
        if (degenerate_) {
            degenerate_ = false;
            azmShowError(f_.name, kRefused, 1);
            return Step::Cancel;
        }
        if (load() != 0) return Step::End;
        // Only a drag can turn out to be a click, and only after a drag does the panel's value
        // field have to be refreshed here.
        if (changeKind_ == 0) {
            showValue();
            if (*c_.source < 0) {
                const double pair[6] = {press_[0], press_[1], press_[2], c_.point[0], c_.point[1], c_.point[2]};
                int32_t apart = 0;
                in_.pointsApart(-*c_.source, pair, kPickDistance, &apart);
                if (apart == 0) return Step::Undo;
            }
        }
        std::copy(c_.point, c_.point + 3, last_);
        if (!highlight()) {
            failed_ = true;
            bqCloseEntryPanel();
            // Goes the clickOnly way since the drag has already ended; failed_ makes that way
            // highlight the old record and refill the panel.
            return Step::Undo;
        }
        // Kind 1 follows a drag that already recorded its step, so one revert undoes the drag and
        // the typed correction together.
        if (changeKind_ != 1) recordStep();
        changeKind_ = 0;
        return Step::Wait;
    }

    Step cancel(bool clickOnly) override
    {
        if (!clickOnly) {
            guard_.endDrag();
            bqCloseEntryPanel();
        }
        freeHeight();
        restoreBackup();
        // The panel may show values of the refused change, so the table and then the panel are
        // filled again from the restored stream.
        if (failed_) {
            failed_ = false;
            highlight();
            if (load() != 0) return Step::End;
            fillPanel(f_);
            return Step::Wait;
        }
        *c_.pickedId = 0;
        if (clickOnly) return load() != 0 ? Step::End : Step::Wait;
        if (*c_.event == kCommand || *c_.source > 0) return Step::End;
        load();
        return Step::Wait;
    }

    Step entry() override
    {
        double entered[3] = {};
        const int32_t r = in_.entryPanel(c_.source, c_.event, entered);
        if (*c_.event == kCommand) return Step::End;
        if (r != 0) {
            if (r == 2) bqCloseEntryPanel();
            return Step::Wait;
        }
        // Needs an item hit earlier. After a panel event hitKind_ is 0 and a typed point has
        // nothing to move.
        if (!accepts(hitKind_)) return Step::Wait;
        // Decided from the last drag before anything moves: an entry after
        // a drag that moved the item shares that drag's step.
        double d2 = 0;
        for (int32_t k = 0; k < dim_; ++k) d2 += (last_[k] - press_[k]) * (last_[k] - press_[k]);
        changeKind_ = d2 <= eps_ * eps_ ? 3 : 1;
        takeBackup();
        double target[3] = {};
        entryTarget(entered, target);
        if (dim_ == 3 && projectsEntry(hitKind_)) ontoPlane(normal_, target);
        if (dim_ == 2) target[2] = 0;
        std::copy(target, target + 3, c_.point);
        *c_.event = kEvLeftUp;
        // Moved and committed without the drag loop; an unwritten step is not told apart here,
        // just a degenerate one is refused.
        degenerate_ = move(c_.point) == Move::Degenerate;
        return Step::Commit;
    }

    Step panel() override
    {
        bqCloseEntryPanel();
        hitKind_ = 0;
        takeBackup();
        if (panelInput(f_, c_.source, c_.event) != 0) return Step::Wait;
        DimValueTable& t = dimValueTable;
        // The text was switched to moved and gets the place it has by default, computed from the
        // inner record before the rebuild. place is larger than the three words that are used.
        if (t.positionsPending > 0) {
            --t.positionsPending;
            const DimRecordView v = view();
            double place[16] = {};
            defaultTextPlace(element() + v.info().inner, place);
            std::copy(place, place + 3, t.textPositions);
        }
        if (!rebuild()) return Step::Wait;
        if (stale_) {
            recordStep();
            return Step::End;
        }
        changeKind_ = 2;
        *c_.event = kEvLeftUp;
        return Step::Commit;
    }

    int32_t finish() override
    {
        // The words were replaced and the mode's class table is stale.
        return stale_ ? 5 : 0;
    }

    bool rebuild()
    {
        int32_t words = 0;
        {
            const FormScope form(dim_);
            // The writer builds the new record in rebuilt_, so a failure leaves the stream
            // untouched.
            if (!write(&words)) return false;
        }
        const int32_t r =
            kv::dimedit::currentChange()(c_.stream, c_.capacity, c_.length, c_.wordIndex, rebuilt_, words);
        if (r == 1) {
            azmShowError(f_.name, kRefused, 1);
            return false;
        }
        // Goes on after a stale table, unlike the linear editor: the words are already new and
        // still need their mode, value and text place.
        if (r == 2) stale_ = true;
        const DimRecordView n = view();
        if (!n.ok()) return true;
        const DimValueTable& t = dimValueTable;
        const DimRecordInfo& i = n.info();
        const int32_t moved = t.movedFlags[0];
        // The two halves of one word: the value mode low, the moved flag high.
        setWordLow(element() + i.modeWord, t.singleMode);
        setWordHigh(element() + i.modeWord, moved);
        element()[i.valueWord] = t.singleMode == 2 ? t.singleShown : 0;
        double* row = element() + i.frame;
        // A moved text gets its place from the table. With a flag that is neither 0 nor 1 the row
        // is cleared; with 0 it is cleared for the radial kinds and stays as the writer made it
        // for the angle.
        if (moved == 1) std::copy(t.textPositions, t.textPositions + dim_, row);
        else if (moved != 0 || clearsUnmovedRow()) std::fill(row, row + dim_, 0.0);
        return true;
    }

    // The value text moved: its table position and frame row 1.
    void moveText(const double* p)
    {
        const DimRecordView v = view();
        std::copy(p, p + dim_, element() + v.info().frame);
        std::copy(p, p + dim_, dimValueTable.textPositions);
    }

    double last_[3] = {};
    // Room for the record that a radial drag step writes to learn the text's new axes.
    double* trial_ = nullptr;
    // The last step had no usable result; commit() refuses a release in that case.
    bool degenerate_ = false;
};

// Edits the arc point (kind 24) and the value text (kind 40). The two measured lines are never
// moved, so the apex found at entry holds for the whole run and the radius is simply its distance
// from the arc point.
class AngleEditor : public SingleEditor {
public:
    using SingleEditor::SingleEditor;

private:
    bool locate(const DimRecordView& v) override
    {
        const DimRecordInfo& r = v.info();
        if (r.kind != kDimAngular) return false;
        const double* l1 = v.at(r.line1);
        const double* l2 = v.at(r.line2);
        // Lines that do not meet have no apex: nothing to edit.
        int32_t kind = 0;
        const int32_t rc = dim_ == 3 ? m_a63cc1(l1, l2, apex_, &kind) : m_a6bcc1(l1, l2, apex_, &kind);
        if (rc != 0 || kind != 1) return false;
        if (dim_ == 3) {
            double a[3], b[3];
            // Each line is stored as two points; the direction runs from the second to the first.
            // The cross product of the two directions is the normal of the drag plane, scaled to
            // length 1 when it is not zero.
            for (int32_t k = 0; k < 3; ++k) a[k] = l1[k] - l1[3 + k], b[k] = l2[k] - l2[3 + k];
            normal_[0] = a[1] * b[2] - a[2] * b[1];
            normal_[1] = a[2] * b[0] - a[0] * b[2];
            normal_[2] = a[0] * b[1] - a[1] * b[0];
            const double n = std::sqrt(dot(3, normal_, normal_));
            if (n > 0)
                for (double& x : normal_) x /= n;
        }
        return true;
    }
    int32_t load() const override { return bqsnLoadAngle(f_.wrapped, c_.stream, *c_.length, c_.wordIndex); }
    bool accepts(int32_t kind) const override { return kind == 24 || kind == 40; }
    // In 3D the hold flag is cleared for the drag; in 2D it is left alone.
    int32_t holdFor(int32_t) const override { return dim_ == 3 ? 0 : -1; }
    bool projectsEntry(int32_t) const override { return true; }
    bool clearsUnmovedRow() const override { return false; }
    void defaultTextPlace(const double* inner, double* out) const override
    {
        int32_t count = 0;
        if (dim_ == 3) agAngDimTextPos3(inner, out, &count);
        else agAngDimTextPos(inner, out, &count);
    }

    Move move(const double* p) override
    {
        if (hitKind_ == 40) {
            moveText(p);
            return Move::Shown;
        }
        if (hitKind_ != 24) return Move::Unwritten;
        const DimRecordView v = view();
        // The arc point and the radius word describe the same arc, so both are written in each
        // step.
        std::copy(p, p + dim_, element() + v.info().basePoint);
        double radius = 0;
        m_a6bdpp(dim_, apex_, p, &radius);
        element()[v.info().height] = radius;
        return Move::Shown;
    }

    bool write(int32_t* words) override
    {
        const DimRecordView v = view();
        const DimRecordInfo& r = v.info();
        const int32_t d = dim_;
        double l1[6] = {}, l2[6] = {}, arc[3] = {}, side1[3] = {}, side2[3] = {};
        // The record stores d words a point and the writer takes three, so 2D points are widened
        // with z = 0.
        for (int32_t j = 0; j < 2; ++j)
            for (int32_t k = 0; k < d; ++k) {
                l1[3 * j + k] = v.at(r.line1)[d * j + k];
                l2[3 * j + k] = v.at(r.line2)[d * j + k];
            }
        for (int32_t k = 0; k < d; ++k) arc[k] = v.at(r.basePoint)[k];
        double x[3], y[3];
        for (int32_t k = 0; k < 3; ++k) x[k] = l1[k] - l1[3 + k], y[k] = l2[k] - l2[3 + k];
        const double lx = std::sqrt(dot(3, x, x)), ly = std::sqrt(dot(3, y, y));
        // Written as a negation so that a length that is not a number is refused as well.
        if (!(lx > 0) || !(ly > 0)) return false;
        const double radius = *v.at(r.height);
        // The side flag chooses the half of the line that carries the arc's end. With radius 50
        // and x = (10, 0, 0) the factor is 5 and the end lies 50 from the apex; flag 1 gives -5,
        // the opposite side.
        const double sx = (wordLow(v.at(r.sideFlags)) == 1 ? -radius : radius) / lx;
        const double sy = (wordHigh(v.at(r.sideFlags)) == 1 ? -radius : radius) / ly;
        for (int32_t k = 0; k < d; ++k) side1[k] = apex_[k] + x[k] * sx, side2[k] = apex_[k] + y[k] * sy;
        const auto writer = f_.wrapped ? apDimAngleExtendedWrite : apDimAngleWrite;
        if (writer(awCurWin, arc, side1, side2, l1, l2, rebuilt_, kRebuildWords, words) != 0) return false;
        // The value text keeps the orientation it had.
        const DimRecordView n(rebuilt_, *words, 0);
        if (!n.ok()) return false;
        // The rows of the frame behind the first are copied from the old record. Each record's own
        // frame position is used, and the first row, the text's place, stays as written.
        copyWords(rebuilt_ + n.info().frame + d, v.at(r.frame + d), 2 * d);
        return true;
    }

    double apex_[3] = {};
};

// Positions inside the embedded circle or arc, from its head.
struct Curve {
    // Word offsets from the head of the embedded element. -1 marks a part it lacks: a circle has
    // no end point, and a 2D element no normal.
    int32_t start = 1, end = -1, centre = 0, radius = 0, normal = -1;
};

// The embedded element's positions; false when it is neither circle nor arc
// or its words do not hold them.
bool curveOf(const DimRecordView& v, Curve* c)
{
    const DimRecordInfo& r = v.info();
    if (r.kind != kDimDiameter && r.kind != kDimRadius) return false;
    // The 2D codes are the 3D ones plus 10000, so 10011 is treated as 11.
    const int32_t code = r.embeddedCode >= 10000 ? r.embeddedCode - 10000 : r.embeddedCode;
    if (r.radius < 0 || (code != 10 && code != 11)) return false;
    const int32_t d = r.dim;
    // For a 3D circle (code 10) the start is at word 1, the centre at 4, the radius at 7 and the
    // normal at 8. An arc (code 11) has its end point at 4, which puts the centre at 7, the radius
    // at 10 and the normal at 11.
    if (code == 10) *c = {1, -1, 1 + d, 1 + 2 * d, d == 3 ? 1 + 2 * d + 1 : -1};
    else *c = {1, 1 + d, 1 + 2 * d, 1 + 3 * d, d == 3 ? 1 + 3 * d + 1 : -1};
    // The layout worked out here must agree with the radius position the record reader admitted;
    // otherwise no position is used.
    if (c->radius != r.radius - r.embedded) return false;
    // The high half of the head counts the words after it. The normal lies behind the radius, so
    // its three words are checked separately.
    const int32_t m = wordHigh(v.at(r.embedded)) + 1;
    return d != 3 || c->normal + 3 <= m;
}

// Unit vectors from the centre toward the start and the end point.
void unitsOf(int32_t d, const double* e, const Curve& c, double* u1, double* u2)
{
    // The end vector stays zero for a circle, and a zero radius leaves its vectors unscaled
    // instead of dividing by zero.
    for (int32_t k = 0; k < d; ++k) {
        u1[k] = e[c.start + k] - e[c.centre + k];
        u2[k] = c.end >= 0 ? e[c.end + k] - e[c.centre + k] : 0;
    }
    for (double* u : {u1, u2}) {
        const double l = std::sqrt(dot(d, u, u));
        if (l > 0)
            for (int32_t k = 0; k < d; ++k) u[k] /= l;
    }
}

// Start and end point again at radius r about the centre.
void placeOn(int32_t d, double* e, const Curve& c, const double* u1, const double* u2, double r)
{
    // Takes a positive radius and leaves the radius word to the caller, whose sign has a meaning
    // of its own. The centre must already have its new place.
    for (int32_t k = 0; k < d; ++k) {
        e[c.start + k] = e[c.centre + k] + r * u1[k];
        if (c.end >= 0) e[c.end + k] = e[c.centre + k] + r * u2[k];
    }
}

// The bare writer of the record's code, with the embedded element's own
// word count.
int32_t writeRadial(const double* element, const DimRecordInfo& i, const double* at, double* out, int32_t capacity,
                    int32_t* words)
{
    const int32_t m = wordHigh(element + i.embedded) + 1;
    const auto writer = i.kind == kDimDiameter ? apDimDiameterWrite : apDimRadiusWrite;
    // rebuild() has already opened such a scope, but a drag step has not. Nested, the inner one
    // just puts back the mode the outer one set.
    const FormScope form(i.dim);
    return writer(awCurWin, at, element + i.embedded, m, out, capacity, words);
}

// One step of a dimension-point drag: U toward p, the element scaled about
// its centre to the new radius (its sign kept), the value text's axes from
// a trial record. 0; 1 p within eps of the centre; 2 the trial record not
// written (the frame as it was).
int32_t scaleStep(double* element, const DimRecordInfo& i, const Curve& c, const double* p, double eps, double* trial,
                  int32_t trialCapacity)
{
    const int32_t d = i.dim;
    double* e = element + i.embedded;
    double u1[3] = {}, u2[3] = {};
    // Taken before the radius changes, since they are derived from the old start and end points.
    unitsOf(d, e, c, u1, u2);
    double* u = element + i.unitDir;
    // U is overwritten before the distance is known, so after result 1 it has no unit length and
    // the caller must restore the record or take another step.
    for (int32_t k = 0; k < d; ++k) u[k] = p[k] - e[c.centre + k];
    const double length = std::sqrt(dot(d, u, u));
    if (length < eps) return 1;
    // The sign of the stored radius is kept: -40 with p 55 from the centre becomes -55, while the
    // points are placed at +55.
    e[c.radius] = e[c.radius] > 0 ? length : -length;
    for (int32_t k = 0; k < d; ++k) u[k] /= length;
    placeOn(d, e, c, u1, u2, length);
    const double at[3] = {p[0], p[1], d == 3 ? p[2] : 0};
    int32_t words = 0;
    if (writeRadial(element, i, at, trial, trialCapacity, &words) != 0) return 2;
    const DimRecordView t(trial, words, 0);
    if (!t.ok()) return 2;
    // Every frame row but the first: 9 of 12 words in 3D, 4 of 6 in 2D. The trial is a bare record
    // while the element may be wrapped, so each side uses its own frame position.
    copyWords(element + i.frame + d, t.at(t.info().frame + d), d * d);
    return 0;
}

// Drags the dimension point (kind 25), which rescales the circle or arc, the centre (26), which
// shifts it unchanged, and the value text (40). The positions inside the embedded element are
// worked out once at entry, and they hold because no step changes its code or word count.
class RadialEditor : public SingleEditor {
public:
    using SingleEditor::SingleEditor;

private:
    bool locate(const DimRecordView& v) override
    {
        if (!curveOf(v, &curve_)) return false;
        const DimRecordInfo& r = v.info();
        if (dim_ == 3) std::copy(v.at(r.embedded + curve_.normal), v.at(r.embedded + curve_.normal) + 3, normal_);
        scale_ = awGetDrawScale();
        // A scale that is zero, negative or not finite is replaced by 1, so the shown value stays
        // usable.
        if (!(scale_ > 0) || !std::isfinite(scale_)) scale_ = 1;
        return true;
    }
    int32_t load() const override { return bqsnLoadRadial(f_.wrapped, c_.stream, *c_.length, c_.wordIndex); }
    bool accepts(int32_t kind) const override { return kind == 25 || kind == 26 || kind == 40; }
    // Dragging the dimension point clears the flag, while the centre and the text set it; unlike
    // the angle editor, this also applies in 2D.
    int32_t holdFor(int32_t kind) const override { return kind == 25 ? 0 : 1; }
    // Just the dimension point has to stay in the plane of the curve; a typed centre or text place
    // is taken as entered.
    bool projectsEntry(int32_t kind) const override { return kind == 25; }
    bool clearsUnmovedRow() const override { return true; }
    double shownValue() const override
    {
        const DimValueTable& t = dimValueTable;
        // The user's value is stored without the drawing scale: 10 at scale 50 is shown as 500.
        // The measured value is shown as it stands in the table.
        return t.singleMode == 2 ? t.singleShown * scale_ : t.singleMeasured;
    }
    void defaultTextPlace(const double* inner, double* out) const override
    {
        int32_t count = 0;
        if (dim_ == 3) agDiaDimTextPos3(inner, out, &count);
        else agDiaDimTextPos(inner, out, &count);
    }

    double* curve() const { return element() + view().info().embedded; }

    Move move(const double* p) override
    {
        if (hitKind_ == 40) {
            moveText(p);
            return Move::Shown;
        }
        double* e = curve();
        if (hitKind_ == 26) {
            double u1[3] = {}, u2[3] = {};
            // The unit vectors come from the old centre, so they must be taken before the centre
            // is overwritten. Start and end then follow it at the same radius.
            unitsOf(dim_, e, curve_, u1, u2);
            const double r = std::fabs(e[curve_.radius]);
            std::copy(p, p + dim_, e + curve_.centre);
            placeOn(dim_, e, curve_, u1, u2, r);
            return Move::Shown;
        }
        if (hitKind_ != 25) return Move::Unwritten;
        switch (scaleStep(element(), view().info(), curve_, p, eps_, trial_, kRebuildWords)) {
        case 0: return Move::Shown;
        case 1: return Move::Degenerate;
        default: return Move::Unwritten;
        }
    }

    bool write(int32_t* words) override
    {
        const DimRecordView v = view();
        const DimRecordInfo& i = v.info();
        const double* e = v.at(i.embedded);
        // The dimension point is not stored but follows from centre, radius and U: centre (0, 0),
        // radius -40 and U (1, 0) give (40, 0).
        const double r = std::fabs(e[curve_.radius]);
        double at[3] = {};
        for (int32_t k = 0; k < dim_; ++k) at[k] = e[curve_.centre + k] + r * v.at(i.unitDir)[k];
        if (!f_.wrapped) return writeRadial(element(), i, at, rebuilt_, kRebuildWords, words) == 0;
        const int32_t m = wordHigh(e) + 1;
        const auto writer = i.kind == kDimDiameter ? apDimDiameterExtendedWrite : apDimRadiusExtendedWrite;
        return writer(awCurWin, at, e, m, rebuilt_, kRebuildWords, words) == 0;
    }

    Curve curve_;
    double scale_ = 1;
};

constexpr Flavor kLinear{"bqh140", kPanel, 0, false, &gPopup140, "BQH140", "編集エラーbqh140"};
constexpr Flavor kAngle{"bqh141", kPanel, 1, false, nullptr, nullptr, nullptr};
constexpr Flavor kRadial{"bqh142", kPanel, 2, false, nullptr, nullptr, nullptr};
const Flavor kWrappedLinear{"bqh149", kExtPanel, 0, true, &gPopup149, "BQH149", "編集エラーbqh149-140"};
constexpr Flavor kWrappedAngle{"bqh149", kExtPanel, 1, true, nullptr, nullptr, nullptr};

// The editor lives just for this call. The result is computed first and the guard then puts the
// surroundings back as e is destroyed.
template <class E>
int32_t runEditor(const Flavor& f, double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                  int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    E e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId}, f);
    return e.run();
}

}  // namespace

extern "C" {

int32_t bqh140(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    return runEditor<LinearEditor>(kLinear, stream, capacity, length, wordIndex, pickId, source, event, point,
                                   pickedId);
}

int32_t bqh141(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    return runEditor<AngleEditor>(kAngle, stream, capacity, length, wordIndex, pickId, source, event, point, pickedId);
}

int32_t bqh142(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    return runEditor<RadialEditor>(kRadial, stream, capacity, length, wordIndex, pickId, source, event, point,
                                   pickedId);
}

int32_t bqh149Linear(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                     int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    return runEditor<LinearEditor>(kWrappedLinear, stream, capacity, length, wordIndex, pickId, source, event, point,
                                   pickedId);
}

int32_t bqh149Angle(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                    int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    return runEditor<AngleEditor>(kWrappedAngle, stream, capacity, length, wordIndex, pickId, source, event, point,
                                  pickedId);
}

int32_t bqh149DiaRad(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                     int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    // The extension panel names the radius its own kind.
    const int32_t code = stream && wordIndex >= 0 && wordIndex + 1 < *length ? wordLow(stream + wordIndex + 1) : 0;
    // The inner code decides the panel's kind: 143 and its 2D form 10143 give 3, anything else 2.
    const Flavor f{"bqh149", kExtPanel, code % 10000 == 143 ? 3 : 2, true, nullptr, nullptr, nullptr};
    return runEditor<RadialEditor>(f, stream, capacity, length, wordIndex, pickId, source, event, point, pickedId);
}

int32_t bqsnScaleRadial(double* stream, int32_t length, int32_t index, const double* p, double* trial,
                        int32_t trialCapacity)
{
    const DimRecordView v(stream, length, index);
    Curve c;
    // Checked before stream + index is formed, and curveOf() also fills the positions that
    // scaleStep() relies on.
    if (!v.ok() || !p || !trial || !curveOf(v, &c)) return kv::fail(3);
    double eps = 0;
    m_a6z7eg(&eps);
    return scaleStep(stream + index, v.info(), c, p, eps, trial, trialCapacity);
}

int32_t bqh149(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    int32_t inner = 0;
    // The inner record's head follows the wrapper's own head, with the code in its low half. The
    // remainder folds the 2D forms onto the 3D ones, 10141 to 141. A missing or too short stream
    // leaves 0, which goes to the default case.
    if (stream && length && wordIndex >= 0 && wordIndex + 1 < *length) inner = wordLow(stream + wordIndex + 1) % 10000;
    switch (inner) {
    case 140: return bqh149Linear(stream, capacity, length, wordIndex, pickId, source, event, point, pickedId);
    case 141: return bqh149Angle(stream, capacity, length, wordIndex, pickId, source, event, point, pickedId);
    case 142:
    case 143: return bqh149DiaRad(stream, capacity, length, wordIndex, pickId, source, event, point, pickedId);
    default:
        // Not an editable wrapper: the mode waits for the next pick.
        *event = -1;
        *source = 0;
        return 1;
    }
}

int32_t bqh149Entry(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                    int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    return bqh149(stream, capacity, length, wordIndex, pickId, source, event, point, pickedId);
}

// The exchange is process-wide and lasts until the next call, so a test has to pass null when it
// is done.
void bqsnSetCrossing(BqsnCrossFn cross) { gCross = cross ? cross : kernelCross; }

}  // extern "C"
