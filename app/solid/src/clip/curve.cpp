// Circle, arc and ellipse clipping against a region.
//
// The curve is cut at its crossings with the region's boundary pieces, the
// cut points are ordered along it from its start, and each sub-arc is kept
// or dropped by the class of its middle point. An ellipse is worked on as a
// circle: in its own frame, with the second coordinate multiplied by
// |major / minor|, it is the circle of its major radius about the origin.
#include <algorithm>

#include "clip/boundary.h"
#include "hlwa6/arc.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"
#include "solid/clip.h"

namespace kv::solid {
namespace {

// Cut points of one curve, room for 496 at first.
using CurveCuts = CutPoints<992>;

// The circle crossings of an arc (7 doubles) with a side, kept where they
// lie on the side.
int32_t crossSide(const double* arc, const double* side, CurveCuts& cuts)
{
    return arcMeetsSegment(arc, side, [&](const double* c) { return cuts.add(c); });
}

// Adds the arc's start and end to the cut points and orders them along it
// from its start; a full curve (start equal to end) gets its end once more,
// so that the last piece closes it. 0, 1 (the area is full) or 10.
int32_t orderAlong(const double* arc, CurveCuts& cuts)
{
    if (const int32_t st = cuts.add(arc); st != 0) return st;
    if (const int32_t st = cuts.add(arc + 2); st != 0) return st;
    if (m_a6psorta(arc, cuts.data(), cuts.count()) != 0) return kv::fail(10);
    int32_t length = 2 * cuts.count();
    m_a6rpa2(cuts.data(), &length);
    cuts.count() = length / 2;
    return samePoint(arc, arc + 2, 2) ? cuts.add(arc + 2) : 0;
}

// The kept pieces of a curve, written as records of `pieceWords` (arcs) or
// `wholeWords` (the whole curve); the first and the last piece joined at the
// curve's start in the plain (inside) form.
class PieceWriter {
public:
    PieceWriter(double* out, int64_t capacity, int32_t pieceWords) : out_(out), capacity_(capacity), piece_(pieceWords) {}

