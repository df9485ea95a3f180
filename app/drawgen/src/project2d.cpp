// Element streams in view coordinates brought onto the view plane, and the
// small stream helpers of the hidden-line passes.
#include "drawgen/project2d.h"

#include <cmath>
#include <cstdint>

#include "db/projection.h"
#include "db/stream.h"
#include "graphics/groupoutput.h"
#include "graphics/picking.h"
#include "hlwa6/arc.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "solid/kinds.h"

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::lowInt;
using kv::db::makeHeader;
using EC = kv::db::EC;

// The expansion engine's converted part: its first payload word names the
// kind of the element it was made from.
constexpr int32_t kConverted = 68;
// Added to a 3D element code it gives the code of the same element in the plane, so k2D + EC::Arc
// heads a 2D arc. The stream functions below compare against such sums.
constexpr int32_t k2D = EC::Plane2D;
// Containers nest a few levels in practice; a stream nesting deeper than this
// is damaged, and the walk must not follow it down the machine stack.
constexpr int32_t kMaxDepth = 64;

double eps()
{
    double e = 0;
    m_a6z7eg(&e);
    return e;
}

// The words written so far, refusing a write past the capacity.
class Out {
public:
    Out(double* words, int32_t capacity) : words_(words), capacity_(capacity) {}
    int32_t size() const { return n_; }
    double* at(int32_t i) { return words_ + i; }
    // Compares with what is left instead of adding to n_, so a huge request cannot overflow the
    // sum.
    bool room(int32_t more) const { return more <= capacity_ - n_; }
    // A refused word changes nothing: the size stays as it was and the caller turns false into a
    // "full" status.
    bool put(double w)
    {
        if (!room(1)) return false;
        words_[n_++] = w;
        return true;
    }
    bool header(int32_t code, int32_t count) { return put(makeHeader(code, count)); }
    // Closes the container whose header is at `at`: its count, or the
    // container taken back when nothing follows its head of `head` words.
    void close(int32_t at, int32_t head)
    {
        // The header word itself is not counted. With the header at 10 and 16 words written the
        // count is 5; with 12 words written and a head of 1 the count is 1, so the size goes back
        // to 10 and the container is gone.
        const int32_t count = n_ - at - 1;
        if (count <= head) n_ = at;
        else kv::db::setHeaderCount(words_ + at, count);
    }
    void truncate(int32_t n) { n_ = n; }
    int32_t free() const { return capacity_ - n_; }
    // With free() and grow() this lets a library routine write straight behind the words so far.
    // Such words do not count until grow() adds them, and grow() checks nothing, so the routine
    // must have been given free() as its limit.
    double* end() { return words_ + n_; }
    void grow(int32_t n) { n_ += n; }

private:
    double* words_;
    int32_t capacity_;
    int32_t n_ = 0;
};

// Walks a 3D stream and writes its plane counterpart to the shared Out. Containers, source texts
// and converted parts come back into walk() one level deeper. Failures are told apart by number: 1
// when the output has no room, 2 when the input does not hold together, 3 when the work area for a
// face cannot be had. A zero status can still mean that an element left nothing behind.
class Projector {
public:
    explicit Projector(Out& out) : out_(out), eps_(eps()) {}

    // Elements lie back to back, each a header word and its payload. In 7 words, a first element
    // with count 3 puts the next header at 4, and that one may claim at most 2 more words.
    int32_t walk(const double* s, int32_t words, int32_t depth)
    {
        if (depth > kMaxDepth) return kv::fail(2);
        int32_t p = 0;
        while (p < words) {
            const double* h = s + p;
            const int32_t count = headerCount(h);
            // Checked before the payload is touched, and by subtraction, so a damaged count can
            // neither lead past the end nor overflow p.
            if (count < 0 || count > words - p - 1) return kv::fail(2);
            if (const int32_t r = element(h, count, depth)) return r;
            p += count + 1;
        }
        return 0;
    }

private:
    int32_t full() { return kv::fail(1); }

