// Face records of element streams made fit for the renderer's tessellator,
// the exporters and the solid generators: triangulation, repeated-vertex
// removal, the planarity and self-crossing check with its repair, and
// vertex welding.
//
// Faces are 25 (stored normal), 26 (none), 65 (convex, stored normal) and
// their 2D forms + 10000; their first payload word holds the point kind and
// the value count. Lengths and capacities count 8-byte words. Statuses, also
// left in azerr: 1 the output is full, 3 a point kind without a stride or a
// damaged record, 5 a point kind without a stride (agztd3), 9 a nested
// failure or no normal, 10 no work buffer; further codes per routine.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Copies a stream replacing every face of n vertices by n - 2 triangles of
// the same code and point kind, each with its own unit normal where the
// code carries one. Polyfaces (38) and polyhedra (39) are entered and
// recounted. A triangle whose normal cannot be computed is left out.
// A nested container's failure gives 9, but a full output stays 1 at any
// depth (the caller grows its buffer and tries again).
KV_EXPORT int32_t agztd3(const double* in, int32_t words, double* out, int32_t capacity, int32_t* written);

KV_END_C

KV_BEGIN_C

// Copies a stream to destination (may be source) dropping, in every face
// (containers entered), each vertex within eps of the one before it; value
// and record counts rewritten, the normal of a 25 kept. 0; 3 a record code
// below 1 or a damaged record.
KV_EXPORT int32_t agFaceDropRepeats(const double* source, int32_t length, double* destination, int32_t* outLength);

// The planarity and self-crossing check of every face 25/26 (and 10025/
// 10026) of a stream edited in place, driven by integer option 18: 0 no
// check, 1 report the first bad face, other values repair it (a warped face
// becomes triangles, a self-crossing one the simple faces it encloses).
// With drop on, faces of two points or fewer and faces 26 without a normal
// are deleted. Works on a copy: on any failure stream and length are as on
// entry. Also 1 more than 100 open containers or the output beyond
// capacity; 3 a point kind without a stride, a damaged record, a face of
// two points or fewer (drop off); 4 a warped face, 5 a self-crossing face
// (option 1); 6 the division failed; 7 carrying vertex values failed; 8 the
// triangulation failed; 9 no normal for a face 26 (drop off); 10 no room
// for the copy.
KV_EXPORT int32_t agpchkTwin(int32_t drop, double* stream, int32_t capacity, int32_t* length);
// Repeated vertices dropped (whatever option 18 says), then agpchkTwin with
// drop off / on.
KV_EXPORT int32_t agpchkEntry(double* stream, int32_t capacity, int32_t* length);
KV_EXPORT int32_t agpchkDrop(double* stream, int32_t capacity, int32_t* length);

// The check of the 2D faces (10026) the plan projections write, whatever
// option 18 says: faces of two points or fewer are deleted; a self-crossing
// face is replaced by the loops of its arrangement that have an area of at
// least eps squared and an edge along one of its own edges running its way
// (faces 10026 of kind 10008; stride-4 vertex values carried). 2D containers
// entered; works on a copy as agpchkTwin. 0; 1 output beyond capacity or
// more than 100 containers; 3 a record that is not 2D or damaged; 7
// carrying vertex values failed; 9 the loop tracer failed; 10 no work buffer.
KV_EXPORT int32_t agpchk(double* stream, int32_t capacity, int32_t* length);

// Vertices of one face lying within eps of each other snapped onto the same
// coordinates (x, y, z only), in every face 25/26 and 2D form, containers
// entered. Stops quietly at a damaged record.
KV_EXPORT void agFaceWeldVertices(double* stream, int32_t length);

KV_END_C

KV_BEGIN_C

// Whether every face 25/26 (and 2D form) of a stream is a usable planar
// polygon; sets, polyfaces, polyhedra, figure information and the CSG groups
// (156, 157) are entered. The stream is only read; the first failure is
// returned and left in azerr (0 too): 5 a damaged record, 10 no work buffer,
// 21 more than 100 nested groups, 23 fewer than 3 points, 24 two consecutive
// points coincide, 26 a triangle 25 whose stored normal disagrees with its
// points, 27 a face not planar, 28 a face crossing or touching itself.
KV_EXPORT int32_t agchek(const double* stream, int32_t words);

// The faces 25 of polyfaces (38) and polyhedra (39) rewritten with a normal
// per vertex (format 9), averaged over the faces meeting there; everything
// else is dropped and the groups recounted. count in words. 0; 1 the output
// is full or more than 100 nested groups; 5 a damaged record; 10 no work
// buffer; else agavpc's status.
KV_EXPORT int32_t agampv(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* count);

// One unit normal per distinct vertex position of the plane faces (25) of a
// stream (sets, polyfaces and figure information entered): the normalised
// sum of the stored normals of the faces having a vertex there (a repeated
// closing point counts once). Per vertex reference: its word offset and its
// distinct-vertex number. normals holds 3 doubles per distinct vertex.
// 0; 1 more references than capacity; 5 a damaged record; 9 a zero sum;
// 10 no work buffer.
KV_EXPORT int32_t agavpc(const double* stream, int32_t words, double* normals, int32_t* offsets, int32_t* numbers,
                         int32_t* distinct, int32_t capacity, int32_t* references);

KV_END_C

KV_BEGIN_C

// Copies a stream with every face (25, 26, 65) rewritten as a face 26 of
// plain points (kind 8): per-vertex values and the normal dropped. Sets,
// polyfaces and polyhedra are rewritten at every depth; the rest is copied.
// capacity and written in words. 0; 1 the output is full; 5 a damaged record
// or a vertex kind without a stride.
KV_EXPORT int32_t agPlainFaces(const double* in, int32_t words, double* out, int32_t capacity, int32_t* written);

KV_END_C

KV_BEGIN_C

// The geometry of a point marker (attribute 71: int32 type, float size) at
// (x, y), z = 0: segments (5), closed polylines (8), faces 26 whose vertex
// list is the element after their header, circle point lists. Circles go
// through agOutlineToPointElement with one element per curve. Status (also
// azerr), written 0 on failure: 1 not a marker or size not above 0; 2
// capacity below 1, the shape does not fit or a circle failed.
KV_EXPORT int32_t agMarkerShape(const double* marker, const double* point, double* out, int32_t capacity,
                                int32_t* written);

// Recomputes the stored unit normal of every face 25 and 65 (vertex kinds 8,
// 9, 14, 15) from its vertices; sets, polyfaces, figure information and the
// CSG groups 156 and 157 are entered, everything else skipped. A face whose
// normal cannot be computed keeps the one it had. Stops at a damaged record.
KV_EXPORT void agFaceNormals(double* stream, int32_t count);

KV_END_C
