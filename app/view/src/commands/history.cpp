// The view history, the refresh steps after a view change, the window
// redraw command and the partner outline.
//
// Invariants
//  - Window numbers outside 1..100 are never indexes: the calls do nothing.
//  - Positions run 1..10 and wrap; the ring has wrapped while start > end.
//    A push never looks at the cursor: entries ahead of it stay as older
//    entries.
//  - A step writes the state it replaces into the slot it took, so the
//    opposite step brings it back.
//  - awNoJournal is winJournalSuspend; every holder restores it.
#include "view/displayhooks.h"
#include "view/history.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>

#include "../internal.h"
#include "forms/guidance.h"
#include "view/boxcache.h"
#include "view/dispjournal.h"
#include "view/dispoverlay.h"
#include "view/dispswitch.h"
#include "viewstate.h"
#include "db/coordsys.h"
#include "db/partparams.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "view/cursor.h"
#include "view/expandmode.h"
#include "view/fitzoom.h"
#include "view/highlight.h"
#include "view/journal.h"
#include "view/overlay.h"
#include "view/overlayhooks.h"
#include "view/projection.h"
#include "view/sheetbind.h"
#include "view/toolkithooks.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/workplane.h"
#include "shell/api.h"

using kv::view::SavedView;
using kv::view::exists;
using kv::view::kWindows;
using kv::view::S;
using kv::view::T;

// Keeps a ring of ten saved views per window, steps back and forward through it, and carries a
// chosen view into the window table, the projection and the display. A push records the current
// view; awViewHistoryStep swaps the current view with a slot and hands the taken one to
// takeOverView, which writes it, rebuilds the projection, updates attached windows and refreshes.
// The redraw commands, the partner outline and the rubber band work on the same window table.
// Suspend flags and the partner pair are globals shared by all windows.
int32_t awHistorySuspended = 0;
int32_t awPartnerPair[4] = {};

namespace {

// A nonzero parent number is enough here; callers that index by the parent also test exists.
bool attached(int i) { return T().parentWin[i] != 0; }

SavedView current(int i)
{
    const auto& t = T();
    SavedView v;
    v.distance = t.perspDistance[i];
    v.depthMode = t.viewOptions[i][kv::view::kOptDepthMode];
    v.scale = t.viewScale[i];
    v.eyeHeight = t.planHeight[i];
    // An attached window keeps its visible box in subViewArea, a free one in viewExtents; apply
    // writes back by the same choice.
    v.box = attached(i) ? t.subViewArea[i] : t.viewExtents[i];
    v.camera = t.viewFrame[i];
    v.target = t.viewTarget[i];
    v.depth = t.depthRange[i];
    return v;
}

// Whether taking v over needs the full redraw: a model view shown in two
// dimensions whose camera or depth mode changes.
int32_t refreshMode(int i, const SavedView& v)
{
    const auto& t = T();
    if (t.kind[i] <= 2 || t.viewOptions[i][kv::view::kOptDisplay] == 3) return 0;
    const int32_t mode = t.viewOptions[i][kv::view::kOptDepthMode];
    if (v.camera != t.viewFrame[i] || v.depthMode != mode) return 1;
    // Reached only with equal depth modes, so the second depth value counts only when both views
    // use mode 3.
    if (mode == 3 && v.depthMode == 3 && v.depth[1] != t.depthRange[i][1]) return 1;
    return 0;
}

void apply(int32_t n, const SavedView& v)
{
    const int i = n - 1;
    auto& t = T();
    t.perspDistance[i] = v.distance;
    t.viewScale[i] = v.scale;
    t.planHeight[i] = v.eyeHeight;
    // Placed after the scale is stored and before the client rectangle is read, so a rectangle
    // changed by the placing is the one the box is sized from.
    if (attached(i) && exists(t.parentWin[i])) awPlaceSubView(t.parentWin[i], n);
    double mx = 0, my = 0;
    kv::view::pixelSize(&mx, &my);
    const auto& r = t.clientRect[i];
    // The saved box gives only the centre; its size comes from the present client rectangle, so a
    // window resized since the save keeps its scale. With 800 pixels, mx 0.25 and scale 2 the half
    // width is 800 * 0.125 / 2 = 50, and a centre of 10 gives -40 to 60. A scale of 0 or less
    // avoids the division and collapses the box to its centre.
    const double hw = (r[2] - r[0]) * (v.scale > 0 ? mx / v.scale : 0) / 2;
    const double hh = (r[1] - r[3]) * (v.scale > 0 ? mx / v.scale : 0) / 2;
    const double cx = (v.box[0] + v.box[2]) / 2, cy = (v.box[1] + v.box[3]) / 2;
    (attached(i) ? t.subViewArea[i] : t.viewExtents[i]) = {cx - hw, cy - hh, cx + hw, cy + hh};
    t.viewFrame[i] = v.camera;
    t.viewTarget[i] = v.target;
    t.viewOptions[i][kv::view::kOptDepthMode] = v.depthMode;
    // For this view class the camera's third value is rebuilt from the present work plane and the
    // eye height, replacing the one just copied from v.
    if (awFuncViewClass(T().func[n - 1]) == 3) t.viewFrame[i][2] = t.workPlane[i][2] + v.eyeHeight;
    t.depthRange[i] = v.depth;
}

// Restores the drawing slot and the overlay mode on every exit.
struct StepScope {
    int32_t alias = 0, previous = 0, overlay = 0;
    StepScope()
    {
        alias = S().currentSlotAlias();
        previous = alias != 0 ? S().switchDrawingSlot(alias) : 0;
        // The mode is read by setting 0 and taking the returned value, so the next call has to put
        // it back at once.
        overlay = aosdmd(0);
        aosdmd(overlay);
    }
    ~StepScope()
    {
        if (alias != 0) S().switchDrawingSlot(previous);
        aosdmd(overlay);
    }
};

}  // namespace

