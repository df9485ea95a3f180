// Outline of a set of faces meeting vertex to vertex: edges are matched
// through shared vertices only; a pair running in opposite directions is
// inner and dropped, the rest chained into closed polylines.
#include <algorithm>
#include <optional>

#include "hlwa6/arc.h"
#include "hlwa6/loop.h"
#include "hlwa6/transform.h"
#include "hlwad/worklevel.h"
#include "outline/faces_internal.h"
#include "solid/outline.h"
#include "graphics/api.h"

namespace kv::solid {
namespace {

constexpr int64_t kExpansionStart = 100000;
constexpr int64_t kExpansionGrowth = 10000;

// Faces, loop entries, edge uses (entries less one per loop) and the
// dimension of the last face.
struct Census {
    int64_t faces = 0, entries = 0, edges = 0;
    int32_t dim = 3;
};

// Counts the faces, whose every loop ends on its first vertex. 2 (azerr 2)
// for a face without vertices, which would give no loop; else as eachFace.
int32_t census(const double* s, int64_t words, Census& c)
{
    c = Census{};
    return eachFace(s, words, [&](const FaceView& f) {
        if (f.vertices < 1) return kv::fail(2);
        const int64_t loop = f.vertices + (repeatsFirst(f) ? 0 : 1);
        ++c.faces;
        c.entries += loop;
        c.edges += loop - 1;
        c.dim = f.dim;
        return 0;
    });
}

int32_t outline(const double* s, int64_t words, double* out, int32_t capacity, int32_t* written)
{
    Census c;
    int32_t status = census(s, words, c);
    std::optional<GrowingBuffer> expansion;
    if (status == 4) {
        // A face of another vertex kind: the whole stream is expanded into
        // primitives first, and the outline is that of the expansion.
        expansion.emplace();
        if (expansion->start(kExpansionStart) != 0) return kv::fail(1);
        int32_t expanded = 0;
        status = expandGrowing(*expansion, kExpansionGrowth, expanded, [&](double* o, int32_t cap, int32_t* w) {
            return kv::graphics::api().agExpand(s, static_cast<int32_t>(words), o, cap, w);
        });
        if (status != 0) return kv::fail(status);  // 10 when the growth reaches the work-buffer limit
        s = expansion->data();
        words = std::clamp(expanded, 0, expansion->capacity());
        status = census(s, words, c);  // a bad kind left after the expansion ends with 4
    }
    if (status != 0) return status;
    if (c.faces == 0) {
        if (written) *written = 0;
        return 0;
    }
    int32_t *loopCounts = nullptr, *classes = nullptr;
    const double** points = nullptr;
    if (takeInts(c.faces, &loopCounts) != 0 || takeAddresses(c.entries, &points) != 0 || takeInts(c.entries, &classes) != 0)
        return kv::fail(1);
    int64_t face = 0, entry = 0;
    eachFace(s, words, [&](const FaceView& f) {
        int32_t n = 0;
        for (int32_t i = 0; i < f.vertices; ++i, ++n) points[entry++] = f.values + f.stride * i;
        if (!repeatsFirst(f)) points[entry++] = f.values, ++n;
        loopCounts[face++] = n;
        return 0;
    });
    int32_t nClasses = 0;
    m_a6avccp(c.dim, points, classes, static_cast<int32_t>(c.entries), &nClasses);
    int32_t *starts = nullptr, *uses = nullptr;
    if (takeInts(nClasses, &starts) != 0 || takeInts(c.edges + nClasses, &uses) != 0) return kv::fail(10);
    if (m_a6trppx(classes, nClasses, loopCounts, static_cast<int32_t>(c.faces), starts, uses) != 0) return kv::fail(10);
    int32_t none = 0;
    m_a6gtlcx(c.dim, points, classes, starts, uses, nClasses, nullptr, 0, &none);
    int32_t w = 0;
    if (const int32_t st = m_a6gtlax(c.dim, points, classes, static_cast<int32_t>(c.entries), starts, uses, nClasses,
                                     reinterpret_cast<uint64_t*>(out), capacity, &w);
        st != 0)
        return kv::fail(st);
    if (written) *written = w;
    return 0;
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

extern "C" KV_EXPORT int32_t a8gtl(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("a8gtl");
    return outline(stream, words, out, capacity, written);
}
