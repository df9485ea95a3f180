// The light table under a schedule scope and the OpenGL lights: the lights'
// figures are read under selection keys in the document's work frame and
// handed to the light table of the lights and materials.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Refreshes the light table under the selection keys: n < 0 the scope of
// the first open view window, else the single key `key` with count n. Every
// light with an OpenGL light is read, whatever its state, and its OpenGL
// light set from what was read (on, off, placed) in the views. 0, or the
// status of a failed light read (keys and target restored).
KV_EXPORT int32_t cjLightsUpdate(int32_t key, int32_t n);
// cjLightsUpdate(t, 1).
KV_EXPORT int32_t cjApplyLightsAtTime(int32_t t);
// Sets the OpenGL ambient model and every light with an OpenGL number.
KV_EXPORT void cjSetGlLights(void);
// Every light of the drawing with an OpenGL number switched off in OpenGL
// (the table keeps its states), so that a picture can be lit by lights of
// its own; cjLightsRestore (cjSetGlLights) puts them back.
KV_EXPORT void b0LightsOff(void);
KV_EXPORT void cjLightsRestore(void);

KV_END_C
