// Segments and polylines on height points: lifted points and walls.
//
// Invariants
//  - The input is read only inside records that fit the stream; the whole
//    stream is checked before anything is written.
#include <cmath>
#include <cstring>
#include <vector>

#include "common.h"
#include "hlwa6/plane.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "importfig/heights.h"

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::importfig::PointTable;
using kv::importfig::Writer;

// One setting for the whole process. wall() reads it only for neighbours that both have tops, and
// not at all when each point of the record has both heights.
int32_t gWallFaces = 0;

bool handled(int32_t code) { return code == 5 || code == 6 || code == 8; }

// The last point of the table with the key strictly within the match distance.
int32_t lastMatch(const PointTable& t, int32_t key, const double* p)
{
    // Searched from the back, so of two points with the key in reach the later one in the table
    // counts.
    for (int32_t i = t.n - 1; i >= 0; --i)
        if (t.keys[i] == key && t.d2(i, p[0], p[1]) < kv::importfig::kMatch2) return i;
    return -1;
}

// Bottom and top points of a wall, three doubles each, without the base height. A top may be read
// only where hasT is set; a bottom without hasB still holds the drawn z and is used for segments.
struct Wall {
    std::vector<double> b, t;
    std::vector<char> hasB, hasT;
};

// The base height is added here, so callers pass points without it.
bool segment(Writer& w, const double* a, const double* b, double base)
{
    if (!w.fits(7)) return false;
    w.header(5, 6);
    w.point(a[0], a[1], a[2] + base);
    w.point(b[0], b[1], b[2] + base);
    return true;
}

// The wall record's replacement, written from the record's place on.
int32_t wall(const double* head, int32_t k, const Wall& wl, double base, Writer& w)
{
    const int32_t code = headerCode16(head);
    bool whole = true;
    for (int32_t i = 0; i < k; ++i) whole = whole && wl.hasB[size_t(i)] && wl.hasT[size_t(i)];
    const auto lifted = [&](const std::vector<double>& src) {
        std::vector<double> p(src);
        for (int32_t i = 0; i < k; ++i) p[3 * size_t(i) + 2] += base;
        return p;
    };
    if (whole && code == 8) {
        const int32_t s = 3 * k + 1;
        // Each face takes 3k + 5 = s + 4 words. For k = 4 that makes 1 + 2 * 17 = 35, the same as
        // 2 * 13 + 9.
        if (!w.fits(2 * int64_t(s) + 9)) return kv::fail(1);
        w.header(31, 2 * s + 8);
        for (const std::vector<double>* side : {&wl.b, &wl.t}) {
            const std::vector<double> p = lifted(*side);
            w.header(25, s + 3);
            w.pair(8, 3 * k);
            for (double v : p) w.put(v);
            double n[3] = {0, 0, 0};
            m_a6pnr3(p.data(), k, n);
            w.point(n);
        }
        return 0;
    }
    if (whole) {
        const int32_t s = 3 * k + 1;
        if (!w.fits(2 * int64_t(s) + 1)) return kv::fail(1);
        w.header(27, 2 * s);
        for (const std::vector<double>* side : {&wl.b, &wl.t}) {
            // Both copies keep the header of the input record, so their type and count stay as
            // drawn.
            w.put(head[0]);
            for (double v : lifted(*side)) w.put(v);
        }
        return 0;
    }
    const auto B = [&](int32_t i) { return &wl.b[3 * size_t(i)]; };
    const auto T = [&](int32_t i) { return &wl.t[3 * size_t(i)]; };
    const auto top = [&](int32_t i) { return wl.hasT[size_t(i)] != 0; };
    for (int32_t i = 0; i < k; ++i) {
        const bool next = i + 1 < k;
        const bool standsAlone = i == 0 || !top(i - 1);
        if (!top(i)) {
            if (next && !segment(w, B(i), B(i + 1), base)) return kv::fail(1);
        } else if (!next) {
            if (standsAlone && !segment(w, B(i), T(i), base)) return kv::fail(1);
        } else if (!top(i + 1)) {
            if (!segment(w, B(i), B(i + 1), base)) return kv::fail(1);
            if (standsAlone && !segment(w, B(i), T(i), base)) return kv::fail(1);
        } else if (gWallFaces) {
            if (!w.fits(17)) return kv::fail(1);
            double q[12];
            // Back along the bottom, up at i and forward along the top, so the four corners form
            // one ring without crossing.
            const double* corners[4] = {B(i + 1), B(i), T(i), T(i + 1)};
            for (int32_t j = 0; j < 4; ++j) {
                std::memcpy(q + 3 * j, corners[j], 3 * sizeof(double));
                q[3 * j + 2] += base;
            }
            double n[3] = {0, 0, 0};
            m_a6pnr3(q, 4, n);
            w.header(25, 16);
            w.pair(8, 12);
            for (double v : q) w.put(v);
            w.point(n);
        }
    }
    return 0;
}

}  // namespace

