// Per-kind expanders of the 2D projection: each reads one element at the
// word positions of its kind and writes its 2D form (code + 10000) in screen
// coordinates at the projection's output cursor.
//
// Invariants
//  - An element is read only within its own count: a record too short for
//    the words its kind reads is refused with 2.
//  - Geometry that cannot be shown in this view (seen edge-on, beyond the
//    depth range) is no error: nothing is written and the status is 0.
//  - Every expander closes the work level it opened on every exit.
#include "db/projection.h"
#include "eval.h"
#include "expand_internal.h"
#include "graphics/viewexpand.h"

using namespace kv::eval;

namespace {

// Sizes are summed in 64 bits by the callers and cut here to 0..INT32_MAX / 4, so a huge count or
// a negative capacity can neither wrap nor ask for a negative number of doubles.
int32_t clampRoom(int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX / 4)); }

// The view triples of a line or face of up to this many points fit on the
// stack: most elements are projected without a work level of their own.
constexpr int32_t kViewOnStack = 3 * 128 + 5;

// x, y of a projected point of the view's projection.
int32_t screenPoint(const double* frame, double d, const double* p, double* xy, double* depth = nullptr)
{
    double z = 0;
    const int32_t s = aeProjectPoints(3, aeViewOptions.projection, frame, d, p, 1, xy, &z);
    if (depth) *depth = z;
    return s;
}

// (X·v, Y·v) without perspective.
void screenVector(const double* frame, const double* v, double* out)
{
    const View view{frame};
    out[0] = dot3(view.x(), v);
    out[1] = dot3(view.y(), v);
}

}  // namespace

namespace kv::eval {

// Word 1 packs the width in its low float and the height in its high float, both divided by the
// display scale. The box hangs from the origin towards lower y and its sides follow the screen
// axes. With origin (100, 50), width 40, height 20 and scale 2 the corners are (100, 50), (100,
// 40), (120, 40) and (120, 50).
int32_t memoBox2(const double* origin, const double* element, double displayScale, double* out, int32_t capacity,
                 int32_t* outLength)
{
    *outLength = 0;
    if (capacity < 10) return kv::fail(1);
    const double w = kv::db::lowFloat(element + 1) / displayScale, h = kv::db::highFloat(element + 1) / displayScale;
    const double x = origin[0], y = origin[1];
    // The outer count of 9 covers the inner header and its 8 coordinates; with its own header the
    // face takes the 10 words checked above.
    putHeader(out, EC::Plane2D + EC::FaceNoNormal, 9);
    putHeader(out + 1, EC::Plane2D + EC::ClosedPolyline, 8);
    const double corners[8] = {x, y, x, y - h, x + w, y - h, x + w, y};
    std::memcpy(out + 2, corners, sizeof corners);
    *outLength = 10;
    return 0;
}

// Finds the word where the origin triple starts, or -1 when the record is too short to hold all
// three coordinates or its count is negative. Callers must test for -1 before they index with it.
int32_t memoOriginWord(const double* element)
{
    const int32_t code = kv::db::kindOf(codeOf(element)), k = countOf(element);
    if (code == EC::MemoBitmap) return k >= 4 ? 2 : -1;
    if (k < 3) return -1;
    const int32_t t = highInt(element + 3);
    // A count t in the high half of word 3 moves the origin to word t + 4, and its last coordinate
    // to t + 6. With t = 5 the origin is word 9 and the record needs k of at least 11. The 64-bit
    // sum keeps a huge t from wrapping past the test.
    return t >= 0 && int64_t{t} + 6 <= k ? t + 4 : -1;
}

}  // namespace kv::eval

