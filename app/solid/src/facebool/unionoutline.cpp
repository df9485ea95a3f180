// Plan outlines of a figure by uniting its faces one by one.
//
// Invariants
//  - Expansion options 6 and 7 are zero for the expansion and put back as
//    found on every exit.
//  - A face consumed into an outline is never visited again; passes over
//    the later faces repeat until one changes nothing, so a face reached
//    only after the outline has grown is still merged.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "../common/solid_internal.h"
#include "hlwa6/box.h"
#include "hlwa6/loop.h"
#include "hlwa6/loopbool.h"
#include "hlwad/worklevel.h"
#include "solid/facebool.h"
#include "graphics/api.h"

namespace kv::solid {
namespace {

// Expands a record stream, flattens its faces to 2D loops and merges overlapping loops pairwise
// into 10008 records. The function unite drives this: expandForFaces fills a buffer, planFaces
// copies the points into one flat array, and each loop not yet consumed then grows by the later
// ones it overlaps. The export a8gtl2 returns that result directly, while a8gtlByUnion also passes
// it through m_a6gtl. The count is set by unite only once every outline is written.
constexpr int32_t kExpansionSlack = 10000;

// The points are borrowed from the flat array, which must outlive the face and stay where it is.
struct PlanFace {
    const double* points;  // 2D points
    int32_t n;
    double box[4];
};

// The faces of an expanded stream as 2D loops (z dropped) into flat, which
// has room for words doubles. Containers 35, 38 and 39 (and 2D forms) are
// entered; 48 is passed over whole.
int32_t planFaces(const double* s, int32_t words, double* flat, std::vector<PlanFace>& faces)
{
    // Flat cannot overrun: a face of pts points stores 2 * pts doubles, no more than the values it
    // was read from.
    int64_t used = 0;
    return forEachRecord(
        s, words, [](int32_t code) { const int32_t k = kindOf(code); return k == 35 || k == 38 || k == 39; },
        [&](const double* h) -> int32_t {
            const int32_t code = codeAt(h), n = countAt(h);
            if (code != 25 && code != 65 && code != 10026) return 0;
            if (n < 1) return kv::fail(2);
            const int32_t values = countAt(h + 1);
            if (!countedFits(1, values, 1, n)) return kv::fail(2);
            // The coordinates start at h[2], after two header words. Twelve values of a 25 give 4
            // points, the second at h[5] and h[6]; eight values of a 10026 also give 4, the second
            // at h[4] and h[5].
            const int32_t stride = code == 10026 ? 2 : 3;
            const int32_t pts = values / stride;
            double* p = flat + used;
            for (int32_t i = 0; i < pts; ++i) {
                p[2 * i] = h[2 + stride * i];
                p[2 * i + 1] = h[3 + stride * i];
            }
            used += 2 * int64_t(pts);
            if (pts >= 3) {
                PlanFace f{p, pts, {}};
                m_a6lsq(p, pts, f.box);
                faces.push_back(f);
            }
            return 0;
        });
}

// Boxes are min x, min y, max x, max y. The comparisons are inclusive, so boxes that merely touch
// count as overlapping.
bool overlaps(const double* a, const double* b) { return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3]; }

// The margin makes faces up to eps apart candidates for a union: with eps 0.01, a box ending at x
// = 5 still meets a face starting at 5.005.
void grownBox(const double* p, int32_t n, double eps, double* box)
{
    m_a6lsq(p, n, box);
    box[0] -= eps, box[1] -= eps, box[2] += eps, box[3] += eps;
}

}  // namespace

int32_t expandForFaces(const double* stream, int32_t words, GrowingBuffer& buffer, int32_t& expanded)
{
    // The sum is taken in 64 bits, so a large word count cannot wrap when the slack is added.
    if (buffer.start(int64_t(std::max(words, 0)) + kExpansionSlack) != 0) return kv::fail(10);
    if (const int32_t st = expandGrowing(
            buffer, kExpansionSlack, expanded,
            [&](double* o, int32_t cap, int32_t* w) { return kv::graphics::api().agExpand(stream, words, o, cap, w); });
        st != 0)
        return kv::fail(st);
    // Later reads take this count as the buffer's length, so it must stay within the capacity.
    expanded = std::clamp(expanded, 0, buffer.capacity());
    return 0;
}

