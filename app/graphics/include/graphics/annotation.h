// Annotation generators of the expansion engine: label series (186, 10186)
// and captioned colour grids (187), expanded into texts, faces and lines;
// line-end markers (arrowheads, dots, ticks, boxes) at the ends of curves.
//
// Generators take (element, output, room in 8-byte words, words written);
// 0 or a status also left in azerr: 1 no room, 2 a label or caption that
// cannot be made, 5 a damaged element, 10 no work storage.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT int32_t agcsrb(const double* element, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t agfcsrb(const double* element, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t aghan(const double* element, double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t aghan_g(const double* element, double* out, int32_t room, int32_t* written);

// ---- line-end markers ----
// One marker, 12 bytes as the arrow attribute (87) and the dimension records
// hold it: kind 0 none, 1-17 a shape, kind + 128 the shape mirrored (pointing
// away from the line) with an optional extension line of `extension` tenths
// of a drawing unit; size along the line and width across it in paper units
// (kinds 10 and 13: width is an angle in radians).
struct ArrowMarker {
    int16_t kind;
    uint16_t extension;
    float size;
    float width;
};

// The marker at tip pointing toward ref (2D points) as 2D primitives; sizes
// divided by scale (the view scale factor, or 1 for drawing units). Wrapped
// in an arrow group (10068, kind 87) while AgArrowGroupMode is above 0. 0, or
// 1 (azerr 1, 0 words) when out cannot hold it.
KV_EXPORT int32_t agArrowShape(const double* tip, const double* ref, const void* marker, double scale, void* out,
                               int32_t capacity, int32_t* outWords);
// How far the line is cut back under the marker, in the record's units.
KV_EXPORT void agMarkerExtent(const void* marker, double* extent);
// Cuts length off the start (fromEnd 0) or the end (1) of a 2D (dim not 3)
// or 3D point list of count doubles, measured along the end segment's
// direction; out may be points. *outCount doubles; 0 when the length is not
// positive, fewer than two points are given or the whole list is cut away.
KV_EXPORT void agPolyCutLength(int32_t fromEnd, int32_t dim, double length, const double* points, int32_t count,
                               double* out, int32_t* outCount);
// The markers (start, end: two records) of a segment, open polyline, arc or
// open Bezier, drawn into out and the element (the engine's copy) shortened
// in place under markers that cut. 0 or a status (also in azerr), 0 words.
KV_EXPORT int32_t agarrow(double* element, const float* markers, double* out, int32_t capacity, int32_t* outWords);

// ---- dimension value texts ----
// value as a length (kind 0), diameter (1, "φ" before), radius (2, "ｒ"
// before) or angle (3, "°" after) with decimals digits (negative: rounded to
// tens, hundreds, ...), under the engine's rounding (option 32), zero
// suppression (31) and separators (30), or in the format text of the
// dimension extension being expanded. A text block (int32 0, int32 byte
// length, the bytes) of at most 4 x capacity - 8 bytes at out, capacity in
// 4-byte units. 0, or 1 (azerr 1, nothing written) when the text exceeds
// 256 bytes (W: UTF-16, 128 characters); 2 (azerr 2, nothing written) for a
// value that is not finite or whose number alone exceeds that.
KV_EXPORT int32_t agDimValueText(double value, int32_t kind, int32_t decimals, void* out, int32_t capacity,
                                 int32_t* outLength);
KV_EXPORT int32_t agDimValueTextW(double value, int32_t kind, int32_t decimals, void* out, int32_t capacity,
                                  int32_t* outLength);

// ---- 3D dimensions ----
// The terminator of a dimension in drawing units: size (and width, but for
// the angle kinds 10, 13, 138, 141) divided by the view scale factor.
KV_EXPORT void agDimMarkerScale(const void* source, void* target);
// The linear dimension (140): value texts, extension and dimension lines and
// terminators, each part in its attribute bracket. 0, or 1 no room, 5 a
// damaged element, 9 a projection that fails, or a failing step's status.
KV_EXPORT int32_t agDimLinear(const double* element, double* out, int32_t capacity, int32_t* written);
// The angle dimension (141): value text at the arc's middle, terminators
// bent onto the arc, the arc about the legs' meeting point. 0 (also for a
// count of 31 or less: nothing), 9 the legs do not meet or the angle cannot
// be measured, or a failing step's status.
KV_EXPORT int32_t aghsua(const double* element, double* out, int32_t capacity, int32_t* written);
// The diameter (142) and radius (143) dimensions: value text, the line
// through the centre and its terminators. 0, or 1 no room, 5 another code or
// curve, or a failing step's status.
KV_EXPORT int32_t agDimCircle(const double* element, double* out, int32_t capacity, int32_t* written);
// Measured values frozen into the element (value mode 1 becomes 2): the
// segment lengths of a linear dimension (0, 9 a projection that fails) and
// the value of a diameter or radius dimension (0, 5 another code or curve).
KV_EXPORT int32_t agDimSegLengths(double* element);
KV_EXPORT int32_t agDimCircleValue(double* element);
// The angle of an angle dimension (0, 9 degenerate geometry).
KV_EXPORT int32_t agDimAngleValue(double* element);