void kv::view::resetViewHistory()
{
    awHistorySuspended = 0;
    std::fill(std::begin(awPartnerPair), std::end(awPartnerPair), 0);
}

void awPushViewHistory(int32_t n)
{
    // Only the value 1 suspends pushes. Steps do not look at this flag.
    if (awHistorySuspended == 1 || !exists(n)) return;
    const int i = n - 1;
    auto& pos = T().viewHistoryPos[i];
    int32_t& start = pos[0];
    int32_t& end = pos[1];
    if (start == 0) {
        start = end = 1;
    } else if (start <= end) {
        // From 1..10 full, end goes to 1 and start to 2: the oldest entry is overwritten and the
        // ring now counts as wrapped.
        if (++end > 10) end = 1, ++start;
    } else {
        // When end catches up with start, the oldest entry is given up: start 3, end 2 becomes 4
        // and 3. Start 10, end 9 becomes 1 and 10, which is the unwrapped full ring again.
        if (++end == start && ++start > 10) start = 1;
    }
    // -1 means no step has been taken since this push, so the next back step begins at end.
    pos[2] = -1;
    T().viewHistory[i][static_cast<size_t>(end - 1)] = current(i);
}

void awViewHistoryStep(int32_t n, int32_t forward)
{
    if (!exists(n)) return;
    const int i = n - 1;
    StepScope scope;
    auto& pos = T().viewHistoryPos[i];
    const int32_t start = pos[0], end = pos[1];
    int32_t cursor = pos[2];
    // Start 0 marks an empty history; pushes only ever store positions from 1.
    if (start == 0) return;
    const bool wrapped = start > end;
    if (forward == 0) {
        // Positions count from 1 and slots from 0, so end is lowered to its slot index below. With
        // start 1 and end 3, back steps take slots 2, 1 and 0, leaving the cursor at each.
        if (cursor < 0) cursor = end;
        else if ((!wrapped && cursor < start) || (wrapped && cursor == end)) return;
        --cursor;
    } else {
        if (cursor < 0) return;
        // 10 is how a back step leaves slot 0 of a wrapped ring, so that the next one goes on to
        // slot 9; going forward it means slot 0 again.
        if (cursor == 10) cursor = 0;
    }
    // A back step at cursor 0 of an unwrapped ring has nothing older.
    if (cursor < 0 || cursor > 9) return;
    const int32_t s = cursor;
    SavedView& slot = T().viewHistory[i][static_cast<size_t>(s)];
    const SavedView kept = current(i);
    // A copy, since slot is a reference and the next line overwrites it.
    const SavedView taken = slot;
    slot = kept;
    // Taking the slot at end returns the cursor to -1, and further forward steps do nothing until
    // a back step.
    if (forward != 0) cursor = s + 1 == end ? -1 : s + 1;
    else cursor = s == 0 && wrapped ? 10 : s;
    pos[2] = cursor;
    kv::view::takeOverView(n, taken, nullptr);
}

void kv::view::takeOverView(int32_t n, const SavedView& v, const double* matrix)
{
    if (!exists(n)) return;
    const int i = n - 1;
    // Has to come before apply, which overwrites the camera and depth values being compared.
    const int32_t mode = refreshMode(i, v);
    apply(n, v);
    // A given matrix holds 16 values and must be in place before the projection is built; null
    // leaves the stored one.
    if (matrix) std::copy(matrix, matrix + 16, T().projMatrix[i].begin());
    awBuildProjection(n);

    awUpdateAttachedWins(n);
    // apply placed the window before its box, camera and projection were written, so it is placed
    // again with the final values.
    if (attached(i) && exists(T().parentWin[i])) awPlaceSubView(T().parentWin[i], n);
    awRestoreLimitBox(n);
    S().setDisplayScale(T().viewOptions[i][kv::view::kOptProjection] == 2 ? T().drawScaleRatio[i] : T().viewScale[i]);
    ++T().viewSerial[i];
    aoBoxCacheDrop(n);

    aosdmd(1);
    // The earlier value is kept and put back, so a caller that had already suspended the journal
    // stays suspended.
    const int32_t saved = winJournalSuspend;
    winJournalSuspend = 1;
    awRefreshAfterView(n, mode);
    winJournalSuspend = saved;
    // Leaves the overlay mode at 0, not at its earlier value; in a history step, StepScope puts
    // the caller's mode back afterwards.
    aosdmd(0);
}

