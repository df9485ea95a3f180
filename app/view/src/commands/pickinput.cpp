// The point-input states of the picking view commands and their redraw.
//
// Invariants
//  - Every state a PickSession switches is given back when it ends, in
//    reverse order, whatever way the command leaves.
#include "pickinput.h"

#include <algorithm>

#include "../internal.h"
#include "forms/events.h"
#include "hlwa6/tolerance.h"
#include "view/boxcache.h"
#include "view/displayhooks.h"
#include "view/fitzoom.h"
#include "view/history.h"
#include "view/overlayhooks.h"
#include "view/toolkithooks.h"
#include "view/transform.h"
#include "window/events.h"
#include "window/modal.h"

namespace kv::view {

namespace {
// A point input that keeps failing is given up rather than asked forever.
constexpr int kRetries = 100;
}  // namespace

PickSession::PickSession()
{
    // Each old value is read before its new one is set; the other way round, the destructor would
    // give back the session's own setting.
    myGetMotionEvents(&motion_);
    mySetMotionEvents(1);
    overlays_ = overlayHooks().setOverlayMode(0);
    S().getPointInput(&input_);
    ViewPointInput free = input_;
    // The change goes into a copy, so input_ keeps the state as found for the destructor.
    free.heightMode = 1;
    S().setPointInput(&free);
    heightState_ = S().heightState(heightRecord_.data());
    S().setHeightState(1, heightRecord_.data());
    S().rubberBand(&bandType_, band_.data(), 10, &bandCount_);
    // band_ has room for ten points of three numbers, so a larger count would make the destructor
    // hand back more points than were stored.
    bandCount_ = std::clamp(bandCount_, 0, 10);
    bandOff();
}

PickSession::~PickSession()
{
    S().setRubberBand(bandType_, bandCount_ > 0 ? band_.data() : nullptr, bandCount_);
    S().setHeightState(heightState_, heightRecord_.data());
    S().setPointInput(&input_);
    overlayHooks().setOverlayMode(overlays_);
    mySetMotionEvents(motion_);
}

void bandFrom(const double* anchor) { S().setRubberBand(1, anchor, 1); }
void bandOff() { S().setRubberBand(0, nullptr, 0); }

bool askPoint(int32_t guidance, int32_t* source, int32_t* event, double* point)
{
    // A failed request uses up one of the 100 tries, and the guidance is shown afresh before the
    // next.
    for (int k = 0; k < kRetries; ++k) {
        kv::view::guideHooks().guideShow(guidance);
        if (S().pointSnap(source, event, point) != 0) continue;
        bxEscapeAsCancel(*source, event);
        return true;
    }
    return false;
}

double lengthTolerance()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps;
}

int32_t belowPicture(int32_t n, int32_t height)
{
    // Top edge of the box in client pixels: a picture 600 high and a box 40 high give y = 560.
    // Without an owning canvas window this client value is returned unconverted.
    kvui::Point at{0, clientHeight(n) - height};
    const int32_t owner = dcOwner(n);
    if (owner >= 1 && T().canvasWnd[owner - 1]) kvui::clientToScreen(T().canvasWnd[owner - 1], &at);
    return at.y;
}

void redrawAfterCamera(int32_t n)
{
    const int i = n - 1;
    awBuildProjection(n);
    awUpdateAttachedWins(n);
    awRestoreLimitBox(n);
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    overlayHooks().setOverlayMode(1);
    int32_t found = 0;
    awGetDrawMode(n, &found);
    // Mode 0 is raised to 1 for the redraw; another mode is kept and set again after the closing
    // 0.
    if (found == 0) awSetDrawMode(n, 1);
    awLoadViewMatrices(n);
    S().setDisplayScale(awGetProjection(n) == 2 ? T().drawScaleRatio[i] : T().viewScale[i]);
    awResetWinDisplay(n);
    aoBoxCacheDrop(n);
    displayListHooks().repaint(n);
    awSetDrawMode(n, 0);
    if (found != 0) awSetDrawMode(n, found);
    // Overlays end at mode 0, as PickSession sets it, not at the mode found on entry.
    overlayHooks().setOverlayMode(0);
    ++T().viewSerial[i];
    mySetCursorShape(cursor);
}

}  // namespace kv::view
