// The SXF point and curve features as 2D figure elements.
#include <cmath>
#include <cstring>

#include "frame.h"
#include "hlwa6/tolerance.h"
#include "sfc/records.h"
#include "sxf/features.h"

using namespace kv::sxf::frame;

namespace {

// Converts SXF points, lines, polylines, circles, arcs, ellipses and splines into figure element
// streams. Curves with a fixed number of values fill a small array and hand it to single, which
// writes the attributes, one element and the ending. Polylines and splines write their own
// streams, since their length depends on the record, and check the coordinate lists before reading
// them. Points also build their own, because the marker has to join the attributes. The feature
// functions keep no state and set written to a word count only once the stream is complete.
constexpr int32_t kPoint = 2 + kPlane;
constexpr int32_t kLine = 5 + kPlane;
constexpr int32_t kPolyline = 6 + kPlane;
constexpr int32_t kCircle = 10 + kPlane;
constexpr int32_t kArc = 11 + kPlane;
constexpr int32_t kEllipse = 12 + kPlane;
constexpr int32_t kEllipseArc = 13 + kPlane;
constexpr int32_t kBezierOpen = 16 + kPlane;
constexpr int32_t kBezierClosed = 17 + kPlane;

// The angle unit the file format's elliptic arcs were always converted with.
constexpr double kEllipseArcPi = 3.1415926535;

template <typename R>
const R& as(const void* record)
{
    return *static_cast<const R*>(record);
}

// A figure of one element (code, payload) in the frame.
int32_t single(int32_t layer, int32_t colour, int32_t lineType, int32_t width, int32_t code, const double* payload,
               int32_t count, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    *written = 0;
    Out out(stream, capacity);
    int32_t n = 0;
    // open reports in n how many attribute words it wrote, and close needs the same number to end
    // them.
    if (const int32_t r = open(out, layer, colour, lineType, width, cell, &n)) return r;
    // One header word plus the payload; a line with 4 values needs 5 words.
    if (!out.fits(1 + count)) return 1;
    out.header(code, count);
    for (int32_t i = 0; i < count; ++i) out.value(payload[i]);
    if (close(out, n) != 0) return 1;
    *written = out.used();
    return 0;
}

// Both coordinate lists hold at least n doubles.
bool listsHold(const SxfArray& xs, const SxfArray& ys, int32_t n)
{
    if (n < 0) return false;
    if (n == 0) return true;
    // Both lists must be present and long enough: a count of 3 with lists of 3 and 2 is refused. A
    // count of 0 passes even with null lists.
    return xs.data && ys.data && xs.count >= n && ys.count >= n;
}

// Makes no range check, so listsHold has to succeed first for the same count.
double at(const SxfArray& a, int32_t i) { return static_cast<const double*>(a.data)[i]; }

}  // namespace

