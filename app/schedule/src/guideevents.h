// The event reader the guide-line input and the task dialog share: the
// point input (a pick when capacity is above 0) unless a test set one, Enter
// as the end event and Esc as a right press.
#pragma once
#include <cstdint>

namespace kv::schedule {

void guideReadEvent(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count);

}  // namespace kv::schedule
