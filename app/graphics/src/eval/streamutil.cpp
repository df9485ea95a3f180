// Segment merge, end points and boxes of streams.
#include "graphics/picking.h"
#include "hlwa6/segment2.h"
#include "query.h"

using namespace kv::eval;

extern "C" {

// Each record is cut into four-word segments in scratch, m_a6elns merges them there, and the
// survivors go out as five-word records. Points are read as x, y pairs whatever the record's code.
// Scratch of twice the input length is enough: a record with count 6 takes 7 input words and
// yields two segments, 8 scratch words.
KV_EXPORT int32_t aemtol(const double* stream, int32_t length, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("aemtol");
    double* segs = nullptr;
    if (!takeDoubles(2 * int64_t{std::max(length, 1)}, &segs)) return kv::fail(10);
    int32_t n = 0;
    for (int32_t pos = 0; pos < length; pos += countOf(stream + pos) + 1) {
        const double* e = stream + pos;
        if (!fits(e, stream + length)) return kv::fail(2);
        const double* p = e + 1;
        for (int32_t i = 0; i + 1 < countOf(e) / 2; ++i, ++n) {
            const double s[4] = {p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3]};
            std::memcpy(segs + 4 * n, s, sizeof s);
        }
    }
    int32_t m = n;
    if (n > 0 && m_a6elns(segs, n, &m) != 0) return kv::fail(10);
    // Tested before the first write, so a short buffer leaves both out and *written untouched.
    if (capacity < 5 * int64_t{m}) return kv::fail(1);
    for (int32_t i = 0; i < m; ++i) {
        putHeader(out + 5 * i, EC::Plane2D + EC::Segment, 4);
        std::memcpy(out + 5 * i + 1, segs + 4 * i, 4 * sizeof(double));
    }
    *written = 5 * m;
    return 0;
}

// Reads the end point straight from the first record where its layout gives it, and otherwise from
// the tail of its expansion. Three words are written on success; a 2D end point gets 0 as its
// third.
KV_EXPORT int32_t aegetn(const double* stream, int32_t length, double* point)
{
    if (length < 1) return kv::fail(1);
    if (!fits(stream, stream + length)) return kv::fail(2);
    const int32_t kind = kv::db::kindOf(codeOf(stream)), dim = kv::db::dimOf(codeOf(stream)), k = countOf(stream);
    double end[3] = {0, 0, 0};
    const double* from = nullptr;
    switch (kind) {
    case EC::Line: case EC::Segment: case EC::OpenPolyline: case EC::OpenBezier:
        // The last dim words are the final point: with k = 6 and dim = 3 they start at word 4.
        if (k >= dim) from = stream + k + 1 - dim;
        break;
    case EC::Arc: case EC::EllipticArc:
        if (k >= 2 * dim) from = stream + dim + 1;
        break;
    case EC::OpenPolylineVec:
        // The last dim words are passed over and the dim words before them taken: k = 12 and dim =
        // 3 give words 7 to 9.
        if (k >= 2 * dim) from = stream + k - 2 * dim + 1;
        break;
    default: break;
    }
    if (from == nullptr) {  // the first element's expansion ends where it ends
        kv::WorkLevel level("aegetn");
        constexpr int32_t kWords = 70000;
        double* expansion = nullptr;
        if (!takeDoubles(kWords, &expansion)) return kv::fail(10);
        int32_t len = 0;
        // A result shorter than dim holds no complete point to copy from its tail.
        if (kv::graphics::api().agExpand(stream, k + 1, expansion, kWords, &len) != 0 || len < dim || len > kWords)
            return kv::fail(2);
        std::memcpy(end, expansion + len - dim, sizeof(double) * dim);
    } else {
        std::memcpy(end, from, sizeof(double) * dim);
    }
    std::memcpy(point, end, sizeof end);
    return 0;
}

KV_EXPORT int32_t aeBoxElements(const double* stream, int32_t length, double* box)
{
    return kv::graphics::api().agBoxElements3(stream, length, box, 0);
}

}  // extern "C"
