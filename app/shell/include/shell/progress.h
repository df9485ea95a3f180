// Progress windows: nested levels of one floating window with a bar per
// level (ten shown, deeper ones counted on an overflow line of asterisks), a
// CANCEL box for operations that may be interrupted, the show delay and the
// redraw interval, and the input poll that runs while the program is busy.
//
// Invariants
//  - Every Begin is matched by one End; the window exists only while a nest
//    is open and is shown only once the show delay has passed.
//  - Clock values are compared by differences, so the 32-bit wrap of the
//    millisecond clock neither stalls nor floods the window.
//  - A nest begun while a resize of the main frame or an application message
//    is pending runs without a window; option 1 is restored when it closes.
#pragma once
#include <cstdint>
#include <string>

#include "hlwaz/export.h"

// What a test looks at: the sub-window used (0 none), whether it is shown,
// the levels the height was fitted to, the cancel box state drawn, the
// interrupt flag, and the stored caption and position of shown level k (1-10).
struct ProgressView {
    int32_t windowNo = 0;
    int32_t shown = 0;
    int32_t fittedLevels = 0;
    int32_t cancelBoxState = -1;
    int32_t interrupted = 0;
    int32_t suppressed = 0;
};
ProgressView b1ProgressView();
std::string b1ProgressCaption(int32_t level);
// The window's frame height for c open levels (1-10) with font heights hc and ht.
int32_t b1ProgressHeight(int32_t levels, int32_t captionHeight, int32_t titleHeight);
// Start-of-run state: no nest, options 1, 1000, 500, centred position, no title (tests).
void b1ResetProgress();

extern "C" {
// 0; 1 the level is beyond the tenth (counted, not shown). length -1: up to the zero.
KV_EXPORT int32_t b1ProgressBegin(const char* caption, int32_t length, int32_t rangeMin, int32_t rangeMax,
                                  int32_t cancellable);
// 1 once the user clicked CANCEL (until the nest closes), else 0.
KV_EXPORT int32_t b1ProgressStep(int32_t position);
// 0; 5 no level open.
KV_EXPORT int32_t b1ProgressEnd(void);
// 0 and the innermost position; 2 (position 0) display off or no level; -1 beyond ten levels.
KV_EXPORT int32_t b1ProgressPosition(int32_t* position);
KV_EXPORT int32_t b1ProgressDepth(void);
// Options 1 shown, 2 show delay (ms), 3 redraw interval (ms). 0; 2 another
// option; Set: 5 when option 1 is changed while a level is open.
KV_EXPORT int32_t b1ProgressOptionGet(int32_t option, int32_t* value);
KV_EXPORT int32_t b1ProgressOptionSet(int32_t option, int32_t value);
// mode 1 a level was opened, other a level was closed. 0; 2 no level open.
KV_EXPORT int32_t b1ProgressLayout(int32_t mode);
// Draws or clears the CANCEL box when its state changed. 0.
KV_EXPORT int32_t b1ProgressCancelCell(void);
}
