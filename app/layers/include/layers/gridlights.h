// What the view windows ask of the layers for their grid and lights: the
// figures of the model's grid-axis layers redrawn after a window's grid was
// rebuilt, and the OpenGL lights of the drawing's light sources placed and
// configured in the current context.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Redraws, in window, the figures of every model layer of name class 1
// (grid axes), group by group in list order up to its first group without
// a cell.
KV_EXPORT void cwRedrawGridAxes(int32_t window);
// Places the lights of state 1 (position and direction) in the current GL
// context; run after a window's view matrices are loaded.
KV_EXPORT void awPlaceLights(void);
// Configures the ambient model and every light with a GL number in the
// current GL context from the lights' figures (cjSetGlLights).
KV_EXPORT void awSetupLights(void);

KV_END_C
