// Point marker geometry and the refresh of stored face normals.
#include <cmath>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "engine/engine.h"
#include "graphics/faces.h"
#include "graphics/outlines.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using Words = std::vector<double>;

// Takes x, y pairs and stores three words per point with z 0, so four corners give a header count
// of 12 and 13 words in all. The list needs an even number of values, because the loop steps by
// two.
void polyline(Words& w, std::initializer_list<double> xy)
{
    w.push_back(kv::db::makeHeader(8, static_cast<int32_t>(xy.size() / 2 * 3)));
    for (auto p = xy.begin(); p != xy.end(); p += 2) w.insert(w.end(), {p[0], p[1], 0.0});
}
void segment(Words& w, double x1, double y1, double x2, double y2)
{
    w.insert(w.end(), {kv::db::makeHeader(5, 6), x1, y1, 0.0, x2, y2, 0.0});
}
// The element just written becomes the vertex list of a face 26.
void fill(Words& w, size_t from)
{
    // The count is worked out before the insertion and includes the wrapped element's own header:
    // a square of 13 words gets a face header with count 13 and becomes 14 words. Everything from
    // that position to the end goes into the face, so call this before adding another element.
    w.insert(w.begin() + static_cast<std::ptrdiff_t>(from),
             kv::db::makeHeader(26, static_cast<int32_t>(w.size() - from)));
}

// A circle's point list; false when the conversion fails.
bool circle(Words& w, double x, double y, double radius, double factor)
{
    const double c[12] = {kv::db::makeHeader(10, 11), x + radius, y, 0, x, y, 0, radius, 0, 0, 1, factor};
    // One element per curve: at a higher curve-keeping level the circle
    // would stay a circle record and the marker draw nothing usable.
    kv::engine::KeepOption keep(8, 1);
    std::vector<double> points(4096);
    int32_t written = 0;
    // A failed conversion appends nothing, but elements added to w earlier stay; the caller has to
    // discard them.
    if (agOutlineToPointElement(c, 12, points.data(), static_cast<int32_t>(points.size()), &written) != 0) return false;
    w.insert(w.end(), points.begin(), points.begin() + written);
    return true;
}

// Filled markers share the outline of their open twin and wrap it afterwards: 6 fills 0, 1 fills
// 4, 9 fills 7 and 10 fills 8.
bool shape(int32_t type, double S, double x, double y, Words& w)
{
    const double r = static_cast<float>(S) / 2.0f;
    const double h = 1.25 * S, q = S / std::sqrt(3.0);
    switch (type) {
    case 0:
    case 6:
        polyline(w, {x - r, y - r, x + r, y - r, x + r, y + r, x - r, y + r});
        if (type == 6) fill(w, 0);
        return true;
    case 11: {
        polyline(w, {x - r, y - r, x + r, y - r, x + r, y + r, x - r, y + r});
        // Remembers where the dot starts, so the fill covers the small circle and leaves the
        // square an outline.
        const size_t at = w.size();
        if (!circle(w, x, y, r / 4, 0.1)) return false;
        fill(w, at);
        return true;
    }
    case 4:
    case 1:
        if (!circle(w, x, y, r, -20)) return false;
        if (type == 1) fill(w, 0);
        return true;
    case 13: return circle(w, x, y, r, -20) && circle(w, x, y, r / 2, -20);
    case 2:
        segment(w, x - r, y, x + r, y);
        segment(w, x, y + r, x, y - r);
        return true;
    case 5:
        segment(w, x - r, y - r, x + r, y + r);
        segment(w, x - r, y + r, x + r, y - r);
        return true;
    case 7:
    case 9:
        // The tip lies on the marked point itself and the body hangs 1.25 S below it; types 8 and
        // 10 mirror this above the point.
        polyline(w, {x, y, x - S / 2, y - h, x + S / 2, y - h});
        if (type == 9) fill(w, 0);
        return true;
    case 8:
    case 10:
        polyline(w, {x, y, x + S / 2, y + h, x - S / 2, y + h});
        if (type == 10) fill(w, 0);
        return true;
    case 12:
        // Each arm pair is drawn as three dashes, leaving gaps between r / 4 and r / 2 on both
        // sides of the centre.
        segment(w, x - r, y, x - r / 2, y);
        segment(w, x - r / 4, y, x + r / 4, y);
        segment(w, x + r / 2, y, x + r, y);
        segment(w, x, y + r, x, y + r / 2);
        segment(w, x, y + r / 4, x, y - r / 4);
        segment(w, x, y - r / 2, x, y - r);
        return true;
    // With height S and base 2q = 2S / sqrt(3) the triangle is equilateral; the marked point sits
    // at half its height.
    case 15: polyline(w, {x, y + r, x - q, y - r, x + q, y - r}); return true;
    case 16: polyline(w, {x, y - r, x + q, y + r, x - q, y + r}); return true;
    default: {
        // The cosine and sine of 30 degrees times r give three lines crossing at 60 degrees, a
        // six-armed star. Type numbers without a case of their own also get it.
        const double c = 0.8660254037844386 * r, s = 0.5 * r;
        segment(w, x, y + r, x, y - r);
        segment(w, x + c, y + s, x - c, y - s);
        segment(w, x + c, y - s, x - c, y + s);
        return true;
    }
    }
}

