// Consistent orientation of the faces of a solid.
//
// Invariants
//  - Every work table, and the backup of an in-place stream, is taken before
//    the first face is turned, so a failure to get one leaves the copy
//    unchanged.
//  - Status 2 leaves the destination as the unchanged copy of the source.
//  - A face is turned at most once: only unaccepted faces are turned.
#include <algorithm>
#include <cstring>

#include "../common/solid_internal.h"
#include "hlwa6/line3.h"
#include "hlwad/worklevel.h"
#include "solid/kinds.h"
#include "solid/solidtables.h"

namespace kv::solid::orient {
namespace {

struct Face {
    double* h;       // the face record
    double* pts;     // its first point value
    int32_t stride;  // doubles per point
    int32_t points;  // points as stored
    double box[6];
};

bool isFace(int32_t code) { return code == 25 || code == 26 || code == 65; }

// The faces of the stream: 0; 1 when a face has a point kind not turned
// here (the caller then changes nothing); 2 for a damaged stream.
template <class Visit>
int32_t walkFaces(double* s, int64_t words, Visit visit)
{
    for (int64_t pos = 0; pos < words;) {
        if (!fits(s, words, pos)) return 2;
        double* h = s + pos;
        const int32_t code = codeAt(h);
        if (code == 35 || code == 48 || code == 38 || code == 39) {
            pos += 1;
            continue;
        }
        if (isFace(code)) {
            const int32_t count = countAt(h);
            if (count < 1) return 2;
            const int32_t kind = codeAt(h + 1), values = countAt(h + 1);
            int32_t stride = 0;
            switch (kind) {
            case 8: stride = 3; break;
            case 9: stride = 6; break;
            case 14: stride = 5; break;
            case 15: stride = 8; break;
            default: return 1;
            }
            const int32_t tail = code == 26 ? 0 : 3;
            if (values < 0 || values % stride != 0 || int64_t{values} + 1 + tail > count) return 2;
            visit(h, stride, values / stride);
        }
        pos += recordWords(h);
    }
    return 0;
}

// A's edges leave out a last point equal to the first.
int32_t ownPoints(const Face& f)
{
    const double* last = f.pts + (f.points - 1) * static_cast<int64_t>(f.stride);
    return f.points > 1 && samePoint(f.pts, last, 3) ? f.points - 1 : f.points;
}

bool boxesMeet(const Face& a, const Face& b, double eps)
{
    return !(b.box[1] - eps > a.box[4] || b.box[2] - eps > a.box[5] || a.box[0] > b.box[3] + eps ||
             a.box[1] > b.box[4] + eps || a.box[2] > b.box[5] + eps);
}

// The first edge pair of A and B on one line overlapping over a stretch:
// 1 when they run the same way, -1 opposite, 0 when there is none. With
// sameOnly, pairs running opposite ways are passed over: 1 when any pair
// runs the same way.
int32_t sharedEdge(const Face& a, const Face& b, bool sameOnly = false)
{
    const int32_t na = ownPoints(a), nb = b.points;
    for (int32_t i = 0; i < na; ++i) {
        double ea[6];
        std::copy(a.pts + i * a.stride, a.pts + i * a.stride + 3, ea);
        const double* a1 = a.pts + ((i + 1) % na) * a.stride;
        std::copy(a1, a1 + 3, ea + 3);
        for (int32_t j = 0; j < nb; ++j) {
            double eb[6];
            std::copy(b.pts + j * b.stride, b.pts + j * b.stride + 3, eb);
            const double* b1 = b.pts + ((j + 1) % nb) * b.stride;
            std::copy(b1, b1 + 3, eb + 3);
            double point[3];
            int32_t kind = -1, sub = 0;
            {
                StatusKeeper keep;
                if (m_a63cc3(ea, eb, point, &kind, &sub) != 0) continue;
            }
            if (kind != 0) continue;
            double dot = 0;
            for (int k = 0; k < 3; ++k) dot += (ea[3 + k] - ea[k]) * (eb[3 + k] - eb[k]);
            if (dot < 0 && sameOnly) continue;
            return dot < 0 ? -1 : 1;
        }
    }
    return 0;
}

int32_t orient(const double* source, int32_t words, double* dest)
{
    if (words <= 0) return 0;
    if (dest != source) std::memmove(dest, source, static_cast<size_t>(words) * sizeof(double));
    int32_t n = 0, largest = 0;
    const int32_t shape = walkFaces(dest, words, [&](double* h, int32_t, int32_t) {
        ++n;
        largest = std::max(largest, countAt(h + 1) + 1);
    });
    if (shape == 2) return kv::fail(2);
    if (shape == 1 || n == 0) return 0;

    kv::WorkLevel level("a8mnrm");
    Face* faces = nullptr;
    int32_t *order = nullptr, *accepted = nullptr;
    double *scratch = nullptr, *backup = nullptr;
    {
        double* raw = nullptr;
        static_assert(sizeof(Face) % sizeof(double) == 0);
        if (takeDoubles(int64_t{n} * (sizeof(Face) / sizeof(double)), &raw) != 0) return kv::fail(10);
        faces = reinterpret_cast<Face*>(raw);
    }
    if (takeInts(n, &order) != 0 || takeInts(n, &accepted) != 0 || takeDoubles(largest, &scratch) != 0)
        return kv::fail(10);
    if (dest == source && takeDoubles(words, &backup) != 0) return kv::fail(10);
    if (backup) std::copy(dest, dest + words, backup);
    const double* original = backup ? backup : source;

    int32_t k = 0;
    walkFaces(dest, words, [&](double* h, int32_t stride, int32_t points) {
        Face& f = faces[k];
        f = Face{h, h + 2, stride, points, {0, 0, 0, 0, 0, 0}};
        for (int c = 0; c < 3; ++c) f.box[c] = f.box[c + 3] = points > 0 ? f.pts[c] : 0;
        for (int32_t p = 1; p < points; ++p)
            for (int c = 0; c < 3; ++c) {
                f.box[c] = std::min(f.box[c], f.pts[p * stride + c]);
                f.box[c + 3] = std::max(f.box[c + 3], f.pts[p * stride + c]);
            }
        order[k] = k;
        ++k;
    });
    // Ties keep stream order, so the seed is the first face of least x.
    std::sort(order, order + n, [&](int32_t a, int32_t b) {
        return faces[a].box[0] != faces[b].box[0] ? faces[a].box[0] < faces[b].box[0] : a < b;
    });
    const double eps = kernelEps();

    // Spread the seed's orientation through shared edges.
    // accepted[] holds face indices in the order of acceptance; a face is
    // marked accepted by storing -1 - index in order[].
    int32_t acceptedCount = 0;
    accepted[acceptedCount++] = order[0];
    order[0] = -1 - order[0];
    // A face whose box starts more than the widest box before A's cannot
    // reach it: each scan starts there.
    double widest = 0;
    for (int32_t f = 0; f < n; ++f) widest = std::max(widest, faces[f].box[3] - faces[f].box[0]);
    const auto xminAt = [&](int32_t j) { return faces[order[j] < 0 ? -1 - order[j] : order[j]].box[0]; };
    for (int32_t i = 0; i < acceptedCount; ++i) {
        const Face& a = faces[accepted[i]];
        int32_t lo = 0, hi = n;
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (xminAt(mid) < a.box[0] - widest - eps) lo = mid + 1;
            else hi = mid;
        }
        for (int32_t j = lo; j < n; ++j) {
            if (order[j] < 0) continue;
            Face& b = faces[order[j]];
            if (b.box[0] - eps > a.box[3]) break;
            if (!boxesMeet(a, b, eps)) continue;
            const int32_t way = sharedEdge(a, b);
            if (way == 0) continue;
            if (way > 0) {
                // Turn B over: its points (with their vectors), and its normal.
                double* list = b.h + 1;
                const int32_t listWords = countAt(list) + 1;
                if (a8rvce(list, listWords, scratch) != 0) return kv::fail(2);
                std::copy(scratch, scratch + listWords, list);
                if (codeAt(b.h) != 26)
                    for (int c = 1; c <= 3; ++c) b.h[countAt(b.h) + 1 - c] = -b.h[countAt(b.h) + 1 - c];
            }
            accepted[acceptedCount++] = order[j];
            order[j] = -1 - order[j];
        }
    }
    for (int32_t j = 0; j < n; ++j) order[j] = order[j] < 0 ? -1 - order[j] : order[j];
    if (acceptedCount < n) {
        std::copy(original, original + words, dest);
        return kv::fail(2);
    }
    // Check: no two faces run a shared edge the same way. Boxes are
    // unchanged by turning, so the sorted order still holds.
    for (int32_t i = 0; i < n; ++i) {
        const Face& a = faces[order[i]];
        for (int32_t j = i + 1; j < n; ++j) {
            const Face& b = faces[order[j]];
            if (b.box[0] - eps > a.box[3]) break;
            if (!boxesMeet(a, b, eps)) continue;
            if (sharedEdge(a, b, true) > 0) return kv::fail(3);
        }
    }
    return 0;
}

}  // namespace
}  // namespace kv::solid::orient

extern "C" KV_EXPORT int32_t a8mnrm(const double* source, int32_t words, double* destination)
{
    return kv::solid::orient::orient(source, words, destination);
}
