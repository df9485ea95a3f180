// The viewpoint editor in the view windows.
//
// Invariants
//  - The list is stored in the work frame; the editor's eyes and targets
//    are in the current coordinate system, the frame points come in.
//  - Elements of the list other than eye/target elements keep their words
//    and their places through every edit.
//  - Whatever way the editor ends, its displays and overlays are removed
//    and the input switches it changed are given back.
#include "schedule/viewpointedit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "db/stream.h"
#include "forms/events.h"
#include "forms/messages.h"
#include "graphics/curves.h"
#include "hlwa4/record.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/height.h"
#include "schedule/records.h"
#include "schedule/taskprops.h"
#include "shell/undo.h"
#include "view/dispoverlay.h"
#include "view/drawmode.h"
#include "view/orbit.h"
#include "view/pickscope.h"
#include "view/planeinput.h"
#include "view/tempdisp.h"
#include "view/viewkind.h"
#include "window/events.h"

namespace {

using kv::db::EC;
using kv::db::intPair;
using kv::db::makeHeader;

// Lets the user select, drag, insert and delete a task's viewpoints in the views. Editor::run
// loads the list and displays paths and sight lines, then loops on picks; selectOrInsert turns a
// press into a drag, and a finished edit is written by store. Three forms must agree: list_ holds
// the stored words, offsets_ points at its eye/target elements, and eyes_ and targets_ hold their
// converted coordinates. Edits that add, remove or replace an element end in Next::Load, which
// rebuilds these from the task. Input and display go through gInput, and gShown publishes what is
// displayed.
constexpr char kRoutine[] = "CKEDVI";
constexpr char kCaption[] = "工程表視点タスク編集";
constexpr int32_t kCameraWords = 7;
constexpr int32_t kPickRoom = 10;
constexpr int32_t kKeyInPoint = 31;
constexpr int32_t kEnd = 999;
// Element words of a sight line and of a path's attributes around the curve.
constexpr int32_t kSightWords = 30;
constexpr int32_t kPathAttributes = 7;

struct Rgb {
    float r, g, b;
};
constexpr Rgb kMagenta{1, 0, 1}, kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1};

// Writes 3 words: a header, then red in the high half of the first data word and green and blue in
// the low and high halves of the second. The caller must have checked the room.
void colour(double* at, Rgb c)
{
    at[0] = makeHeader(EC::Colour, 2);
    at[1] = intPair(0, 0), kv::db::setHighFloat(at + 1, c.r);
    at[2] = 0, kv::db::setLowFloat(at + 2, c.g), kv::db::setHighFloat(at + 2, c.b);
}

// ---- the point input ----

int32_t driverPick(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    return aqPick(window, event, point, keys, capacity, count);
}
int32_t driverPoint(int32_t* window, int32_t* event, double* point) { return aqPointSnap(window, event, point); }
int32_t driverSnap(void) { return aqGetLastPointState(); }
int32_t driverHeld(void)
{
    int32_t down = 0;
    myEventLButton(&down);
    return down != 0;
}
void driverCell(int32_t* pane, int32_t* field)
{
    int32_t n = 0, row = 0, column = 0;
    bxEventCell(&n, pane, field, &row, &column);
}

int32_t driverKey(void)
{
    int32_t key = 0;
    myEventValue(&key);
    return key;
}

constexpr CkEditorInput kDriver{driverPick, driverPoint, driverSnap,     driverHeld,
                                driverCell, driverKey,   aoTempShowKeep, aodelp};
// The editor's calls for input and temporary displays go through this table; ckSetEditorInput
// swaps it, and null brings back the driver.
CkEditorInput gInput = kDriver;

// Esc in a view window counts as the right button.
void escapeAsRight(int32_t window, int32_t* event)
{
    // View windows have negative numbers. Esc in other windows stays a key event, and the key is
    // asked for only after a key event.
    if (window < 0 && (*event == kEvKey || *event == kEvControlKey) && gInput.key() == kKeyEsc) *event = kEvRightDown;
}

