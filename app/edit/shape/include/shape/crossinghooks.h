// The curve edits' crossing search reaches the crossing computation through
// this seam, so that tests can record the pairs it is asked for; its
// default is this library's own b0gcrs (shape/crossings.h).
#pragma once
#include <cstdint>

namespace kv::shape {

struct ShapeCrossingHooks {
    // The crossings of two curve elements inside a view box (b0gcrs).
    void (*b0gcrs)(int32_t window, const double* rect, int32_t key1, const double* element1, const double* boxes1,
                   int32_t boxCount1, int32_t key2, const double* element2, const double* boxes2, int32_t boxCount2,
                   double* points, int32_t* records, int32_t capacity, int32_t* count, int32_t endMode1,
                   int32_t endMode2);
};

const ShapeCrossingHooks& crossingHooks();
// Null entries keep the real routine; nullptr puts it back (the library's
// reset does).
void setCrossingHooks(const ShapeCrossingHooks* hooks);

}  // namespace kv::shape
