// The hatch pattern table: the patterns of HATCHING.DAT, read at start-up
// and freed at the end, and the text form of the shipped patterns that the
// build compiles into that file.
//
// A pattern is a run of 8-byte words: a header word (int32 pattern number
// from 1 | int32 unit mode, 2 when stored as 0), then its line records of
// 7 + k words each: angle (radians), origin x, origin y, the two spacings,
// (float width | 0), (73 | k), (int32 line type | int32 n dash values), and
// k - 1 words of n float dash values, two to a word.
//
// HATCHING.DAT (little-endian): int32 capacity, int32 count n, n int32 line
// counts, n int32 word counts, then the words of each pattern in turn.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#include <string>
#include <vector>

#include "hlwaz/export.h"

struct HatchPattern {
    int32_t lines = 0;
    std::vector<double> words;  // header word included
    float scale[2] = {1.0f, 1.0f};
    char pictureName[10] = {};  // "zhatch" and the 3-digit number, NUL ended
};

struct HatchPatternTable {
    int32_t capacity = 0;
    std::vector<HatchPattern> patterns;
};

// The compiled form read from bytes: 0, or 2 when the bytes are damaged (a
// count above the capacity or negative, a pattern of no words, a line
// record running past its pattern, bytes missing or left over); `out` is
// then empty. The scale pairs start at 1.0; a unit mode of 0 reads as 2.
KV_EXPORT int32_t apHatchTableDecode(const unsigned char* bytes, size_t size, HatchPatternTable* out);
// The compiled form of a table (capacity at least the count).
KV_EXPORT void apHatchTableEncode(const HatchPatternTable& table, std::vector<unsigned char>* out);
// The text form: 0, or 3 with the 1-based number of the first bad line in
// *badLine (and a reason in *why when given).
KV_EXPORT int32_t apHatchSourceParse(const char* text, size_t size, HatchPatternTable* out, int32_t* badLine,
                                     std::string* why);

// The program's table. Load: 0; 2 the file exists but is damaged or cannot
// be read; 3 there is no file (no source is compiled at start-up): the
// table is left empty.
KV_EXPORT int32_t apHatchTableLoad(const char* path);
KV_EXPORT void apHatchTableFree(void);
// A table built elsewhere (compiled from a source) becomes the program's,
// its patterns' picture names given by their numbers.
KV_EXPORT void apHatchTableAdopt(HatchPatternTable* table);
KV_EXPORT const HatchPatternTable* apHatchTableCurrent(void);
// The words of table pattern `number` (from 1) without its header: 0; 2 a
// number outside the table; 1 the output is too small (*count the words
// needed).
KV_EXPORT int32_t apHatchTableLines(const HatchPatternTable* table, int32_t number, double* out, int32_t capacity,
                                    int32_t* count);
#endif
