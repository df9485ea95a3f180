// The engines of the solid Boolean driver and the services they share: the
// faces of figure 1 cut against those of figure 2 (the cut store records
// what figure 2's faces met), figure 2's faces cut along that record, the
// settling of uncut faces against a surface, and the coplanar merging of a
// union.
//
// A face set's five tables are parallel (source record, plain record, box,
// attribute context, plane frame); every routine that reorders faces moves
// all five together. Piece tables hold five addresses a piece
// (avPieceColumn). Statuses are also left in azerr.
#pragma once

#include <cstdint>

#include "booleans/faceset.h"
#include "hlwaz/export.h"

KV_BEGIN_C

// Set when the division classifier found no answer for a piece; cleared by
// each avFaceIntersect.
KV_EXPORT extern int32_t avUndecidedFlag;

// The cut store: a chained area of 14-word cells (an a0AreaDescriptor of
// eight words) and its heap storage, which a full area replaces by a copy
// 1000 cells larger (free it with avCutStoreFree); per near face of B the
// chain of its segment doubles (0 none, -1 contact without segments) and
// their count, and the chain of A's plain faces that touched it (two words
// an address) and its words.
KV_EXPORT int32_t avCutStoreInit(int32_t* desc, int32_t** storage, int32_t cells);
KV_EXPORT void avCutStoreFree(int32_t** storage);

// Cuts A's near faces against B's along a sweep over x: the cut faces come
// first in A's tables (firstUnsettled their number), their pieces are
// appended to the piece table and grouped by class (insideEnd, oppositeEnd,
// sameEnd), the segments and touches found on B's faces go to the cut
// store. 0; 2 the heap refused; 3 a piece of a solid A without a class; or
// the failing service's status.
KV_EXPORT int32_t avFaceIntersect(avFaceSet* a, const double** aFaces, const double** aPlain, double** aBoxes,
                                  const double** aContexts, double** aFrames, avFaceSet* b, const double* const* bPlain,
                                  double* const* bBoxes, double** bFrames, int32_t* desc, int32_t* segChain,
                                  int32_t* segCount, int32_t** storage, int32_t* touchChain, int32_t* touchCount,
                                  avPieceList* list, const double** table);

// Divides B's recorded faces along their segments and groups the pieces by
// their class against A; the recorded faces come first (firstUnsettled).
// 0; 2 the heap refused; 3 a piece of a solid B without a class; or the
// failing service's status.
KV_EXPORT int32_t avSplitFacesB(avFaceSet* b, const double** bFaces, const double** bPlain, double** bBoxes,
                                const double** bContexts, double** bFrames, int32_t* desc, int32_t* segChain,
                                int32_t* segCount, int32_t** storage, int32_t* touchChain, int32_t* touchCount,
                                avFaceSet* a, const double* const* aPlain, double* const* aBoxes, double** aFrames,
                                avPieceList* list, const double** table);

// Settles A's uncut faces against the surface B: side 1 (the class-1
// pieces' side) firstUnsettled to onSurfaceStart, on B onSurfaceStart to
// nearEnd, side 0 behind. 0; 2; 30 a face touches both sides; or the
// classifier's status.
KV_EXPORT int32_t avsepa(avPieceList* list, const double** table, avFaceSet* a, const double** aFaces,
                         const double** aPlain, double** aBoxes, const double** aContexts, double** aFrames,
                         avFaceSet* b, const double* const* bPlain);
// Moves B's near uncut faces that lie on a face of A in front of nearEnd,
// the others behind it. 0; -2 a classifier failed.
KV_EXPORT int32_t avCoincidentFaces(avFaceSet* b, const double** bFaces, const double** bPlain, double** bBoxes,
                                    const double** bContexts, double** bFrames, avFaceSet* a,
                                    const double* const* aPlain);

// Numbers the groups of a union's kept pieces that lie in one plane, face
// one way and share a context, each led by a piece of A (marks from 1).
KV_EXPORT void avMergeGroups(int32_t classA, const avPieceList* aList, const double* const* aTable, int32_t* aMarks,
                             const avPieceList* bList, const double* const* bTable, int32_t* bMarks);
