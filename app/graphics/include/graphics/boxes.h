// Bounding boxes of element and primitive streams: the interpreter in
// box-only mode (aggbox*) and the cheap walk (agBoxElements*), feeding the
// running box AgRunningBox. A box is 6 doubles, min x, y, z, max x, y, z;
// a box record is 7 words (header 5, 6, then the box). Empty: azdmax in
// every minimum, azdmin in every maximum; tested on x alone.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// 0, 10 no work buffer or the buffer stopped growing, 15 the box stayed
// empty, or the interpreter's status.
KV_EXPORT int32_t aggbox(const double* stream, int32_t n, double* record);
KV_EXPORT int32_t aggboxInit(const double* stream, int32_t n, double* record);
// Safe inside a running expansion: running box and options 0, 6, 12, 16
// kept. 0, 10, 15 (every other interpreter failure).
KV_EXPORT int32_t aggboxc(const double* stream, int32_t n, double* record);
// The walk; feed 1 widens the running box by the result. 0, 1 faces nested
// more than 10 deep, 5 an element past the stream, or a nested status.
KV_EXPORT int32_t agBoxElements3(const double* stream, int32_t n, double* box, int32_t feed);
KV_EXPORT int32_t agBoxElements2(const double* stream, int32_t n, double* box, int32_t feed);
KV_EXPORT void agBoxAddPoints3(const double* points, int32_t n);
KV_EXPORT void agBox2Widen(const double* points, int32_t n);
// The collected arc centres as a point (2) or open polyline (6) record; *n
// its words. 1 when capacity is smaller (nothing copied, *n stored).
KV_EXPORT int32_t agTakeCentres(double* out, int32_t capacity, int32_t* n);

KV_END_C
