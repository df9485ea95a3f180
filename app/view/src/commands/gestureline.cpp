// The line of a right-button gesture, drawn as the view core's rubber band.
//
// Invariants
//  - While a line is on, the band state is the line's unless something else
//    took the band over (a two-button movement, a window closed); erasing
//    then leaves the band to its new owner.
//  - The band given back after a line is never marked as shown.
#include "view/gestureline.h"

#include "../internal.h"
#include "db/coordsys.h"
#include "view/cursor.h"
#include "view/transform.h"

namespace kv::view {
namespace {

// A line band: it follows the pointer into other windows of the drawing (a
// sub-view's moves come from its sheet's canvas), and the reader drops the
// gesture there anyway.
constexpr int32_t kLineMode = 1;

struct GestureLine {
    bool on = false;
    AwRubberBand line{};    // the band as the line set it
    AwRubberBand before{};  // the band it replaced
} gLine;

bool bandIsTheLine()
{
    const AwRubberBand& b = awRubberBandState;
    const AwRubberBand& l = gLine.line;
    return b.window == l.window && b.mode == l.mode && b.anchor[0] == l.anchor[0] && b.anchor[1] == l.anchor[1] &&
           b.anchor[2] == l.anchor[2];
}

}  // namespace

bool gestureLineOn() { return gLine.on; }

void resetGestureLine() { gLine = GestureLine{}; }

}  // namespace kv::view

using namespace kv::view;

void awGestureLine(int32_t n, int32_t on, const double* point)
{
    AwRubberBand& band = awRubberBandState;
    if (on == 0) {
        if (!gLine.on) return;
        gLine.on = false;
        if (!bandIsTheLine()) return;
        eraseRubberBand();
        band = exists(gLine.before.window) ? gLine.before : AwRubberBand{};
        band.shown = 0;
        return;
    }
    if (!point || !exists(n)) return;
    if (gLine.on && bandIsTheLine()) {
        eraseRubberBand();
    } else {
        // A command's band leaves the screen for the while.
        eraseRubberBand();
        gLine.before = band;
    }
    band.window = n;
    band.mode = kLineMode;
    band.style = 1;
    band.shown = 0;
    // A straight line along pixel corners may light no pixel at all.
    band.centred = 1;
    awViewToModel(n, point, 1, a7CurrentCoordSystem(), band.anchor);
    gLine.line = band;
    gLine.on = true;
}
