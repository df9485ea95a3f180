// The point-list editor and the arc editor of the transform mode.
#include "transform/curveeditors.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "cmdlang/programstack.h"
#include "db/coordsys.h"
#include "figgen/params.h"
#include "figset/params.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "graphics/pointtest.h"
#include "db/transform.h"
#include "hlwa6/arc.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/height.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/scripts.h"
#include "solid/fillet.h"
#include "solid/kinds.h"
#include "solid/measure.h"
#include "solid/outline.h"
#include "transform/change.h"
#include "transform/classwalk.h"
#include "transform/context.h"
#include "transform/editors.h"
#include "transform/highlight.h"
#include "transform/mode.h"
#include "transform/panels.h"
#include "transform/state.h"
#include "transform/table.h"
#include "view/dispoverlay.h"
#include "window/events.h"
#include "editorloop.h"
#include "words.h"

namespace kv::transform {
namespace {

constexpr const char* kEditError = "編集エラー";

// The mode's next command word for an editor, *number the word: 0 a word
// to act on, 1 the mode ends, 4 a failure (message 8); any other status
// waits on (2, an unknown word dropped: message 7).
int32_t nextCommandWord(int32_t* number)
{
    // The service also hands out a count, positions and kinds, but callers of this function get
    // just the word number and the status. The arrays have to exist for the call even though
    // nothing reads them afterwards.
    int32_t count = 0, positions[20] = {}, kinds[20] = {};
    const int32_t status = bqModeServices()->nextCommand(number, &count, positions, kinds);
    if (status == 2) m_aziout1(kEditError, 7);
    if (status == 4) m_aziout1(kEditError, 8);
    return status;
}

// The popup "変形" and one of its items, looked up once per name.
struct MenuItem {
    // Zero means not found yet. The objects of this type live at namespace scope, so a number once
    // found serves later editor runs, while a lookup that failed is tried again by the next find.
    int32_t menu = 0, item = 0;
    void find(const char* name)
    {
        // The length given is strlen's count of bytes, not of characters, so it follows the
        // encoding in which the literal is stored.
        if (menu == 0) bnFindCommand("変形", static_cast<int32_t>(std::strlen("変形")), &menu);
        if (menu != 0 && item == 0) {
            int32_t count = 0, more = 0;
            bnFindItemsByName(menu, name, static_cast<int32_t>(std::strlen(name)), &item, 1, &count, &more);
            // A search that reports no match must leave item at zero, because release and the
            // callers take any other value for a found item.
            if (count < 1) item = 0;
        }
    }
    void release() const
    {
        if (menu != 0 && item != 0) bnReleaseItemMode(menu, item, 1);
    }
};

// A command program pushed for the life of one editor run.
class ProgramScope {
public:
    // index refers to a variable that outlives the editor, so the name is looked up at the first
    // run and the number reused later. If the push fails the number goes back to zero, which makes
    // the next run look it up again.
    ProgramScope(const char* name, int32_t& index) : index_(index)
    {
        if (index_ == 0) findProgram(name, &index_);
        if (index_ != 0 && pushProgram(index_) != 0) index_ = 0;
        pushed_ = index_ != 0;
    }
    ~ProgramScope()
    {
        // Pulls what the constructor pushed and nothing else, so the program stack stays balanced
        // on every return from run, including the early ones before the event loop.
        if (pushed_) pullProgram();
    }
    // A copy would pull the same program a second time, so copying is ruled out.
    ProgramScope(const ProgramScope&) = delete;
    ProgramScope& operator=(const ProgramScope&) = delete;

private:
    int32_t& index_;
    bool pushed_ = false;
};

// ---------------------------------------------------------------------------
// Point lists

int32_t gPolyProgram = 0;
MenuItem gSegmentItem;

// Edits a point list as a state machine: run waits for a pick, hit saves the stream and grabs a
// vertex or segment, pointer events move it, and finish or cancel settles the action. The methods
// return the next step. The list may grow or shrink by a vertex within one action, so the point
// count must be read again after bqhpins or bqhpdel.
class PolylineEditor {
public:
    // A handed mode of -1 means a direct call. Zero or more comes from the rectangle editor and
    // sets the starting mode; it also keeps run from using the current event as a first press.
    PolylineEditor(const EditorCall& c, int32_t handedMode)
        : c_(c), editorMode_(handedMode < 0 ? 0 : handedMode), handed_(handedMode >= 0)
    {
    }
    int32_t run();

private:
    enum class Step { Hit, Ask, Update, Leave, Cancel, Wait, Command };

    // The header word of the list: its high half counts the words that follow, its low half is the
    // code. With stride 3 and a count of 12 there are 4 points, and point 2 starts at word 1 + 2 *
    // 3 = 7 after the header.
    double* el() const { return c_.stream + c_.wordIndex; }
    int32_t points() const { return highInt(el()) / stride_; }
    double* at(int32_t i) const { return el() + 1 + i * stride_; }
    // The same point in the saved copy. Its index matches the live list only as long as no vertex
    // before it was inserted or deleted since the copy was taken; segment moves, which use it, do
    // neither.
    const double* before(int32_t i) const { return bqEditState.restoreCopy + c_.wordIndex + 1 + i * stride_; }
    int32_t wordOf(int32_t i) const { return c_.wordIndex + 1 + i * stride_; }
    int32_t listLength() const { return highInt(el()) + 1; }
    // A negative index is ignored, so partner_ can be passed without a test. Just the coordinates
    // are written; further values in the point's stride stay as they are.
    void setPoint(int32_t i, const double* p) const
    {
        if (i < 0) return;
        for (int k = 0; k < axes_; ++k) at(i)[k] = p[k];
    }
    // The table row is looked up at each call, unlike in RectEditor, which keeps it for the run.
    void refreshValues() const
    {
        BqClassTable& t = bqClassTable;
        const int32_t e = tableRowOf(c_.wordIndex);
        if (e >= 0) apParamCollect(0, c_.stream, *c_.length, e, t.words, t.count, t.levels, t.slots);
    }
    // Copies by the present length and does not change that length. An inserted or merged vertex
    // must therefore be undone first, as cancel does, so that the length again fits the copy.
    void restore() const { copyWords(c_.stream, bqEditState.restoreCopy, *c_.length); }
    // Zero stands for no band on the overlay. Clearing the handle lets several paths call this in
    // turn without erasing twice.
    void eraseBand()
    {
        if (band_ != 0) aoOverlayErase(band_);
        band_ = 0;
    }
    Step hit();
    Step round(int32_t vertex);
    Step finish();
    Step cancel();
    Step command();
    bool constrainHeight();
    void resetParameterKeys() const;
    bool carryValues() const;

