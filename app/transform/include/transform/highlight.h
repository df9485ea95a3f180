// The highlight of the element under edit: every class-table entry drawn
// again over the model under its own pick id, with its handle marks and
// guide figures, a frame around an element that has members; the selection
// drawn once more in the selection colour; a material bracket shown with
// its figure's material, and the frame of its texture.
//
// Colours (NORIXCOL): 109 the element and its top-level parts, 117 deeper
// parts and the handle marks, 127 the selection and the texture marks.
//
// Invariants
//  - Every routine puts the expansion options and the preview flag it sets
//    back on every path; the wait cursor and the back-buffer drawing are
//    undone only by the call that set them.
//  - Nothing is read outside the stream or an element's own words, and
//    nothing is written past a buffer's room.
#pragma once
#include <stdint.h>
#ifdef __cplusplus
#include <array>
#include <cstddef>
#include <initializer_list>
#endif

#include "hlwaz/export.h"

KV_BEGIN_C

// Ids of the frame, the selection highlight and the material view; 0 none.
KV_EXPORT extern int32_t frameOverlayId;
KV_EXPORT extern int32_t selectOverlayId;
KV_EXPORT extern int32_t materialViewId;
// While 0 the highlight switches the expansion's face planarity check on.
KV_EXPORT extern int32_t bqNoFaceCheck;

// The handle points of the elements in words[0, count): word offsets from
// words[0] into offsets (capacity), *found. 0; 1 (azerr 1) more than
// capacity; 2 (azerr 2) a code below 0 or above 217, or an element or a
// handle point running past the range.
KV_EXPORT int32_t bqHandlePoints(const double* words, int32_t count, int32_t* offsets, int32_t capacity,
                                 int32_t* found);
// The elements of words[0, count) into out (capacity), polylines and point
// lists (7, 9, 14, 15 and 10014) reduced to plain ones (6, 8) of their
// points; the 2D forms 10007, 10009 and 10015 and every other element copied
// whole. *written. 0; 5 (azerr 5) out too small; 2 (azerr 2) an element
// running past the range.
KV_EXPORT int32_t bqPlainPoints(const double* words, int32_t count, double* out, int32_t capacity, int32_t* written);

// Shows the highlights of stream (length words) after the class table was
// built (mode 0) or changed (mode 1: every pick id reused), then the
// selection. 0; 1 a highlight did not fit (message 10128); 2 the stream does
// not expand or a display failed (message 10106); 3 handle points not found;
// 4 an empty class table. azerr = the result on failure.
KV_EXPORT int32_t bqyodp(double* stream, int32_t length, int32_t mode);
// Removes every highlight of the element under edit; every id becomes 0.
KV_EXPORT void bqyodl(void);
// The selection highlight (with the material view and the texture marks of
// a bracket). 0; 1 no room; 2 the display failed; else the status of the
// material view or the marks. No message.
KV_EXPORT int32_t bqyodp2(void);
// The material view of a selected bracket. 0 (also nothing to show); on
// failure azerr x 1000 + 2.
KV_EXPORT int32_t bqyodp3(void);
// The texture frame marks of a selected bracket under its pick id. 0; 1
// (azerr 1) the font name too long or the display failed (pick id 0).
KV_EXPORT int32_t bqyzdp(void);

// The display and expansion calls of the highlight, one table so that tests
// can record what is shown. Defaults: the model display's own routines.
struct BqDisplay {
    int32_t (*expand)(const double* in, int32_t n, double* out, int32_t capacity, int32_t* written);
    int32_t (*tempShow)(const double* s, int32_t n, int32_t* id);
    int32_t (*tempShowPreview)(const double* s, int32_t n, int32_t* id);
    void (*delp)(const int32_t* ids, int32_t n);
    void (*delp2)(const int32_t* ids, int32_t n);
    void (*delt)(const int32_t* ids, int32_t n);
    void (*getCursor)(int32_t* shape);
    void (*setCursor)(int32_t shape);
    void (*setDrawMode)(int32_t mode);
};
KV_EXPORT const struct BqDisplay* bqDisplay(void);
// nullptr restores the defaults.
KV_EXPORT void bqSetDisplay(const struct BqDisplay* display);

KV_END_C

#ifdef __cplusplus
namespace kv::transform::detail {
constexpr std::array<int16_t, 220> handleRules()
{
    std::array<int16_t, 220> t{};
    auto set = [&t](int16_t rule, std::initializer_list<int16_t> codes) {
        for (const int16_t c : codes) t[static_cast<std::size_t>(c)] = rule;
    };
    set(20, {2, 3, 42, 45, 213});
    set(60, {4, 5, 6, 8});
    set(70, {7, 9});
    set(100, {10, 124, 128});
    set(110, {11, 13});
    set(120, {12});
    set(140, {14, 15});
    set(160, {16, 17});
    set(180, {18, 19});
    set(200, {20, 29, 30, 33, 34, 101});
    return t;
}
}  // namespace kv::transform::detail
// How the handle points of a code (the 2D form with 10000 off) are found.
inline constexpr std::array<int16_t, 220> HandleRuleTable = kv::transform::detail::handleRules();
#endif
