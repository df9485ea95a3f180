// Pipes and ducts along the straight lines of a JWW drawing whose ends lie
// on pipe points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common.h"
#include "hlwa6/circle.h"
#include "hlwa6/line3.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointgroup.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "importfig/heights.h"

namespace {

using kv::importfig::PointTable;
using kv::importfig::Writer;

// Keeps the cast to int32_t in range, and the mesh count too, which is at most 6 * 100001 + 2.
constexpr int32_t kMostSides = 100000;

// One end of the pipe: its profile (k + 1 points, the last a copy of the
// first, or the end's single point when k is 1), whether it is capped and
// round, and the dot product of its area vector with the run.
struct End {
    int32_t k = 1;
    bool capped = false;
    bool round = false;
    double z = 0;
    double facing = 0;
    std::vector<double> p;
    const double* at(int32_t i) const { return &p[3 * size_t(i)]; }
};

// The end's point and its profile sizes; 3 for a point whose values make
// no profile.
int32_t readEnd(const PointTable& t, int32_t key, double x, double y, double base, End* e)
{
    // Three kinds of result: 0 for no point, a positive status for an error, and -1 - i for the
    // point found, which keeps index 0 apart from no point. Index 4 comes back as -5, and -1 -
    // (-5) is 4 again.
    int32_t i = -1;
    for (int32_t j = 0; j < t.n && i < 0; ++j)
        if (t.keys[j] == key && t.d2(j, x, y) <= kv::importfig::kMatch2) i = j;
    e->z = base;
    if (i < 0) {
        e->p = {x, y, base};
        return 0;
    }
    // Five values make a rectangle, six a round end. Value 0 is the height and 1 and 2 are the
    // sizes; then come twist and cap, with the number of sides before them on a round end.
    const int32_t c = t.count(i);
    if (c != 5 && c != 6) return kv::fail(3);
    e->round = c == 6;
    e->z = t.value(i, 0) + base;
    if (!(t.value(i, 1) > 0) || t.value(i, 2) < 0) return kv::fail(3);
    if (e->round) {
        // Truncated and checked as a double before the cast: 6.9 sides become 6, and 2.9 are
        // refused.
        const double sides = std::trunc(t.value(i, 3));
        if (sides < 3 || sides > kMostSides) return kv::fail(3);
        e->k = int32_t(sides);
    } else {
        e->k = 4;
    }
    e->capped = t.value(i, e->round ? 5 : 4) > 0;
    return -1 - i;  // the point used, for the profile
}

// Builds the profile round the origin in the plane x = 0, then turns it and moves it to centre.
// readEnd() must have set k and round from the same point i.
int32_t profile(const PointTable& t, int32_t i, bool start, const double* centre, double heading, double pitch, End* e)
{
    const int32_t k = e->k;
    e->p.assign(3 * size_t(k + 1), 0.0);
    if (!e->round) {
        // A rectangle gives full sizes, so they are halved; a round end gives radii. The fifth
        // point repeats the first.
        const double a = t.value(i, 1) / 2, b = t.value(i, 2) / 2;
        const double local[15] = {0, a, -b, 0, a, b, 0, -a, b, 0, -a, -b, 0, a, -b};
        std::copy(local, local + 15, e->p.begin());
    } else {
        // The circle starts half a side past its lowest point, so a side and not a corner lies at
        // the bottom. For k = 4, u is 315 degrees, the corner with positive y and negative z where
        // the rectangle starts too.
        const double r = t.value(i, 1), u = 3 * M_PI / 2 + M_PI / k;
        const double circle[10] = {0, r * std::cos(u), r * std::sin(u), 0, 0, 0, r, 1, 0, 0};
        if (const int32_t st = m_a6cdv3(circle, k, e->p.data())) return st;
        // Squeezes the circle to an ellipse in z: values 2 and 1 halve the heights. readEnd() has
        // refused a divisor that is not above zero.
        if (t.value(i, 2) != t.value(i, 1))
            for (int32_t j = 0; j <= k; ++j) e->p[3 * size_t(j) + 2] *= t.value(i, 2) / t.value(i, 1);
    }
    // The twist is given in degrees and turns the other way at the far end.
    const double twist = t.value(i, e->round ? 4 : 3) * M_PI / 180 * (start ? 1 : -1);
    double m[12], step[12];
    // The order counts: twist about x while the profile still stands on that axis, then pitch,
    // then heading, and the move to the centre last, since the turns are about the origin.
    m_a6bgrmx(twist, m);
    m_a6bgrmy(pitch, step);
    m_a6bcm3(m, step, m);
    m_a6bgrmz(heading, step);
    m_a6bcm3(m, step, m);
    m_a6bgrmv(centre, step);
    m_a6bcm3(m, step, m);
    m_a6bm33(e->p.data(), k + 1, m, e->p.data());
    return 0;
}

void putPoints(Writer& w, const std::vector<double>& row)
{
    for (double v : row) w.put(v);
}

// The mesh row of an end: its profile (reversed on request), its point
// repeated, or, when it has fewer sides, its points each written `times`
// times and the last repeated to fill N + 1 points.
std::vector<double> row(const End& e, int32_t n, bool reversed, int32_t times)
{
    std::vector<double> r;
    r.reserve(3 * size_t(n + 1));
    const auto add = [&](const double* p) { r.insert(r.end(), p, p + 3); };
    if (e.k == 1) {
        for (int32_t j = 0; j <= n; ++j) add(e.at(0));
    } else if (e.k == n) {
        for (int32_t j = 0; j <= n; ++j) add(e.at(reversed ? n - j : j));
    } else {
        // Four sides against 8 with times 2 give the points 0 0 1 1 2 2 3 3 4, cut off at nine.
        // Against 10 sides only ten points come out, and the last is written once more.
        for (int32_t j = 0; j <= e.k && int32_t(r.size()) < 3 * (n + 1); ++j)
            for (int32_t c = 0; c < times && int32_t(r.size()) < 3 * (n + 1); ++c) add(e.at(j));
        while (int32_t(r.size()) < 3 * (n + 1)) add(&r[r.size() - 3]);
    }
    return r;
}

}  // namespace

