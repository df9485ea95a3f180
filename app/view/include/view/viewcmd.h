// The view commands of the view input loop, by command number.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Carries out view command `number` for window n with the loop's arguments
// (kinds 1 int32, 2 float, 3 double); an unknown number or a missing window
// leaves the event as it is. 0.
KV_EXPORT int32_t awViewCommand(int32_t number, int32_t n, int32_t* source, int32_t* event, double* point,
                                void* const* arguments, const int32_t* kinds, int32_t count);

}  // extern "C"