    EditorCall c_;
    // 0 is plain vertex editing, 1 means the next segment pressed is moved instead of split, and 3
    // means the next vertex pressed is rounded.
    int32_t editorMode_ = 0;
    bool handed_ = false;
    // axes_ is the number of coordinates, stride_ the number of words per point. They differ when
    // points carry values besides their position; loops over coordinates use the first and
    // addresses the second.
    int32_t axes_ = 3, stride_ = 3, code_ = 0;
    // closedKind_ is 0 for open, 1 for closed without a repeated point, -1 when the last point
    // repeats the first. hitKind_ is -1 for a segment, 0 for nothing, 1 for a vertex, 2 for a
    // vertex just inserted, and 2 more once that vertex was merged away. partner_ is the
    // coinciding end point that has to move along, or -1.
    int32_t closedKind_ = 0, hitIndex_ = -1, hitKind_ = 0, partner_ = -1, segmentStart_ = -1;
    // action_ is 0 for a drag, 2 for a parameter change, and 1 or 3 for a typed point. 1 means the
    // typed point corrects an earlier move, and then no further undo is recorded.
    int32_t action_ = 0, band_ = 0, pointsAtGrab_ = 0;
    // Squared, because dist2 returns squared distances; comparing the two saves the square root.
    double tolerance2_ = 0;
    // grab_ stays at the place of the press and is the origin of relative input. last_ advances to
    // the end of each finished move, so that a typed correction can tell how much is still to be
    // moved.
    double grab_[3] = {}, last_[3] = {};
    int32_t workFrame_ = 0, system_ = 0;
    int32_t result_ = 0;
};

// Confines the drag of a 3D vertex to a line or a plane through the pressed point. False comes
// back when the vertex lies in a face whose normal cannot be had; two-dimensional lists need no
// constraint.
bool PolylineEditor::constrainHeight()
{
    if (axes_ != 3) return true;
    double record[6] = {c_.point[0], c_.point[1], c_.point[2], 0, 0, 1};
    int32_t entry = 0;
    BqContext ctx{};
    const bool inside = bqhctx(c_.stream, c_.wordIndex, &entry, &ctx) == 0;
    // A two-point list in a sweep keeps its vertex on its own line. The record is a point and a
    // unit direction: from (0,0,0) to (0,0,5) it is (0,0,0, 0,0,1). Points that coincide give no
    // direction and fall through to the plane.
    if (inside && ctx.inSweep && points() == 2) {
        const double* a = at(0);
        const double* b = at(1);
        const double len = std::sqrt(dist2(a, b, 3));
        if (len > 0) {
            const double line[6] = {a[0], a[1], a[2], (b[0] - a[0]) / len, (b[1] - a[1]) / len, (b[2] - a[2]) / len};
            aqSetHeightMode(3);
            aqSetHeightState(3, line);
            return true;
        }
    }
    if (inside && ctx.inFace && ctx.faceEntry >= 0) {
        const double* face = c_.stream + bqClassTable.words[ctx.faceEntry];
        // A face of bare code 25 ends with its normal. With a count of 16 the body is words 1 to
        // 16, and the normal starts at 16 - 2 = 14.
        if (bareCode(lowInt(face)) == 25) {
            std::memcpy(record + 3, face + highInt(face) - 2, sizeof(double) * 3);
        } else {
            double origin[3], xAxis[3];
            if (bqGetZVec(face, origin, xAxis, record + 3) != 0) return false;
        }
    } else {
        bqInput()->workPlaneNormal(-*c_.source, record + 3);
    }
    aqSetHeightMode(2);
    aqSetHeightState(3, record);
    return true;
}

// A list whose points carry more than their coordinates (vectors, texture
// coordinates) is moved point by point like any other; at the finish its
// values are carried anew onto the points as they now lie, from the list as
// it was when the action began: a point left where it was keeps its own, one
// moved along an edge gets them interpolated. A list outside a face is given
// a made-up face without normal for the purpose. False when the values
// cannot be had; the stream is then as the drag left it.
bool PolylineEditor::carryValues() const
{
    // Old values are read from the saved copy, not from the stream, where the points have already
    // moved and the old positions are gone.
    const double* before = bqEditState.restoreCopy + c_.wordIndex;
    const int32_t beforeWords = highInt(before) + 1;
    const int32_t faceCode = axes_ == 2 ? 10026 : 26;
    std::vector<double> scratch;
    const double* source = nullptr;
    int32_t entry = 0;
    BqContext ctx{};
    // The saved face can serve directly if its header is the word right before the list, which
    // makes the list its first loop. The test for a word index above zero keeps that step back
    // inside the stream.
    if (c_.wordIndex > 0 && bqhctx(c_.stream, c_.wordIndex, &entry, &ctx) == 0 && ctx.inFace && ctx.faceEntry >= 0 &&
        bqClassTable.words[ctx.faceEntry] == c_.wordIndex - 1) {
        source = before - 1;
    } else {
        scratch.reserve(static_cast<size_t>(beforeWords) + 1);
        // The made-up face counts the whole list as its body, the list's header included, so its
        // count is beforeWords and the buffer is one word longer.
        scratch.push_back(makeHeader(faceCode, beforeWords));
        scratch.insert(scratch.end(), before, before + beforeWords);
        source = scratch.data();
    }
    const int32_t n = points();
    std::vector<double> piece;
    piece.reserve(static_cast<size_t>(2 + n * axes_));
    // The target shape is a face around a plain loop of the new positions. Four points in 3D make
    // a loop count of 12, a face count of 13 and 14 words in all.
    piece.push_back(makeHeader(faceCode, 1 + n * axes_));
    piece.push_back(makeHeader(axes_ == 2 ? 10008 : 8, n * axes_));
    for (int32_t i = 0; i < n; ++i) piece.insert(piece.end(), at(i), at(i) + axes_);
    // Room for the list and a normal the face may be given.
    std::vector<double> out(static_cast<size_t>(2 + n * stride_ + 3 + 1), 0.0);
    int32_t written = 0;
    // The result goes to a buffer of its own, so a failure here or in the checks below has not
    // touched the stream.
    if (a8ampvv(source, piece.data(), static_cast<int32_t>(piece.size()), out.data(), static_cast<int32_t>(out.size()),
                &written) != 0)
        return false;
    // Only a list of the element's own kind and length is taken back.
    if (written < 2 + n * stride_ || lowInt(out.data() + 1) != code_ || highInt(out.data() + 1) != n * stride_)
        return false;
    // Both headers in the result are skipped. The list keeps its own, which the checks have shown
    // to have the same code and count.
    copyWords(el() + 1, out.data() + 2, n * stride_);
    return true;
}

// Turns a press into a grabbed vertex or segment. A kind of 1 is a vertex and 2 a segment;
// anything else is a miss and goes back to waiting before any state is changed.
PolylineEditor::Step PolylineEditor::hit()
{
    int32_t word = 0, kind = 0, index = -1;
    if (stride_ > axes_) {
        // Points with values are tested as the plain polyline they outline,
        // since a textured loop offers no segments of its own.
        const int32_t n = points();
        const bool closed = bareCode(code_) != 3 && bareCode(code_) != 7;
        std::vector<double> plain;
        plain.reserve(static_cast<size_t>(1 + n * axes_));
        plain.push_back(makeHeader((closed ? 8 : 6) + (axes_ == 2 ? 10000 : 0), n * axes_));
        for (int32_t i = 0; i < n; ++i) plain.insert(plain.end(), at(i), at(i) + axes_);
        if (aeTestPointOnElement(c_.point, plain.data(), &word, &kind) != 0 || (kind != 1 && kind != 2))
            return Step::Wait;
        index = (word - 1) / axes_;
    } else {
        if (aeTestPointOnElement(c_.point, el(), &word, &kind) != 0 || (kind != 1 && kind != 2)) return Step::Wait;
        // The test returns a word offset from the header. With a stride of 3, word 7 gives (7 - 1)
        // / 3 = 2, the third point.
        index = (word - 1) / stride_;
    }
    if (kind == 2 && editorMode_ == 3) return Step::Wait;
    action_ = 0;
    // The copy and the point count are taken before a vertex may be inserted. cancel compares
    // against them to decide what has to be undone.
    copyWords(bqEditState.restoreCopy, c_.stream, *c_.length);
    bqEditState.restoreLength = *c_.length;
    std::memcpy(grab_, c_.point, sizeof grab_);
    std::memcpy(last_, c_.point, sizeof last_);
    partner_ = -1;
    segmentStart_ = -1;
    pointsAtGrab_ = points();
    const int32_t n = points();
    if (kind == 2) {
        if (editorMode_ == 1) {
            // The segment command holds for one move; after it the mode is back to plain editing.
            editorMode_ = 0;
            hitKind_ = -1;
            // For a segment the index is that of its end point. In a closed list of 4 points
            // without a repeated one, index 4 is the closing segment: it starts at 3 and ends at
            // 0. With a repeated fifth point, index 4 is that point itself, and point 0 becomes
            // the partner.
            segmentStart_ = index - 1;
            if (index >= n) {
                hitIndex_ = 0;
            } else {
                hitIndex_ = index;
                if (closedKind_ == -1 && index == n - 1) partner_ = 0;
                if (closedKind_ == -1 && segmentStart_ == 0) partner_ = n - 1;
            }
        } else {
            // A vertex that does not fit is refused, the take kept.
            if (int64_t{*c_.length} + stride_ > c_.capacity ||
                bqhpins(c_.stream, c_.length, c_.wordIndex, c_.point, wordOf(index)) != 0) {
                azmShowError("BQH006", 10105, 1);
                return Step::Wait;
            }
            // The new vertex takes the index at which the segment ended, and the old end moves up
            // by one. Splitting the segment from 1 to 2 makes the new vertex 2 and the former one
            // 3.
            hitIndex_ = index;
            hitKind_ = 2;
        }
    } else {
        // Rounding needs no drag: it is done at the press, and relies on the copy taken above if
        // it has to be undone.
        if (editorMode_ == 3) return round(index);
        hitKind_ = 1;
        hitIndex_ = index;
        if (closedKind_ == -1 && index == 0) partner_ = n - 1;
    }
    if (!constrainHeight()) {
        if (action_ != 1) recordUndo(*c_.length);
        result_ = 5;
        return Step::Leave;
    }
    // Motion events are switched on for the drag, and run puts the former setting back through its
    // CurveExit at the release or on cancel.
    mySetMotionEvents(1);
    return Step::Ask;
}

// Replaces the element around a vertex by one with that corner rounded. bqhrnd supplies the
// element's start and the vertex's offset within it; a negative start means there is nothing to
// round here, and the wait goes on.
PolylineEditor::Step PolylineEditor::round(int32_t vertex)
{
    int32_t start = -1, offset = 0;
    bqhrnd(c_.stream, c_.capacity, c_.wordIndex, 1 + vertex * stride_, &start, &offset);
    if (start < 0) return Step::Wait;
    // The radius is read before key 1 is removed; that key was added when the rounding mode began.
    const double radius = apParamValuesD[1];
    const int32_t key = 1;
    apParamRemove(&key, 1);
    // Room for the present element with its header, which is highInt + 1 words, and 20 words for
    // what the rounding adds.
    std::vector<double> out(static_cast<size_t>(highInt(c_.stream + start) + 21), 0.0);
    int32_t written = 0;
    const int32_t r = a8aia(c_.stream + start, offset, radius, out.data(), static_cast<int32_t>(out.size()), &written);
    if (r != 0) {
        if (r == 2) azmShowError("BQH006", 10129, 1);
        if (r == 3) azmShowError("BQH006", 10130, 1);
        restore();
        return Step::Wait;
    }
    // The stream is changed here for the first time. A result of 1 counts as a refusal, and the
    // saved words are put back.
    if (bqbchg(c_.stream, c_.capacity, c_.length, start, out.data(), written) == 1) {
        restore();
        return Step::Wait;
    }
    *c_.event = -1;
    // The undo record takes the length from before the rounding, since that is the state the copy
    // holds.
    recordUndo(bqEditState.restoreLength);
    result_ = 5;
    return Step::Leave;
}

// Registers the parameters of the whole stream anew. Slots are marked empty before the keys are
// removed, so that none still names a removed key when apParamChangeAny assigns them again.
void PolylineEditor::resetParameterKeys() const
{
    BqClassTable& t = bqClassTable;
    for (int32_t i = 0; i < t.count; ++i) t.slots[i] = -1;
    int32_t keys[kApParamEntries] = {};
    const int32_t n = apParamList(keys, kApParamEntries);
    if (n > 0) apParamRemove(keys, n);
    apParamChangeAny(c_.stream, *c_.length, -1, t.words, t.count, nullptr, t.levels, t.slots);
}

// Settles an action: a click is taken back, a vertex dropped on its neighbour is merged, carried
// values are renewed, and the enclosing elements follow through bqhcont before bqyodp accepts or
// refuses the whole. A parameter change, action 2, goes straight to bqyodp.
PolylineEditor::Step PolylineEditor::finish()
{
    const BqInput& in = *bqInput();
    freeHeight();
    const bool segmentMove = hitKind_ == -1;
    int32_t moved = 0;
    double displacement[3] = {};
    if (action_ != 2) {
        if (*c_.source < 0) {
            const double pair[6] = {grab_[0], grab_[1], grab_[2], c_.point[0], c_.point[1], c_.point[2]};
            int32_t apart = 0;
            // If press and release in a view are not told apart, it was a click and not a drag.
            // Cancelling also removes a vertex that the press had inserted.
            in.pointsApart(-*c_.source, pair, 1.0, &apart);
            if (apart == 0) return cancel();
        }
        const int32_t n = points(), i = hitIndex_;
        if (hitKind_ >= 1) {
            const bool closed = closedKind_ != 0;
            // With a repeated closing point the neighbour before vertex 0 is n - 2, because n - 1
            // is the same corner again. For 5 points that is 3, and for a closed list of 4 without
            // a repeat it is also 3. An end of an open list has no neighbour on its outer side and
            // gets -1.
            const int32_t prev = i > 0 ? i - 1 : closed ? (closedKind_ == -1 ? n - 2 : n - 1) : -1;
            const int32_t next = i < n - 1 ? i + 1 : closed ? 0 : -1;
            const bool merge = (prev >= 0 && prev != i && dist2(c_.point, at(prev), axes_) <= tolerance2_) ||
                               (next >= 0 && next != i && dist2(c_.point, at(next), axes_) <= tolerance2_);
            if (merge) {
                // The fewest points a list may keep: a triangle with its repeated point, a
                // triangle without, or a line. A merge needs one more than that, so a closed list
                // with a repeat must have 5 points to go down to 4.
                const int32_t least = closedKind_ == -1 ? 4 : closedKind_ == 1 ? 3 : 2;
                if (n <= least) {
                    azmShowError("BQH006", 10104, 1);
                    return cancel();
                }
                // The dragged vertex is the one deleted, so the neighbour keeps its exact place.
                bqhpdel(c_.stream, c_.length, c_.wordIndex, wordOf(i));
                if (partner_ >= 0) {
                    // When vertex 0 is deleted the next one becomes first, and the repeated
                    // closing point has to be moved onto it. The count is read again here because
                    // n is from before the deletion.
                    setPoint(points() - 1, at(0));
                    partner_ = -1;
                }
                // 1 becomes 3 and 2 becomes 4. cancel depends on the difference: 3 lacks a vertex
                // that must go back, while in 4 the insertion and the merge have evened out.
                hitKind_ += 2;
                bqCloseEntryPanel();
            }
        }
        if (stride_ > axes_ && !carryValues()) {
            // Nothing half-changed stays: the action is taken back whole.
            azmShowError("BQH006", 10106, 1);
            return cancel();
        }
        // Measured from the end of the last move, not from the press. If a drag went 10 along x
        // and 12 is then typed as the relative value, the displacement passed on is 2.
        for (int k = 0; k < axes_; ++k) displacement[k] = c_.point[k] - last_[k];
        std::memcpy(last_, c_.point, sizeof last_);
        if (segmentMove) {
            // Bit 1 stands for the first point having moved and bit 2 for the last. In a closed
            // list the segment branch reports just the first, since the last point is the same
            // place or no end at all.
            if (closedKind_ == 0) moved = (segmentStart_ == 0 ? 1 : 0) + (i == n - 1 ? 2 : 0);
            else moved = (segmentStart_ == 0 || i == 0 || partner_ == 0) ? 1 : 0;
        } else {
            moved = (i == 0 ? 1 : 0) | (i == n - 1 ? 2 : 0);
        }
        const int32_t now = points();
        // Keys are registered anew when the list grew to three points or shrank to two; other
        // changes of the count keep the present keys.
        if ((now > pointsAtGrab_ && now == 3) || (now < pointsAtGrab_ && now == 2)) resetParameterKeys();
        // On a nonzero result the editor ends with 5 and does not restore the stream. The undo
        // record is still made, unless the action merely corrected an earlier one.
        if (bqhcont(bqEditState.restoreCopy, c_.stream, c_.capacity, c_.length, c_.wordIndex, displacement, moved) !=
            0) {
            if (action_ != 1) recordUndo(bqEditState.restoreLength);
            result_ = 5;
            return Step::Leave;
        }
    }
    if (segmentMove) gSegmentItem.release();
    // If bqyodp refuses the new shape, the action is cancelled and bqyodp is called once more,
    // this time on the restored stream. The step that cancel chose decides how to go on.
    if (bqyodp(c_.stream, *c_.length, 1) != 0) {
        bqCloseEntryPanel();
        Step s = cancel();
        bqyodp(c_.stream, *c_.length, 1);
        return s;
    }
    if (editorMode_ == 3) {
        result_ = 0;
        return Step::Leave;
    }
    // Action 1 corrects a move that was recorded when it finished, so it adds no record of its
    // own.
    if (action_ != 1) recordUndo(bqEditState.restoreLength);
    if (hitKind_ == 2 || hitKind_ == 3) {
        bqcShowTable(94);
        // selectedCount can be negative, so its absolute value gives the number of entries.
        if (selectedCount != 0) bqcset(94, selectedEntries, std::abs(selectedCount));
    }
    hitKind_ = 0;
    return Step::Wait;
}

PolylineEditor::Step PolylineEditor::cancel()
{
    freeHeight();
    eraseBand();
    if (hitKind_ == -1) gSegmentItem.release();
    // The inserted or merged vertex goes back through the change buffer's
    // own calls, so that the class table matches the restored words.
    if (hitKind_ == 2 && points() > pointsAtGrab_) bqhpdel(c_.stream, c_.length, c_.wordIndex, wordOf(hitIndex_));
    if (hitKind_ == 3 && points() < pointsAtGrab_)
        bqhpins(c_.stream, c_.length, c_.wordIndex, grab_, wordOf(hitIndex_));
    restore();
    refreshValues();
    hitKind_ = 0;
    *c_.pickedId = 0;
    // What ended the action decides the next step: an end event has a command word waiting, input
    // from another source leaves the editor, and a right press leaves it when the popup was not
    // found.
    if (*c_.event == kEnd) return Step::Command;
    if (*c_.source > 0) return Step::Leave;
    if (*c_.event == kEvRightDown && gSegmentItem.menu == 0) return Step::Leave;
    return Step::Wait;
}

// Word 1 arms the move of one segment. Word 2 adds key 1, which round reads as the radius, and
// turns to rounding. Unknown words and other statuses go back to waiting.
PolylineEditor::Step PolylineEditor::command()
{
    int32_t number = 0;
    switch (nextCommandWord(&number)) {
    case 1: result_ = 0; return Step::Leave;
    case 4: result_ = 4; return Step::Leave;
    case 0:
        if (number == 1) editorMode_ = 1;
        if (number == 2) {
            const int32_t key = 1;
            apParamAdd(&key, 1);
            editorMode_ = 3;
        }
        return Step::Wait;
    default: return Step::Wait;
    }
}

// ---------------------------------------------------------------------------
// Rectangles

int32_t gRectProgram = 0;
MenuItem gPolyItem;

// Edits a rectangle so that it remains one: dragging a side shifts it across itself, and dragging
// a corner takes its two neighbours along. The side directions are measured once at the start of
// run and hold for all its actions, so no step may turn the rectangle.
class RectEditor {
public:
    explicit RectEditor(const EditorCall& c) : c_(c) {}
    int32_t run();

private:
    enum class Step { Hit, Ask, Update, Finish, Cancel, Wait, Command, Leave };

