// The caps that close swept and revolved solids, and the reversal of a
// profile's point list that turns a solid's side surface outward.
//
// Invariants
//  - The caller's element is never written: a cap that must face the
//    other way is reversed in a copy or in the output.
//  - GlDirectDraw and option 26 are back at their entry values on return.
#include <vector>

#include "graphics/shapes.h"
#include "hlwa6/pointlist.h"
#include "solid/streamtools.h"
#include "gensupport.h"

namespace kv::solidgen {

void reversePoints(double* points, double* tangents, int32_t doubles, int32_t* sizes, int32_t* kinds, int32_t pieces)
{
    m_a6rvrs(points, doubles, 3, points);
    if (tangents) {
        m_a6rvrs(tangents, doubles, 3, tangents);
        for (int32_t i = 0; i < doubles; ++i) tangents[i] = -tangents[i];
    }
    m_a6irvrs(sizes, pieces, sizes);
    m_a6irvrs(kinds, pieces, kinds);
}

namespace {

// The dispatcher on one element at out + *used.
int32_t expand(const double* element, int32_t words, double* out, int32_t room, int32_t* used, int32_t* w)
{
    *w = 0;
    const int32_t s = agpln3(element, words, out + *used, room - *used, w);
    if (s == 0) *used += *w;
    return s;
}

}  // namespace

int32_t writeCaps(const CapJob& job, double* out, int32_t room, int32_t* used)
{
    int32_t w = 0;
    WorkArray startCopy;
    const bool normal = outlineMode() == 0 && boxMode() != 2;
    if (a8OnlySurfaces(job.start, job.startWords) == 0) {
        const double* start = job.start;
        if (normal) {
            if (job.s <= 0) {
                a8RevStream(job.end, job.endWords, job.end);
            } else {
                if (startCopy.take(size_t(job.startWords))) return 10;
                a8RevStream(job.start, job.startWords, startCopy.data());
                start = startCopy.data();
            }
        }
        if (const int32_t s = expand(start, job.startWords, out, room, used, &w)) return s;
        return expand(job.end, job.endWords, out, room, used, &w);
    }
    if (!normal) {
        if (const int32_t s = expand(job.start, job.startWords, out, room, used, &w)) return s;
        return expand(job.end, job.endWords, out, room, used, &w);
    }
    const bool endFirst = job.s > 0;
    const double* first = endFirst ? job.end : job.start;
    const int32_t firstWords = endFirst ? job.endWords : job.startWords;
    const double* second = endFirst ? job.start : job.end;
    const int32_t secondWords = endFirst ? job.startWords : job.endWords;

    const int32_t before = room - *used;
    if (const int32_t s = expand(first, firstWords, out, room, used, &w)) return s;
    // A text cap left out of drawing mode may be large: played now, it
    // leaves the room to the second.
    if (directDraw() == 0 && job.entryDirect > 0 && w > 0 && before < 2 * int64_t{w}) {
        int32_t flags = 0;
        ajdcrt(out + *used - w, w, &flags);
        ajdReapplyTexture();
        *used -= w;
    }
    const int32_t at = *used;
    directDraw() = 0;
    if (job.textured) opt(26) = 0;
    const int32_t s2 = expand(second, secondWords, out, room, used, &w);
    directDraw() = job.entryDirect;
    if (s2 != 0) return s2;
    if (!job.textured) {
        a8RevStream(out + at, w, out + at);
        return 0;
    }
    WorkArray copy;
    if (copy.take(size_t(std::max(w, 1)))) return 10;
    a8RevStream(out + at, w, copy.data());
    opt(26) = job.entry26;
    *used = at;
    return expand(copy.data(), w, out, room, used, &w);
}

}  // namespace kv::solidgen