void kv::view::eventPixel(int32_t n, const double* p, int32_t* out)
{
    int32_t pane = 0, x = 0, y = 0;
    S().eventPos(400 + n, &pane, &x, &y);
    // Only pane 2 supplies the pixel from the event itself; otherwise the view point p is
    // converted, so p must be valid.
    if (pane == 2) {
        out[0] = x, out[1] = y;
        return;
    }
    awViewToPixels(n, p, 1, out);
}

kv::view::SavedView kv::view::currentView(int32_t n)
{
    return exists(n) ? current(n - 1) : SavedView{};
}

void awViewBack(int32_t n) { awViewHistoryStep(n, 0); }
void awPreviousView(int32_t n) { awViewHistoryStep(n, 0); }

void awGetViewHistoryPos(int32_t n, int32_t* pos)
{
    if (!pos) return;
    // Cleared first, so a refused window number reads as an empty history.
    pos[0] = pos[1] = pos[2] = 0;
    if (kv::view::slotOf(n) < 0) return;
    const auto& p = T().viewHistoryPos[n - 1];
    pos[0] = p[0], pos[1] = p[1], pos[2] = p[2];
}

int32_t awGetHistorySuspend(void) { return awHistorySuspended; }
void awSetHistorySuspend(int32_t flag) { awHistorySuspended = flag; }
int32_t awSwapHistorySuspend(int32_t flag)
{
    const int32_t previous = awHistorySuspended;
    awHistorySuspended = flag;
    return previous;
}

void awClearWinHistory(int32_t n)
{
    if (kv::view::slotOf(n) < 0) return;
    awSnapViewState(n);
    // A zero start makes the history empty, and the next push begins at position 1.
    T().viewHistoryPos[n - 1] = {};
    T().viewHistory[n - 1] = {};
}

void awResetWinDisplay(int32_t n)
{
    if (!exists(n)) return;
    awRefreshAxesKeep(n);
    awFacePlaneToEye(n);
    kv::view::overlayHooks().markOverlays(n);
    kv::view::highlightHooks().aohlsw(n, 0);
    awResetOverlays(n);
    aoHighlightMarkSize(n);
}

// The shorter form of awResetWinDisplay: axes, face plane and highlight mark size are left as they
// are.
void awResetPanDisplay(int32_t n)
{
    if (!exists(n)) return;
    kv::view::overlayHooks().markOverlays(n);
    kv::view::highlightHooks().aohlsw(n, 0);
    awResetOverlays(n);
}

void awResetOverlays(int32_t n)
{
    if (!exists(n)) return;
    kv::materials::api().apRefreshPreviews(n);
    awShowPartnerRect(n);
}

void awUpdateAttachedWins(int32_t n)
{
    if (!exists(n)) return;
    // Two-dimensional windows first, as the core's enumerator gives them.
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t a = 1; a <= kWindows; ++a) {
            const int j = a - 1;
            if (a == n || !exists(a) || T().parentWin[j] != n) continue;
            const bool flat = T().viewOptions[j][kv::view::kOptDisplay] != 3;
            if (flat != (pass == 0)) continue;
            // A parent of kind 1 places its attached windows; any other kind passes its settings
            // on to them.
            if (T().kind[n - 1] == 1) awPlaceSubView(n, a);
            else S().copyWinSettings(n, a);
        }
    }
}

