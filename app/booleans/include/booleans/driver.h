// The Boolean driver: the one entry through which two element streams are
// united (1), subtracted (2, figure 1 minus figure 2), intersected (3) or
// divided (4, figure 1 by the single element of figure 2). It classifies and
// pairs the elements of both figures, hands each pair to the engine its
// classes and forms choose, and assembles one output stream that keeps
// figure 1's containers and attribute contexts.
//
// Statuses (also left in azerr): 0; 1 the output is too small; 2 no work
// memory or more than 10 open containers; 3 the attribute stack or a run
// does not fit, the union tidy failed, or the output overlaps a figure; 4 the
// contexts cannot be gathered (a damaged stream among them); 5 the attribute
// stack refused a push or pop; 7 a hatching cannot be expanded; engine x 1000
// + 6; -10 nothing to do; -11 a figure has no element that takes part; -13 a
// refused combination. On failure *written is not written.
#pragma once

#include <array>
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT int32_t avBooleanOp(int32_t type, const double* a, int32_t na, const double* b, int32_t nb, double* out,
                              int32_t capacity, int32_t* written);
// avBooleanOp without its own save of the attribute stack.
KV_EXPORT int32_t avoprt(int32_t type, const double* a, int32_t na, const double* b, int32_t nb, double* out,
                         int32_t capacity, int32_t* written);
// The element table of a stream: the address and class of every element that
// takes part, containers included (members after their container). flag 1
// admits hatchings. 0 with *count; 1 more than capacity entries; 3 an
// element runs past the stream or has a negative count.
KV_EXPORT int32_t avClassifyElements(int32_t flag, const double* stream, int32_t words, const double** addresses,
                                     int8_t* classes, int32_t capacity, int32_t* count);

// The operation running (set by the driver and left so) and the switch that
// makes the engines split differences and intersections into connected parts.
KV_EXPORT extern int32_t avCurrentOp;
KV_EXPORT extern int32_t avSeparateSwitch;

// The four engines the driver chooses from. Each writes at most room words
// into out and stores their number; 0, 1 out too small (called again with
// more room), -10 the runs do not interact, else its failure.
struct avEngines {
    int32_t (*avtdso)(const double* curve, int32_t nc, int32_t otherClass, const double* other, int32_t no, double* out,
                      int32_t room, int32_t* written);
    int32_t (*avtdop2D)(const double* a, int32_t na, const double* b, int32_t nb, double* out, int32_t room,
                        int32_t* written);
    int32_t (*avtdop)(int32_t classA, const double* a, int32_t na, int32_t classB, const double* b, int32_t nb,
                      double* out, int32_t room, int32_t* written);
    int32_t (*avtdmo)(const double* surface, int32_t ns, const double* solid, int32_t nsolid, double* out, int32_t room,
                      int32_t* written);
};
// Replaces the engines (a copy is kept); null puts back the subsystem's own.
KV_EXPORT void avSetEngines(const struct avEngines* engines);

KV_END_C

// The class an element takes part under, by its 3D code: 1 curve, 2 surface,
// 3 solid, 4 text, 5 hatching, 6 container, -2 attribute, 0 none. Code 213
// (a surface) lies beyond the table and is tested before it.
inline constexpr std::array<int8_t, 172> avClassTable = [] {
    std::array<int8_t, 172> t{};
    for (int c : {5, 6, 8, 10, 11, 12, 13, 16, 17, 18, 19, 22, 23, 124}) t[c] = 1;
    for (int c : {25, 26, 27, 28, 29, 30,  36,  38,  53,  54,  56,  57,  58,  59,
                  60, 61, 62, 63, 65, 104, 107, 116, 117, 118, 119, 120, 121, 122})
        t[c] = 2;
    for (int c : {31, 32, 33, 34, 37, 39, 41, 105, 106, 108, 109, 123, 125, 126, 127, 128, 160, 161}) t[c] = 3;
    for (int c : {44, 47}) t[c] = 4;
    for (int c : {130, 134, 136, 150}) t[c] = 5;
    for (int c : {35, 48, 68}) t[c] = 6;
    for (int c = 70; c <= 99; ++c) t[c] = -2;
    t[137] = t[138] = -2;
    return t;
}();
