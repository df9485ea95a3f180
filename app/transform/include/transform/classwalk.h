// The element class table of a figure stream: one entry per element, and
// per segment and point of a point list, with its nesting level, its word
// position and its code, as the transform editors and the figure edit
// dialog point into a figure (TransformApi.bqStructList is bound to it).
//
// Invariants
//  - The walk reads no word outside the stream and no element's payload
//    outside its own count; it ends at the stream's end in one pass.
//  - On failure the entry count is not written.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#include <array>
#include <cstddef>
#include <initializer_list>
#endif

#include "hlwaz/export.h"

KV_BEGIN_C

enum { kClassWalkDepth = 10, kClassTableEntries = 60000 };

// How the walk lists a code (0-217; other codes are never listed): 0 not
// listed, 20 one entry, 40/70/71 point lists, 160 Bezier nodes, 270 and
// the others containers (see classwalk.cpp).
KV_EXPORT int32_t bqWalkClass(int32_t code);

// Lists the elements of stream (words) into levels, positions and kinds
// (capacity entries); *count the entries. 0; 1 the table is full (azerr 1);
// 2 containers nest deeper than 10 (azerr 2); 3 an element runs past the
// stream, or a null argument (azerr 3).
KV_EXPORT int32_t bqClassWalk(const double* stream, int32_t words, int32_t* levels, int32_t* positions, int32_t* kinds,
                              int32_t capacity, int32_t* count);

// The class table of the stream under edit: five parallel columns and the
// entry count. Pick ids 0 none, parameter slots -1 none.
struct BqClassTable {
    int32_t levels[kClassTableEntries];
    int32_t words[kClassTableEntries];
    int32_t kinds[kClassTableEntries];
    int32_t pickIds[kClassTableEntries];
    int32_t slots[kClassTableEntries];
    int32_t count;
};
KV_EXPORT extern struct BqClassTable bqClassTable;

// The editor class of a code (0-176; others have none): 0 not chosen, 1000
// chosen without an editor of its own, 3002-3159 the editor.
KV_EXPORT int32_t bqEditorClassOf(int32_t code);

KV_END_C

#ifdef __cplusplus
namespace kv::transform::detail {
constexpr std::array<int16_t, 177> editorClasses()
{
    std::array<int16_t, 177> t{};
    auto set = [&t](int16_t cls, std::initializer_list<int16_t> codes) {
        for (const int16_t c : codes) t[static_cast<std::size_t>(c)] = cls;
    };
    set(1000, {25, 26, 65, 117, 118, 119, 121, 122});
    set(3002, {2, 3});
    set(3006, {5, 6, 7, 8, 9, 14, 15});
    set(3011, {11}), set(3012, {12}), set(3013, {13});
    set(3016, {16}), set(3017, {17}), set(3018, {18}), set(3019, {19});
    set(3029, {20, 29, 30, 33, 34, 101});
    set(3039, {38, 39});
    set(3044, {44}), set(3047, {47}), set(3083, {137}), set(3100, {100});
    set(3105, {40, 41, 104, 105, 107, 108, 109});
    set(3124, {10, 124, 128});
    set(3130, {130, 134, 136});
    set(3132, {132}), set(3140, {140}), set(3141, {141}), set(3142, {142, 143});
    set(3148, {148}), set(3149, {149}), set(3159, {159});
    return t;
}
}  // namespace kv::transform::detail

// Which per-kind editor edits a code (0-176), as bqEditorClassOf answers.
inline constexpr std::array<int16_t, 177> BqEditorClass = kv::transform::detail::editorClasses();
#endif
