// The 2.5D data of a JWW drawing: texts that carry heights and pipe sizes,
// collected into a height-point and a pipe-point table for one import.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

#ifdef __cplusplus
inline constexpr int32_t kJwwHeightPoints = 20000;
inline constexpr int32_t kJwwHeightValues = 11;
inline constexpr int32_t kJwwPipePoints = 20000;
inline constexpr int32_t kJwwPipeValues = 6;
#endif

// Values of point i start at the sum of the counts of points 0 to i-1.
struct HeightPointTable {
    int32_t count;
    int32_t used;  // values stored
    double x[20000], y[20000];
    int32_t layer[20000];   // 16 group + layer
    int32_t values[20000];  // values of each point, 1 to 11
    int32_t oblique[20000];
    double value[20000 * 11];
    int32_t spheres;
    int32_t sphere[20000];
};

struct PipePointTable {
    int32_t count;
    int32_t used;
    double x[20000], y[20000];
    int32_t layer[20000];
    int32_t values[20000];  // 6 circular pipes, 5 ducts
    double value[20000 * 6];
};

KV_BEGIN_C

// Reads the two strings of a 2.5D text record (base and start point read)
// into a height or pipe point at ((x + ox) scale, (y + oy) scale). 0; 1 a
// failed read or empty content; 2 the table is full (nothing added).
KV_EXPORT int32_t bjw25dText(int32_t file, const unsigned char* record, HeightPointTable* heights,
                             PipePointTable* pipes, double scale, double levelFactor, double ox, double oy);

KV_END_C