extern "C" {

KV_EXPORT int32_t aeline(const double* frame, double d, const DepthRange* range, const double* element, double* out,
                         int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    // Most lines lie wholly within the range: projected, divided and
    // flattened straight into the output.
    int32_t flat = 0;
    {
        double onStack[kViewOnStack];
        flat = flatLine(frame, d, range, element, onStack, kViewOnStack, out, capacity, outLength, false);
        // Zero or more is a final status, success or failure. A negative value means that this
        // attempt settled nothing and a slower path must take over.
        if (flat >= 0) return flat;
    }
    kv::WorkLevel level("aeline");
    // A view point takes three words where its 2D form takes two, so twice the output capacity
    // covers what the output can hold: 200 output words are about 100 points, or 300 view words
    // out of 400. The element's count and 1000 words come on top.
    const int32_t room = clampRoom(int64_t{countOf(element)} + 2 * int64_t{capacity} + 1000);
    double* view = nullptr;
    if (!takeDoubles(room, &view)) return kv::fail(1);
    // One the range cuts, or too long for the stack.
    if (flat == -2)
        if (const int32_t s = flatLine(frame, d, range, element, view, room, out, capacity, outLength); s >= 0)
            return s;
    int32_t len = 0;
    if (const int32_t s = ae3l(frame, d, range, element, view, room, &len)) return s;
    // An empty view form means that nothing of the line is visible. The length is still 0 from the
    // start, so the caller sees success without output.
    if (len == 0) return 0;
    return aeViewTo2d(view, len, out, capacity, outLength);
}

// Takes the same three steps as aeline: flat attempt on the stack, flat attempt in work memory,
// then ae3m followed by the flattening. The scratch buffer and keepEdge reach ae3m alone, so
// scratchUsed stays 0 whenever a flat attempt settles the face.
KV_EXPORT int32_t aemen(int32_t polyhedron, const double* frame, double d, const DepthRange* range,
                        const double* face, double* out, int32_t capacity, int32_t* outLength, double* scratch,
                        int32_t scratchRoom, int32_t* scratchUsed, int32_t keepEdge)
{
    *outLength = 0;
    *scratchUsed = 0;
    int32_t flat = 0;
    {
        double onStack[kViewOnStack];
        flat = flatFace(polyhedron, frame, d, range, face, onStack, kViewOnStack, out, capacity, outLength);
        if (flat >= 0) return flat;
    }
    kv::WorkLevel level("aemen");
    const int32_t room = clampRoom(int64_t{countOf(face)} + 2 * int64_t{capacity} + 1000);
    double* view = nullptr;
    // Want of work memory is 10 here, apart from the 1 that stands for a full output. aehatc
    // relies on the difference: it passes 1 on for a retry and turns the rest into 9.
    if (!takeDoubles(room, &view)) return kv::fail(10);
    if (flat == -2)
        if (const int32_t s = flatFace(polyhedron, frame, d, range, face, view, room, out, capacity, outLength);
            s >= 0)
            return s;
    int32_t len = 0;
    if (const int32_t s =
            ae3m(polyhedron, frame, d, range, face, view, room, &len, scratch, scratchRoom, scratchUsed, keepEdge))
        return s;
    if (len == 0) return 0;
    return aeViewTo2d(view, len, out, capacity, outLength);
}

// In a parallel view the curve stays a curve and its words are projected one by one. In the other
// projections it is turned into a polyline first and leaves through aeline, so the output code is
// then that of a line. Codes other than Circle and Arc give no output and status 0.
KV_EXPORT int32_t aearc(const double* frame, double d, const DepthRange* range, const double* element, double* out,
                        int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    const int32_t code = codeOf(element), k = countOf(element);
    if (code != EC::Circle && code != EC::Arc) return 0;
    const bool circle = code == EC::Circle;
    // The last word read is 11 for a circle and 14 for an arc, which has one point more before the
    // same tail.
    if (k < (circle ? 11 : 14)) return kv::fail(2);
    if (aeViewOptions.projection == kViewParallel) {
        const View view{frame};
        const double s = dot3(view.depthAxis(), element + (circle ? 8 : 11));
        const int32_t points = circle ? 2 : 3;
        // A circle writes 1 header, 2 points and 2 tail words, 7 in all; an arc with 3 points
        // writes 9. The header count is one less.
        if (capacity < 2 * points + 3) return kv::fail(1);
        double depth[3];
        aeProjectPoints(3, kViewParallel, frame, d, element + 1, points, out + 1, depth);
        double* tail = out + 1 + 2 * points;
        if (circle) {
            tail[0] = element[7];
            tail[1] = element[11];
        } else {
            // The 2D form drops the axis vector, so the sign of this word carries the side from
            // which the arc is seen: it flips when the axis points against the view's depth axis.
            // A circle looks the same from both sides and keeps its word.
            tail[0] = s < 0 ? -element[10] : element[10];
            tail[1] = element[14];
        }
        putHeader(out, code + EC::Plane2D, 2 * points + 2);
        *outLength = 2 * points + 3;
        return 0;
    }
    // Perspective: the curve as a polyline through the line expander, first
    // into a stack buffer as large as the level's first step, so that most
    // curves open no level.
    constexpr int32_t kStep = 2000;
    {
        double onStack[kStep];
        int32_t len = 0;
        const int32_t s = kv::graphics::api().agOutlineToPolyline(element, k + 1, onStack, kStep, &len);
        // Status 1 means that the buffer was too small and leads on to the growing buffer below;
        // another nonzero status is a real failure and ends the call.
        if (s != 0 && s != 1) return kv::fail(s);
        if (s == 0) {
            if (std::clamp(len, 0, kStep) == 0) return 0;
            // The polyline lives in this block's stack buffer, so aeline has to finish with it
            // before the block is left.
            return aeline(frame, d, range, onStack, out, capacity, outLength);
        }
    }
    kv::WorkLevel level("aearc");
    double* polyline = nullptr;
    if (!takeDoubles(kStep, &polyline)) return kv::fail(10);
    int32_t room = kStep, len = 0;
    // The buffer grows in place: each further take must lie directly behind the one before, which
    // is why the pointer stays the same and the new one is not used. Nothing else may remain taken
    // from the work memory between two rounds. Each round makes the whole polyline again.
    for (;;) {
        const int32_t s = kv::graphics::api().agOutlineToPolyline(element, k + 1, polyline, room, &len);
        if (s == 0) break;
        if (s != 1) return kv::fail(s);
        double* more = nullptr;
        // The bound is tested before the addition, so room can neither wrap nor exceed INT32_MAX /
        // 4.
        if (room > INT32_MAX / 4 - kStep || !takeDoubles(kStep, &more)) return kv::fail(10);
        room += kStep;
    }
    len = std::clamp(len, 0, room);
    // Gives back the unused end of the buffer before aeline opens its own level. The argument
    // counts two units per double: with room 4000 and length 2500 it is 3000.
    m_adfwb(2 * (room - len));
    if (len == 0) return 0;
    return aeline(frame, d, range, polyline, out, capacity, outLength);
}

// The 3D faces are made in the output itself and then squeezed to 2D in place. The capacity must
// therefore hold the larger 3D form: a face of 4 points needs 17 words at first and ends with 10.
KV_EXPORT int32_t aePolyhedronFaces(int32_t projection, double d, const DepthRange* range, const double* segments,
                                    int32_t words, double* out, int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    int32_t len = 0;
    if (const int32_t s = ae3dan(projection, d, range, segments, words, out, capacity, &len)) return s;
    int32_t rd = 0, wr = 0;
    while (rd < len) {
        const int32_t k = countOf(out + rd);
        // Of the k words, 4 are no coordinates: the inner header and the normal. For k = 16 that
        // leaves m = 4 points.
        const int32_t m = (k - 4) / 3;
        // Writing over the source is possible because k was read first and a face shrinks from 3m
        // + 5 to 2m + 2 words, so the write position never passes the read position. The loop has
        // to run forwards for the same reason.
        putHeader(out + wr, EC::Plane2D + EC::FaceNoNormal, 2 * m + 1);
        putHeader(out + wr + 1, EC::Plane2D + EC::ClosedPolyline, 2 * m);
        for (int32_t i = 0; i < m; ++i) {
            out[wr + 2 + 2 * i] = out[rd + 2 + 3 * i];
            out[wr + 3 + 2 * i] = out[rd + 3 + 3 * i];
        }
        wr += 2 * m + 2;
        rd += k + 1;
    }
    *outLength = wr;
    return 0;
}

// One hatching becomes one 2D hatching for each visible piece of its boundary. Each piece repeats
// word 1 and the parameter block, so the output can grow well beyond the input when the face
// expander returns several faces.
KV_EXPORT int32_t aehatc(const double* frame, double d, const DepthRange* range, const double* element, double* out,
                         int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    const int32_t code = codeOf(element), k = countOf(element);
    HatchParts parts;
    if (!hatchParts(element, &parts)) return kv::fail(2);
    LazyLevel level("aehatc");
    const double* face = parts.boundary;
    if (!parts.isFace) {
        double* wrapped = nullptr;
        if (!parts.wrappable) return 0;  // a boundary no face can be made of
        // The wrapped face stays in this level, which must remain open until aemen has read it.
        if (!level.take(parts.boundaryWords + 1, &wrapped)) return kv::fail(10);
        wrapBoundary(parts, wrapped);
        face = wrapped;
    }
    // Two words are kept free in front of the faces, for the header and word 1 of the first
    // hatching. The test also keeps capacity - 2 from going negative.
    if (capacity < 2) return kv::fail(1);
    int32_t len = 0, used = 0;
    // The face expander's failures are the hatching's 9, but for want of
    // room, which stays 1 so that the caller can retry with more.
    if (const int32_t s = aemen(0, frame, d, range, face, out + 2, capacity - 2, &len, nullptr, 0, &used, 0))
        return kv::fail(s == 1 ? 1 : 9);
    if (len == 0) return 0;
    // The faces written, and the parameter block made once.
    double* faces = nullptr;
    // Four words for the projected point and direction, then the words from restWord to the end of
    // the record. With restWord 20 and k 25 these are 6 words, and the block has 10.
    const int32_t blockWords = 4 + (k - parts.restWord + 1);
    double* block = nullptr;
    if (!level.take(len, &faces) || !level.take(blockWords, &block)) return kv::fail(10);
    // The faces must leave the output before the loop writes there: the first one would land in
    // its old place, but the block behind it would overwrite the second.
    std::memcpy(faces, out + 2, sizeof(double) * static_cast<size_t>(len));
    // The six words before restWord are a point and a direction, three words each. The point has
    // to project; its status is passed on unchanged.
    if (const int32_t s = screenPoint(frame, d, element + parts.restWord - 6, block)) return s;
    aeProjectDirections(frame, element + parts.restWord - 3, 1, block + 2);  // a raw direction still serves
    std::memcpy(block + 4, element + parts.restWord, sizeof(double) * static_cast<size_t>(blockWords - 4));
    Out o{out, capacity};
    for (int32_t p = 0; p < len; p += countOf(faces + p) + 1) {
        const double* f = faces + p;
        if (codeOf(f) != EC::Plane2D + EC::FaceNoNormal) continue;
        const int64_t words = countOf(f) + 1;
        // The count is word 1, the face with its own header, and the block. A face of 10 words
        // with a block of 10 gives 21. If the output fills up midway the length stays 0, whatever
        // has been written by then.
        if (!o.header(code + EC::Plane2D, static_cast<int32_t>(1 + words + blockWords)) || !o.put(element[1]) ||
            !o.put(f, words) || !o.put(block, blockWords))
            return kv::fail(1);
    }
    *outLength = static_cast<int32_t>(o.at);
    return 0;
}

// Reads the record in the fixed order of its code with p as the read position, while o collects
// the 2D form. Missing words give 2, a full output gives 1, and a part that cannot be projected
// drops the whole dimension with status 0, since a dimension drawn in part would mislead.
KV_EXPORT int32_t aeDimension(const double* frame, double d, const DepthRange*, const double* element, double* out,
                              int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    const int32_t code = codeOf(element), k = countOf(element);
    if (code < EC::LinearDim || code > EC::RadiusDim) return 0;
    if (capacity < k) return kv::fail(1);
    if (k < 2) return kv::fail(2);
    const int32_t c = highInt(element + 1);
    // Word 1 holds c, the number of text words after it. They are followed by the 12 frame words c
    // + 2 to c + 13, which must all lie inside the record.
    if (c < 0 || int64_t{c} + 13 > k) return kv::fail(2);
    const double* end = element + k + 1;
    Out o{out, capacity};
    // Word 0 stays open until the end, because the header needs the final length.
    o.at = 1;
    // A failed put is remembered here and does not stop the reading, so a record that is both too
    // short and too long for the output can still be answered with 2.
    bool room = o.put(element + 1, c + 1);
    // The frame: origin and the screen directions of its X and Y axes.
    const double* fr = element + c + 2;
    double fx[6];
    if (screenPoint(frame, d, fr, fx) != 0 || aeProjectDirections(frame, fr + 3, 2, fx + 2) != 0) return 0;
    const double tol = tolerance();
    // The cross product of the two screen axes vanishes when the frame is seen edge-on. The text
    // would then have no area to stand in.
    if (std::fabs(fx[2] * fx[5] - fx[3] * fx[4]) <= tol * tol * 1e-6) return 0;
    room = room && o.put(fx, 6);
    const double* p = element + c + 14;
    bool whole = true;  // the record holds every word its code reads
    auto copyWords = [&](int32_t n) {
        // False stands for missing words and nothing else. A full output is noted in room and the
        // position moves on.
        if (end - p < n) return whole = false;
        room = room && o.put(p, n);
        p += n;
        return true;
    };
    // An embedded element in its 2D form in the view frame (no perspective):
    // false when it cannot be made, and the dimension is not drawn.
    auto embedded = [&]() {
        if (!fits(p, end)) return whole = false;
        int32_t w = 0;
        const int32_t s = a7TransformStream(frame, p, countOf(p) + 1, o.tail(), static_cast<int32_t>(o.room()), &w);
        // A full output is told apart from an element that has no 2D form: both return false, but
        // the caller answers 1 for the first and 0 for the second.
        if (s == 1) room = false;
        if (s != 0) return false;
        o.at += w;
        p += countOf(p) + 1;
        return true;
    };
    double v[6];
    if (code == EC::LinearDim) {
        if (!copyWords(4) || end - p < 9) return kv::fail(2);
        if (screenPoint(frame, d, p, v) != 0 || aeProjectDirections(frame, p + 3, 2, v + 2) != 0) return 0;
        room = room && o.put(v, 6);
        // Each group is a point, three plain words and a second point, so 9 words become 7. Fewer
        // than 9 words at the end are not copied.
        for (p += 9; end - p >= 9; p += 9) {
            screenPoint(frame, d, p, v);
            screenPoint(frame, d, p + 6, v + 2);
            room = room && o.put(v, 2) && o.put(p + 3, 3) && o.put(v + 2, 2);
        }
    } else if (code == EC::AngularDim) {
        if (!copyWords(4) || end - p < 3) return kv::fail(2);
        screenPoint(frame, d, p, v);
        room = room && o.put(v, 2);
        p += 3;
        if (!copyWords(1)) return kv::fail(2);
        // The second element is read only if the first one succeeded, as its place follows from
        // the first one's count. On failure the order of the answers is 2 for a short record, then
        // 1 for a full output, then 0.
        if (!embedded() || !embedded()) return whole ? (room ? 0 : kv::fail(1)) : kv::fail(2);
        if (!copyWords(2)) return kv::fail(2);
    } else {
        if (!copyWords(3) || end - p < 3) return kv::fail(2);
        // A direction that cannot be projected leaves the dimension without a line to follow, so
        // nothing is drawn.
        if (aeProjectDirections(frame, p, 1, v) != 0) return 0;
        room = room && o.put(v, 2);
        p += 3;
        if (!embedded()) return whole ? (room ? 0 : kv::fail(1)) : kv::fail(2);
        if (!copyWords(2)) return kv::fail(2);
    }
    if (!room) return kv::fail(1);
    putHeader(out, code + EC::Plane2D, static_cast<int32_t>(o.at - 1));
    *outLength = static_cast<int32_t>(o.at);
    return 0;
}

// The nine fixed words are a point and two vectors. They are reduced to six values in v before the
// output is touched, and the words after them move up by three.
KV_EXPORT int32_t aeText(const double* frame, double d, const double* element, double* out, int32_t capacity,
                         int32_t* outLength)
{
    *outLength = 0;
    const int32_t k = countOf(element);
    if (k < 9) return kv::fail(2);
    if (capacity < k) return kv::fail(1);
    double v[6];
    if (const int32_t s = screenPoint(frame, d, element + 1, v)) return s;
    screenVector(frame, element + 4, v + 2);
    screenVector(frame, element + 7, v + 4);
    const double tol2 = tolerance() * tolerance();
    // Skips text whose width or height direction shrinks to the tolerance or whose two directions
    // fall together on screen. The squares are compared with the squared tolerance to avoid roots.
    if (v[2] * v[2] + v[3] * v[3] <= tol2 || v[4] * v[4] + v[5] * v[5] <= tol2 ||
        std::fabs(v[2] * v[5] - v[3] * v[4]) <= tol2)
        return 0;
    putHeader(out, EC::Plane2D + EC::OldText, k - 3);
    std::memcpy(out + 1, v, sizeof v);
    // With k = 12 the words 10 to 12 go to 7 to 9, the count becomes 9 and the length 10.
    std::memmove(out + 7, element + 10, sizeof(double) * static_cast<size_t>(k - 9));
    *outLength = k - 2;
    return 0;
}

// The text is kept or dropped as a whole by the depth of its frame origin; it is not cut at the
// range.
KV_EXPORT int32_t aeFramedText(const double* frame, double d, const DepthRange* range, const double* element,
                               double* out, int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    const int32_t code = codeOf(element), k = countOf(element);
    if (k < 1) return kv::fail(2);
    const int32_t c = highInt(element + 1);
    if (c < 0 || int64_t{c} + 13 > k) return kv::fail(2);
    if (capacity < k) return kv::fail(1);
    const double* fr = element + c + 2;
    double v[6], depth = 0;
    if (screenPoint(frame, d, fr, v, &depth) != 0 || aeProjectDirections(frame, fr + 3, 2, v + 2) != 0) return 0;
    const double tol = tolerance();
    if (std::fabs(v[2] * v[5] - v[3] * v[4]) <= tol * tol * 1e-6) return 0;
    // In this mode the two limits are the same, so just text within the tolerance of the upper
    // depth is kept.
    const double lowest = aeViewOptions.depthMode == kDepthOnUpper ? range->upper : range->lower;
    if (depth > range->upper + tol || depth < lowest - tol) return 0;
    Out o{out, capacity};
    o.at = 1;
    // These puts need no check. Six of the twelve frame words fall away, so the form has k - 5
    // words and the capacity was tested against k. For c = 4 and k = 20 that is 5 + 6 + 3 words
    // and the header, 15 in all.
    o.put(element + 1, c + 1);
    o.put(v, 6);
    o.put(fr + 12, k - c - 13);
    putHeader(out, code + EC::Plane2D, static_cast<int32_t>(o.at - 1));
    *outLength = static_cast<int32_t>(o.at);
    return 0;
}

// A plane seen edge-on appears as a line, drawn as a segment reaching 1e6 to each side of its
// point. Seen from another angle it would cover the view, so nothing is written.
KV_EXPORT int32_t aeInfinitePlane(const double* frame, double d, const double* element, double* out,
                                  int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    if (countOf(element) < 6) return kv::fail(2);
    const View view{frame};
    const double* n = element + 4;
    if (std::fabs(dot3(view.depthAxis(), n)) >= tolerance()) return 0;  // not seen edge-on
    if (capacity <= 4) return kv::fail(1);
    const double nx = 1e6 * dot3(view.x(), n), ny = 1e6 * dot3(view.y(), n);
    double p[2];
    if (const int32_t s = screenPoint(frame, d, element + 1, p)) return s;
    putHeader(out, EC::Plane2D + EC::Segment, 4);
    // The segment runs at right angles to the normal on screen. For a normal along screen x, nx is
    // 1e6 and ny is 0, so the ends lie 1e6 above and below the point.
    out[1] = p[0] - ny;
    out[2] = p[1] + nx;
    out[3] = p[0] + ny;
    out[4] = p[1] - nx;
    *outLength = 5;
    return 0;
}

// Keeps the first two words of each point and drops the rest, without a projection. The stride is
// the number of words per point; codes that carry vectors or texture values change to the plain
// polyline code, as those words are gone.
KV_EXPORT int32_t aeFlattenLine(const double* element, double* out, int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    const int32_t code = codeOf(element), k = countOf(element);
    int32_t stride = 3, target = code;
    switch (code) {
    case EC::OpenPolylineVec: stride = 6, target = EC::OpenPolyline; break;
    case EC::ClosedPolylineVec: stride = 6, target = EC::ClosedPolyline; break;
    case EC::TexturedLoop: stride = 5, target = EC::ClosedPolyline; break;
    case EC::TexturedLoopVec: stride = 8, target = EC::ClosedPolyline; break;
    default: break;
    }
    // Words that do not fill a whole point are dropped. A closed polyline with vectors and k = 18
    // has 3 points and leaves 7 words. An element without points still gives a header with count
    // 0.
    const int32_t m = std::max(k, 0) / stride;
    if (2 * int64_t{m} + 1 > capacity) return kv::fail(1);
    for (int32_t i = 0; i < m; ++i) {  // forwards: the output never overtakes the input
        const double x = element[1 + stride * i], y = element[2 + stride * i];
        out[1 + 2 * i] = x;
        out[2 + 2 * i] = y;
    }
    putHeader(out, target + EC::Plane2D, 2 * m);
    *outLength = 2 * m + 1;
    return 0;
}

}  // extern "C"

