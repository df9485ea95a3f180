// What the shape edits take from elsewhere: the crossing computation (bound
// to this library's own `b0gcrs` at start-up; tests put a recording double
// in). One late-bound table; each entry starts on the neutral default its
// comment names. The texture links, texture mapping and material panel come
// from the materials table (materials/api.h), the exchange records the
// clipboard copy and paste write and read from the exchange format's
// (qvf/api.h).
#pragma once
#include <stdint.h>

#include <vector>

#include "hlwaz/latebound.h"

extern "C" {

struct ShapeServices {
    // The crossings of two curve elements inside a view box (b0gcrs).
    // Missing: no crossings (*count 0).
    void (*b0gcrs)(int32_t window, const double* rect, int32_t key1, const double* element1, const double* boxes1,
                   int32_t boxCount1, int32_t key2, const double* element2, const double* boxes2, int32_t boxCount2,
                   double* points, int32_t* records, int32_t capacity, int32_t* count, int32_t endMode1,
                   int32_t endMode2);
};

// Installs the table (null, or a null entry: the default).
void b0SetShapeServices(const ShapeServices* services);
const ShapeServices& b0ShapeServices(void);

}  // extern "C"

KV_LATE_TABLE_OF(ShapeServices);
