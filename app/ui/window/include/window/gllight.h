// Lights and materials: an element's attribute records become the
// renderer's attribute state, light records the state of OpenGL lights.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

// The renderer's attribute state of the element being compiled (one per
// program, overwritten by each ajwSetMaterial; read by the renderer).
struct GlAttrState {
    float colour[4] = {0, 0, 0, 1};
    int32_t colourRecord[4] = {};  // w1 and w2 of the last colour record
    int32_t backgroundColour = 0;  // a colour record named colour 103
    int32_t markerKind = 0;
    float markerSize = 0;
    int32_t lineType = 0;
    int32_t fill[3] = {};          // kind and two parameters
    float lineWidth = 0;
    float ambient[4] = {0, 0, 0, 1};
    int32_t ambientSet = 0;
    float diffuse[4] = {0, 0, 0, 1};
    int32_t diffuseSet = 0;
    float emission[4] = {0, 0, 0, 1};
    int32_t textureOn = 0;
    int32_t textureNumber = 0;
    uint32_t textureObject = 0;
    int32_t texCoordMode = 0;
    int32_t texCoordValue = 0;
    int32_t texGen = 0;
    double texParams[2] = {};
    double texPlanes[12] = {};
    float edge[3] = {};            // colour 121 of "NORIXCOL"
    int32_t colourList = 0;        // shared material list of the element's colour
};
GlAttrState& ajwAttrState();

extern "C" {
// Applies attribute records (code, count of 8-byte words, payload), length
// in 32-bit units. Emission and shininess go to OpenGL at once.
KV_EXPORT void ajwSetMaterial(const int32_t* records, int32_t length);
// light >= 0: GL_LIGHT0 + light from a light record; -1: the light model's
// ambient from an ambient light record. Records are arrays of 8-byte words.
KV_EXPORT void ajwSetLight(int32_t light, const void* record);
// With positional: GL_POSITION (position, 1) and GL_SPOT_DIRECTION; without:
// GL_POSITION (-direction, 0).
KV_EXPORT void ajwSetLightPosition(int32_t light, int32_t positional, const double* direction,
                                   const double* position);
}
