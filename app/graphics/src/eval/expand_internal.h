// What the 2D projection and the 3D view expansion share: the parts of a
// hatching, the memo frame, and the walk that both run over a stream with a
// level stack (brackets, unions, polyhedra, composite curves).
#pragma once
#include <cstdint>

#include "eval.h"
#include "graphics/viewexpand.h"

namespace kv::eval {

// A hatching (130, 134, 136): word 1, its boundary from word 2, then a
// reference point and a direction (3 words each), then the rest from
// restWord to the element's end.
struct HatchParts {
    const double* boundary = nullptr;
    int32_t boundaryWords = 0;
    bool isFace = false;     // 25, 26, 65
    bool wrappable = false;  // a point-list boundary (8, 9, 14, 15) made into a 26 face
    int32_t restWord = 0;
};
bool hatchParts(const double* element, HatchParts* out);
// (26, words) followed by the boundary: boundaryWords + 1 words.
void wrapBoundary(const HatchParts& parts, double* out);

// The word of a memo's origin point (memo text: t + 4; memo image: 2), or -1
// when the record is too short for it.
int32_t memoOriginWord(const double* element);
// The memo frame as (10026, 9) (10008, 8) from a screen origin.
int32_t memoBox2(const double* origin, const double* element, double displayScale, double* out, int32_t capacity,
                 int32_t* outLength);

// aeline's two stages in one for a line element (codes 4 to 9): the very
// words aeViewTo2d makes of ae3l's record, a line that lies wholly within
// the depth range projected, divided and flattened straight into out.
// view: aeline's buffer (viewRoom doubles), needed only for a line the range
// cuts. Returns -1, having written nothing, for what takes the two stages as
// they stand (other codes, a projection type to refuse); -2 where view is
// too small for a line the range cuts (with clip false, for every such line,
// whose pieces need aeline's full room), out then holding no result; else
// the status of the two. Words of out past the result may have been written.
int32_t flatLine(const double* frame, double d, const DepthRange* range, const double* element, double* view,
                 int32_t viewRoom, double* out, int32_t capacity, int32_t* outLength, bool clip = true);

// A ViewStream face record (25, 26, 65) in its 2D form, as aeViewTo2d
// writes it.
int32_t faceTo2d(const double* face, double* out, int32_t capacity, int32_t* outLength);
// aemen's two stages in one for a face of plain vertices that lies wholly
// within the depth range outside a culled polyhedron: the words aeViewTo2d
// makes of ae3m's record, written from the view triples without the record
// walk. view: aemen's buffer (viewRoom doubles). Returns -1 for what takes
// the two stages as they stand, -2 where view is too small (out then holding
// no result); else their status. Words of out past the result may have been
// written.
int32_t flatFace(int32_t polyhedron, const double* frame, double d, const DepthRange* range, const double* face,
                 double* view, int32_t viewRoom, double* out, int32_t capacity, int32_t* outLength);

// The ViewStream memo frame (25, 16) at a position taken as it stands,
// normal (0, 0, 1).
int32_t memoBoxFlatAt(const double* p, const double* element, double displayScale, double* out, int32_t capacity,
                      int32_t* outLength);

// The member frame of a point member (words 2-13) or any a6CoordSys3 in
// view coordinates: composed with the inverse of the view frame.
void frameToView(const double* view, const double* frame, double* out);

}  // namespace kv::eval
