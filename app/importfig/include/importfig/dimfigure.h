// Native dimension-line records (10140-10143) built from the blocks of
// imported DXF dimensions, so that an imported dimension is edited and
// redrawn like one the dimension commands made.
//
// The input (`DimBlockStream`) is the block's 2D element stream, attribute
// brackets (137, 138) included; the builders read its texts (10047, 10044),
// lines (10005, and the first two points of 10006) and arcs (10011). The
// value text's attributes and frame come from the block's first text; the
// shown value is the text's number where it differs from the measured one.
//
// Invariants
//  - The block is outside data: a record whose count runs past the stream
//    ends the walk there, and a text whose fields do not fit its record is
//    no text; nothing is read past n words.
//  - Nothing is written to out unless the whole result (the record and its
//    attribute bracket) fits outCapacity words (5 otherwise).
//  - Statuses, also in azerr: 0; 2 no text; 3 no arc through the arc point
//    (angular); 5 no room; 14 no work array.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Rotated (angle >= 0, radians) or aligned (angle -1) linear dimension;
// points P13, P14, P10, P11 (8 doubles); measurement the file's measured
// value, 0 when it gives none. The record 10140 of e + 32 words.
KV_EXPORT int32_t m_a8RST(const double* stream, int32_t n, const double* points, double angle, double measurement,
                          double* out, int32_t outCapacity, int32_t* outCount);
// Angular dimension; points: first leg (2 points), second leg (2), a point
// on the dimension arc, P11 (12 doubles). The record 10141 of e + 27 words.
KV_EXPORT int32_t m_a8RSTAgl(const double* stream, int32_t n, const double* points, double* out, int32_t outCapacity,
                             int32_t* outCount);
// Diameter and radius dimensions; points P10, P15, P11 (6 doubles). The
// records 10142 and 10143 of e + 22 words, each embedding its circle.
KV_EXPORT int32_t m_a8RSTDia(const double* stream, int32_t n, const double* points, double* out, int32_t outCapacity,
                             int32_t* outCount);
KV_EXPORT int32_t m_a8RSTRad(const double* stream, int32_t n, const double* points, double* out, int32_t outCapacity,
                             int32_t* outCount);

KV_END_C

#ifdef __cplusplus
#include <cstddef>

// The words of a dimension-line record as the builders fill it; e is the
// number of attribute words of its value text.
struct apDimLineRecord {
    double* words;
    int32_t e;

    // Words 1 to e+1: the text's attribute block; e+2 to e+7 its frame.
    double* textAttrBlock() const { return words + 1; }
    double* textFrame() const { return words + e + 2; }
    double* at(int32_t k) const { return words + e + k; }  // word e + k
};

// One point entry of a linear record: 7 words.
struct DimPointEntry {
    static constexpr int32_t kWords = 7;
    double dimPoint[2];
    double extLength;
    int32_t valueMode, pointFlag;
    double storedValue;
    double textOrigin[2];
};
static_assert(sizeof(DimPointEntry) == DimPointEntry::kWords * 8);

// The input of the builders: a block's stream and its words.
struct DimBlockStream {
    const double* words;
    int32_t n;
};
#endif
