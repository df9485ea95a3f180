// Face pieces: a face divided along the segments the intersection found.
//
// Invariants
//  - Every piece record avpl00 makes is held by the list's store until
//    avPieceStoreFree; its working arrays are freed on every exit.
//  - The table only grows in place, directly behind itself in the caller's
//    level: its address never changes.
//  - No piece of fewer than three distinct points or of an area below eps
//    squared is appended.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "booleans/faceset.h"
#include "faces_internal.h"
#include "hlwa4/sort.h"
#include "hlwa6/cut.h"
#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "solid/outline.h"

namespace kv::booleans::faces {
namespace {

constexpr int32_t kOutputStep = 10000;
constexpr int32_t kSizeStep = 1000;

void append(avPieceList* list, const double** table, const double* record, const double* plain, const double* context,
            const double* frame)
{
    const double** row = table + int64_t{avPieceWords} * list->pieceCount;
    row[avPieceRecord] = record;
    row[avPiecePlain] = plain;
    row[avPieceContext] = context;
    row[avPieceFrame] = frame;
    ++list->pieceCount;
}

// The squared distance of a 2D point from the closed outline of n points;
// the first edge within the square root of enough ends the search.
double outlineDistance2(const double* p, const double* outline, int32_t n, double enough)
{
    double best = HUGE_VAL;
    for (int32_t k = 0; k < n; ++k) {
        const double* a = outline + 2 * k;
        const double* b = outline + 2 * ((k + 1) % n);
        const double dx = b[0] - a[0], dy = b[1] - a[1], wx = p[0] - a[0], wy = p[1] - a[1];
        const double len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp((wx * dx + wy * dy) / len2, 0.0, 1.0) : 0.0;
        const double ox = wx - t * dx, oy = wy - t * dy;
        best = std::min(best, ox * ox + oy * oy);
        if (best <= enough) return best;
    }
    return best;
}

// Whether a 2D point lies within e of the closed outline of n points.
bool onOutline(const double* p, const double* outline, int32_t n, double e)
{
    return outlineDistance2(p, outline, n, e * e) <= e * e;
}

// Snaps segment ends within 3 eps of an earlier one (in x order) onto it.
// An end on the face's outline and one off it stay apart: the face beside
// that edge computes the outline end too, and an end pulled off the outline
// no longer reaches it, so the cut neither divides this face nor meets the
// neighbour's split point (a near miss of two edges a few eps apart).
// An end off the face's plane (offPlane) is first snapped onto the nearest
// end in it: such an end is where another face's clipping put a cut that
// ran within eps along its own edge, while the end in the plane is the one
// the face that crosses both computed too, and the one it keeps.
int32_t snapEnds(double* points, int32_t s, const double* outline, int32_t n, double e,
                 const std::vector<char>& offPlane)
{
    kv::WorkLevel level("avpl00");
    double* keys = nullptr;
    void** order = nullptr;
    int32_t* stack = nullptr;
    if (m_adgwbd(s, &keys) != 0 || m_adgwba(s, &order) != 0 || m_adgwbl(2 * s + 64, &stack) != 0) return 20;
    for (int32_t i = 0; i < s; ++i) {
        keys[i] = points[2 * i];
        order[i] = points + 2 * i;
    }
    if (m_k0qsd1a(keys, order, s, stack, 2 * s + 64) != 0) return 20;
    const double d = 3 * e;
    // Whether each end (in sorted order) lies on the outline: -1 not yet known.
    std::vector<signed char> on(size_t(s), -1);
    const auto isOn = [&](int32_t k) {
        if (on[size_t(k)] < 0) on[size_t(k)] = onOutline(static_cast<double*>(order[k]), outline, n, e) ? 1 : 0;
        return on[size_t(k)] == 1;
    };
    const auto index = [&](int32_t k) { return (static_cast<double*>(order[k]) - points) / 2; };
    const auto at = [&](int32_t k) { return static_cast<double*>(order[k]); };
    // Ends sharing an x by the thousand (a row of openings seen from the
    // side) made the scans along x quadratic: the ends within d along x
    // are kept as a window sliding with the sort, in a set ordered by their
    // present y, and only those near along y are tried. Every pair the
    // scans along x took is taken, for the same ends in the same order.
    using Band = std::set<std::pair<double, int32_t>>;
    const auto within = [&](const Band& band, double y, auto visit) {
        // Twice d: the set's order never drops a pair the exact test takes.
        for (auto it = band.lower_bound({y - 2 * d, INT32_MIN}); it != band.end() && it->first <= y + 2 * d; ++it)
            visit(it->second);
    };
    bool anyOff = false;
    for (int32_t i = 0; i < s && !anyOff; ++i) anyOff = offPlane[size_t(i)] != 0;
    if (anyOff) {
        // Of the ends in the plane within d, the nearest; of equally near
        // ones the one the scans met first: down from i, then up.
        Band band;
        int32_t lo = 0, hi = 0;
        for (int32_t i = 0; i < s; ++i) {
            while (hi < s && std::fabs(keys[hi] - keys[i]) <= d) {
                if (!offPlane[size_t(index(hi))]) band.insert({at(hi)[1], hi});
                ++hi;
            }
            while (lo < i && !(std::fabs(keys[lo] - keys[i]) <= d)) {
                if (!offPlane[size_t(index(lo))]) band.erase({at(lo)[1], lo});
                ++lo;
            }
            if (!offPlane[size_t(index(i))]) continue;
            double* pi = at(i);
            int32_t best = -1;
            int64_t bestRank = 0;
            double nearest = d * d;
            within(band, pi[1], [&](int32_t j) {
                const double* pj = at(j);
                const double dx = pi[0] - pj[0], dy = pi[1] - pj[1];
                const double dd = dx * dx + dy * dy;
                const int64_t rank = j < i ? i - j : int64_t{s} + (j - i);
                if ((dd < nearest || (dd == nearest && best >= 0 && rank < bestRank)) && isOn(i) == isOn(j))
                    nearest = dd, best = j, bestRank = rank;
            });
            if (best < 0) continue;
            pi[0] = at(best)[0];
            pi[1] = at(best)[1];
        }
    }
    Band band;
    std::vector<int32_t> moved;
    // Each end's first snap target (in sorted order), and where the ends on
    // the outline were before the snap.
    std::vector<int32_t> leader;
    std::vector<double> was;
    for (int32_t j = 0, hi = 0; j < s; ++j) {
        const double* pj = at(j);
        band.erase({pj[1], j});
        for (hi = std::max(hi, j + 1); hi < s && !(keys[hi] - keys[j] > d); ++hi) band.insert({at(hi)[1], hi});
        moved.clear();
        within(band, pj[1], [&](int32_t i) {
            const double* pi = at(i);
            const double dx = pi[0] - pj[0], dy = pi[1] - pj[1];
            if (dx * dx + dy * dy < d * d && isOn(i) == isOn(j)) moved.push_back(i);
        });
        for (const int32_t i : moved) {
            double* pi = at(i);
            if (isOn(i)) {
                if (was.empty()) was.assign(points, points + 2 * s), leader.assign(size_t(s), -1);
                leader[size_t(i)] = leader[size_t(j)] >= 0 ? leader[size_t(j)] : j;
            }
            band.erase({pi[1], i});
            pi[0] = pj[0];
            pi[1] = pj[1];
            band.insert({pi[1], i});
        }
    }
    // Ends on the outline snapped onto one about e off it (an end inside
    // the face within e of the outline, a cut end on the outline exactly):
    // they take the place of the one of them nearest the outline, as the
    // face beside that edge, which computes the end on it, has it.
    if (was.empty()) return 0;
    const auto wasAt = [&](int32_t k) { return was.data() + 2 * index(k); };
    std::vector<double> off(size_t(s), -1);
    const auto offOf = [&](int32_t k) {
        if (off[size_t(k)] < 0) off[size_t(k)] = outlineDistance2(wasAt(k), outline, n, e * e / 4);
        return off[size_t(k)];
    };
    // Per leader, the end of its group nearest the outline.
    std::vector<int32_t> best(size_t(s), -1);
    for (int32_t k = 0; k < s; ++k) {
        const int32_t l = leader[size_t(k)];
        if (l < 0 || offOf(l) <= e * e / 4) continue;
        if (offOf(k) < offOf(best[size_t(l)] >= 0 ? best[size_t(l)] : l)) best[size_t(l)] = k;
    }
    for (int32_t k = 0; k < s; ++k) {
        const int32_t l = leader[size_t(k)];
        if (l < 0 || best[size_t(l)] < 0 || offOf(best[size_t(l)]) > e * e / 4) continue;
        const double* q = wasAt(best[size_t(l)]);
        at(k)[0] = q[0], at(k)[1] = q[1];
        at(l)[0] = q[0], at(l)[1] = q[1];
    }
    return 0;
}

// Whether a loop of k 2D points is a piece worth keeping.
bool worthAPiece(const double* p, int32_t k, double e)
{
    int32_t distinct = 0;
    for (int32_t i = 0; i < k; ++i) {
        const double* q = p + 2 * ((i + 1) % k);
        const double dx = q[0] - p[2 * i], dy = q[1] - p[2 * i + 1];
        if (dx * dx + dy * dy > e * e) ++distinct;
    }
    double area = 0;
    for (int32_t i = 0; i < k; ++i) {
        const double* a = p + 2 * i;
        const double* b = p + 2 * ((i + 1) % k);
        area += a[0] * b[1] - a[1] * b[0];
    }
    return distinct >= 3 && std::fabs(area) / 2 >= e * e;
}

int32_t strideOfKind(int32_t kind)
{
    switch (kind) {
    case 14: return 5;
    case 15: return 8;
    default: return 6;
    }
}

}  // namespace
}  // namespace kv::booleans::faces

