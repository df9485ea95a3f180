// The rotating sweep along a path: at every joint and along every curve the
// profile turns about the normal of the old and the new direction, so it
// keeps its attitude to the path; on request the stations are then shrunk
// towards the first station's centroid carried along the path.
//
// Invariants
//  - A joint that goes straight on or reverses writes the profile unturned.
//  - The station layout, the written count, the piece-table entries and
//    the two running directions are what the curve routines and the
//    engine's path traces read; the taper replaces the piece table by the
//    path trace's only after the trace has one point a station.
#include <vector>

#include "graphics/curves.h"
#include "graphics/pathsweep.h"
#include "graphics/paths.h"
#include "graphics/sweepcore.h"
#include "hlwa6/arc.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/segment2.h"
#include "hlwa6/plane.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "gensupport.h"
#include "sweeprun.h"

namespace kv::solidgen::sweep {
// As used here, it leaves a header and then six words a point in buf, position before tangent,
// which is the layout agsmnavTan reads.
int32_t tessellate(const double* piece, WorkArray& buf);
}

using namespace kv::solidgen;
using namespace kv::solidgen::sweep;

namespace {

// Squared because it is compared with squared lengths.
double eps2() { return lengthTolerance() * lengthTolerance(); }

// The turn taking from into to about their common normal: false when they
// are parallel (|from x to|^2 <= limit), 9 when the angle cannot be had.
int32_t turnBetween(const double* from, const double* to, double limit, double* axis, double* angle, bool* turned)
{
    *turned = false;
    cross3(from, to, axis);
    // For unit vectors this is the squared sine of the angle, so a limit of 1e-13 ignores turns
    // below about 3e-7 radians. Opposite directions give zero too and count as no turn. The axis
    // is then not a unit vector and the angle is not set, so callers must test turned first.
    if (!(dot3(axis, axis) > limit)) return 0;
    if (m_a6vag3v(from, to, axis, angle) != 0) return 9;
    unit3(axis);
    *turned = true;
    return 0;
}

// Mitres the latest station against the one before it (curve pieces):
// lines that do not meet leave the point.
int32_t mitreNew(Run& r, const double* dir)
{
    bool folded = false;
    // Needs two stations in the run: m is the newest, m - a the one before. prevDir must still be
    // the direction in which the path arrived here, so callers update it after this call.
    const int64_t m = r.w - r.a;
    for (int32_t k = 0; k < r.np(); ++k) {
        double X[3], pt[3];
        std::copy_n(r.st(m) + 3 * k, 3, pt);
        int32_t kind = 0;
        if (m_a63cc1v(r.st(m - r.a) + 3 * k, r.prevDir, pt, dir, X, &kind) != 0) return 3;
        if (kind == 1)
            if (const int32_t s = r.place(k, X, pt, dir, kTurnTan, &folded)) return s;
    }
    return 0;
}

}  // namespace