// Writes each group as the loop union of its pieces behind its context
// change (marks cleared), then B's marked pieces left alone, then closes
// the open context. 0; 1 room; 2 / 20 no work memory; 22 the per-vertex
// values; 23 the loop union.
KV_EXPORT int32_t avspln(int32_t classA, const avPieceList* aList, const double* const* aTable, int32_t* aMarks,
                         const avPieceList* bList, const double* const* bTable, int32_t* bMarks, const double** current,
                         double* out, int32_t room, int32_t* written);

// The engines (the driver's avEngines): two surfaces or two solids, or a
// solid divided by a surface; a surface with a solid. The operation is
// avCurrentOp's. A figure whose expansion holds a face with coordinates
// that are not finite is refused with avDamagedFigure, before anything is
// written.
enum { avDamagedFigure = 4 };
KV_EXPORT int32_t avtdop(int32_t classA, const double* a, int32_t na, int32_t classB, const double* b, int32_t nb,
                         double* out, int32_t room, int32_t* written);
KV_EXPORT int32_t avtdmo(const double* surface, int32_t ns, const double* solid, int32_t nsolid, double* out,
                         int32_t room, int32_t* written);

// ---- the 2D form ----------------------------------------------------------------------
// Faces are 10026 records, boxes 4 doubles (xmin, ymin, xmax, ymax), piece
// tables three addresses a piece (record, plain 10026, context); heap
// exhaustion in these services is 20.

// Moves the faces whose boxes meet box (grown by eps) to the front of
// faces, boxes and contexts (when not null); set->nearEnd their end.
KV_EXPORT void avNearFaces2D(avFaceSet* set, const double** faces, double** boxes, const double** contexts,
                             const double* box);
// Cuts A's near faces by B's near faces along a sweep over x: touched faces
// first (firstUnsettled their number), their pieces in the table with the
// ones inside B in front (insideEnd). In a union the parts of A's edges
// inside each face of B go to its chain (segChain: 0 untouched, -1 touched
// without segments, else the chain; segCount its doubles). 0; 20; or the
// failing service's status.
KV_EXPORT int32_t avSplitFaces2D(avFaceSet* a, const double** aFaces, const double** aPlain, double** aBoxes,
                                 const double** aContexts, avFaceSet* b, const double* const* bPlain,
                                 double* const* bBoxes, int32_t* desc, int32_t* segChain, int32_t* segCount,
                                 int32_t** storage, avPieceList* list, const double** table);
// Cuts B's touched near faces along their chains (touched first,
// firstUnsettled their number) into the second table, inside A in front.
KV_EXPORT int32_t avSplitOther2D(avFaceSet* b, const double** bFaces, const double** bPlain, double** bBoxes,
                                 const double** bContexts, int32_t* desc, int32_t* segChain, int32_t* segCount,
                                 int32_t* storage, avFaceSet* a, const double* const* aPlain, double* const* aBoxes,
                                 avPieceList* list, const double** table);
// B's untouched near faces inside A stay before nearEnd; the others (and
// undecided ones) go behind it. 0; -2 a face of fewer than three points.
KV_EXPORT int32_t avInOutFaces2D(avFaceSet* b, const double** bFaces, const double** bPlain, double** bBoxes,
                                 const double** bContexts, avFaceSet* a, const double* const* aPlain,
                                 double* const* aBoxes);
// Writes each group of a union's pieces (group numbers from 1, cleared as
// written) as the faces of its joint outline behind its context change,
// texture coordinates carried from the group's first piece, and closes the
// open context. 0; 1 room; 20; 22 the per-vertex values; 23 the merge.
KV_EXPORT int32_t avspln2D(const avPieceList* list1, const double* const* table1, int32_t* groups1,
                           const avPieceList* list2, const double* const* table2, int32_t* groups2,
                           const double** current, double* out, int32_t room, int32_t* written);
// The engine of two figures in 2D form (the operation avCurrentOp's): one
// face bare, several in one 10038, a division its difference then its
// intersection. 0 (one word written reported as 0); 1 room; 2; -10 the
// figures do not meet or one has no face; -12 a division part is empty;
// -2; callee x 1000 + 4, 5, 7, 8; or a service's status.
KV_EXPORT int32_t avtdop2D(const double* a, int32_t na, const double* b, int32_t nb, double* out, int32_t room,
                           int32_t* written);

