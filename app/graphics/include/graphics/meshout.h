// The mesh writers of the solid generators: a grid of points (rows x
// columns, 3 doubles a point, row after row) with optional vertex normals
// (same layout) and texture pairs (2 doubles a point) leaves as mesh
// records, faces, a wire grid or a point list, or is drawn straight into the
// current display list, as the engine's switches say.
//
// Records (counts in words after the header):
//   53  (rows, columns), (row flag, column flag), the points; 3mk + 2
//   54  (rows, columns), per point x y z nx ny nz; 6mk + 1
//   64  (rows, columns), (attribute bits: 1 normals, 2 texture), points,
//       then normals, then texture pairs; mk G + 2, G = 3 (+3) (+2)
// Faces 25 (option 1 = 1, unit normal after the outline) or 26.
// Statuses, also left in azerr: 1 the output is full (tested before a
// record is written; faces already written stay), 2 a twisted quad under
// option 18 = 1, 10 no index array for drawing.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The quad A = corner, B = the next point, C = the next point a row on,
// D = the point a row on (a row lies 3e doubles further, 2e for texture
// pairs) as one face or two triangles. normals, texCoords and quadNormal
// may be null; without a quad normal it is computed.
KV_EXPORT int32_t agGridQuad(const double* corner, const double* normals, const double* texCoords,
                             const double* quadNormal, int32_t e, double* out, int32_t capacity,
                             int32_t* written);
// A grid whose flat directions (flag 0) are stored in unshared pairs.
KV_EXPORT int32_t agMeshOutPaired(const double* points, const double* normals, const double* texCoords,
                                  int32_t rows, int32_t columns, int32_t rowFlag, int32_t columnFlag,
                                  double* out, int32_t capacity, int32_t* written);
// A grid of one vertex per point.
KV_EXPORT int32_t agMeshOut(const double* points, const double* normals, const double* texCoords, int32_t rows,
                            int32_t columns, int32_t rowFlag, int32_t columnFlag, double* out, int32_t capacity,
                            int32_t* written);
// All points as one open polyline (code 6) in grid order.
KV_EXPORT int32_t agGridPointList(const double* points, int32_t columns, int32_t rows, double* out,
                                  int32_t capacity, int32_t* written);

KV_END_C

KV_BEGIN_C

// Ring grids (revolutions and spheres): r rings of e points, ring after
// ring, divided into pieces by a piece table (sizes in doubles of one ring;
// kind 0 segment pairs, any other kind a run of points). M is the step
// matrix (a6Matrix3) that turns one ring into the next; its 3x3 part turns
// the quad normals. Drawing mode (GlDirectDraw above 0) draws and writes 0
// words. A piece table that runs past the ring gives 5.
KV_EXPORT int32_t agamsrtv(const double* rings, const double* normals, const double* texCoords,
                           int32_t doublesPerRing, int32_t totalDoubles, const int32_t* sizes, const int32_t* kinds,
                           int32_t pieces, const double* step, double* out, int32_t capacity, int32_t* written);
// The wire frame of a ring grid: ring lines and generator lines, thinned
// under option 27; drawn when GlDirectDraw is above 0 or option 0 is 3.
KV_EXPORT int32_t agwsrcr(const double* rings, int32_t e, const int32_t* sizes, const int32_t* kinds,
                          int32_t pieces, int32_t r, double* out, int32_t capacity, int32_t* written);
// All e x r ring points as one code 6 record, or drawn as points.
KV_EXPORT int32_t agMeshPointList(const double* rings, int32_t e, int32_t r, double* out, int32_t capacity,
                                  int32_t* written);

KV_END_C

KV_BEGIN_C

// Sweep meshes: rows of a doubles (N = a / 3 vertices), b doubles in all;
// the profile's piece table (sizes in doubles of a row, kinds) divides the
// columns, the path's (sizes in doubles of the path, kinds) the rows. Kind 0
// stores its segments as pairs of columns or rows. Piece tables that run
// past the mesh give 5.
KV_EXPORT int32_t agamsmtv(const double* vertices, const double* normals, const double* texCoords, int32_t a,
                           int32_t b, const int32_t* profileSizes, const int32_t* profileKinds, int32_t profilePieces,
                           const int32_t* pathSizes, const int32_t* pathKinds, int32_t pathPieces, double* out,
                           int32_t capacity, int32_t* written);
// The wire frame: station lines and generator lines, thinned under option
// 27; drawn when GlDirectDraw is above 0 or option 0 is 3.
KV_EXPORT int32_t agwsmmv(const double* vertices, int32_t a, int32_t b, const int32_t* profileSizes,
                          const int32_t* profileKinds, int32_t profilePieces, const int32_t* pathSizes,
                          const int32_t* pathKinds, int32_t pathPieces, double* out, int32_t capacity,
                          int32_t* written);
// Every vertex once, row after row, in one code 6 record.
KV_EXPORT int32_t agSweepPointList(const double* vertices, int32_t a, int32_t b, double* out, int32_t capacity,
                                   int32_t* written);
// One code 6 record per profile piece through a row.
KV_EXPORT int32_t agWireRow(const double* row, const int32_t* sizes, const int32_t* kinds, int32_t count,
                            double* out, int32_t capacity, int32_t* written);