// Writes two stations a segment, its start and its end. The profile buffer is turned at each
// corner and moved along each segment as a rigid shape, while the mitred corner points go into the
// stations alone. prevDir and prevEnd link the piece to the next one.
extern "C" KV_EXPORT int32_t agsmnavPoly(int32_t closing, double* profile, double* tangents, int32_t a,
                                         const double* piece, double* points, double* normals, int32_t capacity,
                                         int32_t* written, int32_t* sizes, int32_t* kinds, int32_t pieceCapacity,
                                         int32_t* pieces, double* prevDir, double* prevEnd)
{
    Run r = makeRun(closing, profile, tangents, a, points, normals, capacity, written, sizes, kinds, pieceCapacity,
                    pieces, prevDir, prevEnd);
    const int32_t n = countOf(piece) / 3;
    const double* P = piece + 1;
    if (n < 2) return 0;
    // n points make n - 1 segments of two stations each. A closing lap skips the piece-table test.
    if (!r.room(2 * int64_t{n - 1}) || (!closing && r.tableFull())) return kv::fail(1);
    const int32_t np = r.np();
    std::vector<double> nb(size_t(a), 0.0);
    for (int32_t i = 0; i + 1 < n; ++i) {
        double dir[3];
        sub3(P + 3 * (i + 1), P + 3 * i, dir);
        // A segment no longer than the tolerance gives no usable direction and stops the sweep.
        if (dot3(dir, dir) <= eps2()) return kv::fail(9);
        bool folded = false;
        const bool continuing = i == 0 && r.w > 0;
        if (r.w == 0) {
            r.firstNormals(dir, nb.data());
            r.put(profile, nb.data());
        } else {
            const int64_t m = r.w - a;
            if (normals) std::copy_n(r.nr(m), a, nb.data());
            double axis[3], angle = 0;
            bool turned = false;
            // The first segment turns from prevEnd, the previous piece's end tangent, while the
            // corner lines below run along prevDir, its last chord. After a curve the two differ.
            if (const int32_t s = turnBetween(i == 0 ? prevEnd : prevDir, dir, eps2(), axis, &angle, &turned))
                return kv::fail(s);
            if (turned) {
                turn(P + 3 * i, axis, angle, profile, normals ? nb.data() : nullptr, np);
                for (int32_t k = 0; k < np; ++k) {
                    double X[3];
                    int32_t kind = 0;
                    // A corner must exist for every profile point here, unlike in mitreNew, which
                    // leaves a point alone when its lines do not meet.
                    if (m_a63cc1v(r.st(m) + 3 * k, prevDir, profile + 3 * k, dir, X, &kind) != 0 || kind != 1)
                        return kv::fail(3);
                    if (const int32_t s = r.place(k, X, profile + 3 * k, dir, kTurnPoly, &folded)) return kv::fail(s);
                }
                // The new segment starts with the corner points read back from the old segment's
                // end station; the profile keeps its unmitred shape for the move that follows.
                r.put(r.st(m), nb.data());
            } else {
                r.put(profile, nb.data());
            }
            // Between two pieces the joint is stored twice, as the end of the old piece and the
            // start of the new one, and this makes both the same.
            if (continuing) std::copy_n(r.st(r.w - a), a, r.st(r.w - 2 * int64_t{a}));
            // In a closing lap, meeting the first lap ends the work. The -1 tells agsmnavClose to
            // stop and is not a failure.
            if (closing && i > 0 && !folded && r.met()) {
                *written = static_cast<int32_t>(r.w);
                return -1;
            }
        }
        // Moving by the full segment vector takes the profile from the segment's start to its end,
        // ready to be turned at the next corner.
        m_a6bmvp(3, profile, np, dir, profile);
        r.put(profile, normals ? r.nr(r.w - a) : nullptr);
        std::copy_n(dir, 3, prevDir);
    }
    if (tangents && normals) std::copy_n(r.nr(r.w - a), a, tangents);
    // A straight piece ends in the direction of its last segment, so the end tangent and the last
    // chord are the same here.
    std::copy_n(prevDir, 3, prevEnd);
    return r.finish(0);
}

