// The outline of a profile carried along a 2D path of lines, arcs,
// ellipses and Bezier curves: the profile's two extreme points across the
// start direction trace the two sides, one pass each, and the profile
// closes the ends; a closed path gets a second lap whose joint against the
// last piece replaces the start of the first.
//
// Invariants
//  - A piece routine writes only inside the room it is given, and tests it
//    for the whole piece before writing.
//  - The traced point is world coordinates until the pass's first write,
//    then local coordinates of the first segment's frame.
//  - The second lap writes after the first lap's words; only its copy over
//    the first lap's start survives.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/curves.h"
#include "graphics/outline2d.h"
#include "graphics/outlines.h"
#include "graphics/paths.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "solid/kinds.h"
#include "hlwaz/status.h"
#include "outline2dshared.h"

namespace kv::solidgen::outline2d {

// Word offset in a pass's output at which the second lap begins. agfsmnLine reads it when lap is
// set and subtracts it from the current slot to find the first lap's point at the same place; a
// negative value turns that comparison off.
thread_local int64_t lapBase = -1;

namespace {

// Words taken for a tessellation buffer at the start, and added again each time the result does
// not fit.
constexpr int32_t kCurveStep = 10000;
constexpr int32_t kBezierStep = 100000;

inline void frameAt(const double* p, const double* d, double* f) { m_a6tm2x(p, d, f); }

// Lines through p along d and q along e: 1 meet (x set), 0 coincide, -1 parallel.
int32_t meetLines(const double* p, const double* d, const double* q, const double* e, double* x)
{
    int32_t kind = -1;
    // A failing intersection call is reported as parallel lines and azerr gets its old value back,
    // so a joint without a crossing leaves no error behind.
    const int32_t saved = azerr;
    if (m_a6bcc1v(p, d, q, e, x, &kind) != 0) {
        azerr = saved;
        return -1;
    }
    return kind;
}

// A curve piece as a point-and-vector list in buf (header first), the
// array grown by step while the tessellation answers 1.
int32_t curvePoints(const double* piece, WorkArray& buf, int32_t step)
{
    const int32_t code = codeOf(piece);
    const int32_t count = countOf(piece);
    const int32_t least = code == 10010 ? 6 : code == 10011 ? 8 : code == 10012 ? 9 : code == 10013 ? 11 : 2;
    if (count < least) return 5;
    const double* rec = piece + 1;
    if (buf.take(size_t(step))) return 10;
    for (;;) {
        // One word stays free for the header, which goes into word 0 once the points are there.
        const int32_t room = static_cast<int32_t>(std::min<size_t>(buf.size() - 1, INT32_MAX));
        int32_t got = 0, s = 0;
        switch (code) {
        case 10010:
        case 10011: {
            // Half the room is offered because each x, y pair is then widened to four words in the
            // same buffer: 3 points come back as got = 6 and end up as 12 words.
            s = code == 10010 ? agCircleToPoints(rec, buf.data() + 1, room / 2, &got)
                              : agArcToPoints(rec, buf.data() + 1, room / 2, &got);
            if (s) break;
            // Widened in place from the last point: x, y and the unit tangent.
            const double* K = code == 10010 ? rec + 2 : rec + 4;
            const double r = code == 10010 ? rec[4] : rec[6];
            const int32_t n = got / 2;
            double* p = buf.data() + 1;
            // Point i moves from word 2i to word 4i, so going down from the last one keeps the
            // unread pairs intact; a forward loop would overwrite point 1 while widening point 0.
            for (int32_t i = n - 1; i >= 0; --i) {
                const double x = p[2 * i], y = p[2 * i + 1];
                p[4 * i] = x, p[4 * i + 1] = y;
                // The radius vector turned a quarter left and divided by the signed radius, so a
                // negative radius reverses the tangent: at (2, 0) round the origin, r = 2 gives
                // (0, 1) and r = -2 gives (0, -1).
                p[4 * i + 2] = -(y - K[1]) / r;
                p[4 * i + 3] = (x - K[0]) / r;
            }
            buf.data()[0] = header(code == 10010 ? 10009 : 10007, 4 * n);
            return 0;
        }
        case 10012:
        case 10013:
            s = code == 10012 ? agodvnvTwin(rec, buf.data() + 1, room, &got) : agodvnv(rec, buf.data() + 1, room, &got);
            if (s == 0) {
                buf.data()[0] = header(code == 10012 ? 10009 : 10007, got);
                return 0;
            }
            break;
        default: {
            double stepValue = 0;
            agSetCurveTol(code == 55 ? 1.0 : piece[1], &stepValue);
            const double record[3] = {1.0, 1.0, stepValue};
            s = agBez2ToPointsTan(buf.data(), static_cast<int32_t>(std::min<size_t>(buf.size(), INT32_MAX)), &got,
                                  piece, record);
            if (s == 0) return 0;
        }
        }
        // Status 1 alone means the buffer was too small. The piece is then tessellated again from
        // its beginning in the larger buffer.
        if (s != 1) return s;
        if (growWork(buf, size_t(step))) return 10;
    }
}

// Turns the curve into points with tangents and hands them to agfsmnLine, whose result goes back
// unchanged, including the -1 that ends a second lap. buf is declared outside the inner block
// because the trace reads it after the work level has closed.
int32_t curvePiece(const char* level, int32_t step, int32_t lap, double* traced, const double* piece,
                   double* passOut, int32_t room, int32_t* passWords, double* lastDir)
{
    int32_t st = 0;
    WorkArray buf;
    {
        kv::WorkLevel work(level);
        st = curvePoints(piece, buf, step);
    }
    if (st) return kv::fail(st);
    return agfsmnLine(lap, traced, buf.data(), passOut, room, passWords, lastDir);
}

}  // namespace

}  // namespace kv::solidgen::outline2d

