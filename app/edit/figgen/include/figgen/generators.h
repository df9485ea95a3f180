// The direct figure generators of the command line. Each takes (source,
// event, buffer, capacity, words), runs its own input loop on the point
// input, shows what it would build as a preview overlay and writes one figure
// into the buffer. Source: -n view window n, a positive number a control
// (290 the parameter table); event: the last event code.
//
// Returns 0 (words 0 when the user ended or cancelled, or the event of a
// control left for the command line) or a status: 1 (azerr 1) the buffer is
// too small for the figure, checked before any input; 6 (azerr 6, event -1)
// the generator needs the 3D form.
//
// Invariants
//  - Every exit takes the preview down, puts back the overlay mode, frees the
//    height constraint, removes the generator's parameter rows and clears the
//    guidance line.
//  - Two points closer than the kernel tolerance never define a radius or a
//    direction: such input shows nothing and the stage asks again.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Command 1: a point (code 2, 4 words; 2D 10002, 3 words).
KV_EXPORT int32_t apGenPoint(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
// Command 2: a point inside an attribute bracket with its own marker (kind 3,
// size 2.7): 10 words (2D 9).
KV_EXPORT int32_t apGenMarkerPoint(int32_t* source, int32_t* event, double* buffer, int32_t capacity,
                                   int32_t* words);
// Command 16: a regular polygon (code 124, 12 words; 2D 10124, 7 words) by its
// centre and a radius point or the radius row (key 1); corners from key 8.
KV_EXPORT int32_t apGenPolygon(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
// Command 17: a regular polygon (code 124, 12 words) by its centre, a vertex
// and a third point that fixes its plane; the radius shows in row 0. A
// cancel steps back one point. 3D only.
KV_EXPORT int32_t apGenPolygon3P(int32_t* source, int32_t* event, double* buffer, int32_t capacity,
                                 int32_t* words);
// Command 20: a move-rotate generated line (code 20, 20 words) at one point,
// the rest from rows 11, 10, 6, 7 and 41. 3D only.
KV_EXPORT int32_t apGenMoveRotLine(int32_t* source, int32_t* event, double* buffer, int32_t capacity,
                                   int32_t* words);
// Command 30: a sphere (code 128, 12 words) by its centre and a surface point
// or the radius row (key 2); roughness from key 41. 3D only.
KV_EXPORT int32_t apGenSphere(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

// The rectangle on three points: a, b fix the first side's line, c the
// second side's length; out 12 doubles (four corners). 0; 1 when a and b
// coincide.
KV_EXPORT int32_t apRectFrom3Points(const double* a, const double* b, const double* c, double* out);

// The dispatch table's older names.
KV_EXPORT int32_t appnt1(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t appnt2(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t appgon(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t appgon3(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t aphelix(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apsphr(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words);

KV_END_C

struct FigGenServices;
namespace kv::figgen {
// Puts the generators built here into their slots of the table.
void fillGeneratorSlots(FigGenServices& table);
}  // namespace kv::figgen
