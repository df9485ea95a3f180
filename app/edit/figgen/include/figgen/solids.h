// The generators that take existing elements or a base figure and make
// surfaces and solids of them: the element pickers of the input programs,
// prisms, pyramids and frustums, faces given a width, triangulated surfaces
// and terrain solids, revolutions and sweeps, and the box search they share.
// Each takes (source, event, buffer, capacity, words) as the other
// generators do; a resumable one also the command line's pending list.
//
// Invariants
//  - Every exit puts back the overlay mode, free height, option 18 of the
//    expansion engine where it was changed, and clears the guidance line.
//  - A failure redraws the SourceElementList's elements and empties it.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// 1 lets apPickCurve and apgtm take point elements (code 2).
KV_EXPORT extern int32_t PointPickAllowed;
// The model point of the last take and the plane normal of the last take
// of apgtm/apgtx, written only while a sweep command runs with the
// alignment switch on.
KV_EXPORT extern double SweepPickPoint[3];
KV_EXPORT extern double SweepPickNormal[3];
// The menu a cancel during a pick pops up ("POPTG" while a sweep runs;
// empty otherwise).
KV_EXPORT extern char CancelPopupName[60];

// The pickers of the input programs: an existing element's display
// geometry in the buffer on a click (its key appended to the source list),
// hovered elements shown as an overlay. 0 (words 0 when the pick ended
// otherwise); 2 (azerr 2) the source list is full, the geometry in the
// buffer all the same.
//  apPickCurve: curves, circles, arcs, ellipses, polygons and marked texts,
//    points while PointPickAllowed is 1;
//  apPickLoop: closed outlines; apPickOutline: those or a face's outline;
//  apgtm: surfaces and solids (points while allowed, texts of flags 1);
//  apgtx: any element but point and option members.
KV_EXPORT int32_t apPickCurve(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apPickLoop(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apPickOutline(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apgtm(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apgtx(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
// A cancel (3 or 9) becomes -1 when the menu named by CancelPopupName
// exists and pops up.
KV_EXPORT void apCancelPopup(int32_t* source, int32_t* event);

// The keys of the elements of the current model group lying inside the
// box the two corners (6 doubles) span in the window; mode 1 walls only.
// At most capacity keys; count unchanged when the search cannot run.
KV_EXPORT void apbget(int32_t window, const double* corners, int32_t mode, int32_t* keys, int32_t capacity,
                      int32_t* count);

// Command 58 (resumable state 2): the outline of a wall (a figure of the
// current model group the wall commands made, or one in a set named
// "壁...") picked or inside a box, one
// pending wall a call, the last found first; a face's or board's boundary
// element stands for it. The plan window 1 is not taken. Always 0 (words 0
// when ended without an outline).
KV_EXPORT int32_t apWallOutline(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                                int32_t* pending, int32_t pendingCapacity, int32_t* pendingCount);
KV_EXPORT int32_t apwall(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                         int32_t* pending, int32_t pendingCapacity, int32_t* pendingCount);

// Commands 27-29: a prism (125) or pyramid (126) of a base figure of apipm
// and row 12's height, a frustum (127) with row 17's cut height; the axis
// from the base's centre along its normal turned to the work plane's side.
// 0 (words 0 when ended without a solid); 1 too small a buffer; 2 the base
// has no centre or plane; 6 the 2D form (event -1); apipm's status.
KV_EXPORT int32_t apGenPrism(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apGenPyramid(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apGenFrustum(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
// The centre of the first figure of a stream (circle: its centre; closed
// polyline: its area centroid; faces and curves through their outline or
// expansion). 0; 1 no centre of this kind; 2 no centroid; e * 1000 + 3 a
// failed expansion.
KV_EXPORT int32_t appcg(const double* stream, int32_t count, double* centre);
// The dispatch table's names.
KV_EXPORT int32_t apprsm(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t appyrd(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apfrst(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// Command 26 (resumable state 104): a face given a width (107; 2D 10107)
// along each picked or boxed line figure, rows 22 and 23 its widths, one
// pending key a call, the last picked first. 0; 2 the picker failed; 3 the
// widths sum to zero (no key taken); 5 the source list is full.
KV_EXPORT int32_t apGenWidthFace(int32_t* source, int32_t* event, double* buffer, int32_t capacity,
                                 int32_t* words, int32_t* pending, int32_t pendingCapacity, int32_t* pendingCount);
KV_EXPORT int32_t apwdsf(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                         int32_t* pending, int32_t pendingCapacity, int32_t* pendingCount);

// Commands 63 (mode 2, a triangulated surface; 2D a polyface of triangles)
// and 65 (mode 3, a closed terrain solid) of the points of selected
// figures, confirmed by a double click or Enter. 0; 1 a buffer or the
// point list is full or the triangulation failed; 2 no points or nothing
// made; 10 no work memory.
KV_EXPORT int32_t apnmm(int32_t mode, int32_t* source, int32_t* event, double* buffer, int32_t capacity,
                        int32_t* words);

// Commands 24 and 33: a revolution surface (29; 2D 10029 about a centre
// point) of a base figure of apipl, or solid (33) of a parent of apipm,
// about an axis, rows 9 (degrees) and 41; parent and axis in either order
// under "APIPS"/"APIPV". 0 (words 0 when ended without a record; event -1
// and message 12 when the check ran out of room); 1 too small a buffer; 2
// the record does not expand or its program is missing; 6 the solid in 2D;
// 10 no work buffer; a failing parent input's status.
KV_EXPORT int32_t aprgs(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t aprgv(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// Commands 23 and 32: a sweep surface (28 parallel, 36 rotated, 40 axis
// fixed with the work plane's Z; 2D +10000) or solid (32, 37, 41) of a
// parent moved along a guide, the kind by SweepGuideChoice (-1 under
// APIPM: axis fixed). With the alignment switch on the input given first
// is moved onto the last and turned about the sweep direction. Statuses as
// the revolutions, 4 the switch did not open, 6 also choice 2 in 2D.
// SweepGuideChoice is -1 and CancelPopupName empty after every exit.
KV_EXPORT int32_t aptgs(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t aptgv(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

KV_END_C

struct FigGenServices;
namespace kv::figgen {
// Puts the generators above into their slots.
void fillSolidSlots(FigGenServices& table);
// The revolution and sweep commands' menus and programs forgotten (found
// again by name).
void revSweepReset();
}  // namespace kv::figgen
