// The axis-fixed sweep along a path: the profile is only ever turned about
// a fixed axis, mitred at the joints of straight pieces, placed by a frame
// of tangent and axis on curves, and lifted to its path point's height
// after the sweep, so that every piece works in the plane through the
// start at right angles to the axis.
//
// Invariants
//  - Every direction a piece derives from the path is stripped of its
//    component along the axis before use.
//  - The station layout, the written count, the piece-table entries and
//    the two running directions are what the engine's path traces read.
//  - A closing pass writes after the main pass's output; only its copy
//    over the first stations survives it.
#include <array>
#include <vector>

#include "graphics/curves.h"
#include "graphics/pathsweep.h"
#include "graphics/paths.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/segment2.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "gensupport.h"
#include "sweeprun.h"

namespace kv::solidgen::sweep {

int64_t closeStart = -1;

namespace {

// The subtraction is exact for a unit axis alone. With v = (3, 4, 5) and axis (0, 0, 1), h is 5
// and v becomes (3, 4, 0). With axis (0, 0, 2), h would be 10 and the third component 5 - 20 =
// -15, which is why the piece routines pass the result of unitAxis and not their raw argument.
void strip(double* v, const double* axis)
{
    const double h = dot3(v, axis);
    for (int c = 0; c < 3; ++c) v[c] -= h * axis[c];
}

// Unit copy of the axis (a piece routine may be called directly).
std::array<double, 3> unitAxis(const double* axis)
{
    std::array<double, 3> u{axis[0], axis[1], axis[2]};
    unit3(u.data());
    return u;
}

// The frame at o with X along t and Z along the axis, Y normalised, X = Y x Z.
void axisFrame(const double* o, const double* t, const double* z, double* f)
{
    m_a6tmxz(o, t, z, f);
    unit3(f + 6);
    // f holds the origin, then X, Y and Z at offsets 3, 6 and 9. Taking X again from Y and Z keeps
    // it square to the axis even when the tangent t leans along it, so a climbing curve does not
    // tilt the profile.
    cross3(f + 6, f + 9, f + 3);
}

}  // namespace

// The point-and-tangent list of a curve piece in buf (header word first),
// grown by 100000 doubles while the tessellator answers 1.
int32_t tessellate(const double* piece, WorkArray& buf)
{
    const int32_t code = code32(piece);
    const double* rec = piece + 1;
    // The records the tessellators read whole: none may run past its piece.
    const int32_t least = code == 10 ? 11 : code == 11 ? 14 : code == 12 ? 15 : code == 13 ? 18 : 2;
    // The count leaves out the header word, so a piece of code 10 with count 10 is refused with 5
    // and one with count 11 goes on. The fallback of 2 covers the read of piece[1] further down.
    if (countOf(piece) < least) return 5;
    // A buffer that already has room is kept, so a caller can pass the same one for several
    // pieces, as heights does, and pay for the growth once.
    if (buf.size() == 0 && buf.take(size_t(kPathStep))) return 10;
    for (;;) {
        // One word is held back for the header that goes in front of the list, and the room is
        // clamped because the tessellators take a 32-bit count.
        const int32_t room = static_cast<int32_t>(std::min<size_t>(buf.size() - 1, INT32_MAX));
        int32_t got = 0, s = 0;
        int32_t outCode = 7;
        double step = 0;
        switch (code) {
            case 10: s = agArcToPointsTanCopy(rec, buf.data() + 1, room, &got), outCode = 9; break;
            case 11: s = agArcToPointsTan(rec, buf.data() + 1, room, &got); break;
            case 12: s = agodv3vCopy(rec, buf.data() + 1, room, &got), outCode = 9; break;
            case 13: s = agodv3v(rec, buf.data() + 1, room, &got); break;
            default: {
                // The tolerance is taken from the piece's first word, except for code 55, which
                // uses 1.0. The resulting step goes into the third slot of record.
                agSetCurveTol(code == 55 ? 1.0 : piece[1], &step);
                const double record[3] = {1.0, 1.0, step};
                s = agBezToPointsTan(buf.data(), static_cast<int32_t>(std::min<size_t>(buf.size(), INT32_MAX)), &got,
                                     piece, record);
                // This routine is given the whole buffer from word 0 and not from word 1, so the
                // common exit that stores a header is bypassed. Callers still read countOf on the
                // result, so the list must start with its header here too.
                if (s == 0) return 0;
            }
        }
        if (s == 0) {
            buf.data()[0] = header(outCode, got);
            return 0;
        }
        // Answer 1 means the room was too short and leads to another attempt from the beginning of
        // the piece. Other nonzero answers would not change with more room and go straight back to
        // the caller.
        if (s != 1) return s;
        // The ceiling is tested before growing, so the buffer is not enlarged past kStackDoubles.
        // Reaching the ceiling and failing to allocate both come back as 10.
        if (buf.size() + kPathStep > size_t(kStackDoubles) || buf.grow(size_t(kPathStep))) return 10;
    }
}

}  // namespace kv::solidgen::sweep

