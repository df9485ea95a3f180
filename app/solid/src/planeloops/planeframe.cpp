// The plane frame of a coplanar 3D figure (a8tm3) and the figure taken into
// that frame's 2D coordinates (a8Stream3To2).
#include "hlwa6/coordsys.h"
#include "hlwa6/plane.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "loopkernel.h"
#include "solid/planeloops.h"

namespace kv::solid::loops {
namespace {

// What the search of a8tm3 found so far.
struct FrameSearch {
    double o[3] = {0, 0, 0}, p[3] = {1, 0, 0}, z[3] = {0, 0, 1};
    bool haveZ = false, havePoints = false;
    const double* firstWithPoint = nullptr;
};

void copy3(double* to, const double* from) { std::memcpy(to, from, 3 * sizeof(double)); }

// The unit normal of n points stride doubles apart; false when none.
bool pointsNormal(const double* pts, int32_t n, int32_t stride, double* z)
{
    if (n < 3) return false;
    StatusKeeper keep;
    return m_a6pnrx(pts, n, stride, z) == 0;
}

// Walks the element at h (inside [h, end)); true when the frame is fixed
// (the ellipse case writes it at once into frame).
bool searchElement(const double* h, const double* end, FrameSearch& f, double* frame, int depth)
{
    const int32_t code = codeAt(h), n = countAt(h);
    const double* v = h + 1;
    auto setPoints = [&](const double* o, const double* p) {
        copy3(f.o, o);
        copy3(f.p, p);
        f.havePoints = true;
        if (!f.firstWithPoint) f.firstWithPoint = h;
    };
    switch (code) {
    case 25:
    case 26:
    case 22:
    case 23:
    case 35: {
        if (code == 25 && n >= 4 && !f.haveZ) {
            copy3(f.z, v + n - 3);
            f.haveZ = true;
        }
        const double* inner = v;
        const double* innerEnd = h + 1 + n - (code == 25 ? 3 : 0);
        while (inner < innerEnd && depth < kMaxNesting) {
            if (!fits(inner, innerEnd - inner, 0)) return false;
            if (searchElement(inner, innerEnd, f, frame, depth + 1)) return true;
            if (f.havePoints) return false;
            inner += recordWords(inner);
        }
        return false;
    }
    case 5:
    case 6:
    case 8:
    case 14:
    case 15: {
        const int32_t stride = code == 14 ? 5 : code == 15 ? 8 : 3;
        const int32_t pts = n / stride;
        if (pts < 2) return false;
        if (!f.haveZ) {
            if (!pointsNormal(v, pts, stride, f.z)) {
                if (!f.firstWithPoint) f.firstWithPoint = h;
                return false;
            }
            f.haveZ = true;
        }
        setPoints(v, v + stride);
        return false;
    }
    case 11:
        if (n < 13) return false;
        if (!f.haveZ) copy3(f.z, v + 10), f.haveZ = true;
        setPoints(v + 6, v);
        return false;
    case 10:
    case 124:
        if (n < 10) return false;
        if (!f.haveZ) copy3(f.z, v + 7), f.haveZ = true;
        setPoints(v + 3, v);
        return false;
    case 16:
    case 17: {
        if (n < 2 + 12) return false;
        const double* c = v + 2;
        if (!f.haveZ) {
            StatusKeeper keep;
            if (m_a6pnr3P4(c, c + 3, c + 6, c + 9, f.z) != 0) {
                if (!f.firstWithPoint) f.firstWithPoint = h;
                return false;
            }
            f.haveZ = true;
        }
        setPoints(c, c + 3);
        return false;
    }
    case 12:
    case 13: {
        const int32_t at = code == 12 ? 3 : 6;  // centre
        if (n < at + 11) return false;
        const double* z = f.haveZ ? f.z : v + at + 8;
        m_a6tmxz(v + at, v + at + 5, z, frame);
        return true;
    }
    default:
        (void)end;
        return false;
    }
}

}  // namespace
}  // namespace kv::solid::loops

using namespace kv::solid;
using namespace kv::solid::loops;

