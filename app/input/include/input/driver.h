// The point-input driver: how every command asks for a point or a pick.
// One call returns one event of interest as (source, code, point) and, in
// pick mode, the keys under the cursor with the snapped element first.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// pickMode 1 fills keys (at most capacity) and *count; 0 leaves them
// alone. 0, or a status word (also in azerr): 2 no input, 3 a click off the
// work plane, 4 the program cannot be pushed, 5 too many arguments, 10 no
// work buffer, 10000 + k the extension hook's k.
KV_EXPORT int32_t aqpnt0(int32_t pickMode, int32_t snap, int32_t* source, int32_t* code, double* point,
                         int32_t* keys, int32_t capacity, int32_t* count);
KV_EXPORT int32_t aqPoint(int32_t* source, int32_t* code, double* point);
KV_EXPORT int32_t aqPointSnap(int32_t* source, int32_t* code, double* point);
KV_EXPORT int32_t aqPick(int32_t* source, int32_t* code, double* point, int32_t* keys, int32_t capacity,
                         int32_t* count);
KV_EXPORT int32_t aqPickNoAux(int32_t* source, int32_t* code, double* point, int32_t* keys, int32_t capacity,
                              int32_t* count);
KV_EXPORT int32_t aqPickSnapNoAux(int32_t* source, int32_t* code, double* point, int32_t* keys, int32_t capacity,
                                  int32_t* count);
// GuidePickSwitch (1 at start): set, giving the previous value.
KV_EXPORT int32_t aqSetGuidePick(int32_t on);
KV_EXPORT int32_t aqGetGuidePick(void);
// InputOptions, entries 1-32; others are ignored (read as 0).
KV_EXPORT void aqSetInputOption(int32_t n, int32_t value);
KV_EXPORT int32_t aqGetInputOption(int32_t n);
// value -1 flips the entry between 0 and 1, else sets it.
KV_EXPORT void aqToggleOption(int32_t n, int32_t value);
KV_EXPORT int32_t aqGetLastPointState(void);
KV_EXPORT int32_t aqSnapBufferInit(void);
KV_EXPORT void aqSnapBufferFree(void);
KV_EXPORT void aqPickFilterShown(int32_t window, int32_t* keys, int32_t n, int32_t* count);
KV_EXPORT void aqSetWinFunction(int32_t window, int32_t function);
// The stored point ring: its position (1, 4, ..., 298), the point there and
// the last stored source.
KV_EXPORT int32_t aqRingPosition(void);
KV_EXPORT void aqRingPoint(double* point);
// The main loop's start of a new command forgets a pending replay and
// frees the coordinates typed for the command before (the lamps put out).
KV_EXPORT void aqInputNewCommand(void);
// The keys of the last call's pick list (at most capacity) and their number.
KV_EXPORT int32_t aqPickedKeys(int32_t* keys, int32_t capacity);
// The snap buffer's used words and report ids copied and put back (keypad).
KV_EXPORT int32_t aqSnapSnapshot(double* out, int32_t capacity, int32_t* words, int32_t* ids);
KV_EXPORT int32_t aqSnapRestore(const double* words, int32_t n, const int32_t* ids);

KV_END_C