using namespace kv::solidgen;
using namespace kv::solidgen::sweep;

// Sweeps a piece of straight segments. Each segment writes two stations, one at its start and one
// at its end, so n points give 2(n - 1) stations: 4 points give 6. The profile is turned and moved
// in place and therefore arrives at the next segment, or the next piece, already carrying all
// earlier turns. prevDir and prevEnd bring in the direction of the piece before and take out this
// one's.
extern "C" KV_EXPORT int32_t agsmnbvPoly(int32_t closing, double* profile, double* tangents, int32_t a,
                                         const double* piece, const double* axisIn, double* points, double* normals,
                                         int32_t capacity, int32_t* written, int32_t* sizes, int32_t* kinds,
                                         int32_t pieceCapacity, int32_t* pieces, double* prevDir, double* prevEnd)
{
    Run r = makeRun(closing, profile, tangents, a, points, normals, capacity, written, sizes, kinds, pieceCapacity,
                    pieces, prevDir, prevEnd);
    const auto axis = unitAxis(axisIn);
    const int32_t n = countOf(piece) / 3;
    const double* P = piece + 1;
    if (n < 2) return 0;
    // Room for the whole piece is checked before anything is written, so a short array is reported
    // as 1 with no station of this piece started. The piece-table test is left out for a closing
    // pass.
    if (!r.room(2 * int64_t{n - 1}) || (!closing && r.tableFull())) return kv::fail(1);
    const int32_t np = r.np();
    std::vector<double> nb(size_t(a), 0.0);
    const double eps = lengthTolerance();
    for (int32_t i = 0; i + 1 < n; ++i) {
        double dir[3];
        sub3(P + 3 * (i + 1), P + 3 * i, dir);
        strip(dir, axis.data());
        // A repeated point, or a segment running along the axis, has nothing left after the strip.
        // With axis (0, 0, 1) the step (0, 0, 5) becomes zero, which gives no direction to turn
        // towards, hence 9.
        if (dot3(dir, dir) <= eps * eps) return kv::fail(9);
        bool folded = false;
        // True for the first segment of a piece that follows stations already written. The last of
        // those stations marks the same path point as the one about to be written.
        const bool continuing = i == 0 && r.w > 0;
        if (r.w == 0) {
            r.firstNormals(dir, nb.data());
            r.put(profile, nb.data());
        } else {
            double ref[3];
            // At a joint between pieces the angle is measured from prevEnd, the end tangent of the
            // piece before. After a curve that differs from prevDir, which holds its last chord.
            // Inside the piece the previous segment's own direction serves.
            std::copy_n(i == 0 ? prevEnd : prevDir, 3, ref);
            strip(ref, axis.data());
            double w = 0;
            if (m_a6vag3v(ref, dir, axis.data(), &w) != 0) return kv::fail(9);
            const int64_t m = r.w - a;
            // The turn below works on this copy, so the station before the joint keeps the normals
            // of the segment it ends.
            if (normals) std::copy_n(r.nr(m), a, nb.data());
            if (w != 0) {
                // The profile turns about the path point of the joint, not about the origin, and
                // the change stays in it for the following segments. A zero angle skips both the
                // turn and the mitre.
                turn(P + 3 * i, axis.data(), w, profile, normals ? nb.data() : nullptr, np);
                for (int32_t k = 0; k < np; ++k) {
                    double X[3];
                    int32_t kind = 0;
                    const double* L = r.st(m) + 3 * k;
                    // The mitre point is where the line through the old station's vertex along
                    // prevDir meets the line through the turned vertex along dir. Both directions
                    // have been stripped, so the two lines run at right angles to the axis. An
                    // answer other than 0 or 1 has no usable joint and ends the sweep with 3.
                    if (m_a63cc1v(L, prevDir, profile + 3 * k, dir, X, &kind) != 0) return kv::fail(3);
                    // Coincident lines: the joint point itself is the mitre.
                    if (kind == 0) std::copy_n(L, 3, X);
                    else if (kind != 1) return kv::fail(3);
                    r.place(k, X, profile + 3 * k, dir, kFixedPoly, &folded);
                }
                // A joint gets two stations with the same points but different normals: the
                // earlier one closes the old segment and this one opens the new segment with the
                // turned normals. That keeps the edge sharp.
                r.put(r.st(m), nb.data());
            } else {
                r.put(profile, nb.data());
            }
            // The station just written also replaces the points of the one before it, so the end
            // of the previous piece and the start of this one coincide. With a = 30 and r.w = 90,
            // doubles 60 to 89 are copied over 30 to 59. Normals are left alone.
            if (continuing) std::copy_n(r.st(r.w - a), a, r.st(r.w - 2 * int64_t{a}));
            if (closing && i > 0 && !folded && r.met()) {
                *written = static_cast<int32_t>(r.w);
                // The early stop has to store the count itself, because r.finish is not reached.
                // The negative answer tells agsmnbClose to leave its loop; it is not an error.
                return -1;
            }
        }
        m_a6bmvp(3, profile, np, dir, profile);
        // Nothing turns along a straight segment, so the end station repeats the normals of its
        // start station.
        r.put(profile, normals ? r.nr(r.w - a) : nullptr);
        std::copy_n(dir, 3, prevDir);
    }
    // The running normals are handed on from the last station, in step with the profile, which
    // already stands at the end of the piece.
    if (tangents && normals) std::copy_n(r.nr(r.w - a), a, tangents);
    // A straight piece ends in the direction of its last segment, so the end tangent and the last
    // direction are the same here. After agsmnbvTan they can differ.
    std::copy_n(prevDir, 3, prevEnd);
    return r.finish(0);
}

