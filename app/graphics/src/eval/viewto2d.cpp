// ViewStream records into the 2D form: the depth is dropped.
//
// Invariants
//  - Every record lies inside its container and the stream (else 2); every
//    output word passes the capacity check (else 1).
//  - A 2D face runs counter-clockwise; one without area is its outline.
#include <vector>

#include "db/projection.h"
#include "eval.h"
#include "expand_internal.h"
#include "hlwa6/plane.h"

using namespace kv::eval;

namespace {

// An origin at zero followed by the three unit axes, so the transform in record() is asked only
// for the change of form.
constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// Converts records one after another to the end of out_. Containers call back into walk() for
// their contents, so nested records share the same cursor and capacity check. Polylines and faces
// write their points ahead of the cursor and move it only once the result is settled.
class To2d {
public:
    To2d(double* out, int32_t capacity) : out_{out, capacity}, tol2_(tolerance() * tolerance()) {}

    int32_t walk(const double* p, const double* end)
    {
        while (p < end) {
            // The record helpers rely on this test: they read up to countOf(h) words behind the
            // header without knowing the end of the stream.
            if (!fits(p, end)) return kv::fail(2);
            if (const int32_t s = record(p)) return s;
            p += countOf(p) + 1;
        }
        return 0;
    }
    int32_t written() const { return static_cast<int32_t>(out_.at); }
    int32_t faceRecord(const double* h) { return face(h); }

private:
    int32_t record(const double* h)
    {
        const int32_t code = codeOf(h), k = countOf(h);
        // Must come before the switch: these records have no depth to drop and pass through word
        // for word.
        if (code > EC::Plane2D || kv::db::isAttributeCode(code) || kv::db::isBracketCode(code)) return copy(h);
        switch (code) {
        case EC::TriangleFan:
            return container(h, 2);
        case EC::Set:
        case EC::CompositeCurve:
        case EC::ClosedCompositeCurve:
            return container(h, 1);
        case EC::Point:
            return points(h);
        case EC::Line:
        case EC::Segment:
        case EC::OpenPolyline:
        case EC::ClosedPolyline:
            return polyline(h);
        case EC::Circle:
        case EC::Arc:
        case EC::Ellipse:
        case EC::EllipticArc:
            return curve(h);
        case EC::Face:
        case EC::FaceNoNormal:
        case EC::ConvexFace:
            return face(h);
        default:
            break;
        }
        int32_t w = 0;
        const int32_t room = static_cast<int32_t>(std::min<int64_t>(out_.room(), INT32_MAX));
        const int32_t s = a7TransformStream(kIdentity, h, k + 1, out_.tail(), room, &w);
        // Only status 1, no room, is an error here. The cursor has not moved yet, so after another
        // refusal the copy starts at the same word and replaces whatever was written there.
        if (s == 1) return kv::fail(1);
        if (s != 0) return copy(h);  // no 2D form for it: it stays as it is
        out_.at += w;
        return 0;
    }

    int32_t copy(const double* h) { return out_.put(h, countOf(h) + 1) ? 0 : kv::fail(1); }

    // A container whose head (header, and word 1 for 68) is kept in 2D form
    // and whose contents are converted; its count follows them.
    int32_t container(const double* h, int32_t head)
    {
        const int32_t k = countOf(h);
        // Keeps the start of the contents, h + head, from passing the end of the record.
        if (k < head - 1) return kv::fail(2);
        const int64_t start = out_.at;
        if (!out_.header(codeOf(h) + EC::Plane2D, 0)) return kv::fail(1);
        if (head == 2 && !out_.put(h[1])) return kv::fail(1);
        if (const int32_t s = walk(h + head, h + k + 1)) return s;
        // The count is known only now, because members may shrink, vanish or split. It includes
        // the head word: a 68 record holding one five-word member takes 7 words and gets count 6.
        kv::db::setHeaderCount(out_.base + start, static_cast<int32_t>(out_.at - start - 1));
        return 0;
    }