// Writes one station a point. The profile is stored once in local coordinates of a frame at the
// first point and set out again in a frame carried from tangent to tangent; each station is then
// mitred between the incoming and the outgoing chord.
extern "C" KV_EXPORT int32_t agsmnavTan(int32_t closing, double* profile, double* tangents, int32_t a,
                                        const double* piece, double* points, double* normals, int32_t capacity,
                                        int32_t* written, int32_t* sizes, int32_t* kinds, int32_t pieceCapacity,
                                        int32_t* pieces, double* prevDir, double* prevEnd)
{
    Run r = makeRun(closing, profile, tangents, a, points, normals, capacity, written, sizes, kinds, pieceCapacity,
                    pieces, prevDir, prevEnd);
    const int32_t n = countOf(piece) / 6;
    const double* R = piece + 1;
    if (n < 1) return 0;
    if (!r.room(n) || (!closing && r.tableFull())) return kv::fail(1);
    const int32_t np = r.np();
    std::vector<double> nb(size_t(a), 0.0), loc(size_t(a), 0.0), locN(size_t(a), 0.0), sta(size_t(a), 0.0);
    double frame[12];
    for (int32_t i = 0; i < n; ++i) {
        const double* Pi = R + 6 * i;
        const double* Ti = Pi + 3;
        double dir[3] = {0, 0, 0};
        // The last point has no chord onwards: it is not mitred here, and prevDir keeps the chord
        // that led to it for the next piece's joint.
        if (i + 1 < n) sub3(Pi + 6, Pi, dir);
        if (i == 0) {
            if (r.w == 0) {
                r.firstNormals(Ti, nb.data());
                r.put(profile, nb.data());
            } else {
                if (normals) std::copy_n(r.nr(r.w - a), a, nb.data());
                double axis[3], angle = 0;
                bool turned = false;
                if (const int32_t s = turnBetween(prevEnd, Ti, 0.0, axis, &angle, &turned)) return kv::fail(s);
                turned = turned && angle != 0;
                if (turned) turn(Pi, axis, angle, profile, normals ? nb.data() : nullptr, np);
                r.put(profile, nb.data());
                if (turned && i + 1 < n)
                    if (const int32_t s = mitreNew(r, dir)) return kv::fail(s);
                // Writes the start station back over the previous piece's end, which would
                // otherwise keep its unmitred points.
                std::copy_n(r.st(r.w - a), a, r.st(r.w - 2 * int64_t{a}));
            }
            // The first frame: Z normal to the first tangent and the first
            // later one that is not parallel to it.
            double z[3] = {0, 0, 0};
            bool found = false;
            // On a straight run of tangents no such normal exists, and the frame is then built
            // from the tangent alone.
            for (int32_t j = 1; j < n && !found; ++j) {
                cross3(Ti, R + 6 * j + 3, z);
                found = dot3(z, z) > eps2();
            }
            if (found) {
                unit3(z);
                m_a6tmxz(Pi, Ti, z, frame);
            } else {
                m_a6tm3x(Pi, Ti, frame);
            }
            // Taken from the turned but unmitred profile, so the mitres of one station do not add
            // up in the next.
            m_a6tr3n(frame, profile, np, loc.data());
            if (normals) m_a6tr3v(frame, r.nr(r.w - a), np, locN.data());
        } else {
            // The frame carried on: X the tangent, Y = unit(Z x X), Z = X x Y.
            double f[12];
            std::copy_n(Pi, 3, f);
            std::copy_n(Ti, 3, f + 3);
            // frame + 9 is still the previous Z, which is why the new frame is put together in f
            // first. Carrying Z on keeps the profile from spinning about the path: Z = (0, 0, 1)
            // with tangent (0, 1, 0) gives Y = (-1, 0, 0) and the same Z again.
            cross3(frame + 9, Ti, f + 6);
            unit3(f + 6);
            cross3(f + 3, f + 6, f + 9);
            std::copy_n(f, 12, frame);
            m_a6tri3(frame, loc.data(), np, sta.data());
            if (normals) m_a6tri3v(frame, locN.data(), np, nb.data());
            r.put(sta.data(), nb.data());
            if (i + 1 < n)
                if (const int32_t s = mitreNew(r, dir)) return kv::fail(s);
            if (closing && r.met()) {
                *written = static_cast<int32_t>(r.w);
                return -1;
            }
        }
        if (i + 1 < n) std::copy_n(dir, 3, prevDir);
    }
    // The loop left the profile at the piece's start, so the last station is copied back for the
    // next piece to continue from.
    std::copy_n(r.st(r.w - a), a, profile);
    if (tangents && normals) std::copy_n(r.nr(r.w - a), a, tangents);
    // The next joint turns from the curve's true end tangent, not from its last chord.
    std::copy_n(R + 6 * (n - 1) + 3, 3, prevEnd);
    return r.finish(1);
}