extern "C" {

void a8j2SetWallFaces(int32_t on) { gWallFaces = on != 0; }
int32_t a8j2WallFaces(void) { return gWallFaces; }

int32_t a8j2ah(int32_t layerKey, double baseHeight, const double* input, int32_t inputWords, const int32_t* layerKeys,
               const double* positions, const double* values, const int32_t* counts, int32_t n, int32_t* matched,
               double* out, int32_t capacity, int32_t* written)
{
    const PointTable t(layerKeys, positions, values, counts, n);
    if (!t.ok || !matched || !written || !out || inputWords < 0 || (inputWords > 0 && !input) ||
        !std::isfinite(baseHeight))
        return kv::fail(3);
    // p is 64 bits wide, so p + 1 + c cannot overflow on a large count.
    for (int64_t p = 0; p < inputWords;) {
        const int32_t c = headerCount(input + p);
        if (c < 0 || p + 1 + c > inputWords) return kv::fail(3);
        // The second pass leans on this test: c / 3 has no remainder there, and the points it
        // lifts are finite.
        if (handled(headerCode16(input + p)) && (c % 3 != 0 || !kv::importfig::finite(input + p + 1, c)))
            return kv::fail(3);
        p += 1 + c;
    }
    kv::WorkLevel level("a8j2ah");
    int32_t found = -1;
    Writer w{out, capacity};
    for (int64_t p = 0; p < inputWords;) {
        const double* rec = input + p;
        const int32_t c = headerCount(rec);
        p += 1 + c;
        if (!w.fits(1 + int64_t(c))) return kv::fail(1);
        const int64_t at = w.at;
        // The record is copied first and changed in the output. Types other than the three handled
        // ones are finished with the copy.
        for (int32_t j = 0; j <= c; ++j) w.put(rec[j]);
        if (!handled(headerCode16(rec))) continue;
        const int32_t k = c / 3;
        double* pts = out + at + 1;
        int32_t wallAt = -1;
        // Stops at the first point with exactly two values. Points before it already have their
        // new height in pts, still without the base.
        for (int32_t i = 0; i < k && wallAt < 0; ++i) {
            const int32_t h = lastMatch(t, layerKey, pts + 3 * i);
            if (h < 0) continue;
            if (t.count(h) == 2) {
                wallAt = i;
                break;
            }
            if (t.count(h) >= 1) pts[3 * i + 2] = t.value(h, 0);
            found = h;
        }
        if (wallAt < 0) {
            // The base is added after the search; for a wall, wall() adds it instead, so no point
            // gets it twice.
            for (int32_t i = 0; i < k; ++i) pts[3 * i + 2] += baseHeight;
            continue;
        }
        // A wall: bottom and top copies, the heights from the wall point on.
        Wall wl;
        wl.b.assign(pts, pts + 3 * k);
        wl.t = wl.b;
        wl.hasB.assign(size_t(k), 0);
        wl.hasT.assign(size_t(k), 0);
        // Points before the wall point can have a bottom but get no top, so wall() finds a whole
        // wall only when wallAt is 0. The search looks at x and y alone, so the heights already
        // changed in pts do not disturb it.
        for (int32_t i = 0; i < wallAt; ++i) {
            const int32_t h = lastMatch(t, layerKey, pts + 3 * i);
            wl.hasB[size_t(i)] = h >= 0 && t.count(h) >= 1;
        }
        // azdmin fills the tops that no point has given yet; wall() looks at hasT before it reads
        // one.
        for (int32_t i = 0; i < k; ++i) wl.t[3 * size_t(i) + 2] = azdmin;
        // The loop above matched the same x and y, so h0 is a valid index with two values.
        const int32_t h0 = lastMatch(t, layerKey, pts + 3 * wallAt);
        wl.b[3 * size_t(wallAt) + 2] = t.value(h0, 0);
        wl.t[3 * size_t(wallAt) + 2] = t.value(h0, 1);
        wl.hasB[size_t(wallAt)] = wl.hasT[size_t(wallAt)] = 1;
        for (int32_t i = wallAt + 1; i < k; ++i) {
            const int32_t h = lastMatch(t, layerKey, pts + 3 * i);
            if (h < 0) continue;
            if (t.count(h) >= 1) {
                wl.b[3 * size_t(i) + 2] = t.value(h, 0);
                wl.hasB[size_t(i)] = 1;
            }
            if (t.count(h) >= 2) {
                wl.t[3 * size_t(i) + 2] = t.value(h, 1);
                wl.hasT[size_t(i)] = 1;
            }
            found = h;
        }
        // The replacement is written over the copy, so wall() takes the header from the input
        // record. It tests the room itself because the result can be longer: a two-point record of
        // 7 words becomes 1 + 2 * 7 = 15 when both points have tops.
        w.at = at;
        if (const int32_t st = wall(rec, k, wl, baseHeight, w)) return st;
    }
    *matched = found;
    *written = int32_t(w.at);
    return 0;
}

}  // extern "C"
