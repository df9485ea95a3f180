// The coordinate axes and the grid range's frame of a view window as the
// first 34 words of its gathered records.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Words of the block awAxesBlock writes.
constexpr int32_t kAxesBlockWords = 34;

// Three segments of +-h along the work frame's axes (h half the grid
// range's larger side) in the current coordinate system, then the grid
// range's rectangle (closed polyline) carried from n's work plane into
// model coordinates: kAxesBlockWords words at out, which the caller sizes.
KV_EXPORT void awAxesBlock(int32_t n, double* out);

}  // extern "C"