    int32_t points(const double* h)
    {
        const int32_t m = countOf(h) / 3;
        if (!out_.header(EC::Plane2D + EC::Point, 2 * m)) return kv::fail(1);
        for (int32_t i = 0; i < m; ++i)
            if (!out_.put(h + 1 + 3 * i, 2)) return kv::fail(1);
        return 0;
    }

    // x, y of points at a stride written at `at`, consecutive ones closer
    // than tol merged; the number kept, or -1 when they do not fit.
    int32_t flatPoints(const double* first, int32_t n, int32_t stride, int64_t at)
    {
        int32_t m = 0;
        double* o = out_.base + at;
        for (int32_t i = 0; i < n; ++i) {
            const double* p = first + int64_t{i} * stride;
            // The distance is taken to the last point kept, not the last one read, so small steps
            // add up: with tolerance 0.1, x values 0, 0.06 and 0.12 keep the first and the third.
            if (m > 0 && dist2d2(p, o + 2 * (m - 1)) < tol2_) continue;
            // Nothing here moves out_.at; the caller does so once it accepts the points.
            if (at + 2 * int64_t{m} + 2 > out_.capacity) return -1;
            o[2 * m] = p[0];
            o[2 * m + 1] = p[1];
            ++m;
        }
        return m;
    }

    int32_t polyline(const double* h)
    {
        const int64_t start = out_.at;
        // The points go in one word behind the start, leaving room for a header that depends on
        // how many survive.
        const int32_t m = flatPoints(h + 1, countOf(h) / 3, 3, start + 1);
        if (m < 0 || (m >= 2 && start >= out_.capacity)) return kv::fail(1);
        // The cursor still stands at start, so a polyline that shrinks to a single point leaves no
        // record and the next one overwrites it.
        if (m < 2) return 0;
        // Two remaining points become a segment even when the input was a closed polyline: (0,0),
        // (0,0), (5,0) gives a segment with count 4.
        putHeader(out_.base + start, (m == 2 ? EC::Segment : codeOf(h)) + EC::Plane2D, 2 * m);
        out_.at = start + 1 + 2 * m;
        return 0;
    }

    // Circles and arcs keep start, (end,) centre, radius and roughness; an
    // arc or elliptic arc whose normal points away from the viewer turns
    // the other way round in 2D.
    int32_t curve(const double* h)
    {
        const int32_t code = codeOf(h), k = countOf(h);
        // Indexed by the distance from Circle, so the four codes must stay consecutive in the
        // order circle, arc, ellipse, elliptic arc. Each entry is the highest word its case below
        // reads.
        static constexpr int32_t kLength[4] = {11, 14, 15, 18};
        if (k < kLength[code - EC::Circle]) return kv::fail(2);
        // Sized for the elliptic arc, the longest form: four points of two words, two radii and
        // the roughness make 11.
        double r[11];
        int32_t n = 0;
        // Appends x and y of the point at word w and leaves out its depth. The comma operators
        // below run left to right, which fixes the order of the output words.
        auto xy = [&](int32_t w) {
            r[n++] = h[w];
            r[n++] = h[w + 1];
        };
        switch (code) {
        case EC::Circle:
            xy(1), xy(4), r[n++] = h[7], r[n++] = h[11];
            break;
        case EC::Arc:
            // The turning sense is carried by the sign of the radius: radius 5 with a normal z of
            // -1 is written as -5.
            xy(1), xy(4), xy(7), r[n++] = h[13] < 0 ? -h[10] : h[10], r[n++] = h[14];
            break;
        case EC::Ellipse:
            xy(1), xy(4), r[n++] = h[7], r[n++] = h[8], xy(9), r[n++] = h[15];
            break;
        default: {
            const double sense = h[17] < 0 ? -1 : 1;
            xy(1), xy(4), xy(7), r[n++] = sense * h[10], r[n++] = sense * h[11], xy(12), r[n++] = h[18];
            break;
        }
        }
        if (!out_.header(code + EC::Plane2D, n) || !out_.put(r, n)) return kv::fail(1);
        return 0;
    }