    int32_t element(const double* h, int32_t count, int32_t depth)
    {
        const int32_t code = headerCode16(h);
        const double* w = h + 1;
        switch (code) {
        case EC::Face:
        case EC::FaceNoNormal: return face(code, w, count);
        case EC::Point:
            if (count < 3) return kv::fail(2);
            return out_.header(k2D + EC::Point, 2) && out_.put(w[0]) && out_.put(w[1]) ? 0 : full();
        case EC::Segment:
        case EC::OpenPolyline:
        case EC::ClosedPolyline: return line(code, w, count);
        // The lists name payload words by position. For a circle, words 0, 1 and 3, 4 are kept
        // while their z at 2 and 5 falls away, then the radius at 6 and the word at 10; the
        // normal's z is at 9. The arc and ellipse lists work the same way.
        case EC::Circle: return pick(code, w, count, {0, 1, 3, 4, 6, 10}, 6, 9);
        case EC::Arc: return pick(code, w, count, {0, 1, 3, 4, 6, 7, 9, 13}, 9, 12);
        case EC::Ellipse: return pick(code, w, count, {0, 1, 3, 4, 6, 7, 8, 9, 14}, 6, 13);
        case EC::EllipticArc: return pick(code, w, count, {0, 1, 3, 4, 6, 7, 9, 10, 11, 12, 17}, 9, 16);
        case EC::Set:
        case EC::CompositeCurve:
        case EC::ClosedCompositeCurve: {
            // The header goes out with count 0 because the size of the projected contents is not
            // known yet; close() fills it in, or removes the container when none of its contents
            // survived.
            const int32_t at = out_.size();
            if (!out_.header(k2D + code, 0)) return full();
            if (const int32_t r = walk(w, count, depth + 1)) return r;
            out_.close(at, 0);
            return 0;
        }
        case EC::SourceText: {
            if (count < 6) return kv::fail(2);
            const int32_t at = out_.size();
            if (!out_.header(k2D + code, 0)) return full();
            // Six head words come in and four go out: words 4 and 5 are passed over, and the
            // nested elements start at word 6. The 4 given to close() withdraws the text when
            // nothing follows that head.
            for (int k = 0; k < 4; ++k)
                if (!out_.put(w[k])) return full();
            if (const int32_t r = walk(w + 6, count - 6, depth + 1)) return r;
            out_.close(at, 4);
            return 0;
        }
        case kConverted: return converted(w, count, depth);
        default: return transformed(h, count);
        }
    }

    // Circles and arcs of ellipses: the payload words kept, the one at
    // `radius` negated when the normal's z (at `normalZ`) is not above 0.
    template <size_t N>
    int32_t pick(int32_t code, const double* w, int32_t count, const int32_t (&keep)[N], int32_t radius,
                 int32_t normalZ)
    {
        // The lists run in ascending order, so testing the last position covers them all. The
        // normal's z is not among the words kept and needs its own test.
        if (count <= keep[N - 1] || count <= normalZ) return kv::fail(2);
        if (!out_.header(k2D + code, static_cast<int32_t>(N))) return full();
        for (int32_t k : keep) {
            // The plane element carries no normal, so the sign keeps its direction: radius 5 with
            // a normal z of -1 is written as -5, and a z of exactly 0 also negates.
            const double v = k == radius && w[normalZ] <= 0 ? -w[k] : w[k];
            if (!out_.put(v)) return full();
        }
        return 0;
    }

    // Segments and polylines with consecutive points closer than eps dropped.
    int32_t line(int32_t code, const double* w, int32_t count)
    {
        // Words beyond the last full triple are ignored. A segment needs two points; a polyline
        // with fewer passes and simply leaves nothing.
        const int32_t n = count / 3;
        if (code == EC::Segment && n < 2) return kv::fail(2);
        const int32_t at = out_.size();
        if (!out_.header(k2D + code, 0)) return full();
        int32_t kept = 0;
        double lx = 0, ly = 0;
        for (int32_t i = 0; i < n; ++i) {
            const double x = w[3 * i], y = w[3 * i + 1];
            // The distance is taken to the last point kept, not to the previous input point, so a
            // chain of tiny steps is not lost. With eps 0.1 and x at 0, 0.06 and 0.12, the second
            // point goes and the third stays. Squares are compared to save the root.
            if (kept > 0 && (x - lx) * (x - lx) + (y - ly) * (y - ly) < eps_ * eps_) continue;
            if (!out_.put(x) || !out_.put(y)) return full();
            lx = x, ly = y;
            ++kept;
        }
        // A line seen end-on shrinks to one point and is withdrawn with status 0. When exactly two
        // points remain the result is headed as a segment, whatever the source code was. The last
        // point is not compared with the first, so a closed polyline may still end near its start.
        if (kept < 2) {
            out_.truncate(at);
            return 0;
        }
        *out_.at(at) = makeHeader(kept == 2 ? k2D + EC::Segment : k2D + code, 2 * kept);
        return 0;
    }

