// Closed loops around a clicked point: the contact rules that trim the
// current element of a trace and orient the next ones, the loop tracer over
// the elements a view window shows, the closed-loop figure command, and the
// search of the elements that touch a small box around a point.
//
// Working forms of the trace (2D element streams, 8-byte words): the
// segment [10005 | 4] start, end; the arc [10011 | 8] start, end, centre,
// signed radius (positive counter-clockwise), one further word.
//
// Invariants
//  - The tracer restores the kernel tolerance and the expansion engine's
//    option 17 on every exit, and never writes past the caller's capacity.
//  - A contact at the current element's start is never a contact.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Contact rules of C (the current element) with K: SS segment-segment, SA
// segment-arc, AS arc-segment, AA arc-arc. *cut 1: C's end moved to the
// contact point; *take 1: K changed to start there (reversed when it has to
// leave to C's left). 0; 2 (azerr 2) C or K of another kind, nothing
// changed.
KV_EXPORT int32_t bgPolCrossSS(double* c, double* k, int32_t* cut, int32_t* take);
KV_EXPORT int32_t bgPolCrossSA(double* c, double* k, int32_t* cut, int32_t* take);
KV_EXPORT int32_t bgPolCrossAS(double* c, double* k, int32_t* cut, int32_t* take);
KV_EXPORT int32_t bgPolCrossAA(double* c, double* k, int32_t* cut, int32_t* take);

// Segments, polylines, arcs and circles (2D or 3D, composites entered) as 2D
// working segments and arcs in out (capacity words); other records passed
// over. 0 with *words; 1 (azerr 1) out full.
KV_EXPORT int32_t bgPolFlatten(const double* in, int32_t n, double* out, int32_t capacity, int32_t* words);
// The next element of the window whose box overlaps box (6 doubles; x and y
// used), expanded as the window shows it into buffer. *more the scan cursor
// (0 starts; 0 on return when none follows); *key the element. 0 with
// *words (0: none left); 1 (azerr 1) the expansion did not fit; 2 (azerr 2)
// it failed.
KV_EXPORT int32_t bgPolFetch(int32_t window, const double* box, double* buffer, int32_t capacity, int32_t* words,
                             int32_t* more, int32_t* key);
// The closed loop of segments and arcs around a point (3 doubles, current
// coordinate system) clicked in view window: one tidied boundary element,
// on the window's work plane (2D view coordinates in a sheet window). 0
// with *words (0: no loop around the point); 1 out full or the trace found
// no way on; 2 too many candidates; 10 no memory; 11 an element the lift
// does not know; 12 the lift failed; a fetch failure's status. Also azerr.
KV_EXPORT int32_t bgpol(int32_t window, const double* point, double* out, int32_t capacity, int32_t* words);

// Command 86: a click inside a region bounded by lines and arcs gives that
// region: mode 1 a face with normal (25) around the loop, or in a sheet
// window a 2D face without normal (10026); other modes the loop itself.
// 0 (words 0 when the user ended); 1 (azerr 1) the buffer is too small; 2
// (azerr 2) the loop has no normal.
KV_EXPORT int32_t apcloop(int32_t mode, int32_t* source, int32_t* event, double* buffer, int32_t capacity,
                          int32_t* words);

// The records among ids (idCount) whose elements touch the box of half-width
// x around point (current system), as view window 1 shows them; each record
// once. 0 with *foundCount; 1 (azerr 1) more than capacity touch (the first
// capacity kept); 2 (azerr 2) a touch test failed.
KV_EXPORT int32_t bglchk(const double* point, double x, const int32_t* ids, int32_t idCount, int32_t* found,
                         int32_t capacity, int32_t* foundCount);

KV_END_C
