// The editors of the transform mode for dimension records. bqh140 takes a
// linear dimension (140 / 10140) handed over by the mode and changes the
// mode's working stream in place: points, the dimension line and moved
// value texts dragged, points added and deleted from the popup "変形",
// properties changed in panel 177 and exact coordinates typed into the
// numeric entry panel. Each committed change is one revert step of the mode.
//
// Invariants
//  - Every way out puts back the saved dimension settings, the motion
//    switch, the overlay mode, the height mode and state, the hold flag, the
//    entry panel, the guidance line and the program stack.
//  - A refused or cancelled change leaves the stream word for word as it
//    was at the press; so does result 9 (a failed crossing).
//  - After -1 (a point added or deleted, or the class table stale) the
//    event is -1 too: the mode rebuilds its table from the stream.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The nine arguments of a transform editor (BqEditorFn). 0 the event left
// for the mode; 7 and 8 the command fetch reported 2 or 4; 9 an extension
// line does not meet the dimension line; -1 the figure's structure changed.
KV_EXPORT int32_t bqh140(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// The angular dimension (141 / 10141): the arc point (its radius) and a
// moved value text dragged, panel 177 of kind 1. Records whose lines do not
// meet are not edited. 0; 5 the change buffer replaced the record and the
// mode's class table is stale.
KV_EXPORT int32_t bqh141(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);
// The diameter and radius dimensions (142, 143 and their 2D forms): the
// centre (moving the circle or arc), the dimension point (rescaling it about
// the centre) and a moved value text, panel 177 of kind 2. A record that
// embeds neither circle nor arc is not edited. 0; 5 as bqh141.
KV_EXPORT int32_t bqh142(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// A dimension wrapped in an extension (149 / 10149), edited through its
// inner kind's editor with panel 182 (kinds 0 to 3) and the wrapper's
// rounding, display and value-text pattern; work level and messages under
// "bqh149". The result of the inner kind's editor; 1 (event -1, source 0)
// for an inner record that is none of 140 to 143, nothing touched.
KV_EXPORT int32_t bqh149(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);
KV_EXPORT int32_t bqh149Entry(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                              int32_t* source, int32_t* event, double* point, int32_t* pickedId);
// The three inner kinds: as bqh140 (program "BQH149", its own popup ids),
// as bqh141, and as bqh142 (panel kind 2 diameter, 3 radius).
KV_EXPORT int32_t bqh149Linear(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                               int32_t* source, int32_t* event, double* point, int32_t* pickedId);
KV_EXPORT int32_t bqh149Angle(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                              int32_t* source, int32_t* event, double* point, int32_t* pickedId);
KV_EXPORT int32_t bqh149DiaRad(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                               int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// One dimension-point step of a diameter or radius record at index: U
// toward p (3 doubles), the circle or arc scaled about its centre to the
// new radius with its sign kept, the value text's axes taken from a trial
// record written into trial (trialCapacity words). 0; 1 p within the
// length tolerance of the centre; 2 the trial record not written (U and
// the element changed, the frame not); 3 (azerr 3) a refused record or
// one over neither circle nor arc.
KV_EXPORT int32_t bqsnScaleRadial(double* stream, int32_t length, int32_t index, const double* p, double* trial,
                                  int32_t trialCapacity);

// Test hook: the crossing of two lines p + s d and q + t e in dim axes
// into out (3 doubles); non-zero when they do not meet. null puts the
// kernel's crossing back.
typedef int32_t (*BqsnCrossFn)(int32_t dim, const double* p, const double* d, const double* q, const double* e,
                               double* out);
KV_EXPORT void bqsnSetCrossing(BqsnCrossFn cross);

KV_END_C