    double* reserve(int64_t words)
    {
        if (w_ + words > capacity_) return nullptr;
        double* at = out_ + w_;
        if (words == piece_) {
            if (arcs_++ == 0) first_ = w_;
            last_ = w_;
        }
        ++records_;
        w_ += words;
        return at;
    }
    // Joins the last piece to the first when both meet at the curve's start;
    // a single piece closing on itself runs from the curve's start round.
    // start / end: word offsets of the two points in a piece record.
    void join(int start, int end, const double* curveStart)
    {
        if (arcs_ > 1) {
            double* first = out_ + first_;
            const double* last = out_ + last_;
            if (samePoint(first + start, last + end, 2) && last_ + piece_ == w_) {
                first[start] = last[start];
                first[start + 1] = last[start + 1];
                w_ = last_;
                --arcs_;
                --records_;
            }
        }
        if (records_ == 1 && arcs_ == 1) {
            double* only = out_ + first_;
            if (samePoint(only + start, only + end, 2)) {
                only[start] = only[end] = curveStart[0];
                only[start + 1] = only[end + 1] = curveStart[1];
            }
        }
    }
    int64_t written() const { return w_; }

private:
    double* out_;
    int64_t capacity_;
    int32_t piece_;
    int64_t w_ = 0;
    int64_t first_ = 0, last_ = 0;
    int32_t arcs_ = 0, records_ = 0;
};

int32_t clipArc(bool outside, const double* record, const double* region, int32_t regionWords, const double* box,
                double* out, int32_t capacity, int32_t* written)
{
    const int32_t code = codeAt(record), n = countAt(record);
    const double* p = record + 1;
    double arc[7], rough;
    double arcHeader;
    if (code == EC::Plane2D + EC::Circle && n >= 6) {
        const double a[7] = {p[0], p[1], p[0], p[1], p[2], p[3], p[4]};
        std::copy(a, a + 7, arc);
        rough = p[5];
        arcHeader = header(EC::Plane2D + EC::Arc, 8);
    } else if (code == EC::Plane2D + EC::Arc && n >= 8) {
        std::copy(p, p + 7, arc);
        rough = p[7];
        arcHeader = record[0];
    } else {
        return kv::fail(2);
    }

    CurveCuts cuts;
    const int32_t walk = eachBoundaryPiece(
        region, regionWords, outside, [&](const double* side) { return crossSide(arc, side, cuts); },
        [&](const double* other) {
            double c[8];
            int32_t count = 0, kind = 0;
            StatusKeeper keep;
            if (m_a6acra(arc, other, c, &count, &kind) != 0) return 0;
            for (int32_t i = 0; i < count && i < 4; ++i)
                if (const int32_t st = cuts.add(c + 2 * i); st != 0) return st;
            return 0;
        });
    if (walk != 0) return walk;
    if (const int32_t st = orderAlong(arc, cuts); st != 0) return st;

    PieceWriter pieces(out, capacity, 9);
    const int32_t keep = outside ? 1 : -1;
    for (int32_t i = 1; i < cuts.count(); ++i) {
        const double* a = cuts.point(i - 1);
        const double* b = cuts.point(i);
        const double sub[7] = {a[0], a[1], b[0], b[1], arc[4], arc[5], arc[6]};
        double mid[2];
        m_a6amp(sub, mid);
        int32_t cls = 0;
        if (const int32_t st = classOf(mid, region, regionWords, box, &cls); st != 0) return st;
        if (cls != keep) continue;
        if (!samePoint(a, b, 2)) {
            double* o = pieces.reserve(9);
            if (!o) return kv::fail(1);
            o[0] = arcHeader;
            std::copy(sub, sub + 7, o + 1);
            o[8] = rough;
        } else {
            double* o = pieces.reserve(7);
            if (!o) return kv::fail(1);
            o[0] = header(EC::Plane2D + EC::Circle, 6);
            o[1] = b[0], o[2] = b[1], o[3] = arc[4], o[4] = arc[5], o[5] = arc[6], o[6] = rough;
        }
    }
    if (!outside) pieces.join(1, 3, arc);
    if (written) *written = static_cast<int32_t>(pieces.written());
    return 0;
}

// An ellipse's frame and the mapping of points onto its circle.
struct EllipseMap {
    double frame[6];
    double k;  // |major / minor|
    EllipseMap(const double* centre, double major, double minor, const double* u)
    {
        frame[0] = centre[0], frame[1] = centre[1];
        frame[2] = u[0], frame[3] = u[1], frame[4] = -u[1], frame[5] = u[0];
        k = std::fabs(major / minor);
    }
    void map(const double* p, int32_t n, double* out) const
    {
        m_a6tr2n(frame, p, n, out);
        for (int32_t i = 0; i < n; ++i) out[2 * i + 1] *= k;
    }
    // In the ellipse frame, unscaled.
    void unscale(double* p) const { p[1] /= k; }
    void toWorld(const double* mapped, double* out) const
    {
        double q[2] = {mapped[0], mapped[1] / k};
        m_a6tri2(frame, q, 1, out);
    }
};

constexpr int32_t kChords = 9;

// The crossings of the mapped ellipse with a region arc, found on the arc's
// chords and refined on sub-chords of the chords that meet it.
int32_t crossRegionArc(const double* mappedArc, const EllipseMap& m, const double* regionArc, CurveCuts& cuts)
{
    double pts[2 * (kChords + 1)], step = 0;
    {
        StatusKeeper keep;
        if (m_a6advn(regionArc, kChords, pts, &step) != 0) return 0;
    }
    double mapped[2 * (kChords + 1)];
    m.map(pts, kChords + 1, mapped);
    double centre[2];
    m_a6tr2(m.frame, regionArc + 4, centre);
    for (int32_t c = 0; c < kChords; ++c) {
        const double* chord = mapped + 2 * c;
        double x[4];
        int32_t kind = 1, sub = 0;
        {
            StatusKeeper keep;
            if (m_a6acn1(mappedArc, chord, x, &kind, &sub) != 0 || kind == 1) continue;
        }
        int32_t expected = kind > 5 ? 2 : 1;
        // The piece of the region arc between the chord's ends, in the
        // ellipse frame, divided again.
        double piece[7] = {chord[0], chord[1], chord[2], chord[3], centre[0], centre[1], regionArc[6]};
        m.unscale(piece);
        m.unscale(piece + 2);
        double fine[2 * (kChords + 1)];
        {
            StatusKeeper keep;
            if (m_a6advn(piece, kChords, fine, &step) != 0) continue;
        }
        for (int32_t i = 0; i <= kChords; ++i) fine[2 * i + 1] *= m.k;
        for (int32_t s = 0; s < kChords && expected > 0; ++s) {
            const double* subChord = fine + 2 * s;
            double y[4];
            int32_t k2 = 1, sub2 = 0;
            StatusKeeper keep;
            if (m_a6acn1(mappedArc, subChord, y, &k2, &sub2) != 0 || k2 == 1 || k2 > 8) continue;
            auto onSub = [&](const double* q) {
                int32_t at = 9;
                return m_a6bcn3(q, subChord, &at) == 0 && at >= -1 && at <= 1;
            };
            if (k2 <= 5) {
                if (onSub(y)) {
                    if (const int32_t st = cuts.add(y); st != 0) return st;
                    --expected;
                }
                continue;
            }
            if (onSub(y)) {
                if (const int32_t st = cuts.add(y); st != 0) return st;
                --expected;
                if (expected > 0 && onSub(y + 2)) {
                    if (const int32_t st = cuts.add(y + 2); st != 0) return st;
                    break;
                }
            } else if (onSub(y + 2)) {
                if (const int32_t st = cuts.add(y + 2); st != 0) return st;
                --expected;
            }
        }
    }
    return 0;
}

int32_t clipEllipse(bool outside, const double* record, const double* region, int32_t regionWords,
                    const double* box, double* out, int32_t capacity, int32_t* written)
{
    const int32_t code = codeAt(record), n = countAt(record);
    const double* p = record + 1;
    // The curve as an elliptic arc: start, end, centre, radii, direction, roughness.
    double e[11];
    double arcHeader;
    if (code == EC::Plane2D + EC::Ellipse && n >= 9) {
        e[0] = p[0], e[1] = p[1];
        std::copy(p, p + 9, e + 2);
        arcHeader = header(EC::Plane2D + EC::EllipticArc, 11);
    } else if (code == EC::Plane2D + EC::EllipticArc && n >= 11) {
        std::copy(p, p + 11, e);
        arcHeader = record[0];
    } else {
        return kv::fail(2);
    }
    const double major = e[6], minor = e[7];
    if (!(std::fabs(minor) > 0) || !(std::fabs(major) > 0) || !std::isfinite(major / minor)) return kv::fail(2);
    const EllipseMap m(e + 4, major, minor, e + 8);
    double mappedArc[7];
    m.map(e, 2, mappedArc);
    mappedArc[4] = mappedArc[5] = 0;
    mappedArc[6] = major;

    CurveCuts cuts;
    const int32_t walk = eachBoundaryPiece(
        region, regionWords, outside,
        [&](const double* side) {
            double mappedSide[4];
            m.map(side, 2, mappedSide);
            return crossSide(mappedArc, mappedSide, cuts);
        },
        [&](const double* arc) { return crossRegionArc(mappedArc, m, arc, cuts); });
    if (walk != 0) return walk;
    if (const int32_t st = orderAlong(mappedArc, cuts); st != 0) return st;

    PieceWriter pieces(out, capacity, 12);
    const int32_t keep = outside ? 1 : -1;
    for (int32_t i = 1; i < cuts.count(); ++i) {
        const double* a = cuts.point(i - 1);
        const double* b = cuts.point(i);
        const double sub[7] = {a[0], a[1], b[0], b[1], 0, 0, major};
        double mid[2], world[2];
        m_a6amp(sub, mid);
        m.toWorld(mid, world);
        int32_t cls = 0;
        if (const int32_t st = classOf(world, region, regionWords, box, &cls); st != 0) return st;
        if (cls != keep) continue;
        if (!samePoint(a, b, 2)) {
            double* o = pieces.reserve(12);
            if (!o) return kv::fail(1);
            o[0] = arcHeader;
            m.toWorld(a, o + 1);
            m.toWorld(b, o + 3);
            std::copy(e + 4, e + 11, o + 5);
        } else {
            double* o = pieces.reserve(10);
            if (!o) return kv::fail(1);
            o[0] = header(EC::Plane2D + EC::Ellipse, 9);
            m.toWorld(a, o + 1);
            std::copy(e + 4, e + 11, o + 3);
        }
    }
    if (!outside) pieces.join(1, 3, e);
    if (written) *written = static_cast<int32_t>(pieces.written());
    return 0;
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

extern "C" KV_EXPORT int32_t a8ClipArc(const double* curve, const double* region, int32_t regionWords,
                                       const double* box, double* out, int32_t capacity, int32_t* written)
{
    return clipArc(false, curve, region, regionWords, box, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8ClipArcTwin(const double* curve, const double* region, int32_t regionWords,
                                           const double* box, double* out, int32_t capacity, int32_t* written)
{
    return clipArc(true, curve, region, regionWords, box, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8ClipEllipse(const double* curve, const double* region, int32_t regionWords,
                                           const double* box, double* out, int32_t capacity, int32_t* written)
{
    return clipEllipse(false, curve, region, regionWords, box, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8ClipEllipseTwin(const double* curve, const double* region, int32_t regionWords,
                                               const double* box, double* out, int32_t capacity, int32_t* written)
{
    return clipEllipse(true, curve, region, regionWords, box, out, capacity, written);
}
