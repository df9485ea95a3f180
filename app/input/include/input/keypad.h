// The offset keypad: after a long press in a view window, up to three
// numbers "dx,dy,dz" (drawing units) typed or clicked on sub-window 50 give
// the pressed point plus that offset.
//
// Invariants
//  - The text holds at most 30 characters; the current number (after the
//    last ",") has at most one "." and at most one leading "-".
//  - While the keypad is open the guidance line is pushed once; closing
//    pops it once.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

constexpr int32_t kKeypadWindow = 50;
constexpr int32_t kKeypadTextMost = 30;

KV_BEGIN_C

// Opens the keypad beside the last mouse event for the base point
// (source -n, model point). 0; 1 already open; 2 the window cannot be
// opened or shown (closed again). Status also in azerr.
KV_EXPORT int32_t aqKeypadOpen(int32_t source, const double* point);
// One event while open: 0 consumed; 1 offset entered (source, point, code
// 1); 2 clicked elsewhere (the base given, the click remembered); 3 close
// and pass the event on; 4 not the keypad's.
KV_EXPORT int32_t aqKeypadEvent(int32_t* source, int32_t* code, double* point);
KV_EXPORT void aqKeypadClose(void);
// 1 while open.
KV_EXPORT int32_t aqKeypadShown(void);
// The remembered click (1 with its source and point, cleared), else 0.
KV_EXPORT int32_t aqKeypadTakeResult(int32_t* source, double* point);
// The typed text (NUL-terminated copy, at most 30 characters) and the text
// shown in field 1.
KV_EXPORT int32_t aqKeypadText(char* out, int32_t capacity);
KV_EXPORT int32_t aqKeypadShownText(char* out, int32_t capacity);

KV_END_C
