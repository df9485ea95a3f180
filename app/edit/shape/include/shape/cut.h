// Putting a new curve into a figure and cutting a figure's curve into new
// figures: what the line erase, the box split and the trimming share.
//
// Streams are arrays of 8-byte words; an element is its header word (int32
// code, int32 count of the words that follow) and its payload; 10000 + c
// is the 2D form of kind c. Vertex offsets are 0-based word offsets counted
// from the curve member's header (header = 0), a composite's sub-elements
// counted in the composite's stream.
//
// Invariants
//  - Nothing is read or written past a stream's stated length or a
//    buffer's stated capacity: an element whose count would leave them is
//    treated as absent and the stream is left as it was.
//  - No curve is lost: a figure whose pieces cannot all be written and
//    filed gives no new figure at all (see b0pcrc, B0CUT1).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Replaces the curve member of the figure stream in place (capacity and
// *length in words) by `curve` (curveWords words, header included), moving
// the rest of the stream and keeping the container's count right. With
// carry 1 a sweep's leading member follows the new curve (B0CGMX). A
// stream without a curve member, or without room for a longer curve, is
// left as it was.
KV_EXPORT void b0ReplaceFigureCurve(double* stream, int32_t capacity, int32_t* length, const double* curve,
                                    int32_t curveWords, int32_t carry);
// Moves and turns the leading member of a sweep container (words long,
// header first) so that it stands at the start of `curve` as it stood at
// the start of the container's present curve member, or, when the new
// curve goes on from the old one's end, where the old sweep left it.
KV_EXPORT void B0CGMX(double* container, int32_t words, const double* curve);

// Start and end point (3 doubles each, z 0 in 2D) of a segment, open
// polyline, arc or Bezier curve. 0; 1 another kind; 2 the Bezier's
// expansion failed. Also in azerr.
KV_EXPORT int32_t b0gsep(const double* element, double* start, double* end);
// Cuts one curve element at n points (d doubles each, in order along the
// curve) with their vertex offsets into a stream of pieces in `out`
// (capacity words); *written words. What cannot be cut, or does not fit,
// gives the element itself, or nothing when even that does not fit.
KV_EXPORT void b0pcrs(const double* element, const int32_t* offsets, const double* points, int32_t n, double* out,
                      int32_t capacity, int32_t* written);
// Cuts the curve member (0-based word offset `curveAt`) of a figure stream
// at n points and writes one new figure record per piece, ids into `ids`
// (capacity); *count new figures. When a piece cannot be written, or the
// list has no room for every piece, the figures already written are
// deleted and *count is 0.
KV_EXPORT void b0pcrc(const double* stream, int32_t length, int32_t curveAt, const int32_t* offsets,
                      const double* points, int32_t n, int32_t* ids, int32_t capacity, int32_t* count);
// Files a new figure made from an old one under a copy of the old figure's
// entry (relation 5, and 14 and 41 where the old entry holds the old figure
// alone through them). 0 with *entry the new entry; otherwise the new
// figure is deleted, *entry is 0 and the status is returned (1 the old
// figure has no entry). Run inside a CopyFlagsOff scope.
KV_EXPORT int32_t b0ReownNewFigure(int32_t oldFigure, int32_t newFigure, int32_t* entry);
// b0ReownNewFigure of n new figures of one old figure in turn, the old
// entry read once: 0 with entries[0..n) filled, or the status of the first
// that failed (deleted, as b0ReownNewFigure deletes it) with *filed the
// count filed before it; the figures after it are left as they were.
KV_EXPORT int32_t b0ReownNewFigures(int32_t oldFigure, const int32_t* newFigures, int32_t n, int32_t* entries,
                                    int32_t* filed);

// Splits each figure into its parts as figures of their own: polylines
// into segments, composites into sub-elements, sets, polyfaces and
// polyhedra into members carrying the attributes in force, and sends the
// change notices. 0; -1 no work area (azerr -1); the status of a figure
// that could not be read whole or split whole (nothing of the split is
// kept: the caller aborts its undo step), or of the created notice.
KV_EXPORT int32_t B0CUT1(const int32_t* figures, int32_t n);

KV_END_C

#ifdef __cplusplus
#include <array>
#include <memory>

namespace kv::db {
class SystemLinksDeferred;
}

namespace kv::shape {

// Copying an entry must not take its figure, attachments, openings, motion
// links or products along: the record-copy flags of those relations are
// off while a scope lives and put back when it ends.
class CopyFlagsOff {
public:
    CopyFlagsOff();
    ~CopyFlagsOff();
    CopyFlagsOff(const CopyFlagsOff&) = delete;
    CopyFlagsOff& operator=(const CopyFlagsOff&) = delete;

private:
    std::array<int32_t, 10> saved_{};
};

namespace cut {
// The writer of new figures (a7WriteFigure); tests put a recording or
// failing one in, null puts the real one back.
using FigureWriter = int32_t (*)(int32_t* figure, double* stream, int32_t n, int32_t* position);
void setFigureWriterForTest(FigureWriter writer);

// While one lives, the pieces of every cut (b0pcrc) join their system's
// chain together when it ends, not each cut's pieces apart: a box split
// cuts hundreds of figures into one chain. A cut that fails, or a piece
// refused its entry, links what is held as its pieces are deleted. With a
// test's writer the pieces link one by one, as without it.
class PieceLinksHeld {
public:
    PieceLinksHeld();
    ~PieceLinksHeld();
    PieceLinksHeld(const PieceLinksHeld&) = delete;
    PieceLinksHeld& operator=(const PieceLinksHeld&) = delete;

private:
    std::unique_ptr<kv::db::SystemLinksDeferred> links_;
};
}  // namespace cut

}  // namespace kv::shape
#endif
