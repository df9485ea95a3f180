// The element generators of the solid and surface generators that the
// shape-list dispatcher calls for stored meshes and structural sections.
// Calling form and statuses as every generator (written words; 1 the output
// is full, 5 an element shorter than its own sizes say, 10 no work memory).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Meshes 53 and 54: patches, records, a wire grid or faces as the engine's
// switches say; flat 53s and all 54s inside a 38 (35 in outline mode).
KV_EXPORT int32_t agsmsh(const double* element, double* out, int32_t capacity, int32_t* written);
// Meshes 64 (length: the element's words): copied under options 0 = 1 or
// 22 = 1, else through agMeshOut.
KV_EXPORT int32_t agsMesh64(const double* element, int32_t length, double* out, int32_t capacity,
                            int32_t* written);
// Columns, beams and steel sections (117-122, 191-212): the plane face of
// the cross-section (25, normal the third axis turned by the frame's
// handedness), or its outline alone in outline mode.
KV_EXPORT int32_t agsSectionFace(const double* element, double* out, int32_t capacity, int32_t* written);
// The cross-section as one closed polyline (8) for the round column and
// beam (119, 120), the pipe (194) and the angles (210, 211), drawn at the
// element's chord tolerance factor; the others through agSectionOutline;
// any other code 3; 2 a round part of more chords than an arc is flattened
// into (kAgArcPointsMost).
KV_EXPORT int32_t agsSectionOutline(const double* element, double* out, int32_t capacity, int32_t* written);

// Parallel sweeps 28 (38) and 32 (39, closed by the profile and its copy
// at the path's end): 5 a profile or path that runs past the element or
// gives no points, 6 an empty profile or a solid's path turning back.
KV_EXPORT int32_t agsmv(const double* element, double* out, int32_t capacity, int32_t* written);
// Revolutions 29 (38) and 33 (39, capped below a full turn): 4 an axis
// within the length tolerance, 5 parts past the element, 6 an empty
// profile, 9 no rotation.
KV_EXPORT int32_t agsrv(const double* element, double* out, int32_t capacity, int32_t* written);
// The largest distance from the axis (A then B) of n points and the first
// point that has it; 4 for an axis within the length tolerance.
KV_EXPORT int32_t agRevMaxRadius(const double* points, int32_t n, const double* axis, double* radius,
                                 double* farthest);
// Texture pairs of the rings of a revolution: unrolled along the profile
// and the rim (rim length L), or each ring projected on the frame.
KV_EXPORT int32_t agsmtexTwin(const double* profile, int32_t k, double rimLength, int32_t rings,
                              const double* frame, double uScale, double vScale, double* out);
KV_EXPORT int32_t agsrtex1(const double* profile, int32_t k, const double* step, int32_t rings,
                           const double* frame, double uScale, double vScale, double* out);
// Spheres 128 (39): 9 a radius within the length tolerance or a reference
// point on the axis.
KV_EXPORT int32_t agsphe(const double* element, double* out, int32_t capacity, int32_t* written);
// Move-rotate solids 34 (39): 2 the attribute depth at its limit, 6 no
// profile points or a path of one point, 9 no normal or rotation.
KV_EXPORT int32_t agsmrv(const double* element, double* out, int32_t capacity, int32_t* written);
// A shape's points, one list per piece, the segments of a piece of pairs
// joined (start points, then the last end); 1 a piece that does not fit.
KV_EXPORT int32_t agrdth(const double* shape, int32_t words, double* points, int32_t capacity, int32_t* written,
                         int32_t* sizes, int32_t* kinds, int32_t pieceCapacity, int32_t* pieces);
// Move-rotate copies 101 (35 around the copies), move-rotate surfaces 30
// (38), and vertex lists 214-217 as points (35; 5 any other code).
KV_EXPORT int32_t agsmrc(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agsmr(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agsVertexList(const double* element, double* out, int32_t capacity, int32_t* written);

// Axis-fixed sweeps 40 (38) and 41 (39, capped on an open path), the
// profile turned only about the element's axis: 4 the sweep along the path
// failed, 6 an empty profile, 7 the side surface failed, 9 a cap's frame.
KV_EXPORT int32_t agsmv1(const double* element, double* out, int32_t capacity, int32_t* written);
// Boards 105 as a code-41 sweep of their cross-section (written as it is,
// n + 21 words, under option 0 = 1): 9 a height vector along the path.
KV_EXPORT int32_t agsbv2(const double* element, double* out, int32_t capacity, int32_t* written);
// Rotating (36, 37), scaled (116, 123) sweeps, prisms (125), pyramids (126)
// and frustums (127): 2 no path length, 6 an empty profile or a frustum
// height within the length tolerance; the path sweep's statuses.
KV_EXPORT int32_t agsmvj(const double* element, double* out, int32_t capacity, int32_t* written);

KV_END_C

KV_BEGIN_C

// Ruled surfaces 27 and 160 (38) and solids 31 (39, sections turned one
// way, closed by the first and last shapes): 6 an empty first shape, 5 a
// shape past the element; nothing for a single shape.
KV_EXPORT int32_t agslvn(const double* element, double* out, int32_t capacity, int32_t* written);
// Solids given a width (106, 39): the surface's faces moved by w1 along
// the averaged vertex normals and by w2 against them, joined by walls
// along its outline. 2 the attribute depth at its limit, 9 normals that
// cancel at a vertex.
KV_EXPORT int32_t agsgsp(const double* element, double* out, int32_t capacity, int32_t* written);
// Per outline point (values / 3 of them) the word offset of the distinct
// vertex on it (first-reference offsets into the face stream), or -1;
// returns the count of points without one. May reorder offsets.
KV_EXPORT int32_t agamip(const double* faces, int32_t* offsets, int32_t vertices, const double* points,
                         int32_t* match, int32_t values);
// The point values and pieces agPathToPoints will write for a path; 3 a
// code it cannot take.
KV_EXPORT int32_t agPathPointCount(const double* path, int32_t words, int32_t* values, int32_t* pieces);
// Free-form surfaces 56-63 through the curve library's surface display
// (length: the element's words); 13 a meshing or display failure.
KV_EXPORT int32_t agsbz(const double* element, int32_t length, double* out, int32_t capacity, int32_t* written);
// Faces given a height (104, a parallel sweep surface) or a width (107, a
// rotating sweep surface across the direction); 5 another code.
KV_EXPORT int32_t agshim(const double* element, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t agswim(const double* element, double* out, int32_t capacity, int32_t* written);
// Vertex polyfaces 213: faces (38), their edges once each or the vertex
// list (35); 5 an unknown vertex list or a vertex number outside it.
KV_EXPORT int32_t agsgfsv(const double* element, double* out, int32_t capacity, int32_t* written);
// Installs the ruled, width, free-form, height, width and vertex-polyface
// generators into the engine's, the dispatcher's and the renderer's tables.
KV_EXPORT void agStartBandGenerators(void);

KV_END_C
