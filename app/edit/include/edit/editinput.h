// The edit point inputs: the shared state, the six inputs that return a
// result code and the transform parameters of a drag or of typed values, the
// axis handle, the reference-point geometry and the value fields. They never
// change the drawing: the edit command applies what they return.
//
// Result codes: 0 nothing, -1 apply, -2 apply with Ctrl, -3 Delete key, 1
// pick, 2 pick with Shift, 3 value panel closed, 10 or more a failure.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

enum { kDragSetRoom = 100000 };

// The placement of a live preview: translation, axis rows X, Y, Z, scale
// factors.
typedef struct EditPlacement {
    double translation[3];
    double axes[9];
    double scale[3];
} EditPlacement;

typedef struct EditInputStateRecord {
    double fieldValues[4];     // last values of the value panel
    int32_t repeatCount;       // copy count, 1 to 100
    double handleRadius;
    double handleFrame[12];    // centre, then unit axes X, Y, Z
    int32_t handleIds[4];      // centre marker, X, Y and Z axis
    int32_t selectedAxis;      // 1 to 3
    int32_t dragCount;         // 0 when no drag is under way
    int32_t dragSet[kDragSetRoom];
    double refPoints[9];
    int32_t refMarkerIds[3];
    int32_t refStage;          // 0 to 3
    int32_t areaPickMode;      // 0 display boxes, else geometry
} EditInputStateRecord;
KV_EXPORT extern EditInputStateRecord EditInputState;

// The drag set as the point input's snapping sees it: count and numbers.
KV_EXPORT void b0MovingList(int32_t** numbers, int32_t** count);
// 1 when the number is in the drag set of a drag under way, else 0.
KV_EXPORT int32_t b0DropMoving(int32_t number);
// Identity placement.
KV_EXPORT void b0PlacementIdentity(EditPlacement* placement);

// The inputs (every argument by address; see the result codes above).
KV_EXPORT int32_t b0inp1(int32_t* mode, int32_t* hint, int32_t* source, int32_t* event, double* point, double* result,
                         const int32_t* numbers, const int32_t* count, int32_t* picked, const int32_t* capacity,
                         int32_t* pickedCount);
KV_EXPORT int32_t b0inp3(int32_t* mode, int32_t* hint, int32_t* source, int32_t* event, double* point, double* result,
                         const int32_t* numbers, const int32_t* count, int32_t* picked, const int32_t* capacity,
                         int32_t* pickedCount);
KV_EXPORT int32_t b0inp4(int32_t* mode, int32_t* hint, int32_t* source, int32_t* event, double* point, double* result,
                         const int32_t* numbers, const int32_t* count, int32_t* picked, const int32_t* capacity,
                         int32_t* pickedCount);

// The angle (degrees) about handle axis (1 X, 2 Y, else Z) from the first
// point to the second, both projected into the plane of that axis through
// the centre; axis out: the centre and centre + 100 x axis. 0, or 1 (azerr
// 1) when no angle can be formed.
KV_EXPORT int32_t b0AxisAngle(const double* frame, int32_t axis, const double* first, const double* second,
                              double* axisOut, double* angle);
// Rotation (12 doubles, p' = p x M + T) turning from towards to about pivot:
// about the window's work-plane normal, then tilted into to. Identity when
// it cannot be formed.
KV_EXPORT void b0RotateTwoPoints(int32_t window, const double* pivot, const double* from, const double* to,
                                 double* matrix);
// Rotation about the line p1-p2 turning from towards to; identity when p1
// and p2 coincide or the angle cannot be formed.
KV_EXPORT void b0RotateAboutAxis(const double* p1, const double* p2, const double* from, const double* to,
                                 double* matrix);

KV_END_C

KV_BEGIN_C

// ---- value fields (sub-windows 233 to 239) ----
// One event of a value panel: *status 0 the values were taken and copied
// into result, 1 nothing to do or typing cancelled, 2 the panel was closed,
// 3 input ended while a field was typed.
KV_EXPORT void b0medd(int32_t* source, int32_t* event, double* result, int32_t* status);
// The stored values of window's fields into vector (layout per window).
KV_EXPORT void b0meddGet(int32_t window, double* vector);
// vector shown in window's fields and stored.
KV_EXPORT void b0meddShow(int32_t window, const double* vector);

KV_END_C

namespace kv::edit {
// The shared state back to its start values (library reset).
void resetEditInputState();
}  // namespace kv::edit

KV_BEGIN_C

// The rotate, move-and-rotate and reference-point inputs.
KV_EXPORT int32_t b0inp2(int32_t* mode, int32_t* hint, int32_t* source, int32_t* event, double* point, double* result,
                         const int32_t* numbers, const int32_t* count, int32_t* picked, const int32_t* capacity,
                         int32_t* pickedCount);
KV_EXPORT int32_t b0inpa(int32_t* hint, int32_t* source, int32_t* event, double* point, double* result,
                         const int32_t* numbers, const int32_t* count, int32_t* picked, const int32_t* capacity,
                         int32_t* pickedCount);
KV_EXPORT int32_t b0inpb(int32_t* hint, int32_t* source, int32_t* event, double* point, double* result,
                         const int32_t* numbers, const int32_t* count, int32_t* picked, const int32_t* capacity,
                         int32_t* pickedCount);

// ---- axis handle ----
// Mode 1 shows the handle (centre marker, and in model views the three
// axes, the selected one long and highlighted) as temporary previews,
// replacing the ids; mode 2 writes the three axis segments into buffer
// (*words). Lengths from radius R: selected -2R to +4R, others -2R/3 to 2R.
KV_EXPORT void b0AxisHandle(int32_t mode, int32_t axis, const double* frame, double radius, double* buffer,
                            int32_t capacity, int32_t* words, int32_t* ids);
KV_EXPORT void b0AxisHandleShow(int32_t axis, const double* frame, double radius, int32_t* ids);
KV_EXPORT void b0AxisHandleLines(int32_t axis, const double* frame, double radius, double* buffer, int32_t capacity,
                                 int32_t* words);
// The handle drawn from (kind, centre and three axes, size): kind 1 to 3 is
// the selected axis (others: 3); ids out.
KV_EXPORT void b0HandleDraw(int32_t kind, const double* frame, double size, int32_t* ids);
// The handle of the edit inputs set up at the box of the elements in the
// window and shown; cleared.
KV_EXPORT void b0AxisHandleSetup(int32_t window, const int32_t* numbers, int32_t count);
KV_EXPORT void b0AxisHandleClear(void);
// Reference-point markers: those after n go; for n above 0 the point becomes
// reference point n and its marker is shown (replacing one shown).
KV_EXPORT void b0RefMarker(int32_t n, const double* point);

// ---- value panels ----
// Opens the panel of an input kind (1 vector, 2 angle, 4 scale, 0 vector and
// angle) in mode 1 (move) or 2 (copy) and shows the parameters; 0, or 1
// when there is no panel for them, or the toolkit's status.
KV_EXPORT int32_t b0EditPanelOpen(int32_t kind, int32_t mode, const double* parameters);
// The copy count last entered.
KV_EXPORT void b0EditPanelCopies(int32_t panel, int32_t* count);

KV_END_C