bool faceNormal(const double* e, double* normal)
{
    // The first word packs the vertex layout and the number of vertex words, not of vertices,
    // hence the division by the words per vertex. An unlisted layout returns false.
    const int32_t kind = kv::db::lowInt(e + 1);
    const int32_t v = kv::db::highInt(e + 1);
    const double* p = e + 2;
    switch (kind) {
    case 8: return m_a6pnr3(p, v / 3, normal) == 0;
    case 9: return m_a6pnr6(p, v / 6, normal) == 0;
    case 14: return m_a6pnrx(p, v / 5, 5, normal) == 0;
    case 15: return m_a6pnrx(p, v / 8, 8, normal) == 0;
    default: return false;
    }
}

}  // namespace

// The shape is built whole in a local list and copied once it is known to fit, so a failure leaves
// out untouched and written at 0. The point's x and y are read; the marker is drawn at z 0.
extern "C" KV_EXPORT int32_t agMarkerShape(const double* marker, const double* point, double* out, int32_t capacity,
                                           int32_t* written)
{
    *written = 0;
    if (headerCode16(marker) != 71 || headerCount(marker) < 1) return kv::fail(1);
    const int32_t type = kv::db::lowInt(marker + 1);
    const float size = kv::db::highFloat(marker + 1);
    // Refuses zero and negative sizes, and NaN too, because the comparison is negated.
    if (!(size > 0)) return kv::fail(1);
    if (capacity < 1) return kv::fail(2);
    Words w;
    if (!shape(type, size, point[0], point[1], w)) return kv::fail(2);
    if (w.size() > static_cast<size_t>(capacity)) return kv::fail(2);
    std::memcpy(out, w.data(), w.size() * sizeof(double));
    *written = static_cast<int32_t>(w.size());
    return 0;
}

// Works in place and leaves the stream's length as it is. A count that is negative or runs past
// the end stops the walk, with the normals refreshed so far kept.
extern "C" KV_EXPORT void agFaceNormals(double* stream, int32_t count)
{
    for (int64_t pos = 0; pos < count;) {
        double* e = stream + pos;
        const int32_t code = headerCode16(e);
        const int32_t n = headerCount(e);
        if (n < 0 || pos + int64_t{n} + 1 > count) return;
        if (code == 35 || code == 38 || code == 48 || code == 156 || code == 157) {
            // Steps over the header word alone, so the words that follow it are walked as elements
            // and faces among them are reached.
            pos += 1;
            continue;
        }
        if ((code == 25 || code == 65) && n >= 4) {
            const int32_t v = kv::db::highInt(e + 1);
            double normal[3];
            // The normal follows the packed word and v vertex words, so n must be at least v + 4:
            // for v 12 it sits in words 14 to 16. It is computed into a local first, and a failure
            // keeps the stored one.
            if (v >= 0 && int64_t{v} + 4 <= n && faceNormal(e, normal)) std::memcpy(e + 2 + v, normal, sizeof normal);
        }
        pos += int64_t{n} + 1;
    }
}