using namespace kv::solidgen;
using namespace kv::solidgen::outline2d;

// Places the traced point in a frame at each segment's start and crosses the line through it with
// the previous segment's line; the crossing becomes the corner. A piece of f points gives f output
// points. passWords, lastDir and the traced point carry over, so pieces must come in path order
// with the same variables. Returns 0, a failure code, or -1 when a second lap is finished.
extern "C" KV_EXPORT int32_t agfsmnLine(int32_t lap, double* traced, const double* piece, double* passOut,
                                        int32_t room, int32_t* passWords, double* lastDir)
{
    const int32_t code = codeOf(piece);
    const bool vectors = code == 10007 || code == 10009;
    const int32_t stride = vectors ? 4 : 2;
    const int32_t f = std::max(countOf(piece), 0) / stride;
    const double* P = piece + 1;
    // Without a segment nothing is written, and the traced point and the last direction stay as
    // they were.
    if (f < 2) return 0;
    // One point for each segment's start and one for the piece's end, two words each, make 2 * f
    // words.
    if (int64_t{room} < int64_t{*passWords} + 2 * int64_t{f}) return kv::fail(1);
    const double eps = lengthTolerance();
    const int64_t base = lap ? lapBase : -1;
    double* out = passOut;
    double frame[6];
    double r[2] = {0, 0};
    for (int32_t i = 0; i + 1 < f; ++i) {
        const double* Pi = P + stride * i;
        const double* Pn = Pi + stride;
        r[0] = Pn[0] - Pi[0], r[1] = Pn[1] - Pi[1];
        if (vectors) {
            // With tangents the axes follow the curve's own direction at the point, while r stays
            // the unnormalised chord to the next point and serves as the line for the joints.
            frameAt(Pi, Pi + 2, frame);
        } else {
            const double l = std::hypot(r[0], r[1]);
            if (l > 0) r[0] /= l, r[1] /= l;
            frameAt(Pi, r, frame);
        }
        int64_t slot = *passWords;
        if (slot == 0) {
            // The first point is written where it was given and then turned into the offset that
            // later segments reuse. There is no earlier line to cross, hence the continue.
            out[0] = traced[0], out[1] = traced[1];
            double local[2];
            m_a6tr2(frame, traced, local);
            traced[0] = local[0], traced[1] = local[1];
            *passWords = 2;
            lastDir[0] = r[0], lastDir[1] = r[1];
            continue;
        }
        m_a6tri2(frame, traced, 1, out + slot);
        // The joint: for the first segment L is the point before the last
        // piece's end, which lies on the same line.
        const int64_t lIdx = i == 0 ? slot - 4 : slot - 2;
        bool stepped = false;
        if (lIdx >= 0) {
            double X[2];
            const double* L = out + lIdx;
            if (meetLines(L, lastDir, out + slot, r, X) == 1) {
                int64_t accepted = lIdx;
                // A crossing behind L means the corner has used up the whole previous segment, so
                // the search goes back through earlier segments of the pass until one has the
                // crossing ahead of its start.
                if (lastDir[0] * (X[0] - L[0]) + lastDir[1] * (X[1] - L[1]) < 0) {
                    for (int64_t c = lIdx - 2; c >= 0; c -= 2) {
                        const double* C = out + c;
                        const double d2[2] = {C[2] - C[0], C[3] - C[1]};
                        double Y[2];
                        const int32_t k = meetLines(C, d2, out + slot, r, Y);
                        if (k == -1) return kv::fail(3);
                        if (k == 0) break;
                        X[0] = Y[0], X[1] = Y[1];
                        accepted = c;
                        stepped = true;
                        const double along = d2[0] * (X[0] - C[0]) + d2[1] * (X[1] - C[1]);
                        // along is the distance from C times the segment's length. Plain points
                        // also limit it to twice the segment: for a length of 3 the bound is 18, a
                        // crossing at most 6 from C.
                        if (along >= 0 && (vectors || along <= 2 * (d2[0] * d2[0] + d2[1] * d2[1]))) break;
                    }
                }
                // Points cut off by the corner are moved onto it, not removed, so a piece's word
                // count does not depend on its joints and the two laps stay comparable slot by
                // slot. In a second lap's first joint this also moves the first lap's last point
                // onto the closing corner.
                for (int64_t j = accepted + 2; j <= slot; j += 2) out[j] = X[0], out[j + 1] = X[1];
            }
        }
        *passWords = static_cast<int32_t>(slot + 2);
        // Once a second-lap point falls on the first lap's point at the same offset, the rest
        // would repeat it, so the point is uncounted and the lap ends. With base = 10, slot 14 is
        // compared with word 4. The first segment is not tested, as its corner is the one to be
        // replaced.
        if (lap && i >= 1 && !stepped && base >= 0 && slot - base >= 0) {
            const double* same = out + (slot - base);
            const double dx = out[slot] - same[0], dy = out[slot + 1] - same[1];
            if (dx * dx + dy * dy <= eps * eps) {
                *passWords = static_cast<int32_t>(slot);
                lastDir[0] = r[0], lastDir[1] = r[1];
                azerr = -1;
                return -1;
            }
        }
        lastDir[0] = r[0], lastDir[1] = r[1];
    }
    // The end of the piece, placed with the last segment's axes.
    const double* Pl = P + stride * (f - 1);
    // The last point brings its own tangent; for plain points r still holds the last segment's
    // direction from the loop.
    if (vectors) frameAt(Pl, Pl + 2, frame);
    else frameAt(Pl, r, frame);
    const int64_t slot = *passWords;
    if (slot == 0) return 0;
    m_a6tri2(frame, traced, 1, out + slot);
    // The end of the piece is left uncounted in a second lap: the first lap already holds the
    // corner with the next piece there, and copying this unmitred point would undo it.
    if (lap) {
        azerr = -1;
        return -1;
    }
    *passWords = static_cast<int32_t>(slot + 2);
    return 0;
}

