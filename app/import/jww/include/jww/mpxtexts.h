// The MPX texts ("TEXT", "NUMTEXT") and linear dimensions ("DIM"): a text
// group into a boxed text (44) with its text attribute (46), a dimension
// group into a linear dimension (140) carrying its text's attribute.
//
// Results: 0; 5 no room, a joined text past its buffer, or (dimensions) an
// empty or blank text; 10 a read came short; 11 an empty or blank text;
// 90 a dimension of a kind other than 1 and 2.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "jww/dmpxin.h"
#include "jww/mpxentities.h"

#ifdef __cplusplus
inline constexpr int32_t kMpxTextBytes = 4096;
#endif

KV_BEGIN_C

// The font map the text attributes look names up in (null: none). Reset
// by bjmUseTables.
KV_EXPORT void bjmUseFonts(const MpxFontMap* fonts);

// Record 4 and the further records of a text group whose head and records
// 2 and 3 are read: the insertion point, the X and Y directions turned by
// the text's angle (a further quarter turn for vertical text), the box
// size, the dimension-text byte, the joined string (widened when the
// header's habaHankaku is 1.0) with its length, the records read here and
// the number of a "NUMTEXT".
KV_EXPORT int32_t bjmTextRecords(int32_t file, const MpxRecord* head, const MpxRecord* record2,
                                 const MpxRecord* record3, double* point, double* xDirection, double* yDirection,
                                 double* box, int32_t* dimensionByte, char* text, int32_t size, int32_t* length,
                                 int32_t* records, double* number);
// The text-attribute element of a text into out. 0; 5 no room.
KV_EXPORT int32_t bjmTextAttr(const MpxRecord* head, const MpxRecord* record2, const MpxRecord* record3, double* out,
                              int32_t capacity, int32_t* words);

KV_MPX_CONVERTER(bjmText);
KV_MPX_CONVERTER(bjmDimension);

KV_END_C
