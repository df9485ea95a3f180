// Text records (44, 46, 47), dimension-line records (140-143, 149) and the
// converters of the older text and dimension records (42, 147), built from
// and read back into the figure settings (figset/settings.h).
//
// Records are runs of 8-byte words held as doubles; a header word holds the
// int32 element code and the int32 count of the words that follow. The 2D
// forms (FigDimMode 2) add 10000 to the codes and carry two coordinates per
// point. Capacities and out counts are in words, head word included; points
// are 3 doubles in the current coordinate system.
//
// Invariants
//  - A writer checks its room before it writes: a failing writer leaves the
//    output untouched; a too small output gives 1 with the words it needs
//    in the out count, every other failure an out count of 0.
//  - A reader of a stored record reads nothing past its header count and
//    refuses a record too short for its layout with a status.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// ---- text records ----
// A boxed text (44 / 10044) of TextSettings in `frame` (a6CoordSys3; in 2D
// the x, y of origin and X and Y axes), its box measured. 0; 10 no work
// buffer, 1 no room, 2 no text or not measurable, or the display
// conversion's code. *words 0 on failure.
KV_EXPORT int32_t apmjbbf(const double* frame, double* out, int32_t capacity, int32_t* words);
// A plain text (47 / 10047) of TextSettings. 0; 1 no room, 2 no text.
KV_EXPORT int32_t apPlainTextRecord(const double* frame, double* out, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apNewTextRecord(const double* frame, double* out, int32_t capacity, int32_t* words);

// ---- dimension-line writers ----
// A linear record (140) of n points with their signed distances from the
// dimension line (n doubles), the position point, the frame (12 doubles),
// the direction and the extension direction. 0; 2 n < 2; 1 no room.
KV_EXPORT int32_t apDimLineWrite(int32_t window, const double* points, int32_t n, const double* distances,
                                 const double* position, const double* frame, const double* direction,
                                 const double* extDirection, double* out, int32_t capacity, int32_t* words);
// The same wrapped into 149 with the linear value-text pattern. 0; 2 n < 2
// or the inner write failed; 1 no room.
KV_EXPORT int32_t apDimExtendedWrite(int32_t window, const double* points, int32_t n, const double* distances,
                                     const double* position, const double* frame, const double* direction,
                                     const double* extDirection, double* out, int32_t capacity, int32_t* words);
// An angle record (141): the arc point, a side point of each line, and the
// two lines (2 points each). 0; 2 the lines do not meet; 1 no room.
KV_EXPORT int32_t apDimAngleWrite(int32_t window, const double* arcPoint, const double* side1, const double* side2,
                                  const double* line1, const double* line2, double* out, int32_t capacity,
                                  int32_t* words);
// The same wrapped into 149. 0; 1 any failure.
KV_EXPORT int32_t apDimAngleExtendedWrite(int32_t window, const double* arcPoint, const double* side1,
                                          const double* side2, const double* line1, const double* line2, double* out,
                                          int32_t capacity, int32_t* words);
// A diameter (142) or radius (143) record of the picked point and a circle
// or arc element of elementWords words (10, 11 or 10010, 10011 by the
// form). 0; 2 not a circle or arc of the form; 1 no room.
KV_EXPORT int32_t apDimDiameterWrite(int32_t window, const double* picked, const double* element, int32_t elementWords,
                                     double* out, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apDimRadiusWrite(int32_t window, const double* picked, const double* element, int32_t elementWords,
                                   double* out, int32_t capacity, int32_t* words);
// The same wrapped into 149. 0; 1 any failure.
KV_EXPORT int32_t apDimDiameterExtendedWrite(int32_t window, const double* picked, const double* element,
                                             int32_t elementWords, double* out, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apDimRadiusExtendedWrite(int32_t window, const double* picked, const double* element,
                                           int32_t elementWords, double* out, int32_t capacity, int32_t* words);
// Splits a UTF-16 value text (length in bytes) at its last "%f" into prefix
// and suffix (capacities and lengths in bytes). 0; 2 a length or capacity of
// 0; 1 a part longer than its buffer (both lengths stored, nothing copied).
KV_EXPORT int32_t apDimValueTextSplit(const char16_t* text, int32_t length, char16_t* prefix, int32_t prefixCapacity,
                                      int32_t* prefixLength, char16_t* suffix, int32_t suffixCapacity,
                                      int32_t* suffixLength);
// The same on Shift-JIS bytes.
KV_EXPORT int32_t apDimValueTextSplitSjis(const char* text, int32_t length, char* prefix, int32_t prefixCapacity,
                                          int32_t* prefixLength, char* suffix, int32_t suffixCapacity,
                                          int32_t* suffixLength);
KV_EXPORT int32_t apSplitValueText(const char* text, int32_t length, char* prefix, int32_t prefixCapacity,
                                   int32_t* prefixLength, char* suffix, int32_t suffixCapacity, int32_t* suffixLength);

// ---- inward marker words ----
// The marker word's low int32 of a kind with an inward length: kind + 128
// in the low int16 and the length times `scale` (1 in record 20032, 10 in
// dimension records) truncated in the high 16 bits; the kind alone while
// inward is 0.
KV_EXPORT int32_t packInwardSettings(int32_t kind, int32_t inward, float inwardLength);
KV_EXPORT int32_t packInwardRecord(int32_t kind, int32_t inward, float inwardLength);

// ---- linear dimension builders ----
// From n picked points and a position of the dimension line, measured along
// the work plane's X (aphsp1), its Y (aphsp2) or a given direction (aphsp4).
// 0; 10 no work buffer, 2 n < 2, 3 a zero direction, or the writer's code.
// The Twin forms write the extended record.
KV_EXPORT int32_t aphsp1(int32_t window, const double* points, int32_t n, const double* position, double* out,
                         int32_t capacity, int32_t* words);
KV_EXPORT int32_t aphsp2(int32_t window, const double* points, int32_t n, const double* position, double* out,
                         int32_t capacity, int32_t* words);
KV_EXPORT int32_t aphsp4(int32_t window, const double* points, int32_t n, const double* position,
                         const double* direction, double* out, int32_t capacity, int32_t* words);
KV_EXPORT int32_t aphsp1Twin(int32_t window, const double* points, int32_t n, const double* position, double* out,
                             int32_t capacity, int32_t* words);
KV_EXPORT int32_t aphsp2Twin(int32_t window, const double* points, int32_t n, const double* position, double* out,
                             int32_t capacity, int32_t* words);
KV_EXPORT int32_t aphsp4Twin(int32_t window, const double* points, int32_t n, const double* position,
                             const double* direction, double* out, int32_t capacity, int32_t* words);

// ---- settings taken from a dimension element ----
// mode non-zero: saves DimSettings into DimSettingsSaved and takes the
// settings of the record (140-143, 149, either form); mode 0 restores the
// saved settings. 0; 2 (azerr 2) for another code or a damaged record,
// nothing changed.
KV_EXPORT int32_t apDimSettingsFromElement(int32_t mode, const double* record);
KV_EXPORT int32_t apDimSettingsSwap(int32_t mode, const double* record);
// The first extension-line length of a linear record (140, 10140). 0; 2
// another code or a damaged record (*gap not written).
KV_EXPORT int32_t apDimExtGapFromRecord(const double* record, double* gap);
KV_EXPORT int32_t apDimExtGap(const double* record, double* gap);

// ---- converters of older records ----
// Each works from a copy of the source, so the output may overlap it.
// 0; 5 another code or a damaged record, 1 no room, 10 no work buffer;
// *words 0 on failure.
// An old text (42 / 10042) as a plain text (47 / 10047).
KV_EXPORT int32_t apmcnv(const double* source, double* out, int32_t capacity, int32_t* words);
// An old dimension line (147 / 10147) as a linear record (140 / 10140).
KV_EXPORT int32_t apOldDimConvert(const double* source, double* out, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apOldDimCnv(const double* source, double* out, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apDimCnv(const double* source, double* out, int32_t capacity, int32_t* words);
KV_EXPORT int32_t apscnv1(const double* source, double* out, int32_t capacity, int32_t* words);
// The text-attribute record (46) of an old text or dimension line.
KV_EXPORT int32_t apmzcnv(const double* source, double* out, int32_t capacity, int32_t* words);

KV_END_C
