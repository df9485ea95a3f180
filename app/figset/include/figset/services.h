// What the figure settings take through their table from the subsystems above:
// the text measure and the default face of the text display, the point
// input, the parameter table and the renderer's mode. The colours, hatch patterns, line types and material
// panels come from the materials table (materials/api.h).
//
// Each entry starts on a neutral default (stated per entry); the owners
// fill theirs at start-up through apSetFigSetServices, tests install
// doubles and reset with a null table.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#include <vector>

#include "hlwaz/latebound.h"
#endif

#include "hlwaz/export.h"

KV_BEGIN_C

struct HatchPatternTable;

// A line-type pattern: m (dash values + 1), the length of one repeat, and
// the m - 1 dash values as lengths (drawn, gap, drawn, ...).
struct LineTypePattern {
    int32_t m;
    float repeat;
    const float* values;
};
// The numbered line types of one range, each with its pattern.
struct LineTypeList {
    int32_t count;
    const int32_t* numbers;
    const struct LineTypePattern* patterns;
};
// The line types of the colour and material tables.
struct LineTypeListsRecord {
    int32_t plainCount;
    const int32_t* plain;
    struct LineTypeList upper;  // 10001 to 20000
    struct LineTypeList lower;  // 2 to 10000
};
// The parameter table of the figure commands, indexed by key through its
// own entry count.
struct ParamTableRecord {
    int32_t count;
    double* values;   // ParamValuesD
    int32_t* ints;    // ParamValuesI
    int32_t* states;  // ParamKeyStates: 0 no value, 1 no key, 2 key on, 3 key off
    int32_t* types;   // 1 integer, 7 length at the drawing scale, else real
};

struct FigSetServices {
    // ParamTable: the parameter table of the figure commands. Default: the
    // 50 keys kept with the settings records, all empty.
    struct ParamTableRecord (*ParamTable)(void);
    // APPMNT: the parameter table window's handler: an event in, the key of
    // a changed parameter out (0 none) and whether more are pending.
    // Default: no change.
    void (*APPMNT)(int32_t source, int32_t* event, int32_t* key, int32_t* more);
};

KV_EXPORT void apSetFigSetServices(const struct FigSetServices* services);
KV_EXPORT const struct FigSetServices* apGetFigSetServices(void);

// The hatch pattern table and the words of its pattern `number` (from 1,
// without its header; 0, 2 a number outside the table, 1 the output too
// small): the materials' own while they hold one, else the table read at
// start-up (figset/hatching.h).
KV_EXPORT const struct HatchPatternTable* apHatchPatterns(void);
KV_EXPORT int32_t apHatchPatternLines(int32_t number, double* out, int32_t capacity, int32_t* count);

KV_END_C

#ifdef __cplusplus
KV_LATE_TABLE_OF(FigSetServices);
#endif
