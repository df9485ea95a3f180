// The curve generators of the figure command line: polylines, circles,
// arcs, rectangles, ellipses and Bezier curves. Each takes (source, event,
// buffer, capacity, words) as the direct generators do (generators.h),
// writes its element in the form FigDimMode selects (3D, or the 2D form:
// code + 10000, two coordinates a point) and carries parameter key 41's
// roughness in the curves that have the word (the last payload word of
// circles, arcs and ellipses, the first of Bezier curves).
//
// Returns 0 (words 0 when the user ended or cancelled) or a status: 1
// (azerr 1) the buffer is too small, checked before any input (and for each
// further point of a polyline); 6 (azerr 6, event -1) the
// generator needs the 3D form.
//
// Invariants
//  - Every exit takes the previews, highlights and temporary elements down,
//    puts back the overlay mode, the height (a height fixed before the
//    command stays fixed) and the rubber band, removes the generator's
//    parameter rows and clears the guidance line.
//  - Two points closer than the kernel tolerance never make an edge, a
//    radius or a direction: such input is passed over.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The highlight slots A, B and C the figure commands show a picked element,
// a line or a polyline through (the polylines use A): overlay id, its word
// count and the figure shown (null none). A command clears id and count when
// it erases the overlay, so the display reset after a view change shows what
// stands.
struct ApHighlightSlot {
    int32_t id;
    int32_t words;
    const double* figure;
};
KV_EXPORT extern struct ApHighlightSlot apHighlightSlots[3];
// The slots' overlays erased and registered again (after a view window's
// display reset); a slot whose registration fails is emptied.
KV_EXPORT void apRestorePreviews(void);

// Commands 4 and 5: an open (code 6) or closed (code 8) polyline of at most
// 100 points; key 48 fixes each new segment's length.
KV_EXPORT int32_t apcdo(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apcdc(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// Commands 6, 7, 8: a circle (code 10, 12 words; 2D 10010, 7 words with a
// signed radius) through three points, by centre and radius (key 1), and in
// the plane of a third point (3D only).
KV_EXPORT int32_t apcir(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apcirr(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apcir3(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// Commands 11 and 12: an arc (code 11, 15 words; 2D 10011, 9 words, the
// radius negative for a clockwise arc) through three points or with key 34's
// fan angle, and by centre, start and end (keys 1 and 34).
KV_EXPORT int32_t aparc(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t aparcc(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// Command 13: an ellipse (code 12, 16 words; 2D 10012, 10 words) by centre,
// first-axis point and a third point; keys 4 and 5 the radii.
KV_EXPORT int32_t apeln(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// Commands 14 and 15: a rectangle as a closed polyline (code 8, 16 words;
// 2D 10008, 11 words) by two corners on the work plane, or by a corner, a
// direction and the opposite corner; keys 45 (along Y) and 46 (along X).
KV_EXPORT int32_t aprect(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t aprectr(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// Commands 18 and 19: an open (16) or closed (17) Bezier curve through at
// most 100 points.
KV_EXPORT int32_t apbzlo(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apbzlc(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// Commands 9 and 10: a circle (as commands 6-8 write it) touching one
// auxiliary line, centred on the cursor (3D with key 1 fixed: of that
// radius on the cursor's side), or touching two through the cursor (key 1
// fixed: of that radius in the cursor's corner). The picked lines stand in
// highlight slots A and B; key 1 takes the measured radius.
KV_EXPORT int32_t apcil1(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apcil2(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// Commands 59 and 60: picked curves (segments, open polylines, arcs,
// elliptic arcs, open Bezier curves, 18 and open composites) chained end to
// end into an open (22) or closed (23) composite, composites picked
// flattened into their pieces; a closing segment closes 23 where the ends
// do not meet. One piece stays itself (apcmpc: an open polyline becomes
// code 8). The picked elements go into the SourceElementList. 1 (azerr 1)
// also when apcmpc's closing segment does not fit.
KV_EXPORT int32_t apcmpo(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apcmpc(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// Command 66: the band of a path drawn on the path input's command line
// (FigGenServices.apipl), offset by key 20 and key 21 in the window's work
// plane by the band builder (agblbv): its elements, which apip hands on one
// a call. 2 (azerr 2) no path buffer; else the status of either service.
KV_EXPORT int32_t apcdo2(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// Command 67: a segment (5; 2D 10005) on the middle line of two picked
// line figures or a point and a line, from the foot of a first point to
// the projection of a second. 1 (azerr 1) capacity too small; 2 a picked
// figure cannot be read; 10 no work arrays.
KV_EXPORT int32_t apmlin(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// The piece of a curve element (composites walked piece by piece) nearest
// to point, with the segment of it: *piece the 0-based word of the piece's
// header, *segment that of the segment's start point, nearest 3 doubles
// (z 0 in 2D), *distance, *found 0 when no piece gives a point. Only point
// lists (codes 5-9 and their 2D forms) give points; other pieces are
// passed over.
KV_EXPORT void b0NearestPiece(const double* curve, const double* point, int32_t* piece, int32_t* segment,
                              double* nearest, double* distance, int32_t* found);

// The names the other pieces use.
KV_EXPORT int32_t apRectInput(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apGenLoop(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apGenLoop2(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apGenCircle2(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apGenCircle3(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apGenTraceOpen(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apGenTraceClosed(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apGenArcLine(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

KV_END_C

struct FigGenServices;
namespace kv::figgen {
// Puts the curve generators into their slots (commands 4-15, 18, 19, 59,
// 60, 66 and 67).
void fillCurveSlots(FigGenServices& table);
}  // namespace kv::figgen