    double* el() const { return c_.stream + c_.wordIndex; }
    // n_ serves as number of axes and as stride, which is right because the points here carry
    // coordinates and nothing else; BQH006 checks this before it calls the editor.
    int32_t points() const { return highInt(el()) / n_; }
    double* at(int32_t i) const { return el() + 1 + i * n_; }
    const double* before(int32_t i) const { return bqEditState.restoreCopy + c_.wordIndex + 1 + i * n_; }
    // Corner k (0-3) after and before corner i.
    static int32_t next(int32_t i) { return (i + 1) % 4; }
    // Adding 3 instead of subtracting 1 keeps the remainder from turning negative: the corner
    // before 0 is 3.
    static int32_t prev(int32_t i) { return (i + 3) % 4; }
    void refreshValues() const
    {
        BqClassTable& t = bqClassTable;
        if (entry_ >= 0) apParamCollect(0, c_.stream, *c_.length, entry_, t.words, t.count, t.levels, t.slots);
    }
    void restore() const { copyWords(c_.stream, bqEditState.restoreCopy, *c_.length); }
    void eraseBand()
    {
        if (band_ != 0) aoOverlayErase(band_);
        band_ = 0;
    }
    // The closing point kept on P1.
    void closeOnFirst() const
    {
        if (closedKind_ == -1)
            for (int k = 0; k < n_; ++k) at(points() - 1)[k] = at(0)[k];
    }
    // Point i moved from where it was by the part of d along dir.
    void moveAlong(int32_t i, const double* d, const double* dir) const
    {
        // dir must have length 1. For d = (3,4,0) and dir = (1,0,0), t is 3 and the point shifts
        // by 3 along x. Starting from the saved position keeps repeated updates in one drag from
        // adding up.
        double t = 0;
        for (int k = 0; k < n_; ++k) t += d[k] * dir[k];
        for (int k = 0; k < n_; ++k) at(i)[k] = before(i)[k] + t * dir[k];
    }
    Step hit();
    void update();
    Step finish();
    Step cancel();
    Step command();