int32_t awRedrawWinCmd(int32_t n)
{
    if (!exists(n)) return 0;
    // Decided once on entry, so the flag set here is released at the end only by the call that set
    // it.
    const bool journal = winJournalSuspend != 1;
    if (journal) {
        aoSetNoJournal(1);
        kv::shell::api().undoBegin("ウィンドウ再描画");
        awJournal(9, n);
        kv::shell::api().undoEnd();
    }
    kv::view::guideHooks().guideShow(3108);
    awUpdateAttachedWins(n);
    const int32_t previous = S().switchDrawingSlot(T().drawingSlot[n - 1]);
    {
        // The window is rebuilt in its own dimension: a sheet or drawing of
        // a document expanding in 3D in 2D, a model view of one in 2D in 3D.
        int32_t dim = 0, kind = 0, before = 0;
        a7GetPlaceDim(&dim);
        awGetWinKind(n, &kind);
        // 0 means the window already matches and the expand mode is left alone: dim 3 with kind 2
        // gives 2, dim 2 with kind 3 gives 3, dim 3 with kind 4 gives 0.
        const int32_t own = dim == 3 && kind <= 2 ? 2 : dim == 2 && kind >= 3 ? 3 : 0;
        if (own != 0) aoSetExpandMode(own, n, &before);
        // Lives to the end of the block, so it is destroyed after the expand mode is put back but
        // before the drawing slot is.
        kv::view::Drawing drawing(n);
        kv::view::displayListHooks().aordw(n);
        if (own != 0) aoSetExpandMode(before, n, nullptr);
    }
    S().switchDrawingSlot(previous);
    azmGuideClear();
    if (journal) aoSetNoJournal(0);
    return 0;
}

void awRedrawAllWins(void)
{
    aoSetDragFlag(-1);
    for (int32_t n = 1; n <= kWindows; ++n)
        if (exists(n)) awRedrawWinCmd(n);
    aoSetDragFlag(0);
}

int32_t awGetNoJournal(void) { return winJournalSuspend; }
void awSetNoJournal(int32_t on) { winJournalSuspend = on; }

void awShowPartnerRect(int32_t n)
{
    if (n == 0 || (n != awPartnerPair[0] && n != awPartnerPair[1])) return;
    // Erased before the windows are checked, so the old outline also goes when one of the pair no
    // longer exists.
    if (awPartnerPair[2] != 0) {
        kv::view::overlayHooks().overlayErase(awPartnerPair[2]);
        awPartnerPair[2] = 0;
    }
    const int32_t master = awPartnerPair[0], partner = awPartnerPair[1];
    if (master == 0 || partner == 0 || !exists(master) || !exists(partner)) return;
    double stream[18];
    int32_t words = 0;
    if (awPartnerRectStream(partner, stream, 18, &words) != 0) return;
    int32_t id = 0;
    // The id is kept only when the add succeeded; it is what the next call erases.
    if (kv::view::overlayHooks().overlayAddWin(master, stream, words, &id) == 0) awPartnerPair[2] = id;
}

// Writes three elements, each a header word followed by its data: 1 + 2, 1 + 1 and 1 + 12 words
// make the 18 that capacity must allow. The count stays 0 on failure.
int32_t awPartnerRectStream(int32_t n, double* out, int32_t capacity, int32_t* count)
{
    if (count) *count = 0;
    if (!out || capacity < 18) return kv::fail(1);
    if (!exists(n)) return kv::fail(2);
    // Packs two 32-bit integers into the bytes of one double; the result is a bit pattern, not a
    // number to calculate with.
    const auto header = [](int32_t code, int32_t words) {
        const int32_t h[2] = {code, words};
        double d;
        std::memcpy(&d, h, 8);
        return d;
    };
    const auto floats = [](int32_t a, float b) {
        unsigned char bytes[8];
        std::memcpy(bytes, &a, 4);
        std::memcpy(bytes + 4, &b, 4);
        double d;
        std::memcpy(&d, bytes, 8);
        return d;
    };
    const auto twoFloats = [](float a, float b) {
        const float f[2] = {a, b};
        double d;
        std::memcpy(&d, f, 8);
        return d;
    };
    out[0] = header(74, 2);
    out[1] = floats(0, 1.0f);
    out[2] = twoFloats(0.0f, 0.0f);
    out[3] = header(76, 1);
    out[4] = twoFloats(1.0f, 0.0f);
    out[5] = header(8, 12);
    const int i = n - 1;
    const auto& b = T().viewExtents[i];
    const double z = -T().perspDistance[i];
    // The four corners in order round the box, without repeating the first, at the depth of the
    // perspective distance.
    const double corners[12] = {b[0], b[1], z, b[2], b[1], z, b[2], b[3], z, b[0], b[3], z};
    awViewToModel(n, corners, 4, a7CurrentCoordSystem(), out + 6);
    // Works in place on the points just written, so it must follow the conversion to model
    // coordinates.
    kv::view::toWorkPlane(n, out + 6, 4);
    if (count) *count = 18;
    return 0;
}

void awSetRubberBand(int32_t n, int32_t mode, const double* viewPoint)
{
    AwRubberBand& band = awRubberBandState;
    // The front-buffer band has no overlay item: its erase is a present.
    kv::view::eraseRubberBand();
    band.shown = 0;
    band.window = n;
    band.mode = mode;
    band.centred = 0;
    // With mode 0, no view point or no such window, the anchor keeps its former value.
    if (mode != 0 && viewPoint && exists(n)) awViewToModel(n, viewPoint, 1, a7CurrentCoordSystem(), band.anchor);
}
