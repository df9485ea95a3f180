// What one face hides of another, on their outlines in the drawing plane.
//
// Invariants
//  - The kernel's tolerance is lowered only while an inner point of a
//    region is searched, and is back at its value on entry on every exit.
//  - F is left unaffected (changed 0) unless a region of it is decided.
#include <algorithm>
#include <cmath>

#include "hlwa6/box.h"
#include "hlwa6/clip.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/loop.h"
#include "hlwa6/plane.h"
#include "hlwa6/polyline.h"
#include "hlwad/worklevel.h"
#include "occlusion_internal.h"

namespace kv::solid::occlusion {
namespace {

constexpr double kEdgeOn = 1e-10;

// The answer starts at 1, which the callers take as not inside, and stays so if the kernel call
// writes none. They test for -1, inside, and 2, undecided.
int32_t inOut(const double* p, const double* poly, int32_t n, const double* box)
{
    int32_t result = 1;
    StatusKeeper keep;
    m_a6lcp2(p, poly, n, box, &result);
    return result;
}

void reversePoints2(double* pts, int32_t n)
{
    for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
        std::swap(pts[2 * i], pts[2 * j]);
        std::swap(pts[2 * i + 1], pts[2 * j + 1]);
    }
}

// pts is borrowed work storage, two values a point. n counts the closing point that repeats the
// first, which is why the bridge merge is given n - 1.
struct Outline {
    double* pts = nullptr;
    int32_t n = 0;
    double box[4] = {};
};

// A point strictly inside the loop (k points) and decided against both
// outlines: c1, c2 its positions in them. 0, or 3 when none is found.
int32_t innerPoint(const double* lp, int32_t k, const Outline& o1, const Outline& o2, ToleranceScope& tol, double e1,
                   int32_t& c1, int32_t& c2, double* t)
{
    if (k == 3) {
        t[0] = (lp[0] + lp[2] + lp[4]) / 3;
        t[1] = (lp[1] + lp[3] + lp[5]) / 3;
        c1 = inOut(t, o1.pts, o1.n, o1.box);
        c2 = inOut(t, o2.pts, o2.n, o2.box);
        return 0;
    }
    double lbox[4];
    m_a6lsq(lp, k, lbox);
    for (int32_t i = 0; i < k; ++i) {
        const double* a = lp + 2 * i;
        const double* b = lp + 2 * ((i + 1) % k);
        double dx = b[0] - a[0], dy = b[1] - a[1];
        const double m = std::max(std::fabs(dx), std::fabs(dy));
        if (m == 0) continue;
        // Dividing by the larger component makes the step 2e long on one axis without a root. For
        // the edge (0,0)-(4,2) m is 4, the direction (1, 0.5) and the trial point (2 - e, 1 + 2e),
        // left of the edge.
        dx /= m, dy /= m;
        const double mx = (a[0] + b[0]) / 2, my = (a[1] + b[1]) / 2;
        double e = e1;
        // The trial point stands about two tolerances off the edge, so step and tolerance shrink
        // together: e1, then a tenth, a hundredth and a thousandth of it. This reaches into loops
        // too thin for the first step. The next edge starts from e1 again.
        for (int tries = 0; tries < 4; ++tries) {
            t[0] = mx - 2 * e * dy;
            t[1] = my + 2 * e * dx;
            if (inOut(t, lp, k, lbox) == -1) {
                c1 = inOut(t, o1.pts, o1.n, o1.box);
                if (c1 != 2) {
                    c2 = inOut(t, o2.pts, o2.n, o2.box);
                    if (c2 != 2) {
                        tol.set(e1);
                        return 0;
                    }
                }
            }
            e *= 0.1;
            tol.set(e);
        }
        tol.set(e1);
    }
    return kv::fail(3);
}

// Side tests first drop the pairs where G cannot be in front of F. If the outlines do not cross, a
// point of each tells whether one contains the other; otherwise they are cut into regions, and one
// inner point of each region decides who is seen there. changed 1 with written 0 means that
// nothing of F is left, and the driver then drops the record.
int32_t hideFace(const double* f, const double* fBox, const double* fPlane, const double* g, const double* gBox,
                 const double* gPlane, double* out, int32_t capacity, int32_t* written, int32_t* changed,
                 int32_t* occluderHidden)
{
    *written = *changed = *occluderHidden = 0;
    ToleranceScope tol;
    const double e0 = tol.found();
    FaceView fv{}, gv{};
    if (const int32_t st = readFace(f, fv); st != 0) return st;
    if (const int32_t st = readFace(g, gv); st != 0) return st;
    const double nzF = fPlane[5], nzG = gPlane[5];
    kv::WorkLevel level("a8pc3zx");
    // a1 and a2 serve twice: in perspective they first hold the eye-space copies for the side
    // tests, then the outlines overwrite them. The side tests must be finished before
    // a8FaceOutline2 is called.
    double *a1 = nullptr, *a2 = nullptr;
    if (takeDoubles(int64_t{countAt(f)} + 8, &a1) != 0 || takeDoubles(int64_t{countAt(g)} + 8, &a2) != 0)
        return kv::fail(10);
    double p1[6], p2[6];
    int32_t sF = 0, sG = 0;
    if (!perspective()) {
        a8RecSide(fv.pseudo, gPlane, &sF);
        // A side with the sign of nz is the viewer's side of the plane. With sF = -1 and nzG = -1
        // the product is 1: F is wholly in front of G's plane and G hides none of it. The test of
        // sG is the mirror case, G wholly behind F's plane.
        if (sF == 2 || sF * nzG > 0) return 0;
        a8RecSide(gv.pseudo, fPlane, &sG);
        if (sG == 2 || sG * nzF < 0) return 0;
        std::copy(fPlane, fPlane + 6, p1);
        std::copy(gPlane, gPlane + 6, p2);
    } else {
        if (quiet([&] { return eyePlane(fv, a1, p1) != 0 ? 1 : eyePlane(gv, a2, p2); }) != 0) return kv::fail(12);
        a8RecSide(a1, p2, &sF);
        if (sF == 2 || sF * nzG > 0) return 0;
        a8RecSide(a2, p1, &sG);
        if (sG == 2 || sG * nzF < 0) return 0;
    }
    Outline o1, o2;
    o1.pts = a1, o2.pts = a2;
    a8FaceOutline2(fv.pseudo, fBox, o1.pts, o1.box, &o1.n);
    a8FaceOutline2(gv.pseudo, gBox, o2.pts, o2.box, &o2.n);
    if (o1.n < 2 || o2.n < 2) return 0;

    double touch[2];
    int32_t cross = 0;
    if (const int32_t st = quiet([&] { return m_a6lcrll(o1.pts, o1.n, o1.box, o2.pts, o2.n, o2.box, touch, &cross); });
        st != 0)
        return kv::fail(st);
    if (cross != 1) {
        // Without a crossing the first point of an outline speaks for the whole of it. If sF is 0,
        // F reaches both sides of G's plane, and containment alone decides nothing: the case goes
        // on to the regions below.
        const int32_t c1 = inOut(o1.pts, o2.pts, o2.n, o2.box);
        if (c1 == -1) {
            if (sF * nzG < 0) {
                *changed = 1;  // F lies within G's outline, behind it
                return 0;
            }
        } else {
            if (inOut(o2.pts, o1.pts, o1.n, o1.box) != -1) return 0;  // apart
            if (sG * nzF > 0) {
                // G's outline is cut out of F as a hole through a bridge.
                if (nzF < 0) reversePoints2(o1.pts, o1.n);
                // The sign of nz stands for the winding, so after the two flips F and its hole run
                // opposite ways. The merged loop is flipped back below, which gives the piece F's
                // own winding.
                if (nzG > 0) reversePoints2(o2.pts, o2.n);
                const int32_t room = o1.n + o2.n + 100;
                double* merged = nullptr;
                if (takeDoubles(2 * int64_t{room}, &merged) != 0) return kv::fail(10);
                int32_t count = 0;
                if (quiet([&] { return m_a6llinxEx(o1.pts, o1.n - 1, o2.pts, o2.n - 1, merged, room, &count); }) != 0)
                    return kv::fail(9);
                if (nzF < 0) reversePoints2(merged, count);
                if (const int32_t st = a8LoopToFace(merged, count, p1, out, capacity, written); st != 0) return st;
                *changed = 1;
                return 0;
            }
        }
    }

    // Regions of the two outlines and, where the faces pierce each other,
    // of their common line.
    const int64_t segCap = 8 * (int64_t{o1.n} + o2.n) + 100;
    double* segs = nullptr;
    if (takeDoubles(segCap, &segs) != 0) return kv::fail(10);
    int64_t used = 0;
    // Two faces that each reach both sides of the other's plane swap their depth order along the
    // common line. Adding that line to the edges keeps one order within a region, so that a single
    // inner point can decide it.
    if (sF == 0 && sG == 0) {
        double line[6];
        int32_t flag = 0;
        m_a6pcpp(p1, p2, line, &flag);
        if (flag == 0) return 0;
        if (flag == 2) {
            double line2[4];
            if (!perspective()) {
                line2[0] = line[0], line2[1] = line[1], line2[2] = line[3], line2[3] = line[4];
            } else {
                double v[6];
                aeEyeToView(2, viewDistance(), line, 2, v);
                const double dx = v[3] - v[0], dy = v[4] - v[1], len = std::hypot(dx, dy);
                line2[0] = v[0], line2[1] = v[1];
                line2[2] = len > 0 ? v[0] + dx / len : v[3];
                line2[3] = len > 0 ? v[1] + dy / len : v[4];
            }
            int32_t n1 = 0, n2 = 0;
            const int32_t half = static_cast<int32_t>(segCap / 2);
            if (quiet([&] { return m_a6lcr2(o1.pts, o1.n, o1.box, line2, segs, half, &n1); }) != 0) return kv::fail(13);
            if (n1 % 4 != 0) n1 = 0;  // a lone touching point is no piece
            if (n1 > 0) {
                if (quiet([&] { return m_a6lcr2(o2.pts, o2.n, o2.box, line2, segs + n1, half - n1, &n2); }) != 0)
                    return kv::fail(13);
                if (n2 % 4 != 0) n2 = 0;
                if (n2 == 0) n1 = 0;
            }
            used = n1 + n2;
        }
    }
    int32_t k1 = 0, k2 = 0;
    m_a6ldss(1, o1.pts, o1.n, segs + used, &k1);
    m_a6ldss(1, o2.pts, o2.n, segs + used + 4 * k1, &k2);
    const int32_t nSeg = static_cast<int32_t>(used / 4) + k1 + k2;
    double* loopPts = nullptr;
    int32_t* counts = nullptr;
    if (takeDoubles(120 * int64_t{nSeg}, &loopPts) != 0 || takeInts(40 * int64_t{nSeg}, &counts) != 0)
        return kv::fail(10);
    int32_t loops = 0, total = 0;
    if (quiet([&] { return m_a6lstr(segs, nSeg, loopPts, counts, &loops, 60 * nSeg, 40 * nSeg, &total); }) != 0)
        return kv::fail(3);

    // A face seen edge-on has no finite depth here: F stays as it is.
    if (!perspective() && (std::fabs(p1[5]) < kEdgeOn || std::fabs(p2[5]) < kEdgeOn)) return 0;
    const Depth d1(p1), d2(p2);
    int32_t* kept = nullptr;
    if (takeInts(2 * int64_t{loops} + 2, &kept) != 0) return kv::fail(10);
    int32_t nKept = 0;
    bool covered = false;
    // The starting step must be above zero, since innerPoint only scales it down.
    const double e1 = e0 > 0 ? e0 : 1e-13;
    int64_t at = 0;
    // at must move on by the stored count, after a continue too, and before i changes. k is
    // trimmed of repeated closing points and would lead to a wrong start for the next loop.
    for (int32_t i = 0; i < loops; at += counts[i], ++i) {
        const double* lp = loopPts + 2 * at;
        int32_t k = counts[i];
        while (k > 1 && lp[2 * (k - 1)] == lp[0] && lp[2 * (k - 1) + 1] == lp[1]) --k;
        double area = 0;
        quiet([&] { return m_a6par(lp, k, &area); });
        if (!(area > 0)) continue;
        int32_t c1 = 1, c2 = 1;
        double t[2];
        if (const int32_t st = innerPoint(lp, k, o1, o2, tol, e1, c1, c2, t); st != 0) return st;
        bool keep = false;
        // A region inside F only is kept; one inside G only sets covered as well, because G is
        // seen there. Inside both, the larger depth is nearer: z1 = 5, z2 = 3 keeps the region, z1
        // = 3, z2 = 5 drops it, and equal depths both keep it and set covered.
        if (c1 == -1 && c2 != -1) {
            keep = true;
        } else if (c1 != -1 && c2 == -1) {
            covered = true;
        } else if (c1 == -1 && c2 == -1) {
            const double z1 = d1.at(t[0], t[1]), z2 = d2.at(t[0], t[1]);
            keep = z1 >= z2;
            covered = covered || z2 >= z1;
        }
        if (keep) {
            kept[2 * nKept] = static_cast<int32_t>(at);
            kept[2 * nKept + 1] = k;
            ++nKept;
        }
    }
    // If G is seen in no region, F stays unchanged and G may itself be reported hidden, on which
    // the driver stops. Otherwise the kept regions are written one behind the other, each given
    // the room left. kept holds point indices, hence the factor 2.
    if (covered) {
        int32_t w = 0;
        for (int32_t i = 0; i < nKept; ++i) {
            int32_t one = 0;
            if (const int32_t st = a8LoopToFace(loopPts + 2 * int64_t{kept[2 * i]}, kept[2 * i + 1], p1, out + w,
                                                capacity - w, &one);
                st != 0)
                return st;
            w += one;
        }
        *written = w;
        *changed = 1;
        return 0;
    }
    *occluderHidden = std::fabs(nzG) >= kEdgeOn ? 1 : 0;
    return 0;
}

}  // namespace
}  // namespace kv::solid::occlusion

using namespace kv::solid;
using namespace kv::solid::occlusion;

extern "C" KV_EXPORT int32_t a8pc3zx(const double* face, const double* faceBox, const double* facePlane,
                                     const double* occluder, const double* occluderBox, const double* occluderPlane,
                                     double* out, int32_t capacity, int32_t* written, int32_t* changed,
                                     int32_t* occluderHidden)
{
    return hideFace(face, faceBox, facePlane, occluder, occluderBox, occluderPlane, out, capacity, written, changed,
                    occluderHidden);
}