// Sweeps a list of points with tangents, six doubles for each point, and writes one station per
// point. The profile is first turned to the start tangent and expressed in the frame there. Each
// later station is that same local profile mapped back through the frame at its own point, so
// rounding does not build up from station to station. Inner stations are then mitred between the
// chord that arrives and the chord that leaves.
extern "C" KV_EXPORT int32_t agsmnbvTan(int32_t closing, double* profile, double* tangents, int32_t a,
                                        const double* piece, const double* axisIn, double* points, double* normals,
                                        int32_t capacity, int32_t* written, int32_t* sizes, int32_t* kinds,
                                        int32_t pieceCapacity, int32_t* pieces, double* prevDir, double* prevEnd)
{
    Run r = makeRun(closing, profile, tangents, a, points, normals, capacity, written, sizes, kinds, pieceCapacity,
                    pieces, prevDir, prevEnd);
    const auto axis = unitAxis(axisIn);
    const int32_t n = countOf(piece) / 6;
    const double* R = piece + 1;
    if (n < 1) return 0;
    if (!r.room(n) || (!closing && r.tableFull())) return kv::fail(1);
    const int32_t np = r.np();
    std::vector<double> nb(size_t(a), 0.0), loc(size_t(a), 0.0), locN(size_t(a), 0.0), sta(size_t(a), 0.0);
    double frame[12];
    const double* P0 = R;
    // Mitres the station just written against the one before it.
    const auto mitre = [&](const double* dir) -> int32_t {
        bool folded = false;
        const int64_t m = r.w - a;
        for (int32_t k = 0; k < np; ++k) {
            double X[3], pt[3];
            std::copy_n(r.st(m) + 3 * k, 3, pt);
            int32_t kind = 0;
            // The lines run from the station before along the arriving chord and from this station
            // along the leaving chord. The call needs two written stations, which holds because
            // the very first station of a sweep is not mitred.
            if (m_a63cc1v(r.st(m - a) + 3 * k, prevDir, pt, dir, X, &kind) != 0) return 3;
            // On a curve a missing single crossing is no failure: where neighbouring chords are in
            // line, the vertex stays where the frame put it. agsmnbvPoly answers 3 for some of
            // these cases.
            if (kind == 1) r.place(k, X, pt, dir, kFixedTan, &folded);
        }
        return 0;
    };
    for (int32_t i = 0; i < n; ++i) {
        const double* Pi = R + 6 * i;
        const double* Ti = Pi + 3;
        double dir[3] = {0, 0, 0};
        if (i + 1 < n) {
            sub3(Pi + 6, Pi, dir);
            // The chord towards the next point drives the mitre, while the tangent drives the
            // frame. The last point has no next one, so its dir stays zero and the tests on i + 1
            // < n keep it from being used.
            strip(dir, axis.data());
        }
        if (i == 0) {
            if (r.w == 0) {
                r.firstNormals(Ti, nb.data());
                r.put(profile, nb.data());
            } else {
                double ref[3], t0[3];
                std::copy_n(prevEnd, 3, ref);
                std::copy_n(Ti, 3, t0);
                strip(ref, axis.data());
                strip(t0, axis.data());
                double w = 0;
                // Both tangents are stripped first, so a climb along the axis does not count as a
                // turn. The angle is between the end tangent of the previous piece and the start
                // tangent of this one.
                if (m_a6vag3v(ref, t0, axis.data(), &w) != 0) return kv::fail(9);
                if (normals) std::copy_n(r.nr(r.w - a), a, nb.data());
                if (w != 0) turn(P0, axis.data(), w, profile, normals ? nb.data() : nullptr, np);
                r.put(profile, nb.data());
                // A smooth joint, with angle zero, needs no mitre. A list of one point has no
                // leaving chord to mitre against.
                if (w != 0 && i + 1 < n)
                    if (const int32_t s = mitre(dir)) return kv::fail(s);
                // The previous piece's last station takes the points of this piece's first, mitred
                // or not, so no gap opens between the pieces.
                std::copy_n(r.st(r.w - a), a, r.st(r.w - 2 * int64_t{a}));
            }
            axisFrame(P0, Ti, axis.data(), frame);
            // The local copy is made from the profile and not from the station in the output, so a
            // mitre at the first station does not carry over to the rest of the curve.
            m_a6tr3n(frame, profile, np, loc.data());
            if (normals) m_a6tr3v(frame, r.nr(r.w - a), np, locN.data());
        } else {
            double d[3], o[3];
            sub3(Pi, P0, d);
            strip(d, axis.data());
            // The frame's origin is the path point dropped into the plane through P0 at right
            // angles to the axis. With P0 = (0, 0, 0), axis (0, 0, 1) and Pi = (3, 4, 5), o is (3,
            // 4, 0). The missing 5 is added later by heights; leaving it in here would lift the
            // station twice.
            for (int c = 0; c < 3; ++c) o[c] = P0[c] + d[c];
            axisFrame(o, Ti, axis.data(), frame);
            m_a6tri3(frame, loc.data(), np, sta.data());
            if (normals) m_a6tri3v(frame, locN.data(), np, nb.data());
            r.put(sta.data(), nb.data());
            if (i + 1 < n)
                if (const int32_t s = mitre(dir)) return kv::fail(s);
            if (closing && r.met()) {
                *written = static_cast<int32_t>(r.w);
                return -1;
            }
        }
        // After the loop prevDir holds the last chord. A list of one point leaves it as the caller
        // passed it.
        if (i + 1 < n) std::copy_n(dir, 3, prevDir);
    }
    // The frame still belongs to the last point, so this leaves the profile placed at the end of
    // the curve, ready for the next piece to turn it from there.
    m_a6tri3(frame, loc.data(), np, profile);
    if (tangents && normals) m_a6tri3v(frame, locN.data(), np, tangents);
    // The end tangent is stored with its component along the axis. The next piece strips its own
    // copy before measuring the angle.
    std::copy_n(R + 6 * (n - 1) + 3, 3, prevEnd);
    r.piece(1);
    return 0;
}

