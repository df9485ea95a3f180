// Offset bands along a curve: the two curves a to the left and b to the
// right of its direction of travel. Circles, polygons and arcs keep their
// centre and change their radius; other 3D curves are swept as a two-point
// profile about the plane's normal; 2D curves are traced piece by piece
// like one side of a 2D path sweep.
//
// Invariants
//  - Nothing is written past the capacity; a copy that does not fit
//    writes nothing.
//  - The curve element is only read.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/outline2d.h"
#include "graphics/paths.h"
#include "graphics/pathsweep.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "gensupport.h"
#include "outline2dshared.h"

namespace kv::solidgen::outline2d {
namespace {

// This counts doubles. A station takes six, the left point and then the right, so there is room
// for 16666 stations.
constexpr int32_t kStations = 100000;
constexpr int32_t kPieceTable = 1000;

// Circles, polygons and arcs: two concentric copies.
int32_t concentric(double a, double b, const double* e, int32_t dim, double* out, int64_t capacity, int32_t* written)
{
    // The remainder lets 2D and 3D codes share the layout: 10010 and 10 both give 10.
    const int32_t code = codeOf(e) % 10000;
    const int64_t n = int64_t{countOf(e)} + 1;
    const int32_t points = code == 11 ? 2 : 1;
    // The centre follows one point, or two for code 11, and the radius follows the centre. In 3D
    // that puts the radius at index 7 for one point and 10 for two; in 2D at 5 and 7.
    const int32_t centreAt = 1 + points * dim;
    if (countOf(e) < centreAt + dim) return 5;
    // Both copies are checked together, so a short buffer is left untouched.
    if (2 * n > capacity) return 1;
    const double* C = e + centreAt;
    const double r = e[centreAt + dim];
    if (r == 0) return 9;
    for (int side = 0; side < 2; ++side) {
        double* c = out + side * n;
        std::copy_n(e, n, c);
        // Points are scaled about the centre by 1 + f. With r = 10, a = 2 and b = 3, f is -0.2 and
        // 0.3, giving distances 8 and 13. A negative radius swaps the sides: r = -10 with a = 2
        // gives f = 0.2, distance 12 and a stored radius of -12.
        const double f = side == 0 ? -a / r : b / r;
        for (int32_t p = 0; p < points; ++p)
            for (int32_t k = 0; k < dim; ++k) c[1 + p * dim + k] += f * (e[1 + p * dim + k] - C[k]);
        c[centreAt + dim] = side == 0 ? r - a : r + b;
    }
    *written = static_cast<int32_t>(2 * n);
    return 0;
}

// Any other 3D curve: its path swept as the profile S + aV, S - bV about N.
int32_t swept(double a, double b, const double* N, const double* e, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("agblbv");
    int32_t pw = 0;
    // The output buffer serves as scratch for the path; the path is copied out below before the
    // bands overwrite it.
    if (const int32_t st = agShapeToPath(e, out, capacity, &pw)) return st;
    double S[3] = {0, 0, 0}, T[3] = {0, 0, 0};
    if (const int32_t st = agrdGetS(out, pw, S, T)) return st;
    double V[3];
    m_a6vep3(N, T, V);
    const double l = std::sqrt(dot3(V, V));
    // A normal along the start direction gives no sideways vector. Written as a negation, the test
    // also rejects a length that is not a number.
    if (!(l > lengthTolerance())) return 9;
    for (double& v : V) v /= l;
    double profile[6] = {S[0] + a * V[0], S[1] + a * V[1], S[2] + a * V[2],
                         S[0] - b * V[0], S[1] - b * V[1], S[2] - b * V[2]};
    WorkArray path, stations;
    std::vector<int32_t> sizes, kinds;
    try {
        sizes.assign(kPieceTable, 0);
        kinds.assign(kPieceTable, 0);
    } catch (const std::bad_alloc&) {
        return 10;
    }
    if (path.takeRaw(size_t(std::max(pw, 1))) || stations.takeRaw(kStations)) return 10;
    std::copy_n(out, pw, path.data());
    double axis[3] = {N[0], N[1], N[2]};
    int32_t used = 0, pieces = 0;
    if (const int32_t st = agsmnb(profile, nullptr, 6, path.data(), pw, axis, stations.data(), nullptr, kStations,
                                  &used, sizes.data(), kinds.data(), kPieceTable, &pieces))
        return st;
    const int32_t code = code32(e);
    const double* st6 = stations.data();
    int64_t o = 0;
    for (int side = 0; side < 2; ++side) {
        int64_t wrap = -1;
        // Several pieces need a composite header with the curve's own code in front. Its slot is
        // reserved now and filled once the side's length is known.
        if (pieces > 1) {
            if (o + 1 > capacity) return 1;
            wrap = o++;
        }
        int64_t station = 0;
        for (int32_t k = 0; k < pieces && k < kPieceTable; ++k) {
            // The sizes count three doubles per station although each station stores six, hence
            // the division by 3 here and the factor 6 in the bound.
            const int64_t count = sizes[size_t(k)] / 3;
            if (count < 0 || 6 * (station + count) > used) return 5;
            const bool pairs = kinds[size_t(k)] == 0;
            // Pairs list each segment's start and end station, so starts are every second one and
            // an even count adds the final end: 6 stations give 0, 2, 4 and 5, four points. An odd
            // count of 5 gives 0, 2 and 4.
            const int64_t npts = count == 0 ? 0 : pairs ? (count + 1) / 2 + (count % 2 == 0 ? 1 : 0) : count;
            if (o + 1 + 3 * npts > capacity) return 1;
            const int64_t at = o++;
            int64_t w = 0;
            const auto put = [&](int64_t s) {
                // side picks the half of the station: offset 0 for the left point, 3 for the
                // right.
                std::copy_n(st6 + 6 * s + 3 * side, 3, out + o);
                o += 3, w += 3;
            };
            if (pairs) {
                for (int64_t s = 0; s < count; s += 2) put(station + s);
                if (count >= 2 && count % 2 == 0) put(station + count - 1);
            } else {
                for (int64_t s = 0; s < count; ++s) put(station + s);
            }
            out[at] = header(6, static_cast<int32_t>(w));
            station += count;
        }
        if (wrap >= 0) out[wrap] = header(code, static_cast<int32_t>(o - wrap - 1));
    }
    *written = static_cast<int32_t>(o);
    return 0;
}

// The 2D piece routine of a band's piece; polygons go as circles through
// their corners. -2 a composite header (stepped over), 5 a kind not taken.
int32_t bandPiece(int32_t lap, double* traced, const double* piece, double* sideOut, int32_t room, int32_t* words,
                  double* lastDir)
{
    switch (codeOf(piece)) {
    case 10005: case 10006: case 10007: case 10008: case 10009:
        return agfsmnLine(lap, traced, piece, sideOut, room, words, lastDir);
    case 10010: case 10011:
        // On the closing lap this piece kind adds nothing and reports success.
        return lap ? 0 : agfsmnA(lap, traced, piece, sideOut, room, words, lastDir);
    case 10124: {
        if (lap) return 0;
        // Seven doubles are copied next, so the count must reach 6 first.
        if (countOf(piece) < 6) return 5;
        double circle[7];
        std::copy_n(piece, 7, circle);
        // The code and the last value are changed in a local copy, because the curve itself is
        // only read.
        circle[0] = header(10010, 6);
        circle[6] = -std::trunc(piece[6]);
        return agfsmnA(lap, traced, circle, sideOut, room, words, lastDir);
    }
    case 10012: case 10013: return agfsmnavEla(lap, traced, piece, sideOut, room, words, lastDir);
    case 10016: case 10017: return agsmnavBzTwin2(lap, traced, piece, sideOut, room, words, lastDir);
    default: return 5;
    }
}

// Calls f on every piece of a 2D curve, composite headers stepped over;
// a non-zero result of f ends the walk with it.
template <class F>
int32_t eachPiece(const double* e, int64_t words, F f)
{
    for (int64_t p = 0; p < words;) {
        const double* x = e + p;
        const int32_t count = countOf(x);
        if (count < 0) return 5;
        const int32_t c = codeOf(x);
        if (c == 10022 || c == 10023) {
            // Only the header word is skipped, not its count, so the members behind it are visited
            // as ordinary pieces. A composite header followed by a piece of 4 values moves p from
            // 0 to 1 to 6.
            ++p;
            continue;
        }
        if (p + int64_t{count} + 1 > words) return 5;
        if (const int32_t st = f(x)) return st;
        p += int64_t{count} + 1;
    }
    return 0;
}

int32_t band2d(double a, double b, const double* e, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("agfblbv");
    const int64_t words = int64_t{countOf(e)} + 1;
    double S[2] = {0, 0}, t[2] = {0, 0};
    int32_t closed = 0;
    if (const int32_t st = agrdGetSETwin(e, static_cast<int32_t>(words), S, t, nullptr, nullptr, &closed)) return st;
    const double l = std::hypot(t[0], t[1]);
    if (l > 0) t[0] /= l, t[1] /= l;
    // This is the direction turned a quarter to the left: (1, 0) gives (0, 1). The first side
    // starts at S + aV, the second at S - bV.
    const double V[2] = {-t[1], t[0]};
    int64_t o = 0;
    const int64_t cap = std::max(capacity, 0);
    for (int side = 0; side < 2; ++side) {
        const double w = side == 0 ? a : -b;
        double traced[2] = {S[0] + w * V[0], S[1] + w * V[1]};
        double lastDir[2] = {0, 0};
        if (o + 1 > cap) return 1;
        double* sideOut = out + o + 1;
        const int32_t room = static_cast<int32_t>(std::min<int64_t>(cap - o - 1, INT32_MAX));
        // The length, the traced point and the last direction carry over from piece to piece, so
        // the pieces must be walked in order, and each side starts afresh.
        int32_t sideWords = 0;
        if (const int32_t st = eachPiece(e, words, [&](const double* x) {
                const int32_t r = bandPiece(0, traced, x, sideOut, room, &sideWords, lastDir);
                // Only positive results end the walk; negative ones are turned into 0 and the next
                // piece follows.
                return r > 0 ? r : 0;
            }))
            return st;
        if (closed)
            if (const int32_t st = agfblbvClose(traced, e, static_cast<int32_t>(words), sideOut, room, &sideWords, lastDir))
                return st;
        if (boxMode() > 0) {
            double box[6];
            agPointBox2d(sideOut, sideWords / 2, box, 1);
            // In box-only mode o does not advance, so the second side reuses the same space and
            // the final length is 0.
            if (boxMode() == 2) continue;
        }
        // Points are pairs, so an odd last value is dropped: 7 becomes 6.
        const int32_t even = sideWords & ~1;
        out[o] = header(closed ? 10008 : 10006, even);
        o += 1 + even;
    }
    *written = static_cast<int32_t>(o);
    return 0;
}

}  // namespace
}  // namespace kv::solidgen::outline2d

