// The face-set services the solid Boolean engines share, and that the
// planar-loop routines reach through BooleansApi (booleans/api.h): points
// against closed face sets and face lists, near and plain faces, attribute
// context changes of the output, the side of uncut faces, and the segments
// a line has in planar faces.
//
// Faces are records of an expanded stream: the header word (code 25, 26 or
// 65; 10000 more in 2D form), the word holding the point kind (8 plain, 9,
// 14, 15 with extra values) and the number of values, the points, and for
// every code but 26 the unit normal. A plain face has point kind 8 (10008).
// A face set's tables are parallel (entry i of each describes one face); a
// routine that reorders faces swaps every table it is given.
//
// Every routine returns its status and leaves a failure in azerr; the
// length tolerance eps is the kernel's, read at each call.
#pragma once

#include <cstdint>

#include "booleans/api.h"
#include "hlwaz/export.h"

extern "C" {

// ---- points against a closed face set ---------------------------------------------

// Where a point lies against the closed set of plain faces: *cls an
// avPointClass, *face the face the point lies on (only with -1). Axis
// parity over z, y, then x; where the axes disagree the nearest crossing;
// where that is mixed too the winding number of the faces (-2 is left only
// to a point in the tolerance band of the surface). Frames are made on
// first need into set->frameStore (12 doubles a frame, the store advancing)
// and noted in frames. 0 with a result; 20 no work memory (nothing written).
KV_EXPORT int32_t avvcpt(const double* point, avFaceSet* set, const double* const* faces, double* const* boxes,
                         double** frames, int32_t* cls, const double** face);
// The nearest-crossing test alone: along +z, +y, +x the nearest face the
// line meets votes by its normal. Same arguments and results; -2 for mixed
// votes.
KV_EXPORT int32_t avvcptNearest(const double* point, avFaceSet* set, const double* const* faces, double* const* boxes,
                                double** frames, int32_t* cls, const double** face);
// Many points against one set: from avFaceGridOpen to its avFaceGridClose
// (innermost first) the two tests above take the candidate faces of that
// set and those tables from a grid of the boxes, built once, not from a
// scan of every face; the answers stay those of the scan. The tables must
// not change meanwhile. A set of fewer than 64 faces keeps the scan. 0.
KV_EXPORT int32_t avFaceGridOpen(const avFaceSet* set, const double* const* faces, double* const* boxes);
// Closes the innermost grid opened; nothing when none is open.
KV_EXPORT void avFaceGridClose(void);

// ---- face-set services ---------------------------------------------------------------

// Moves the faces whose boxes meet box (6 doubles, grown by eps) to the front
// of faces, boxes and third (when not null), set->nearEnd the end of them.
KV_EXPORT void avNearFaces(avFaceSet* set, const double** faces, double** boxes, const double** third,
                           const double* box);
// plain[i] = faces[i] when its points are plain, else a plain copy written
// into buffer (points of kinds 9, 14, 15 and 10014 reduced to coordinates;
// the normal kept, none for 26). *used the buffer words written. 0.
KV_EXPORT int32_t avPlainFaces(const double* const* faces, int32_t n, double* buffer, const double** plain,
                               int32_t* used);
// The change of attribute context ahead of a face of the output: the pull of
// the current context (138 with the restoring records), then the push of
// next (its 137 record and records, pushed onto the attribute stack). The
// same context writes nothing; null next writes only the pull. *current
// becomes next. 0; 1 room too small for the push (one word must stay free);
// or the attribute stack's status (no context is then current).
KV_EXPORT int32_t avAttrSwitch(const double** current, const double* next, double* out, int32_t room, int32_t* written);
// The side of A's faces from firstUnsettled to nearEnd against the closed
// set B, by edge samples at fractions 0.5, 0.6, 0.4, 0.7, 0.3 and, where
// none decides, interior points at the same fractions: the outside ones are
// swapped behind a lowered nearEnd in all five of A's tables. 0; -2 a face
// without an answer (azerr -2).
KV_EXPORT int32_t avInOutFaces(avFaceSet* a, const double** aFaces, const double** aPlain, double** aBoxes,
                               const double** aContexts, double** aFrames, avFaceSet* b, const double* const* bPlain,
                               double* const* bBoxes, double** bFrames);

// ---- points and lines against planar faces ------------------------------------------

// A point against a list of count (>= 1) plain faces, all 3D or all 2D as
// the first: *cls an avFaceListClass, *face with -1. Always 0.
KV_EXPORT int32_t avPointFaceList(const double* point, const double* const* faces, int32_t count, int32_t* cls,
                                  const double** face);
// The parts of the infinite line through line's two points inside the plain
// 3D face (its frame of 12 doubles), in order along the line: pairs of 3D
// points, or one point where the line only touches; *count the points.
// capacity the doubles of the in-plane phase (2 a point); out holds 3 a
// point. 0; 20 no work memory; 9 the line clipping failed.
KV_EXPORT int32_t avslin(const double* face, const double* frame, const double* line, double* out, int32_t capacity,
                         int32_t* count);
// The segments of two lists of points on one line that both cover, 6
// doubles each, *count doubles; *contact 1 when the lists meet at all. A
// list of one point is a touch. 0; 1 fewer than 6 doubles left for a pair.
KV_EXPORT int32_t avLineOverlap(const double* list1, int32_t n1, const double* list2, int32_t n2, double* out,
                                int32_t capacity, int32_t* count, int32_t* contact);
// The segments of the line (two points) inside both plain faces A and B, 6
// doubles each, *count doubles; *contact 1 when the faces meet on the line.
// A frame of all zeros is made from its face. 0; 1 output full; 20; 9.
KV_EXPORT int32_t avpcll(const double* line, const double* faceA, double* frameA, const double* faceB, double* frameB,
                         double* out, int32_t capacity, int32_t* count, int32_t* contact);

// The outline parts of the plain face O inside or on the plain face R, both
// taken into R's frame (all zeros: made), as pairs of 3D points, 6 doubles
// each; *count the doubles, 3 when the faces only touch (those doubles carry
// no point), 0 when they do not meet. 0; 1 output full; 20.
KV_EXPORT int32_t avpcls(const double* faceR, double* frameR, const double* faceO, double* out, int32_t capacity,
                         int32_t* count);

// ---- polygon services of the 2D form ---------------------------------------------------

// The parts of the other polygon's edges inside or on the clip polygon (2D
// face records, 10026 / 10008; box xmin, ymin, xmax, ymax of the clip), 4
// doubles each, *count the doubles: 2 when they only touch, 0 when they do
// not meet. A short part on the boundary is decided again at a finer
// tolerance (put back after); on a clip polygon with back-and-forth edges a
// boundary part counts only along one of them. 0; 1 output full (the parts
// so far kept); 20.
KV_EXPORT int32_t avpc22(const double* clip, const double* clipBox, const double* other, double* out, int32_t capacity,
                         int32_t* count);
// Divides the 2D face (its record and plain loop) by segments (4 doubles
// each) and appends the pieces, three addresses each (record, plain 10026,
// context), to the table; with none the face is one piece. 0; 20 the table
// cannot grow or no memory for the division; 8 no memory for a piece; 9 the
// per-vertex values cannot be carried; or the division's status.
KV_EXPORT int32_t avAddPieces(const double* face, const double* plain, const double* context, struct avPieceList* list,
                              const double** table, const double* segments, int32_t segmentDoubles);
// Whether the 2D polygon lies inside a face of the other figure (every face,
// plain loops and 4-double boxes): *result 1 inside one, 0 outside all, -2
// undecided. 0; 2 fewer than three points.
KV_EXPORT int32_t avPolyInFaces(const double* polygon, const avFaceSet* other, const double* const* plains,
                                double* const* boxes, int32_t* result);

// ---- piece classes -------------------------------------------------------------------

// A piece (plain face, its source's frame) against the closed set by a point
// inside it at fractions 0.5, 0.6, 0.4, 0.7, 0.3 and then the centroid of its
// largest fan triangle: *cls 0 outside, 1 inside, 2 on a face with the same
// normal, 3 opposite, -1 on a face whose plane does not hold the piece, -2
// no decision. 0; 20; the classifier's status.
KV_EXPORT int32_t avchi1(const double* piece, const double* frame, avFaceSet* set, const double* const* plain,
                         double* const* boxes, double** frames, int32_t* cls);
// A piece against the faces of a surface by points left of its edges: *cls
// 0 in front, 1 behind, 2 / 3 on a coplanar face (normals same / opposite),
// -2 in all planes on none, -3 undecided (also with no test point). 0; 20.
KV_EXPORT int32_t avchim(const double* piece, const double* frame, const double* const* faces, int32_t count,
                         int32_t* cls);
// The same for the division, through avPointFaceList: -2 when no edge
// answers. 0; 20.
KV_EXPORT int32_t avchimdan(const double* piece, const double* frame, const double* const* faces, int32_t count,
                            int32_t* cls);
// A point against a face list: *cls 0 in front of a face and behind none, 1
// behind, -1 inside a face (*face), -2 in every plane, inside none, on no
// outline, -3 undecided; a 2D list gives -1 or 1. 0; 20.
KV_EXPORT int32_t avmcpt0(const double* point, const double* const* faces, int32_t count, int32_t* cls,
                          const double** face);

// ---- connected parts -------------------------------------------------------------------

// The operation running (1 union, 2 difference, 3 intersection, 4 division;
// 0 none): a union keeps the contexts the stream inherits.
KV_EXPORT extern int32_t avCurrentOp;
// The connected parts of a stream's faces (faces touching, outlines that
// touch included): one group record of groupCode a part of two faces or more,
// a one-face part bare, each face behind its context change; one part gives
// the input word for word. groupCode 10000 or more: the 2D form. 0; 1 room
// too small; 2 no work memory; expansion, face table or contexts failing:
// their azerr x 1000 + 4, 5, 7; 4 a face whose coordinates are not finite.
// *written only on success.
KV_EXPORT int32_t avsepax(const double* stream, int32_t words, int32_t groupCode, double* out, int32_t room,
                          int32_t* written);

// ---- face pieces ---------------------------------------------------------------------

// The pieces cut out of faces: a table of five addresses a piece (columns
// below) with its header. The ends are written by the classification that
// groups the pieces (class 1, then 3, then 2; behind sameEnd 0 or
// undecided). The piece records avpl00 makes are owned by store, which
// avPieceStoreFree frees (an uncut face's piece refers to its own records).
struct avPieceStore;
struct avPieceList {
    int32_t pieceCapacity;
    int32_t pieceCount;
    int32_t insideEnd;
    int32_t oppositeEnd;
    int32_t sameEnd;
    struct avPieceStore* store;
};
enum avPieceColumn : int32_t {
    avPieceRecord = 0,   // the piece in its source's point kind, per-vertex values carried
    avPiecePlain = 1,    // 25, point kind 8, the points, the source's normal
    avPieceContext = 2,  // the source's attribute context
    avPieceFrame = 3,    // the source's plane frame
    avPieceWords = 5,    // addresses a piece
};

// Divides the face (its source record, plain record, context and frame) by
// segments (pairs of 3D points in its plane, segmentDoubles doubles; ends
// within 3 eps snapped together) and appends the pieces to the table; with
// no segment the face itself is one piece. Pieces of fewer than three
// distinct points or of area below eps squared are not appended. A full
// table grows by 1000 pieces directly behind it in the caller's level. 0;
// 20 the table cannot grow or no memory (the pieces appended so far stay);
// 9 the per-vertex values cannot be carried; or the division's status.
KV_EXPORT int32_t avpl00(const double* source, const double* plain, const double* context, const double* frame,
                         struct avPieceList* list, const double** table, const double* segments,
                         int32_t segmentDoubles);
// Frees the piece records the store of list holds; the table's entries that
// named them are left dangling (the engine has written its result).
KV_EXPORT void avPieceStoreFree(struct avPieceList* list);
// The points of count face records (values / 2 for a 2D form, else / 3).
KV_EXPORT void avPointTotal(const double* const* faces, int32_t count, int32_t* total);

}  // extern "C"