namespace {

using FixedPiece = int32_t (*)(int32_t, double*, double*, int32_t, const double*, const double*, double*, double*,
                               int32_t, int32_t*, int32_t*, int32_t*, int32_t, int32_t*, double*, double*);

// A curve piece tessellated into a point-and-tangent list and handed on.
int32_t curvePiece(FixedPiece next, int32_t closing, double* profile, double* tangents, int32_t a,
                   const double* piece, const double* axis, double* points, double* normals, int32_t capacity,
                   int32_t* written, int32_t* sizes, int32_t* kinds, int32_t pieceCapacity, int32_t* pieces,
                   double* prevDir, double* prevEnd)
{
    WorkArray buf;
    // The tessellated list lives in buf until next returns, so the sweep may read it freely but
    // must not keep a pointer to it.
    if (const int32_t s = tessellate(piece, buf)) return kv::fail(s);
    return next(closing, profile, tangents, a, buf.data(), axis, points, normals, capacity, written, sizes, kinds,
                pieceCapacity, pieces, prevDir, prevEnd);
}

}  // namespace

// One body serves all the curve entries, because tessellate chooses its routine from the code in
// the piece and not from the entry that was called.
#define KV_FIXED_CURVE(name)                                                                                        \
    extern "C" KV_EXPORT int32_t name(int32_t closing, double* profile, double* tangents, int32_t a,               \
                                      const double* piece, const double* axis, double* points, double* normals,    \
                                      int32_t capacity, int32_t* written, int32_t* sizes, int32_t* kinds,          \
                                      int32_t pieceCapacity, int32_t* pieces, double* prevDir, double* prevEnd)    \
    {                                                                                                               \
        return curvePiece(agsmnbvTan, closing, profile, tangents, a, piece, axis, points, normals, capacity,       \
                          written, sizes, kinds, pieceCapacity, pieces, prevDir, prevEnd);                         \
    }
