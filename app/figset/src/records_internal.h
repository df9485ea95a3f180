// What the record sources share inside the library.
#pragma once
#include <cstdint>

namespace kv::figset {

// The frame at `at`: 12 doubles, or in the 2D form origin x, y, X x, y,
// Y x, y of the 12 given. Returns the words written.
int32_t putFrame(double* at, const double* frame, bool flat);

}  // namespace kv::figset

namespace kv::figset {

// The linear writer and the total words of its record for n points.
int32_t linearWrite(const double* points, int32_t n, const double* distances, const double* position,
                    const double* frame, const double* direction, const double* extDirection, double* out,
                    int32_t capacity, int32_t* words);
int32_t linearTotal(int32_t n);

}  // namespace kv::figset
