// The expansion engine's numbered settings (AgOptions) and its process-wide
// state: what the interpreter keeps between and across nested expansions and
// what the display, print, drawing generation and the generators read.
//
// Options: integers 0-37 (4 has no storage), doubles 100-112, vectors 200
// (3 doubles) and 201 (2 doubles), a float 300. The access routines return 0,
// or 1 for a number outside their family (nothing read or written, azerr
// untouched).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

#ifdef __cplusplus
#include <array>
#endif

struct AgOptions {
    int32_t ints[38];
    double reals[13];        // options 100-112
    double vector200[3];
    double vector201[2];
    float value300;
    double scaleUnionFactor;  // starts at 1.0: a union before the first set neither zeroes nor divides by 0
    int32_t attributeDepthLimit;
    int32_t dimLineType;      // line type taken from 73 records while arrow mode is on
};

#ifdef __cplusplus
// The values at load.
inline constexpr AgOptions kAgOptionsAtLoad{
    {0, 1, 2, 2, 0, 0, 0, 1, 1, 2, 0, 2, 0, 2, 1, 1, 0, 0, 0, 0, 32, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {174.609375, 174.609375, 1.0, 0, 0, 1.0, 8.0, 2.0, 0.0005, 0.1, 0.1, 0, 0},
    {0, 0, 0},
    {0, 0},
    0.0f,
    1.0,
    100,
    0,
};
#endif

// Line-end marks and the dimension attribute slots. A slot holds one
// attribute record (header and payload words) or a header of count 0 when empty.
struct AgDimSlots {
    double colour[3][3];  // 74 records: dimension lines, texts, terminators
    double width[3][2];   // 76 records: the same three
};

struct AgTextureState {
    int32_t on;
    int32_t mapping;
    int32_t variant;
    double uScale, vScale;
    double frame[12];
    int32_t params[2];
};

// The saved-and-set-as-one part of the engine's settings: the integer
// options 0, 1, 2, 6, 7, 8, 12, 16, 17, 22 and 26 and the arrow mode, and the
// real options 100 and 101.
struct AgExpansionState {
    int32_t ints[12];
    double reals[2];
};

KV_BEGIN_C

KV_EXPORT extern struct AgOptions agOptions;

// Option access by number; see the head of this file.
KV_EXPORT int32_t agGetIntOption(int32_t number, int32_t* value);
KV_EXPORT int32_t agGetRealOption(int32_t number, double* value);
KV_EXPORT int32_t agSetIntOption(int32_t number, int32_t value);
KV_EXPORT int32_t agSetRealOption(int32_t number, double value);
// 200 copies three doubles, 201 two.
KV_EXPORT int32_t agSetVectorOption(int32_t number, const double* values);
// 300 only.
KV_EXPORT int32_t agSetDimAttrValue(int32_t number, float value);
KV_EXPORT void agSetScaleUnionFactor(double factor);

// ---- state that other subsystems read or set ----
KV_EXPORT extern int32_t AgArrowMode;        // 0 off, 1 marks expanded and 87 consumed, 2 also copied
KV_EXPORT extern float AgArrowMarkers[6];     // start kind, two sizes, end kind, two sizes
KV_EXPORT extern int32_t AgNoArrowAttributes; // no line type and width records around marks
KV_EXPORT extern int32_t AgArrowGroupMode;    // above 0: as AgNoArrowAttributes around marks
KV_EXPORT extern int32_t AgDimGroupMode;
KV_EXPORT extern int32_t agSourceTag;
KV_EXPORT extern int32_t agHatchMode;
KV_EXPORT extern int32_t PrimitiveClassMark;  // highest kind generated: 1 lines, 2 surfaces, 3 solids
KV_EXPORT extern int32_t PickWindowFlag;
KV_EXPORT extern int32_t PickWindowNumber;
KV_EXPORT extern double PickWindowCentre[2];
KV_EXPORT extern double PickWindowHalfSize;
KV_EXPORT extern int32_t AgCentreCollection;  // 1: arc centres met are collected
KV_EXPORT extern double AgRunningBox[6];      // min x, y, z, max x, y, z
KV_EXPORT extern struct AgDimSlots AgDimAttributes;
KV_EXPORT extern struct AgTextureState TextureMapState;
KV_EXPORT extern const double* AgValueTextRef;  // the extension block of the dimension being expanded, or null
KV_EXPORT extern int32_t AgMaterialSwitch;

// The view clipping of arrays (the part-group display sets it per window).
KV_EXPORT void agSetArrayViewClip(int32_t on, double centreX, double centreY, double halfSize);

// Material records taken into the attribute state while the switch is on,
// and dropped again. n in 8-byte words; 0, or 2 for a negative n or a
// record that runs past n.
KV_EXPORT int32_t agTakeMaterials(const double* records, int32_t n);
KV_EXPORT void agDropMaterials(void);
// The material records taken (n words), or null.
KV_EXPORT const double* agMaterials(int32_t* n);

KV_EXPORT void agGetExpansionState(struct AgExpansionState* state);
KV_EXPORT void agSetExpansionState(const struct AgExpansionState* state);

// Tests: the options back to their load values and the state to its start.
KV_EXPORT void agResetEngine(void);

KV_END_C
