// SXF dimensions as the drawing's own dimension records: a dimension
// extension (10149) holding the dimension-line element (10140 linear,
// 10141 angular, 10142 diameter, 10143 radius) and the format of its value
// text. The drawing draws the dimension from these parameters. Elements
// go into a caller's stream of 8-byte words with a capacity in words;
// nothing is written past it.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// What every dimension-line element carries besides its geometry.
typedef struct SxfDimCommon {
    const double* attr;  // the text-attribute element, its header included
    double frame[6];     // text position, x axis, y axis
    double textHeight;
    int32_t kindWord;  // low 16 bits the arrow kind, high 16 bits its distance value
    float arrowLength, arrowWidth;
    int32_t decimals;
    int32_t textMode;  // 0 no own text, 2 its own text, 3 the ditto mark
    double value;
} SxfDimCommon;

// The drawing's arrow kind of an SXF arrow type (0 to 11) in a column (0,
// 1, 2 for the placements, 129 and 130 for placement + 128): 0; 2 with
// kind 0 when there is no entry.
int32_t bkiDimArrowKind(int32_t type, int32_t column, int32_t* kind);
// The arrow length and width of a kind (above 128: less 128) at an SXF
// arrow scale. 0.
int32_t bkiDimArrowSize(int32_t kind, double scale, float* length, float* width);
// The kind word: the kind, and above 128 the low 16 bits of the distance
// value in the high half.
int32_t bkiDimKindWord(int32_t kind, int32_t distance);

// The number and its format of a value text: digits, a point and the
// thousands commas make the number, whose place in the format is "%f".
// format holds 256 bytes (at most 255 format bytes and a NUL); digits
// after the 18th are dropped; the number is read in the C locale. 0.
int32_t bkiValueFormat(const char* text, char* format, int32_t* formatLength, double* value, int32_t* decimals);

// The circle element 10010 of centre (cx, cy) and radius rho. 0; 1 no room.
int32_t bkiCircleRec(double cx, double cy, double rho, double* out, int32_t capacity, int32_t* written);

// The dimension-line elements. line: S, the line direction and the
// extension direction (6 doubles); points: dimension point 1, its text
// position, dimension point 2 (6 doubles). 0; 1 when they do not fit.
int32_t bkiDimLinRec(const SxfDimCommon* common, double offset, const double* line, const double* points,
                     double extension1, double extension2, double* out, int32_t capacity, int32_t* written);
// direction: the line's unit direction; circle: centre and radius.
int32_t bkiDimDiaRec(const SxfDimCommon* common, const double* direction, const double* circle, double* out,
                     int32_t capacity, int32_t* written);
int32_t bkiDimRadRec(const SxfDimCommon* common, const double* direction, const double* circle, double* out,
                     int32_t capacity, int32_t* written);
// points: the text point on the arc T, the centre C and the line ends A and B.
int32_t bkiDimAngRec(const SxfDimCommon* common, double radius, const double* points, double* out, int32_t capacity,
                     int32_t* written);

// The dimension extension 10149 of a dimension-line element, two flag
// bytes and a format of formatLength bytes. 0; 1 when it does not fit.
int32_t bkiDimExtension(const double* dimLine, int32_t flag0, int32_t flag1, int32_t formatLength, const char* format,
                        double* out, int32_t capacity, int32_t* written);

// The builders, from the records of sfc/records.h. 0 with *written; 1 when
// the extension does not fit; 2 a base-point code outside 1 to 9; 3 an
// unknown font number, an arrow without a kind or any other failure.
int32_t bkiDimLinFig(const void* record, double* out, int32_t capacity, int32_t* written);
int32_t bkiDimDiaFig(const void* record, double* out, int32_t capacity, int32_t* written);
int32_t bkiDimRadiusFig(const void* record, double* out, int32_t capacity, int32_t* written);
int32_t bkiDimAngFig(const void* record, double* out, int32_t capacity, int32_t* written);

KV_END_C
