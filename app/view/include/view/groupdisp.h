// The group display: a figure group shown member by member in one target
// of the display target list, with the figures its members refer to shown
// first and the groups of the parts it shows registered in the window.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Displays group for target i: each member gets its list and display
// record (owner, the window's view scale, its representing record), the
// group a list calling them and a record with their box, and a journal
// record (kind for the group, 6 for a figure shown first). repr (0 look it
// up) stands for the group's own representation. buf (bufLen doubles) takes
// plain members, buf3/buf2 the 3D and 2D work of the element display.
// result: the group's box (6 floats) and its flag word, written on success.
// 0; 51 more than 20 levels; s x 1015 a group list cannot be opened (9999
// kept); the element display's status; 16 no such target.
KV_EXPORT int32_t aocdp3(int32_t kind, int32_t i, int32_t owner, int32_t group, int32_t repr, double* buf,
                         int32_t bufLen, double* buf3, int32_t len3, double* buf2, int32_t len2, float* result);
// aocdp3 in the form of AoDisplayHooks::groupDisplay (group before owner).
KV_EXPORT int32_t aoGroupDisplayHook(int32_t mode, int32_t i, int32_t group, int32_t owner, double* raw,
                                     int32_t rawCap, double* recs, int32_t recsCap, double* proj,
                                     int32_t projCap, float* out);
// The deepest level the last call reached (1 the group alone; tests).
KV_EXPORT int32_t aocdp3Depth(void);

}
