// Stream locators and comparison: what a figure is and whether two figures
// are the same, without expanding anything. Positions named "1-based" are
// word indexes of element headers, counting the stream's first word as 1.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Code of the first element that is neither an attribute record nor a push
// or pull (2D codes as stored), 0 when none. *element receives its address
// (null when none).
KV_EXPORT int32_t a7FirstElement(const double* stream, int32_t length);
KV_EXPORT int32_t a7FirstElementAt(const double* stream, int32_t length, const double** element);
// Kind of a stored figure: its class word 2; for a composite the code of the
// first element of its stored stream that is not an attribute or bracket.
// 0 for an id below 1, a record that is not a figure, or no such element.
KV_EXPORT int32_t a7EffectiveKind(int32_t figure);
// The main surface or solid element, its first nested element and its
// profile curve (1-based positions, 0 when not found). Filter 0 accepts
// every group, 3 faces and not sets, 2 sets and polyhedra and not faces,
// any other value neither.
KV_EXPORT void a7LocateMainElements(const double* stream, int32_t length, int32_t filter, int32_t* main,
                                    int32_t* firstPart, int32_t* curve);
// The same for a stored figure; *kind its class word 2.
KV_EXPORT void A7GJL1(int32_t figure, int32_t* kind, int32_t* main, int32_t* firstPart, int32_t* curve);
// 0-based position and size in words of the first element that is not an
// attribute record or a push (size 0 when none).
KV_EXPORT void a7FirstGeometric(const double* stream, int32_t length, int32_t* position, int32_t* size);
// Compares two streams element by element within the kernel's length
// tolerance (the second read as far as the first's length). 0 equal; -1
// different, *offset the 0-based word of the first stream where; 2 a length
// below 1; 3 a code without kind or layout, a bad layout, more than 20
// nesting levels, or an element running past the stream.
KV_EXPORT int32_t a7CompareStreams(const double* first, const double* second, int32_t length, int32_t* offset);
// 0 and *differ 0 when the two streams of `length` words are the same; 1
// and *differ 1 when they differ or cannot be compared.
KV_EXPORT int32_t a7StreamEqual(const double* first, const double* second, int32_t length, int32_t* differ);

KV_END_C
