// Grid displays and the eye height of plan windows.
#include "output/gridredraw.h"

#include <algorithm>
#include <array>

#include "db/coordsys.h"
#include "graphics/curves.h"
#include "hlwaz/status.h"
#include "view/boxcache.h"
#include "view/displayhooks.h"
#include "view/drawmode.h"
#include "view/grid.h"
#include "view/overlayhooks.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/workplane.h"
#include "window/modal.h"

namespace {

// Stride between the two grid slots of a window within its gridItems entry, counted in 32-bit
// words.
constexpr int32_t kSlotWords = 11;
// The grid builder writes at most this many words.
constexpr int32_t kGridWords = 100;

// Window numbers start at 1 and slot numbers at 0, so slot 1 of window n begins at word 11 of
// entry n - 1.
int32_t* gridSlot(int32_t n, int32_t g) { return kv::view::table().gridItems[n - 1].data() + g * kSlotWords; }

// Builds the records for one grid and hands them to aodpt1 along with the slot's first two words,
// by address. The clamp keeps a count outside the buffer from being passed on.
int32_t showGrid(int32_t n, int32_t mode, int32_t g)
{
    std::array<double, kGridWords> records{};
    int32_t count = 0;
    awBuildGrid(mode, n, records.data(), kGridWords, &count);
    int32_t* slot = gridSlot(n, g);
    return kv::view::tempFigureHooks().aodpt1(n, records.data(), std::clamp(count, 0, kGridWords), 0, &slot[0],
                                              &slot[1]);
}

}  // namespace

// Windows that do not exist, have a parent or are of kind 2 are left alone, with status 0.
int32_t awGridRedraw(int32_t n)
{
    if (!kv::view::exists(n)) return 0;
    const kv::view::WindowTable& t = kv::view::table();
    if (t.parentWin[n - 1] > 0 || t.kind[n - 1] == 2) return 0;
    int32_t status = 0;
    if (awShowGrid == 0) {
        for (int32_t g = 0; g < 2; ++g) {
            int32_t* slot = gridSlot(n, g);
            // A first word of 0 marks an empty slot. Clearing the slot after its keys are handed
            // over keeps a later call from handing over the same keys again.
            if (slot[0] == 0) continue;
            kv::view::tempFigureHooks().aoDrawKeyList(n, slot, kSlotWords);
            std::fill(slot, slot + kSlotWords, 0);
        }
    } else {
        const int32_t division = t.gridSpan[n - 1];
        // A span other than 1 gets a grid of its own in slot 0. The division is a setting outside
        // this function, so it is put back to 1 before the mode 1 grid is built.
        if (division != 1) {
            agSetGridDivision(division);
            status = showGrid(n, -1, 0);
            agSetGridDivision(1);
        }
        status = showGrid(n, 1, 1);
    }
    awViewServices().b0RedrawCellFigures(n);
    // azerr is touched only on failure, so an error noted earlier survives a successful redraw.
    if (status != 0) azerr = status;
    return status;
}

// Keeps the eye of a class 3 window at a fixed height above the work plane through point. Other
// windows and a null point are ignored.
void awKeepEyeHeight(int32_t n, const double* point)
{
    if (!point || !kv::view::exists(n) || awViewClass(n) != 3) return;
    kv::view::WindowTable& t = kv::view::table();
    const int i = n - 1;
    int32_t frame = 0;
    a7GetWorkFrame(&frame);
    double p[3];
    // The conversion may set azerr; restoring it keeps this call from changing the caller's error
    // state.
    const int32_t saved = azerr;
    a7NormalsBetween(frame, point, 1, t.viewFrameCs[i], p);
    azerr = saved;
    // Written as a negated test so that a NaN height counts as unset too.
    if (!(t.planHeight[i] > 0)) {
        // No eye height yet (a window restored without one): the eye's
        // present height above the plane becomes it, rather than the eye
        // dropping onto the plane and clipping everything above it.
        if (t.viewFrame[i][2] > p[2]) t.planHeight[i] = t.viewFrame[i][2] - p[2];
        return;
    }
    // With the plane at 3.0 and a stored height of 1.6 the eye goes to 4.6. If it is there
    // already, the exact comparison below saves the repaint.
    const double z = p[2] + t.planHeight[i];
    if (t.viewFrame[i][2] == z) return;
    t.viewFrame[i][2] = z;
    // The projection is rebuilt after the new height is stored, and the matrices are loaded before
    // the repaint, which would otherwise run with the old view.
    awBuildProjection(n);
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    int32_t mode = 0;
    awGetDrawMode(n, &mode);
    // Mode 0 is switched to 1 just for the repaint and put back afterwards; any other mode is left
    // as it is.
    if (mode == 0) awSetDrawMode(n, 1);
    awLoadViewMatrices(n);
    aoBoxCacheDrop(n);
    kv::view::displayListHooks().repaint(n);
    if (mode == 0) awSetDrawMode(n, 0);
    mySetCursorShape(cursor);
    ++t.redrawCount[i];
}
