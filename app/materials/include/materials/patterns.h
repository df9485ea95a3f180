// The line-type and hatch pattern lists and their lookups.
//
// Line types by number: 1 the plain line, 2-99 the first class, 100-199
// the second, 200-10000 the third, 10001-20000 dash patterns. A pattern
// is int32 words: n + 1, the total length (float), n segment lengths
// (float; a negative one a gap). The stipple list's entry 0 is line type
// 1; entry k + 1 is the stipple of pattern-list entry k. The hatch-pattern
// list holds the patterns of the hatch table, entry i (from 1) pattern i:
// its number, then its data words.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

struct LineTypeStipple;
struct LineTypeListsRecord;

extern "C" {

// The display list of a first- or second-class line type's stipple; 0
// none.
KV_EXPORT int32_t bcLineTypeList(int32_t lineType);
// The kind (1 stipple, 2 dash pattern, 3 pattern) and data of a line type
// into out (capacity int32). 0; 1 (azerr 1) not listed: the solid stipple
// (1, 1, 65535); 2 (azerr 2) out too small.
KV_EXPORT int32_t bcLineTypeData(int32_t lineType, int32_t* out, int32_t capacity);
// The stipple of a line type: kind 1 (line type 1) or 3 (a listed pattern
// with a stipple), its repeat factor and 16-bit pattern. 0; 1 (azerr 1)
// anything else: the solid stipple (1, 1, 0xFFFF).
KV_EXPORT int32_t bcGetLineTypeDef(int32_t lineType, int32_t* kind, int32_t* factor, int32_t* pattern);
// The stipple list as the renderer compiles it, *count entries.
KV_EXPORT LineTypeStipple* bcLineTypeTable(int32_t* count);
// The line type whose pattern matches n lengths: *out its number, 1 for
// one length, 0 none. Mode 0 takes deviations up to 0.1, others the best.
// 0; 2 n < 1.
KV_EXPORT int32_t m_bclchk(int32_t mode, int32_t n, const float* values, int32_t* out);
KV_EXPORT int32_t bcLineTypeMatch(int32_t n, const float* values, int32_t* out);
// The first-class line type whose stipple matches count bits (from the
// top) of a dash pattern of unit length. 0; 2 (azerr 2) none.
KV_EXPORT int32_t bcMatchLineBits(uint32_t bits, int32_t count, float unit, int32_t* out);
// The first pattern-list entry of n lengths each equal to the given within
// the square of the length tolerance; 1 for one length, 0 none. 0; 2 n < 1.
KV_EXPORT int32_t bcLineTypeExact(int32_t n, const float* values, int32_t* out);
// Hatch-list entry i's data words into out. 0; 1 (azerr 1) out too small;
// 2 (azerr 2) i outside the list or no room at all.
KV_EXPORT int32_t bcHatchPattern(int32_t i, double* out, int32_t capacity, int32_t* count);
// The hatch-list entry a hatching element (130, 136 or their 2D forms)
// carries: *out its number, 0 none. 0; 2 (azerr 2) not a hatching, or its
// pattern offset outside the element.
KV_EXPORT int32_t bcHatchListIndex(const double* element, int32_t* out);
// Each line list 50 entries and the pool 400 words larger. 0; 1 no memory.
KV_EXPORT int32_t bcGrowPatternLists(void);
// The hatch-pattern list emptied. 0.
KV_EXPORT int32_t bcFreeHatchList(void);

}  // extern "C"

namespace kv::materials {

// The lists taken as the tables start (the stipple list holding the solid
// line alone) and given back at the end.
void startPatternLists();
void freePatternLists();
// The loaders' entries: a pattern (n lengths) under a line-type number of
// classes 1-3 with its stipple, or a dash pattern. 0; 1 a number outside,
// a list that cannot grow.
int32_t addLineTypePattern(int32_t number, const float* lengths, int32_t n, int32_t factor, int32_t stipple);
int32_t addDashPattern(int32_t number, const float* lengths, int32_t n);
// The capacities now (tests): stipple, pattern, dash lists and pool.
void patternCapacities(int32_t* stipples, int32_t* patterns, int32_t* dashes, int32_t* pool);

// The table loader's entries, in set order (numbers need not ascend): the
// plain line type's two words; a pattern of codes 2-10000 or 10001-20000 as
// it is stored (the count m, then m words), with the two words of its
// line-type entry. 0; 1 a number outside its class, m < 2, or lists that
// cannot grow.
void setPlainLineType(int32_t factor, int32_t stipple);
int32_t loadLineTypePattern(int32_t number, const int32_t* pattern, int32_t factor, int32_t stipple);
int32_t loadDashPattern(int32_t number, const int32_t* pattern);
// After a load: a class of codes 100-199 without entries takes the range of
// codes 2-99.
void finishLineTypeLoad();
// The lists as the figure settings read them, rebuilt from the lists now.
const LineTypeListsRecord* buildLineTypeListsRecord();

}  // namespace kv::materials