extern "C" int32_t a8j2pipe(PipeOutputMode mode, int32_t layerKey, double baseHeight, const double* line,
                            const int32_t* layerKeys, const double* positions, const double* values,
                            const int32_t* counts, int32_t n, double* out, int32_t capacity, int32_t* written)
{
    // *written is set only on success; after a failure out may already hold some words.
    kv::WorkLevel level("a8j2pipe");
    const PointTable t(layerKeys, positions, values, counts, n);
    if (!t.ok || !line || !out || !written || capacity < 0 || !kv::importfig::finite(line, 4) ||
        !std::isfinite(baseHeight))
        return kv::fail(3);
    End s, e;
    const int32_t si = readEnd(t, layerKey, line[0], line[1], baseHeight, &s);
    if (si > 0) return si;
    const int32_t ei = readEnd(t, layerKey, line[2], line[3], baseHeight, &e);
    if (ei > 0) return ei;
    const int32_t k1 = s.k, k2 = e.k, big = std::max(k1, k2);
    const double c0[3] = {line[0], line[1], s.z}, c1[3] = {line[2], line[3], e.z};
    const double d[3] = {c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]};
    // The largest record is the mesh; refuse before taking the profiles.
    if (mode != 0 && big > 1 && 6 * int64_t(big + 1) + 3 > capacity) return kv::fail(1);
    // An upright run works as well: with dx and dy both 0 the heading is 0 and the pitch plus or
    // minus 90 degrees.
    const double heading = std::atan2(d[1], d[0]), pitch = std::atan2(d[2], std::hypot(d[0], d[1]));
    if (si < 0)
        if (const int32_t st = profile(t, -1 - si, true, c0, heading, pitch, &s)) return kv::fail(st);
    if (ei < 0)
        if (const int32_t st = profile(t, -1 - ei, false, c1, heading, pitch, &e)) return kv::fail(st);
    for (End* x : {&s, &e})
        if (x->k > 1) {
            double area[3] = {0, 0, 0};
            m_a6par3(x->p.data(), x->k, area);
            // Above zero, the area vector of the profile points along the run. This sign decides
            // the order of the points in the caps, and in the mesh row facing a single point.
            x->facing = area[0] * d[0] + area[1] * d[1] + area[2] * d[2];
        }
    Writer w{out, capacity};
    const auto seg = [&](const double* a, const double* b) {
        if (!w.fits(7)) return false;
        w.header(5, 6);
        w.point(a);
        w.point(b);
        return true;
    };
    const double p0[3] = {line[0], line[1], baseHeight}, p1[3] = {line[2], line[3], baseHeight};
    if (k1 == 1 && k2 == 1) {
        if (!seg(p0, p1)) return kv::fail(1);
        *written = int32_t(w.at);
        return 0;
    }
    if (mode != 0) {
        // Only an end with a profile can be capped, so both have one here. The capacity test above
        // has made sure of the word for this header; its count is filled in after the caps.
        const bool wrap = mode > 0 && big > 1 && s.capped && e.capped;
        if (wrap) w.header(39, 0);
        std::vector<double> r1, r2;
        // A single point has no winding, so the other row is ordered by its facing. The test is
        // the opposite for the two ends because the profile is the second row in one case and the
        // first in the other.
        if (k1 == 1) {
            r1 = row(s, big, false, 1);
            r2 = row(e, big, e.facing > 0, 1);
        } else if (k2 == 1) {
            r1 = row(s, big, !(s.facing > 0), 1);
            r2 = row(e, big, false, 1);
        } else if (k1 == k2) {
            r1 = row(s, big, false, 1);
            r2 = row(e, big, false, 1);
        } else if (k1 < k2) {
            r1 = row(s, big, false, k2 / k1);
            r2 = row(e, big, false, 1);
        } else {
            r1 = row(s, big, false, 1);
            r2 = row(e, big, false, k1 / k2);
        }
        // Tested again, because the wrapping header may have taken a word that the first test did
        // not count.
        if (!w.fits(6 * int64_t(big + 1) + 3)) return kv::fail(1);
        w.header(53, 6 * (big + 1) + 2);
        // Two rows of big + 1 points, the last one closing the ring. For big = 4 the record has 1
        // + 2 + 30 = 33 words.
        w.pair(2, big + 1);
        w.pair(s.round ? 1 : 0, e.round ? 1 : 0);
        putPoints(w, r1);
        putPoints(w, r2);
        const auto cap = [&](const End& x, bool reversed) {
            // The closing copy of the first point is left out, so a cap has k points and 3k + 2
            // words.
            if (!w.fits(3 * int64_t(x.k) + 2)) return false;
            w.header(26, 3 * x.k + 1);
            w.pair(8, 3 * x.k);
            for (int32_t j = 0; j < x.k; ++j) w.point(x.at(reversed ? x.k - 1 - j : j));
            return true;
        };
        // The caps face away from the run at the start and along it at the end.
        if (s.capped && k1 > 1 && !cap(s, s.facing > 0)) return kv::fail(1);
        if (e.capped && k2 > 1 && !cap(e, !(e.facing > 0))) return kv::fail(1);
        if (wrap) kv::db::setHeaderCount(out, int32_t(w.at - 1));
        *written = int32_t(w.at);
        return 0;
    }
    // With mode 0 the pipe is drawn as lines: edges between the ends, outlines of the capped ends
    // and the centre line.
    if (k1 == 1) {
        for (int32_t j = 0; j < k2; ++j)
            if (!seg(p0, e.at(j))) return kv::fail(1);
    } else if (k2 == 1) {
        for (int32_t j = 0; j < k1; ++j)
            if (!seg(s.at(j), p1)) return kv::fail(1);
    } else if (k1 == k2) {
        for (int32_t j = 0; j < k1; ++j)
            if (!seg(s.at(j), e.at(j))) return kv::fail(1);
    } else if (k1 < k2) {
        // next runs on over the finer end and is not reset for each i: with 4 and 8 points, 0 is
        // joined to 0 and 1, and 1 to 2 and 3.
        int32_t next = 0;
        for (int32_t i = 0; i < k1; ++i)
            for (int32_t c = 0; c < k2 / k1 && next < k2; ++c)
                if (!seg(s.at(i), e.at(next++))) return kv::fail(1);
    } else {
        int32_t next = 0;
        for (int32_t j = 0; j < k2; ++j)
            for (int32_t c = 0; c < k1 / k2 && next < k1; ++c)
                if (!seg(s.at(next++), e.at(j))) return kv::fail(1);
    }
    for (const End* x : {&s, &e})
        if (x->capped) {
            if (!w.fits(3 * int64_t(x->k) + 1)) return kv::fail(1);
            // The outline holds the k points without the closing copy.
            w.header(8, 3 * x->k);
            for (int32_t j = 0; j < x->k; ++j) w.point(x->at(j));
        }
    if (big > 1) {
        // Two words for record 73 and seven for the segment between the centres, tested together
        // so that neither is written alone.
        if (!w.fits(9)) return kv::fail(1);
        w.header(73, 1);
        w.pair(2, 0);
        if (!seg(c0, c1)) return kv::fail(1);
    }
    *written = int32_t(w.at);
    return 0;
}