namespace {

// Memos: the origin and the x and y axes as (x, y) pairs, projected and
// turned into the screen axes or, flat, as stored; the z axis dropped.
// origin: the word of the origin point; head: the words copied before it.
int32_t memoPairs(const double* frame, double d, bool flat, const double* element, int32_t origin, double* out,
                  int32_t capacity, int32_t* outLength, bool relabelText)
{
    *outLength = 0;
    const int32_t code = codeOf(element), k = countOf(element);
    // The origin and three axes take the 12 words from origin to origin + 11, all of which must be
    // inside the record.
    if (origin < 0 || int64_t{origin} + 11 > k) return kv::fail(2);
    // The output loses the z values of three triples and the whole z axis, 3 + 3 = 6 words, so it
    // has k - 5 words including the header.
    if (capacity < k - 5) return kv::fail(1);
    double v[6];
    if (flat) {
        v[0] = element[origin], v[1] = element[origin + 1];
        v[2] = element[origin + 3], v[3] = element[origin + 4];
        v[4] = element[origin + 6], v[5] = element[origin + 7];
    } else {
        if (const int32_t s = screenPoint(frame, d, element + origin, v)) return s;
        screenVector(frame, element + origin + 3, v + 2);
        screenVector(frame, element + origin + 6, v + 4);
    }
    // All values that need the frame are in v by now, so the words can be moved even if the output
    // overlaps the element.
    std::memmove(out + 1, element + 1, sizeof(double) * static_cast<size_t>(origin - 1));
    // The embedded text element loses the same six values as the memo.
    if (relabelText && countOf(element + 2) == k - 2)
        putHeader(out + 2, codeOf(element + 2) + EC::Plane2D, countOf(element + 2) - 6);
    std::memcpy(out + origin, v, sizeof v);
    // With origin 9 and k 25 the words 21 to 25 move to 15 to 19, and the new count is 19.
    std::memmove(out + origin + 6, element + origin + 12, sizeof(double) * static_cast<size_t>(k - origin - 11));
    putHeader(out, code + EC::Plane2D, k - 6);
    *outLength = k - 5;
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t aeMemoText(const double* frame, double d, const double* element, double* out, int32_t capacity,
                             int32_t* outLength)
{
    return memoPairs(frame, d, false, element, memoOriginWord(element), out, capacity, outLength, true);
}
// No frame is needed: the flat form takes x and y as stored and never reads the null frame.
KV_EXPORT int32_t aeMemoTextFlat(const double* element, double* out, int32_t capacity, int32_t* outLength)
{
    return memoPairs(nullptr, 0, true, element, memoOriginWord(element), out, capacity, outLength, true);
}
// Unlike the text memo, nothing is relabelled here, since for a bitmap word 2 already is the
// origin and not the header of an embedded element.
KV_EXPORT int32_t aeMemoImage(const double* frame, double d, const double* element, double* out, int32_t capacity,
                              int32_t* outLength)
{
    return memoPairs(frame, d, false, element, memoOriginWord(element), out, capacity, outLength, false);
}
KV_EXPORT int32_t aeMemoImageFlat(const double* element, double* out, int32_t capacity, int32_t* outLength)
{
    return memoPairs(nullptr, 0, true, element, memoOriginWord(element), out, capacity, outLength, false);
}

KV_EXPORT int32_t aeMemoBox(const double* frame, double d, double displayScale, const double* element, double* out,
                            int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    const int32_t at = memoOriginWord(element);
    if (at < 0) return kv::fail(2);
    double xy[2] = {element[at], element[at + 1]};
    // An element that is 2D already holds screen coordinates, so its stored x and y are used
    // without a projection.
    if (!kv::db::is2DCode(codeOf(element)))
        if (const int32_t s = screenPoint(frame, d, element + at, xy)) return s;
    return memoBox2(xy, element, displayScale, out, capacity, outLength);
}

// The stored origin serves directly. memoBox2 reads two values from it, so a 2D pair and a 3D
// triple both fit.
KV_EXPORT int32_t aeMemoBoxFlat(double displayScale, const double* element, double* out, int32_t capacity,
                                int32_t* outLength)
{
    *outLength = 0;
    const int32_t at = memoOriginWord(element);
    if (at < 0) return kv::fail(2);
    return memoBox2(element + at, element, displayScale, out, capacity, outLength);
}

}  // extern "C"
