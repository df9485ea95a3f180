// What the guide-line input and the task dialog share. The event reader: the
// point input (a pick when capacity is above 0) unless a test set one, Enter
// as the end event and Esc as a right press.
#pragma once
#include <cstdint>

namespace kv::schedule {

void guideReadEvent(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count);

// The words of a point mark at point (3 doubles) in colour rgb: a point in
// an attribute bracket with a marker of kind 3, size 3, written at out.
enum { kGuideMarkWords = 13 };
void writeGuideMark(const double* point, const float* rgb, double* out);

}  // namespace kv::schedule