    EditorCall c_;
    int32_t n_ = 3, entry_ = -1, closedKind_ = 1, action_ = 0, band_ = 0;
    // A grabbed side runs from hitIndex_ to sideEnd_. partner_ is the repeated point at the other
    // end of the list when the side or corner touches the first one, and -1 otherwise.
    int32_t hitIndex_ = -1, hitKind_ = 0, partner_ = -1, sideEnd_ = -1;
    int32_t workFrame_ = 0, system_ = 0, result_ = 0;
    double tolerance2_ = 0;
    // u1_ is the unit direction from corner 0 to 1 and u2_ from corner 1 to 2.
    double u1_[3] = {}, u2_[3] = {}, grab_[3] = {}, last_[3] = {};
};

// The plane a dragged point of a point list keeps to: that of the face it
// outlines (stored normal, or the one derived from a face without one), else
// the work plane of the view. False when a face's normal cannot be had.
bool listPlane(const EditorCall& c, double* record)
{
    // Only record[3] to record[5] are written; the caller has already put the point into the first
    // three.
    int32_t entry = 0;
    BqContext ctx{};
    if (bqhctx(c.stream, c.wordIndex, &entry, &ctx) == 0 && ctx.inFace && ctx.faceEntry >= 0) {
        const double* face = c.stream + bqClassTable.words[ctx.faceEntry];
        if (bareCode(lowInt(face)) == 25) {
            std::memcpy(record + 3, face + highInt(face) - 2, sizeof(double) * 3);
            return true;
        }
        double origin[3], xAxis[3];
        return bqGetZVec(face, origin, xAxis, record + 3) == 0;
    }
    bqInput()->workPlaneNormal(-*c.source, record + 3);
    return true;
}

RectEditor::Step RectEditor::hit()
{
    int32_t word = 0, kind = 0;
    if (aeTestPointOnElement(c_.point, el(), &word, &kind) != 0 || (kind != 1 && kind != 2)) return Step::Wait;
    const int32_t index = (word - 1) / n_, count = points();
    action_ = 0;
    copyWords(bqEditState.restoreCopy, c_.stream, *c_.length);
    bqEditState.restoreLength = *c_.length;
    std::memcpy(grab_, c_.point, sizeof grab_);
    std::memcpy(last_, c_.point, sizeof last_);
    partner_ = -1;
    sideEnd_ = -1;
    if (kind == 2) {
        // The index names the end of the side, so the side starts one before it. For a list of 4
        // points index 4 is the closing side, from corner 3 back to corner 0.
        hitKind_ = -1;
        hitIndex_ = index - 1;
        sideEnd_ = index;
        if (index >= count) {
            sideEnd_ = 0;
        } else if (closedKind_ == -1) {
            if (index == count - 1) partner_ = 0;
            if (hitIndex_ == 0) partner_ = count - 1;
        }
    } else {
        hitKind_ = 1;
        hitIndex_ = std::min(index, 3);
        if (closedKind_ == -1 && index == 0) partner_ = count - 1;
    }
    mySetMotionEvents(1);
    if (n_ == 3) {
        double record[6] = {c_.point[0], c_.point[1], c_.point[2], 0, 0, 1};
        // Without a plane the height stays free and the drag goes on, whereas the point-list
        // editor gives up in that case.
        if (listPlane(c_, record)) {
            aqSetHeightMode(2);
            aqSetHeightState(3, record);
        }
    }
    return Step::Ask;
}

void RectEditor::update()
{
    const int32_t ev = *c_.event;
    // A side that is pressed and released without a motion event opens no panel; a corner opens it
    // at its first update.
    if (hitKind_ == 1 || ev == kEvMouseMove || ev == kKeyInPoint) bqOpenEntryPanel(n_);
    for (int k = 0; k < 3; ++k) entryPanelValues.relative[k] = c_.point[k] - grab_[k];
    a7FramePoints(system_, c_.point, 1, workFrame_, entryPanelValues.absolute);
    double d[3] = {};
    // last_ and the saved copy belong to the same moment, whether the action is a drag or a typed
    // correction. That is why a shift measured from last_ may be added to the copied positions.
    for (int k = 0; k < n_; ++k) d[k] = c_.point[k] - last_[k];
    const int32_t corner = hitIndex_;
    if (hitKind_ == -1) {
        // Sides 1 and 3 move across u2, sides 2 and 4 across u1.
        const double* dir = corner % 2 == 0 ? u2_ : u1_;
        for (const int32_t i : {hitIndex_, sideEnd_, partner_})
            if (i >= 0) moveAlong(i, d, dir);
    } else {
        for (const int32_t i : {hitIndex_, partner_})
            if (i >= 0)
                for (int k = 0; k < n_; ++k) at(i)[k] = c_.point[k];
        // A neighbour moves just along the side it does not share with the dragged corner. Take
        // (0,0), (10,0), (10,5), (0,5) and drag corner 0 to (2,1): corner 1 goes to (10,1), corner
        // 3 to (2,5), and corner 2 stays.
        moveAlong(next(corner), d, corner % 2 == 0 ? u2_ : u1_);
        moveAlong(prev(corner), d, corner % 2 == 0 ? u1_ : u2_);
    }
    // Dragging corner 3 moves corner 0 as its neighbour, without a partner being set, so the
    // closing point has to be copied here, before the values are collected from the stream.
    closeOnFirst();
    refreshValues();
    bqShowEntryValues();
}

RectEditor::Step RectEditor::finish()
{
    const BqInput& in = *bqInput();
    freeHeight();
    if (*c_.source < 0) {
        const double pair[6] = {grab_[0], grab_[1], grab_[2], c_.point[0], c_.point[1], c_.point[2]};
        int32_t apart = 0;
        in.pointsApart(-*c_.source, pair, 1.0, &apart);
        if (apart == 0) return cancel();
    }
    // A side never collapses onto its neighbour.
    const int32_t i = hitIndex_;
    // For a side the test uses its start corner as already moved, for a corner the pointer
    // position. Coming within the tolerance of either neighbour takes the whole action back.
    const double* reference = hitKind_ == -1 ? at(i) : c_.point;
    if (dist2(reference, at(prev(i)), n_) <= tolerance2_ || dist2(reference, at(next(i)), n_) <= tolerance2_) {
        azmShowError("BQH006A", 10104, 1);
        return cancel();
    }
    double displacement[3] = {};
    for (int k = 0; k < n_; ++k) displacement[k] = c_.point[k] - last_[k];
    std::memcpy(last_, c_.point, sizeof last_);
    int32_t moved = 0;
    if (hitKind_ == -1) moved = sideEnd_ == 0 || partner_ == 0 ? 1 : 0;
    else moved = (i == 0 ? 1 : 0) | (i == points() - 1 ? 2 : 0);
    BqEditState& st = bqEditState;
    if (bqhcont(st.restoreCopy, c_.stream, c_.capacity, c_.length, c_.wordIndex, displacement, moved) != 0) {
        if (action_ != 1) recordUndo(st.restoreLength);
        result_ = 5;
        return Step::Leave;
    }
    if (bqyodp(c_.stream, *c_.length, 1) == 0) {
        if (action_ != 1) recordUndo(st.restoreLength);
        // hitIndex_, grab_ and last_ survive the action, because a point typed while waiting
        // applies to the corner handled last.
        hitKind_ = 0;
        return Step::Wait;
    }
    bqCloseEntryPanel();
    const Step s = cancel();
    bqyodp(c_.stream, *c_.length, 1);
    return s;
}

RectEditor::Step RectEditor::cancel()
{
    freeHeight();
    // A rectangle never gains or loses points in an action, so copying the words back is enough.
    restore();
    refreshValues();
    hitKind_ = 0;
    *c_.pickedId = 0;
    if (*c_.event == kEnd) return Step::Command;
    if (*c_.source > 0) return Step::Leave;
    return Step::Wait;
}

RectEditor::Step RectEditor::command()
{
    int32_t number = 0;
    switch (nextCommandWord(&number)) {
    case 1: result_ = 0; return Step::Leave;
    case 4: result_ = 4; return Step::Leave;
    case 0:
        // Words 1 to 3 need the point-list editor. They leave as the results 6, 7 and 8, which
        // BQH006 turns into the modes 1, 3 and 0.
        if (number >= 1 && number <= 3) {
            // The polyline editor registers its own keys.
            BqClassTable& t = bqClassTable;
            if (entry_ >= 0) apParamDropFrom(entry_, t.count, t.slots);
            result_ = number + 5;
            return Step::Leave;
        }
        return Step::Wait;
    default: return Step::Wait;
    }
}

int32_t RectEditor::run()
{
    const BqInput& in = *bqInput();
    BqEditState& st = bqEditState;
    BqClassTable& t = bqClassTable;
    gPolyItem.find("折れ線化");
    // The item is enabled for the time of this editor; the guard below disables it again.
    if (gPolyItem.menu != 0 && gPolyItem.item != 0) bnSetItemDisabled(gPolyItem.menu, gPolyItem.item, 0);
    entry_ = tableRowOf(c_.wordIndex);
    CurveExit exit;
    // Runs on every return from here on, whichever path ends the editor. It holds its own copy of
    // the table row, so entry_ has to be set before it is built.
    struct Leaving {
        int32_t entry;
        ~Leaving()
        {
            if (gPolyItem.menu != 0 && gPolyItem.item != 0) bnSetItemDisabled(gPolyItem.menu, gPolyItem.item, 1);
            if (entry >= 0) apParamDropFrom(entry, bqClassTable.count, bqClassTable.slots);
        }
    } leaving{entry_};
    double eps = 0;
    m_a6z7eg(&eps);
    tolerance2_ = eps * eps;
    freeHeight();
    a7GetWorkFrame(&workFrame_);
    system_ = a7CurrentCoordSystem();
    ProgramScope program("BQH006A", gRectProgram);
    n_ = lowInt(el()) > 10000 ? 2 : 3;
    if (points() < 4) return 0;
    // A list of 5 points whose last lies on the first has a repeated closing point; otherwise the
    // closing side is implied.
    closedKind_ = points() > 4 && dist2(at(0), at(points() - 1), n_) <= tolerance2_ ? -1 : 1;
    double l1 = 0, l2 = 0;
    for (int k = 0; k < n_; ++k) {
        // For corners (0,0), (10,0), (10,5) the differences are (10,0) and (0,5), and after
        // division by their lengths (1,0) and (0,1).
        u1_[k] = at(1)[k] - at(0)[k];
        u2_[k] = at(2)[k] - at(1)[k];
        l1 += u1_[k] * u1_[k];
        l2 += u2_[k] * u2_[k];
    }
    l1 = std::sqrt(l1), l2 = std::sqrt(l2);
    for (int k = 0; k < n_; ++k) u1_[k] /= l1, u2_[k] /= l2;
    apParamChangeAny(c_.stream, *c_.length, entry_, t.words, t.count, nullptr, t.levels, t.slots);
    azmGuideSet(kGuideEditing);

    // The press that opened the editor in a view is used at once as the first grab, so the user
    // need not press twice.
    Step step = *c_.event == kEvLeftDown && *c_.source < 0 ? Step::Hit : Step::Wait;
    for (;;) {
        switch (step) {
        case Step::Hit: step = hit(); break;
        case Step::Ask: {
            aosdmd(1);
            // A nonzero answer leaves step unchanged, so the same question is asked again.
            if (asking(2, [&] { return in.pointSnap(c_.source, c_.event, c_.point); }) != 0) break;
            eraseBand();
            switch (judge(in, *c_.source, *c_.event)) {
            case Judged::Again: break;
            case Judged::Command: step = Step::Command; break;
            case Judged::Cancel:
                exit.restoreMotion();
                bqCloseEntryPanel();
                step = cancel();
                break;
            case Judged::Update: step = Step::Update; break;
            }
            break;
        }
        case Step::Update:
            update();
            // A release settles the action. Until then the changed rectangle is drawn on the
            // overlay and the loop asks for the next pointer position.
            if (*c_.event == kEvLeftUp) {
                exit.restoreMotion();
                step = finish();
            } else {
                aoOverlayAdd(el(), highInt(el()) + 1, &band_);
                aosdmd(0);
                step = Step::Ask;
            }
            break;
        case Step::Finish: step = finish(); break;
        case Step::Cancel: step = cancel(); break;
        case Step::Command: step = command(); break;
        case Step::Leave:
            eraseBand();
            azerr = result_;
            return result_;
        case Step::Wait: {
            azmGuideSet(kGuideEditing);
            *c_.pickedId = 0;
            int32_t keys[1] = {}, count = 0;
            if (asking(1, [&] { return in.pickSnap(c_.source, c_.event, c_.point, keys, 1, &count); }) != 0) break;
            *c_.pickedId = count > 0 ? keys[0] : 0;
            const int32_t ev = *c_.event, src = *c_.source;
            // Leaving with result 0 is the presumed outcome. The branches below have to set
            // another step wherever the editor should go on.
            step = Step::Leave;
            result_ = 0;
            if (ev == kEnd) {
                step = Step::Command;
                break;
            }
            if (ev == kEvRightDown) break;
            if (ev == kEvKey) {
                int32_t key = 0;
                in.keyValue(&key);
                if (key != kKeyEnter && key != kKeyEsc) step = Step::Wait;
                break;
            }
            if (src == kParamPanel) {
                // The copy is taken before the panel can write to the stream, since bqhcont
                // compares the state before with the state after.
                copyWords(st.restoreCopy, c_.stream, *c_.length);
                st.restoreLength = *c_.length;
                int32_t changed = 0;
                in.paramPanel(src, c_.event, c_.stream, *c_.length, -1, t.words, t.slots, t.count, &changed);
                step = Step::Wait;
                if (*c_.event == kEnd) {
                    step = Step::Leave;
                } else if (changed != 0) {
                    bqCloseEntryPanel();
                    action_ = 2;
                    // A parameter change has no pointer movement to hand on, so the displacement
                    // is zero and no end is named as moved.
                    const double none[3] = {};
                    if (bqhcont(st.restoreCopy, c_.stream, c_.capacity, c_.length, c_.wordIndex, none, 0) != 0) {
                        recordUndo(st.restoreLength);
                        result_ = 5;
                        step = Step::Leave;
                    } else if (bqyodp(c_.stream, *c_.length, 1) == 0) {
                        recordUndo(st.restoreLength);
                    }
                }
                break;
            }
            if (src == kEntryPanel) {
                double entered[3] = {};
                const int32_t r = in.entryPanel(c_.source, c_.event, entered);
                step = Step::Wait;
                if (*c_.event == kEnd) {
                    step = Step::Leave;
                } else if (r == 0 && hitIndex_ >= 0 && hitIndex_ < 4) {
                    copyWords(st.restoreCopy, c_.stream, *c_.length);
                    st.restoreLength = *c_.length;
                    // If last_ still lies on grab_ there was no earlier move: the typed point
                    // counts as 3 and gets its own undo record. Otherwise it is 1, a correction of
                    // a move already recorded.
                    action_ = dist2(last_, grab_, 3) <= tolerance2_ ? 3 : 1;
                    // A typed point places a corner even if a side was dragged before; hitIndex_
                    // then is the corner at which that side starts.
                    hitKind_ = 1;
                    partner_ = closedKind_ == -1 && hitIndex_ == 0 ? points() - 1 : -1;
                    if (entryRelative == 1) {
                        // Relative values count from the place of the press. Absolute ones are in
                        // the work frame and are converted back, the reverse of what update does
                        // for the panel.
                        for (int k = 0; k < 3; ++k) c_.point[k] = grab_[k] + entered[k];
                    } else {
                        a7FramePoints(workFrame_, entered, 1, system_, c_.point);
                    }
                    *c_.event = kEvLeftUp;
                    // With the event set to a left release, Update goes straight on to finish, so
                    // typed input takes the same path as the end of a drag.
                    step = Step::Update;
                } else if (r == 2) {
                    bqCloseEntryPanel();
                }
                break;
            }
            if (src > 0 && ev != kEvKey) break;
            if (src <= 0 && ev == kEvLeftDown) {
                // A press on the same element starts the next action. Any other press leaves, and
                // the event stays in place for the caller.
                if (count > 0 && *c_.pickedId == c_.pickId) step = Step::Hit;
                break;
            }
            step = Step::Wait;
            break;
        }
        }
    }
}

int32_t PolylineEditor::run()
{
    const BqInput& in = *bqInput();
    BqEditState& st = bqEditState;
    CurveExit exit;
    double eps = 0;
    m_a6z7eg(&eps);
    tolerance2_ = eps * eps;
    freeHeight();
    ProgramScope program("BQH006", gPolyProgram);
    gSegmentItem.find("線分移動");
    a7GetWorkFrame(&workFrame_);
    system_ = a7CurrentCoordSystem();
    code_ = lowInt(el());
    int32_t dim = 0;
    // A code without a usable stride cannot be addressed point by point, so the editor ends with 0
    // before its loop starts.
    if (a8StrideOf(code_, &dim, &stride_) != 0 || stride_ <= 0) return 0;
    axes_ = code_ > 10000 ? 2 : 3;
    if (bareCode(code_) == 8) {
        closedKind_ = 1;
        if (points() > 1 && dist2(at(0), at(points() - 1), axes_) <= tolerance2_) closedKind_ = -1;
    }

    if (handed_ && editorMode_ == 3) {
        // The rounding command was given in the rectangle editor, so key 1 has to be added here,
        // as command would have done.
        const int32_t key = 1;
        apParamAdd(&key, 1);
    }
    // After a handover the event in hand was already used by the rectangle editor, so this one
    // waits for a fresh pick.
    Step step = !handed_ && *c_.event == kEvLeftDown && *c_.source < 0 ? Step::Hit : Step::Wait;
    bool finished = false;
    while (!finished) {
        switch (step) {
        case Step::Hit: step = hit(); break;
        case Step::Ask: {
            aosdmd(1);
            if (asking(2, [&] { return in.pointSnap(c_.source, c_.event, c_.point); }) != 0) break;
            eraseBand();
            switch (judge(in, *c_.source, *c_.event)) {
            case Judged::Again: break;
            case Judged::Command: step = Step::Command; break;
            case Judged::Cancel:
                exit.restoreMotion();
                bqCloseEntryPanel();
                step = cancel();
                break;
            case Judged::Update: step = Step::Update; break;
            }
            break;
        }
        case Step::Update: {
            const int32_t ev = *c_.event;
            if (hitKind_ != -1 || ev == kEvMouseMove || ev == kKeyInPoint) bqOpenEntryPanel(axes_);
            for (int k = 0; k < 3; ++k) entryPanelValues.relative[k] = c_.point[k] - grab_[k];
            a7FramePoints(system_, c_.point, 1, workFrame_, entryPanelValues.absolute);
            if (hitKind_ == -1) {
                double d[3] = {};
                for (int k = 0; k < axes_; ++k) d[k] = c_.point[k] - grab_[k];
                // The indices may name the closing pair of points or be -1. Each point is set from
                // its saved position plus the whole shift since the press, so drag steps do not
                // add up.
                for (const int32_t i : {hitIndex_, partner_, segmentStart_}) {
                    if (i < 0) continue;
                    for (int k = 0; k < axes_; ++k) at(i)[k] = before(i)[k] + d[k];
                }
            } else {
                setPoint(hitIndex_, c_.point);
                setPoint(partner_, c_.point);
            }
            refreshValues();
            bqShowEntryValues();
            if (ev == kEvLeftUp) {
                exit.restoreMotion();
                step = finish();
            } else {
                aoOverlayAdd(el(), listLength(), &band_);
                aosdmd(0);
                step = Step::Ask;
            }
            break;
        }
        case Step::Leave: finished = true; break;
        case Step::Cancel: step = cancel(); break;
        case Step::Command: step = command(); break;
        case Step::Wait: {
            // The guidance text follows the mode, so modes 1 and 3 each show their own message
            // while waiting.
            azmGuideSet(kGuideEditing + editorMode_);
            *c_.pickedId = 0;
            int32_t keys[1] = {}, count = 0;
            if (asking(1, [&] { return in.pickSnap(c_.source, c_.event, c_.point, keys, 1, &count); }) != 0) break;
            *c_.pickedId = count > 0 ? keys[0] : 0;
            const int32_t ev = *c_.event, src = *c_.source;
            if (ev == kEnd) {
                step = Step::Command;
                break;
            }
            if (ev == kEvRightDown) {
                finished = true;
                break;
            }
            if (ev == kEvKey) {
                int32_t key = 0;
                in.keyValue(&key);
                if (key == kKeyEnter || key == kKeyEsc) finished = true;
                break;
            }
            BqClassTable& t = bqClassTable;
            if (src == kParamPanel) {
                copyWords(st.restoreCopy, c_.stream, *c_.length);
                st.restoreLength = *c_.length;
                int32_t changed = 0;
                in.paramPanel(src, c_.event, c_.stream, *c_.length, -1, t.words, t.slots, t.count, &changed);
                if (*c_.event == kEnd) {
                    finished = true;
                } else if (changed != 0) {
                    bqCloseEntryPanel();
                    action_ = 2;
                    // With action 2 finish skips the pointer checks and bqhcont, and leaves the
                    // changed stream to bqyodp.
                    step = finish();
                }
                break;
            }
            if (src == kEntryPanel) {
                double entered[3] = {};
                const int32_t r = in.entryPanel(c_.source, c_.event, entered);
                if (*c_.event == kEnd) {
                    finished = true;
                } else if (r == 0 && hitIndex_ >= 0 && hitIndex_ < points()) {
                    copyWords(st.restoreCopy, c_.stream, *c_.length);
                    st.restoreLength = *c_.length;
                    // The count is renewed with the copy. Otherwise cancel could take a vertex
                    // inserted or merged by an earlier action for one of this action.
                    pointsAtGrab_ = points();
                    action_ = dist2(last_, grab_, 3) <= tolerance2_ ? 3 : 1;
                    hitKind_ = 1;
                    partner_ = closedKind_ == -1 && hitIndex_ == 0 ? points() - 1 : -1;
                    if (entryRelative == 1) {
                        for (int k = 0; k < 3; ++k) c_.point[k] = grab_[k] + entered[k];
                    } else {
                        a7FramePoints(workFrame_, entered, 1, system_, c_.point);
                    }
                    *c_.event = kEvLeftUp;
                    step = Step::Update;
                } else if (r == 2) {
                    bqCloseEntryPanel();
                }
                break;
            }
            if (src > 0 && ev != kEvKey) {
                finished = true;
                break;
            }
            if (src <= 0 && ev == kEvLeftDown) {
                if (count > 0 && *c_.pickedId == c_.pickId) step = Step::Hit;
                else finished = true;
            }
            break;
        }
        }
    }
    eraseBand();
    // The menu item is given back if a segment was still in hand or the command was armed but not
    // used.
    if (hitKind_ == -1 || editorMode_ == 1) gSegmentItem.release();
    azerr = result_;
    return result_;
}

// ---------------------------------------------------------------------------
// Arcs, ellipses and elliptic arcs: one loop, the handles by shape.

class ArcEditor : public HandleLoop {
public:
    using HandleLoop::HandleLoop;

private:
    // The loop itself is in HandleLoop. setup learns the shape, press settles which handle is
    // held, update applies it at each pointer step, and finish tells the enclosing elements or
    // takes a click back.
    bool setup() override;
    Next press() override;
    Next update(bool release) override;
    Next finish() override;
    int32_t paramIndex() const override { return shape_ == 11 ? fixedOffset_ : -1; }
    // After a parameter change no handle says which end moved, so the ends are noted beforehand
    // and movedEnds compares them.
    void beforeParam() override { remember(); }
    Next typed(const double* entered) override
    {
        // A handle without a typed form waits for the drag instead.
        if (!typedKind(kind_)) return Next::Ask;
        return HandleLoop::typed(entered);
    }