    // The corners are flattened into their final place first, then tested for area, and only then
    // turned and given headers. All three face kinds come out as FaceNoNormal.
    int32_t face(const double* h)
    {
        const int32_t k = countOf(h);
        if (k < 1) return kv::fail(2);
        int32_t stride = 0;
        if (const int32_t s = strideOf(lowInt(h + 1), &stride)) return kv::fail(s);
        const int32_t values = highInt(h + 1);
        // Word 1 holds the point form and the number of values, which start at word 2; hence at
        // most k - 1 of them can lie in the record.
        if (stride < 2 || values < 0 || values > k - 1) return kv::fail(2);
        const int64_t start = out_.at;
        // Two words stay free for the face header and the polyline header.
        int32_t m = flatPoints(h + 2, values / stride, stride, start + 2);
        if (m < 0) return kv::fail(1);
        double* xy = out_.base + start + 2;
        // The closed polyline implies its last edge, so a final corner equal to the first would
        // add an edge without length.
        if (m > 1 && dist2d2(xy, xy + 2 * (m - 1)) < tol2_) --m;  // a repeated start
        double area = 0;
        if (m >= 3) m_a6par(xy, m, &area);
        if (m < 3 || std::fabs(area) <= tol2_) {
            // The outline is written from start on, over the very words that hold these points, so
            // they are copied out first.
            const std::vector<double> points(xy, xy + 2 * m);
            return outline(points.data(), m);
        }
        // A negative area means the corners run clockwise; reversing them in place gives the
        // required order.
        if (area < 0)
            for (int32_t i = 0, j = m - 1; i < j; ++i, --j) {
                std::swap(xy[2 * i], xy[2 * j]);
                std::swap(xy[2 * i + 1], xy[2 * j + 1]);
            }
        // The outer count includes the inner header: four corners give 9 outside and 8 inside, and
        // the cursor advances 10 words.
        putHeader(out_.base + start, EC::Plane2D + EC::FaceNoNormal, 2 * m + 1);
        putHeader(out_.base + start + 1, EC::Plane2D + EC::ClosedPolyline, 2 * m);
        out_.at = start + 2 + 2 * m;
        return 0;
    }

    // A face seen edge-on: the segments of its outline.
    int32_t outline(const double* xy, int32_t m)
    {
        // Two points have a single edge, since the way back would repeat it. From three on, the
        // modulo below joins the last point to the first.
        const int32_t edges = m == 2 ? 1 : m;
        for (int32_t i = 0; m >= 2 && i < edges; ++i) {
            const double* a = xy + 2 * i;
            const double* b = xy + 2 * ((i + 1) % m);
            if (dist2d2(a, b) < tol2_) continue;
            if (!out_.header(EC::Plane2D + EC::Segment, 4) || !out_.put(a, 2) || !out_.put(b, 2)) return kv::fail(1);
        }
        return 0;
    }

    Out out_;
    // The squared tolerance as it stood at construction; it is compared with squared distances and
    // with the face area.
    double tol2_;
};

}  // namespace

namespace kv::eval {

// Converts one face without walk() and its bounds test, so the caller must pass a complete record.
// The length stays 0 on failure.
int32_t faceTo2d(const double* face, double* out, int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    To2d conv(out, capacity);
    if (const int32_t s = conv.faceRecord(face)) return s;
    *outLength = conv.written();
    return 0;
}

}  // namespace kv::eval

// A negative length counts as an empty stream. When a record fails, *outLength stays 0 even though
// earlier records may already be in out.
extern "C" KV_EXPORT int32_t aeViewTo2d(const double* stream, int32_t length, double* out, int32_t capacity,
                                        int32_t* outLength)
{
    *outLength = 0;
    To2d conv(out, capacity);
    if (const int32_t s = conv.walk(stream, stream + std::max(length, 0))) return s;
    *outLength = conv.written();
    return 0;
}
