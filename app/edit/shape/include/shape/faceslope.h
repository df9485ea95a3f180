// The face slope ("面の傾斜", edit command mode 23) and the face fold
// ("面の折り曲げ", mode 24): a planar face tilted about an axis in its plane
// and stretched away from it so that its outline seen along its old normal
// stays, the fold doing so to the pieces on one side of a line; the angle
// panel (sub-window 62) both take their angle from; and the face helpers.
//
// A face figure's stream holds exactly one face element (25 with its unit
// normal as its last three words, or 26), whose first payload word is the
// vertex block header (8: 3 doubles a vertex; 9: 6, the point first, its
// count the number of values), perhaps inside one set (35) or polyface
// (38), with attributes (70-99) and brackets (137, 138) around it.
//
// Invariants
//  - Every way out of the dialogues puts back the event switches, overlay
//    mode, hold flag, projection option, figure-attribute reading mode and
//    height constraint, removes the axis display, rubber line and
//    highlight, closes the panel and forgets the preview step.
//  - At most one preview step exists; a new angle undoes it before it makes
//    its own, so every value the user accepts is one undo step.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The angle panel's values: mode (0 angle, 1 gradient) and fold direction
// (0 "←", 1 "→") kept between uses; angle (degrees) and rise reset when it
// opens; run kept (100 at start).
struct AnglePanelValuesT {
    int32_t mode;
    int32_t direction;
    double angle;
    double rise;
    double run;
};
KV_EXPORT extern struct AnglePanelValuesT AnglePanelValues;

// The one usable face of a stream: *face the offset (words) of its header,
// *faceWords its words with the header; the attribute elements before the
// first pull copied (pushes left out) into attrs. 0; 1 no single usable
// face; 5 the attributes do not fit.
KV_EXPORT int32_t b0FaceOfFigure(const double* stream, int32_t words, int32_t* face, int32_t* faceWords,
                                 double* attrs, int32_t capacity, int32_t* attrWords);
// The feet of two axis points (6 doubles) on the face plane. 0; 1 no usable
// face; 29 the normal of a face without one cannot be formed.
KV_EXPORT int32_t b0FaceAxisProject(const double* stream, int32_t words, const double* axis, double* projected);

// Sub-window 62 opened (arrows 1: the fold's direction row) and closed.
// Open gives 0, 1 when it cannot be shown.
KV_EXPORT int32_t b0AnglePanelOpen(int32_t arrows);
KV_EXPORT void b0AnglePanelClose(void);
// One event for the panel: 0 the angle (degrees) or direction changed, 1
// any other event (999 stays in *event).
KV_EXPORT int32_t b0menpnt(int32_t* window, int32_t* event, double* angle, int32_t* direction);

// The dialogues on the edit command's event pair: 0 ended by the user (the
// ending event left in the pair), 5 the work array cannot grow.
KV_EXPORT int32_t B0MENKEI(int32_t* window, int32_t* event);
KV_EXPORT int32_t B0MENORI(int32_t* window, int32_t* event);

// The pieces of a divided face sorted to the sides of the fold line (a
// 7-word line element): side A where u x unit(C - F) is positive (z, else
// y, else x component), C a piece's centroid and F its foot on the line. A
// piece led by an attribute push keeps it and gets a pull after it. 0; 2 a
// side's output would overflow.
KV_EXPORT int32_t b0FoldSides(const double* pieces, int32_t words, const double* line, double* sideA,
                              int32_t capacityA, int32_t* wordsA, double* sideB, int32_t capacityB, int32_t* wordsB);
// Folds the face figures along the axis (7-word line element): the pieces
// of side A (direction 0) or B (1) tilted by the angle (degrees) about it
// and stretched, each piece a new figure under a copy of its source's
// entry, the sources deleted. 0; a failed notice's status; -1 no work
// memory; 2 a piece could not be written or filed (nothing kept: the
// caller aborts its step). Also in azerr.
KV_EXPORT int32_t B0MOC1(const int32_t* figures, int32_t count, const double* axis, int32_t direction, double angle);

KV_END_C

#ifdef __cplusplus
namespace kv::shape {
// Test seams: the panel's cells not drawn (no window pool), and the values
// back at their program-start state.
void anglePanelHeadlessForTest(bool on);
void resetAnglePanel();
// The text last drawn in a value cell (field 4, 5 or 6), blanks trimmed.
const char* anglePanelShownForTest(int32_t field);
}  // namespace kv::shape
#endif
