// Which handle of one element a picked point lies on: a defining point, a
// segment between them, an axis or a size handle of the element's editor.
//
// The element is given by its header word (the caller has cut it out of
// its stream); nothing past its own count is read. The pick is 3 doubles
// (a 2D element uses x and y). Within tol means a squared distance at most
// the square of the kernel's length tolerance, read afresh by every call.
// word: the word of the matched point or part (header = word 0); kind: the
// handle (0 nothing). A status other than 0, or kind 0, is a miss.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The defining points first, then the handler of the element's class.
// 0, or the status of a failing kernel call or outside routine.
KV_EXPORT int32_t aeTestPointOnElement(const double* point, const double* element, int32_t* word, int32_t* kind);
// The vertex stage alone; always 0, kind 0 on no match.
KV_EXPORT int32_t testPointOnVertex(const double* point, const double* element, int32_t* word, int32_t* kind);
// The Bezier handler: the curve expanded (300000 words, 300000 more while
// the expansion asks for more) and its polyline's segments tested; kind 2
// with the word of the control-point group after the hit. 10 no work
// memory, or the expansion's status.
KV_EXPORT int32_t aefnpb(const double* point, const double* element, int32_t* word, int32_t* kind);

KV_END_C
