// Occlusion of element streams by one face for the hidden-line pass.
//
// View space: x and y lie in the drawing plane, z points towards the viewer
// (the larger z of two points on one line of sight is the nearer). In a
// perspective pass x and y are screen coordinates at the projection
// distance d and z is the eye-space depth: the eye-space point of a view
// point is (x |z| / d, y |z| / d, z).
//
// Records: faces 25 (word 1 point kind and value count, the vertices, then
// the unit normal) and 26 (no normal); segments 5, open and closed
// polylines 6 and 8 (points of 3 values); circles 10 and arcs 11; composite
// curves 22 and 23. Planes are a6Plane3 (a point, a unit normal), boxes
// a6Box3. Statuses are also stored in azerr; eps is the kernel's length
// tolerance. The kind routines lower the kernel's tolerance for a while and
// are not reentrant.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The projection of the current hidden-line pass: mode 1 parallel, any
// other value perspective at distance d. Starts parallel, d = 1.
struct HiddenViewState {
    int32_t mode;
    double distance;
};
KV_EXPORT void a8SetHiddenViewState(int32_t mode, double distance);
KV_EXPORT struct HiddenViewState a8GetHiddenViewState(void);

// Eye-space points to view points: mode 1 copies, mode 2 gives
// (x s, y s, z) with s = d / -z (d / 1e-12 when z > -1e-12); 3 for any
// other mode. out may be points.
KV_EXPORT int32_t aeEyeToView(int32_t mode, double d, const double* points, int32_t n, double* out);
// View points to eye space: s = |z / d|, (x s, y s, z). out may be points.
KV_EXPORT void a8Unproject(double d, const double* points, int32_t n, double* out);
// The plane of a face (25: stored normal; 26: Newell normal with the
// point kind's stride, the kernel's status when degenerate), a text (44,
// 47) or dimension line (140-143; 149 read one word on): its frame's origin
// and Z axis. 2 for another code.
KV_EXPORT int32_t a8RecNormal(const double* record, double* plane);

// What one occluder face hides of a stream (n words). ownPlane serves the
// stream's faces in a parallel pass. Every record whose box meets the
// occluder's is handed to its kind routine. *changed 1: out holds the whole
// stream with each changed record replaced by its visible pieces (pieces of
// a composite curve chained again into 22 records where they join);
// *changed 0: out is void. *occluderHidden 1: a face of the stream hides the
// whole occluder (changed 0). 0; 1 output full; 10 no work buffer; a kind
// routine's status (2 for a circle or arc in a perspective pass).
KV_EXPORT int32_t a8zc3zx(const double* stream, int32_t n, const double* ownPlane, const double* occluder,
                          const double* occluderBox, const double* occluderPlane, double* out, int32_t capacity,
                          int32_t* written, int32_t* changed, int32_t* occluderHidden);

// What occluder G hides of face F (both 25 or 26). changed 0: F unaffected;
// changed 1, written 0: F wholly hidden; changed 1, written > 0: the face
// records of F's visible regions (a region around a hole is one outline
// with a bridge); occluderHidden 1: G lies wholly behind F. 0; 1 output
// full; 3 the regions could not be traced or no inner point found; 9 the
// hole could not be bridged; 10 no work buffer; 12 a perspective face has no
// normal; 13 the common line could not be clipped.
KV_EXPORT int32_t a8pc3zx(const double* face, const double* faceBox, const double* facePlane, const double* occluder,
                          const double* occluderBox, const double* occluderPlane, double* out, int32_t capacity,
                          int32_t* written, int32_t* changed, int32_t* occluderHidden);
// The projected outline of a face's pseudo record (word 1 onwards): (x, y)
// of each point with the point kind's stride, closed by repeating the first;
// *n the points; box2 = (xmin, ymin, xmax, ymax) of box3. 5 for an unknown
// point kind.
KV_EXPORT int32_t a8FaceOutline2(const double* pseudo, const double* box3, double* points, double* box2, int32_t* n);
// The side of a point-list record's points against a plane: 2 all on, 1 on
// or above, -1 on or below, 0 both sides (stride 6 for kind 9, else 3).
KV_EXPORT void a8RecSide(const double* record, const double* plane, int32_t* side);
// A 2D loop of n points lifted onto a plane as a face 25 (3n + 5 words;
// reversed when the plane's nz < 0; z the plane's depth at each point). 1
// when it does not fit. A perspective face without a normal is dropped
// (*written 0, result 0).
KV_EXPORT int32_t a8LoopToFace(const double* points, int32_t n, const double* plane, double* out, int32_t capacity,
                               int32_t* written);
// Each record of a stream, read as a face of 3-value points, as a 2D closed
// polyline 10008 (its first point repeated when the last differs). 1 when
// the output is full.
KV_EXPORT int32_t a8FacesToOutlines2(const double* faces, int32_t n, double* out, int32_t capacity,
                                     int32_t* written);

// What occluder hides of a segment or polyline (5, 6, 8): the visible
// pieces chained into open polylines 6. *changed and *written are set only
// when the record changed. 0; 1 output full; 3 chaining failed; 9 too many
// crossings for the room; 10 no work buffer; the kernel's status for a
// perspective occluder without normal.
KV_EXPORT int32_t a8sc3z(const double* record, const double* occluder, const double* occluderBox,
                         const double* occluderPlane, double* out, int32_t capacity, int32_t* written,
                         int32_t* changed);
// Inserts a drawing-plane point into a split list of *k points sorted from
// list[0]; nothing when it lies within eps of a list point or not between
// list[0] and a later point.
KV_EXPORT void a8InsertSplitPoint(double* list, int32_t* k, const double* point);

// What occluder hides of a circle or arc (10, 11), in a parallel pass only,
// the curve taken in the drawing plane at the depth of its centre: visible
// pieces as arc records 11, pieces that continue one another merged. 0; 1
// output full; 2 a perspective pass; 10 no work buffer; the arc crossing's
// status.
KV_EXPORT int32_t a8ac3z(const double* record, const double* occluder, const double* occluderBox,
                         const double* occluderPlane, double* out, int32_t capacity, int32_t* written,
                         int32_t* changed);

KV_END_C