extern "C" {

// Codes 1 to 7 go through the table and any other code gives kind 1. Only kind 15 has a rotated
// form: code 6 gives 15, or 16 when rotated.
int32_t bkiMarkerKind(int32_t code, int32_t rotated, int32_t* kind)
{
    static constexpr int32_t kKinds[7] = {3, 4, 1, 2, 0, 15, 5};
    *kind = (code >= 1 && code <= 7) ? kKinds[code - 1] : 1;
    if (*kind == 15 && rotated) *kind = 16;
    return 0;
}

int32_t bkiPoint(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    const auto& r = as<SxfPointMarkerRecord>(record);
    *written = 0;
    *cell = layerCell(r.layer);
    int32_t n = 0;
    // Written at word 2, before the two opening words, because the count in the second one depends
    // on n.
    if (bkiAttr(r.colour, 0, 0, stream + 2, capacity - 2, &n) != 0) return 2;
    // Two opening words, n attribute words and two marker words. The point itself is checked
    // further down.
    if (n + 4 > capacity) return 1;
    int32_t kind = 0;
    // The angle is not stored; it only selects the rotated marker when it is above 90.
    bkiMarkerKind(r.marker, r.angle > 90.0 ? 1 : 0, &kind);
    Out out(stream, capacity);
    out.header(kAttrPush, 1);
    // The count covers the marker's two words too, so the push is written even when there are no
    // attributes. close gets the same n + 2.
    out.pair(n + 2, 0);
    out.skip(n);
    out.header(kMarker, 1);
    putIntFloat(out.at(), kind, static_cast<float>(2.5 * r.scale));
    out.skip(1);
    if (!out.fits(3)) return 1;
    out.header(kPoint, 2);
    out.value(r.x);
    out.value(r.y);
    if (close(out, n + 2) != 0) return 1;
    *written = out.used();
    return 0;
}

int32_t bkiLine(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    const auto& r = as<SxfLineRecord>(record);
    const double p[4] = {r.x1, r.y1, r.x2, r.y2};
    return single(r.layer, r.colour, r.lineType, r.lineWidth, kLine, p, 4, cell, stream, capacity, written);
}

int32_t bkiPoly(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    const auto& r = as<SxfPolylineRecord>(record);
    *written = 0;
    Out out(stream, capacity);
    int32_t n = 0;
    if (const int32_t e = open(out, r.layer, r.colour, r.lineType, r.lineWidth, cell, &n)) return e;
    // Tested before any coordinate is read; a count that the lists do not cover gives 3.
    if (!listsHold(r.xs, r.ys, r.count)) return 3;
    // Computed in 64 bits, so that doubling a very large count cannot overflow before the test.
    if (!out.fits(1 + 2 * static_cast<int64_t>(r.count))) return 1;
    out.header(kPolyline, 2 * r.count);
    for (int32_t i = 0; i < r.count; ++i) {
        out.value(at(r.xs, i));
        out.value(at(r.ys, i));
    }
    if (close(out, n) != 0) return 1;
    *written = out.used();
    return 0;
}

int32_t bkiCircle(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    const auto& r = as<SxfCircleRecord>(record);
    // The first pair is the point at angle 0, then come the centre and the radius. Centre (10, 5)
    // with radius 2 gives 12, 5, 10, 5, 2, 1.
    const double p[6] = {r.cx + r.radius, r.cy, r.cx, r.cy, r.radius, 1.0};
    return single(r.layer, r.colour, r.lineType, r.lineWidth, kCircle, p, 6, cell, stream, capacity, written);
}

int32_t bkiArc(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    const auto& r = as<SxfArcRecord>(record);
    const double s = m_a6fdr(r.start), e = m_a6fdr(r.end);
    // Start point, end point and centre, then the radius, whose sign carries the direction:
    // direction 1 makes it negative, any other value leaves it as it is.
    const double p[8] = {r.cx + r.radius * std::cos(s),
                         r.cy + r.radius * std::sin(s),
                         r.cx + r.radius * std::cos(e),
                         r.cy + r.radius * std::sin(e),
                         r.cx,
                         r.cy,
                         r.direction == 1 ? -r.radius : r.radius,
                         1.0};
    return single(r.layer, r.colour, r.lineType, r.lineWidth, kArc, p, 8, cell, stream, capacity, written);
}

int32_t bkiEllipse(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    const auto& r = as<SxfEllipseRecord>(record);
    const double t = m_a6fdr(r.angle);
    const double c = std::cos(t), s = std::sin(t);
    // The first point is the end of the rx axis after turning by the angle; c and s store that
    // axis as a unit direction.
    const double p[9] = {r.cx + r.rx * c, r.cy + r.rx * s, r.cx, r.cy, r.rx, r.ry, c, s, 1.0};
    return single(r.layer, r.colour, r.lineType, r.lineWidth, kEllipse, p, 9, cell, stream, capacity, written);
}

int32_t bkiEllArc(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    const auto& r = as<SxfEllipseArcRecord>(record);
    const auto radians = [](double degrees) { return degrees * kEllipseArcPi / 180.0; };
    const double a = radians(r.start), b = radians(r.end), t = radians(r.angle);
    const double c = std::cos(t), s = std::sin(t);
    // Start and end are parameters of the ellipse, not angles seen from its centre. With rx 4 and
    // ry 2, a start of 45 degrees gives (2.83, 1.41), which lies at about 27 degrees. The points
    // are computed in the ellipse's own axes and then turned by t and moved to the centre.
    const double u1 = r.rx * std::cos(a), v1 = r.ry * std::sin(a);
    const double u2 = r.rx * std::cos(b), v2 = r.ry * std::sin(b);
    const double p[11] = {r.cx + u1 * c - v1 * s,
                          r.cy + u1 * s + v1 * c,
                          r.cx + u2 * c - v2 * s,
                          r.cy + u2 * s + v2 * c,
                          r.cx,
                          r.cy,
                          r.direction != 0 ? -r.rx : r.rx,
                          r.ry,
                          c,
                          s,
                          1.0};
    return single(r.layer, r.colour, r.lineType, r.lineWidth, kEllipseArc, p, 11, cell, stream, capacity, written);
}

int32_t bkiSpline(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    const auto& r = as<SxfSplineRecord>(record);
    *written = 0;
    Out out(stream, capacity);
    int32_t n = 0;
    if (const int32_t e = open(out, r.layer, r.colour, r.lineType, r.lineWidth, cell, &n)) return e;
    if (!out.fits(3)) return 1;
    if (!listsHold(r.xs, r.ys, r.count)) return 3;
    const int32_t points = r.count;
    // Neighbouring segments share an end point in the record: 7 points make 2 segments of 4.
    const int32_t segments = (points - 1) / 3;
    // A joint is every third point except the first and the last. It is written twice, so that
    // each segment has its own four points.
    const auto isJoint = [&](int32_t i) { return i != 0 && i != points - 1 && i % 3 == 0; };
    int64_t joints = 0;
    for (int32_t i = 0; i < points; ++i) joints += isJoint(i) ? 1 : 0;
    // With 7 points, point 3 is the only joint: 14 + 2 = 16 words. The header counts 18, with the
    // two words ahead of the points included.
    const int64_t pointWords = 2 * static_cast<int64_t>(points) + 2 * joints;
    if (!out.fits(3 + pointWords)) return 1;
    out.header(r.open != 0 ? kBezierOpen : kBezierClosed, static_cast<int32_t>(2 + pointWords));
    out.value(1.0);
    out.pair(segments, 0);
    for (int32_t i = 0; i < points; ++i) {
        // The count must agree with the joints added up above, because the header has already been
        // written with that total.
        for (int32_t k = isJoint(i) ? 2 : 1; k > 0; --k) {
            out.value(at(r.xs, i));
            out.value(at(r.ys, i));
        }
    }
    if (close(out, n) != 0) return 1;
    *written = out.used();
    return 0;
}
}