// The curve entries share curvePiece and differ in the work level's name and the buffer step,
// which is larger for Bezier pieces.
extern "C" KV_EXPORT int32_t agfsmnA(int32_t lap, double* traced, const double* piece, double* passOut, int32_t room,
                                     int32_t* passWords, double* lastDir)
{
    return curvePiece("agfsmnA", kCurveStep, lap, traced, piece, passOut, room, passWords, lastDir);
}

extern "C" KV_EXPORT int32_t agsmnavBzTwin2(int32_t lap, double* traced, const double* piece, double* passOut,
                                            int32_t room, int32_t* passWords, double* lastDir)
{
    return curvePiece("agsmnavBz", kBezierStep, lap, traced, piece, passOut, room, passWords, lastDir);
}

extern "C" KV_EXPORT int32_t agfsmnavEla(int32_t lap, double* traced, const double* piece, double* passOut,
                                         int32_t room, int32_t* passWords, double* lastDir)
{
    return curvePiece("agfsmnavEla", kCurveStep, lap, traced, piece, passOut, room, passWords, lastDir);
}

namespace kv::solidgen::outline2d {
namespace {

// The piece routine of a path piece, or null for a kind none takes.
PieceRoutine routineOf(int32_t code)
{
    // 10007 and 10009 carry tangents but share agfsmnLine with the plain lists, which tells them
    // apart by the code. A null result makes runPass stop with 3.
    switch (code) {
    case 10005: case 10006: case 10007: case 10008: case 10009: return agfsmnLine;
    case 10010: case 10011: return agfsmnA;
    case 10012: case 10013: return agfsmnavEla;
    case 10016: case 10017: return agsmnavBzTwin2;
    default: return nullptr;
    }
}

// A full circle or ellipse, or an arc that comes back to its start, needs
// no joint with what comes before it.
bool selfClosed(const double* piece)
{
    const int32_t c = codeOf(piece);
    if (c == 10010 || c == 10012) return true;
    // Start and end are compared exactly, so an arc whose ends differ by rounding still counts as
    // needing a joint.
    if ((c == 10011 || c == 10013) && countOf(piece) >= 4) return piece[1] == piece[3] && piece[2] == piece[4];
    return false;
}

// Keeps the profile as a circle or as a point list and builds one contour in out_: cap, side, cap,
// side for an open path, and the two sides alone for a closed one. An object serves a single run,
// because carrying the profile to the path's end changes it in place.
class PathSweep {
public:
    PathSweep(const double* profile, double* path, int32_t pathWords, double* out, int32_t capacity)
        : source_(profile), path_(path), words_(pathWords), out_(out), cap_(std::max(capacity, 0))
    {
    }

