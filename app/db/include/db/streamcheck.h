// The element stream check: whether a stream is well formed and, when not,
// what is wrong and where; and whether a figure holds size values that a
// transformation with unequal scale factors per axis cannot carry.
//
// StreamCondition:
//   0 well formed
//   1 a code without kind description; a 2D and a 3D element inside one
//     top-level element (attribute records and brackets excepted); a face 25
//     in the 2D form
//   2 an element running past the stream (or the element holding it); an
//     element other than an attribute record without payload; a line,
//     segment, polyline or face whose word count does not fit its kind
//   3 the stream ends while a nested element is still open
//   4 push (137) and pull (138) elements not balanced at the end
//   5 a value that is not a finite number
//   6 a direction shorter than the length tolerance; a scale triple whose
//     sum is not positive
//   11 two consecutive points of a line, segment or polyline closer than
//      the tolerance
//   12 a circle or arc radius below the tolerance, or a point off its circle
//   13 a normal whose squared length is not 1 within the squared tolerance,
//      or a radius direction not perpendicular to the normal
//   14 a face that is not planar
//   15 a face whose boundary encloses no area
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// 0 when the check ran: *condition as above, *offset the 0-based word of the
// stream where the problem lies; 2 a length below 1; 3 a faulty layout (a
// repeat leaving its layout, a type outside 1-26, type 25 without a half-word
// item before it, type 26 not at a line-type record, nesting deeper than
// 20); 4 the geometric check failed to run. Also in azerr.
KV_EXPORT int32_t a7StreamCheck(const double* stream, int32_t length, int32_t* condition, int32_t* offset);
// The geometric check of one element (its header word given, its count +
// 1 words readable). 0 when it ran (*offset from the header word); 1 no work
// memory; 3 a face boundary that cannot be expanded or measured.
KV_EXPORT int32_t a7ConsCheck(const double* element, int32_t* condition, int32_t* offset);
// 1 when a value the kind layouts name in an element other than an
// attribute record (a coordinate, a direction, a length, a float of a half
// word) is NaN or infinite; 0 otherwise, also for a stream
// they cannot walk past its first damage. The filing of new figures
// refuses such streams: they are never drawn and so never picked.
KV_EXPORT int32_t a7StreamHasNonFinite(const double* stream, int32_t length);
// 1 when a stored figure (or one it contains) holds size values, has a kind
// without description, or cannot be read; else 0.
KV_EXPORT int32_t a7cksi(int32_t figure);
// The same on a stream; 1 or 0.
KV_EXPORT int32_t a7StreamHasSizeValues(const double* stream, int32_t length);

KV_END_C

#ifdef __cplusplus
namespace kv::db {
// The word of the first value of the stream that is not a finite number
// (points, vectors, doubles, sizes, single-precision values, by the kinds'
// layouts, nested elements included, attribute records left out), or -1
// when there is none: a7StreamHasNonFinite's walk. Only the numbers are
// judged: what the walk cannot read it steps over or ends at.
int64_t firstNonFinite(const double* stream, int64_t words);
}  // namespace kv::db
#endif