KV_FIXED_CURVE(agsmnbvArc)
KV_FIXED_CURVE(agsmnavEla)
KV_FIXED_CURVE(agsmnavBz)
#undef KV_FIXED_CURVE

extern "C" KV_EXPORT int32_t agsmnbvLn(int32_t closing, double* profile, double* tangents, int32_t a,
                                       const double* piece, const double* axis, double* points, double* normals,
                                       int32_t capacity, int32_t* written, int32_t* sizes, int32_t* kinds,
                                       int32_t pieceCapacity, int32_t* pieces, double* prevDir, double* prevEnd)
{
    // A piece with two points is the smallest case of the segment loop: one segment and two
    // stations.
    return agsmnbvPoly(closing, profile, tangents, a, piece, axis, points, normals, capacity, written, sizes, kinds,
                       pieceCapacity, pieces, prevDir, prevEnd);
}

extern "C" KV_EXPORT int32_t agsmnbvVec(int32_t closing, double* profile, double* tangents, int32_t a,
                                        const double* piece, const double* axis, double* points, double* normals,
                                        int32_t capacity, int32_t* written, int32_t* sizes, int32_t* kinds,
                                        int32_t pieceCapacity, int32_t* pieces, double* prevDir, double* prevEnd)
{
    // The piece must already be in the form of six doubles per point, since it goes to the sweep
    // without tessellation.
    return agsmnbvTan(closing, profile, tangents, a, piece, axis, points, normals, capacity, written, sizes, kinds,
                      pieceCapacity, pieces, prevDir, prevEnd);
}