    int32_t run(int32_t* written)
    {
        // Words kept free in front of the points for the headers that finishOutline writes at the
        // end.
        const int32_t head = outlineMode() != 0 ? 1 : 2;
        if (cap_ < head) return 1;
        if (const int32_t st = takeProfile()) return st;
        double S[2] = {0, 0}, t[2] = {0, 0}, E[2] = {0, 0}, u[2] = {0, 0};
        int32_t closed = 0;
        if (const int32_t st = agrdGetSETwin(path_, words_, S, t, E, u, &closed)) return st;
        closed_ = closed != 0;
        unit2(t);
        unit2(u);
        double F0[6];
        frameAt(S, t, F0);
        // t turned a quarter left, so heights along n measure across the path: t = (1, 0) gives n
        // = (0, 1).
        const double n[2] = {-t[1], t[0]};
        double T[2], O[2];
        extremes(S, t, n, T, O);
        int64_t o = head;
        double Olocal[2] = {0, 0};
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                // The second side runs backwards so that both sides join into one contour. The
                // reversal happens in the caller's own array, which stays reversed after the run.
                if (const int32_t st = a8rvce(path_, words_, path_)) return st;
                if (!closed_) {
                    // After the move and the swap the cap starts where the first side ended, and
                    // the second side is traced from the other extreme back to the path's start.
                    carry(S, t, E, u, T, O);
                    std::swap(T, O);
                }
            }
            double traced[2] = {T[0], T[1]};
            if (!closed_) {
                int64_t w = 0;
                if (const int32_t st = cap(O, T, out_ + o, cap_ - o, &w)) return st;
                o += w;
            } else if (pass == 0) {
                // The second side's point is kept as an offset in the start frame, before the path
                // is reversed.
                m_a6tr2(F0, O, Olocal);
            } else {
                double S2[2] = {0, 0}, t2[2] = {0, 0};
                if (const int32_t st = agrdGetSETwin(path_, words_, S2, t2, nullptr, nullptr, nullptr)) return st;
                unit2(t2);
                // Negating the reversed path's start direction restores the original one;
                // otherwise the frame would be turned half round and the offset would land on the
                // other side of the path.
                t2[0] = -t2[0], t2[1] = -t2[1];
                double F2[6];
                frameAt(S2, t2, F2);
                m_a6tri2(F2, Olocal, 1, traced);
            }
            int32_t passWords = 0;
            if (const int32_t st = runPass(traced, out_ + o, cap_ - o, &passWords)) return st;
            o += passWords;
        }
        int32_t length = static_cast<int32_t>(o - head);
        // The length goes in by address and is read again afterwards, so the headers can be
        // written only after this call.
        m_a6rpa20(out_ + head, &length);
        return finishOutline(out_, head, length, written);
    }

private:
    const double* source_;
    double* path_;
    int32_t words_;
    double* out_;
    int64_t cap_;
    bool closed_ = false;
    WorkArray profile_;
    // Circle profile: centre, radius word, control value.
    bool circle_ = false;
    double K_[2] = {0, 0}, r_ = 0, control_ = 1;
    int32_t np_ = 0;
    bool closedProfile_ = false;

    static void unit2(double* v)
    {
        const double l = std::hypot(v[0], v[1]);
        if (l > 0) v[0] /= l, v[1] /= l;
    }
    double* pts() { return profile_.data() + 1; }

