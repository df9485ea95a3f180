// Private to the loop families: the tracer without touching azerr, so that
// callers can fold its status into their own codes.
#pragma once
#include <cstdint>

namespace kv::a6 {

int32_t traceSegments(const double* segments, int32_t n, double* points, int32_t* counts,
                      int32_t* loops, int32_t pointCapacity, int32_t loopCapacity,
                      int32_t* total);

}  // namespace kv::a6
