// Bands between two profiles: the side walls of ruled solids and of solids
// given a width. Both profiles in one plane make one face; otherwise each
// loop pair becomes a grid of two rows, after the profiles have been
// brought onto common points when their loop structures differ.
//
// Invariants
//  - Loop tables are checked against the point counts before a point is
//    read (5 when they disagree).
//  - The callers' points are never written; their tangents only where the
//    matching normalises the ones it interpolates.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/faces.h"
#include "graphics/meshout.h"
#include "graphics/texcoords.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/loopdiv.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"
#include "gensupport.h"

namespace kv::solidgen {
namespace {

// Builds the wall between two profiles along one chain. band checks the loop tables, then tries
// planarFace, whose answer 2 sends it on to a wall that is not flat. When loop counts or sizes
// differ, match rewrites both profiles onto common loops stored in Matched, which has to outlive
// the Profile pointers into it. Outline mode 1 then ends in wireFrame; otherwise each loop pair is
// packed as two rows for the mesh writer. The exported functions pass a nonzero status through
// kv::fail.
bool loopsCover(const int32_t* sizes, int32_t loops, int64_t doubles)
{
    if (loops < 0 || (loops > 0 && !sizes)) return false;
    int64_t sum = 0;
    for (int32_t i = 0; i < loops; ++i) {
        if (sizes[i] < 3 || sizes[i] % 3 != 0) return false;
        sum += sizes[i];
    }
    return sum == doubles;
}

int32_t planarFace(const double* a, int32_t na, const double* b, int32_t nb, double* out, int32_t capacity,
                   int32_t* written)
{
    *written = 0;
    const double t = lengthTolerance();
    const double t2 = t * t;
    double n[3];
    if (na >= 2) {
        double u[3], v[3];
        sub3(a + 3, a, u);
        sub3(b, a, v);
        cross3(u, v, n);
    } else if (nb >= 2) {
        double u[3], v[3];
        sub3(b, b + 3, u);
        sub3(a, b + 3, v);
        cross3(u, v, n);
    } else {
        return 2;
    }
    // A product this short means the three points used lie on one line or coincide, as when both
    // profiles begin at the same point. The second point of b is then tried instead of its first;
    // if that fails too, 2 is returned.
    if (dot3(n, n) <= t2) {
        if (na < 2 || nb < 2) return 2;
        double u[3], v[3];
        sub3(a + 3, a, u);
        sub3(b + 3, a, v);
        cross3(u, v, n);
        if (dot3(n, n) <= t2) return 2;
    }
    const double nn = dot3(n, n);
    // The distance of x from the plane is |h| / |n|; comparing squares spares the root and the
    // division. With |n| = 2 and h = 0.5 the distance is 0.25, and the test compares 0.25 with 4 *
    // t2.
    auto off = [&](const double* x) {
        double d[3];
        sub3(x, a, d);
        const double h = dot3(n, d);
        return h * h > t2 * nn;
    };
    for (int32_t i = 1; i < na; ++i)
        if (off(a + 3 * i)) return 2;
    for (int32_t i = 1; i < nb; ++i)
        if (off(b + 3 * i)) return 2;
    const int32_t v = 3 * na + 3 * nb;
    // The outline runs forward along a and back along b; without the reversal the two joining
    // edges would cross. Two profiles of 2 points give v = 12 and 13 words.
    if (outlineMode() != 0) {
        if (capacity < v + 1) return 1;
        out[0] = header(8, v);
        std::copy_n(a, 3 * na, out + 1);
        m_a6rvrs(b, 3 * nb, 3, out + 1 + 3 * na);
        *written = v + 1;
        return 0;
    }
    // Two headers, the points and a normal: v = 12 makes 17 words, and the outer count is 16
    // because it leaves out its own header.
    if (capacity < v + 5) return 1;
    out[0] = header(25, v + 4);
    out[1] = header(8, v);
    double* p = out + 2;
    std::copy_n(a, 3 * na, p);
    m_a6rvrs(b, 3 * nb, 3, p + 3 * na);
    if (const int32_t s = m_a6pnr3(p, na + nb, p + v)) return s;
    *written = v + 5;
    if (opt(18) == 0) return 0;
    // The face cleaned in its plane; a code left by an earlier routine must
    // not pass for the cleaning's own.
    azerr = 0;
    double frame[12];
    const int32_t k = na + nb;
    std::vector<double> flat(size_t(2 * k) + 2), clean(size_t(2 * k) + 2);
    m_a6tmlz(p, k, p + v, frame);
    m_a6tr32(frame, p, k, flat.data());
    int32_t f = 0, state = 0;
    m_a6lnrm(flat.data(), k, clean.data(), &f, &state);
    if (state == 2) return 3000 + azerr;
    // State -1 is an error only with option 18 at 1; for other values the face as first written
    // goes to agpchkEntry, which may change its length.
    if (state == -1) {
        if (opt(18) == 1) return 3000 + azerr;
        int32_t length = *written;
        const int32_t s = agpchkEntry(out, capacity, &length);
        if (s) return 3000 + s;
        *written = length;
        return 0;
    }
    // The normal is saved first because the cleaned points go over the old ones and it must follow
    // them directly. Eight points cleaned to six move it from p + 24 to p + 18, and the length
    // falls from 29 to 23.
    double normal[3];
    std::copy_n(p + v, 3, normal);
    m_a6tri23(frame, clean.data(), f, p);
    std::copy_n(normal, 3, p + 3 * f);
    out[0] = header(25, 3 * f + 4);
    out[1] = header(8, 3 * f);
    *written = 3 * f + 5;
    return 0;
}

// The number of points passed over between two ruling lines of a smooth loop. For p = 10 it is 1,
// so wireFrame visits 0, 2, 4, 6, 8 and then 9.
int32_t thinning(int32_t p)
{
    if (opt(27) == 0) return 0;
    return p >= 40 ? 3 : p >= 20 ? 2 : p >= 10 ? 1 : 0;
}

void drawLoops(const double* points, const int32_t* sizes, const int32_t* flags, int32_t loops)
{
    int64_t at = 0;
    for (int32_t l = 0; l < loops; ++l) {
        const int32_t p = sizes[l] / 3;
        const double* q = points + at;
        if (flags[l] != 0) {
            glBegin(GL_LINE_STRIP);
            for (int32_t k = 0; k < p; ++k) glVertex3dv(q + 3 * k);
            glEnd();
        } else {
            // Without the smooth flag a loop stores its edges as point pairs, so the strip takes
            // the first point of each pair and the last edge is drawn apart to reach the end.
            // Eight points are four edges: the strip runs through 0, 2, 4, 6 and the line joins 6
            // and 7.
            const int32_t e = p / 2;
            if (e > 1) {
                glBegin(GL_LINE_STRIP);
                for (int32_t k = 0; k < e; ++k) glVertex3dv(q + 6 * k);
                glEnd();
            }
            if (e > 0) {
                glBegin(GL_LINES);
                glVertex3dv(q + 6 * (e - 1));
                glVertex3dv(q + 6 * (e - 1) + 3);
                glEnd();
            }
        }
        at += sizes[l];
    }
}

int32_t wireFrame(const double* a, const double* b, int32_t count, const int32_t* sizes, const int32_t* flags,
                  int32_t loops, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (!loopsCover(sizes, loops, 3 * int64_t{count})) return 5;
    const bool gl = directDraw() > 0 || opt(0) == 3;
    // drawLoops opens and closes its own primitives and glBegin must not be nested, so both
    // profiles are drawn before the block of lines is opened.
    if (gl) {
        drawLoops(a, sizes, flags, loops);
        drawLoops(b, sizes, flags, loops);
        glBegin(GL_LINES);
    }
    int64_t used = 0;
    auto line = [&](int64_t k) {
        if (gl) {
            glVertex3dv(a + 3 * k);
            glVertex3dv(b + 3 * k);
            return;
        }
        out[used] = header(5, 6);
        std::copy_n(a + 3 * k, 3, out + used + 1);
        std::copy_n(b + 3 * k, 3, out + used + 4);
        used += 7;
    };
    int64_t at = 0;
    const double* lastVisited = nullptr;
    int32_t status = 0;
    for (int32_t l = 0; l < loops && status == 0; ++l) {
        const int32_t p = sizes[l] / 3;
        const int64_t first = at / 3;
        const bool smooth = flags[l] != 0;
        const int32_t m = smooth ? thinning(p) : 0;
        int32_t start = 0;
        // If this loop begins exactly where the previous one ended, the line there has already
        // been made and is skipped. A loop of one point is still visited, because start cannot
        // pass p - 1.
        if (lastVisited && std::equal(lastVisited, lastVisited + 3, a + at)) start = std::min(m + 1, p - 1);
        if (smooth) {
            // Room is asked for a line at each point, before thinning: 10 points ask for 70
            // doubles although 6 lines take 42. Leaving by break rather than return lets *written
            // still give the length of the lines made for earlier loops.
            if (!gl && capacity - used < 7 * int64_t{p}) {
                status = 1;
                break;
            }
            for (int32_t k = start;;) {
                line(first + k);
                if (k >= p - 1) break;
                k = std::min(k + m + 1, p - 1);
            }
        } else {
            const int32_t e = p / 2;
            if (!gl && capacity - used < 7 * (int64_t{e} + 1)) {
                status = 1;
                break;
            }
            for (int32_t k = start > 0 ? 1 : 0; k < e; ++k) line(first + 2 * k);
            line(first + p - 1);
        }
        lastVisited = a + 3 * (first + p - 1);
        at += sizes[l];
    }
    if (gl) {
        glEnd();
        return status;
    }
    *written = static_cast<int32_t>(used);
    return status;
}

// A profile as the band takes it; the matched copy replaces it.
struct Profile {
    const double* points;
    double* tangents;
    // Counted in doubles, as are the entries of sizes, which add up to it: 4 points make 12.
    int32_t size;
    const int32_t* sizes;
    // Nonzero marks a smooth loop, whose points simply follow one another; zero marks point pairs,
    // two for each edge.
    const int32_t* flags;
    int32_t loops;
};

// Owns the arrays that the rewritten profiles point into, so band declares it outside the branch
// that fills it.
struct Matched {
    WorkArray aPoints, bPoints, aTangents, bTangents;
    std::vector<int32_t> aSizes, aFlags, bSizes, bFlags;
};

int32_t match(Profile& a, Profile& b, Matched& m)
{
    // Room for the points of both profiles and one spare point per loop: 12 doubles in one loop
    // and 24 in two give 12 + 24 + 9 = 45. The sum is made in 64 bits and checked because agrhmp
    // takes its room as int32.
    const int64_t v = int64_t{a.size} + b.size + 3 * (int64_t{a.loops} + b.loops);
    const int32_t l = a.loops + b.loops;
    const bool tangents = a.tangents && b.tangents;
    if (v > INT32_MAX) return 10;
    if (m.aPoints.take(size_t(v)) || m.bPoints.take(size_t(v))) return 10;
    if (tangents && (m.aTangents.take(size_t(v)) || m.bTangents.take(size_t(v)))) return 10;
    try {
        m.aSizes.assign(size_t(l), 0);
        m.aFlags.assign(size_t(l), 0);
        m.bSizes.assign(size_t(l), 0);
        m.bFlags.assign(size_t(l), 0);
    } catch (const std::bad_alloc&) {
        return 10;
    }
    int32_t used = 0, loops = 0;
    auto call = [&](int64_t aAt, int32_t aDoubles, const int32_t* aSizes, const int32_t* aFlags, int32_t aLoops,
                    int64_t bAt, int32_t bDoubles, const int32_t* bSizes, const int32_t* bFlags, int32_t bLoops) {
        // Each call appends behind the earlier ones. One pair of counters serves both profiles, so
        // agrhmp has to give a and b equally many doubles and loops.
        int32_t w = 0, n = 0;
        const int32_t s = agrhmp(
            a.points + aAt, tangents ? a.tangents + aAt : nullptr, aDoubles / 3, aSizes, aFlags, aLoops,
            b.points + bAt, tangents ? b.tangents + bAt : nullptr, bDoubles / 3, bSizes, bFlags, bLoops,
            m.aPoints.data() + used, tangents ? m.aTangents.data() + used : nullptr, m.aSizes.data() + loops,
            m.aFlags.data() + loops, m.bPoints.data() + used, tangents ? m.bTangents.data() + used : nullptr,
            m.bSizes.data() + loops, m.bFlags.data() + loops, static_cast<int32_t>(v - used), l - loops, &w, &n);
        used += w;
        loops += n;
        return s;
    };
    if (a.loops == b.loops) {
        int64_t aAt = 0, bAt = 0;
        for (int32_t i = 0; i < a.loops; ++i) {
            if (const int32_t s = call(aAt, a.sizes[i], a.sizes + i, a.flags + i, 1, bAt, b.sizes[i], b.sizes + i,
                                       b.flags + i, 1))
                return s;
            aAt += a.sizes[i];
            bAt += b.sizes[i];
        }
    } else if (const int32_t s = call(0, a.size, a.sizes, a.flags, a.loops, 0, b.size, b.sizes, b.flags, b.loops)) {
        return s;
    }
    a = {m.aPoints.data(), tangents ? m.aTangents.data() : nullptr, used, m.aSizes.data(), m.aFlags.data(), loops};
    b = {m.bPoints.data(), tangents ? m.bTangents.data() : nullptr, used, m.bSizes.data(), m.bFlags.data(), loops};
    return 0;
}

// Flags are not compared: loops of equal size but different flags skip the matching, and the mesh
// part of band takes such a pair as smooth.
bool sameStructure(const Profile& a, const Profile& b)
{
    if (a.loops != b.loops) return false;
    for (int32_t i = 0; i < a.loops; ++i)
        if (a.sizes[i] != b.sizes[i]) return false;
    return true;
}

int32_t band(Profile a, Profile b, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (a.size < 0 || b.size < 0 || a.size % 3 || b.size % 3 || !loopsCover(a.sizes, a.loops, a.size) ||
        !loopsCover(b.sizes, b.loops, b.size) || (a.size > 0 && !a.points) || (b.size > 0 && !b.points))
        return 5;
    if (!a.tangents || !b.tangents) a.tangents = b.tangents = nullptr;
    {
        // The flat case comes before the matching because an outline needs no equal point counts.
        // An answer other than 2 is final, success and failure alike.
        const int32_t s = planarFace(a.points, a.size / 3, b.points, b.size / 3, out, capacity, written);
        if (s != 2) return s;
    }
    Matched matched;
    if (!sameStructure(a, b))
        if (const int32_t s = match(a, b, matched)) return s;
    if (outlineMode() == 1) return wireFrame(a.points, b.points, a.size / 3, a.sizes, a.flags, a.loops, out, capacity,
                                             written);
    const int32_t np = a.size / 3;
    const bool tex = texturing();
    const AgTextureState& ts = TextureMapState;
    WorkArray t, t2, w;
    const double* row0 = nullptr;
    const double* row1 = nullptr;
    if (tex) {
        if (t.take(size_t(4) * size_t(np) + 4) || t2.take(size_t(4) * size_t(np) + 4)) return 10;
        // For variant 0 one grid is made over the whole of a, along the path from a's first point
        // to b's. It holds two rows of np pairs: with np = 10, row0 starts at 0 and row1 at 20. In
        // other cases row0 stays null and the coordinates are made loop by loop below.
        if (ts.variant == 0 && np > 0) {
            double path[6];
            std::copy_n(a.points, 3, path);
            std::copy_n(b.points, 3, path + 3);
            if (const int32_t s = agsmtex(a.points, np, path, 2, ts.frame, ts.uScale, ts.vScale, t.data())) return s;
            row0 = t.data();
            row1 = t.data() + 2 * int64_t{np};
        }
    }
    // Four blocks for one loop at a time: row a, row b, the normals of a, the normals of b, at 0,
    // n, 2n and 3n.
    if (w.take(size_t(4) * size_t(std::max(a.size, 1)))) return 10;
    int32_t used = 0;
    int64_t at = 0;
    for (int32_t i = 0; i < a.loops; ++i) {
        const int32_t n = a.sizes[i];
        const int32_t p = n / 3;
        double* W = w.data();
        std::copy_n(a.points + at, n, W);
        std::copy_n(b.points + at, n, W + n);
        const bool smooth = a.flags[i] != 0 || b.flags[i] != 0;
        const double* normals = nullptr;
        if (opt(6) != 0 && a.tangents && smooth) {
            // A wall normal is the tangent crossed with the ruling g. Where the two are parallel
            // the product is zero, and unit3 leaves it so rather than dividing by zero.
            for (int32_t k = 0; k < p; ++k) {
                double g[3];
                sub3(b.points + at + 3 * k, a.points + at + 3 * k, g);
                double* na = W + 2 * n + 3 * k;
                double* nb = W + 3 * n + 3 * k;
                cross3(a.tangents + at + 3 * k, g, na);
                cross3(b.tangents + at + 3 * k, g, nb);
                unit3(na);
                unit3(nb);
            }
            normals = W + 2 * n;
        }
        const double* tx = nullptr;
        if (tex) {
            if (row0) {
                std::copy_n(row0, 2 * p, t2.data());
                std::copy_n(row1, 2 * p, t2.data() + 2 * p);
                row0 += 2 * p;
                row1 += 2 * p;
            } else {
                agPlaneTexCoords(W, 2 * p, 3, ts.frame, ts.uScale, ts.vScale, t2.data());
            }
            tx = t2.data();
        }
        int32_t wr = 0;
        // An error part way leaves *written at 0, even though earlier loops may already stand in
        // out.
        if (const int32_t s = agdmeshxxv(W, normals, tx, 2, p, 0, smooth ? 1 : 0, out + used, capacity - used, &wr))
            return s;
        used += wr;
        at += n;
    }
    *written = used;
    return 0;
}

}  // namespace
}  // namespace kv::solidgen

