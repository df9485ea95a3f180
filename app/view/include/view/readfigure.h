// The view core's read of a figure whole into a caller's buffer.
#pragma once
#include <cstdint>

namespace kv::view {

// The stream of figure key (a7ReadFigure) into buffer, at most capacity
// words, *words of them: 0; 1 more room needed (a composite cut short or a
// full buffer, *words 0; the reader is left at the figure's end); else the
// reader's failure. azerr is left as it was.
int32_t readFigure(int32_t key, double* buffer, int32_t capacity, int32_t* words);

}  // namespace kv::view