// The span of an open Bezier path (3 leading words, 12 a span) nearest to
// the point, measured on each span's curve; -1 none.
int32_t nearestSpan(const double* curve, int32_t words, const double* point)
{
    constexpr int kSteps = 32;
    // 15 words make one span. Fewer give none, and the loop is skipped with -1 as the result.
    const int32_t spans = (words - 3) / 12;
    int32_t best = -1;
    double bestDistance = 0;
    for (int32_t g = 0; g < spans; ++g) {
        const double* c = curve + 3 + 12 * g;
        double previous[3] = {c[0], c[1], c[2]};
        for (int i = 1; i <= kSteps; ++i) {
            const double t = double(i) / kSteps, u = 1 - t;
            // Bernstein weights of the cubic; they add up to 1, and at t 1 the point is the span's
            // last control point.
            const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
            double q[3] = {};
            for (int a = 0; a < 3; ++a) q[a] = w[0] * c[a] + w[1] * c[3 + a] + w[2] * c[6 + a] + w[3] * c[9 + a];
            double ab[3], ap[3], along = 0, length = 0;
            for (int a = 0; a < 3; ++a) ab[a] = q[a] - previous[a], ap[a] = point[a] - previous[a];
            for (int a = 0; a < 3; ++a) along += ab[a] * ap[a], length += ab[a] * ab[a];
            // The foot on the chord is kept between its ends. For a chord from (0,0,0) to (2,0,0)
            // and the point (3,1,0), 6 / 4 gives 1.5, cut to 1, and the squared distance is 1 + 1
            // = 2. A chord without length counts as its start point.
            const double s = length > 0 ? std::clamp(along / length, 0.0, 1.0) : 0.0;
            double distance = 0;
            for (int a = 0; a < 3; ++a) distance += (ap[a] - s * ab[a]) * (ap[a] - s * ab[a]);
            // Squared distances suffice for comparing. On a tie the earlier span stays, so a point
            // exactly at a joint goes to the span before it.
            if (best < 0 || distance < bestDistance) best = g, bestDistance = distance;
            std::memcpy(previous, q, sizeof q);
        }
    }
    return best;
}

// ---- the editor ----

// The switches the editor changes, given back on every way out.
class Switches {
public:
    // The old values are saved before anything is changed. Motion and button-up events stay off
    // while the editor waits; drag turns them on for its own duration.
    Switches()
    {
        myGetMotionEvents(&motion_);
        myGetButtonUpEvents(&buttonUp_);
        aqGetHoldFlag(&hold_);
        scope_ = PickScope;
        const double none[6] = {};
        aqSetHeightMode(1);
        aqSetHeightState(1, none);
        mySetMotionEvents(0);
        mySetButtonUpEvents(0);
        aqSetHoldFlag(1);
        bwSwapForceProject(1, &project_);
    }
    ~Switches()
    {
        int32_t ignored = 0;
        // Gives back the value the constructor's swap returned. The height mode was not saved: it
        // is set to mode 1 with zeros, whatever a drag left.
        bwSwapForceProject(project_, &ignored);
        PickScope = scope_;
        aqSetRubberBand(0, nullptr, 0);
        const double none[6] = {};
        aqSetHeightMode(1);
        aqSetHeightState(1, none);
        aqSetHoldFlag(hold_);
        mySetMotionEvents(motion_);
        mySetButtonUpEvents(buttonUp_);
    }
    // The pick scope from before the editor. run narrows PickScope to 2, and drag needs the former
    // one for its point input.
    int32_t scope() const { return scope_; }
    Switches(const Switches&) = delete;
    Switches& operator=(const Switches&) = delete;

private:
    int32_t motion_ = 0, buttonUp_ = 0, hold_ = 0, scope_ = 0, project_ = 0;
};

// A snapshot for ckEditorShownNow. It is emptied whenever the displays go, so it does not report
// ids that were removed.
CkEditorShown gShown{};

