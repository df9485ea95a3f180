// The guide figures of one element, by its code.
#include "transform/guides.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "db/stream.h"
#include "graphics/curves.h"
#include "graphics/expand.h"
#include "graphics/text.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/convert.h"
#include "view/outline.h"
#include "view/table.h"
#include "view/transform.h"
#include "words.h"

using namespace kv::transform;
using EC = kv::db::ElementCodeTable;

namespace {

// Length given to a guide along a stored direction that has no length of its own.
constexpr double kGuideLength = 2000.0;
constexpr double kTolerance = 0.001;
// Takes the place of the view's own scale when awGetProjection returns 2, so 20 / scale becomes 20
// / 0.005 = 4000 there.
constexpr double kPerspectiveScale = 0.005;
constexpr int32_t kGuideColour = 109;

struct P {
    double x = 0, y = 0, z = 0;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P operator*(double k, P a) { return {k * a.x, k * a.y, k * a.z}; }
P cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Copies the bytes of two 32-bit values into one stream word, low first. memcpy moves the bits
// without a numeric conversion and without aliasing an int array as a double.
double packed(int32_t low, int32_t high)
{
    double w;
    const int32_t v[2] = {low, high};
    std::memcpy(&w, v, 8);
    return w;
}
int32_t bitsOf(float f)
{
    int32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

// The output, checked before each element is written.
class Out {
public:
    // The buffer is borrowed and must outlive this object; d is 2 or 3 and sets how many
    // coordinates each point takes.
    Out(double* out, int32_t capacity, int32_t d) : o_(out), capacity_(capacity), d_(d) {}

    // The sum is made in 64 bits so that a large request cannot wrap round. Callers count the
    // header too: a 3D line needs 7 words, so with capacity 10 it still fits after 3 written
    // words.
    bool room(int32_t words) const { return n_ + static_cast<int64_t>(words) <= capacity_; }
    int32_t written() const { return n_; }
    int32_t d() const { return d_; }

    bool point(P p) { return element(EC::Point, {p}); }
    bool line(P a, P b) { return element(EC::OpenPolyline, {a, b}); }
    // A 3D line gets count 3 * 2 = 6 and its plain code; in 2D the count is 4 and the code is
    // raised by 10000. Room is tested before the header goes in, so a refused element leaves no
    // part of itself, while the elements before it stay.
    bool element(int32_t code, std::initializer_list<P> points)
    {
        const int32_t count = d_ * static_cast<int32_t>(points.size());
        if (!room(count + 1)) return false;
        o_[n_++] = makeHeader(d_ == 2 ? code + 10000 : code, count);
        for (const P& p : points) put(p, d_);
        return true;
    }
    bool segment(P a, P b) { return element(EC::Segment, {a, b}); }
    // A coordinate system: origin and axes, 3D (all three) or 2D (two).
    bool frame(const double* f, int32_t d)
    {
        // Four vectors in 3D give 12 words; in 2D one vector is dropped, 8 - 2 = 6. The dimension
        // is a parameter, apart from d_, because a 2D element can also yield a 3D frame.
        const int32_t count = 4 * d - (d == 2 ? d : 0);
        if (!room(count + 1)) return false;
        o_[n_++] = makeHeader(d == 2 ? EC::CoordSystem + 10000 : EC::CoordSystem, count);
        std::memcpy(o_ + n_, f, sizeof(double) * static_cast<size_t>(count));
        n_ += count;
        return true;
    }
    // Writes the code as given, without the 10000 that element() adds for 2D.
    bool words(int32_t code, std::initializer_list<double> w)
    {
        if (!room(static_cast<int32_t>(w.size()) + 1)) return false;
        o_[n_++] = makeHeader(code, static_cast<int32_t>(w.size()));
        for (const double x : w) o_[n_++] = x;
        return true;
    }
    // The caller passes a code that already carries its 2D mark, if it needs one. The source must
    // hold count words and must not overlap the output, as memcpy copies it.
    bool raw(int32_t code, const double* w, int32_t count)
    {
        if (!room(count + 1)) return false;
        o_[n_++] = makeHeader(code, count);
        std::memcpy(o_ + n_, w, sizeof(double) * static_cast<size_t>(count));
        n_ += count;
        return true;
    }
    // A 3D circle: start point, centre, radius, normal, roughness.
    bool circle(P start, P centre, double r, P normal, double rough)
    {
        // One header and 3 + 3 + 1 + 3 + 1 = 11 words, whatever d_ is.
        if (!room(12)) return false;
        o_[n_++] = makeHeader(EC::Circle, 11);
        put(start, 3), put(centre, 3);
        o_[n_++] = r;
        put(normal, 3);
        o_[n_++] = rough;
        return true;
    }

private:
    // Does no check of its own: room() must have covered these words before the call.
    void put(P p, int32_t d)
    {
        o_[n_++] = p.x, o_[n_++] = p.y;
        if (d == 3) o_[n_++] = p.z;
    }
    double* o_;
    int32_t capacity_;
    int32_t d_;
    int32_t n_ = 0;
};

// Reads one element through word offsets from its header, either forwards from word 1 or back from
// the last word m_. The constructor already reads the header, so e must point at a valid one. The
// guides go to the shared Out, and a run that fails part way leaves its earlier elements there.
class Guides {
public:
    Guides(const double* e, Out& out) : e_(e), m_(highInt(e)), d_(out.d()), out_(out) {}

    // 0, 1 no room or a failed text form.
    int32_t run(int32_t code, int32_t capacity)
    {
        // The code comes without the 2D mark; d_ carries that instead. Each case tests the
        // element's length before it reads, and one that is too short yields 0 and no guide, not
        // an error.
        switch (code) {
        case EC::Circle:
        case 124:
            if (!has(2 * d_)) return 0;
            return ok(out_.line(at(1), at(1 + d_)));
        case EC::Arc:
            if (!has(3 * d_)) return 0;
            // The third stored point is the centre, so it goes in the middle: in 3D the words 1,
            // 7, 4 give one polyline with both radii.
            return ok(out_.element(EC::OpenPolyline, {at(1), at(1 + 2 * d_), at(1 + d_)}));
        case EC::Ellipse: return ellipse();
        case EC::EllipticArc: return ellipticArc();
        case EC::OpenBezier: {
            // The points start at word 3, so four of them end at word 2 + 4 * d_. With fewer, the
            // two at the start and the two at the end would share points.
            if (m_ < 2 + 2 * d_ * 2) return 0;
            const P q0 = at(3), q1 = at(3 + d_), qn = at(m_ - d_ + 1), qm = at(m_ - 2 * d_ + 1);
            // Mirrors the second point about the first, and the last but one about the last. With
            // q0 = (0, 0) and q1 = (1, 0) the guide lies at (-1, 0).
            return ok(out_.point(2 * q0 + -1 * q1) && out_.point(2 * qn + -1 * qm));
        }
        case EC::MoveRotateLine:
        case EC::RevolutionSurface:
        case EC::MoveRotateSurface:
        case EC::RevolutionSolid:
        case EC::MoveRotateSolid:
        case 101:
            // Both points are found from the end, as what precedes them varies in length. has(8)
            // keeps m_ - 7 at word 1 or later.
            if (d_ != 3 || !has(8)) return 0;
            return ok(out_.line(at(m_ - 7), at(m_ - 4)));
        case EC::AxisSweepSurface:
        case EC::AxisSweepSolid: {
            // Two elements are embedded one after the other: the first fills words 1 to c + 1, so
            // the second starts at c + 2 and gives the start point. The direction is the last d_
            // words.
            const int32_t c = embeddedCount(1);
            P s;
            if (c < 0 || !has(c + 2) || !startOf(c + 2, &s) || !has(d_)) return 0;
            const P end = s + kGuideLength * at(m_ - d_ + 1);
            return ok(out_.line(s, end) && out_.point(end));
        }
        case EC::BoxedText: return boxedText(capacity);
        case EC::Text: {
            const int32_t c = embeddedCount(1);
            // The frame follows the embedded element at c + 2 and takes 12 or 6 words, hence the
            // last word c + 1 + 12 or c + 1 + 6.
            if (c < 0 || !has(c + 1 + (d_ == 3 ? 12 : 6))) return 0;
            return ok(out_.frame(e_ + c + 2, d_) && out_.point(at(c + 2)));
        }
        case 100: {
            if (!has(1 + (d_ == 3 ? 12 : 6))) return 0;
            if (d_ == 3) return ok(out_.frame(e_ + 2, 3) && out_.point(at(2)));
            const double* f = e_ + 2;
            // The 2D frame is widened to 3D: z is 0 for the origin and both axes, and the third
            // axis is (0, 0, 1). The point after it still goes out in 2D.
            const double frame3[12] = {f[0], f[1], 0, f[2], f[3], 0, f[4], f[5], 0, 0, 0, 1};
            return ok(out_.frame(frame3, 3) && out_.point(at(2)));
        }
        case 104:
        case 108: {
            P s;
            // The last word is the height and the d_ words before it are the direction.
            if (!startOf(1, &s) || !has(d_ + 1)) return 0;
            return heightGuides(s, at(m_ - d_), e_[m_]);
        }
        case 105: {
            P s;
            if (!startOf(1, &s) || !has(d_ + 3)) return 0;
            // Here the direction comes last and the height stands just before it, at m_ - 3 in 3D
            // and m_ - 2 in 2D.
            return heightGuides(s, at(m_ - d_ + 1), e_[d_ == 3 ? m_ - 3 : m_ - 2]);
        }
        case 107: {
            P s;
            if (!startOf(1, &s) || !has(d_ + 2)) return 0;
            // The last word counts only when the one before it is not positive: 6 and 4 give a
            // half of 3, 0 and 4 give 2.
            const double half = (e_[m_ - 1] > 0 ? e_[m_ - 1] : e_[m_]) / 2;
            const P end = s + half * at(m_ - 1 - d_);
            return ok(out_.line(s, end) && out_.point(end));
        }
        case 109: {
            P s;
            if (!startOf(1, &s) || !has(9)) return 0;
            // Two directions stand side by side near the end. The guide along the first has the
            // fixed length, the one along the second takes its length from the last word.
            const P u = at(d_ == 3 ? m_ - 8 : m_ - 6), v = at(d_ == 3 ? m_ - 5 : m_ - 4);
            const P a = s + kGuideLength * u, b = s + e_[m_] * v;
            return ok(out_.line(s, a) && out_.point(a) && out_.line(s, b) && out_.point(b));
        }
        case 111: return light();
        case 128:
            if (!has(11)) return 0;
            // Words 1 to 11 already have the layout of a 3D circle, so they are copied whole.
            return ok(out_.raw(EC::Circle, e_ + 1, 11));
        case 130:
        case 134:
        case 136: return hatching();
        case 140: return linearDimension();
        case 141: {
            const int32_t c = embeddedCount(1);
            // The far point is checked with all its coordinates. It lies beyond c + 2, so that
            // check covers the optional point as well.
            const int32_t far = c + (d_ == 3 ? 18 : 12);
            if (c < 0 || !has(far + d_ - 1) || !has(2)) return 0;
            if (highInt(e_ + m_ - 1) != 0 && !out_.point(at(c + 2))) return 1;
            return ok(out_.point(at(far)));
        }
        case 142:
        case 143: return radiusDimension();
        case 148:
            if (!has(1 + d_)) return 0;
            return ok(out_.point(at(2)));
        case 159: {
            if (d_ != 3 || !has(3) || lowInt(e_ + 1) != EC::AxisSweepSolid) return 0;
            // The element at word 1 has another embedded in it at word 2, with k words after its
            // header; the next member therefore starts at k + 3. That member must end within m_
            // before aeMidPoint is given it.
            const int32_t k = highInt(e_ + 2);
            if (k < 0 || !has(k + 3)) return 0;
            const double* member = e_ + k + 3;
            if (highInt(member) < 0 || k + 3 + highInt(member) > m_) return 0;
            double mid[3] = {};
            if (aeMidPoint(member, mid) != 0) return 0;
            const P a{mid[0], mid[1], mid[2]}, b = a + kGuideLength * at(m_ - 2);
            return ok(out_.line(a, b) && out_.point(b));
        }
        default: return 0;
        }
    }

private:
    static int32_t ok(bool written) { return written ? 0 : 1; }
    // Serves two questions: whether a word index lies in the element, and whether the element has
    // at least that many words.
    bool has(int64_t word) const { return word <= m_; }
    // In 2D z is 0, so the same vector arithmetic serves both dimensions. The caller must have
    // checked the range.
    P at(int32_t i) const { return {e_[i], e_[i + 1], d_ == 3 ? e_[i + 2] : 0.0}; }
    // The count of the element embedded at word i, when it lies inside.
    int32_t embeddedCount(int32_t i) const
    {
        // The result -1 stands for a damaged or missing element. With m_ = 10, a header at word 1
        // with count 5 ends at word 6 and passes; count 10 would end at 11 and is refused.
        if (!has(i)) return -1;
        const int32_t c = highInt(e_ + i);
        return c >= 0 && i + static_cast<int64_t>(c) <= m_ ? c : -1;
    }
    bool startOf(int32_t i, P* s) const
    {
        // aegstn is given c + 1 words, the header included. On false *s is left as it was, and the
        // callers then produce no guide.
        const int32_t c = embeddedCount(i);
        double p[3] = {};
        if (c < 0 || aegstn(e_ + i, c + 1, p) != 0) return false;
        *s = {p[0], p[1], d_ == 3 ? p[2] : 0.0};
        return true;
    }
    // For h = 10 the marks lie at 10 and 5 along v, and the line runs from the base only to the
    // half mark. These lengths hold for a unit v.
    int32_t heightGuides(P s, P v, double h)
    {
        const P top = s + h * v, half = s + (h / 2) * v;
        return ok(out_.point(top) && out_.line(s, half) && out_.point(half));
    }
    // The centre is the second stored point, then come the two radii and the direction of the
    // first axis; 3D adds the normal at word 12. That makes 14 words in 3D and 8 in 2D.
    int32_t ellipse()
    {
        if (!has(d_ == 3 ? 14 : 2 + 3 * d_)) return 0;
        const P c = at(1 + d_), u = at(3 + 2 * d_);
        const double a = e_[1 + 2 * d_], b = e_[2 + 2 * d_];
        // The second axis is the first turned by a quarter: normal (0, 0, 1) and u = (1, 0, 0)
        // give (0, 1, 0), and the 2D form turns (1, 0) into (0, 1).
        const P side = d_ == 3 ? cross(at(12), u) : P{-u.y, u.x, 0};
        const P pa = c + a * u, pb = c + b * side;
        return ok(out_.point(pa) && out_.element(EC::OpenPolyline, {pa, c, pb}) && out_.point(pb));
    }
    int32_t ellipticArc()
    {
        if (!has(d_ == 3 ? 14 : 10)) return 0;
        // Sixteen words hold the larger result of bqEllipseOfArc, a header and 15 words.
        double ellipse[16];
        int32_t n = 0;
        if (bqEllipseOfArc(e_, ellipse, 16, &n) != 0) return 0;
        // The count n includes the header, which raw() writes anew, so n - 1 words follow it. The
        // code already carries its 2D mark.
        if (!out_.raw(lowInt(ellipse), ellipse + 1, n - 1)) return 1;
        const P c = d_ == 3 ? at(7) : at(5), u = d_ == 3 ? at(12) : at(9);
        const double a = d_ == 3 ? e_[10] : 2 * e_[7];
        return ok(out_.element(EC::OpenPolyline, {at(1), at(1 + 2 * d_), at(1 + d_)}) && out_.line(c + a * u, c));
    }
    // The need is a frame, the origin, a closed polyline and four corner points: 13 + 4 + 13 + 16
    // = 46 words in 3D and 7 + 3 + 9 + 12 = 31 in 2D.
    int32_t boxedText(int32_t capacity)
    {
        // The whole need is checked before the format word is read.
        if (!out_.room(d_ == 3 ? 46 : 31)) return 1;
        const int32_t c = embeddedCount(1);
        const int32_t format = c + (d_ == 3 ? 16 : 10);
        if (c < 0 || !has(format)) return 0;
        if (!out_.frame(e_ + c + 2, d_) || !out_.point(at(c + 2))) return 1;
        unsigned char bytes[8];
        std::memcpy(bytes, e_ + format, 8);
        // With 1 in the third byte of the format word, the frame and its origin are the whole
        // result.
        if (bytes[2] == 1) return 0;
        double* scratch = nullptr;
        if (m_adgwbd(capacity, &scratch) != 0) return 1;
        int32_t converted = 0;
        double corners[12] = {};
        // A result of 0 means the corners come from the converted copy in scratch, -1 that they
        // come from the element itself. Other results are a failure.
        const int32_t st = aoConvert(0, e_, m_ + 1, scratch, capacity, &converted);
        if (st == 0) {
            if (agmojnR(scratch, corners) != 0) return 1;
        } else if (st == -1) {
            if (agmojnR(e_, corners) != 0) return 1;
        } else {
            return 1;
        }
        const int32_t d = d_;
        // The corners are packed by dimension: the second starts at index 2 in 2D and at 3 in 3D.
        const P k[4] = {{corners[0], corners[1], d == 3 ? corners[2] : 0},
                        {corners[d], corners[d + 1], d == 3 ? corners[d + 2] : 0},
                        {corners[2 * d], corners[2 * d + 1], d == 3 ? corners[2 * d + 2] : 0},
                        {corners[3 * d], corners[3 * d + 1], d == 3 ? corners[3 * d + 2] : 0}};
        return ok(out_.element(EC::ClosedPolyline, {k[0], k[1], k[2], k[3]}) && out_.point(k[0]) && out_.point(k[1]) &&
                  out_.point(k[2]) && out_.point(k[3]));
    }
    int32_t light()
    {
        if (d_ != 3 || !has(24) || lowInt(e_ + 23) != 2) return 0;
        const P p = at(1), side = at(4), dir = at(10);
        const double l = e_[13], angle = e_[24] * (M_PI / 180);
        // Word 13 is a slant length and word 24 an angle in degrees. A length of 10 at 30 degrees
        // gives a circle of radius 5 at 8.66 along the axis.
        const double k = l * std::cos(angle), s = l * std::sin(angle);
        if (!out_.line(p, p + (2 * l) * dir)) return 1;
        // A circle of almost no radius becomes a point at its centre. Written as a negated test,
        // this also catches a radius that is not a number.
        if (!(s > kTolerance)) return ok(out_.point(p + k * dir));
        return ok(out_.circle(p + s * side + k * dir, p + k * dir, s, dir, 10.0));
    }
    int32_t hatching()
    {
        // The boundary is embedded at word 2 here, so the base point starts at c + 3 and the
        // direction follows it.
        const int32_t c = embeddedCount(2);
        if (c < 0 || !has(c + 2 + 2 * d_)) return 0;
        const P base = at(c + 3), v = at(c + 3 + d_);
        int32_t window = 0;
        awGetCurWin(&window);
        const double scale = awGetProjection(window) == 2 ? kPerspectiveScale : awGetViewScale(window);
        // Dividing by the view scale makes the arrow shorter in the model as the view is enlarged:
        // scale 2 gives 10 units.
        const P tip = base + (20 / scale) * v;
        // The chain of && fixes the order, with colour, marker and line width written ahead of the
        // figures they go with, and stops at the first element that has no room.
        return ok(out_.words(EC::Colour, {packed(1, kGuideColour), 0.0}) &&
                  out_.words(EC::Marker, {packed(6, bitsOf(3.0f))}) && out_.point(base) &&
                  out_.words(EC::LineWidth, {packed(bitsOf(1.0f), 0)}) && out_.segment(base, tip) &&
                  out_.words(EC::Marker, {packed(9, bitsOf(3.0f))}) && out_.point(tip));
    }
    int32_t linearDimension()
    {
        const int32_t c = embeddedCount(1);
        if (c < 0) return 0;
        const int32_t stride = d_ == 3 ? 9 : 7;
        // The records fill the end of the element. In 3D with c = 5 and m_ = 49 there are (49 - 5
        // - 26) / 9 = 2, at words 32 and 41, the last one ending at 49.
        const int32_t records = (m_ - c - (d_ == 3 ? 26 : 17)) / stride;
        const int32_t first = c + (d_ == 3 ? 27 : 18);
        if (!has(c + (d_ == 3 ? 18 : 12) + d_ - 1)) return 0;
        if (!out_.point(at(c + (d_ == 3 ? 18 : 12)))) return 1;
        bool marked = false;
        auto isMarked = [&](int32_t j) {
            // The flag is the second word after the record's point; both of its halves must fit.
            const double* flag = e_ + first + stride * j + d_ + 1;
            return lowInt(flag) != 0 && highInt(flag) == 1;
        };
        for (int32_t j = 0; j < records; ++j) {
            if (!has(first + stride * j + stride - 1)) return 0;
            if (!out_.point(at(first + stride * j))) return 1;
            marked = marked || isMarked(j);
        }
        // The text positions are worked out only when some record is marked, since the points
        // already written are the whole answer otherwise.
        if (!marked) return 0;
        kv::WorkLevel level("bqaddz");
        double* positions = nullptr;
        int32_t count = 0;
        if (m_adgwbd(records * d_, &positions) != 0) return 0;
        // The status of the position call is kept from showing in azerr: a failure there ends with
        // the guides already written and a result of 0.
        const int32_t saved = azerr;
        const int32_t st = d_ == 3 ? agDimTextPoints(1, e_, positions, records * d_, &count)
                                   : agDimTextPoints2(1, e_, positions, records * d_, &count);
        azerr = saved;
        if (st != 0) return 0;
        // Stops at the positions really returned, which may be fewer than the records.
        for (int32_t k = 0; k < records && k * d_ < count * d_; ++k)
            if (isMarked(k)) {
                const double* q = positions + k * d_;
                if (!out_.point({q[0], q[1], d_ == 3 ? q[2] : 0})) return 1;
            }
        return 0;
    }
    int32_t radiusDimension()
    {
        const int32_t c = embeddedCount(1);
        if (c < 0) return 0;
        const int32_t at0 = c + (d_ == 3 ? 20 : 13), dir = c + (d_ == 3 ? 17 : 11);
        const int32_t inner = embeddedCount(at0);
        if (inner < 0 || !has(2)) return 0;
        const double* curve = e_ + at0;
        const int32_t code = bareCode(lowInt(curve));
        // An arc keeps its centre as the third point, other curves as the second. The radius
        // follows the centre, which is why inner must reach centreAt + d_.
        const int32_t centreAt = code == EC::Arc ? 1 + 2 * d_ : 1 + d_;
        if (inner < centreAt + d_) return 0;
        const P centre{curve[centreAt], curve[centreAt + 1], d_ == 3 ? curve[centreAt + 2] : 0};
        // Only the size of the stored radius matters; the direction alone decides the side of the
        // centre.
        const double r = std::fabs(curve[centreAt + d_]);
        if (highInt(e_ + m_ - 1) != 0 && !out_.point(at(c + 2))) return 1;
        return ok(out_.point(centre + r * at(dir)) && out_.point(centre));
    }

    const double* e_;
    int32_t m_;
    int32_t d_;
    Out& out_;
};

}  // namespace

extern "C" {

// Drops the arc's second point and keeps the rest. In 3D words 1 to 3 are copied, 4 to 6 skipped
// and 7 to 18 copied, giving 15 words. Both sizes are checked first, so a failure leaves out and
// *written alone.
int32_t bqEllipseOfArc(const double* arc, double* out, int32_t capacity, int32_t* written)
{
    const bool flat = lowInt(arc) > 10000;
    const int32_t d = flat ? 2 : 3, m = highInt(arc);
    const int32_t count = flat ? 9 : 15;
    if (capacity < count + 1 || m < count + d) return kv::fail(1);
    out[0] = makeHeader(flat ? EC::Ellipse + 10000 : EC::Ellipse, count);
    std::memcpy(out + 1, arc + 1, sizeof(double) * static_cast<size_t>(d));
    std::memcpy(out + 1 + d, arc + 1 + 2 * d, sizeof(double) * static_cast<size_t>(count - d));
    *written = count + 1;
    return 0;
}

int32_t bqaddz(const double* stream, int32_t length, int32_t index, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (stream == nullptr || length <= 0) return kv::fail(1);
    kv::WorkLevel level("bqaddz");
    // An index outside the stream is no error: the result is 0 with nothing written.
    if (index < 0 || index >= length) return 0;
    const double* e = stream + index;
    // Code 149 is stepped over by one word, and the guides are those of the element behind it.
    if (bareCode(lowInt(e)) == 149) {
        if (index + 1 >= length) return 0;
        ++e, ++index;
    }
    const int32_t m = highInt(e);
    // The last word must lie inside the stream: with length 10 and index 3, a count of 6 ends at
    // word 9 and passes, while 7 does not.
    if (m < 0 || static_cast<int64_t>(index) + m >= length) return 0;
    Out o(out, capacity, lowInt(e) > 10000 ? 2 : 3);
    Guides g(e, o);
    // The count is handed back even when the run fails, so the caller learns how many words of the
    // output were filled.
    const int32_t st = g.run(bareCode(lowInt(e)), capacity);
    *written = o.written();
    return st == 0 ? 0 : kv::fail(1);
}

}  // extern "C"
