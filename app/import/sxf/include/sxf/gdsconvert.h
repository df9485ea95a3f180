// GDSII elements as one-element streams: BOUNDARY and BOX as closed
// polylines, PATH as its outline, TEXT as a text with its attribute record,
// SREF as a point member of the referenced structure's part and AREF as
// the array element around one. 3D for a model import, 2D (codes + 10000,
// two values a point) for a sheet import.
#pragma once
#include <stdint.h>

extern "C" {

// The dimension the converters write: 3 (the start value) or 2.
void blDimensionSet(int32_t dimension);
int32_t blDimensionGet(void);

// Each converter reads from *pos (the record after the element's start)
// to its ENDEL within an image of size bytes and writes the element at the
// start of out (capacity 8-byte words); *length its words, *layer and
// *datatype the element's values (0 when absent). Results: 0; 1 out too
// small; 2 no work memory for the values or points; 3 malformed (points,
// an open BOUNDARY, an AREF name over 400 bytes, damaged records); 4
// incomplete (no XY, SNAME or STRING, a zero column or row count, the
// structure ending before ENDEL); 5 a PATH outline refused; 11 SREF, AREF:
// no part of that name, nothing written.
int32_t bliBoundary(const unsigned char* image, int32_t size, int32_t* pos, double* out, int32_t capacity,
                    int32_t* length, int32_t* layer, int32_t* datatype);
int32_t bliBox(const unsigned char* image, int32_t size, int32_t* pos, double* out, int32_t capacity, int32_t* length,
               int32_t* layer, int32_t* datatype);
int32_t bliPath(const unsigned char* image, int32_t size, int32_t* pos, double* out, int32_t capacity, int32_t* length,
                int32_t* layer, int32_t* datatype);
int32_t blitxt(const unsigned char* image, int32_t size, int32_t* pos, double* out, int32_t capacity, int32_t* length,
               int32_t* layer, int32_t* datatype);
int32_t bliSref(const unsigned char* image, int32_t size, int32_t* pos, double* out, int32_t capacity, int32_t* length,
                int32_t* layer, int32_t* datatype);
int32_t bliAref(const unsigned char* image, int32_t size, int32_t* pos, double* out, int32_t capacity, int32_t* length,
                int32_t* layer, int32_t* datatype);

// The array element of part for columns x rows at the three points
// (x, y each), angle in radians, magnification and reflection: 31 words in
// 3D, 20 in 2D. 0, or 1 when capacity is short.
int32_t bliArefMake(int32_t part, const int32_t* points, int32_t columns, int32_t rows, double angle,
                    double magnification, int32_t reflected, double* out, int32_t capacity, int32_t* length);

// The placement code (1 to 9) of a PRESENTATION word's low byte.
int32_t blTextPlacement(int32_t lowByte);

// The import's status bits: 1 an element was lost, 2 pieces of a repaired
// face were dropped. Setting 0 clears them; other bits are added.
int32_t blStatusGet(void);
void blStatusSet(int32_t bits);

// The import's target: kind 1 (sheet, 2D, layer names after the prefix,
// at most 41 bytes up to its NUL less trailing blanks) or 3 (model, 3D).
void blTargetSet(int32_t kind, const char* prefix);

// Converts the elements of one structure, from the record after its
// STRNAME, into figures of part, gathered per GDSII layer up to 50000
// words, a figure for every reference. 0 at the structure's end; 1 an
// element that cannot be read or converted; 14 no conversion array.
int32_t bliCrC(const unsigned char* image, int32_t size, int32_t position, int32_t part);
// The next element converted into out: 0 (length may be 0), -1 at ENDSTR,
// ENDLIB or HEADER (position left there), or 1 out too small, 4 a record
// over 100 words outside an element, 510 BOUNDARY or BOX, 512 PATH, 516
// TEXT, 518 SREF, 519 AREF.
int32_t blElement(const unsigned char* image, int32_t size, int32_t* position, double* out, int32_t capacity,
                  int32_t* length, int32_t* layer, int32_t* datatype);
// Files one element stream as a figure of part on its GDSII layer; *entry
// and *figure the new ones (0 when appended). 0, the figure store's code,
// or 1 when the layer cannot be had.
int32_t blFileElement(int32_t part, double* stream, int32_t length, int32_t datatype, int32_t layer, int32_t* entry,
                      int32_t* figure);
// The drawing layer "Layer<number>" (after the sheet prefix) of the target
// kind: flag 1 made without entering the kind's list, 0 entered (and made
// again when its name went). 0, 1 not made, 2 no member set.
int32_t blLayer(int32_t flag, int32_t number, int32_t* layer, int32_t* members);
// Makes the per-layer table cover number (steps of 64). 0, or 1 no memory.
int32_t blLayerTableGrow(int32_t number);
// Frees the per-layer table and forgets the last part (the import's end).
void blLayerTableFree(void);

}  // extern "C"