    // The payload opens with a nested header whose kind gives the point layout. The points are
    // projected first and the signed area of the result decides: a real area gives a plane face,
    // anything thinner goes to edgeOn().
    int32_t face(int32_t code, const double* w, int32_t count)
    {
        if (count < 1) return kv::fail(2);
        const int32_t kind = headerCode16(w);
        const int32_t values = headerCount(w);
        // The nested values must fit in the face's payload less the nested header word, otherwise
        // the loops below would read beyond the element.
        if (values < 0 || values > count - 1) return kv::fail(2);
        int32_t dim = 0, stride = 0;
        if (const int32_t r = a8StrideOf(kind, &dim, &stride)) return r;
        if (dim != 3 || stride < 3) return kv::fail(2);
        const int32_t n = values / stride;
        const double* v = w + 1;
        // Strides 5 and 8 carry two values beside each point (texture
        // coordinates), kept as the 2D point's third and fourth.
        const int32_t extra = stride == 5 ? 3 : stride == 8 ? 6 : -1;

        kv::WorkLevel level("bhpr2d");
        double* xy = nullptr;
        // The one word over two per point lets edgeOn() turn this same buffer into a stream: four
        // points take 8 words and a header.
        if (m_adgwbd(2 * n + 1, &xy) != 0) return kv::fail(3);
        for (int32_t i = 0; i < n; ++i) {
            xy[2 * i] = v[i * stride];
            xy[2 * i + 1] = v[i * stride + 1];
        }
        double area = 0;
        if (n >= 3) m_a6par(xy, n, &area);
        // Squaring both sides accepts either sign of the area. With fewer than three points the
        // area is still 0, so such a face is treated as edge-on.
        if (area * area > eps_ * eps_) {
            const int32_t per = extra < 0 ? 2 : 4;
            // Room for both headers and all values is settled here, which is why the results of
            // the writes below are not looked at. Four textured points need 2 + 16 = 18 words: an
            // outer count of 17 and an inner one of 16.
            if (!out_.room(2 + n * per)) return full();
            out_.header(k2D + EC::FaceNoNormal, 1 + n * per);
            out_.header(extra < 0 ? k2D + EC::ClosedPolyline : k2D + EC::TexturedLoop, n * per);
            for (int32_t j = 0; j < n; ++j) {
                // A negative area reads the loop backwards, so the loop written has a positive
                // one; with four points j = 0 takes point 3. Texture values use the same index and
                // stay with their point.
                const int32_t i = area < 0 ? n - 1 - j : j;
                out_.put(xy[2 * i]);
                out_.put(xy[2 * i + 1]);
                if (extra >= 0) {
                    out_.put(v[i * stride + extra]);
                    out_.put(v[i * stride + extra + 1]);
                }
            }
            return 0;
        }
        return edgeOn(code, xy, n);
    }

    // A face seen edge-on: its outline, read as a closed polyline, merged
    // into segments.
    int32_t edgeOn(int32_t code, double* xy, int32_t n)
    {
        if (n < 1) return 0;
        // The outline's header goes in the word kept free before the points.
        for (int32_t i = 2 * n; i > 0; --i) xy[i] = xy[i - 1];
        xy[0] = makeHeader(k2D + EC::ClosedPolyline, 2 * n);
        // Only with group output 1 are the segments held together in a converted part naming the
        // face code, the same rule converted() applies to faces.
        const bool wrap = aeGetGroupOutput() == 1;
        const int32_t at = out_.size();
        if (wrap && !(out_.header(k2D + kConverted, 0) && out_.put(kv::db::intPair(code, 0)))) return full();
        int32_t written = 0;
        // The merged segments go directly behind the output so far. Status 1 is taken as lack of
        // room, and any failure also takes back the wrapper written just before.
        const int32_t r = aemtol(xy, 2 * n + 1, out_.end(), out_.free(), &written);
        if (r != 0) {
            out_.truncate(at);
            return r == 1 ? full() : kv::fail(r);
        }
        out_.grow(written);
        // The head is the one word naming the source kind, so a wrapper that received no segments
        // disappears.
        if (wrap) out_.close(at, 1);
        return 0;
    }

