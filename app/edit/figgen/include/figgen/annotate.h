// The annotation and building generators of the figure command line:
// dimensions, texts and leaders, hatching, boards, walls and solids. Each
// takes (source, event, buffer, capacity, words) as the curve generators do
// (curves.h), behind the mode arguments its commands put in front.
//
// Invariants
//  - Every exit takes the previews and highlights down, clears the
//    highlight slots, puts back the overlay mode and free height and clears
//    the guidance line.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Commands 38-41, 45, 46, 68, 73-75 and 79-84: a linear dimension (the
// figure settings' builders, code 140 or 149) along the work plane's X
// (kind 1), Y (2) or a picked auxiliary line (3); a negative kind chains up
// to 100 points. flags bit 0 shows the value, bit 1 picks the two measured
// elements first and wraps the dimension as a figure reference (code 146,
// count w + 2; the builder's w words; (2, first element) and (second
// element, 0)), clearing the selection. Always 0; words 0 when the user
// ended without a figure.
KV_EXPORT int32_t aphshn(int32_t kind, int32_t flags, int32_t* source, int32_t* event, double* buffer,
                         int32_t capacity, int32_t* words);

// Commands 42 and 76 (diameter, 142), 43 and 77 (radius, 143): the
// dimension of a picked circle or arc (one inside a face found too) placed
// in its plane; flag 1 shows the value. In the 2D form the measured value
// is frozen in and the value after the measured curve scaled by the
// drawing scale. Always 0; words 0 when ended without a figure.
KV_EXPORT int32_t aphdia(int32_t flag, int32_t* source, int32_t* event, double* buffer, int32_t capacity,
                         int32_t* words);
KV_EXPORT int32_t aphrad(int32_t flag, int32_t* source, int32_t* event, double* buffer, int32_t capacity,
                         int32_t* words);

// Commands 44 and 78: the angle dimension (141) between two legs, given by
// a picked arc (from its ends to its centre) or each by an auxiliary line
// (they must meet in one point), placed in the plane of the legs; flag 1
// shows the value. Always 0; words 0 when ended without a figure.
KV_EXPORT int32_t aphang(int32_t flag, int32_t* source, int32_t* event, double* buffer, int32_t capacity,
                         int32_t* words);

// Command 37: a boxed text (44; 2D 10044) of the text panel's settings
// (283, opened when closed and left open after a text), built in a frame
// turned by the text angle about the world Z axis and placed by
// apTextBoxPlace, or with the text-box switch on (TextBoxSwitch) by the
// parts placement (abtipa mode 11) moving the frame with the text and its
// outline, the text built again in the frame where it was placed (while
// that places nothing, apTextBoxPlace); the panel's events change the
// settings and the text is
// built again. 0 (words 0 when ended without a text); 3 (azerr 3) the
// panel cannot be opened; 10 (azerr 10) no room to work in.
KV_EXPORT int32_t apmojbs(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// Commands 70 (pick mode 0: a polygon entered through the polygon
// generator, FigGenServices.appln) and 85 (pick mode 1: a picked closed
// curve, face, surface or solid): a hatching of the hatch panel's settings
// (52, left open after a hatching), 130 (own line pattern), 136 (table
// pattern) or 134 (user hatch), over the boundary (a closed curve wrapped
// as a face 25 with its normal, 2D 10026). The picked elements go into the
// SourceElementList. 0 (words 0 when ended); 1 a figure cannot be read, the
// source list is full or the element does not fit; 2 no pattern loaded; 3
// the user-hatch list without a choice (message 21016, event -1); 4 no
// work areas; a failing input's status. The failures close the panel and
// let the listed elements go.
KV_EXPORT void apHatchSetPickMode(int32_t mode);
KV_EXPORT int32_t m_aphatch(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// The element picker of the generators: a click on an element of the
// mode's family (1 points, 2 curves, 3 faces and surfaces and marked texts)
// that is not a source of the command yet, the element under the cursor
// highlighted. keys[0] and *count 1 when one was taken; 0 after 999,
// cancel or another window's event. 2 (azerr 2) a mode outside 1-3; 3 no
// work memory.
KV_EXPORT int32_t apgtid(int32_t mode, int32_t* source, int32_t* event, int32_t* keys, int32_t capacity,
                         int32_t* count);

// Commands 25, 34 and 35 (resumable states 103, 105, 106): a picked curve
// raised along the work plane's Z axis by row 13 (104: geometry, Z, height;
// 108 the same), or thickened by rows 24 and 25 (106), one pending element
// a call, the last picked first; the elements go into the
// SourceElementList. 0; 3 (azerr 3) thicknesses summing to zero; 5 the
// source list is full; 6 the 2D form (event -1); a failing picker's
// status.
KV_EXPORT int32_t apHeightWall(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                               int32_t* pending, int32_t pendingCapacity, int32_t* pendingCount);
KV_EXPORT int32_t apHeightWall2(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                                int32_t* pending, int32_t pendingCapacity, int32_t* pendingCount);
KV_EXPORT int32_t apThickBoard(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                               int32_t* pending, int32_t pendingCapacity, int32_t* pendingCount);
// Command 36: a wall (109) along a polyline of the path input
// (FigGenServices.apipl): the polyline, its side vector (first segment x
// Z), Z, rows 22, 23 and 14. 1 capacity below 10; 2 the polyline's first
// segment is no segment, too short or along Z; 3 no expansion room; 6 the
// 2D form (event -1); the path input's status. Failures let the source go.
KV_EXPORT int32_t aphbr(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// The figure input programs: apipl runs "APIPL" (its commands 3-22 and 70
// the curve and polygon generators; 1, 2 and 80 the pickers of existing
// elements of solids.h), apipm "APIPM" (2-5 the face, extruded, sweep and
// revolution surface slots; 1 and 6 the pickers). The figure of the sub-command that ran last, words
// 0 when the input ended without one. A failing sub-command's status: 1 or
// 6 (apipl) or 1 (apipm) as it stands, else 2. Without its program (10023)
// 2, the program stack untouched.
KV_EXPORT int32_t apipl(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apipm(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
// Command 21 and APIPM's 2: a plane face of a base figure of apipl, 25
// (figure, normal towards the work plane's positive side) or 2D 10026
// (outline counter-clockwise); a circle or ellipse stays the face's one
// element; a face the planarity check refuses becomes a polyface (38 or
// 10038) of the planar pieces of its expansion. 0 (words 0 when nothing
// was made; event -1 and message 12 when no plane was found for want of
// room); 1 too small a buffer; 2 no plane; 10 no work buffer; apipl's
// status. Failures let the SourceElementList go.
KV_EXPORT int32_t appln(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// The segment command by the name the input programs give it.
KV_EXPORT int32_t apGenSegment(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

KV_END_C

struct FigGenServices;
namespace kv::figgen {
// Puts the generators above into their slots.
void fillAnnotationSlots(FigGenServices& table);
}  // namespace kv::figgen