using namespace kv::booleans::faces;

extern "C" KV_EXPORT int32_t avpl00(const double* source, const double* plain, const double* context,
                                    const double* frame, avPieceList* list, const double** table,
                                    const double* segments, int32_t segmentDoubles)
{
    if (segmentDoubles < 6) {
        if (list->pieceCount >= list->pieceCapacity)
            if (growPieceTable(list, table, int64_t{list->pieceCount} + 1, avPieceWords) != 0) return kv::fail(20);
        append(list, table, source, plain, context, frame);
        return 0;
    }
    const double e = eps();
    const int32_t values = valuesOf(plain);
    const int32_t n = values / 3;
    const int32_t s = segmentDoubles / 6 * 2;
    const double* normal = plain + 2 + values;
    const int32_t kind = kv::db::lowInt(source + 1);
    std::vector<double> outline, points;
    // The division writes what it returns: its room is not cleared first
    // (that cost more than the division on a face of a few cuts).
    std::unique_ptr<double[]> out;
    size_t outSize = 0;
    std::vector<int32_t> sizes;
    try {
        outline.resize(size_t(2 * n));
        points.resize(size_t(2 * s));
        outSize = size_t(2 * s + 2 * n + kOutputStep);
        out.reset(new double[outSize]);
        sizes.resize(kSizeStep);
    } catch (const std::bad_alloc&) {
        return kv::fail(20);
    }
    m_a6tr32(frame, plain + 2, n, outline.data());
    m_a6tr32(frame, segments, s, points.data());
    if (s > 1) {
        // Off the plane: further from it than rounding, well inside eps.
        std::vector<char> offPlane(size_t(s), 0);
        for (int32_t i = 0; i < s; ++i) {
            const double* q = segments + 3 * i;
            const double w[3] = {q[0] - plain[2], q[1] - plain[3], q[2] - plain[4]};
            offPlane[size_t(i)] = std::fabs(dot3(normal, w)) > e / 1000;
        }
        if (snapEnds(points.data(), s, outline.data(), n, e, offPlane) != 0) return kv::fail(20);
    }
    int32_t loops = 0;
    for (;;) {
        const int32_t st = m_a6ldv4(outline.data(), n, points.data(), s, out.get(), static_cast<int32_t>(outSize),
                                    sizes.data(), static_cast<int32_t>(sizes.size()), &loops);
        if (st == 0) break;
        if (st != 1) return kv::fail(st);
        // Doubled: a face of thousands of pieces must not be divided again
        // for every step of room.
        if (outSize > size_t(INT32_MAX / 4) || sizes.size() > size_t(INT32_MAX / 4)) return kv::fail(20);
        try {
            outSize = 2 * outSize + kOutputStep;
            out.reset(new double[outSize]);
            sizes.resize(2 * sizes.size());
        } catch (const std::bad_alloc&) {
            return kv::fail(20);
        }
    }
    if (growPieceTable(list, table, int64_t{list->pieceCount} + loops, avPieceWords) != 0) return kv::fail(20);
    const int32_t stride = strideOfKind(kind);
    std::vector<double> pts3;
    int64_t at = 0;
    for (int32_t l = 0; l < loops; ++l) {
        int32_t k = sizes[size_t(l)];
        const double* loop = out.get() + 2 * at;
        at += k;
        // The division closes its loops; a piece does not repeat its first point.
        if (k > 1 && std::fabs(loop[0] - loop[2 * k - 2]) <= e && std::fabs(loop[1] - loop[2 * k - 1]) <= e) --k;
        if (k < 3 || !worthAPiece(loop, k, e)) continue;
        double* piece = newPieceRecord(list, 3 * int64_t{k} + 5);
        if (!piece) return kv::fail(20);
        piece[0] = kv::db::makeHeader(EC::Face, 3 * k + 4);
        piece[1] = kv::db::intPair(8, 3 * k);
        m_a6tri23(frame, loop, k, piece + 2);
        std::copy(normal, normal + 3, piece + 2 + 3 * k);
        const double* record = piece;
        if (kind != 8) {
            const int64_t words = int64_t{k} * stride + 5;
            double* full = newPieceRecord(list, words);
            if (!full) return kv::fail(20);
            int32_t written = 0;
            bool carried = false;
            {
                StatusKeeper keep;
                carried = a8ampvv(source, piece, 3 * k + 5, full, static_cast<int32_t>(words), &written) == 0;
            }
            if (!carried || written < 1) return kv::fail(9);
            record = full;
        }
        append(list, table, record, piece, context, frame);
    }
    return 0;
}

extern "C" KV_EXPORT void avPieceStoreFree(avPieceList* list)
{
    delete list->store;
    list->store = nullptr;
}

extern "C" KV_EXPORT void avPointTotal(const double* const* faces, int32_t count, int32_t* total)
{
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t values = kv::db::highInt(faces[i] + 1);
        sum += kv::db::lowInt(faces[i] + 1) >= 10000 ? values / 2 : values / 3;
    }
    *total = static_cast<int32_t>(sum);
}
