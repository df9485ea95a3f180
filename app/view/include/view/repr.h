// Representation of elements in view functions, and the small helpers the
// display conversion calls for each element: the representing record of a
// window function, a figure from the extension hook, the window's
// attribute-override bracket around a part group's members, and the
// texture angle.
//
// Streams are 8-byte words (header: int32 code, int32 count; 2D codes are
// the 3D code + 10000). Failures store their code in azerr and return it.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

#ifdef __cplusplus
#include <array>
namespace kvview {
// One row of the representation table: the relation that leads from an
// element to its representing record in a window function, and the
// functions tried next (0 ends the list).
struct ViewReprRow {
    int32_t relation;
    std::array<int32_t, 4> next;
};
// Rows for window functions 1-20 (index 0 is function 1).
inline constexpr std::array<ViewReprRow, 20> ViewReprTable = {{
    {26, {5, 0, 0, 0}},  // 1 plan
    {28, {5, 0, 0, 0}},  {28, {5, 0, 0, 0}},
    {5, {5, 0, 0, 0}},   {5, {5, 0, 0, 0}},   {5, {5, 0, 0, 0}},
    {28, {5, 0, 0, 0}},  {28, {5, 0, 0, 0}},
    {27, {5, 0, 0, 0}},  {27, {5, 0, 0, 0}},  // 9, 10 sections
    {5, {5, 0, 0, 0}},   {5, {5, 0, 0, 0}},
    {29, {1, 5, 0, 0}},  // 13
    {31, {2, 5, 0, 0}},  // 14
    {5, {5, 0, 0, 0}},   {5, {5, 0, 0, 0}},   {5, {5, 0, 0, 0}},
    {5, {5, 0, 0, 0}},   {5, {5, 0, 0, 0}},   {5, {5, 0, 0, 0}},
}};
// True for the member element codes (3D or 2D form) that aoViewRepr reports.
bool isReprMemberCode(int32_t code);
}  // namespace kvview
#endif

KV_BEGIN_C

// The record that represents elem in window function f (1-20): 0 found
// through f's own relation; 1 (azerr 1) found through a fallback function
// (*used names it) or, *used 0, a point or option member reached through
// relation 5; 2 (azerr 2) none (*rec 0, *used 0).
KV_EXPORT int32_t aoReprRecord(int32_t elem, int32_t f, int32_t* used, int32_t* rec);
// The first window function (1-20) whose representation relation is
// relation; 0 none.
KV_EXPORT int32_t aoViewFuncOfCode(int32_t relation);
// The record that represents elem in viewFunc: 0; 2 (azerr 2) the record is
// a member element (still given); 3 (azerr 3) none, *repr 0.
KV_EXPORT int32_t aoViewRepr(int32_t elem, int32_t viewFunc, int32_t* viewFuncOut, int32_t* repr);
// The extension hook's display figure of elem (owner 0: found by the hook)
// in buf (capacity words, *nWords). The hook's non-zero answer is returned
// (-1 absent hook, 0 words); 21 when reducing the attributes fails.
KV_EXPORT int32_t aoPartBuild(int32_t owner, int32_t elem, int32_t win, float* out, double* buf, int32_t capacity,
                              int32_t* nWords, int32_t* extra);
// The extra-records entry of the element display: never finds any.
KV_EXPORT int32_t aoExtraRecords(int32_t elem, int32_t win, double* buf, int32_t capacity, int32_t* found);
// Opens the window's attribute-override bracket for the part group of elem
// (repr its representing record): writes an attribute push (137) with the
// override's records into buf (capacity words, *nWords; 0 when nothing
// applies or a bracket is open). 0, or the override read's status.
KV_EXPORT int32_t aoMemberAttrOpen(int32_t w, int32_t elem, int32_t repr, double* buf, int32_t capacity,
                                   int32_t* nWords);
// Closes an open bracket: the pull (138) with the restoring records in buf;
// *nWords 0 when none is open. 0 or the attribute stack's status.
KV_EXPORT int32_t aoMemberAttrClose(double* buf, int32_t capacity, int32_t* nWords);
// 1 while an attribute-override bracket is open.
KV_EXPORT int32_t aoMemberAttrIsOpen(void);
// Sets the texture angle (degrees, 0-360) from the first texture mapping
// record (83) of a display stream; nothing changes without one.
KV_EXPORT void aoTexAngle(const double* stream, int32_t nWords);
KV_EXPORT double aoGetTexAngle(void);
KV_EXPORT void aoSetTexAngle(double degrees);

KV_END_C
