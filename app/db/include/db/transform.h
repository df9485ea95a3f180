// Stream transformer: one affine operation over a whole element stream,
// element by element, sizes and order unchanged; and the orientation repair
// that keeps mirrored elements turning the right way.
//
// Operations and their parameters (doubles):
//   1 to local coordinates: frame of 12 (origin, X, Y, Z axes); points
//     l = M·(p − O), directions by the unit axes
//   2 translate: vector of 3
//   3 scale: centre of 3, factor
//   4 mirror: plane point of 3, unit normal of 3
//   5 matrix: 3×3 rows then translation (p·M + T)
//   13 scale as 3, and the pattern spacing of hatchings too
// Any other operation copies. 2D elements (codes above 10000) use the x, y
// parts of the same parameters.
//
// Switches (process-wide, save–set–restore around a run of calls):
//   KeepTextSize (0 at start): size values (layout type 14) keep their size
//     under scaling.
//   PlanScaling (0 at start): scaling keeps every point's height.
//   MemberScalingSwitch (1 at start; also called the text-size scaling
//     switch): while 0 scaling leaves size values (type 14) as they are.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Transforms wordCount words of source into destination (which may be the
// source). No result: a stream the walk cannot follow (a code without kind
// or layout, a bad layout item, nesting beyond 20 levels, a count past the
// stream's end) is copied unchanged from the element where the walk
// stopped on (into a second buffer: the whole stream).
KV_EXPORT void a7StreamTransform(int32_t operation, const double* parameters, const double* source,
                                 int32_t wordCount, double* destination);
KV_EXPORT void a7TransformMatrix(const double* frame, const double* source, int32_t wordCount, double* destination);
// The records of source transformed one top-level element at a time
// (operation 1 with mode 1, else mode is the operation) into destination
// (capacity words, not the source). 0 with *written; 1 out too small; 2 an
// element running past the stream.
KV_EXPORT int32_t a7TransformRecords(int32_t mode, const double* frame, const double* source, int32_t wordCount,
                                     double* destination, int32_t capacity, int32_t* written);
// The 3D elements of source brought into their 2D form (code + 10000) in
// the XY plane of system (12 doubles: origin and axes). 0 with *outWords;
// non-zero (the projection's status) when an element has no 2D form or the
// destination is too small.
KV_EXPORT int32_t a7StreamTo2D(const double* system, const double* source, int32_t sourceWords, double* destination,
                               int32_t capacity, int32_t* outWords);
KV_EXPORT void a7Translate(const double* vector, const double* source, int32_t wordCount, double* destination);
KV_EXPORT void a7Scale(const double* centreFactor, const double* source, int32_t wordCount, double* destination);
KV_EXPORT void a7Mirror(const double* plane, const double* source, int32_t wordCount, double* destination);
KV_EXPORT void a7TransformRows(const double* rows, const double* source, int32_t wordCount, double* destination);
KV_EXPORT void a7ScaleWithPatterns(const double* centreFactor, const double* source, int32_t wordCount,
                                   double* destination);
// Scaling about centreFactor[0..2] by centreFactor[3] with KeepTextSize set
// for the call.
KV_EXPORT void a7ScaleKeepText(const double* centreFactor, const double* source, int32_t wordCount,
                               double* destination);

// Sets KeepTextSize, returns the previous value.
KV_EXPORT int32_t a7SetKeepTextSize(int32_t on);
KV_EXPORT int32_t a7GetPlanScaling(void);
KV_EXPORT void a7SetPlanScaling(int32_t on);
// The inverse view of PlanScaling: 1 while heights scale too.
KV_EXPORT int32_t a7StreamScaleZGet(void);
KV_EXPORT void a7StreamScaleZSet(int32_t flag);
// MemberScalingSwitch, under both of its names.
KV_EXPORT int32_t a7GetMemberScaling(void);
KV_EXPORT void a7SetMemberScaling(int32_t value);
KV_EXPORT int32_t cwGetTextScaling(void);
KV_EXPORT void cwSetTextScaling(int32_t value);

// Code-64 grid under operation 1: counts in word 1, points from word 3,
// normals after them when byte 3 of word 2 is set. element holds the grid
// (its count + 1 words, within `words`), out the same number of words.
KV_EXPORT void a7TransformGrid(const double* frame, const double* element, double* out);

// Restores the sense of one element after a mirroring transform, in place
// (arc sweeps, face boundaries, mesh rows, board sides, rotation angles).
// Nothing is read beyond wordCount words or the element's own count.
KV_EXPORT void a7RepairOrientation(double* element, int32_t wordCount);
// Reverses the direction of every element of a region of n + 1 words (the
// last word's index is n), in place and without work memory: point lists
// run backwards, arcs swap their ends, composite curves reverse the order
// of their parts and each part.
KV_EXPORT void a7inrv(double* region, int32_t n);

KV_END_C