// Rotates the profile about the axis N through the centre in n equal steps, which gives n + 1
// stations. A full circle is handled on its own, without a joint to the piece before it and
// without changing prevDir or prevEnd.
extern "C" KV_EXPORT int32_t agsmnavArc(int32_t closing, double* profile, double* tangents, int32_t a,
                                        const double* piece, double* points, double* normals, int32_t capacity,
                                        int32_t* written, int32_t* sizes, int32_t* kinds, int32_t pieceCapacity,
                                        int32_t* pieces, double* prevDir, double* prevEnd)
{
    Run r = makeRun(closing, profile, tangents, a, points, normals, capacity, written, sizes, kinds, pieceCapacity,
                    pieces, prevDir, prevEnd);
    const bool circle = code32(piece) == 10;
    const double* e = piece + 1;
    if (countOf(piece) < (circle ? 11 : 14)) return kv::fail(5);
    const double* start = e;
    const double* centre = circle ? e + 3 : e + 6;
    const double radius = circle ? e[6] : e[9];
    const double* N = circle ? e + 7 : e + 10;
    const double control = circle ? e[10] : e[13];
    double sweepAngle = 2 * M_PI;
    if (!circle && m_a6aagl(e, &sweepAngle) != 0) return kv::fail(9);
    if (!(std::fabs(radius) > 0)) return kv::fail(9);
    int32_t n = 0;
    // A negative control is the number of steps itself: -12 gives 12. It is limited to 1e6 before
    // the conversion to an integer.
    if (control < 0) {
        // A control above -0.5 rounds to no step: one step is the least arc.
        n = std::max(static_cast<int32_t>(std::min(-control, 1e6) + 0.5), 1);
    } else {
        const double base = opt(2) == 1 && real(112) != 0 ? real(112) : real(101);
        // agArcSegCount gets no tolerance as an argument, so real(100) has to be set before the
        // call. A positive control scales the base value and zero leaves it as it is.
        real(100) = control > 0 ? base * control : base;
        agArcSegCount(radius, sweepAngle, &n);
        n = std::max(n, 1);
    }
    if (!r.room(int64_t{n} + 1) || (!closing && r.tableFull())) return kv::fail(1);
    const int32_t np = r.np();
    double M[12];
    // One matrix for one step, applied again for each station: a quarter turn in 6 steps rotates
    // by 15 degrees each time.
    m_a6bgrmpv(centre, N, sweepAngle / n, M);
    double T0[3], rel[3];
    // Dividing by the signed radius lets its sign reverse the tangent. With N = (0, 0, 1) and a
    // start at (2, 0, 0) from the centre, radius 2 gives T0 = (0, 1, 0) and radius -2 gives (0,
    // -1, 0).
    for (int c = 0; c < 3; ++c) rel[c] = (start[c] - centre[c]) / radius;
    cross3(N, rel, T0);
    std::vector<double> nb(size_t(a), 0.0), work(size_t(a), 0.0);
    if (circle) {
        const int64_t first = r.w;
        // A closing lap passes no tangents, and the circle then takes over the normals of the
        // run's very first station.
        if (tangents) r.firstNormals(T0, nb.data());
        else if (normals && r.w > 0) std::copy_n(r.nr(0), a, nb.data());
        r.put(profile, nb.data());
        for (int32_t j = 1; j < n; ++j) {
            m_a6bm33(r.st(r.w - a), np, M, work.data());
            if (normals) m_a6bm3v(r.nr(r.w - a), np, M, nb.data());
            r.put(work.data(), nb.data());
        }
        // The last station is a copy of the first, not one more rotation, so the ring closes
        // without a rounding gap.
        r.put(r.st(first), normals ? r.nr(first) : nullptr);
        *written = static_cast<int32_t>(r.w);
        if (sizes && !closing) r.piece(1);
        return 0;
    }
    double dir[3], mstart[3];
    m_a6bm33(start, 1, M, mstart);
    // The chord of the first step; rotating it by M after each station gives the next chord.
    sub3(mstart, start, dir);
    for (int32_t j = 0; j <= n; ++j) {
        bool mitre = j > 0;
        if (j == 0 && r.w == 0) {
            r.firstNormals(T0, nb.data());
        } else if (j == 0) {
            if (normals) std::copy_n(r.nr(r.w - a), a, nb.data());
            double axis[3], angle = 0;
            bool turned = false;
            if (const int32_t s = turnBetween(prevEnd, T0, 1e-13, axis, &angle, &turned)) return kv::fail(s);
            if (turned && angle != 0) {
                turn(start, axis, angle, profile, normals ? nb.data() : nullptr, np);
                mitre = true;
            }
        } else {
            // The profile itself is rotated and stays unmitred, so after the last step it already
            // stands at the arc's end for the next piece.
            m_a6bm33(profile, np, M, profile);
            if (normals) m_a6bm3v(nb.data(), np, M, nb.data());
        }
        r.put(profile, nb.data());
        // There is no chord beyond the last station, so it stays unmitred and the next piece makes
        // the joint.
        if (j == n) break;
        if (mitre && r.w > a)
            if (const int32_t s = mitreNew(r, dir)) return kv::fail(s);
        if (j == 0 && r.w > a) std::copy_n(r.st(r.w - a), a, r.st(r.w - 2 * int64_t{a}));
        if (j > 0 && closing && r.met()) {
            *written = static_cast<int32_t>(r.w);
            return -1;
        }
        std::copy_n(dir, 3, prevDir);
        m_a6bm3v(dir, 1, M, dir);
    }
    if (tangents && normals) std::copy_n(r.nr(r.w - a), a, tangents);
    const double* end = e + 3;
    // The end tangent comes from the record's own end point, which keeps the rounding of n
    // rotations out of the next joint.
    for (int c = 0; c < 3; ++c) rel[c] = (end[c] - centre[c]) / radius;
    cross3(N, rel, prevEnd);
    return r.finish(1);
}