    int32_t takeProfile()
    {
        const int32_t c = codeOf(source_);
        const int32_t count = countOf(source_);
        if (count < 0) return 5;
        if (c == 10010) {
            if (count < 6) return 5;
            circle_ = true;
            K_[0] = source_[3], K_[1] = source_[4], r_ = source_[5], control_ = source_[6];
            return 0;
        }
        if (c == 10008 || c == 10006) {
            if (profile_.takeRaw(size_t(count) + 1)) return 10;
            // A copy is needed because turning the point order round and carrying the profile
            // change the points, while the source is const.
            std::copy_n(source_, count + 1, profile_.data());
        } else {
            if (profile_.take(size_t(kCurveStep))) return 10;
            for (;;) {
                int32_t got = 0;
                const int32_t st = agOutlineToPolyline2d(source_, count + 1, profile_.data(),
                                                         static_cast<int32_t>(profile_.size()), &got);
                if (st == 0) break;
                if (st != 1) return st;
                if (growWork(profile_, size_t(kCurveStep))) return 10;
            }
        }
        closedProfile_ = codeOf(profile_.data()) != 10006;
        np_ = std::max(countOf(profile_.data()), 0) / 2;
        // cap walks a closed profile forwards, so the order decides which of the two stretches
        // between the extremes it takes; a positive area gives the one facing away from the path.
        // If the area call fails, the order stays and azerr is restored.
        if (closedProfile_ && np_ >= 3) {
            double area = 0;
            const int32_t saved = azerr;
            if (m_a6par(pts(), np_, &area) == 0 && area < 0) m_a6rvrs(pts(), 2 * np_, 2, pts());
            azerr = saved;
        }
        return np_ < 1 ? 6 : 0;
    }

    int32_t extremeIndex(bool largest, const double* S, const double* n)
    {
        int32_t best = 0;
        double h0 = 0;
        for (int32_t i = 0; i < np_; ++i) {
            const double h = n[0] * (pts()[2 * i] - S[0]) + n[1] * (pts()[2 * i + 1] - S[1]);
            // The comparison is strict, so the first of several equally distant points wins.
            if (i == 0 || (largest ? h > h0 : h < h0)) h0 = h, best = i;
        }
        return best;
    }

    // List positions of T and O, set by extremes and read by cap; a circle does not use them. They
    // must be swapped whenever T and O are.
    int32_t tIdx_ = 0, oIdx_ = 0;

    void extremes(const double* S, const double* t, const double* n, double* T, double* O)
    {
        if (circle_) {
            const double a = std::fabs(r_);
            T[0] = K_[0] + a * n[0], T[1] = K_[1] + a * n[1];
            O[0] = K_[0] - a * n[0], O[1] = K_[1] - a * n[1];
            return;
        }
        tIdx_ = extremeIndex(false, S, n);
        oIdx_ = extremeIndex(true, S, n);
        const double* pt = pts() + 2 * tIdx_;
        const double ahead[2] = {pt[0] + t[0], pt[1] + t[1]};
        if (m_a6parP3(pt, ahead, pts() + 2 * oIdx_) < 0) std::swap(tIdx_, oIdx_);
        std::copy_n(pts() + 2 * tIdx_, 2, T);
        std::copy_n(pts() + 2 * oIdx_, 2, O);
    }

    // Places the profile given at the path's start rigidly at its end.
    void carry(const double* S, const double* t, const double* E, const double* u, double* T, double* O)
    {
        double from[6], to[6];
        frameAt(S, t, from);
        frameAt(E, u, to);
        const auto move = [&](double* p) {
            double l[2];
            m_a6tr2(from, p, l);
            m_a6tri2(to, l, 1, p);
        };
        move(T);
        move(O);
        if (circle_) {
            move(K_);
            return;
        }
        for (int32_t i = 0; i < np_; ++i) move(pts() + 2 * i);
        std::swap(tIdx_, oIdx_);
    }

