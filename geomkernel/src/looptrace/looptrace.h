// Private to the loop families: the tracer without touching azerr, so that
// callers can fold its status into their own codes.
#pragma once
#include <cstdint>

namespace kv::a6 {

int32_t traceSegments(const double* segments, int32_t n, double* points, int32_t* counts,
                      int32_t* loops, int32_t pointCapacity, int32_t loopCapacity,
                      int32_t* total);

// Bridges the holes, in the order given, into the outer loop: the loop that
// bridgeHole gives one hole at a time, through an index instead of a scan
// per hole. rooms[i % 2]: the points that hole i's merge may fill. 0, 1, 2
// or 10 as bridgeHole, -1 when the outline needs the plain path.
int32_t bridgeHoles(const double* outer, int32_t nOuter, const double* const* holes,
                    const int32_t* counts, int32_t nHoles, const int32_t* rooms, double* out,
                    int32_t* count);

}  // namespace kv::a6