namespace {

using TurnPiece = int32_t (*)(int32_t, double*, double*, int32_t, const double*, double*, double*, int32_t,
                              int32_t*, int32_t*, int32_t*, int32_t, int32_t*, double*, double*);

}  // namespace

// Turns the curve into points with tangents and sweeps them with agsmnavTan, whose results, the -1
// of a closing lap included, go back unchanged. buf lives until that call returns.
#define KV_TURN_CURVE(name)                                                                                        \
    extern "C" KV_EXPORT int32_t name(int32_t closing, double* profile, double* tangents, int32_t a,              \
                                      const double* piece, double* points, double* normals, int32_t capacity,     \
                                      int32_t* written, int32_t* sizes, int32_t* kinds, int32_t pieceCapacity,    \
                                      int32_t* pieces, double* prevDir, double* prevEnd)                          \
    {                                                                                                              \
        WorkArray buf;                                                                                             \
        if (const int32_t s = tessellate(piece, buf)) return kv::fail(s);                                          \
        return agsmnavTan(closing, profile, tangents, a, buf.data(), points, normals, capacity, written, sizes,    \
                          kinds, pieceCapacity, pieces, prevDir, prevEnd);                                         \
    }
KV_TURN_CURVE(agsmnavElaTwin)
KV_TURN_CURVE(agsmnavBzTwin)
#undef KV_TURN_CURVE

extern "C" KV_EXPORT int32_t agsmnavLn(int32_t closing, double* profile, double* tangents, int32_t a,
                                       const double* piece, double* points, double* normals, int32_t capacity,
                                       int32_t* written, int32_t* sizes, int32_t* kinds, int32_t pieceCapacity,
                                       int32_t* pieces, double* prevDir, double* prevEnd)
{
    return agsmnavPoly(closing, profile, tangents, a, piece, points, normals, capacity, written, sizes, kinds,
                       pieceCapacity, pieces, prevDir, prevEnd);
}

// A further exported entry to agsmnavTan. turnPieceOf goes to agsmnavTan directly, so anything
// added here would not reach agsmnav.
extern "C" KV_EXPORT int32_t agsmnavVec(int32_t closing, double* profile, double* tangents, int32_t a,
                                        const double* piece, double* points, double* normals, int32_t capacity,
                                        int32_t* written, int32_t* sizes, int32_t* kinds, int32_t pieceCapacity,
                                        int32_t* pieces, double* prevDir, double* prevEnd)
{
    return agsmnavTan(closing, profile, tangents, a, piece, points, normals, capacity, written, sizes, kinds,
                      pieceCapacity, pieces, prevDir, prevEnd);
}

namespace {

// Picks the sweep routine by element code: 7 and 9 bring tangents, 5, 6 and 8 are plain points.
// Null makes both callers stop with 5.
TurnPiece turnPieceOf(int32_t code)
{
    switch (code) {
        case 5: case 6: case 8: return agsmnavPoly;
        case 7: case 9: return agsmnavTan;
        case 10: case 11: return agsmnavArc;
        case 12: case 13: return agsmnavElaTwin;
        case 16: case 17: return agsmnavBzTwin;
        default: return nullptr;
    }
}

}  // namespace

