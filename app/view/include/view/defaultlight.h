// The light a window gets while no light table is bound: the lights a new
// drawing is given (one parallel light lit through GL light 0, white, and a
// white ambient light of intensity 0.3).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// The default light element (code 111, 29 words) and ambient light element
// (code 112, 4 words) into the caller's arrays of 8-byte words.
KV_EXPORT void awDefaultLightElement(double light[29]);
KV_EXPORT void awDefaultAmbientElement(double ambient[4]);
// Applies both to the current GL context (nothing without one); the light's
// direction is taken in the model view then loaded.
KV_EXPORT void awApplyDefaultLights(void);

KV_END_C
