// Texture coordinates of the solid generators: plane projections of faces
// and points under the texture frame (origin, X, Y, Z: 12 doubles, axes
// used as stored), the unrolled coordinates of sweeps and bands, and the
// texture angle word that the display conversion sets.
//
// A scale (su, sv, U, V) within 1e-12 of 0 counts as 1. Statuses, also in
// azerr: 1 the output cannot hold the face (nothing written), 5 not a face
// of a closed point list (8, 9; 2D 10008) or one that runs past its
// record, 10 no work buffer; agpltex also the kernel's normal or angle
// status.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// A face 25 or 26 of kind 8 (9) rewritten as kind 14 (15): u, v after each
// point, count + 2 a point, normal kept. out may be the face itself;
// capacity and *written in words. agpltex turns the frame onto the face's
// plane first; agpltex1 uses it as placed.
KV_EXPORT int32_t agpltex(const double* face, const double* frame, double su, double sv, double* out,
                          int32_t capacity, int32_t* written);
KV_EXPORT int32_t agpltex1(const double* face, const double* frame, double su, double sv, double* out,
                           int32_t capacity, int32_t* written);
// A 2D face 10026 of kind 10008 rewritten as kind 10014 under the frame's
// x and y; agpltexTwin mirrors u of a clockwise face seen against Z.
KV_EXPORT int32_t agpltexTwin(const double* face, const double* frame, double su, double sv, double* out,
                              int32_t capacity, int32_t* written);
KV_EXPORT int32_t agpltex1Twin(const double* face, const double* frame, double su, double sv, double* out,
                               int32_t capacity, int32_t* written);
// (u, v) pairs of n points taken every stride doubles.
KV_EXPORT void agPlaneTexCoords(const double* points, int32_t n, int32_t stride, const double* frame, double su,
                                double sv, double* out);

// Unrolled pairs of a sweep grid: rows of rowDoubles (3 a profile point),
// vertexDoubles in all; the profile and path outline streams it was built
// from. One pair a vertex, row by row. 0, 10, or agPathToPoints's status.
KV_EXPORT int32_t agsmtexvv(const double* vertices, int32_t rowDoubles, int32_t vertexDoubles,
                            const double* profile, int32_t profileWords, const double* path, int32_t pathWords,
                            const double* frame, double uScale, double vScale, double* out);
// Unrolled pairs of a band: a profile points and b path points (3 doubles
// each); b x a pairs, path point after path point. 0 or 10.
KV_EXPORT int32_t agsmtex(const double* profile, int32_t a, const double* path, int32_t b, const double* frame,
                          double uScale, double vScale, double* out);

// The texture angle (degrees, 0 to 360) of the figure being expanded: the
// display conversion sets it before an expansion, the revolution and
// sphere textures read it. 0 at start.
KV_EXPORT extern double AgTexAngle;
KV_EXPORT void agSetTexAngle(double degrees);
KV_EXPORT void agGetTexAngle(double* degrees);

KV_END_C
