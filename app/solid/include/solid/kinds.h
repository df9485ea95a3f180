// Point-list kinds, figure kind tests, record lists, record boxes, the face
// record table and the reversal of an element stream.
//
// Streams are arrays of 8-byte words (held as doubles): a header word (code,
// count of the words that follow) and its payload; 10000 + c is the 2D form
// of kind c. Lengths and capacities count 8-byte words and are passed by
// value. Statuses: 0; 1 an output or table is full; 2 the stream is damaged
// (a count runs past the stream's end, or nesting passes 100 levels); 5 an
// unknown point kind; 10 no work buffer. A failure is also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The dimension (3, or 2 for codes above 10000) and doubles per point of a
// point-list kind: 2, 4, 5, 6, 8: 3 / 2; 3, 7, 9: 6; 14: 5 / 4; 15: 8. Any
// other code: 5 (azerr 5), the dimension written already, stride untouched.
KV_EXPORT int32_t a8StrideOf(int32_t code, int32_t* dimension, int32_t* stride);

// 0 when every element of the stream belongs to the class of mode (2 curves,
// other modes surfaces; points too while FigPointsAdmitted is 1), 1 at the
// first element of another class. Attribute records and levels are passed
// over; with FigDimMode 2 the first 3D element ends the test with 0.
// 2 (azerr 2) for a damaged stream.
KV_EXPORT int32_t a8KindsOnly(int32_t mode, const double* stream, int32_t words);

// Word offsets of the records of kinds 2, 5-9, 11, 13, 25, 26 and 65 (either
// form), in stream order; sets, polyfaces, polyhedra, figure-information
// composites and rotated sweeps are entered, source texts by their head.
// 0; 1 (azerr 1) when a further offset does not fit (*count the offsets
// found so far).
KV_EXPORT int32_t a8RecordList(const double* stream, int32_t words, int32_t* offsets, int32_t capacity,
                               int32_t* count);
// One box of 6 doubles (minimum corner, maximum corner; z 0 in 2D) for each
// record of kinds 2, 3, 5-9, 14, 15 and for the vertex block of each face;
// *written the doubles written. 0; 1 (azerr 1) when a further box does not
// fit; the box routine's status when it fails.
KV_EXPORT int32_t a8RecordBoxes(const double* stream, int32_t words, double* boxes, int32_t capacity,
                                int32_t* written);

// The addresses of the face records (25, 26, 65, either form) of a stream,
// entering sets, polyfaces, polyhedra, figure-information composites and
// source texts past their head. 0; 1 (azerr 1) when a face does not fit,
// *count then not written.
KV_EXPORT int32_t a8FaceTable(const double* stream, int32_t words, const double** table, int32_t capacity,
                              int32_t* count);

// The stream reversed: records in reverse order, each record's points
// reversed, per-point vectors and stored normals negated, an arc's ends
// exchanged (in 2D the radius negated), composite curves reversed inside.
// out has the input's length and may be the input itself. 0; 10 (azerr 10)
// when the copy for an in-place call cannot be had; 2 for a damaged stream;
// the output is untouched on failure.
KV_EXPORT int32_t a8rvce(const double* stream, int32_t words, double* out);

KV_END_C

#ifdef __cplusplus
// The names other subsystems call these routines by.
inline int32_t a8RecOffsets(const double* s, int32_t w, int32_t* t, int32_t c, int32_t* n) { return a8RecordList(s, w, t, c, n); }
inline int32_t a8ShapeStarts(const double* s, int32_t w, int32_t* t, int32_t c, int32_t* n) { return a8RecordList(s, w, t, c, n); }
inline int32_t a8ShapeBoxes(const double* s, int32_t w, double* b, int32_t c, int32_t* n) { return a8RecordBoxes(s, w, b, c, n); }
inline int32_t a8StreamKindCheck(int32_t mode, const double* s, int32_t w) { return a8KindsOnly(mode, s, w); }
inline int32_t agElemClassCheck(int32_t mode, const double* s, int32_t w) { return a8KindsOnly(mode, s, w); }
#endif