namespace {

int32_t unite(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* written)
{
    IntOptionScope opt6(6, 0), opt7(7, 0);
    GrowingBuffer expansion;
    int32_t expanded = 0;
    if (const int32_t st = expandForFaces(stream, words, expansion, expanded); st != 0) return st;
    double* flat = nullptr;
    if (takeDoubles(expanded, &flat)) return kv::fail(10);
    std::vector<PlanFace> faces;
    if (const int32_t st = planFaces(expansion.data(), expanded, flat, faces); st != 0) return st;
    // Outlines start from the leftmost face; equal left edges keep their stream order, which makes
    // the output order repeatable.
    std::stable_sort(faces.begin(), faces.end(), [](const PlanFace& a, const PlanFace& b) { return a.box[0] < b.box[0]; });

    const double eps = kernelEps();
    std::vector<uint8_t> consumed(faces.size(), 0);
    std::vector<double> loop;
    int64_t w = 0;
    for (size_t i = 0; i < faces.size(); ++i) {
        if (consumed[i]) continue;
        loop.assign(faces[i].points, faces[i].points + 2 * faces[i].n);
        double box[4];
        grownBox(loop.data(), faces[i].n, eps, box);
        for (bool changed = true; changed && i + 1 < faces.size();) {
            changed = false;
            for (size_t j = i + 1; j < faces.size(); ++j) {
                if (consumed[j] || !overlaps(box, faces[j].box)) continue;
                // Fetched again for each union, because assigning to loop may move its storage.
                const double* l1 = loop.data();
                const int32_t n1 = static_cast<int32_t>(loop.size() / 2);
                int32_t got = 0;
                const int64_t room = capacity - w;
                if (room < 2) return kv::fail(1);
                // The free tail of out serves as scratch for the union; the finished outline later
                // overwrites it from loop.
                if (const int32_t st = m_a6llop(1, &l1, &n1, 1, &faces[j].points, &faces[j].n, 1,
                                                reinterpret_cast<uint64_t*>(out + w), static_cast<int32_t>(room), &got);
                    st != 0)
                    return kv::fail(st);
                // Two records of 9 words each give got 18 against 9 here. Face j stays unconsumed
                // and may be tried again after the outline grows.
                if (got < 1 || recordWords(out + w) != got) continue;  // not one loop: the faces stay apart
                consumed[j] = 1;
                loop.assign(out + w + 1, out + w + got);
                grownBox(loop.data(), static_cast<int32_t>(loop.size() / 2), eps, box);
                changed = true;
            }
        }
        // A loop of 4 points takes 8 doubles and a header, 9 words in all.
        const int64_t need = 1 + int64_t(loop.size());
        if (w + need > capacity) return kv::fail(1);
        out[w] = header(10008, static_cast<int32_t>(loop.size()));
        std::memcpy(out + w + 1, loop.data(), loop.size() * sizeof(double));
        w += need;
    }
    *written = static_cast<int32_t>(w);
    return 0;
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

extern "C" KV_EXPORT int32_t a8gtl2(const double* stream, int32_t words, double* out, int32_t capacity,
                                    int32_t* written)
{
    kv::WorkLevel level("a8gtl2");
    return unite(stream, words, out, capacity, written);
}

extern "C" KV_EXPORT int32_t a8gtlByUnion(const double* stream, int32_t words, double* out, int32_t capacity,
                                          int32_t* written)
{
    kv::WorkLevel level("a8gtl");
    double* work = nullptr;
    // The united outlines go to a work array of the same capacity, so they must fit it too, even
    // if the final result would be shorter.
    if (capacity < 1 || takeDoubles(capacity, &work)) return kv::fail(10);
    int32_t merged = 0;
    if (const int32_t st = a8gtl2(stream, words, work, capacity, &merged); st != 0) return st;
    if (const int32_t st = m_a6gtl(reinterpret_cast<const uint64_t*>(work), merged, reinterpret_cast<uint64_t*>(out),
                                   capacity, written);
        st != 0)
        return kv::fail(st);
    return 0;
}
