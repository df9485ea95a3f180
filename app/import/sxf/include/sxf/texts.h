// SXF texts as the drawing's boxed texts, the text attribute they and the
// dimensions share, and the polyline and leader writers of the labels.
// Elements are written in their 2D form into a caller's stream of 8-byte
// words with a capacity in words; nothing is written past it.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The text-attribute element 10046 (count g + 4, g = the font name's words):
// kind flag, direction code (0 horizontal, 3 vertical), program base-point
// code and slant flag as bytes, then height, width, spacing, two further
// singles, an int and the font name of nameLength bytes. 0 with *written;
// 1 when the g + 5 words do not fit.
int32_t bkiTextAttr(int32_t kindFlag, int32_t directionCode, int32_t basePoint, int32_t slantFlag, float height,
                    float width, float spacing, float further1, float further2, int32_t furtherInt, int32_t nameLength,
                    const char* name, double* out, int32_t capacity, int32_t* written);

// The boxed text 10044 around the text-attribute element attr: position,
// x and y axes, box size, three flag bytes and the text of textLength
// bytes. 0 with *written; 1 when its words do not fit.
int32_t bkiBoxedTextRec(const double* attr, double x, double y, const double* xAxis, const double* yAxis,
                        double boxWidth, double boxHeight, int32_t flag0, int32_t flag1, int32_t flag2,
                        int32_t textLength, const char* text, double* out, int32_t capacity, int32_t* written);

// The program's base-point code of an SXF one (1 to 9): 0; 2 with code 1
// for any other.
int32_t bkiBasePoint(int32_t sxfCode, int32_t* programCode);

// The size of one character of a text whose whole extent is total: mode 1
// over its characters, mode 0 over its bytes taken in pairs; an empty text
// keeps the total. 0, or 1 without a text.
int32_t bkiCharSize(const char* text, double total, int32_t mode, double spacing, float* size);

// The name of the first font table entry of the number that is shorter
// than size - 1 bytes: 0 with *length; 1 (azerr 1) with length 0.
int32_t bkiFontName(int32_t number, char* name, int32_t size, int32_t* length);

// The characters of a Shift-JIS text (a lead byte and the byte after it
// are one). 0, or 1 without a text.
int32_t bkiCharCount(const char* text, int32_t* count);
// 0 for a Shift-JIS lead byte, else 9.
int32_t bkiIsDbcsFirst(int32_t byte);

// A text record (SxfTextRecord) as a boxed text. 0 with *written; 1 no
// room; 2 the text attribute was not built.
int32_t bkiTextFig(const void* record, double* out, int32_t capacity, int32_t* written);

// The open polyline 10006 of a record holding a vertex count at offset 16
// and X and Y arrays at 24 and 64 (SxfPolylineRecord). 0; 1 when 2n + 1
// words do not fit; 3 a count beyond its arrays.
int32_t bkiPolylineRec(const void* record, double* out, int32_t capacity, int32_t* written);

// The leader 10139 of an optional text element (null: none) and a
// polyline element. 0; 1 when its words do not fit.
int32_t bkiLeaderRec(const double* text, const double* polyline, double* out, int32_t capacity, int32_t* written);

// The arrow class of one of the drawing's arrow kinds (the rule its sizes
// follow). Always 0; a kind without a class leaves *arrowClass alone.
int32_t bkiArrowClass(int32_t kind, int32_t* arrowClass);

KV_END_C
