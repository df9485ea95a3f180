// Move-rotate copies (101), move-rotate surfaces (30) and vertex lists
// (214-217). A copy repeats its expanded parent at the division points of
// a path, each turned by its share of the angle; a surface sweeps its
// profile along a path while turning it; a vertex list becomes points.
//
// Invariants
//  - Elements are read only inside their own counts and never written.
//  - Options and the attribute depth are as on entry on every exit, except
//    the chord tolerance the surface's factor set.
#include <cmath>
#include <vector>

#include "db/transform.h"
#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/meshout.h"
#include "graphics/outlines.h"
#include "graphics/solids.h"
#include "graphics/sweepcore.h"
#include "hlwa6/box.h"
#include "hlwa6/distance.h"
#include "hlwa6/pointgroup.h"
#include "hlwaz/status.h"
#include "gensupport.h"

namespace kv::solidgen {
namespace {

// The axis A to B of a trailer; false when its points coincide.
bool axisOf(const double* trailer)
{
    double a[3];
    sub3(trailer + 3, trailer, a);
    const double t = lengthTolerance();
    // Squares are compared, which spares the root.
    return dot3(a, a) > t * t;
}

// The parent is expanded once behind the header word; copies are shifted from it one after
// another, then all are turned in a second pass.
int32_t copies(const double* e, double* out, int32_t room, int32_t* written)
{
    *written = 0;
    const int32_t pw = partWords(e, 1);
    if (pw == 0) return 5;
    const int32_t qw = partWords(e, 1 + int64_t{pw});
    if (qw == 0 || 1 + int64_t{pw} + qw + 7 > countOf(e)) return 5;
    const double* parent = e + 1;
    const double* path = parent + pw;
    const double* trailer = path + qw;
    const double angle = trailer[6];
    const int32_t k = lowInt(trailer + 7);
    const double eps = lengthTolerance();

    const int32_t savedBox = boxMode(), saved17 = outlineMode();
    // Boxes are off while the parent expands, since one box is taken over all copies at the end.
    // Early returns leave this changed and rely on the caller's SavedModes.
    opt(12) = 0;
    if (saved17 == 2) opt(17) = 1;
    if (room < 1) return 1;
    int32_t w = 0;
    const int32_t s = agExpand(parent, pw, out + 1, room - 1, &w);
    opt(17) = saved17;
    if (s != 0) return s;

    // A count below one has no step angle: the parent stands once.
    int64_t n = 1;
    std::vector<double> points;
    int32_t found = 0;
    if (k >= 1) {
        if (3 * (int64_t{k} + 1) > kStackDoubles) return 10;
        try {
            points.assign(3 * (size_t(k) + 1), 0.0);
        } catch (const std::bad_alloc&) {
            return 10;
        }
        double step = 0;
        // If the path cannot be divided, found becomes 0 and k + 1 copies are made in place, so
        // only the turn separates them.
        if (agGenerators().aqgdvn(path, k, points.data(), &step, &found) != 0 || found < 0) found = 0;
        // The buffer holds k + 1 points, so a larger reported count must not be used as an index
        // bound.
        found = std::min(found, k + 1);
        n = found > 0 ? found : int64_t{k} + 1;
    }
    // The product is formed in 64 bits, and the check stands before the first copy is written.
    if (int64_t{w} * n > room - 1) return 1;
    double* first = out + 1;
    for (int64_t i = 1; i < n; ++i) {
        double* copy = first + i * w;
        if (found > 0) {
            double v[3];
            sub3(points.data() + 3 * i, points.data() + 3 * (i - 1), v);
            // Each copy is shifted from its predecessor by the difference of two neighbouring
            // points, so the first stays where the parent is.
            a7Translate(v, copy - w, w, copy);
        } else {
            std::copy_n(first, w, copy);
        }
    }
    if (k >= 1 && angle > eps) {
        if (!axisOf(trailer)) return 9;
        // Turning waits until every shift is done, because a turned copy would pass its turn on to
        // the next one. With angle 90 and k = 3 the copies turn by 30, 60 and 90; the parent
        // stays.
        for (int64_t i = 1; i < n; ++i) {
            double M[12];
            m_a6bgrm(trailer, double(i) * (angle / k), M);
            a7TransformRows(M, first + i * w, w, first + i * w);
        }
    }
    const int32_t total = static_cast<int32_t>(w * n);
    opt(12) = savedBox;
    // The box mode is restored just above, so this box covers the turned copies.
    if (savedBox != 0 && total > 0) {
        double box[6];
        if (const int32_t st = agBoxElements3(first, total, box, 1)) return st;
    }
    out[0] = header(35, total);
    *written = total + 1;
    return 0;
}

// The points (and piece table) of a stream; 9 when they cannot be had.
int32_t streamPoints(const double* stream, int32_t words, WorkArray& points, std::vector<int32_t>& sizes,
                     std::vector<int32_t>& kinds, int32_t* used, int32_t* pieces)
{
    // A stream cannot yield more pieces than this table has entries, as the record count is also
    // passed as the limit.
    const int32_t n = recordCount(stream, words);
    sizes.assign(size_t(n), 0);
    kinds.assign(size_t(n), 0);
    if (points.take(kPathStep)) return 10;
    if (agPathToPoints(stream, words, points.data(), nullptr, kPathStep, used, sizes.data(), kinds.data(), n,
                       pieces) != 0)
        return 9;
    return 0;
}

bool farthest(const double* points, int64_t n, const double* axis, double* d)
{
    *d = 0;
    for (int64_t i = 0; i < n; ++i) {
        double r = 0;
        if (m_a6bd1(3, points + 3 * i, axis, &r) != 0) return false;
        *d = std::max(*d, r);
    }
    return true;
}

// Works like moveRotate, but without caps or reversal: rings are collected in memory, boxed, then
// meshed behind one header word.
int32_t surface(const double* e, double* out, int32_t room, int32_t* written)
{
    *written = 0;
    const int32_t pw = partWords(e, 1);
    if (pw == 0) return 5;
    const int32_t qw = partWords(e, 1 + int64_t{pw});
    if (qw == 0 || 1 + int64_t{pw} + qw + 7 > countOf(e)) return 5;
    const double* profile = e + 1;
    const double* pathElement = profile + pw;
    const double* axis = pathElement + qw;
    const double angle = axis[6], f = axis[7];

    opt(8) = 1;
    if (kv::engine::attributeDepth() >= agOptions.attributeDepthLimit) return 2;
    if (!kv::engine::pushAttribute(0)) return 2;
    kv::WorkLevel level("agsmr");
    WorkArray profileText, pathText, P, Q;
    int32_t ps = 0, qs = 0;
    if (const int32_t s = shapeToPath(profile, profileText, &ps)) return s;
    if (const int32_t s = shapeToPath(pathElement, pathText, &qs)) return s;
    std::vector<int32_t> psizes, pkinds, qsizes, qkinds;
    int32_t pu = 0, pp = 0, qu = 0, qp = 0;
    if (const int32_t s = streamPoints(profileText.data(), ps, P, psizes, pkinds, &pu, &pp)) return s;
    if (const int32_t s = streamPoints(pathText.data(), qs, Q, qsizes, qkinds, &qu, &qp)) return s;
    const int32_t k = pu / 3, m = qu / 3;
    if (k < 1 || m < 1) return 9;
    std::vector<double> lengths(static_cast<size_t>(m));
    double L = 0;
    int32_t steps = 0;
    if (const int32_t s = agPolyLengths(Q.data(), m, &L, lengths.data(), m, &steps)) return s;
    real(100) = real(101) * f;
    // A sweep without a usable axis direction ends here, before any ring is made.
    if (!axisOf(axis)) return 9;

    std::vector<double> rings, current(P.data(), P.data() + pu), moved(static_cast<size_t>(pu));
    try {
        rings.assign(P.data(), P.data() + pu);
    } catch (const std::bad_alloc&) {
        return 10;
    }
    double r = 0, a = 0;
    if (!farthest(current.data(), k, axis, &r)) return 9;
    for (int32_t j = 0; j + 1 < m; ++j) {
        double D[3];
        sub3(Q.data() + 3 * (j + 1), Q.data() + 3 * j, D);
        // Values run x, y, z for each point, so i % 3 picks the matching component of the step.
        for (int32_t i = 0; i < pu; ++i) moved[size_t(i)] = current[size_t(i)] + D[i % 3];
        double rEnd = 0;
        if (!farthest(moved.data(), k, axis, &rEnd)) return 9;
        // The larger radius of the segment's two ends sets the division; rEnd alone is carried on
        // as the next segment's start.
        r = std::max(r, rEnd);
        const double g = L > 0 ? angle * lengths[size_t(j)] / L : 0;
        int32_t sub = 1;
        agArcSegCount(r, g, &sub);
        sub = std::max(sub, 1);
        if (int64_t(rings.size()) + int64_t{sub} * pu > kStackDoubles) return 10;
        try {
            rings.reserve(rings.size() + size_t(sub) * size_t(pu));
        } catch (const std::bad_alloc&) {
            return 10;
        }
        for (int32_t s = 0; s < sub; ++s) {
            for (int32_t i = 0; i < pu; ++i) current[size_t(i)] += D[i % 3] / sub;
            // The angle accumulates over all segments while current is only shifted, so every ring
            // is turned once, from the unturned position. For a turn of 30 in 3 steps the matrices
            // use 10, 20 and 30.
            a += g / sub;
            double M[12];
            m_a6bgrm(axis, a, M);
            const size_t at = rings.size();
            rings.resize(at + size_t(pu));
            m_a6bm33(current.data(), k, M, rings.data() + at);
        }
        r = rEnd;
    }
    const int32_t total = static_cast<int32_t>(rings.size());
    if (boxMode() != 0) {
        double box[6];
        if (const int32_t s = agBoxOfPoints(rings.data(), total / 3, box, 1)) return s;
        // Box-only mode leaves before the room test, so it works with no output space and reports
        // zero words.
        if (boxMode() == 2) return 0;
    }
    // Pieces of segment pairs are flat; curves are smooth.
    std::vector<int32_t> flags(pkinds.size());
    for (size_t i = 0; i < flags.size(); ++i) flags[i] = pkinds[i] == 0 ? 0 : 1;
    if (room < 1) return 1;
    // Dividing by the profile's doubles gives the number of rings: 240 doubles with 30 per ring
    // are 8 rings, so the track is 24.
    const int32_t track = 3 * (total / pu), one = 1;
    int32_t w = 0;
    if (const int32_t s = agamsmt(rings.data(), nullptr, k, total, psizes.data(), flags.data(), pp, &track, &one, 1,
                                  out + 1, room - 1, &w))
        return s;
    // An empty mesh is success with nothing written, not even a header.
    if (w < 1) return 0;
    out[0] = header(outlineMode() == 0 ? 38 : 35, w);
    *written = w + 1;
    return 0;
}

// Depending on the options, the list gives only its box, a verbatim copy, or one small record for
// each vertex.
int32_t vertexList(const double* e, double* out, int32_t room, int32_t* written)
{
    *written = 0;
    const int32_t code = code32(e);
    int32_t stride = 0;
    switch (code) {
    case 214: stride = 3; break;
    case 215: stride = 6; break;
    case 216: stride = 4; break;
    case 217: stride = 7; break;
    default: return 5;
    }
    const int32_t count = countOf(e);
    if (count < 0) return 5;
    // Values after the last full vertex are ignored: a count of 7 with stride 3 gives 2 vertices.
    const int32_t n = count / stride;
    if (boxMode() != 0) {
        if (n > 0) {
            double box[6];
            // The stride steps over a vertex's extra values, so only its three coordinates reach
            // the box.
            m_a6boxx(e + 1, n * stride, 3, stride, box, 0);
            agBoxAddPoints3(box, 2);
        }
        if (boxMode() == 2) return 0;
    }
    // The verbatim copy takes the whole count, including any incomplete last vertex and a list
    // with no vertex at all.
    if (opt(0) != 0) {
        if (count + 1 > room) return 1;
        std::copy_n(e, count + 1, out);
        *written = count + 1;
        return 0;
    }
    if (n == 0) return 0;
    // Only strides 6 and 7 carry a second triple, and it is kept only when option 6 is 1. The
    // seventh value of 217 and the fourth of 216 never reach the records.
    const bool vectors = (code == 215 || code == 217) && opt(6) == 1;
    const int32_t values = vectors ? 6 : 3;
    // Each record has its own header: 3 vertices need 1 + 3 * 4 = 13 words, or 1 + 3 * 7 = 22 with
    // vectors.
    const int64_t words = 1 + int64_t{n} * (values + 1);
    if (words > room) return 1;
    out[0] = header(35, static_cast<int32_t>(words - 1));
    for (int64_t i = 0; i < n; ++i) {
        double* p = out + 1 + i * (values + 1);
        p[0] = header(vectors ? 3 : 2, values);
        std::copy_n(e + 1 + i * stride, values, p + 1);
    }
    *written = static_cast<int32_t>(words);
    return 0;
}

int32_t done(int32_t s, int32_t* written)
{
    // A failed call may already have filled part of the output, so the length is cleared for the
    // caller.
    if (s != 0) *written = 0;
    return s ? kv::fail(s) : 0;
}

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

int32_t agsmrc(const double* element, double* out, int32_t capacity, int32_t* written)
{
    // The scope also covers the early returns in copies that leave the box option at 0.
    SavedModes keep;
    return done(copies(element, out, capacity, written), written);
}

int32_t agsmr(const double* element, double* out, int32_t capacity, int32_t* written)
{
    int32_t s = 0;
    double chord = 0;
    {
        SavedModes keep;
        s = surface(element, out, capacity, written);
        // Same order as in agsmrv: read inside the scope, stored again after it, so the restored
        // options do not undo the new tolerance.
        chord = real(100);
    }
    real(100) = chord;
    return done(s, written);
}

int32_t agsVertexList(const double* element, double* out, int32_t capacity, int32_t* written)
{
    // No SavedModes is needed, since vertexList only reads options.
    return done(vertexList(element, out, capacity, written), written);
}
