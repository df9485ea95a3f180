// Position of a 2D stream relative to a closed polygon: wholly inside,
// wholly outside, or across.
//
// Invariants
//  - The first element whose class differs from those before it, or that
//    touches the boundary, ends the walk with "across".
//  - A face whose outline lies outside the polygon but surrounds it is
//    across: when the boxes overlap, a point inside the polygon is tested
//    against the face's outline.
//  - The kernel's scratch for each edge clip is given back after the clip,
//    so a long stream does not pile it up.
#include <cmath>

#include "contact_internal.h"
#include "hlwa6/box.h"
#include "hlwa6/clip.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/plane.h"
#include "hlwad/worklevel.h"
#include "solid/contact.h"
#include "graphics/api.h"

namespace kv::solid::contact {
namespace {

constexpr int64_t kCrossings = 1000;
constexpr int32_t kOutlinePoints = 100000;

enum Running { Nothing = 0, In = -1, Out = 1 };
enum Result { Outside = 0, Across = 1, InsideAll = 2 };

struct Polygon {
    const double* points;
    int32_t n;
    const double* box;
};

struct PolygonWalk {
    Polygon poly;
    GrowingBuffer crossings;
    double eps;
};

// The class of one edge: In, Out, or 0 for across; a status through st.
int32_t edgeClass(PolygonWalk& w, const double* a, const double* b, int32_t& st)
{
    const double seg[4] = {a[0], a[1], b[0], b[1]};
    int32_t doubles = 0;
    for (;;) {
        int32_t s = 0;
        {
            kv::WorkLevel scratch("a8kc2dc");
            s = m_a6lcr3(w.poly.points, w.poly.n, w.poly.box, seg, w.crossings.data(), w.crossings.capacity(), &doubles);
        }
        if (s == 0) break;
        if (s != 1) {
            st = s;
            return 0;
        }
        if (w.crossings.grow(kCrossings) != 0) {
            st = 10;
            return 0;
        }
    }
    if (doubles == 0) return Out;
    if (doubles != 4) return 0;
    const double* part = w.crossings.data();
    const double e2 = w.eps * w.eps;
    const bool same = dist2(part, a, 2) <= e2 && dist2(part + 2, b, 2) <= e2;
    const bool reversed = dist2(part, b, 2) <= e2 && dist2(part + 2, a, 2) <= e2;
    return same || reversed ? In : 0;
}

int32_t walk(PolygonWalk& w, const double* s, int64_t words, int32_t& result, int depth);

// A face's outline as bare 2D points: the polyline's own or the engine's
// approximation into the work level. Nullptr when it has none.
const double* outlinePoints(const double* outline, int32_t& n)
{
    const int32_t code = codeAt(outline), count = countAt(outline);
    if (code == 10008 || code == 10006) {
        n = count / 2;
        return outline + 1;
    }
    double* area = nullptr;
    if (takeDoubles(kOutlinePoints, &area) != 0) return nullptr;
    int32_t doubles = 0;
    if (quiet([&] { return kv::graphics::api().agstol2d(outline, count + 1, area, kOutlinePoints, &doubles); }) != 0)
        return nullptr;
    n = doubles / 2;
    return area;
}

// Whether a face that lies outside the polygon surrounds it.
bool faceSurrounds(const PolygonWalk& w, const double* face)
{
    if (countAt(face) < 1) return false;
    const double* outline = face + 1;
    if (countAt(outline) < 0 || recordWords(outline) > countAt(face)) return false;
    kv::WorkLevel level("a8kc2df");
    int32_t n = 0;
    const double* pts = outlinePoints(outline, n);
    if (!pts || n < 3) return false;
    double faceBox[4];
    m_a6lsq(pts, n, faceBox);
    int32_t overlap = 0;
    m_a6lclf(faceBox, w.poly.box, &overlap);
    if (!overlap) return false;
    double area = 0, inner[2];
    if (quiet([&] { return m_a6par(w.poly.points, w.poly.n, &area); }) != 0) return false;
    if (quiet([&] { return m_a6gpinloop(w.poly.points, w.poly.n, w.poly.box, area, inner); }) != 0) return false;
    int32_t cls = 1;
    if (quiet([&] { return m_a6lcp2(inner, pts, n, faceBox, &cls); }) != 0) return false;
    return cls != 1;
}

// Folds one element's class into the running class; false when the walk
// ends with "across".
bool fold(int32_t cls, int32_t& running)
{
    if (cls == 0) return false;
    if (running != Nothing && running != cls) return false;
    running = cls;
    return true;
}

int32_t walk(PolygonWalk& w, const double* s, int64_t words, int32_t& result, int depth)
{
    if (depth > kMaxNesting) return kv::fail(2);
    int32_t running = Nothing;
    result = Across;
    for (int64_t pos = 0; pos < words;) {
        if (!fits(s, words, pos)) return kv::fail(2);
        const double* h = s + pos;
        const int32_t code = codeAt(h), count = countAt(h);
        const double* p = h + 1;
        int64_t next = pos + recordWords(h);
        int32_t cls = Nothing;
        switch (code) {
        case 10002: {
            if (count < 2) break;
            int32_t c = 1;
            if (const int32_t st = quiet([&] { return m_a6lcp2(p, w.poly.points, w.poly.n, w.poly.box, &c); }); st != 0)
                return kv::fail(st);
            cls = c == -1 ? In : c == 1 ? Out : 0;
            if (!fold(cls, running)) return 0;
            break;
        }
        case 10005: case 10006: case 10008: {
            const int32_t n = count / 2;
            const bool closing = code == 10008 && n > 1 && !samePoint(p, p + 2 * (n - 1), 2);
            for (int32_t i = 0; i + 1 < n || (closing && i + 1 == n); ++i) {
                const double* a = p + 2 * i;
                const double* b = i + 1 < n ? p + 2 * (i + 1) : p;
                int32_t st = 0;
                cls = edgeClass(w, a, b, st);
                if (st != 0) return kv::fail(st);
                if (!fold(cls, running)) return 0;
            }
            break;
        }
        case 10026: {
            int32_t inner = 0;
            if (const int32_t st = walk(w, p, count, inner, depth + 1); st != 0) return st;
            cls = inner == InsideAll ? In : inner == Outside ? Out : 0;
            if (cls == Out && faceSurrounds(w, h)) cls = 0;
            if (!fold(cls, running)) return 0;
            break;
        }
        case 10035: case 10038: case 10048: case 10022: case 10023:
            next = pos + 1;
            break;
        case 10154:
            next = pos + 5;
            break;
        default:
            break;
        }
        pos = next;
    }
    result = running == In ? InsideAll : Outside;
    return 0;
}

}  // namespace
}  // namespace kv::solid::contact

extern "C" KV_EXPORT int32_t a8kc2d(const double* stream, int32_t words, const double* polygon, int32_t n,
                                    const double* box, int32_t* result)
{
    using namespace kv::solid::contact;
    kv::WorkLevel level("a8kc2d");
    PolygonWalk w{{polygon, n, box}, {}, kv::solid::kernelEps()};
    if (w.crossings.start(kCrossings) != 0) return kv::fail(10);
    int32_t r = 0;
    if (const int32_t st = walk(w, stream, words < 0 ? 0 : words, r, 0); st != 0) return st;
    *result = r;
    return 0;
}

extern "C" KV_EXPORT int32_t a8kc2dBox(const double* stream, int32_t words, const double* polygon, int32_t n,
                                       int32_t* result)
{
    double box[4];
    m_a6lsq(polygon, n, box);
    return a8kc2d(stream, words, polygon, n, box, result);
}