    // The source kind decides between three results: the contents stay grouped under a plane
    // converted header, they are set loose among the surrounding elements, or they are left out.
    int32_t converted(const double* w, int32_t count, int32_t depth)
    {
        if (count < 1) return kv::fail(2);
        const int32_t source = lowInt(w);
        const double* inner = w + 1;
        const int32_t words = count - 1;
        bool wrap = false;
        switch (source) {
        case EC::LinearDim:
        case EC::LinearDim + 1:
        case EC::LinearDim + 2:
        case EC::LinearDim + 3:
        case EC::DimExtension:
        case EC::Hatching:
        case EC::UserHatching:
        case EC::Arrow: wrap = true; break;
        case EC::Face:
        case EC::FaceNoNormal: wrap = aeGetGroupOutput() == 1; break;
        case EC::BoxedText:
        case EC::Text: {
            // The text's own record is passed over; its strokes stand as if
            // at the top level.
            if (words < 1) return 0;
            const int32_t first = headerCount(inner);
            if (first < 0 || first > words - 1) return kv::fail(2);
            // With 10 words and a record of count 3, the strokes start at word 4 and are 6 words
            // long.
            return walk(inner + first + 1, words - first - 1, depth + 1);
        }
        // Parts made from any other kind leave nothing in the output and are not an error.
        default: return 0;
        }
        if (!wrap) return walk(inner, words, depth + 1);
        const int32_t at = out_.size();
        if (!out_.header(k2D + kConverted, 0) || !out_.put(kv::db::intPair(source, 0))) return full();
        if (const int32_t r = walk(inner, words, depth + 1)) return r;
        out_.close(at, 1);
        return 0;
    }

    // Any other element through the figure store's transform with the
    // identity placement, which drops z.
    int32_t transformed(const double* h, int32_t count)
    {
        // An origin followed by the three axis vectors.
        static constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        int32_t written = 0;
        const int32_t r = a7TransformStream(kIdentity, h, count + 1, out_.end(), out_.free(), &written);
        if (r != 0) return r == 1 ? full() : kv::fail(r);
        // The reported length is tested here because grow() takes it unchecked.
        if (written < 0 || written > out_.free()) return kv::fail(1);
        out_.grow(written);
        return 0;
    }

    Out& out_;
    double eps_;
};

// Needs p below words, since the header at p is read before anything is tested.
bool fits(const double* s, int32_t words, int32_t p)
{
    const int32_t count = headerCount(s + p);
    return count >= 0 && count <= words - p - 1;
}

}  // namespace

KV_BEGIN_C

int32_t bhProject2D(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* outWords)
{
    *outWords = 0;
    // A null stream is accepted when there are no words to read; the result is then empty.
    if (words < 0 || capacity < 0 || (words > 0 && !stream)) return kv::fail(2);
    Out o(out, capacity);
    Projector p(o);
    // The word count is handed back on failure too, but a container open at that moment still has
    // count 0, so the output is a finished stream only when the status is 0.
    const int32_t r = p.walk(stream, words, 0);
    *outWords = o.size();
    return r;
}

// Reorders the points of plane faces within the stream itself. No header or length changes, so
// positions held by the caller stay good. The walk stops quietly at an element that does not fit.
void bhFaceCcw(double* stream, int32_t words)
{
    int32_t p = 0;
    while (p >= 0 && p < words) {
        if (!fits(stream, words, p)) return;
        double* h = stream + p;
        const int32_t code = headerCode16(h);
        const int32_t count = headerCount(h);
        if (code == k2D + EC::Set || code == k2D + EC::Polyface) {
            // Passing only the header makes the members the next elements of this same loop, which
            // replaces recursion and needs no depth limit.
            ++p;
            continue;
        }
        if (code == k2D + EC::FaceNoNormal && count >= 1) {
            double* v = h + 1;
            const int32_t values = headerCount(v);
            int32_t dim = 0, stride = 0;
            if (values >= 0 && values <= count - 1 && a8StrideOf(headerCode16(v), &dim, &stride) == 0 && dim == 2 &&
                (stride == 2 || stride == 4)) {
                const int32_t n = values / stride;
                double area = 0;
                if (n >= 3) m_a6parx(v + 1, n, stride, &area);
                // Only an area above 0 keeps its order; zero, fewer than three points and a
                // not-a-number are turned too. Points move in groups of the stride, so with 4 the
                // two extra values travel along.
                if (!(area > 0)) m_a6rvrs(v + 1, n * stride, stride, v + 1);
            }
        }
        p += count + 1;
    }
}

// Returns 0 when the stream holds nothing but area kinds and attributes, and 1 otherwise, so
// callers must compare with 0. An empty stream gives 0; a damaged one gives 1.
int32_t bhAreaKindsOnly(const double* stream, int32_t words)
{
    int32_t p = 0;
    while (p < words) {
        if (!fits(stream, words, p)) return 1;
        const double* h = stream + p;
        const int32_t code = headerCode16(h);
        switch (code) {
        case EC::Set:
        case EC::Polyface:
        // The container itself proves nothing; its members are judged one by one after its header
        // is passed.
        case EC::Polyhedron: ++p; continue;
        case EC::AttrPush:
        case EC::AttrPull:
        case EC::Polygon:
        case EC::Sphere:
        case EC::Hatching:
        case EC::UserHatching:
        case EC::PatternHatching: break;
        default:
            if (!kv::db::isAttributeCode(code)) return 1;
        }
        p += headerCount(h) + 1;
    }
    return 0;
}