    double* arc() const { return el() + 1; }
    // Arc and elliptic arc: start, end, centre; ellipse: start, centre.
    double* start() const { return arc(); }
    // In an ellipse these words are the centre, so code for shape 12 must not treat them as an
    // end.
    double* end() const { return arc() + axes_; }
    double* centre() const { return shape_ == 12 ? arc() + axes_ : arc() + 2 * axes_; }
    // In a 3D arc the radius is word 9 after start, end and centre. It may be negative, so code
    // that needs a length takes its absolute value.
    double& radius() const { return arc()[3 * axes_]; }
    // Three-dimensional elements alone have these words: in an arc they follow the radius, in the
    // other two shapes the axis vector.
    double* normal() const
    {
        if (shape_ == 11) return arc() + 3 * axes_ + 1;
        return axisVector() + 3;
    }
    double& major() const { return centre()[axes_]; }
    double& minor() const { return centre()[axes_ + 1]; }
    double* axisVector() const { return centre() + axes_ + 2; }
    const char* routine() const { return shape_ == 11 ? "bqh011" : shape_ == 12 ? "bqh012" : "bqh013"; }
    // The minor direction is normal x major. For the normal (0,0,1) and the major axis (1,0,0) it
    // is (0,1,0); the plane case is the same quarter turn.
    void minorVector(double* v) const
    {
        const double* u = axisVector();
        if (axes_ == 2) {
            v[0] = -u[1], v[1] = u[0], v[2] = 0;
            return;
        }
        const double* n = normal();
        v[0] = n[1] * u[2] - n[2] * u[1];
        v[1] = n[2] * u[0] - n[0] * u[2];
        v[2] = n[0] * u[1] - n[1] * u[0];
    }
    // The ellipse's start point kept at the end of its major axis.
    void majorEnd() const
    {
        for (int k = 0; k < axes_; ++k) start()[k] = centre()[k] + major() * axisVector()[k];
    }
    // Handles 1 and 2 drag an end, 3 the centre, 4 a point the curve must pass through, 5 and 6
    // slide an end along the curve. 8 and 9 set the major and minor length, 10 and 11 turn the
    // element by its major or minor axis.
    bool handles(int32_t kind) const
    {
        switch (shape_) {
        case 11: return kind >= 1 && kind <= 6;
        case 12: return kind == 3 || kind == 4 || (kind >= 8 && kind <= 11);
        default: return kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 6 || kind == 10;
        }
    }
    // The handles a numeric entry sets.
    bool typedKind(int32_t kind) const
    {
        switch (shape_) {
        case 11: return kind >= 1 && kind <= 3;
        case 12: return kind == 3 || kind == 8 || kind == 9;
        default: return kind == 1 || kind == 3;
        }
    }
    // The handles whose panel stays open after a click.
    bool keepsPanel(int32_t kind) const
    {
        switch (shape_) {
        case 11: return kind >= 1 && kind <= 3;
        case 12: return kind == 3 || kind == 9;
        default: return kind == 1 || kind == 3;
        }
    }
    void remember()
    {
        std::memcpy(startAt_, start(), sizeof(double) * static_cast<size_t>(axes_));
        if (shape_ != 12) std::memcpy(endAt_, end(), sizeof(double) * static_cast<size_t>(axes_));
    }
    void showArcBand();
    // One step of the handle; false when it is rejected.
    bool apply();
    bool applyArc();
    bool applyEllipse();
    bool applyEllipticArc();
    bool slide(double* moved) const;
    int32_t movedEnds(double* displacement);