// ---- curves ---------------------------------------------------------------------------
// Curve records: segment 5 (2 points), polylines 6 and 8 (their points; 8
// closes unless its last point is its first), circle 10 (a point, centre,
// radius, normal, divisionValue), arc 11 (start, end, centre, signed
// radius, normal, divisionValue); the 2D forms 10000 more, two values a
// point and no normal.

// The pieces of cut curves: pieceCount pairs (record, context) in the
// table, grouped [0, insideEnd) inside, [insideEnd, onEnd) on the boundary
// or on a face, [onEnd, pieceCount) outside. The records are heap blocks
// (avCurvePiecesFree).
struct avCurvePieceList {
    int32_t pieceCapacity;
    int32_t pieceCount;
    int32_t insideEnd;
    int32_t onEnd;
};
enum { avCurvePieceWords = 2 };
// Frees the piece records of the table; pieceCount becomes 0.
KV_EXPORT void avCurvePiecesFree(struct avCurvePieceList* list, const double** table);

// Cuts the element at its crossings (in order along it, 3 doubles a point,
// 2 in 2D) and appends the pieces with context, from the element's end
// backward: segments and polylines into segments (5) and open polylines
// (6), circles and arcs into arcs (11), divisionValue carried; a circle's
// pieces joined across its point. A full table grows by 1000 pieces behind
// itself in the caller's level. 0; 2 it cannot grow (azerr 2).
KV_EXPORT int32_t avSplitCurve(const double* element, const double* context, struct avCurvePieceList* list,
                               const double** table, const double* crossings, int32_t doubles);

// Cuts A's near curves where they cross B's faces (plain, boxes of 6, frames
// made into B's frameStore): cut elements first (firstUnsettled their
// number), near elements without crossing up to nearEnd; the pieces grouped
// by avCurveInSolid (B a solid) or avCurveOnFaces (a face set). 0; 3 a
// piece undecided against a solid; or the failing service's status.
KV_EXPORT int32_t avCutCurves(avFaceSet* a, const double** aCurves, double** aBoxes, const double** aContexts,
                              avFaceSet* b, const double** bFaces, double** bBoxes, double** bFrames,
                              struct avCurvePieceList* list, const double** table);
// A piece against the solid: *result an avPointClass. 0; avvcpt's status.
KV_EXPORT int32_t avCurveInSolid(const double* piece, avFaceSet* b, const double* const* bFaces, double* const* bBoxes,
                                 double** bFrames, int32_t* result);
// A piece against a list of faces: an avFaceListClass in 3D; in 2D -1
// inside a face, 1 outside, 2 on an outline. 0.
KV_EXPORT int32_t avCurveOnFaces(const double* piece, const double* const* faces, int32_t count, int32_t* result);
// A's uncut near elements [firstUnsettled, nearEnd): those on a face of B
// (avUncutOnFaces) or inside the solid B (avUncutInSolid) stay, the others
// go behind a lowered nearEnd. 0; -2 an element on the solid's boundary or
// undecided.
KV_EXPORT int32_t avUncutOnFaces(avFaceSet* a, const double** aCurves, double** aBoxes, const double** aContexts,
                                 avFaceSet* b, const double* const* bFaces);
KV_EXPORT int32_t avUncutInSolid(avFaceSet* a, const double** aCurves, double** aBoxes, const double** aContexts,
                                 avFaceSet* b, const double* const* bFaces, double* const* bBoxes, double** bFrames);
// The engine of a curve figure against a surface (otherClass 2) or a solid
// (3): difference the parts outside the solid or off the faces,
// intersection the parts inside or on, division both, difference first.
// Options 6 and 8, the tolerance and avCurrentOp are put back on every
// exit. 0 (one word written reported as 0); 1 room; 2; -21 a union
// (written 0); -10 no contact (written 0); -2; 3; callee x 1000 + 4, 5, 7.
KV_EXPORT int32_t avtdso(const double* curve, int32_t nc, int32_t otherClass, const double* other, int32_t no,
                         double* out, int32_t room, int32_t* written);

KV_END_C
