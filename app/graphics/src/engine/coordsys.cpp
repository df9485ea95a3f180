// Small element handlers of the interpreter: coordinate systems drawn as
// axes, the box of a 2D memo bitmap, hatched regions, and the texture
// attributes that set the texture state instead of writing primitives.
#include "engine.h"
#include "graphics/coordsys.h"
#include "graphics/outlines.h"

extern "C" {
// Indexed by axis number in agCoordSysAxes3, which puts the entry in the second half of the 74
// record's first word. The array is exported and writable, and it is read afresh on each call, so
// a change shows in the next axes drawn.
KV_EXPORT int32_t AgAxisColours[3] = {120, 104, 105};
}

namespace kv::engine {
namespace {

// Writes a header and returns the place of the first payload word. The count leaves out the
// header, so the element takes count + 1 words and the caller must advance by exactly count.
double* putHeader(double* o, int32_t code, int32_t count)
{
    *o = header(code, count);
    return o + 1;
}

}  // namespace
}  // namespace kv::engine

using namespace kv::engine;

extern "C" {

// Turns a coordinate system into three axes of 21 words each: a 74 record (3), then a 73 record
// (2) and a segment (7) for the negative side, and the same pair (9) for the positive side. That
// makes the 63 words asked for as room and reported as written.
KV_EXPORT int32_t agCoordSysAxes3(const double* e, double* out, int32_t room, int32_t* written)
{
    if (lowInt(e) != 1) return kv::fail(5);
    if (room < 63) return kv::fail(1);
    const double* origin = e + 1;
    // Lengths of the negative sides by axis; the positive sides are 4500 for all three.
    const double back[3] = {4500, 3250, 2000};
    double* o = out;
    for (int a = 0; a < 3; ++a) {
        const double* axis = e + 4 + 3 * a;
        o = putHeader(o, 74, 2);
        *o++ = kv::db::intPair(1, AgAxisColours[a]);
        *o++ = 0;
        o = putHeader(o, 73, 1);
        *o++ = kv::db::intPair(2, 0);
        o = putHeader(o, 5, 6);
        for (int k = 0; k < 3; ++k) o[k] = origin[k];
        for (int k = 0; k < 3; ++k) o[3 + k] = origin[k] - back[a] * axis[k];
        o += 6;
        o = putHeader(o, 73, 1);
        *o++ = kv::db::intPair(1, 0);
        o = putHeader(o, 5, 6);
        for (int k = 0; k < 3; ++k) o[k] = origin[k];
        for (int k = 0; k < 3; ++k) o[3 + k] = origin[k] + 4500 * axis[k];
        o += 6;
    }
    // The box is taken from the words just written, so out is filled even in box-only mode 2,
    // where written is then 0. The walk passes over the 73 and 74 records and boxes the six
    // segments; feed 1 widens AgRunningBox by the result.
    if (opt(12) != 0) {
        double box[6];
        agBoxElements3(out, 63, box, 1);
    }
    *written = opt(12) == 2 ? 0 : 63;
    return 0;
}

// Room for 10 words is asked as more than 20, as stored figures' callers
// have always been given.
KV_EXPORT int32_t agCoordSysAxes2(const double* e, double* out, int32_t room, int32_t* written)
{
    if (kv::db::headerCode16(e) != 10001) return kv::fail(5);
    if (room <= 20) return kv::fail(1);
    const double* origin = e + 1;
    for (int a = 0; a < 2; ++a) {
        // Each axis is a header and two points, 5 words, so the second starts at out + 5 and the
        // pair fills the 10 words reported.
        double* o = putHeader(out + 5 * a, 10005, 4);
        const double* axis = e + 3 + 2 * a;
        o[0] = origin[0], o[1] = origin[1];
        o[2] = origin[0] + 3000 * axis[0], o[3] = origin[1] + 3000 * axis[1];
    }
    if (opt(12) != 0) {
        // The square is centred on the origin whatever way the axes point, so it encloses both
        // segments as long as no axis component exceeds 1 in size.
        const double square[4] = {origin[0] - 3000, origin[1] - 3000, origin[0] + 3000, origin[1] + 3000};
        agBox2Widen(square, 2);
    }
    *written = 10;
    return 0;
}

// The point is the upper left corner, so the box runs right and down from it: point (10, 50),
// width 30 and height 20 give x 10 to 40 and y 30 to 50. Both corners have z 0, so feeding them
// also brings 0 into the running box's z range.
KV_EXPORT void agBoxBitmap2(const double* point, double width, double height, double* box, int32_t feed)
{
    box[0] = point[0], box[1] = point[1] - height, box[2] = 0;
    box[3] = point[0] + width, box[4] = point[1], box[5] = 0;
    if (feed == 1) agBoxAddPoints3(box, 2);
}

// The interpreter's form: a memo bitmap element (10051).
KV_EXPORT int32_t agBoxBitmapElement2(const double* e)
{
    // Word 1 holds width and height as two floats and words 2 and 3 the point, so three payload
    // words are the least that can be read.
    if (countOf(e) < 3) return kv::fail(5);
    double box[6];
    agBoxBitmap2(e + 2, kv::db::lowFloat(e + 1), kv::db::highFloat(e + 1), box, 1);
    return 0;
}

// Replaces the region's outline, which starts at word 3, by a polyline. The options and
// agHatchMode decide whether the result is the whole region rebuilt, the bare polyline, the
// polyline under a 26 header, or the generator's output.
KV_EXPORT int32_t agHatchRegion(const double* e, double* out, int32_t room, int32_t* written)
{
    const int64_t n = int64_t{countOf(e)} + 1;
    if (n < 4) return kv::fail(5);
    const double* outline = e + 3;
    const int32_t k = countOf(outline);
    // The outline must end inside the region; its length is compared in 64 bits so a huge count
    // cannot wrap.
    if (k < 0 || 3 + int64_t{k} + 1 > n) return kv::fail(5);
    const int32_t outlineWords = k + 1;
    if (opt(12) != 0) {
        double box[6];
        agBoxElements3(outline, outlineWords, box, 1);
        if (opt(12) == 2) {
            *written = 0;
            return 0;
        }
    }
    // Option 8 is 1 for the conversions and the generator call below. Option 2 is saved without
    // being changed, so both are put back on every return from here.
    KeepOption keep8(8, 1), keep2(2);
    int32_t pw = 0;
    if (opt(0) == 1 || agHatchMode == 2) {
        if (room < 3) return kv::fail(1);
        std::copy(e, e + 3, out);
        if (const int32_t st = agOutlineToPolyline(outline, outlineWords, out + 3, room - 3, &pw)) return kv::fail(st);
        // The high half of word 2 moves by the change in outline length: an outline of 14 words
        // that becomes 41 adds 27. The words after the outline are then copied in behind the
        // polyline.
        kv::db::setHighInt(out + 2, highInt(e + 2) + (pw - outlineWords));
        const int64_t data = n - 3 - outlineWords, at = 3 + int64_t{pw};
        if (at + data > room) return kv::fail(1);
        std::copy(outline + outlineWords, outline + outlineWords + data, out + at);
        out[0] = header(lowInt(e), static_cast<int32_t>(at + data - 1));
        *written = static_cast<int32_t>(at + data);
        return 0;
    }
    if (agHatchMode != 1) {
        if (opt(17) > 0) {
            if (const int32_t st = agOutlineToPolyline(outline, outlineWords, out, room, &pw)) return kv::fail(st);
            *written = pw;
            return 0;
        }
        if (room < 1) return kv::fail(1);
        // The polyline goes in one word further on because its length, needed for the header, is
        // known only after the conversion.
        if (const int32_t st = agOutlineToPolyline(outline, outlineWords, out + 1, room - 1, &pw)) return kv::fail(st);
        out[0] = header(26, pw);
        *written = pw + 1;
        return 0;
    }
    return gen().agdhatu2s(e, out, room, written);
}

KV_EXPORT void agTexOnOff(const double* record)
{
    // The count is tested first, so a record without payload switches texturing off and word 1 is
    // not read.
    TextureMapState.on = countOf(record) != 0 && lowInt(record + 1) != 0 ? 1 : 0;
}

// Mapping and variant are taken from any record with payload. Mapping 2, or a count under 15,
// leaves the scales and frame from an earlier record in place; the frame ends at word 15.
KV_EXPORT void agTexMapping(const double* record)
{
    const int32_t count = countOf(record);
    if (count <= 0) return;
    TextureMapState.mapping = lowInt(record + 1);
    TextureMapState.variant = highInt(record + 1);
    // The doubles and the matrix are taken only from a record that holds them.
    if (TextureMapState.mapping == 2 || count < 15) return;
    TextureMapState.uScale = record[2];
    TextureMapState.vScale = record[3];
    std::copy(record + 4, record + 16, TextureMapState.frame);
}

KV_EXPORT void agTexParams(const double* record)
{
    if (countOf(record) < 2) return;
    TextureMapState.params[0] = lowInt(record + 2);
    TextureMapState.params[1] = highInt(record + 2);
}

KV_EXPORT int32_t agTextureAttr(const double* record)
{
    switch (lowInt(record)) {
    case 82: agTexOnOff(record); break;
    case 83: agTexMapping(record); break;
    case 84: agTexParams(record); break;
    default: break;
    }
    return 0;
}

// Applies the 82 to 84 records of a stream in order, so later ones override earlier ones. Options
// 7 and 26 must both be nonzero, and the scan stops at the first element that does not fit within
// words.
KV_EXPORT void agScanTextureAttrs(const double* stream, int32_t words)
{
    for (int64_t p = 0; p < words && opt(7) != 0 && opt(26) != 0;) {
        if (!fits(stream, p, words)) return;
        const int32_t code = lowInt(stream + p);
        if (code >= 82 && code <= 84) agTextureAttr(stream + p);
        p += int64_t{countOf(stream + p)} + 1;
    }
}

// Clears just the on flag; mapping, scales, frame and params keep their last values.
KV_EXPORT void agTexReset(void) { TextureMapState.on = 0; }

}  // extern "C"
