// Rubber band, projection guide lines and snap feedback of the point input.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// type 0 none, 1 lines from each anchor (<= 10), 2 rectangle on the work
// plane, 3 rectangle on the screen, 4 circle; anchors in the current system.
KV_EXPORT void aqSetRubberBand(int32_t type, const double* anchors, int32_t n);
// The band as last set: its type and at most max anchors (current system), *count of them.
KV_EXPORT void aqRubberBandState(int32_t* type, double* anchors, int32_t max, int32_t* count);
KV_EXPORT void aqrbb(int32_t window, const double* cursor);
KV_EXPORT void aqRubberBandErase(void);
// The band's stream as last built (tests): words written.
KV_EXPORT int32_t aqRubberBandStream(double* out, int32_t capacity);
KV_EXPORT void aqBandRectView(int32_t window, const double* anchor, const double* cursor, double* corners);
KV_EXPORT void aqBandRectPlane(int32_t window, const double* anchor, const double* cursor, double* corners);
// Projection guide lines: the option (1 drawn), draw at a point, erase; the
// stream last built (34 words).
KV_EXPORT extern int32_t ProjGuideOption;
KV_EXPORT int32_t aqProjGuideDraw(const double* point);
KV_EXPORT void aqProjGuideErase(void);
// The guides erased and, outside the driver's batch, the views shown without them.
KV_EXPORT void aqProjGuideClear(void);
KV_EXPORT const double* aqProjGuideStream(void);
// Beeps sound while the view settings' bwSnapSound ("補正音の制御") is 1.
KV_EXPORT void aqSnapFeedback(int32_t window, int32_t kind, const double* point);
KV_EXPORT void aqFeedbackClear(void);
KV_EXPORT int32_t aqGetLastSnapKind(void);
// Put back with a saved snap state (offset keypad).
KV_EXPORT void aqSetLastSnapKind(int32_t kind);
// The guide code the trace sets for the feedback.
KV_EXPORT void aqSetGuideCode(int32_t code);
// -n and the mouse position in n's view when the last mouse event was over
// view window n's drawing pane; 0 otherwise (point untouched).
KV_EXPORT void aqMouseViewPoint(int32_t* window, double* point);

KV_END_C