extern "C" KV_EXPORT int32_t a8tm3(const double* stream, int32_t words, double* frame)
{
    // An empty stream, or one without points, keeps the identity frame.
    m_a6tmi3(frame);
    if (!stream) return 0;
    FrameSearch f;
    // The first top-level element that gives two points; attribute brackets
    // are passed over.
    const double* h = stream;
    for (int64_t pos = 0; pos < words; pos += recordWords(stream + pos)) {
        if (!fits(stream, words, pos)) return kv::fail(2);
        h = stream + pos;
        if (codeAt(h) == 137 || codeAt(h) == 138) continue;
        if (searchElement(h, h + recordWords(h), f, frame, 0)) return 0;
        if (f.havePoints) break;
    }
    if (!f.havePoints) {
        // Nothing with two points: the frame stays the identity (status 2).
        return kv::fail(2);
    }
    if (!f.haveZ) {
        kv::WorkLevel level("a8tm3");
        const double* first = f.firstWithPoint ? f.firstWithPoint : h;
        const int32_t words = static_cast<int32_t>(recordWords(first));
        double* pts = nullptr;
        if (takeDoubles(3 * int64_t(words + 1), &pts)) return kv::fail(10);
        int32_t stride = 3, count = 0;
        if (const int32_t st = services().flattenOutlinePoints(first, words, &stride, pts, 3 * (words + 1), &count); st != 0)
            return kv::fail(st);
        StatusKeeper keep;
        if (m_a6pnrx(pts, count, stride, f.z) != 0) f.z[0] = 0, f.z[1] = 0, f.z[2] = 1;
    }
    m_a6tm3z(f.o, f.p, f.z, frame);
    return 0;
}

namespace {

// Converts [s, s + n) into out; recursive through faces and composites.
int32_t toPlane(const double* frame, const double* s, int64_t n, double* out, int64_t room, int64_t* w, int depth)
{
    if (depth > kMaxNesting) return kv::fail(2);
    for (int64_t pos = 0; pos < n;) {
        if (!fits(s, n, pos)) return kv::fail(2);
        const double* h = s + pos;
        const int32_t code = codeAt(h), c = countAt(h);
        const double* v = h + 1;
        pos += recordWords(h);
        auto open = [&](int32_t values) -> double* {
            if (*w + 1 + values > room) return nullptr;
            double* o = out + *w;
            o[0] = header(code + 10000, values);
            *w += 1 + values;
            return o + 1;
        };
        // The sign of a radius seen from the frame's side of the plane.
        auto localZ = [&](const double* normal) {
            double l[3];
            m_a6tr3v(frame, normal, 1, l);
            return l[2];
        };
        switch (code) {
        case 25:
        case 26:
        case 22:
        case 23:
        case 35: {
            const int64_t at = *w;
            if (at + 1 > room) return kv::fail(1);
            *w += 1;
            const int32_t inner = code == 25 ? c - 3 : c;
            if (inner < 0) return kv::fail(2);
            if (const int32_t st = toPlane(frame, v, inner, out, room, w, depth + 1)) return st;
            out[at] = header(code == 25 ? 10026 : code + 10000, static_cast<int32_t>(*w - at - 1));
            break;
        }
        case 5:
        case 6:
        case 8: {
            const int32_t pts = c / 3;
            double* o = open(2 * pts);
            if (!o) return kv::fail(1);
            m_a6tr32(frame, v, pts, o);
            break;
        }
        case 11:
        case 10:
        case 124: {
            // Points, then the radius, the unit normal and one more value; the
            // radius turns sign when the curve is seen from the back.
            const int32_t pts = code == 11 ? 3 : 2;
            if (c < 3 * pts + 5) return kv::fail(2);
            double* o = open(2 * pts + 2);
            if (!o) return kv::fail(1);
            m_a6tr32(frame, v, pts, o);
            const double r = v[3 * pts];
            o[2 * pts] = r * localZ(v + 3 * pts + 1) < 0 ? -r : r;
            o[2 * pts + 1] = v[3 * pts + 4];
            break;
        }
        case 12:
        case 13: {
            const int32_t pts = code == 12 ? 2 : 3;
            if (c < 3 * pts + 9) return kv::fail(2);
            double* o = open(code == 12 ? 9 : 11);
            if (!o) return kv::fail(1);
            if (m_a6tr32a(frame, v, pts, o) != 0) return kv::fail(2);
            const double* e = v + 3 * (pts - 1);  // centre
            double* oe = o + 2 * (pts - 1);
            const double r1 = e[3];
            // The ellipse keeps its own rule: its first radius turns when
            // the normal agrees with the frame.
            oe[2] = r1 * localZ(e + 8) > 0 ? -r1 : r1;
            oe[3] = e[4];
            m_a6tr32v(frame, e + 5, 1, oe + 4);
            oe[6] = e[11];
            break;
        }
        case 16:
        case 17: {
            if (c < 2) return kv::fail(2);
            const int32_t pts = (c - 2) / 3;
            double* o = open(2 + 2 * pts);
            if (!o) return kv::fail(1);
            o[0] = v[0];
            o[1] = v[1];
            m_a6tr32(frame, v + 2, pts, o + 2);
            break;
        }
        default:
            break;
        }
    }
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t a8Stream3To2(const double* frame, const double* in, int32_t nIn, double* out,
                                          int32_t room, int32_t* written)
{
    int64_t w = 0;
    const int32_t st = toPlane(frame, in, nIn, out, room, &w, 0);
    *written = static_cast<int32_t>(w);
    return st;
}
