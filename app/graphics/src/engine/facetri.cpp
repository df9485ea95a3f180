// Faces of a stream split into triangles.
//
// Invariants
//  - Nothing is read past the input or written past capacity.
//  - The output is a well-formed stream on success: a triangle is written
//    only once its normal is known.
//  - The work level is opened at the first face and closed on every path.
#include <cstring>
#include <optional>

#include "engine.h"
#include "graphics/faces.h"
#include "hlwa6/plane.h"
#include "hlwa6/triangulate.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "solid/kinds.h"

namespace kv::engine {
namespace {

bool isFace(int32_t code) { return code == 25 || code == 26 || code == 65; }
bool hasNormal(int32_t code) { return code == 25 || code == 65; }

// The triangle scratch, shared by the nested calls and grown on demand.
struct Scratch {
    std::optional<kv::WorkLevel> level;
    double* area = nullptr;
    int64_t size = 0;

    int32_t reserve(int64_t need)
    {
        if (need <= size) return 0;
        if (!level) level.emplace("agztd3");
        if (need > INT32_MAX) return fail(10);
        double* more = nullptr;
        if (area && m_adgwbd(static_cast<int32_t>(need - size), &more) == 0 && more == area + size) {
            size = need;
            return 0;
        }
        if (m_adgwbd(static_cast<int32_t>(need), &more) != 0) return fail(10);
        area = more;
        size = need;
        return 0;
    }
};

int32_t triangulate(const double* in, int64_t words, double* out, int64_t capacity, int64_t* written, Scratch& scratch)
{
    int64_t at = 0;
    for (int64_t pos = 0; pos < words;) {
        if (!fits(in, pos, words)) return fail(5);
        const double* e = in + pos;
        const int32_t code = codeOf(e);
        const int32_t count = countOf(e);
        if (isFace(code)) {
            if (count < 1) return fail(5);
            int32_t dim = 0, stride = 0;
            const int32_t kind = lowInt(payload(e, 0));
            const int32_t values = highInt(payload(e, 0));
            const int32_t extra = hasNormal(code) ? 3 : 0;
            if (a8StrideOf(kind, &dim, &stride) != 0) return fail(5);
            if (values < 0 || int64_t{values} + 1 + extra > count) return fail(5);
            const int32_t n = values / stride;
            if (n >= 3) {
                if (const int32_t s = scratch.reserve(int64_t{n - 2} * (3 * stride + 5))) return s;
                int32_t t = 0;
                if (const int32_t s = m_a6ldvtx(payload(e, 1), n, stride, nullptr, scratch.area,
                                                static_cast<int32_t>(scratch.size), &t))
                    return fail(s);
                const int32_t triCount = 3 * stride + 1 + extra;
                if (at + int64_t{t} * (triCount + 1) > capacity) return fail(1);
                for (int32_t k = 0; k < t; ++k) {
                    const double* tri = scratch.area + int64_t{k} * 3 * stride;
                    double* o = out + at;
                    if (extra) {
                        double normal[3];
                        if (m_a6pnrx(tri, 3, stride, normal) != 0) continue;  // collinear: left out
                        std::memcpy(o + 2 + 3 * stride, normal, sizeof normal);
                    }
                    o[0] = header(code, triCount);
                    o[1] = kv::db::intPair(kind, 3 * stride);
                    std::memcpy(o + 2, tri, sizeof(double) * 3 * stride);
                    at += triCount + 1;
                }
            }
        } else if (code == 38 || code == 39) {
            if (at + 1 > capacity) return fail(1);
            int64_t inner = 0;
            // A full output stays 1 through the nesting, so the caller grows
            // its buffer and tries again; any other inner failure is 9.
            if (const int32_t s = triangulate(e + 1, count, out + at + 1, capacity - at - 1, &inner, scratch))
                return fail(s == 1 ? 1 : 9);
            out[at] = header(code, static_cast<int32_t>(inner));
            at += inner + 1;
        } else {
            if (at + count + 1 > capacity) return fail(1);
            std::memmove(out + at, e, sizeof(double) * (count + 1));
            at += count + 1;
        }
        pos += int64_t{count} + 1;
    }
    *written = at;
    return 0;
}

}  // namespace
}  // namespace kv::engine

extern "C" KV_EXPORT int32_t agztd3(const double* in, int32_t words, double* out, int32_t capacity, int32_t* written)
{
    kv::engine::Scratch scratch;
    int64_t at = 0;
    if (words < 0 || capacity < 0) return kv::fail(5);
    const int32_t status = kv::engine::triangulate(in, words, out, capacity, &at, scratch);
    if (status != 0) return status;
    *written = static_cast<int32_t>(at);
    return 0;
}