    // fixedOffset_ is the word offset, from the header, of the arc point handled last: 1 for the
    // start, 1 + axes for the end, 1 + 2 * axes for the centre. paramIndex passes it on for arcs.
    int32_t shape_ = 11, kind_ = 0, fixedOffset_ = 7;
    // reference_ is the normal found at the start and fixes which side counts as positive when an
    // arc is rebuilt from three points.
    double reference_[3] = {0, 0, 1}, startAt_[3] = {}, endAt_[3] = {}, previous_[3] = {};
    bool threePointFailed_ = false;
};

void ArcEditor::showArcBand()
{
    const int32_t words = highInt(el()) + 1;
    // The band is built in a copy, because two lines from the centre are added to it: to the ends
    // of an arc, or to the tips of both axes of an ellipse. The stream keeps the element alone.
    std::vector<double> band(el(), el() + words);
    double ends[2][3] = {};
    if (shape_ == 12) {
        double v[3] = {};
        minorVector(v);
        for (int k = 0; k < axes_; ++k) {
            ends[0][k] = centre()[k] + major() * axisVector()[k];
            ends[1][k] = centre()[k] + minor() * v[k];
        }
    } else {
        std::memcpy(ends[0], start(), sizeof(double) * static_cast<size_t>(axes_));
        std::memcpy(ends[1], end(), sizeof(double) * static_cast<size_t>(axes_));
    }
    for (const double* p : ends) {
        band.push_back(makeHeader(axes_ == 2 ? 10005 : 5, 2 * axes_));
        band.insert(band.end(), centre(), centre() + axes_);
        band.insert(band.end(), p, p + axes_);
    }
    showBand(band.data(), static_cast<int32_t>(band.size()));
}

bool ArcEditor::apply()
{
    // Cleared at each step, so that a failure earlier in the drag does not decide what happens at
    // the release.
    threePointFailed_ = false;
    if (shape_ == 12) return applyEllipse();
    if (shape_ == 13) return applyEllipticArc();
    return applyArc();
}

bool ArcEditor::applyArc()
{
    const int n = axes_;
    double* p = c_.point;
    switch (kind_) {
    case 1:
    case 2: {
        bqOpenEntryPanel(axes_);
        fixedOffset_ = kind_ == 1 ? 1 : 1 + n;
        // A chord or pointer on the fixed end leaves the arc as it is.
        if (n == 3) m_a6ahenkei(kind_ - 1, arc(), p);
        else m_a6ahenkei2(kind_ - 1, arc(), p);
        entryValues(p);
        return true;
    }
    case 3: {
        bqOpenEntryPanel(axes_);
        fixedOffset_ = 1 + 2 * n;
        double mid[3] = {};
        if (n == 3) m_a6amp3(arc(), mid);
        else if (m_a6amp(arc(), mid) != 0) return false;
        double dir[3] = {}, along = 0, len2 = 0;
        for (int k = 0; k < n; ++k) {
            dir[k] = mid[k] - centre()[k];
            len2 += dir[k] * dir[k];
            along += (p[k] - centre()[k]) * dir[k];
        }
        if (len2 <= 0) return false;
        double c[3] = {};
        // The centre may move only on the line through itself and the middle of the arc, which
        // keeps both ends equally far away. With the centre (0,0), the middle (5,0) and the
        // pointer (2,7), along is 10, len2 is 25 and the new centre is (2,0).
        for (int k = 0; k < n; ++k) c[k] = centre()[k] + dir[k] * along / len2;
        const double r = std::sqrt(dist2(c, start(), n));
        if (r <= tolerance_) return false;
        // The pointer position is overwritten too, so that finish later works with the centre as
        // placed and not with the raw pointer.
        for (int k = 0; k < n; ++k) centre()[k] = p[k] = c[k];
        radius() = radius() < 0 ? -r : r;
        entryValues(c);
        return true;
    }
    case 4: {
        bqCloseEntryPanel();
        double c[3] = {}, r = 0, nv[3] = {};
        // When start and end coincide, the three points cannot define a circle in space, and the
        // 3D case below needs another way.
        const bool full = dist2(start(), end(), n) <= tolerance2_;
        if (n == 2) {
            if (m_a6aga(start(), end(), p, c, &r) != 0) return threePointFailed_ = true, false;
        } else if (!full) {
            if (m_a6aga3(start(), end(), p, c, &r, nv) != 0) return threePointFailed_ = true, false;
        } else {
            const double d = std::sqrt(dist2(centre(), p, 3));
            const double e = std::sqrt(dist2(centre(), end(), 3));
            if (dist2(p, end(), 3) <= tolerance2_ || d <= tolerance_ || e <= tolerance_) return false;
            // The end stays fixed and the centre slides on the line through both. With the end at
            // 5, the centre at 0 and the pointer 8 from the centre, the new centre is 5 - 8 = -3,
            // which is 8 from the end.
            for (int k = 0; k < 3; ++k) c[k] = end()[k] + (centre()[k] - end()[k]) / e * d, nv[k] = normal()[k];
            r = d;
        }
        if (n == 3) {
            // If the new normal points away from reference_, normal and radius change sign
            // together.
            if (nv[0] * reference_[0] + nv[1] * reference_[1] + nv[2] * reference_[2] < 0) {
                for (double& v : nv) v = -v;
                r = -r;
            }
            std::memcpy(normal(), nv, sizeof nv);
        }
        std::memcpy(centre(), c, sizeof(double) * static_cast<size_t>(n));
        radius() = r;
        return true;
    }
    case 5:
    case 6: {
        bqCloseEntryPanel();
        fixedOffset_ = kind_ == 5 ? 1 : 1 + n;
        const double length = std::fabs(radius());
        double q[3] = {};
        for (int k = 0; k < n; ++k) q[k] = p[k] - centre()[k];
        // f is the pointer's distance in radii, so dividing by it brings the point onto the
        // circle. With radius 5 and q = (6,8), f is 2 and the end lands at (3,4) from the centre.
        const double f = length > 0 ? std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]) / length : 0;
        if (f <= tolerance_) return false;
        double cand[3] = {};
        for (int k = 0; k < n; ++k) cand[k] = centre()[k] + q[k] / f;
        double* moved = kind_ == 5 ? start() : end();
        const double* other = kind_ == 5 ? end() : start();
        // The ends must not meet; such a step is rejected and the arc stays as it was.
        if (dist2(cand, other, n) <= tolerance2_) return false;
        std::memcpy(moved, cand, sizeof(double) * static_cast<size_t>(n));
        return true;
    }
    default: return false;
    }
}