namespace {

// The codes here must match the cases in heights, group by group. A code added in one place alone
// would put the station count there out of step, and every later station would be lifted by the
// wrong path point. For a code without a sweep, agsmnb steps over the element while agsmnbClose
// answers 3.
FixedPiece fixedPieceOf(int32_t code)
{
    switch (code) {
        case 5: case 6: case 8: return agsmnbvPoly;
        case 7: case 9: return agsmnbvTan;
        case 10: case 11: return agsmnbvArc;
        case 12: case 13: return agsmnavEla;
        case 16: case 17: return agsmnavBz;
        default: return nullptr;
    }
}

}  // namespace

// Mends the seam of a closed path. The path is run again from the state the main pass left in
// profile, prevDir and prevEnd, so its first joint is now worked against the path's end. The new
// stations land behind the old ones and are then copied over the beginning. The arrays therefore
// need spare room past the main pass's output; without it the piece routine answers 1.
extern "C" KV_EXPORT int32_t agsmnbClose(double* profile, int32_t a, const double* path, int32_t words,
                                         const double* axis, double* points, double* normals, int32_t capacity,
                                         int32_t* written, int32_t* sizes, int32_t* kinds, int32_t pieceCapacity,
                                         int32_t* pieces, double* prevDir, double* prevEnd)
{
    const int32_t old = *written;
    // The count and the piece total advance in local copies. The caller's values stay those of the
    // main pass, so the extra stations lie past the reported end.
    int32_t w = old, p = *pieces;
    {
        CloseScope scope(old);
        for (int64_t at = 0; at < words;) {
            const int32_t code = code32(path + at);
            if (isComposite(code)) {
                // A composite is entered by passing its header alone, so its members are met next
                // as elements in their own right.
                ++at;
                continue;
            }
            const int64_t n = elementWords(path, at, words);
            if (n == 0) return kv::fail(5);
            const FixedPiece f = fixedPieceOf(code);
            if (!f) return kv::fail(3);
            const int32_t s = f(1, profile, nullptr, a, path + at, axis, points, normals, capacity, &w, sizes, kinds,
                                pieceCapacity, &p, prevDir, prevEnd);
            if (s < 0) break;
            if (s > 0) return s;
            at += n;
        }
    }
    // The copy is no longer than the main output, so it cannot run past the stations that count.
    // With old = 240 and w = 330, 90 doubles replace the first 90, which is three stations when a
    // = 30.
    const int64_t copy = std::min<int64_t>(w - old, old);
    if (copy > 0) {
        std::memmove(points, points + old, sizeof(double) * size_t(copy));
        if (normals) std::memmove(normals, normals + old, sizeof(double) * size_t(copy));
    }
    azerr = 0;
    return 0;
}

extern "C" KV_EXPORT int32_t agsmnbvClose(double* profile, int32_t a, const double* path, int32_t words,
                                          const double* axis, double* points, double* normals, int32_t capacity,
                                          int32_t* written, int32_t* sizes, int32_t* kinds, int32_t pieceCapacity,
                                          int32_t* pieces, double* prevDir, double* prevEnd)
{
    return agsmnbClose(profile, a, path, words, axis, points, normals, capacity, written, sizes, kinds,
                       pieceCapacity, pieces, prevDir, prevEnd);
}