class Editor {
public:
    explicit Editor(int32_t task) : task_(task)
    {
        a7GetWorkFrame(&work_);
        current_ = a7CurrentCoordSystem();
    }
    // Covers the ways out that skip the normal clean-up, such as an end event in the middle of a
    // drag. It runs while the Switches still exist.
    ~Editor()
    {
        removeDisplays();
        eraseOverlays();
        aosdmd(0);
        gShown = CkEditorShown{};
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    int32_t run(const Switches& switches, int32_t* window, int32_t* event);

private:
    // Wait stays with the present arrays, Load rebuilds them from the task, Exit leaves run.
    enum class Next { Wait, Load, Exit };

    bool load();
    void display();
    void showLine(int32_t k);
    void removeDisplays();
    void eraseOverlays();
    void store();
    void toList(int32_t k);
    void applyLink();
    Next selectOrInsert(const Switches& switches, const double* point, const int32_t* keys, int32_t count,
                        int32_t* window, int32_t* event, int32_t* status);
    Next drag(const Switches& switches, int32_t k, int32_t end, const double* picked, bool inserted, int32_t* window,
              int32_t* event, int32_t* status);
    void showDragOverlays(int32_t k, int32_t end);
    bool insertOnPath(int32_t type, const double* point, int32_t* index);
    Next deleteSelected();
    Next replaceByCamera();
    std::vector<double> pathOf(int32_t type) const;
    void toCurrent(const double* in, double* out, int32_t n) const { a7PointsBetween(work_, in, n, current_, out); }
    void toWork(const double* in, double* out, int32_t n) const { a7PointsBetween(current_, in, n, work_, out); }

    int32_t task_, work_ = 0, current_ = 0;
    std::vector<double> list_;
    // Start of each eye/target element in list_. This vector, eyes_, targets_ and lines_ share the
    // viewpoint index k, except between insertOnPath and the end of its drag.
    std::vector<int32_t> offsets_;
    std::vector<double> eyes_, targets_;
    std::vector<int32_t> lines_;
    int32_t eyePath_ = 0, targetPath_ = 0;
    // Drag overlays by slot: 0 the eye path, 1 the target path, 2 the sight line. 0 means none.
    int32_t overlays_[3] = {};
    int32_t selected_ = -1;
    // 0 until the first store of this Editor. It is separate from the property window's merge
    // state.
    int32_t merge_ = 0;

    // Counts stored viewpoints. During the drag of an inserted one eyes_ and targets_ already hold
    // one more.
    int32_t n() const { return static_cast<int32_t>(offsets_.size()); }
    double* eye(int32_t k) { return &eyes_[3 * size_t(k)]; }
    double* target(int32_t k) { return &targets_[3 * size_t(k)]; }
};

// Reads the list afresh and builds the parallel arrays. False means there is nothing to edit. The
// displays must have been removed before a reload, because the ids in lines_ are reset to 0 here
// and could no longer be found.
bool Editor::load()
{
    list_.clear(), offsets_.clear(), eyes_.clear(), targets_.clear();
    if (ckDataCount(task_) != 1) return false;
    const int32_t d = ckTaskData(task_);
    int32_t bytes = 0, length = 0;
    // Data word 4 serves as the entry's size in bytes; under 8 there is not even a header.
    if (d == 0 || m_a4gdsz(d) < 4 || (bytes = m_a4gd(d, 4)) < 8) return false;
    std::vector<double> words(size_t(bytes) / 8 + 1);
    if (ckGetEntry(task_, kCkEntryViewpoints, words.data(), bytes, &length) < 0 || length < 8) return false;
    // Cut to what was really read: 112 bytes give 14 words, with elements at offsets 0 and 7.
    words.resize(size_t(length) / 8);
    // Eye/target elements up to the first damaged header; what follows it is kept as it is.
    for (size_t at = 0; at < words.size();) {
        const int32_t code = kv::db::lowInt(&words[at]), count = kv::db::highInt(&words[at]);
        // Compared with the words left, not by adding to at: at offset 7 of 14 words a count of 6
        // fits and 7 stops the walk.
        if (count < 0 || size_t(count) >= words.size() - at) break;
        if (code == EC::EyeTarget && count == 6) offsets_.push_back(static_cast<int32_t>(at));
        at += 1 + size_t(count);
    }
    if (offsets_.empty()) return false;
    list_ = std::move(words);
    eyes_.assign(3 * offsets_.size(), 0.0);
    targets_.assign(3 * offsets_.size(), 0.0);
    for (int32_t k = 0; k < n(); ++k) {
        toCurrent(&list_[size_t(offsets_[size_t(k)]) + 1], eye(k), 1);
        toCurrent(&list_[size_t(offsets_[size_t(k)]) + 4], target(k), 1);
    }
    lines_.assign(offsets_.size(), 0);
    // The selection survives a reload, so an inserted or replaced viewpoint stays marked, unless
    // the list became too short.
    if (selected_ >= n()) selected_ = -1;
    return true;
}

std::vector<double> Editor::pathOf(int32_t type) const { return type == kCkEyePath ? eyes_ : targets_; }

void Editor::showLine(int32_t k)
{
    // 30 words are just enough for an unselected line: 7 for attributes and marker, 7 for the
    // segment, twice 7 for a coloured end point and 2 to close. A selected line needs 24, as its
    // ends have no colour of their own.
    double points[6], figure[kSightWords];
    std::memcpy(points, &eyes_[3 * size_t(k)], 24);
    std::memcpy(points + 3, &targets_[3 * size_t(k)], 24);
    int32_t words = 0;
    if (ckViewpointFigure(kCkSightLine, k == selected_ ? 2 : 1, points, 2, figure, kSightWords, &words) == 0)
        gInput.show(figure, words, &lines_[size_t(k)]);
}

void Editor::display()
{
    awSetDrawModeCur(1);
    const int32_t room = 36 * n() + 86;
    std::vector<double> figure(static_cast<size_t>(room));
    for (const int32_t type : {kCkEyePath, kCkTargetPath}) {
        int32_t& id = type == kCkEyePath ? eyePath_ : targetPath_;
        int32_t words = 0;
        const std::vector<double> points = pathOf(type);
        if (ckViewpointFigure(type, 1, points.data(), n(), figure.data(), room, &words) == 0)
            gInput.show(figure.data(), words, &id);
        else if (id != 0) gInput.remove(&id, 1), id = 0;
    }
    for (int32_t k = 0; k < n(); ++k) showLine(k);
    awSetDrawModeCur(0);
    gShown = CkEditorShown{};
    gShown.eyePath = eyePath_, gShown.targetPath = targetPath_, gShown.selected = selected_;
    // The snapshot takes up to 64 lines; further viewpoints are still displayed and editable.
    gShown.count = std::min<int32_t>(n(), 64);
    std::copy(lines_.begin(), lines_.begin() + gShown.count, gShown.lines);
    applyLink();
}

// With the link on, the 3D view looks through the selected viewpoint. It takes the coordinates
// from list_, in the work frame, as replaceByCamera stores a camera without conversion. Called
// from display, so it acts after a load or a finished drag, not during one.
void Editor::applyLink()
{
    if (selected_ < 0 || ckViewLink() == 0) return;
    const int32_t window = awPick3DWindow();
    if (window == 0) return;
    const double* e = &list_[size_t(offsets_[size_t(selected_)])];
    awSetEyeTarget(window, e + 1, e + 4);
}

void Editor::removeDisplays()
{
    // The ids are gathered for a single call. Zeros are left out, since a line or path may have no
    // display.
    std::vector<int32_t> ids;
    for (const int32_t id : lines_)
        if (id != 0) ids.push_back(id);
    for (const int32_t id : {eyePath_, targetPath_})
        if (id != 0) ids.push_back(id);
    if (!ids.empty()) gInput.remove(ids.data(), static_cast<int32_t>(ids.size()));
    std::fill(lines_.begin(), lines_.end(), 0);
    eyePath_ = targetPath_ = 0;
    gShown = CkEditorShown{};
}

void Editor::eraseOverlays()
{
    for (int32_t& id : overlays_)
        if (id != 0) aoOverlayErase(id), id = 0;
}

// Writes viewpoint k back in the work frame. Just its 6 coordinate words change; the header and
// the neighbouring elements stay.
void Editor::toList(int32_t k)
{
    double* e = &list_[size_t(offsets_[size_t(k)])];
    toWork(eye(k), e + 1, 1);
    toWork(target(k), e + 4, 1);
}

void Editor::store()
{
    undo_begin(kCaption);
    ckPutEntry(task_, kCkEntryViewpoints, list_.data(), static_cast<int32_t>(list_.size() * 8));
    // The first store makes an undo step and the later ones merge into it, so one run of the
    // editor is undone at once. A new CKEDVI call starts with a new step.
    if (merge_ == 0) undo_end(kCaption);
    else undo_end_merge();
    merge_ = 1;
}

Editor::Next Editor::deleteSelected()
{
    const size_t at = size_t(offsets_[size_t(selected_)]);
    // Takes out the header and its 6 words. offsets_ and the coordinate arrays no longer match
    // list_ afterwards, so the caller must reload before using them.
    list_.erase(list_.begin() + std::ptrdiff_t(at), list_.begin() + std::ptrdiff_t(at + kCameraWords));
    removeDisplays();
    // Deleting the last viewpoint of a list without other elements writes length 0. The reload
    // then finds nothing, and run returns 1.
    store();
    selected_ = -1;
    return Next::Load;
}

Editor::Next Editor::replaceByCamera()
{
    const int32_t window = awPick3DWindow();
    double e[3] = {}, t[3] = {};
    if (window == 0 || awGetEyeTarget(window, e, t) != 0) {
        azmShowError(kRoutine, 110, 1);
        return Next::Wait;
    }
    // The camera goes straight into list_; eyes_ and targets_ stay outdated until the reload.
    double* element = &list_[size_t(offsets_[size_t(selected_)])];
    std::memcpy(element + 1, e, sizeof e);
    std::memcpy(element + 4, t, sizeof t);
    removeDisplays();
    store();
    return Next::Load;
}

// A new viewpoint at the picked point of a path: true with its index when
// the point lies on the path.
bool Editor::insertOnPath(int32_t type, const double* point, int32_t* index)
{
    const int32_t room = 36 * n() + 86;
    std::vector<double> curve(static_cast<size_t>(room));
    int32_t words = 0;
    const std::vector<double> points = pathOf(type);
    // Mode 0 gives the bare curve, without the attribute words that nearestSpan would misread.
    // Below 15 words there is no span to insert into.
    if (ckViewpointFigure(type, 0, points.data(), n(), curve.data(), room, &words) != 0 || words < 15) return false;
    // Span g runs from viewpoint g to g + 1, so the new index is g + 1: with 4 viewpoints and span
    // 1 nearest, it becomes number 2. An index outside 1 to n - 1 is refused.
    const int32_t d = nearestSpan(curve.data(), words, point) + 1;
    if (d < 1 || d >= n()) return false;
    const int32_t before = d - 1;
    double moved[3], other[3];
    std::memcpy(moved, point, sizeof moved);
    const std::vector<double>& others = type == kCkEyePath ? targets_ : eyes_;
    // The end that was not picked starts halfway between its neighbours, in the example those of
    // viewpoints 1 and 2.
    for (int a = 0; a < 3; ++a) other[a] = (others[3 * size_t(before) + size_t(a)] + others[3 * size_t(d) + a]) / 2;
    const double* eyeNew = type == kCkEyePath ? moved : other;
    const double* targetNew = type == kCkEyePath ? other : moved;
    eyes_.insert(eyes_.begin() + std::ptrdiff_t(3 * d), eyeNew, eyeNew + 3);
    targets_.insert(targets_.begin() + std::ptrdiff_t(3 * d), targetNew, targetNew + 3);
    *index = d;
    return true;
}

void Editor::showDragOverlays(int32_t k, int32_t end)
{
    // Taken from eyes_, not from n(), so that an inserted viewpoint is part of the path being
    // dragged.
    const int32_t count = static_cast<int32_t>(eyes_.size() / 3);
    const int32_t room = 36 * count + 86;
    std::vector<double> figure(static_cast<size_t>(room));
    aosdmd(1);
    const auto replace = [&](int32_t slot, int32_t type, const double* points, int32_t n) {
        int32_t words = 0;
        // The old overlay goes before the new one is made; if the figure fails, the slot stays 0
        // and nothing outdated remains.
        if (overlays_[slot] != 0) aoOverlayErase(overlays_[slot]), overlays_[slot] = 0;
        if (ckViewpointFigure(type, 0, points, n, figure.data(), room, &words) == 0)
            aoOverlayAdd(figure.data(), words, &overlays_[slot]);
    };
    // The bits of end: 1 moves the eye, 2 the target, 3 both. A path whose points stay put is not
    // drawn again.
    if (end & 1) replace(0, kCkEyePath, eyes_.data(), count);
    if (end & 2) replace(1, kCkTargetPath, targets_.data(), count);
    double line[6];
    std::memcpy(line, eye(k), 24);
    std::memcpy(line + 3, target(k), 24);
    replace(2, kCkSightLine, line, 2);
    aosdmd(0);
}

Editor::Next Editor::drag(const Switches& switches, int32_t k, int32_t end, const double* picked, bool inserted,
                          int32_t* window, int32_t* event, int32_t* status)
{
    double startEye[3], startTarget[3], current[3];
    // Copies, because place overwrites the arrays at each move and cancel needs the starting
    // values.
    std::memcpy(startEye, eye(k), sizeof startEye);
    std::memcpy(startTarget, target(k), sizeof startTarget);
    std::memcpy(current, picked, sizeof current);
    const int32_t scope = PickScope;
    PickScope = switches.scope();
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    // The picked point and the direction (0, 0, 1), given with height mode 2 for the point input.
    const double plane[6] = {picked[0], picked[1], picked[2], 0, 0, 1};
    aqSetHeightMode(2);
    aqSetHeightState(2, plane);
    const auto place = [&] {
        for (int a = 0; a < 3; ++a) {
            // Measured from the picked point and added to the start, so the grip is kept and
            // rounding does not build up: an eye at x 10 gripped at 10.5 and moved to 12 lands at
            // 11.5.
            const double delta = current[a] - picked[a];
            if (end & 1) eye(k)[a] = startEye[a] + delta;
            if (end & 2) target(k)[a] = startTarget[a] + delta;
        }
    };
    // The ways out of the drag come through here. It returns to the state Switches set up, with
    // events off, not to the one from before the editor.
    const auto finish = [&](Next next) {
        aqSetRubberBand(0, nullptr, 0);
        eraseOverlays();
        aosdmd(0);
        const double none[6] = {};
        aqSetHeightMode(1);
        aqSetHeightState(1, none);
        mySetMotionEvents(0);
        mySetButtonUpEvents(0);
        PickScope = scope;
        return next;
    };
    // The arrays as they were; the displays were never changed.
    const auto cancel = [&] {
        if (inserted) {
            // The new viewpoint exists in these two arrays alone, so removing it here undoes the
            // insertion completely.
            eyes_.erase(eyes_.begin() + std::ptrdiff_t(3 * k), eyes_.begin() + std::ptrdiff_t(3 * k + 3));
            targets_.erase(targets_.begin() + std::ptrdiff_t(3 * k), targets_.begin() + std::ptrdiff_t(3 * k + 3));
            selected_ = -1;
        } else {
            std::memcpy(eye(k), startEye, sizeof startEye);
            std::memcpy(target(k), startTarget, sizeof startTarget);
        }
        return finish(Next::Wait);
    };
    for (;;) {
        aosdmd(1);
        double point[3] = {};
        const int32_t r = gInput.point(window, event, point);
        escapeAsRight(*window, event);
        // Leaves without storing. The arrays keep the half-done move, which does no harm as run
        // then returns and the Editor ends.
        if (*event == kEnd) return finish(Next::Exit);
        if (r != 0 && r != 3) {
            *status = r * 100 + 10;
            return finish(Next::Exit);
        }
        if (*event == kEvRightDown) return cancel();
        if (r != 0 || *event == kEvNone) continue;
        if ((*event == kEvMouseMove && *window < 0) || *event == kKeyInPoint) {
            std::memcpy(current, point, sizeof current);
            place();
            showDragOverlays(k, end);
            continue;
        }
        if (*window >= 0) continue;
        if (*event == kEvLeftUp) break;
        // The button is up though no release arrived, for instance one outside the views. Without
        // this test the viewpoint would stick to the cursor.
        if (gInput.leftHeld() == 0) return cancel();
        aosdmd(0);
    }
    // Committed: a release always stores, also where nothing moved.
    if (inserted) {
        // Goes in front of the element that had index k. With offsets 0, 7, 14 and k 1 it starts
        // at word 7, and the offsets become 0, 7, 14, 21.
        const int32_t at = k < n() ? offsets_[size_t(k)] : static_cast<int32_t>(list_.size());
        const double element[kCameraWords] = {makeHeader(EC::EyeTarget, 6), 0, 0, 0, 0, 0, 0};
        list_.insert(list_.begin() + at, element, element + kCameraWords);
        offsets_.insert(offsets_.begin() + k, at);
        for (size_t i = size_t(k) + 1; i < offsets_.size(); ++i) offsets_[i] += kCameraWords;
        // An id of 0 keeps lines_ parallel until the reload.
        lines_.insert(lines_.begin() + k, 0);
    }
    // Fills the coordinates, which are still zero in an inserted element.
    toList(k);
    removeDisplays();
    store();
    finish(Next::Wait);
    // After an insertion everything is rebuilt from the task. A plain move leaves offsets and
    // counts as they are, so showing the arrays again is enough.
    if (inserted) return Next::Load;
    display();
    return Next::Wait;
}

Editor::Next Editor::selectOrInsert(const Switches& switches, const double* point, const int32_t* keys, int32_t count,
                                    int32_t* window, int32_t* event, int32_t* status)
{
    // A pick on a defining point moves the nearer end, any other the whole line.
    const auto end = [&](int32_t k) {
        // snapKind 1 stands for the defining point. Squared distances decide between the ends, and
        // the target wins a tie.
        if (gInput.snapKind() != 1) return 3;
        double de = 0, dt = 0;
        for (int a = 0; a < 3; ++a) {
            de += (eye(k)[a] - point[a]) * (eye(k)[a] - point[a]);
            dt += (target(k)[a] - point[a]) * (target(k)[a] - point[a]);
        }
        return dt > de ? 1 : 2;
    };
    if (selected_ >= 0) {
        const int32_t id = lines_[size_t(selected_)];
        // The selected line comes first even when other figures precede it in keys, so a line can
        // be dragged again where several overlap.
        if (id != 0 && std::find(keys, keys + count, id) != keys + count)
            return drag(switches, selected_, end(selected_), point, false, window, event, status);
        const int32_t was = selected_;
        selected_ = -1;
        // Drawn again after selected_ is cleared, so that it loses the red.
        showLine(was);
    }
    for (int32_t i = 0; i < count; ++i) {
        if (keys[i] == 0) continue;
        const auto line = std::find(lines_.begin(), lines_.end(), keys[i]);
        if (line != lines_.end()) {
            selected_ = static_cast<int32_t>(line - lines_.begin());
            showLine(selected_);
            return drag(switches, selected_, end(selected_), point, false, window, event, status);
        }
        // A path is tried only if the key is no sight line. Where insertion is refused, the search
        // goes on with the next key.
        const int32_t type = keys[i] == eyePath_ ? kCkEyePath : keys[i] == targetPath_ ? kCkTargetPath : 0;
        int32_t d = 0;
        if (type != 0 && insertOnPath(type, point, &d)) {
            selected_ = d;
            // Just the end on the picked path follows the cursor; the other stays at its halfway
            // point.
            return drag(switches, d, type == kCkEyePath ? 1 : 2, point, true, window, event, status);
        }
    }
    return Next::Wait;
}

int32_t Editor::run(const Switches& switches, int32_t* window, int32_t* event)
{
    for (;;) {
        // Also ends the editor after the last viewpoint was deleted. The 1 tells ckOSO to wait on
        // its own window.
        if (!load()) return 1;
        display();
        for (Next next = Next::Wait; next != Next::Load;) {
            // Set at each turn because a drag works with another scope.
            PickScope = 2;
            double point[3] = {};
            int32_t keys[kPickRoom] = {}, count = 0, status = 0;
            const int32_t r = gInput.pick(window, event, point, keys, kPickRoom, &count);
            escapeAsRight(*window, event);
            if (*event == kEnd) return 0;
            // A press off the work plane is a miss, not a failure.
            if (r == 3) continue;
            if (r != 0) return r * 100 + 10;
            const bool inView = *window < 0;
            if (inView && *event == kEvRightDown) {
                // The right button first drops the selection and, pressed again with none, leaves
                // the editor. kEvNone marks the event as used up.
                if (selected_ < 0) {
                    *event = kEvNone;
                    return 0;
                }
                const int32_t was = selected_;
                selected_ = -1;
                showLine(was);
                continue;
            }
            if (*event == kEvMouseMove || *event == kKeyInPoint) continue;
            if (inView && (*event == kEvKey || *event == kEvControlKey)) {
                if (selected_ >= 0 && gInput.key() == kKeyDelete) next = deleteSelected();
                continue;
            }
            if (inView && *event == kEvLeftDown) {
                next = selectOrInsert(switches, point, keys, std::clamp(count, 0, kPickRoom), window, event, &status);
                if (status != 0) return status;
                if (next == Next::Exit) return 0;
                continue;
            }
            if (inView || *event == kEvNone) continue;
            if (*window == kCkTaskProps && *event == kEvLeftDown && selected_ >= 0) {
                int32_t pane = 0, field = 0;
                gInput.cell(&pane, &field);
                // With a viewpoint selected, the record button replaces it by the camera. Without
                // one the press falls through to the return, and ckOSO appends the camera instead.
                if ((pane == 1 || pane == 2) && field == 3) {
                    next = replaceByCamera();
                    continue;
                }
            }
            // An event of another window goes back to the caller, still in *window and *event.
            return 0;
        }
    }
}

}  // namespace