// Sweeps the path a second time behind the first lap, so that the first piece now gets a joint
// with the last, then copies the new stations over the old start. The first joint also rewrites
// the first lap's end station. *written and *pieces keep their values, because the lap counts in w
// and p.
extern "C" KV_EXPORT int32_t agsmnavClose(double* profile, int32_t a, const double* path, int32_t words,
                                          double* points, double* normals, int32_t capacity, int32_t* written,
                                          int32_t* sizes, int32_t* kinds, int32_t pieceCapacity, int32_t* pieces,
                                          double* prevDir, double* prevEnd)
{
    const int32_t old = *written;
    int32_t w = old, p = *pieces;
    {
        // The scope holds the word at which the second lap starts and has to cover all the piece
        // calls below.
        CloseScope scope(old);
        for (int64_t at = 0; at < words;) {
            const int32_t code = code32(path + at);
            if (isComposite(code)) {
                ++at;
                continue;
            }
            const int64_t n = elementWords(path, at, words);
            if (n == 0) return kv::fail(5);
            const TurnPiece f = turnPieceOf(code);
            if (!f) return kv::fail(5);
            const int32_t s = f(1, profile, nullptr, a, path + at, points, normals, capacity, &w, sizes, kinds,
                                pieceCapacity, &p, prevDir, prevEnd);
            // Negative means the lap has met the first one, which is the normal way out; a
            // positive status is a real failure.
            if (s < 0) break;
            if (s > 0) return s;
            at += n;
        }
    }
    // With 12 words a station, old = 120 and w = 144, two stations are copied. The limit keeps the
    // copy within the first lap's length.
    const int64_t copy = std::min<int64_t>(w - old, old);
    if (copy > 0) {
        std::memmove(points, points + old, sizeof(double) * size_t(copy));
        if (normals) std::memmove(normals, normals + old, sizeof(double) * size_t(copy));
    }
    // A lap that stopped early may have left a value in azerr that is no error.
    azerr = 0;
    return 0;
}

namespace {

// The rotation taking u into v applied to the normal n (in place).
void turnNormal(const double* u, const double* v, double* n)
{
    double axis[3];
    cross3(u, v, axis);
    // Parallel directions need no turn, and a failing angle call below likewise leaves the normal
    // as it was.
    if (!(dot3(axis, axis) > 0)) return;
    double angle = 0;
    if (m_a6vag3v(u, v, axis, &angle) != 0 || angle == 0) return;
    unit3(axis);
    // A normal has no position, so the rotation is taken about the origin.
    const double o[3] = {0, 0, 0};
    double m[12];
    m_a6bgrmpv(o, axis, angle, m);
    m_a6bm3v(n, 1, m, n);
}

// The taper: stations shrunk towards the centroid carried along the trace.
class Taper {
public:
    Taper(double L, double b, int32_t a, const double* path, int32_t words, double* points, double* normals,
          int32_t written)
        : k_((1 - b) / L), a_(a), path_(path), words_(words), points_(points), normals_(normals), written_(written)
    {
    }

