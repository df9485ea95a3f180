// Printed textures: which textured faces print their image, the vertex
// order the transfer needs, and the image mapped onto the face.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// A face stream copied into out; *flag 1 when a textured point list in it
// is a rectangle in the drawing plane with coordinates inside the unit
// square. 0; 1 out full, 2 an element it does not take, 3 damaged (azerr).
KV_EXPORT int32_t awTexRectFilter(const double* frame, const double* stream, int32_t words, double* out,
                                  int32_t capacity, int32_t* outWords, int32_t* flag);
// A 2D face stream copied with every textured point list starting at its
// top-left texture corner. 0; 1 out full, 2 an element it does not take.
KV_EXPORT int32_t brzrot(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* outWords);
// The texture image onto one device quadrilateral of count (x, y, u, v)
// vertices (only 5: four corners and the closing one).
KV_EXPORT void brdtex(int32_t texture, const int32_t* vertices, int32_t count);

}  // extern "C"