bool ArcEditor::applyEllipse()
{
    const int n = axes_;
    double* p = c_.point;
    switch (kind_) {
    case 3: {
        bqOpenEntryPanel(axes_);
        for (int k = 0; k < n; ++k) {
            // The start must be shifted before the centre is overwritten, since the shift is taken
            // from the centre's old position.
            start()[k] += p[k] - centre()[k];
            centre()[k] = p[k];
        }
        entryValues(centre());
        return true;
    }
    case 4: {
        bqCloseEntryPanel();
        // Centre, both lengths, axis (and normal): the words from the centre.
        double fitted[11] = {}, c[3] = {}, s[3] = {};
        std::memcpy(c, centre(), sizeof(double) * static_cast<size_t>(n));
        std::memcpy(s, start(), sizeof(double) * static_cast<size_t>(n));
        const int32_t r = n == 3 ? m_a6ege3(fitted, c, s, p) : m_a6ege(fitted, c, s, p);
        if (r != 0) return false;
        fitted[n] = std::fabs(fitted[n]);
        fitted[n + 1] = std::fabs(fitted[n + 1]);
        if (fitted[n] <= tolerance_ || fitted[n + 1] <= tolerance_) return false;
        // In 3D that is centre 3, lengths 2, axis 3 and normal 3, together 11 words; in the plane
        // 2, 2 and 2, together 6. The start is then set again from the new axis.
        std::memcpy(centre(), fitted, sizeof(double) * static_cast<size_t>(n == 3 ? 11 : 6));
        majorEnd();
        return true;
    }
    case 8:
    case 9: {
        bqOpenEntryPanel(axes_);
        const double l = std::sqrt(dist2(centre(), p, n));
        if (l < tolerance_) return false;
        if (kind_ == 8) {
            // A new major length moves the start point, which lies at the tip of that axis. A new
            // minor length leaves it alone.
            major() = l;
            majorEnd();
        } else {
            minor() = l;
        }
        entryValues(start());
        return true;
    }
    case 10:
    case 11: {
        bqCloseEntryPanel();
        double q[3] = {}, w[3] = {};
        for (int k = 0; k < n; ++k) q[k] = p[k] - centre()[k];
        if (kind_ == 10) {
            std::memcpy(w, q, sizeof w);
        } else if (n == 3) {
            // The minor axis is normal x major: the major one is q x normal.
            const double* nv = normal();
            w[0] = q[1] * nv[2] - q[2] * nv[1];
            w[1] = q[2] * nv[0] - q[0] * nv[2];
            w[2] = q[0] * nv[1] - q[1] * nv[0];
        } else {
            w[0] = q[1], w[1] = -q[0];
        }
        const double len = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        // A pointer this close to the centre gives no usable direction, and the division below
        // would fail.
        if (len < tolerance_) return false;
        for (int k = 0; k < n; ++k) axisVector()[k] = w[k] / len;
        majorEnd();
        return true;
    }
    default: return false;
    }
}

// The end of an elliptic arc slid along its ellipse towards the pointer;
// false when the pointer lies on the centre.
bool ArcEditor::slide(double* moved) const
{
    const double* p = c_.point;
    double ellipse[6] = {}, local[2] = {};
    double frame[12] = {};
    if (axes_ == 3) {
        // The crossing is computed in two dimensions, so centre, axis and pointer first go into a
        // frame built from the ellipse's centre, axis and normal. The result is brought back the
        // same way.
        m_a6tmxz(centre(), axisVector(), normal(), frame);
        m_a6tr32(frame, centre(), 1, ellipse);
        m_a6tr32v(frame, axisVector(), 1, ellipse + 4);
        m_a6tr32(frame, p, 1, local);
    } else {
        ellipse[0] = centre()[0], ellipse[1] = centre()[1];
        ellipse[4] = axisVector()[0], ellipse[5] = axisVector()[1];
        local[0] = p[0], local[1] = p[1];
    }
    ellipse[2] = major();
    ellipse[3] = minor();
    const double d[2] = {local[0] - ellipse[0], local[1] - ellipse[1]};
    const double len = std::hypot(d[0], d[1]);
    if (len <= tolerance_) return false;
    // The test segment runs from the centre through the pointer and is twice the major length
    // long. With a major length of 10 and the pointer 4 away, reach is 5 and the segment ends at
    // 20.
    const double reach = 2 * std::fabs(major()) / len;
    const double segment[4] = {ellipse[0], ellipse[1], ellipse[0] + reach * d[0], ellipse[1] + reach * d[1]};
    double crossing[4] = {};
    int32_t kind = 0, sub = 0;
    // A segment that falls short of the ellipse leaves the end where it is.
    if (m_a6ecn3(ellipse, segment, crossing, &kind, &sub) != 0 || kind < 4 || kind > 8) return true;
    if (axes_ == 3) {
        m_a6tri23(frame, crossing, 1, moved);
    } else {
        moved[0] = crossing[0], moved[1] = crossing[1];
    }
    return true;
}

