// Height modes, axis locks and constraint projection of the point input.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT void aqSetHeightMode(int32_t mode);
KV_EXPORT void aqGetHeightMode(int32_t* mode);
// record: point and vector (6 doubles), current coordinate system.
KV_EXPORT void aqSetHeightState(int32_t state, const double* record);
KV_EXPORT void aqGetHeightState(int32_t* state, double* record);
KV_EXPORT void aqSetHoldFlag(int32_t flag);
KV_EXPORT void aqGetHoldFlag(int32_t* flag);
// The temporary constraint state (0 none, 1 armed, 2 in force).
KV_EXPORT int32_t aqGetTempState(void);
KV_EXPORT void aqSetTempState(int32_t state);
// i 0 "高さﾌﾘｰ", 1 "高さ固定" in status-bar field 2.
KV_EXPORT void aqShowHeightMode(int32_t i);
// Model points along the view ray of window onto a plane; 0, or 1 (azerr 1)
// when a ray misses it (outputs then copy the inputs).
KV_EXPORT int32_t aqProjectToHeightPlane(int32_t window, const double* in, int32_t n, double* out);
KV_EXPORT int32_t aqProjectToPlane(int32_t window, const double* plane, const double* in, int32_t n, double* out);
// The points where the view rays of window through the n points meet the
// plane (a point and its normal, 6 doubles). 0, or 1 (azerr 1) when a ray
// misses it (that point copied).
KV_EXPORT int32_t aqViewToPlane(int32_t window, const double* plane, const double* in, int32_t n, double* out);
KV_EXPORT int32_t aqProjectToLine(int32_t window, const double* line, const double* in, int32_t n, double* out);
KV_EXPORT int32_t aqWorkPlanePoint(int32_t window, const double* in, int32_t n, double* out);
// The polygon of a snapped face in model coordinates; 0; 1 no room; 2 no normal.
KV_EXPORT int32_t aqPlaneAdjust(int32_t window, int32_t id, const double* point, double* buffer, int32_t capacity,
                                int32_t* words);

// One cycle's temporary constraint and constraint (kinds 1 free, 2 plane,
// 3 line, 4 point; geometry 6 doubles) for a view-window event of window,
// the point projected onto it. key: the key value of a key event, 0 none.
// *result becomes 1 when a key changed the point; *offPlane 1 when the
// projection failed.
KV_EXPORT void aqHeightKey(int32_t window, int32_t key, int32_t* result);
KV_EXPORT void aqBuildConstraint(int32_t window, int32_t* kind, double* geometry, double* point, int32_t* offPlane);
// 1 while an axis is locked or a temporary constraint is in force or the
// height mode is not free (the collection's view option rule).
KV_EXPORT int32_t aqHeightConstrained(void);
// Free height on the user's word (the status bar's height field): the
// current mode, state and record kept as pending unless already kept, the
// mode and state 1 and the deferred Shift mark dropped. 1 when it changed.
KV_EXPORT int32_t aqHeightFreeHold(void);

KV_END_C