namespace {

// Adds h x axis to the stations [from, from + count) that were written.
void lift(double* points, int32_t a, int32_t written, int64_t from, int64_t count, double h, const double* axis)
{
    if (h == 0) return;
    // Stations past the written count are left alone. With a = 30 and written = 90, a call for
    // stations 2 and 3 lifts station 2 and stops, since station 3 would end at 120.
    for (int64_t s = from; s < from + count && (s + 1) * a <= written; ++s)
        for (int32_t k = 0; k < a; k += 3)
            for (int c = 0; c < 3; ++c) points[s * a + k + c] += h * axis[c];
}

// The height pass: every station lifted by its path point's height.
int32_t heights(const double* path, int32_t words, const double* S, const double* axis, double* points, int32_t a,
                int32_t written)
{
    WorkArray scratch;
    // This index has to follow the layout the sweeps wrote, element by element, because nothing in
    // the output says which path point a station came from.
    int64_t station = 0;
    const auto height = [&](const double* p) {
        double d[3];
        sub3(p, S, d);
        // The height is signed and measured from the start of the path, so the start itself gives
        // 0 and a point below it lowers its stations.
        return dot3(d, axis);
    };
    for (int64_t at = 0; at < words;) {
        const int32_t code = code32(path + at);
        if (isComposite(code)) {
            ++at;
            continue;
        }
        const int64_t n = elementWords(path, at, words);
        if (n == 0) return 5;
        const double* e = path + at;
        const int32_t count = countOf(e);
        switch (code) {
            case 5: case 6: case 8: {
                const int32_t m = count / 3;
                // Fewer than two points made no station in agsmnbvPoly, so the index must not move
                // either.
                if (m < 2) break;
                for (int32_t j = 0; j < m; ++j) {
                    // An inner point owns two stations, the end of one segment and the start of
                    // the next. Four points give 1 + 2 + 2 + 1 = 6, the same as 2(4 - 1) in the
                    // sweep.
                    const int64_t k = j == 0 || j == m - 1 ? 1 : 2;
                    lift(points, a, written, station, k, height(e + 1 + 3 * j), axis);
                    station += k;
                }
                break;
            }
            case 7: case 9:
                for (int32_t j = 0; j < count / 6; ++j) lift(points, a, written, station++, 1, height(e + 1 + 6 * j), axis);
                break;
            case 10: case 11: case 12: case 13: case 16: case 17: {
                // The curve is tessellated again with the routine the sweep used. The station
                // count fits as long as the tolerance settings are the same in both passes.
                if (const int32_t s = tessellate(e, scratch)) return s;
                const double* list = scratch.data();
                for (int32_t j = 0; j < countOf(list) / 6; ++j)
                    lift(points, a, written, station++, 1, height(list + 1 + 6 * j), axis);
                break;
            }
            default: break;
        }
        at += n;
    }
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t agsmnb(double* profile, double* tangents, int32_t a, const double* path, int32_t words,
                                    double* axis, double* points, double* normals, int32_t capacity,
                                    int32_t* written, int32_t* sizes, int32_t* kinds, int32_t pieceCapacity,
                                    int32_t* pieces)
{
    *written = 0;
    *pieces = 0;
    if (a < 3 || a % 3 != 0 || words < 0 || capacity < 0) return kv::fail(2);
    const double l2 = dot3(axis, axis);
    // The negated test refuses a zero axis and also one with a NaN in it.
    if (!(l2 > 0)) return kv::fail(9);
    if (l2 != 1.0) {
        const double l = std::sqrt(l2);
        // The caller's axis is made unit length in place, and heights relies on that when it takes
        // dot products with it.
        for (int c = 0; c < 3; ++c) axis[c] /= l;
    }
    // These two carry the running direction from one piece to the next, and on into the closing
    // pass.
    double prevDir[3] = {0, 0, 0}, prevEnd[3] = {0, 0, 0};
    for (int64_t at = 0; at < words;) {
        const int32_t code = code32(path + at);
        if (isComposite(code)) {
            ++at;
            continue;
        }
        const int64_t n = elementWords(path, at, words);
        if (n == 0) return kv::fail(5);
        if (const FixedPiece f = fixedPieceOf(code)) {
            const int32_t s = f(0, profile, tangents, a, path + at, axis, points, normals, capacity, written, sizes,
                                kinds, pieceCapacity, pieces, prevDir, prevEnd);
            if (s != 0) return kv::fail(s);
        }
        at += n;
    }
    if (*written == 0) return 0;
    double S[3] = {0, 0, 0}, sd[3], E[3], ed[3];
    int32_t closed = 0;
    if (const int32_t s = agrdGetSE(path, words, S, sd, E, ed, &closed)) return kv::fail(s);
    if (closed) {
        if (const int32_t s = agsmnbClose(profile, a, path, words, axis, points, normals, capacity, written, sizes,
                                          kinds, pieceCapacity, pieces, prevDir, prevEnd))
            return kv::fail(s);
    }
    // Lifting comes after the closing pass. That pass works in the flat plane and copies its
    // stations over the first ones, so lifting earlier would leave those stations without their
    // height.
    if (const int32_t s = heights(path, words, S, axis, points, a, *written)) return kv::fail(s);
    return 0;
}
