// The view core's read of a figure whole into a caller's buffer, and of
// points between a window's frame system and the work frame.
#pragma once
#include <cstdint>

namespace kv::view {

// The stream of figure key (a7ReadFigure) into buffer, at most capacity
// words, *words of them: 0; 1 more room needed (a composite cut short or a
// full buffer, *words 0; the reader is left at the figure's end); else the
// reader's failure. azerr is left as it was.
int32_t readFigure(int32_t key, double* buffer, int32_t capacity, int32_t* words);

// count points in place between window n's frame system and the document's
// work frame (toWork 1 into the work frame); unchanged when the window has
// no frame system. azerr is left as it was.
void workFramePoints(int32_t n, double* points, int32_t count, int32_t toWork);

}  // namespace kv::view
