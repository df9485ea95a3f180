// What the shape edits take from elsewhere: the crossing computation (bound
// to this library's own `b0gcrs` at start-up; tests put a recording double
// in) and the materials' texture-link clean-up. One late-bound table; each
// entry starts on the neutral default its comment names.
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
    // Cleans the texture links of a figure that took new attributes.
    // Missing: nothing.
    void (*bctkln)(int32_t figure);
};

// Installs the table (null, or a null entry: the default).
void b0SetShapeServices(const ShapeServices* services);
const ShapeServices& b0ShapeServices(void);

}  // extern "C"

namespace kv {
// The entries of the table still on their defaults, in order.
std::vector<LateEntry> unboundEntries(const ShapeServices& table);
}  // namespace kv