// ---- 2D dimensions ----
// The 2D forms under the same rules: the linear (10140), angle (10141; 0
// and nothing for 20 words or fewer) and diameter and radius (10142, 10143)
// dimensions; words bounds what is read besides the element's count. 0, or
// 1 no room, 5 a damaged element, another code or curve, 9 a point without
// foot, legs that do not meet or an angle that cannot be measured, or a
// failing step's status (also in azerr).
KV_EXPORT int32_t agDimLinear2d(const double* element, int32_t words, double* out, int32_t capacity, int32_t* outWords);
KV_EXPORT int32_t agfhsa(const double* element, int32_t words, double* out, int32_t capacity, int32_t* outWords);
KV_EXPORT int32_t agDimCircle2d(const double* element, double* out, int32_t capacity, int32_t* outWords);
// Measured values frozen into 2D elements: segment lengths (0, 9 a point
// without foot, what was stored before it kept) and circle values (0, 5).
KV_EXPORT int32_t agDimSegLengths2d(double* element);
KV_EXPORT int32_t agDimCircleValue2d(double* element);

// ---- terminators of older drawings ----
// An old terminator (kind word, opening angle in degrees or size,
// length) as a marker, and back (kind word, size, third field); record is
// the 12 bytes written. Kinds beyond the tables are left as given.
KV_EXPORT void agMarkerFromOld(int32_t kindWord, float first, float second, void* record);
KV_EXPORT void agMarkerToOld(int32_t kindWord, float size, float width, void* record);
// Old-form terminators (types 0-17, not 8 or 9) at the first point (ends 1)
// or both ends of a 2D point list of count points; a the half opening angle
// in degrees, the diameter, side or marker size; b the barb length. 0, 1 no
// room, 5 a type not allowed, 12 an end without direction (also in azerr).
// The dimensions of older drawings, without brackets or group: linear (147,
// 10147), angle (151, 10151: 0 and nothing for 32, 2D 24, words or fewer)
// and diameter (152, 10152: nothing when the element ends with its curve).
// Old terminators and old-format value texts cut at 24 bytes; value fields
// the element does not hold show no text. 0, or 1 no room, 5 a damaged
// element or a curve that is neither circle nor arc, 9 degenerate geometry,
// 10 no work storage, or a failing step's status (also in azerr). The 2D
// forms leave outWords alone on failure.
KV_EXPORT int32_t agDimOldLinear(const double* element, int32_t words, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agDimOldDiameter(const double* element, int32_t words, double* out, int32_t capacity,
                                   int32_t* written);
KV_EXPORT int32_t aghvgl(const double* element, int32_t words, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agDimOldLinear2d(const double* element, int32_t words, double* out, int32_t capacity,
                                   int32_t* outWords);
KV_EXPORT int32_t agDimOldAngle2d(const double* element, int32_t words, double* out, int32_t capacity,
                                  int32_t* outWords);
KV_EXPORT int32_t agDimOldDiameter2d(const double* element, int32_t words, double* out, int32_t capacity,
                                     int32_t* outWords);
KV_EXPORT int32_t agOldTerminators(int32_t ends, const double* points, int32_t count, int32_t type, float a, float b,
                                   double* out, int32_t capacity, int32_t* outWords);

// ---- solids by height, and light sources ----
// A solid given a height (108) or a width and height (109, aghbr only) as
// the sweep record (32, 41) handed to the sweep generator, or written itself
// while option 0 is 1. 0, or 1 no room for the record, 5 a damaged element,
// another code or a zero direction, or the sweep generator's status.
KV_EXPORT int32_t aghir(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t aghbr(const double* element, double* out, int32_t capacity, int32_t* written);
// A light source (111): marker attribute, point, direction line and a wire
// body by kind (0 parallel, 1 point, 2 spot, 3 cylinder, 4 area), the bodies
// through the solid generators in lines-only mode. 0, or 1 no room or a
// body that fails, 5 a damaged element, or the box widening's status.
KV_EXPORT int32_t agLightSymbol(const double* element, double* out, int32_t capacity, int32_t* written);

// The figure of a point marker record (71: word 1 low the kind, high the
// size as a float) around point's x and y, as 3D line elements at z = 0:
// 1 plus, 2 cross, 3 square, 4 circle (a 24-gon), 5 triangle, 6 star (plus
// and cross), any other kind a point. capacity and *written in words. 0; 1
// (azerr 1, 0 words) not a marker record, a size not positive or no room.
KV_EXPORT int32_t agPointMarkFigure(const double* record, const double* point, double* out, int32_t capacity,
                                    int32_t* written);

// Installs the text geometry (texts, old texts, the simple generator,
// frames, backgrounds, path pieces), the label-series and colour-grid
// generators, the dimensions and the line-end markers into the engine's
// generator table, the graphics entries and the figure store's TrueType
// metrics.
KV_EXPORT void agStartAnnotationGenerators(void);

KV_END_C
