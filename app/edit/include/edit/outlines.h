// The edit inputs' outlines: overlays of the model display (view/dispoverlay.h)
// whose stream the edit commands keep, so that a move the overlay cannot
// shift exactly is rebuilt from it (b0OutlineMoveAnew), and the
// overlay mode the inputs batch their drawing with.
#pragma once

#include <cstdint>

#include "view/dispoverlay.h"

// aoOverlayAdd of the stream, kept under its id; 0 with *id, or the
// overlay's failure.
int32_t b0OutlineAdd(const double* stream, int32_t words, int32_t* id);
// aoOverlayErase of the id, its stream forgotten.
void b0OutlineErase(int32_t id);
// Redraws the kept stream of the id moved by the vector (aordp2); nothing
// when none is kept.
void b0OutlineMoveAnew(int32_t id, const double* vector);
// Frees the items of an overlay already taken off the screen (aoimgc), its
// stream forgotten.
void b0OutlineFree(int32_t id);

namespace kv::edit {

// The model display's overlay mode (0 off, 1 batching).
inline int32_t overlayMode()
{
    int32_t mode = 0;
    aoGetOverlayMode(&mode);
    return mode;
}

}  // namespace kv::edit
