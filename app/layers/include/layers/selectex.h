// The pick input of the commands that let the user pick figures: the edit
// commands' plain pick loop, or, with the extended selection on, a pick, a
// window, a polygon of points or a line segment under the program
// "B0INPCW", the figures inside the region (inclusion) or touching it
// (interference) taken. The shape and the region mode are the point input's
// extension values (aqInputExtGet: mode = shape 1 pick or window, 2 polygon,
// 3 segment; option = region mode 0 inclusion, 1 interference).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The extended-selection switch (0: the plain pick loop); Set returns the
// value set.
KV_EXPORT extern int32_t SelectExOn;
KV_EXPORT int32_t b0SelectExGet(void);
KV_EXPORT int32_t b0SelectExSet(int32_t value);

// window and event are the point input's pair (a view window n as -n); at
// most max keys into out, *count of them; *shape how they were taken: 0 a
// single pick, 1 a window, 2 a polygon, 3 a segment. Event -1 when figures
// were taken. 0, or the failure code: 2 max below 1, 3 point input or work
// memory, 1 a pick with no room, 200 + the interpreter status after a
// message (10018, 10019, 10023, 10025).
KV_EXPORT int32_t b0SelectInput(int32_t* window, int32_t* event, int32_t* out, int32_t max, int32_t* count,
                                int32_t* shape);
KV_EXPORT int32_t b0inpCW(int32_t* window, int32_t* event, int32_t* out, int32_t max, int32_t* count,
                          int32_t* shape);
// A polygon of points (model coordinates, x, y, z each; points holds 3 x
// capacity doubles, at most capacity - 1 entered). Event -1 and *n the
// points when ended by Enter after at least 3. 0; 2 capacity below 3; 3 the
// point input failed.
KV_EXPORT int32_t b0inpCW2(int32_t* window, int32_t* event, double* points, int32_t capacity, int32_t* n);
// A line segment (6 doubles); event -1 with both points. 0; 3 the point
// input failed.
KV_EXPORT int32_t b0inpCWSeg(int32_t* window, int32_t* event, double* points);
// The four corners (12 doubles, model coordinates) of the rectangle the two
// points p (6 doubles) span in window's view, turned by angle about the
// view's z axis.
KV_EXPORT void b0WinRectCorners(int32_t window, const double* p, double angle, double* out);

KV_END_C

#ifdef __cplusplus
namespace kv::layers {
// One point-input event: kind 0 a plain point, 1 with snapping, 2 a pick
// (keys under the cursor, at most 20). value is a key event's key.
struct SelectEvent {
    int32_t window = 0, code = -1, value = 0;
    double point[3] = {};
    int32_t keys[20] = {};
    int32_t count = 0;
    bool shift = false;
};
// Tests: the reader of events (null: the point input) and of the popup
// being shown; status 0 or the point input's failure.
using SelectReader = int32_t (*)(int32_t kind, SelectEvent* event);
void setSelectReader(SelectReader reader);
// The key of the last key event and whether Shift is held (the reader's
// when one is set).
int32_t selectKeyValue();
bool selectShiftDown();
void resetSelectEx();
}  // namespace kv::layers
#endif