extern "C" {

// Points that share no plane are a failure here (2), unlike inside band. written must not be null,
// since planarFace stores through it at once.
KV_EXPORT int32_t agBandPlanarFace(const double* aPoints, int32_t aCount, const double* bPoints, int32_t bCount,
                                   double* out, int32_t capacity, int32_t* written)
{
    const int32_t s = kv::solidgen::planarFace(aPoints, aCount, bPoints, bCount, out, capacity, written);
    return s ? kv::fail(s) : 0;
}

KV_EXPORT int32_t agBandWireFrame(const double* aPoints, const double* bPoints, int32_t count, const int32_t* sizes,
                                  const int32_t* flags, int32_t loops, double* out, int32_t capacity,
                                  int32_t* written)
{
    const int32_t s = kv::solidgen::wireFrame(aPoints, bPoints, count, sizes, flags, loops, out, capacity, written);
    return s ? kv::fail(s) : 0;
}

// aSize and bSize count doubles, whereas the counts of the two functions above are points.
KV_EXPORT int32_t agamsl(const double* aPoints, double* aTangents, int32_t aSize, const int32_t* aSizes,
                         const int32_t* aFlags, int32_t aLoops, const double* bPoints, double* bTangents,
                         int32_t bSize, const int32_t* bSizes, const int32_t* bFlags, int32_t bLoops, double* out,
                         int32_t capacity, int32_t* written)
{
    using kv::solidgen::Profile;
    const int32_t s = kv::solidgen::band(Profile{aPoints, aTangents, aSize, aSizes, aFlags, aLoops},
                                         Profile{bPoints, bTangents, bSize, bSizes, bFlags, bLoops}, out, capacity,
                                         written);
    return s ? kv::fail(s) : 0;
}

}  // extern "C"
