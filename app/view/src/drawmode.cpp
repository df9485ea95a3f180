// Draw modes, damage boxes, deferred lists, the cull test, the repaint
// scissor and poll, and complete redraws.
//
// Invariants
//  - awWinDrawMode is written only here; a sub-view always carries its
//    sheet window's mode.
//  - A damage or deferred block that cannot be had makes the window's next
//    repaint a whole one, never a stale picture.
//  - A drawing bracket opened by a caller stays open across a redraw.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/render.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "output/api.h"
#include "view/cursor.h"
#include "view/displayhooks.h"
#include "view/drawmode.h"
#include "view/glbind.h"
#include "view/overlayhooks.h"
#include "view/hooks.h"
#include "view/subview.h"
#include "view/transform.h"
#include "view/windowophooks.h"
#include "view/winhooks.h"
#include "window/events.h"
#include "window/glstate.h"
#include "window/modal.h"
#include "window/tables.h"
#include "window/winops.h"

namespace kv::view {
namespace {

// Blocks come from the heap; a failure is answered by the caller.
template <class Block>
Block* blockOf(std::unique_ptr<Block>& slot, bool create)
{
    // An existing block is handed back untouched. Null means either that the slot is empty and
    // create is false, or that the heap refused, so a caller that passes create true can read null
    // as out of memory.
    if (!slot && create) slot.reset(new (std::nothrow) Block);
    return slot.get();
}

// The sheet window of a sub-view, else the window itself.
int32_t sheetOf(int32_t n) { return dcOwner(n); }

std::vector<int32_t> subViewsOf(int32_t s)
{
    // The vector has room for kWindows numbers, so the list is taken in one call and then cut to
    // the reported count.
    std::vector<int32_t> out(kWindows);
    int32_t count = 0, cursor = 0;
    awEnumSubViews(s, out.data(), kWindows, &count, &cursor);
    out.resize(count);
    return out;
}

// Boxes are left, bottom, right, top. Touching edges count as overlap: {0,0,2,2} and {2,1,3,3}
// overlap because 2 > 2 is false.
bool overlaps(const float* a, const float* b)
{
    return !(a[0] > b[2] || a[1] > b[3] || b[0] > a[2] || b[1] > a[3]);
}

// Marks the whole window for repainting; a block that cannot be had leaves
// the repaint pending on the window instead.
void markWhole(int32_t n)
{
    DamageBlock* d = blockOf(T().damageList[n - 1], true);
    if (d) d->state = -1;
    else T().repaintPending[n - 1] = 1;
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

// Sets the mode on the sheet window and copies it to its sub-views, whichever of them n names.
// Modes 1 and 3 are kept, everything else becomes 0. The answer is 0 in every case, also when
// nothing was done.
int32_t awSetDrawMode(int32_t n, int32_t mode)
{
    if (slotOf(n) < 0 || placeholder(n)) return 0;
    const int32_t s = sheetOf(n);
    if (!exists(s)) return 0;
    WindowTable& t = T();
    const int32_t old = t.awWinDrawMode[s - 1];
    // Mode -1 is mode 0 with the whole window first marked as damaged; the table itself stores 0.
    if (mode == -1) awAddDamageBoxes(s, 0, nullptr, -1);
    const int32_t value = mode == 1 || mode == 3 ? mode : 0;
    t.awWinDrawMode[s - 1] = value;
    const std::vector<int32_t> subs = subViewsOf(s);
    // The renderer's draw state follows the window current in GL, so the hook is called just when
    // that window is the sheet or one of its sub-views.
    bool bound = awGlWin == s;
    for (int32_t v : subs) {
        t.awWinDrawMode[v - 1] = value;
        bound = bound || awGlWin == v;
    }
    // A minimised window keeps the new mode in the table but is not drawn, and a pending repaint
    // stays pending.
    if (t.minimised[s - 1]) return 0;
    if (bound) renderHooks().setDrawState(value);
    // Going from 3 to 1 takes the overlays off and repaints the picture. Going from 0 to 1 changes
    // the stored mode and the draw state without drawing.
    if (mode == 1) {
        if (old == 3) {
            overlayHooks().overlaysOffScreen(s);
            awCursorOverlayOff(s);
            displayListHooks().repaint(s);
        }
    } else if (mode == 0) {
        overlayHooks().overlaysOffScreen(s);
        awCursorOverlayOff(s);
        // Returning to mode 0 rebuilds the picture if the old mode was 3 or awRedrawOrMark left a
        // repaint pending; otherwise the canvas alone is painted below. The pending mark is
        // cleared after the repaint that answers it.
        if (old == 3 || t.repaintPending[s - 1]) {
            displayListHooks().repaint(s);
            t.repaintPending[s - 1] = 0;
        }
        if (!subs.empty()) awSelectGL(0, 0);
        if (t.canvasWnd[s - 1]) myPaintCanvasRect(t.canvasWnd[s - 1], 0, 0, clientWidth(s), clientHeight(s));
    }
    return 0;
}

// The block's state is negative for the whole window, 0 for no damage, else the number of floats
// used, four per box. A negative length marks the whole window, 0 clears the damage and the
// deferred lists, and a positive length counts the words of seven-word records.
void awAddDamageBoxes(int32_t n, int32_t flag, const int32_t* records, int32_t length)
{
    if (slotOf(n) < 0) return;
    WindowTable& t = T();
    if (!t.damageList[n - 1]) {
        if (length == 0) {
            awDeferList(n, 0, 0);
            return;
        }
        DamageBlock* d = blockOf(t.damageList[n - 1], true);
        if (!d) {
            // No block: the repaint cannot be partial, so it is whole.
            t.repaintPending[n - 1] = 1;
            return;
        }
        d->state = length < 0 ? length : 0;
        if (length < 0) return;
    }
    DamageBlock& d = *t.damageList[n - 1];
    if (length <= 0) {
        d.state = length;
        if (length == 0) awDeferList(n, 0, 0);
        return;
    }
    // A whole-window mark already covers any box, so further boxes are dropped until a call with
    // length 0 clears the mark.
    if (d.state < 0 || !records) return;
    // New boxes are merged only with those held before this call. Two overlapping boxes passed
    // together to an empty block are therefore stored apart and leave state at 8.
    const int32_t before = d.state;
    for (int32_t at = 0; at + 7 <= length; at += 7) {
        const int32_t* r = records + at;
        // With flag set, a list that is still waiting in the deferred block is taken out of it and
        // its box adds no damage. Id 0 is not looked up.
        if (flag && r[0] != 0 && awDeferListRemove(n, r[0]) == 0) continue;
        // Words 1, 2, 4 and 5 hold the bits of floats, hence the byte copies. Words 3 and 6 are
        // left out, as damage is kept in two dimensions.
        float box[4];
        std::memcpy(&box[0], &r[1], sizeof(float));
        std::memcpy(&box[1], &r[2], sizeof(float));
        std::memcpy(&box[2], &r[4], sizeof(float));
        std::memcpy(&box[3], &r[5], sizeof(float));
        bool merged = false;
        // The box goes into the first overlapping one, which grows to hold both. The grown box is
        // not compared with the others, so stored boxes may overlap one another.
        for (int32_t k = 0; k < before; k += 4) {
            float* old = &d.boxes[k];
            if (!overlaps(box, old)) continue;
            old[0] = std::min(old[0], box[0]);
            old[1] = std::min(old[1], box[1]);
            old[2] = std::max(old[2], box[2]);
            old[3] = std::max(old[3], box[3]);
            merged = true;
            break;
        }
        if (merged) continue;
        // State moves in steps of 4, so 396 still passes and fills floats 396 to 399. At 400, the
        // 101st box, the block gives up its boxes and asks for a whole repaint.
        if (d.state >= 398) {
            d.state = -1;
            return;
        }
        std::copy(box, box + 4, &d.boxes[d.state]);
        d.state += 4;
    }
}

// Answers -2 for a bad window number or one without a block, else the block's state. The pointer
// set in boxes leads into the block itself, and at a negative state its contents have no meaning.
int32_t awDamageState(int32_t n, const float** boxes)
{
    if (slotOf(n) < 0 || !T().damageList[n - 1]) return -2;
    if (boxes) *boxes = T().damageList[n - 1]->boxes.data();
    return T().damageList[n - 1]->state;
}

// In a mode other than 0 the redraw is put off: the mark goes on the sheet window, where
// awSetDrawMode finds it on the return to mode 0.
void awRedrawOrMark(int32_t n)
{
    if (!exists(n)) return;
    int32_t mode = 0;
    awGetDrawMode(n, &mode);
    if (mode == 0) awRedrawWin(n);
    else T().repaintPending[sheetOf(n) - 1] = 1;
}

// Lists are collected as (list, context) pairs while the window is minimised. In an open window
// nothing is added; list 0 empties the block in both cases.
void awDeferList(int32_t n, int32_t list, int32_t context)
{
    if (slotOf(n) < 0) return;
    WindowTable& t = T();
    auto& slot = t.deferredLists[n - 1];
    if (!t.minimised[n - 1]) {
        if (list == 0 && slot) slot->used = 0;
        return;
    }
    if (!slot && list == 0) return;
    DeferredBlock* d = blockOf(slot, true);
    if (!d) {
        markWhole(n);
        return;
    }
    if (list == 0) {
        d->used = 0;
        return;
    }
    // A list already waiting keeps its first context; the new one is ignored.
    for (int32_t k = 0; k < d->used; k += 2)
        if (d->pairs[k] == list) return;
    if (d->used < d->capacity) {
        d->pairs[d->used] = list;
        d->pairs[d->used + 1] = context;
        d->used += 2;
    } else {
        // A full block cannot take the list, so the whole window is marked instead. The pairs
        // already held stay.
        markWhole(n);
    }
}

int32_t awDeferListRemove(int32_t n, int32_t list)
{
    if (slotOf(n) < 0 || !T().deferredLists[n - 1]) return kv::fail(1);
    DeferredBlock& d = *T().deferredLists[n - 1];
    for (int32_t k = 0; k < d.used; k += 2)
        if (d.pairs[k] == list) {
            // The last pair fills the gap, so order is not kept: removing 5 from lists 5, 7, 9
            // leaves 9, 7. If the pair is itself the last, it is copied onto itself.
            d.used -= 2;
            d.pairs[k] = d.pairs[d.used];
            d.pairs[k + 1] = d.pairs[d.used + 1];
            return 0;
        }
    return kv::fail(1);
}

// The answer counts words, two for each waiting list, so 6 means three lists.
int32_t awDeferredLists(int32_t n, const int32_t** pairs)
{
    if (slotOf(n) < 0 || !T().deferredLists[n - 1]) return 0;
    if (pairs) *pairs = T().deferredLists[n - 1]->pairs.data();
    return T().deferredLists[n - 1]->used;
}

// Answers 0 for a record to draw, else bits: 1 outside the visible area, 4 outside the selected
// keys, 8 no window or no box. A negative a names window -a and asks for the box in sheet
// coordinates.
int32_t awCullBox(int32_t flags, int32_t a, const int32_t* record, float* out)
{
    const int32_t w = a < 0 ? -a : a;
    if (slotOf(w) < 0) return 8;
    WindowTable& t = T();
    int32_t bits = 0;
    if (flags & 4) {
        const auto& keys = t.selectKeys[w - 1];
        const int32_t low = record[8], high = record[9];
        // keys[0] counts the bounds. With one, the record's range low to high must contain
        // keys[1]; with two or more it must meet keys[1] to keys[2]. With keys {2, 100, 200} a
        // record of 201 to 300 gets bit 4. A range with low not below high is not tested.
        if (keys[0] >= 1 && low < high) {
            if (high < keys[1] || (keys[0] == 1 && keys[1] < low) || (keys[0] >= 2 && keys[2] < low)) bits |= 4;
        }
    }
    if (flags & 1) {
        std::memcpy(out, record + 1, 6 * sizeof(float));
    } else if (elementHooks().elemViewBox(w, record, out) != 0) {
        return bits | 8;
    }
    std::array<double, 4> visible = t.viewExtents[w - 1];
    // A sub-view is clipped by its sheet's rectangle, except while it is the one being resized,
    // when its own applies.
    const int32_t s = t.parentWin[w - 1] > 0 && awResizeWin != w ? t.parentWin[w - 1] : w;
    bool outside = false;
    if (t.clipMode[s - 1] == 1) {
        std::array<double, 4> clip = t.clipRect[s - 1];
        const bool printed = kv::output::api().outputMode() == 1 && kv::output::api().printWindow() == w;
        if (s != w && !printed) {
            const double pts[6] = {clip[0], clip[1], 0, clip[2], clip[3], 0};
            double mapped[6];
            awSheetToSubView(s, pts, 2, w, mapped);
            // The mapping may turn or mirror the two corners, so left, bottom, right and top are
            // sorted out again.
            clip = {std::min(mapped[0], mapped[3]), std::min(mapped[1], mapped[4]), std::max(mapped[0], mapped[3]),
                    std::max(mapped[1], mapped[4])};
        }
        if (clip[0] > visible[2] || clip[2] < visible[0] || clip[1] > visible[3] || clip[3] < visible[1]) {
            outside = true;
        } else {
            visible = {std::max(visible[0], clip[0]), std::max(visible[1], clip[1]), std::min(visible[2], clip[2]),
                       std::min(visible[3], clip[3])};
        }
    }
    // The comparisons are strict, so a box that just touches the edge is drawn. Depth plays no
    // part.
    if (outside || out[0] > visible[2] || out[3] < visible[0] || out[1] > visible[3] || out[4] < visible[1])
        bits |= 1;
    // The conversion comes after the test because the visible area is in the sub-view's own
    // coordinates. If the mapping fails, out keeps those coordinates.
    if (a < 0 && t.parentWin[w - 1] > 0) {
        const double pts[6] = {out[0], out[1], out[2], out[3], out[4], out[5]};
        double mapped[6];
        if (awSubViewToSheetPts(w, pts, 2, mapped) == 0) {
            out[0] = static_cast<float>(mapped[0]);
            out[1] = static_cast<float>(mapped[1]);
            out[3] = static_cast<float>(mapped[3]);
            out[4] = static_cast<float>(mapped[4]);
            out[2] = out[5] = 0;
        }
    }
    return bits;
}

int32_t awCullBoxView(int32_t window, const int32_t* record, float* out) { return awCullBox(0, window, record, out); }

void awScissor(int32_t on, const int32_t* rect)
{
    if (!on || !rect) {
        ajwGlDisable(5);
        return;
    }
    // The rectangle includes its last pixel, hence the + 1: 10 to 19 is a width of 10.
    ajwScissor(rect[0], rect[1], rect[2] - rect[0] + 1, rect[3] - rect[1] + 1);
    ajwGlEnable(5);
}

void awScissorBox(int32_t n, int32_t flag, const float* box)
{
    if (slotOf(n) < 0) return;
    if (flag == 0 || !box) {
        // Without a box the window's own clip is restored, and an answer of -1 from awScissorRect
        // means there is none, so the scissor is switched off.
        int32_t clip[4] = {};
        if (awScissorRect(n, &clip[0], &clip[1], &clip[2], &clip[3]) == -1) awScissor(0, nullptr);
        else awScissor(1, clip);
        return;
    }
    int32_t r[4] = {};
    awScissorBoxRect(n, box, r);
    awScissor(1, r);
}

void awScissorBoxRect(int32_t n, const float* box, int32_t* r)
{
    // This result stands when the window number is bad or the box misses the client area.
    // awScissor makes it 2 by 2 pixels.
    r[0] = r[1] = 0;
    r[2] = r[3] = 1;
    if (slotOf(n) < 0) return;
    int32_t clip[4] = {};
    const int32_t status = awScissorRect(n, &clip[0], &clip[1], &clip[2], &clip[3]);
    WindowTable& t = T();
    const bool sub = t.parentWin[n - 1] > 0 && awResizeWin != n;
    const int32_t s = sub ? t.parentWin[n - 1] : n;
    const double corners[4] = {box[0], box[1], box[2], box[3]};
    int32_t px[4];
    awRecPointsToPixels(n, corners, 2, px);  // (x0, y of lower corner) and (x1, y of upper corner)
    if (sub) {
        // Pixel y grows downwards, so the lower edge is the larger value: it is limited with min
        // and the upper edge with max.
        const auto& cr = t.clientRect[n - 1];
        px[0] = std::max(px[0], cr[0]);
        px[2] = std::min(px[2], cr[2]);
        px[1] = std::min(px[1], cr[1]);
        px[3] = std::max(px[3], cr[3]);
    }
    const int32_t W = clientWidth(s), H = clientHeight(s);
    if (px[0] <= W && px[2] >= 0 && px[1] >= 0 && px[3] <= H) {
        r[0] = std::clamp(px[0], 0, W);
        // GL counts y from the bottom, hence the flip. With H 600, a box from pixel y 500 up to
        // 100 becomes 100 to 500.
        r[1] = std::clamp(H - px[1], 0, H);
        r[2] = std::clamp(px[2], 0, W);
        r[3] = std::clamp(H - px[3], 0, H);
        if (status == 0) {
            r[0] = std::max(r[0], clip[0]);
            r[1] = std::max(r[1], clip[1]);
            r[2] = std::min(r[2], clip[2]);
            r[3] = std::min(r[3], clip[3]);
        }
    }
}

// Sets out to 1 when input should break off a repaint: the mouse moved with a button down, a
// button press is waiting while none is down, or the wheel has turned. Movement without a button,
// or a button held still, does not.
void awPollAbort(int32_t* out)
{
    int32_t left = 0, middle = 0;
    myEventLButton(&left);
    myEventMButton(&middle);
    int32_t result = 0, moved = 0;
    ajMouseMovePending(&moved);
    if (moved && (left || middle)) result = 1;
    else if (!left && !middle && (ajwLeftButtonPending() || ajwMiddleButtonPending())) result = 1;
    else if (kv::view::frameHooks().wheelPending()) result = 1;
    // Yield once after an empty peek, so a long repaint leaves the system room.
    if (!result) ajwSleep(1);
    *out = result;
}

// Redraws with the given cursor shape, a negative one leaving the cursor alone, and puts back the
// shape and the draw mode it found.
void awRedrawWinCursor(int32_t n, int32_t shape)
{
    if (!exists(n) || placeholder(n)) return;
    int32_t before = 0;
    myGetCursorShape(&before);
    const bool changed = shape >= 0 && shape != before;
    if (changed) mySetCursorShape(shape);
    const int32_t s = dcOwner(n);
    const int32_t m = T().awWinDrawMode[s - 1];
    // From mode 0 the picture is built in mode 1 and reaches the canvas on the change back to 0
    // below.
    if (m == 0) awSetDrawMode(s, 1);
    // Mode 3 is left out because awSetDrawMode(s, 0) repaints by itself when the old mode was 3;
    // doing it here too would draw twice.
    if (m != 3 && !windowOpHooks().flushPending(s)) {
        overlayHooks().markOverlays(s);
        displayListHooks().repaint(s);
    }
    awSetDrawMode(s, 0);
    if (m != 0) awSetDrawMode(s, m);
    ++T().redrawCount[s - 1];
    if (changed) mySetCursorShape(before);
}

void awRedrawWin(int32_t n) { awRedrawWinCursor(n, 1); }

namespace {

void redrawSet(int32_t filter)
{
    int32_t before = 0;
    myGetCursorShape(&before);
    // The shape is set once around the whole walk, so awRedrawWin finds it in place and does not
    // switch it back and forth for each window.
    mySetCursorShape(1);
    int32_t cursor = 0;
    do {
        int32_t one = 0, count = 0;
        awEnumWins(filter, &one, 1, &count, &cursor);
        if (count == 1) awRedrawWin(one);
    } while (cursor != 0);
    mySetCursorShape(before);
}

void modeOnSet(int32_t filter, int32_t mode)
{
    int32_t list[kWindows], count = 0, cursor = 0;
    awEnumWins(filter, list, kWindows, &count, &cursor);
    std::vector<int32_t> done;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t w = dcOwner(list[k]);
        // Several listed windows can share one sheet window. It is set once, since a second change
        // to mode 0 would paint the same canvas again.
        if (std::find(done.begin(), done.end(), w) != done.end()) continue;
        done.push_back(w);
        awSetDrawMode(w, mode);
    }
}

}  // namespace

void awRedrawAllA(void) { redrawSet(8); }
void awRedrawAllB(void) { redrawSet(14); }
void awRedrawAllC(void) { redrawSet(15); }
void awSetDrawModeCur(int32_t mode) { modeOnSet(2, mode); }
void awSetDrawModeAll14(int32_t mode) { modeOnSet(14, mode); }
void awSetDrawModeAll15(int32_t mode) { modeOnSet(15, mode); }
