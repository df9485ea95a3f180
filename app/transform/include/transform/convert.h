// The whole-element conversions of the transform mode: a curve to a
// polyline, an element decomposed into its faces and primitives, a curve to
// an arc or circle and to an interpolating Bezier curve, with the trailing
// parameter word that curve elements carry kept across the conversion.
//
// Invariants
//  - An element is its header word and the count of words after it; no
//    routine reads a word of it past that count, nor writes past an
//    output's capacity.
//  - Expansion options changed for a call (real 101, integer 6 and 26) and
//    the attribute stack are what they were on every return.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#include <array>
#include <cstddef>
#include <initializer_list>
#endif

#include "hlwaz/export.h"

KV_BEGIN_C

// A curve (codes 10-23 and 124, 2D forms alike) expanded into a polyline at
// 16 times the base chord tolerance into out (capacity words, *written). 0;
// 1 (azerr 1) not a curve; 2 (azerr 2) the expansion failed.
KV_EXPORT int32_t bqToPolyline(const double* element, double* out, int32_t capacity, int32_t* written);

// The element at word index of stream (words) decomposed into the faces and
// primitives of its expansion, the texture records in force bracketed around
// it for the expansion and left out of the result. 0; 1 (azerr 1) no work
// memory or no room; 3 (azerr 3) the expansion failed; 15 (azerr 15) the
// attribute stack overflowed.
KV_EXPORT int32_t bqagpg(const double* stream, int32_t words, int32_t index, double* out, int32_t capacity,
                         int32_t* written);

// The trailing parameter word of a curve element of count words after its
// header: the last word of codes 10-13, 20, 29, 30, 33, 34, 119, 120 and
// 128, the first of 16 and 17 (the code as stored: 2D forms have none). 0
// with *extra; 1 with *extra 0 when the kind has none.
KV_EXPORT int32_t bqcExtraWord(const double* element, int32_t count, double* extra);

// The element (codes 4-23 and 124 but circles and arcs) as a circle when of
// a closed kind, else as an arc through its ends, into out (capacity words,
// *written: 12, 7, 15 or 9). window chooses the work plane for a straight
// element (0: the first view window). 0; 1 (azerr 1) another kind; 2
// (azerr 2) no room, the expansion or the geometry failed.
KV_EXPORT int32_t bqc010(const double* element, int32_t window, double* out, int32_t capacity, int32_t* written);

// The element (codes 4-23 and 124 but Bezier curves) as an interpolating
// Bezier curve, closed for a closed kind; circles and arcs converted
// directly. 0; 1 (azerr 1) another kind; 2 (azerr 2) the expansion or the
// spline failed.
KV_EXPORT int32_t bqc017(const double* element, double* out, int32_t capacity, int32_t* written);

KV_END_C

#ifdef __cplusplus
namespace kv::transform::detail {
// The closed kinds of the arc and Bezier conversions, by code (124 beside).
constexpr std::array<bool, 24> closedKinds()
{
    std::array<bool, 24> t{};
    for (const int c : {8, 9, 10, 12, 17, 23}) t[static_cast<std::size_t>(c)] = true;
    return t;
}
// The codes whose trailing parameter word is their last (1) or first (2).
constexpr std::array<int8_t, 129> extraWordKinds()
{
    std::array<int8_t, 129> t{};
    for (const int c : {10, 11, 12, 13, 20, 29, 30, 33, 34, 119, 120, 128}) t[static_cast<std::size_t>(c)] = 1;
    t[16] = t[17] = 2;
    return t;
}
}  // namespace kv::transform::detail

inline constexpr std::array<bool, 24> BqClosedKind = kv::transform::detail::closedKinds();
inline constexpr std::array<int8_t, 129> BqExtraWordKind = kv::transform::detail::extraWordKinds();
#endif