    int32_t run(int32_t* sizes, int32_t* kinds, int32_t pieceCapacity, int32_t* pieces)
    {
        // The trace must yield exactly this many points, since trace point s is matched with
        // station s by index.
        const int64_t stations = written_ / a_;
        WorkArray trace;
        if (trace.take(size_t(3 * stations + 3))) return 10;
        int32_t used = 0, count = 0;
        std::vector<int32_t> ownSizes, ownKinds;
        // The walk below needs the piece table even if the caller wants none, so a private one
        // takes its place.
        if (!sizes) {
            ownSizes.assign(size_t(recordCount(path_, words_) + 100), 0);
            ownKinds = ownSizes;
            sizes = ownSizes.data(), kinds = ownKinds.data();
            pieceCapacity = static_cast<int32_t>(ownSizes.size());
        }
        {
            // Box mode 2 would trace polylines as plain points.
            kv::engine::KeepOption box(12);
            opt(12) = 0;
            if (const int32_t s = agPathToPoints(path_, words_, trace.data(), nullptr,
                                                 static_cast<int32_t>(trace.size()), &used, sizes, kinds,
                                                 pieceCapacity, &count))
                return s == 1 ? 3 : s;  // more points than stations
        }
        // With fewer points, stations and trace would no longer pair up, and stations would shrink
        // towards the wrong centre.
        if (used != 3 * stations) return 3;
        if (pieces) *pieces = count;
        double C[3];
        // Taken from the first station before anything shrinks. From here on C is moved by the
        // trace's steps alone, without turning.
        m_a6pcg3(points_, a_ / 3, C);
        const double* t = trace.data();
        double x = 0;
        int64_t s = 0;  // station
        int64_t at = 0;  // path element
        for (int32_t p = 0; p < count; ++p) {
            // Table entries and path elements are walked side by side, one element an entry.
            const double* e = nextElement(&at);
            const int32_t size = sizes[p];
            if (kinds[p] != 0) {
                const int64_t n = size / 3;
                double step = -1;
                if (e && (code32(e) == 10 || code32(e) == 11) && n > 1) {
                    double sw = 2 * M_PI;
                    if (code32(e) == 11 && m_a6aagl(e + 1, &sw) != 0) return 9;
                    // Circles and arcs advance by true arc length, not by chord: a full circle of
                    // radius 1 with 5 points steps 2 * pi / 4 = 1.571, where the chord is 1.414.
                    step = std::fabs(sw * (code32(e) == 10 ? e[7] : e[10])) / double(n - 1);
                }
                for (int64_t j = 0; j < n; ++j, ++s) {
                    // A piece's first point lies where the last piece ended, so it adds neither
                    // distance nor movement.
                    if (j > 0) {
                        double d[3];
                        sub3(t + 3 * s, t + 3 * (s - 1), d);
                        for (int c = 0; c < 3; ++c) C[c] += d[c];
                        x += step >= 0 ? step : std::sqrt(dot3(d, d));
                    }
                    shrink(s, C, x);
                    // At a piece's start, station s - 1 is the same joint stored twice and would
                    // give a zero difference, so s - 2 is the reference.
                    if (normals_ && s > 0) turnNormals(s, j == 0 ? s - 2 : s - 1, s);
                }
            } else {
                for (int64_t j = 0; j < size / 6; ++j, s += 2) {
                    // Straight pieces hold two stations a segment: the first shrinks at the
                    // distance reached so far, the second after centre and distance have moved on
                    // by the segment.
                    shrink(s, C, x);
                    double d[3];
                    sub3(t + 3 * (s + 1), t + 3 * s, d);
                    for (int c = 0; c < 3; ++c) C[c] += d[c];
                    x += std::sqrt(dot3(d, d));
                    shrink(s + 1, C, x);
                    if (normals_) {
                        // Both normals take the rotation of this one segment, so both of its
                        // stations must already be shrunk.
                        turnNormals(s + 1, s, s);
                        turnNormals(s + 1, s, s + 1);
                    }
                }
            }
        }
        return 0;
    }

private:
    const double* nextElement(int64_t* at) const
    {
        while (*at < words_) {
            const double* e = path_ + *at;
            if (isComposite(code32(e))) {
                // A composite header is a single word, so stepping over it leads into its
                // elements.
                ++*at;
                continue;
            }
            const int64_t n = elementWords(path_, *at, words_);
            if (n == 0) return nullptr;
            *at += n;
            return e;
        }
        return nullptr;
    }
    void shrink(int64_t s, const double* C, double x)
    {
        // The share of the way to the centre: with L = 10 and b = 0.5, k_ is 0.05, and at x = 4 a
        // point moves 0.2 of the way, from distance 5 to 4. At x = L the distance is b times the
        // old one.
        const double f = k_ * x;
        if (f == 0 || (s + 1) * a_ > written_) return;
        double* p = points_ + s * a_;
        for (int32_t i = 0; i < a_; i += 3)
            for (int c = 0; c < 3; ++c) p[i + c] += (C[c] - p[i + c]) * f;
    }
    // Normals of station target turned by the rotation of station s against
    // reference ref (untapered and tapered differences).
    void turnNormals(int64_t s, int64_t ref, int64_t target)
    {
        if (ref < 0 || (s + 1) * a_ > written_) return;
        const double* u0 = beforeData() + s * a_;
        const double* u1 = beforeData() + ref * a_;
        const double* v0 = points_ + s * a_;
        const double* v1 = points_ + ref * a_;
        for (int32_t i = 0; i < a_; i += 3) {
            double u[3], v[3];
            // u is the step between the two stations before the taper and v the same step after
            // it; the rotation from u to v is what the taper did to the surface direction at this
            // point.
            sub3(u0 + i, u1 + i, u);
            sub3(v0 + i, v1 + i, v);
            turnNormal(u, v, normals_ + target * a_ + i);
        }
    }
    const double* beforeData() const { return before_; }

public:
    // Must be called before run when there are normals. The array is borrowed, not copied, so it
    // has to outlive the run and keep the untapered stations.
    void setBefore(const double* b) { before_ = b; }

private:
    double k_;
    int32_t a_;
    const double* path_;
    int32_t words_;
    double* points_;
    double* normals_;
    int32_t written_;
    const double* before_ = nullptr;
};

}  // namespace

