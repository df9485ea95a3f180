// Vertex-indexed face sets, faces in a frame, stream boxes and the tile clip
// of a user hatching.
//
// Invariants
//  - A face set is written only when it fits whole: its size is worked out
//    before the first word goes out.
//  - a8lGZIB's buffer is given back on every path.
#include <cmath>

#include "hlwa6/box.h"
#include "hlwad/worklevel.h"
#include "solid/clip.h"
#include "solid/kinds.h"
#include "solid/region.h"
#include "solid/streamtools.h"
#include "../common/solid_internal.h"
#include "graphics/api.h"

namespace kv::solid {
namespace {

// Packs vertex-indexed faces into one record, carries face records into a local frame, boxes a
// stream and clips a stream to a rectangle. Records are runs of doubles led by a header word whose
// count covers the words after it. The entry points keep no state between calls: results go to the
// caller's arrays and the return value is zero or a failure status. Just the hatching path chains
// two of them, bringing the stream into the frame in a work buffer and then clipping it there.
constexpr int32_t kFaceSet = 213;
constexpr int32_t kVertexBlock = 214;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A frame is twelve doubles: the origin, then three axes. With origin (10,0,0) and first axis
// (0,1,0), the point (10,5,0) gets the first coordinate 5. The results are held in locals until
// all three are known, so out may be p itself.
void toFrame(const double* frame, const double* p, double* out)
{
    const double d[3] = {p[0] - frame[0], p[1] - frame[1], p[2] - frame[2]};
    const double x = dot3(frame + 3, d), y = dot3(frame + 6, d), z = dot3(frame + 9, d);
    out[0] = x, out[1] = y, out[2] = z;
}
// Directions take the axes alone; subtracting the origin would bend them.
void rotate(const double* frame, const double* v, double* out)
{
    const double x = dot3(frame + 3, v), y = dot3(frame + 6, v), z = dot3(frame + 9, v);
    out[0] = x, out[1] = y, out[2] = z;
}

}  // namespace
}  // namespace kv::solid

extern "C" KV_EXPORT int32_t a8VertexFaceRecord(const double* vertices, int32_t n, const int32_t* indices,
                                                const int32_t* faceSizes, int32_t faces, double* out,
                                                int32_t capacity, int32_t* words)
{
    using namespace kv::solid;
    if (n < 0 || faces < 0) return kv::fail(2);
    bool common = true;
    int64_t indexCount = 0, sizeWords = 0;
    for (int32_t f = 0; f < faces; ++f) {
        if (faceSizes[f] < 0) return kv::fail(2);
        // Sizes 4,4 stay common, so the size is stored once; 3,4 do not, and each face then
        // carries its own.
        if (faceSizes[f] != faceSizes[0]) common = false;
        indexCount += faceSizes[f];
    }
    // The integers after the index header: the indices alone, or each
    // face's size before its indices.
    const int64_t integers = common ? indexCount : indexCount + faces;
    // Two integers share a word, rounded up: sizes 3,4 give 7 indices plus 2 sizes, 9 integers in
    // 5 words.
    sizeWords = (integers + 1) / 2;
    // The 3 stands for the two headers and the index pair.
    const int64_t total = 3 + 3 * int64_t{n} + sizeWords;
    // Passing this test also keeps 3 * n within 32 bits for the vertex header below.
    if (total > capacity || total - 1 > INT32_MAX) return kv::fail(1);
    double* w = out;
    *w++ = header(kFaceSet, static_cast<int32_t>(total - 1));
    *w++ = header(kVertexBlock, 3 * n);
    for (int64_t i = 0; i < 3 * int64_t{n}; ++i) *w++ = vertices[i];
    // With no faces, faceSizes is not read. A leading zero in the pair marks the common form; the
    // mixed form needs at least two faces, so its integer total is never zero.
    const int32_t b = faces > 0 ? faceSizes[0] : 0;
    *w++ = common ? kv::db::intPair(0, b) : kv::db::intPair(static_cast<int32_t>(integers), 0);
    int32_t pending = 0;
    bool half = false;
    auto put = [&](int32_t v) {
        if (!half) {
            pending = v;
            half = true;
        } else {
            *w++ = kv::db::intPair(pending, v);
            half = false;
        }
    };
    const int32_t* idx = indices;
    for (int32_t f = 0; f < faces; ++f) {
        if (!common) put(faceSizes[f]);
        for (int32_t k = 0; k < faceSizes[f]; ++k) put(*idx++);
    }
    // An odd number of integers leaves one waiting; it goes out padded with zero.
    if (half) *w++ = kv::db::intPair(pending, 0);
    *words = static_cast<int32_t>(total);
    return 0;
}

