// DXF colours, line types and weights as attribute elements (colour 74,
// line type 73, line width 76), an entity's common groups, and the object
// frame of an extrusion direction. Attribute words are 32-bit units: an
// element is its code, its count of 8-byte words, then the payload.
#pragma once

#include <stdint.h>

#include "hlwaz/export.h"

struct DxfRgb {
    uint8_t r, g, b;
};

KV_BEGIN_C

// The colour of a DXF colour number 0-256 (components 0-255).
KV_EXPORT DxfRgb bdColourTableEntry(int32_t number);

// Each writes its element (colour 6 units, line type and width 4) into out:
// 0 written; 1 nothing written (the layer's or the block's value applies).
KV_EXPORT int32_t bdColorElement(int32_t colour, int32_t* out);
KV_EXPORT int32_t bdLineTypeElement(const char* name, int32_t* out);
KV_EXPORT int32_t bdLineWidthElement(int32_t weight, int32_t* out);

// One group of an entity: 0 consumed; -1 not a common group; 5 no room in
// the words; 10 group 60 = 1 (the entity is invisible); 19 the layer name
// cannot be formed. *layer is written by group 8 only.
KV_EXPORT int32_t bdCommonGroup(int32_t code, const char* value, int32_t* words, int32_t capacity, int32_t* count,
                                int32_t* layer, double* extrusion);

// The axes of the arbitrary axis rule for the normal n.
KV_EXPORT void bdArbitraryAxis(const double* n, double* xAxis, double* yAxis);
// The placement frame and the object coordinate system (a6CoordSys3 each)
// of an extrusion direction, a rotation in degrees and three mirror signs.
// 0; 1 (azerr 1, nothing written) the direction is shorter than the
// kernel's length tolerance.
KV_EXPORT int32_t bdOcsFrame(const double* extrusion, double rotation, const double* mirror, double* placement,
                             double* ocs);

// The attribute words of layer entry i. 0; 5 capacity below 14 (count 0).
KV_EXPORT int32_t bdLayerAttrSet(int32_t layer, int32_t* words, int32_t capacity, int32_t* count);
// The overriding set merged into the base set. 0; 5 base capacity below 14.
KV_EXPORT int32_t bdMergeAttrSet(int32_t* base, int32_t capacity, int32_t* count, const int32_t* over,
                                 int32_t overCount);

KV_END_C
