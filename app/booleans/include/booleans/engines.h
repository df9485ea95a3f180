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

KV_END_C
