// The placing generators of the figure command line: columns (one click,
// nine anchors, an inclination, a series at the grid crossings of a box),
// grid planes (one, dragged, or a series at a spacing), beams along two
// points or grid segments, the scale-dependent union of a picked element,
// and the interactive placement of a boxed text.
//
// The protocol is the generators' (source, event, buffer, capacity, words;
// see generators.h); resumable ones also take the command line's pending
// list, its capacity and count, and serve one pending entry a call without
// asking for input, the last entry first.
//
// Invariants
//  - Every exit puts back the overlay mode, the height mode (1, free), the
//    button-release switch, the hold flag and the guidance line, and takes
//    every preview and rubber band down.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Commands 49-51: a prism (125) over a square (117), circular (119) or
// H-steel (122) column section, 25 words (H-steel 27). pending: points of 3
// doubles, pendingCapacity in points, *pendingCount points. 0 (also outside
// 3D: event -1 and nothing done); 1 (azerr 1) capacity below the record.
KV_EXPORT int32_t apGenSquareColumn(int32_t* source, int32_t* event, double* buffer, int32_t capacity,
                                    int32_t* words, double* pending, int32_t pendingCapacity,
                                    int32_t* pendingCount);
KV_EXPORT int32_t apGenRoundColumn(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                                   double* pending, int32_t pendingCapacity, int32_t* pendingCount);
KV_EXPORT int32_t apGenHColumn(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                               double* pending, int32_t pendingCapacity, int32_t* pendingCount);
// The placement input the column generators share: buffer holds the
// prepared record (*words long); on return the placed column, or *words 0.
KV_EXPORT int32_t apColumnInput(int32_t* source, int32_t* event, double* buffer, int32_t* words, double* pending,
                                int32_t pendingCapacity, int32_t* pendingCount);
// A changed parameter key applied to a column record on the work plane
// (origin, X, Y, Z) so that the chosen anchor stays put. 0; 1 not a column
// record (or no axis polyline); 2 a key it does not handle.
KV_EXPORT int32_t apColumnBuild(const double* plane, int32_t key, double* column);

// Commands 54 (kind 0, normal along x) and 55 (kind 1, along y): a grid
// plane [24 | 6] point, unit normal. pending: points of 3 doubles,
// pendingCapacity in words, *pendingCount planes. 0; 1 (azerr 1) capacity
// below 7; 6 (azerr 6, event -1) not in 3D.
KV_EXPORT int32_t aptori(int32_t kind, int32_t* source, int32_t* event, double* buffer, int32_t capacity,
                         int32_t* words, double* pending, int32_t pendingCapacity, int32_t* pendingCount);

// The interactive part of the beam generators: record prepared by the
// caller (*words its length; 37 outer, the section element next), filled
// with the anchored start, the beam frame, the section sizes and the path.
// pending: segments of 6 doubles, *pendingCount segments. 0 (*words 0 when
// the input ended without a beam).
KV_EXPORT int32_t apBeamPlace(int32_t* source, int32_t* event, double* record, int32_t* words, double* pending,
                              int32_t pendingCapacity, int32_t* pendingCount);
// The anchor the beam section sits on (1-9, 2 at start; 0 the section
// origin).
KV_EXPORT extern int32_t apBeamAnchor;

// Command 61: the scale-dependent union (129) of a picked element's display
// geometry, scaled about the pick by the window's display scale. 0; 1
// (azerr 1) the geometry does not fit; 3 it cannot be read; 5 the source
// list is full.
KV_EXPORT int32_t apGenScaleUnion(int32_t* source, int32_t* event, double* buffer, int32_t capacity,
                                  int32_t* words);

// The text's frame from the points: mode 1 position p1, 2 and the direction
// to p2, 3 and the box corner p3; a box size the text settings leave free
// (mode not 3) is taken from the points and remembered there. 0; 1 nothing
// done.
KV_EXPORT int32_t apTextBoxFrame(int32_t mode, int32_t window, const double* p1, const double* p2, const double* p3,
                                 double* text, int32_t words);
// Places the boxed text stream (words long; a 44 or 10044 text first) by a
// first point, a drag and a box corner, with a preview of the text and its
// frame. The placed text comes back in text. 0; 10 no work copy; a failing
// point input's status.
KV_EXPORT int32_t apmojbbox(double* text, int32_t words, int32_t* source, int32_t* event);

// The older names of the dispatch table and of the beam templates.
KV_EXPORT int32_t apcolsq(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                          double* pending, int32_t pendingCapacity, int32_t* pendingCount);
KV_EXPORT int32_t apcolrd(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                          double* pending, int32_t pendingCapacity, int32_t* pendingCount);
KV_EXPORT int32_t apcolh(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                         double* pending, int32_t pendingCapacity, int32_t* pendingCount);
KV_EXPORT int32_t apBeamInput(int32_t* source, int32_t* event, double* record, int32_t* words, double* pending,
                              int32_t pendingCapacity, int32_t* pendingCount);
KV_EXPORT int32_t apscun(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apTextBoxPlace(double* text, int32_t words, int32_t* source, int32_t* event);

KV_END_C