// Moves one end of an arc and keeps its height over the chord, so the radius follows from the new
// chord: 1 moves the start, any other value the end. For ends (0,0) and (10,0) with height 2 the
// radius is 7.25; moving the end to (20,0) gives 26. The arc is written only after every test has
// passed, so a failure leaves it as it was.
int32_t bhArcEndMove(int32_t end, double* arc, const double* point)
{
    if (!arc || !point) return kv::fail(1);
    const int32_t code = headerCode16(arc);
    const int32_t count = headerCount(arc);
    const double e = eps();
    double* w = arc + 1;
    if (code == EC::Arc) {
        if (count < 13) return kv::fail(1);
        double s[3] = {w[0], w[1], w[2]}, t[3] = {w[3], w[4], w[5]}, m[3] = {};
        m_a6amp3(w, m);
        double h[3];
        // The vector from the chord's middle to the arc's middle gives both the height and the
        // side the arc bends to.
        for (int k = 0; k < 3; ++k) h[k] = m[k] - (s[k] + t[k]) / 2;
        double length = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
        // A height of exactly nothing gives no side to bend the arc to.
        if (!(length > 0) || !std::isfinite(length)) return kv::fail(1);
        for (double& c : h) c /= length;
        // A height within the tolerance is too small to bend with, so twice the radius stands in
        // for it while the direction is kept.
        if (length <= e) length = 2 * std::fabs(w[9]);
        double* moved = end == 1 ? s : t;
        for (int k = 0; k < 3; ++k) moved[k] = point[k];
        const double c[3] = {t[0] - s[0], t[1] - s[1], t[2] - s[2]};
        // Written as a negated "greater" so that a not-a-number is refused together with ends that
        // nearly meet.
        if (!(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) > e)) return kv::fail(1);
        double mid[3], centre[3], radius = 0, normal[3];
        for (int k = 0; k < 3; ++k) mid[k] = (s[k] + t[k]) / 2 + h[k] * length;
        if (m_a6aga3(s, t, mid, centre, &radius, normal) != 0) return kv::fail(1);
        for (int k = 0; k < 3; ++k) {
            w[k] = s[k];
            w[3 + k] = t[k];
            w[6 + k] = centre[k];
            w[10 + k] = normal[k];
        }
        w[9] = radius;
        return 0;
    }
    if (code == k2D + EC::Arc) {
        if (count < 7) return kv::fail(1);
        double s[2] = {w[0], w[1]}, t[2] = {w[2], w[3]}, m[2] = {};
        double c[2] = {t[0] - s[0], t[1] - s[1]};
        double length = std::hypot(c[0], c[1]);
        if (!(length > e)) return kv::fail(1);
        if (m_a6amp(w, m) != 0) return kv::fail(1);
        const double h[2] = {m[0] - (s[0] + t[0]) / 2, m[1] - (s[1] + t[1]) / 2};
        // In the plane the height carries a sign instead of a direction: chord (10,0) with the
        // middle 2 below it gives +2, the right-hand side seen from start to end.
        const double height = (h[0] * c[1] - h[1] * c[0]) / length;
        double* moved = end == 1 ? s : t;
        moved[0] = point[0];
        moved[1] = point[1];
        c[0] = t[0] - s[0];
        c[1] = t[1] - s[1];
        length = std::hypot(c[0], c[1]);
        if (!(length > e)) return kv::fail(1);
        // The signed height is laid off square to the new chord, so the arc stays on its side.
        // With height 2, start (0,0) and the end moved to (0,10), the middle point becomes (2,5).
        const double mid[2] = {(s[0] + t[0]) / 2 + c[1] * height / length, (s[1] + t[1]) / 2 - c[0] * height / length};
        double centre[2], radius = 0;
        if (m_a6aga(s, t, mid, centre, &radius) != 0) return kv::fail(1);
        w[0] = s[0], w[1] = s[1], w[2] = t[0], w[3] = t[1], w[4] = centre[0], w[5] = centre[1], w[6] = radius;
        return 0;
    }
    return kv::fail(1);
}

KV_END_C