extern "C" KV_EXPORT int32_t a8FaceToFrame(const double* frame, const double* face, double* out)
{
    using namespace kv::solid;
    const int32_t code = codeAt(face), count = countAt(face);
    if ((code != 25 && code != 26 && code != 65) || count < 1) return kv::fail(2);
    const double* block = face + 1;
    const int32_t kind = codeAt(block), values = countAt(block);
    int32_t dim = 0, stride = 0;
    if ((kind != 8 && kind != 9 && kind != 14 && kind != 15) || a8StrideOf(kind, &dim, &stride) != 0)
        return kv::fail(2);
    const bool normal = code != 26;
    // The block's header, its values and, except for code 26, the three normal words must all lie
    // within the record.
    if (!countedFits(1 + (normal ? 3 : 0), values, 1, count)) return kv::fail(2);
    out[0] = face[0];
    out[1] = face[1];
    const int32_t n = values / stride;
    for (int32_t i = 0; i < n; ++i) {
        const double* p = block + 1 + int64_t{i} * stride;
        double* q = out + 2 + int64_t{i} * stride;
        toFrame(frame, p, q);
        if (kind == 9 || kind == 15) rotate(frame, p + 3, q + 3);
        if (kind == 14) q[3] = p[3], q[4] = p[4];
        if (kind == 15) q[6] = p[6], q[7] = p[7];
    }
    // Values past the last whole point, and any words up to the normal,
    // come along unchanged.
    for (int64_t j = 2 + int64_t{n} * stride; j <= count - (normal ? 3 : 0); ++j) out[j] = face[j];
    if (normal) rotate(frame, face + count - 2, out + count - 2);
    return 0;
}

extern "C" KV_EXPORT int32_t a8StreamBox3(const double* stream, int32_t words, double* box, int32_t widen)
{
    using namespace kv::solid;
    if (widen == 0) return kv::graphics::api().agBoxElements3(stream, words, box, 0);
    // Starts inverted, minimum above maximum, so a box that was never filled can be recognised and
    // the caller's box left as it was.
    double own[6] = {1, 1, 1, -1, -1, -1};
    if (const int32_t st = kv::graphics::api().agBoxElements3(stream, words, own, 0); st != 0) return st;
    if (own[0] > own[3]) return 0;  // nothing boxed
    m_a6box3(own, 2, box, 1);
    return 0;
}

extern "C" KV_EXPORT int32_t a8ClipToRect(const double* stream, int32_t words, double width, double height, double* out,
                                          int32_t capacity, int32_t* written)
{
    using namespace kv::solid;
    double tile[11];
    tile[0] = header(10008, 10);
    // Five points, the first repeated at the end to close the outline.
    const double corners[10] = {0, 0, width, 0, width, height, 0, height, 0, 0};
    for (int i = 0; i < 10; ++i) tile[1 + i] = corners[i];
    const double box[4] = {0, 0, width, height};
    return a8lGZ2IL(stream, words, tile, 11, box, out, capacity, written);
}

extern "C" KV_EXPORT int32_t a8lGZIB(const double* frame, const double* stream, int32_t words, double width,
                                     double height, double* out, int32_t capacity, int32_t* written)
{
    using namespace kv::solid;
    kv::WorkLevel level("a8lGZIB");
    double* local = nullptr;
    if (takeDoubles(capacity, &local) != 0) return kv::fail(10);
    int32_t localWords = 0;
    // The unclipped stream gets the same capacity as the final output, so it has to fit there
    // before clipping shortens it.
    if (const int32_t st = a8lTr32a(frame, stream, words, local, capacity, &localWords); st != 0) return kv::fail(st);
    return a8ClipToRect(local, localWords, width, height, out, capacity, written);
}