using namespace kv::solidgen;
using namespace kv::solidgen::outline2d;

// Walks a closed curve a second time, appending behind the first lap with the direction left by
// its end, then uses the new start values to replace those computed without a preceding piece.
extern "C" KV_EXPORT int32_t agfblbvClose(double* traced, const double* curve, int32_t words, double* sideOut,
                                          int32_t room, int32_t* sideWords, double* lastDir)
{
    const int32_t lap0 = *sideWords;
    LapBase base(lap0);
    const int32_t st = eachPiece(curve, words, [&](const double* x) {
        const int32_t r = bandPiece(1, traced, x, sideOut, room, sideWords, lastDir);
        // Unlike the first lap in band2d, a negative result stops this walk. It comes back as -1,
        // which is not treated as a failure below.
        return r < 0 ? -1 : r;
    });
    if (st > 0) {
        *sideWords = lap0;
        return kv::fail(st);
    }
    // Any error value left by the walk is cleared, since an early stop counts as success here.
    azerr = 0;
    const int32_t lap1 = std::max(*sideWords - lap0, 0);
    // With a first lap of 10 values and a second that stopped at 14, the 4 new values replace the
    // first 4 and the length returns to 10. Taking at most lap0 values keeps source and target
    // from overlapping.
    std::copy_n(sideOut + lap0, std::min(lap1, lap0), sideOut);
    *sideWords = lap0;
    return 0;
}