bool ArcEditor::applyEllipticArc()
{
    const int n = axes_;
    double* p = c_.point;
    switch (kind_) {
    case 1:
    case 2:
        bqOpenEntryPanel(axes_);
        // Coinciding ends or a pointer on the fixed end leave the arc.
        if (n == 3) m_a6ehenkei(kind_ - 1, arc(), p);
        else m_a6ehenkei2(kind_ - 1, arc(), p);
        entryValues(start());
        return true;
    case 3: {
        bqOpenEntryPanel(axes_);
        double d[3] = {};
        // The shift is worked out in advance because the loop below moves the centre itself along
        // with both ends.
        for (int k = 0; k < n; ++k) d[k] = p[k] - centre()[k];
        for (double* q : {start(), end(), centre()})
            for (int k = 0; k < n; ++k) q[k] += d[k];
        entryValues(centre());
        return true;
    }
    case 5:
    case 6: return slide(kind_ == 5 ? start() : end());
    case 10: {
        bqCloseEntryPanel();
        double tip[3] = {}, angle = 0;
        for (int k = 0; k < n; ++k) tip[k] = centre()[k] + axisVector()[k];
        // The axis of rotation is given by two points: the centre, and the centre plus the normal,
        // or one unit up in z for a plane element. The angle runs from the present major axis to
        // the pointer.
        double axis[6] = {centre()[0], centre()[1], n == 3 ? centre()[2] : 0.0, 0, 0, 0};
        if (n == 3) {
            if (m_a6vag3(tip, centre(), p, normal(), &angle) != 0) return false;
            for (int k = 0; k < 3; ++k) axis[3 + k] = axis[k] + normal()[k];
        } else {
            if (m_a6vag2(tip, centre(), p, major(), &angle) != 0) return false;
            axis[3] = axis[0], axis[4] = axis[1], axis[5] = 1;
        }
        if (!std::isfinite(angle)) return false;
        double rows[12] = {};
        m_a6bgrm(axis, angle, rows);
        const int32_t words = highInt(el()) + 1;
        std::vector<double> turned(static_cast<size_t>(words), 0.0);
        // The whole element is turned into a separate buffer and then copied back, so source and
        // target do not overlap.
        a7TransformRows(rows, el(), words, turned.data());
        copyWords(el(), turned.data(), words);
        return true;
    }
    default: return false;
    }
}

// The ends that moved in the finished action for the enclosing elements,
// with their displacement.
int32_t ArcEditor::movedEnds(double* displacement)
{
    int32_t moved = 0;
    if (shape_ == 11) {
        // Both ends may differ after a parameter change, but one can be reported; the start is
        // tested first and wins.
        if (action_ == 2)
            moved = dist2(start(), startAt_, axes_) > tolerance2_ ? 1
                    : dist2(end(), endAt_, axes_) > tolerance2_   ? 2
                                                                  : 0;
        else moved = kind_ == 1 || kind_ == 5 ? 1 : kind_ == 2 || kind_ == 6 ? 2 : 0;
        if (moved != 0) {
            const double* now = moved == 1 ? start() : end();
            const double* was = moved == 1 ? startAt_ : endAt_;
            for (int k = 0; k < axes_; ++k) displacement[k] = now[k] - was[k];
        }
        return moved;
    }
    if (action_ == 2) {
        // For ellipses and elliptic arcs a parameter change is reported as a move of the start
        // point, even if the displacement comes out as zero.
        for (int k = 0; k < axes_; ++k) displacement[k] = start()[k] - startAt_[k];
        return 1;
    }
    // previous_ is where the handle was before this action, so this is the move of the pointer or
    // typed point. For a drag that moved the start it is replaced below.
    for (int k = 0; k < 3; ++k) displacement[k] = c_.point[k] - previous_[k];
    if (shape_ == 12) moved = kind_ == 3 || kind_ == 4 || kind_ >= 9 ? 1 : 0;
    else moved = kind_ == 1 || kind_ == 3 || kind_ == 10 ? 1 : 0;
    // A drag hands on how far the start point went; a typed point its own move.
    if (moved == 1 && action_ == 0)
        for (int k = 0; k < axes_; ++k) displacement[k] = start()[k] - startAt_[k];
    return moved;
}

bool ArcEditor::setup()
{
    shape_ = bareCode(lowInt(el()));
    // Set again for the real number of axes: the centre is at word 7 in 3D but at word 5 in the
    // plane.
    fixedOffset_ = 1 + 2 * axes_;
    if (shape_ == 12) majorEnd();
    if (axes_ == 3) std::memcpy(reference_, normal(), sizeof reference_);
    return true;
}

HandleLoop::Next ArcEditor::press()
{
    int32_t word = 0, kind = 0;
    // A handle the shape does not offer counts as a miss, so nothing is saved or changed.
    if (aeTestPointOnElement(c_.point, el(), &word, &kind) != 0 || !handles(kind)) return Next::Wait;
    kind_ = kind;
    startAction();
    std::memcpy(grab_, c_.point, sizeof grab_);
    std::memcpy(current_, c_.point, sizeof current_);
    // The ends are noted after startAction and before the first update, for movedEnds to measure
    // from.
    remember();
    if (axes_ == 3) {
        heightOnPlane(centre(), normal());
        // The hold flag is set for the through-point of an arc and for the centre of the other
        // shapes. finish sets it back to the value kept by exit_.
        aqSetHoldFlag(shape_ == 11 ? (kind_ == 4 ? 1 : 0) : (kind_ == 3 ? 1 : 0));
    }
    return Next::Ask;
}

HandleLoop::Next ArcEditor::update(bool release)
{
    // A rejected step leaves the drag running until the button is released. Then an arc that could
    // not be drawn through three points is finished in its last good form, while other rejected
    // steps show an error and cancel.
    if (apply()) {
        refreshValues();
        if (release) return Next::Finish;
        showArcBand();
        return Next::Ask;
    }
    aosdmd(0);
    if (!release) return Next::Ask;
    if (threePointFailed_) return Next::Finish;
    azmShowError(routine(), 10106, 1);
    return Next::Cancel;
}

HandleLoop::Next ArcEditor::finish()
{
    // A parameter change arrives here straight from the wait.
    aosdmd(0);
    exit_->restoreMotion();
    freeHeight();
    aqSetHoldFlag(exit_->hold());
    BqEditState& st = bqEditState;
    if (action_ != 2) {
        if (clicked()) {
            // The grabbed point may be typed in next.
            if (!keepsPanel(kind_)) bqCloseEntryPanel();
            restoreStream();
            *c_.pickedId = 0;
            return Next::Wait;
        }
        // The old position must be saved before current_ is replaced, because movedEnds takes the
        // difference between the two.
        std::memcpy(previous_, current_, sizeof previous_);
        std::memcpy(current_, c_.point, sizeof current_);
    }
    double displacement[3] = {};
    const int32_t moved = movedEnds(displacement);
    if (bqhcont(st.restoreCopy, c_.stream, c_.capacity, c_.length, c_.wordIndex, displacement, moved) != 0) {
        if (action_ != 1) recordUndo(*c_.length);
        azerr = 5;
        result_ = 5;
        return Next::Leave;
    }
    if (bqyodp(c_.stream, *c_.length, 1) == 0) {
        if (action_ != 1) recordUndo(*c_.length);
    } else {
        bqCloseEntryPanel();
        // A refused shape is taken back, after which bqyodp and the values are renewed from the
        // restored stream. The editor stays open and waits for the next handle.
        restoreStream();
        bqyodp(c_.stream, *c_.length, 1);
        refreshValues();
    }
    // The ends as they stand now become the base for the next comparison, whether the action was
    // kept or taken back.
    remember();
    return Next::Wait;
}

}  // namespace
}  // namespace kv::transform

extern "C" {

int32_t BQH006(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    // The call keeps the caller's pointers, so changes to the stream, its length, the event and
    // the source are seen by the caller directly.
    const kv::transform::EditorCall call{stream, capacity, length, wordIndex, pickId, source, event, point, pickedId};
    // A rectangle is kept one until its editor hands it over.
    int32_t handed = -1;
    const int32_t code = static_cast<int32_t>(kv::transform::lowInt(stream + wordIndex));
    int32_t axes = 0, stride = 0;
    // Only lists whose points are plain coordinates are tried as rectangles; a list with further
    // values per point goes to the point-list editor.
    if (a8StrideOf(code, &axes, &stride) == 0 && stride == (code > 10000 ? 2 : 3)) {
        int32_t rect = 1;
        a8IsRect(stream + wordIndex, &rect);
        // rect starts at 1 and a result of 0 marks a rectangle, so a test that leaves it unset
        // counts as no.
        if (rect == 0) {
            const int32_t r = BQH006A(stream, capacity, length, wordIndex, pickId, source, event, point, pickedId);
            // Results from 6 to 8 are requests to go on as a point list, in the modes 1, 3 and 0.
            // Any other result ends the edit and goes back to the caller.
            if (r < 6 || r > 8) return r;
            handed = r == 6 ? 1 : r == 7 ? 3 : 0;
        }
    }
    kv::transform::PolylineEditor e(call, handed);
    return e.run();
}

int32_t BQH006A(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
                int32_t* event, double* point, int32_t* pickedId)
{
    kv::transform::RectEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}

// This and the next two entry points run the same editor. Which handles it offers depends on the
// code in the element's header, read in setup, and not on the function called.
int32_t bqh011(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    kv::transform::ArcEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}

int32_t bqh012(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    kv::transform::ArcEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}

int32_t bqh013(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    kv::transform::ArcEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}

}  // extern "C"