// One code 6 record per path piece along the column of a first-row vertex.
KV_EXPORT int32_t agWireColumn(const double* vertex, int32_t a, const int32_t* sizes, const int32_t* kinds,
                               int32_t count, double* out, int32_t capacity, int32_t* written);
// The same lines as line strips of the current vertex array; index holds
// the largest line.
KV_EXPORT void agWireRowGl(int32_t first, const int32_t* sizes, const int32_t* kinds, int32_t count,
                           uint32_t* index);
KV_EXPORT void agWireColumnGl(int32_t vertex, int32_t n, const int32_t* sizes, const int32_t* kinds, int32_t count,
                              uint32_t* index);

KV_END_C

KV_BEGIN_C

// Swept grids: rows of a points (M = 3a doubles), b doubles in all; the
// profile's loops (sizes in doubles of a row, flags) divide the columns,
// the path's pieces (sizes in doubles of a track, flags) the rows, each
// piece after the first starting on the last row of the one before. A loop
// or piece is smooth here only with flag 1. Patches get vertex normals as
// their smoothness asks and go out through agMeshOut. 4 when a patch's
// normals cannot be had, 10 no work arrays; a loop table that runs past a
// row gives 5.
KV_EXPORT int32_t agamsmt(const double* points, const double* texCoords, int32_t a, int32_t b,
                          const int32_t* loopSizes, const int32_t* loopFlags, int32_t loops, const int32_t* pieceSizes,
                          const int32_t* pieceFlags, int32_t pieces, double* out, int32_t capacity,
                          int32_t* written);
// Vertex normals of a rows x columns grid: equal-weight quad normals, the
// boundary ring's coincident points sharing their sums (a closed grid is
// smooth across its seam). 1 when its arrays cannot be had.
KV_EXPORT int32_t agmeshv(const double* points, int32_t rows, int32_t columns, double* normals);
// The wire frame of a swept grid: row lines per loop, generator lines per
// point, thinned under option 27 where the flag is non-zero.
KV_EXPORT int32_t agGridWireFrame(const double* points, int32_t a, int32_t b, const int32_t* loopSizes,
                                  const int32_t* loopFlags, int32_t loops, const int32_t* pieceSizes,
                                  const int32_t* pieceFlags, int32_t pieces, double* out, int32_t capacity,
                                  int32_t* written);

KV_END_C

KV_BEGIN_C

// Bands between two profiles. A profile: points (3 doubles each, loop
// after loop), optional tangents parallel to them, loop sizes in doubles
// and loop flags (0 a straight loop stored as point pairs, else smooth).

// Resamples A and B by normalised arc length so that both get the same
// points and loop sizes (A' and B'); a side of length 0 becomes copies of
// its first point. Tangents given are normalised in place where they are
// interpolated. capacity in doubles, loopCapacity in loops. 1 the output
// is too small, 10 no work arrays.
KV_EXPORT int32_t agrhmp(const double* aPoints, double* aTangents, int32_t aCount, const int32_t* aSizes,
                         const int32_t* aFlags, int32_t aLoops, const double* bPoints, double* bTangents,
                         int32_t bCount, const int32_t* bSizes, const int32_t* bFlags, int32_t bLoops,
                         double* aOut, double* aTanOut, int32_t* aSizesOut, int32_t* aFlagsOut, double* bOut,
                         double* bTanOut, int32_t* bSizesOut, int32_t* bFlagsOut, int32_t capacity,
                         int32_t loopCapacity, int32_t* written, int32_t* loops);
// A grid through agMeshOutPaired with every quad whose corners leave its
// plane by 3 base chord tolerances (real option 101) or more cut into
// strips of its own. 1 a piece does not fit, 4 no strip normals, 10 no
// work arrays.
KV_EXPORT int32_t agdmeshxxv(const double* points, const double* normals, const double* texCoords, int32_t rows,
                             int32_t columns, int32_t rowFlag, int32_t columnFlag, double* out, int32_t capacity,
                             int32_t* written);
// The band between A and B (sizes in doubles): one plane face when both lie
// in one plane, else loop by loop two-row grids, matched first when the
// loop structures differ; the wire frame in outline mode 1.
KV_EXPORT int32_t agamsl(const double* aPoints, double* aTangents, int32_t aSize, const int32_t* aSizes,
                         const int32_t* aFlags, int32_t aLoops, const double* bPoints, double* bTangents,
                         int32_t bSize, const int32_t* bSizes, const int32_t* bFlags, int32_t bLoops, double* out,
                         int32_t capacity, int32_t* written);
// One face 25 (a closed polyline 8 in outline mode) of A's points and B's
// reversed; 2 the profiles are not in one plane (nothing written); 1 full;
// 3000 + the cleaning's code for a face that cannot be cleaned.
KV_EXPORT int32_t agBandPlanarFace(const double* aPoints, int32_t aCount, const double* bPoints, int32_t bCount,
                                   double* out, int32_t capacity, int32_t* written);
// The generator lines of a band as segment records (drawn in drawing mode,
// with the loops of both profiles), thinned under option 27.
KV_EXPORT int32_t agBandWireFrame(const double* aPoints, const double* bPoints, int32_t count,
                                  const int32_t* sizes, const int32_t* flags, int32_t loops, double* out,
                                  int32_t capacity, int32_t* written);

KV_END_C
