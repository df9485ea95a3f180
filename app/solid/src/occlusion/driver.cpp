// The occlusion driver: each record of a stream whose box meets the
// occluder's goes to the routine of its kind; the stream is rebuilt with
// each changed record replaced by its pieces.
//
// Invariants
//  - Until the first record changes nothing is written but that record's
//    pieces; the records before it are then put in front of them.
//  - Pieces of a changed composite curve are chained again where their ends
//    meet exactly; each piece ends up in exactly one chain.
#include <algorithm>
#include <cstring>

#include "hlwa6/box.h"
#include "hlwad/worklevel.h"
#include "occlusion_internal.h"
#include "graphics/api.h"

namespace kv::solid::occlusion {
namespace {

// The box test: the occluder's zmin is not compared, so a record wholly
// behind the occluder's box is still handed on.
bool boxesMeet(const double* r, const double* o)
{
    return !(r[0] > o[3] || r[1] > o[4] || r[2] > o[5] || o[0] > r[3] || o[1] > r[4]);
}

const double* startOf(const double* rec) { return rec + 1; }
const double* endOf(const double* rec)
{
    return codeAt(rec) <= 6 ? rec + countAt(rec) - 2 : rec + 4;
}

// The pieces (words at out) chained into open composites where they meet;
// *words the new length. 1 when the chain headers do not fit; 10.
int32_t chainPieces(double* out, int32_t words, int32_t room, int32_t* newWords)
{
    kv::WorkLevel level("a8zc3zx");
    int32_t pieces = 0;
    for (int32_t p = 0; p < words; p += countAt(out + p) + 1) ++pieces;
    double* copy = nullptr;
    int32_t *at = nullptr, *chain = nullptr;
    if (takeDoubles(words, &copy) != 0 || takeInts(pieces, &at) != 0 || takeInts(2 * pieces + 1, &chain) != 0)
        return kv::fail(10);
    std::copy(out, out + words, copy);
    {
        int32_t i = 0;
        for (int32_t p = 0; p < words; p += countAt(copy + p) + 1) at[i++] = p;
    }
    // taken: at[i] < 0 once piece i is in a chain.
    auto rec = [&](int32_t i) { return copy + (at[i] < 0 ? -1 - at[i] : at[i]); };
    auto take = [&](int32_t i) { at[i] = -1 - at[i]; };
    int64_t w = 0;
    for (int32_t first = 0; first < pieces; ++first) {
        if (at[first] < 0) continue;
        // chain[head .. tail) holds piece indices; it grows both ways.
        int32_t head = pieces, tail = pieces;
        chain[tail++] = first;
        take(first);
        for (bool found = true; found;) {
            found = false;
            for (int32_t i = 0; i < pieces && !found; ++i)
                if (at[i] >= 0 && samePoint(endOf(rec(i)), startOf(rec(chain[head])), 3)) {
                    chain[--head] = i;
                    take(i);
                    found = true;
                }
        }
        for (bool found = true; found;) {
            found = false;
            for (int32_t i = 0; i < pieces && !found; ++i)
                if (at[i] >= 0 && samePoint(startOf(rec(i)), endOf(rec(chain[tail - 1])), 3)) {
                    chain[tail++] = i;
                    take(i);
                    found = true;
                }
        }
        int64_t chainWords = 0;
        for (int32_t c = head; c < tail; ++c) chainWords += countAt(rec(chain[c])) + 1;
        const bool single = tail - head == 1;
        if (w + chainWords + (single ? 0 : 1) > room) return kv::fail(1);
        if (!single) out[w++] = header(22, static_cast<int32_t>(chainWords));
        for (int32_t c = head; c < tail; ++c) {
            const double* r = rec(chain[c]);
            std::copy(r, r + countAt(r) + 1, out + w);
            w += countAt(r) + 1;
        }
    }
    *newWords = static_cast<int32_t>(w);
    return 0;
}

int32_t occlude(const double* s, int32_t n, const double* own, const double* g, const double* gBox,
                const double* gPlane, double* out, int32_t capacity, int32_t* written, int32_t* changed,
                int32_t* hidden)
{
    *changed = 0;
    int64_t cursor = 0;
    for (int64_t pos = 0; pos < n;) {
        if (!fits(s, n, pos)) return kv::fail(2);
        const double* h = s + pos;
        const int32_t code = codeAt(h), count = countAt(h);
        const int64_t words = count + 1;
        const int32_t room = static_cast<int32_t>(capacity - cursor);
        double* at = out + cursor;
        int32_t hit = 0, w = 0;
        double box[6];
        if (code == 25 || code == 26) {
            FaceView f{};
            if (const int32_t st = readFace(h, f); st != 0) return st;
            m_a6boxx(f.pseudo + 1, f.values, 3, f.stride, box, 0);
            if (f.points > 0 && boxesMeet(box, gBox)) {
                double plane[6];
                if (!perspective()) std::copy(own, own + 6, plane);
                else if (const int32_t st = a8RecNormal(h, plane); st != 0) return st;
                if (const int32_t st = a8pc3zx(h, box, plane, g, gBox, gPlane, at, room, &w, &hit, hidden); st != 0)
                    return st;
                if (*hidden == 1) {
                    *changed = 0;
                    return 0;
                }
            }
        } else if (code == 10 || code == 11) {
            // A curve the box routine cannot box is handed on: the kind
            // routine decides on the geometry anyway.
            const bool boxed = quiet([&] { return boxOfRecord(h, words, box); }) == 0 && box[0] <= box[3];
            if (!boxed || boxesMeet(box, gBox))
                if (const int32_t st = a8ac3z(h, g, gBox, gPlane, at, room, &w, &hit); st != 0) return st;
        } else if (code == 5 || code == 6 || code == 8) {
            if (count >= 3) {
                m_a6box3(h + 1, count / 3, box, 0);
                if (boxesMeet(box, gBox))
                    if (const int32_t st = a8sc3z(h, g, gBox, gPlane, at, room, &w, &hit); st != 0) return st;
            }
        } else if (code == 22 || code == 23) {
            const bool boxed = quiet([&] {
                                   const double big = azdmax;
                                   const double fresh[6] = {big, big, big, -big, -big, -big};
                                   std::copy(fresh, fresh + 6, box);
                                   return kv::graphics::api().agBoxElements3(h + 1, count, box, 0);
                               }) == 0 &&
                               box[0] <= box[3];
            if (!boxed || boxesMeet(box, gBox)) {
                if (const int32_t st = occlude(h + 1, count, own, g, gBox, gPlane, at, room, &w, &hit, hidden);
                    st != 0)
                    return st;
                if (*hidden == 1) {
                    *changed = 0;
                    return 0;
                }
                if (hit == 1 && w > 0 && countAt(at) + 1 < w)
                    if (const int32_t st = chainPieces(at, w, room, &w); st != 0) return st;
            }
        }
        if (hit == 0) {
            if (*changed == 1) {
                if (cursor + words > capacity) return kv::fail(1);
                std::copy(h, h + words, out + cursor);
                cursor += words;
            }
        } else {
            if (*changed == 0) {
                // The records before this one go in front of its pieces.
                if (pos + w > capacity) return kv::fail(1);
                std::memmove(out + pos, out, static_cast<size_t>(w) * sizeof(double));
                std::copy(s, s + pos, out);
                cursor = pos;
                *changed = 1;
            }
            cursor += w;
        }
        pos += words;
    }
    *written = static_cast<int32_t>(cursor);
    return 0;
}

}  // namespace
}  // namespace kv::solid::occlusion

using namespace kv::solid;
using namespace kv::solid::occlusion;

extern "C" KV_EXPORT int32_t a8zc3zx(const double* stream, int32_t n, const double* ownPlane, const double* occluder,
                                     const double* occluderBox, const double* occluderPlane, double* out,
                                     int32_t capacity, int32_t* written, int32_t* changed, int32_t* occluderHidden)
{
    *changed = 0;
    *occluderHidden = 0;
    *written = 0;
    return occlude(stream, n, ownPlane, occluder, occluderBox, occluderPlane, out, capacity, written, changed,
                   occluderHidden);
}