// Sweeps the path piece by piece, adds the closing joint if the path comes back to its start, and
// tapers last, since the closing lap compares and copies stations at full size. b is the scale
// reached at path length L.
extern "C" KV_EXPORT int32_t agsmnav(double L, double b, double* profile, double* tangents, int32_t a,
                                     const double* path, int32_t words, double* points, double* normals,
                                     int32_t capacity, int32_t* written, int32_t* sizes, int32_t* kinds,
                                     int32_t pieceCapacity, int32_t* pieces)
{
    *written = 0;
    if (pieces) *pieces = 0;
    // A station is a whole number of points of three words, which the integer divisions by 3 and
    // by a rely on.
    if (a < 3 || a % 3 != 0 || words < 0 || capacity < 0) return kv::fail(2);
    double prevDir[3] = {0, 0, 0}, prevEnd[3] = {0, 0, 0};
    for (int64_t at = 0; at < words;) {
        const int32_t code = code32(path + at);
        // Composite headers are skipped, so the elements inside them are swept one after another
        // like any others.
        if (isComposite(code)) {
            ++at;
            continue;
        }
        const int64_t n = elementWords(path, at, words);
        if (n == 0) return kv::fail(5);
        const TurnPiece f = turnPieceOf(code);
        if (!f) return kv::fail(5);
        const int32_t s = f(0, profile, tangents, a, path + at, points, normals, capacity, written, sizes, kinds,
                            pieceCapacity, pieces, prevDir, prevEnd);
        if (s != 0) return kv::fail(s);
        at += n;
    }
    // Without a station there is nothing to close or to taper.
    if (*written == 0) return 0;
    double S[3], sd[3], E[3], ed[3];
    int32_t closed = 0;
    if (const int32_t s = agrdGetSE(path, words, S, sd, E, ed, &closed)) return kv::fail(s);
    if (closed) {
        if (const int32_t s = agsmnavClose(profile, a, path, words, points, normals, capacity, written, sizes, kinds,
                                           pieceCapacity, pieces, prevDir, prevEnd))
            return kv::fail(s);
    }
    // An end scale of exactly 1 means no taper; L is then not looked at and may be anything.
    if (b == 1.0) return 0;
    // L is the divisor of the taper's rate, so it must be clearly above zero.
    if (!(L > lengthTolerance())) return kv::fail(6);
    kv::WorkLevel level("agsmnav");
    Taper taper(L, b, a, path, words, points, normals, *written);
    WorkArray before;
    if (normals) {
        if (before.takeRaw(size_t(*written))) return kv::fail(10);
        // The taper overwrites the stations, so the untapered ones are kept for turning the
        // normals; without normals the copy is not needed.
        std::copy_n(points, *written, before.data());
        taper.setBefore(before.data());
    }
    if (const int32_t s = taper.run(sizes, kinds, pieceCapacity, pieces)) return kv::fail(s);
    return 0;
}