KV_BEGIN_C

int32_t ckViewpointFigure(int32_t type, int32_t mode, const double* points, int32_t count, double* buffer,
                          int32_t capacity, int32_t* words)
{
    *words = 0;
    // Builds a path or sight line in buffer. Mode 0 gives the geometry alone, 1 the usual colours,
    // 2 red for the selected one. *words is set at the very end, so it is 0 after a failure even
    // though buffer may be partly filled.
    int32_t at = 0;
    const bool shown = mode == 1 || mode == 2;
    const auto room = [&](int32_t need) { return capacity - at >= need; };
    if (shown) {
        // Covers the words written before the geometry: 2 for the push and 3 for the colour, with
        // 2 more for a sight line's marker.
        if (!room(type == kCkSightLine ? 7 : 5)) return kv::fail(1);
        buffer[at++] = makeHeader(EC::AttrPush, 1);
        buffer[at++] = intPair(type == kCkSightLine ? 5 : 3, 0);
        const Rgb plain = type == kCkSightLine ? kMagenta : type == kCkEyePath ? kGreen : kBlue;
        colour(buffer + at, mode == 2 ? kRed : plain), at += 3;
        if (type == kCkSightLine) {
            buffer[at++] = makeHeader(EC::Marker, 1);
            buffer[at] = intPair(1, 0), kv::db::setHighFloat(buffer + at, 2.0f), ++at;
        }
    }
    if (type == kCkSightLine) {
        if (count < 2 || !room(7)) return kv::fail(1);
        buffer[at++] = makeHeader(EC::Segment, 6);
        std::memcpy(buffer + at, points, 6 * sizeof(double)), at += 6;
        if (shown) {
            for (int32_t end = 0; end < 2; ++end) {
                // Unselected ends take the colours of their paths, green for the eye and blue for
                // the target. A selected line stays red throughout.
                if (mode == 1) {
                    if (!room(3)) return kv::fail(1);
                    colour(buffer + at, end == 0 ? kGreen : kBlue), at += 3;
                }
                if (!room(4)) return kv::fail(1);
                buffer[at++] = makeHeader(EC::Point, 3);
                std::memcpy(buffer + at, points + 3 * end, 3 * sizeof(double)), at += 3;
            }
        }
    } else {
        int32_t written = 0;
        // Holds back the 2 closing words, so a spline that fits cannot leave the attributes open.
        const int32_t rest = capacity - at - (shown ? 2 : 0);
        if (rest < 4) return kv::fail(1);
        // Cleared first, so that an older error is not reported as this one's. The code is at
        // least 102, also when the spline sets none.
        azerr = 0;
        if (amcOpenSpline(3, points, count, buffer + at, rest, &written) != 0 || written < 2)
            return kv::fail(std::max(azerr, 1) * 100 + 2);
        buffer[at + 1] = 1.0;
        at += written;
    }
    if (shown) {
        if (!room(2)) return kv::fail(1);
        buffer[at++] = makeHeader(EC::AttrPull, 1);
        buffer[at++] = intPair(0, 0);
    }
    *words = at;
    return 0;
}

void ckSetEditorInput(const CkEditorInput* input) { gInput = input ? *input : kDriver; }

void ckEditorShownNow(CkEditorShown* shown) { *shown = gShown; }

int32_t CKEDVI(int32_t task, int32_t* window, int32_t* event)
{
    kv::WorkLevel level(kRoutine);
    // Declared before the editor and therefore destroyed after it: the displays are removed first,
    // then the input switches are given back.
    const Switches switches;
    Editor editor(task);
    return editor.run(switches, window, event);
}

KV_END_C
