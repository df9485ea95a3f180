// Attribute records: the line-type record of an old line-type number, the
// difference of two attribute lists, the material panel's changed
// attributes, the picture file of a part or texture, and the revert of a
// material panel control.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The line-type record (code 73) of a line-type number into out: (73 | 1 +
// ceil(n / 2)), (kind | n), the n dash values two to a word, every second
// one negated (gaps negative). Kinds: 1 solid, -1 a type of 2-10000, -2 of
// 10001-20000, 0 not listed (n 0). 0 (*total the words); 1 (azerr) no
// room; 2 (azerr) a negative number or capacity below 2. Nothing is
// written on failure.
KV_EXPORT int32_t apLineTypeRecord(int32_t number, double* out, int32_t capacity, int32_t* total);

// The records of attribute list A that B lacks or holds with other values
// (codes 71-87 compared by their own rules) into out, whole records only;
// a record with no room is left out.
KV_EXPORT void apAttrDifference(const double* a, int32_t lengthA, const double* b, int32_t lengthB, double* out,
                                int32_t capacity, int32_t* written);
// The material panel's set-1 records that set 0 lacks or holds otherwise.
KV_EXPORT void apChangedAttrs(double* out, int32_t capacity, int32_t* written);
// The same, the words written as the result.
KV_EXPORT int32_t apCurrentAttrs(double* out, int32_t capacity, int32_t* written);

// The internal-file number of the picture of a part or texture record (its
// figure through relation 5, a bitmap element of picture kind -5), 0 none.
KV_EXPORT void BBTCHK(int32_t record, int32_t* number);
// The same for the picture figure itself, read through `read`
// (a7ReadFigure's form): the buffer grows by 10000 words while the read
// stops short, up to 1,000,000 words, then gives 0.
typedef int32_t (*BbtchkReader)(int32_t figure, double* out, int32_t capacity, int32_t* length, int32_t* cursor);
KV_EXPORT void apPictureFileNumber(int32_t figure, int32_t* number, BbtchkReader read);

// Puts the control that raised a button (301) or list (309) event on
// sub-window `window` (54 material panel, 246 texture browser, shown) back
// to the attribute state in force.
KV_EXPORT void apMaterialPanelRevert(int32_t window, int32_t event);
KV_EXPORT void bcPanelRevert(int32_t window, int32_t event);

KV_END_C
