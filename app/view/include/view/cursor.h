// Cursor-following overlays: the cursor figure (a long crosshair with an
// optional ruler and its label, a cross with a square, or a cross with a
// circle) and the rubber band from a command's first point to the cursor.
// Both are temporary graphics filed with model display's overlays, or drawn
// as screen overlay items, and replaced at every mouse move.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "view/overlay.h"  // the overlay item mode the cursor draws by

// The rubber band of a command that waits for a second point.
struct AwRubberBand {
    int32_t window = 0;         // the anchor window
    int32_t item[400] = {};     // its screen overlay item (overlay-item mode)
    int32_t mode = 0;           // 0 none, 1 line, 2 rectangle; 11, 12 inside the anchor window only
    double anchor[3] = {};      // the first point, model coordinates of the current system
    int32_t style = 1;          // the band's item kind for awrgp (2 XOR)
    int32_t shown = 0;          // a band is on the screen
    int32_t centred = 0;        // 1: front-buffer drawing through the pixels' centres
};

extern "C" {

// Draws the cursor figure for the cursor at pixel (2 int32, client pixels)
// of window n. 0; azerr 1 no memory for the record, 3 the record full while
// adding ruler ticks, 5 no work buffer for the label, overlay code + 10000
// when filing failed. Nothing (0) while the cursor overlay mode is 0.
KV_EXPORT int32_t awcus1(int32_t n, const int32_t* pixel);
// 0 off, 1 crosshair (ruler when the ruler switch is on), 2 cross and
// square, other cross and circle. 0 also erases the figure and its label.
KV_EXPORT void awCursorOverlayMode(int32_t mode);
KV_EXPORT void awGetCursorOverlayMode(int32_t* mode);
// Draws the band of awRubberBandState from its anchor to point (view
// coordinates of window n), replacing the one on the screen.
KV_EXPORT void awRubberBand(int32_t n, const double* point);
// Window n's picture was replaced: a band drawn on it is no longer on the
// screen (and must not be taken away again).
KV_EXPORT void awCursorOverlayOff(int32_t n);
// Window n's view changed: the cursor figure and label filed in it are
// taken away, and a band drawn on it is no longer on the screen.
KV_EXPORT void awDropOverlayMarks(int32_t n);

KV_EXPORT extern AwRubberBand awRubberBandState;

}  // extern "C"

namespace kv::view {
// The overlay ids of the last cursor figure and its label (0 none), and the
// label's text (tests).
int32_t cursorFigureId();
int32_t cursorLabelId();
const char* cursorLabelText();
// Takes the band off its anchor window's screen; nothing when none is
// shown or the window is gone.
void eraseRubberBand();
// Forgets the cursor figure, its label and the band (resetAll).
void resetCursor();
}  // namespace kv::view