    // The cap from O to T: the circle's arc behind the path, or the
    // profile's points between them.
    int32_t cap(const double* O, const double* T, double* at, int64_t room, int64_t* w)
    {
        *w = 0;
        if (circle_) {
            // Always the half behind the start: a clockwise circle's own
            // sign would put it inside the band.
            const double arc[9] = {header(10011, 8), O[0], O[1], T[0], T[1], K_[0], K_[1], -std::fabs(r_), control_};
            int32_t got = 0;
            if (const int32_t st =
                    agstol2d(arc, 9, at, static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX)), &got))
                return st;
            // The extremes themselves are written by the trace.
            if (got >= 4) {
                // Drops the arc's two end points: got = 10 keeps words 2 to 7, so w becomes 6. The
                // room must still hold the whole arc for a moment.
                std::copy(at + 2, at + got - 2, at);
                *w = got - 4;
            }
            return 0;
        }
        const int32_t from = oIdx_, to = tIdx_;
        if (from == to) return 0;
        if (closedProfile_) {
            // For the square (-1,-1), (1,-1), (1,1), (-1,1) and t = (1, 0), T is point 0 and O is
            // point 2, so the start cap writes point 3 alone. After carry it goes from 0 to 2 and
            // writes point 1.
            for (int32_t i = (from + 1) % np_; i != to; i = (i + 1) % np_) {
                if (*w + 2 > room) return 1;
                std::copy_n(pts() + 2 * i, 2, at + *w);
                *w += 2;
            }
            return 0;
        }
        // An open profile cannot wrap round, so the walk goes straight from one extreme to the
        // other in either direction; points outside that stretch are left out.
        const int32_t step = to > from ? 1 : -1;
        for (int32_t i = from + step; i != to; i += step) {
            if (*w + 2 > room) return 1;
            std::copy_n(pts() + 2 * i, 2, at + *w);
            *w += 2;
        }
        return 0;
    }

    int32_t runPass(double* traced, double* passOut, int64_t room, int32_t* passWords)
    {
        const int32_t r = static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX));
        double lastDir[2] = {0, 0};
        int32_t joints = 0;
        int32_t st = 0;
        // Each piece is its header word plus its count. A negative count is taken as 0, so the
        // loop still moves on.
        for (int64_t p = 0; p < words_; p += int64_t{std::max(countOf(path_ + p), 0)} + 1) {
            const double* piece = path_ + p;
            PieceRoutine f = routineOf(codeOf(piece));
            if (!f) return 3;
            if ((st = f(0, traced, piece, passOut, r, passWords, lastDir)) > 0) return st;
            // Counts the pieces since the last self-closed one: a path ending in a full circle
            // gets no second lap, while a single closed polyline does.
            joints = selfClosed(piece) ? 0 : joints + 1;
        }
        if (!closed_ || joints < 1) return 0;
        const int32_t lap0 = *passWords;
        LapBase base(lap0);
        // traced, lastDir and passWords go on from the first lap, which makes the first joint here
        // the one between the last piece and the first.
        for (int64_t p = 0; p < words_; p += int64_t{std::max(countOf(path_ + p), 0)} + 1) {
            const double* piece = path_ + p;
            PieceRoutine f = routineOf(codeOf(piece));
            if (!f) return 3;
            st = f(1, traced, piece, passOut, r, passWords, lastDir);
            if (st > 0) return st;
            if (st < 0) break;
        }
        azerr = 0;
        const int32_t lap1 = std::max(*passWords - lap0, 0);
        // If the first lap took 10 words and the second stopped at 14, 4 words replace the start
        // and the count goes back to 10. The room must have held both laps.
        std::copy_n(passOut + lap0, std::min(lap1, lap0), passOut);
        *passWords = lap0;
        return 0;
    }
};

}  // namespace

int32_t finishOutline(double* out, int32_t head, int32_t length, int32_t* written)
{
    if (outlineMode() != 0) {
        out[0] = header(10008, length);
        *written = length + 1;
        return 0;
    }
    if (head == 2) {
        double area = 0;
        const int32_t saved = azerr;
        // Fewer than three points have no area to orient. Otherwise a negative area reverses the
        // order pair by pair, so the contour comes out with a positive one.
        if (length >= 6 && m_a6par(out + 2, length / 2, &area) == 0 && area < 0) m_a6rvrs(out + 2, length, 2, out + 2);
        azerr = saved;
    }
    // The outer count includes the inner header: 4 points give length 8, counts 9 and 8, and 10
    // words written.
    out[0] = header(10026, length + 1);
    out[1] = header(10008, length);
    *written = length + 2;
    return 0;
}

}  // namespace kv::solidgen::outline2d

// Checks the arguments and runs one PathSweep. On failure the written count is 0 although out may
// already hold points, so callers must go by the count and the status.
extern "C" KV_EXPORT int32_t agfsmna(const double* profile, double* path, int32_t pathWords, double* out,
                                     int32_t capacity, int32_t* written)
{
    *written = 0;
    if (!profile || !path || pathWords < 1) return kv::fail(5);
    kv::WorkLevel level("agfsmna");
    kv::solidgen::outline2d::PathSweep s(profile, path, pathWords, out, capacity);
    if (const int32_t st = s.run(written)) {
        *written = 0;
        return kv::fail(st);
    }
    return 0;
}
