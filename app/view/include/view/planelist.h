// The registered (named) work planes: one list for the program, saved with
// the drawing. Entries are numbered 1..count; each holds a plane (12
// doubles, origin and X, Y, normal in the work frame) and an owned
// Shift-JIS name (null for none).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Capacity of both arrays (steps of 10), entries in use, the selected entry
// (the last one made the common plane; 0 none). Name slots from count to
// capacity are null.
KV_EXPORT extern int32_t awPlaneListCap;
KV_EXPORT extern int32_t awPlaneListCount;
KV_EXPORT extern int32_t awPlaneListSel;
KV_EXPORT extern char** awPlaneListNames;
KV_EXPORT extern double* awPlaneListPlanes;  // 12 doubles an entry

// Selects entry n; 0, or 2 (azerr 2) with the selection cleared when n is
// outside 1..count (n = 0 clears it).
KV_EXPORT int32_t awPlaneListSelect(int32_t n);
// Reallocates both arrays to awPlaneListCap keeping the entries; 0, or 2
// (azerr 2) with the old arrays kept when memory runs out.
KV_EXPORT int32_t awPlaneListGrow(void);
// *n 0 appends (its number written back), 1..count replaces that plane; 2
// (azerr 2) for any other *n or without memory.
KV_EXPORT int32_t awPlaneListPut(int32_t* n, const double* plane);
// A negative length takes the text up to its 0 byte; 0 leaves the entry
// without a name. 2 (azerr 2) for a bad n, or when the copy finds no memory
// (the entry is then left without a name).
KV_EXPORT int32_t awPlaneListSetName(int32_t n, const char* text, int32_t length);
KV_EXPORT int32_t awPlaneListGet(int32_t n, double* out);
// The name without its 0 byte; 1 (azerr 1) when it was cut to size.
KV_EXPORT int32_t awPlaneListGetName(int32_t n, char* buffer, int32_t size, int32_t* length);
KV_EXPORT int32_t awPlaneListDelete(int32_t n);
KV_EXPORT void awPlaneListFree(void);
// "任意" and the highest number of the list's names plus 1; past 999 the
// lowest number whose name is free. 1 (azerr 1, *length 0) when size is
// below 7 or the name does not fit.
KV_EXPORT int32_t awPlaneListNewName(char* buffer, int32_t size, int32_t* length);

// The names the work-plane record panel knows them by.
KV_EXPORT int32_t awPlaneRecCount(void);
KV_EXPORT int32_t awPlaneRecCurrent(void);
KV_EXPORT int32_t awPlaneRecStore(int32_t* n, const double* plane);
KV_EXPORT int32_t awPlaneRecSetCurrent(int32_t n);
KV_EXPORT int32_t awPlaneRecNewName(char* buffer, int32_t size, int32_t* length);

}  // extern "C"
