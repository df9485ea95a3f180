// The member editors of the transform mode: a placed part (point member)
// moved, turned, scaled and mirrored, its parameters changed; the lengths,
// switches and path kind of a pitch member and the path kind and direction
// of a line member changed in the pitch panel of the parts placement; and
// the choice of one member of a set, which the mode edits alone and puts
// back.
//
// Invariants
//  - The parts library's placement state (frame, scales, mirror flags,
//    switches, rotation lock) is as on entry after every way out of
//    bqh100.
//  - A member editor writes only the words its panel or handle names; a
//    switch is written as exactly 0 or 1.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Placed parts (100, 10100): the origin (18) and the axes (12-17; 2D 12,
// 13, 15, 16) dragged, the scales, mirrors and rotation of the scale panel
// (20), the parameter values and placement height of the parameter table
// (290). 0; 10 the part's parameter table could not be set up (event -1,
// source 0).
KV_EXPORT int32_t bqh100(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// Pitch members (132): keys 53-59 of the parameter tables shown in the
// pitch panel (56, mode 2), each change written back as one undo step.
// Always 0.
KV_EXPORT int32_t bqh132(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// Line members (159): the path kind in the pitch panel (mode 1), the
// direction dragged from the path's midpoint (hit kind 20) or raised by a
// typed height. 0; 3 a press on the member's part (hit kind 7).
KV_EXPORT int32_t bqh159(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// The choice of one member of a set in the parts list (58): the members of
// the set stream (words) listed by record and kind; a chosen row's member
// copied out as a stand-alone stream (out, capacity words, *outWords) and
// *chosen its word in the set stream. pickMode and *hit as the point input
// takes them. 1 the point input took no input; else 0 (*outWords 0 and
// *chosen -1 when nothing was chosen: the event that ended the choice is
// left in *source and *event, or -1 and 0 when the list did not open).
KV_EXPORT int32_t bqSetMemberPick(int32_t* source, int32_t* event, int32_t* pickedId, int32_t pickMode, int32_t* hit,
                                  const double* set, int32_t setWords, double* out, int32_t capacity, int32_t* outWords,
                                  int32_t* chosen);

KV_END_C
