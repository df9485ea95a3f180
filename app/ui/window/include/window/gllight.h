// Lights and materials: an element's attribute records become the
// renderer's attribute state, light records the state of OpenGL lights.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

// A line-end mark of the drawing state: kind 0 (none) to 13, size, third value.
struct LineEndMark {
    int32_t kind = 0;
    float size = 0;
    float third = 0;
};

// The renderer's attribute state (its DrawState): one per program, written
// by ajwSetMaterial for the element being compiled and by the attribute
// records the renderer plays; read by the renderer's drawers.
struct GlAttrState {
    float colour[4] = {0, 0, 0, 1};  // CurrentColour
    int32_t colourRecord[4] = {};  // LastColourRecord: w1 and w2 of the last colour record
    int32_t backgroundColour = 0;  // a colour record named colour 103
    int32_t markerKind = 0;        // PointMarkKind
    float markerSize = 0;          // PointMarkSize
    int32_t lineType = 0;          // LineType
    int32_t fill[3] = {};          // FillMode, FillPattern, FillAux
    float lineWidth = 0;           // CurrentLineWidth (paper mm; 0 one pixel)
    float ambient[4] = {0, 0, 0, 1};
    int32_t ambientSet = 0;
    float diffuse[4] = {0, 0, 0, 1};
    int32_t diffuseSet = 0;
    float specular[4] = {0, 0, 0, 1};
    float emission[4] = {0, 0, 0, 1};
    LineEndMark lineEndStart, lineEndEnd;
    int32_t textureOn = 0;         // TextureOn
    int32_t textureNumber = 0;     // TextureNo
    uint32_t textureObject = 0;
    int32_t textureTranslucent = 0;  // the texture's image has an alpha channel
    int32_t texCoordMode = 0;      // 0 eye plane, 1 object plane, 2 sphere map
    int32_t texPlaneMapping = 0;   // 0 the texture frame turns onto each face, 1 one projection for all
    int32_t texPlanesSet = 0;      // 1 once the face drawers loaded the planes; cleared by record 83
    double texParams[2] = {};      // TexCoordParams: S and T sizes,
    double texPlanes[12] = {};     // and the texture frame (origin, U, V, normal)
    float edge[3] = {};            // colour 121 of "NORIXCOL"
    int32_t colourList = 0;        // ColourList: the list that sets the current colour, 0 set directly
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