extern "C" KV_EXPORT int32_t agfblbv(double a, double b, const double* curve, double* out, int32_t capacity,
                                     int32_t* written)
{
    *written = 0;
    if (!curve || !out || countOf(curve) < 0) return kv::fail(5);
    const int32_t c = codeOf(curve);
    // A negative capacity is raised to 0 so that the size test in concentric refuses it.
    const int32_t st = c == 10010 || c == 10011 || c == 10124 ? concentric(a, b, curve, 2, out, std::max(capacity, 0), written)
                                                               : band2d(a, b, curve, out, capacity, written);
    if (st) {
        *written = 0;
        return kv::fail(st);
    }
    return 0;
}

extern "C" KV_EXPORT int32_t agblbv(double a, double b, const double* normal, const double* curve, double* out,
                                    int32_t capacity, int32_t* written)
{
    *written = 0;
    if (!curve || !out || countOf(curve) < 0) return kv::fail(5);
    const int32_t c = codeOf(curve);
    // 2D codes leave before the normal is tested, so they may come without one. The result is
    // returned as it is, because agfblbv has already reported any failure.
    if (c > 10000) return agfblbv(a, b, curve, out, capacity, written);
    // The normal is required for every 3D curve, even the concentric kinds that do not use it.
    if (!normal) return kv::fail(9);
    const int32_t st = c == 10 || c == 11 || c == 124 ? concentric(a, b, curve, 3, out, std::max(capacity, 0), written)
                                                      : swept(a, b, normal, curve, out, capacity, written);
    if (st) {
        *written = 0;
        return kv::fail(st);
    }
    return 0;
}
