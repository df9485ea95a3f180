// The SXF annotation features: TEXT, LABEL and the four dimension kinds,
// converted within bkiFeature's frame (layer, attributes, bracket) by the
// text, leader and dimension builders.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The converters: (record, out layer cell, stream, capacity, out words) ->
// 0; 1 no room; 2 the attributes failed; 3 the builder failed otherwise.
// A TEXT carries only its colour.
int32_t bkiText(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
int32_t bkiDimLin(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
int32_t bkiDimDia(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
int32_t bkiDimRad(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
int32_t bkiDimAng(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);
// A label: its arrow attribute (none for a code outside 1 to 11) and the
// leader.
int32_t bkiLabel(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written);

// The leader of a label (SxfLabelRecord) with its text when it has one.
// 0; 1 the leader does not fit; 2 the text or the polyline was not built
// (a polyline of more than 255 vertices among them).
int32_t bkiLabelFig(const void* record, double* out, int32_t capacity, int32_t* written);

// The drawing's arrow kind of an SXF label arrow code: 0; 2 with kind 0
// for a code outside 1 to 11.
int32_t bkiArrowKind(int32_t code, int32_t* kind);
// The arrow length and second size of a kind at an SXF arrow size: 0; 3
// when its class has no rule.
int32_t bkiArrowSize(int32_t kind, double size, float* length, float* second);

KV_END_C
