// Volume, surface area, length and centroid of figures.
//
// Invariants
//  - A polyhedron's volume is the sum of the pyramids over its faces, taken
//    from a reference vertex of the polyhedron itself (its first face's first
//    vertex), never from the origin: a solid far from the origin keeps its
//    digits.
//  - At most 10 nesting levels are open; the walk ends before opening an
//    eleventh.
//  - Each expansion takes its buffer in a level of its own and closes it
//    before the walk goes on; the chord tolerance changed for it is back as
//    found afterwards.
//  - The sums always hold what was reached, also on failure.
#include <array>
#include <cmath>

#include "hlwa6/plane.h"
#include "hlwad/worklevel.h"
#include "solid/measure.h"
#include "../common/solid_internal.h"
#include "graphics/api.h"

namespace kv::solid {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr int64_t kExpansionBuffer = 3000000;
constexpr int kMaxLevels = 10;

enum Class : uint8_t { None = 0, Curve = 1, Surface = 2, Solid = 3, Container = 4 };

template <size_t N>
constexpr std::array<uint8_t, N> classTable(bool twin)
{
    std::array<uint8_t, N> t{};
    for (int c : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 20, 22, 23, 55}) t[c] = Curve;
    for (int c : {25, 26, 27, 28, 29, 30, 36, 37, 38, 56, 57, 58, 59, 60, 61, 62, 107, 117, 118, 119, 121, 122, 124})
        t[c] = Surface;
    for (int c : {31, 32, 33, 34, 39, 105, 106, 108, 109, 125, 126, 127, 128}) t[c] = Solid;
    t[35] = t[48] = Container;
    if (twin) {
        for (int c : {40, 41, 54, 116, 130, 134, 136}) t[c] = Surface;
        for (int c : {104, 123, 213}) t[c] = Solid;
        t[68] = Container;
    }
    return t;
}
constexpr auto kTwinClasses = classTable<218>(true);
constexpr auto kCentroidClasses = classTable<130>(false);

template <size_t N>
int classOf(const std::array<uint8_t, N>& table, int32_t code)
{
    const int32_t kind = kindOf(code);
    return kind >= 0 && kind < static_cast<int32_t>(N) ? int{table[static_cast<size_t>(kind)]} : int{None};
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const double* a) { return std::sqrt(dot(a, a)); }

// One open nesting level: where it ends, what it skips then, and the
// polyhedron state it saved.
struct Level {
    int64_t end = 0;
    int64_t skip = 0;
    bool polyhedron = false;
    bool inside = false;
    bool haveReference = false;
    double reference[3] = {};
};

struct PolyState {
    bool inside = false;
    bool haveReference = false;
    double reference[3] = {};
    // The polyhedron's first face vertex is the apex of its pyramids.
    void takeReference(const double* p)
    {
        if (haveReference) return;
        for (int i = 0; i < 3; ++i) reference[i] = p[i];
        haveReference = true;
    }
};

// A face's stored normal (25, 65 with room for it after the vertex block of
// vw words), else the unit of its area vector av of length a.
void faceNormal(const double* h, int64_t vw, const double* av, double a, double* n)
{
    if (codeAt(h) != 26 && countAt(h) >= vw + 3) {
        for (int i = 0; i < 3; ++i) n[i] = h[recordWords(h) - 3 + i];
    } else {
        for (int i = 0; i < 3; ++i) n[i] = av[i] / a;
    }
}

class LevelStack {
public:
    // False when an eleventh level would open.
    bool open(int64_t end, int64_t skip, bool polyhedron, PolyState& state)
    {
        if (n_ == kMaxLevels) return false;
        Level& l = levels_[n_++];
        l = Level{end, skip, polyhedron, state.inside, state.haveReference, {}};
        for (int i = 0; i < 3; ++i) l.reference[i] = state.reference[i];
        return true;
    }
    // Closes the levels that end at or before pos; the position moves past
    // what a closed level skips.
    void closeReached(int64_t& pos, PolyState& state)
    {
        while (n_ > 0 && pos >= levels_[n_ - 1].end) {
            const Level& l = levels_[--n_];
            if (l.polyhedron) {
                state.inside = l.inside;
                state.haveReference = l.haveReference;
                for (int i = 0; i < 3; ++i) state.reference[i] = l.reference[i];
            } else {
                pos += l.skip;
            }
        }
    }

private:
    std::array<Level, kMaxLevels> levels_{};
    int n_ = 0;
};

// The record expanded into primitives (chord tolerance at most 10) and
// handed to measure(words, count); its level is closed afterwards. 0, 10
// when the buffer cannot be had, or measure's status; a failing expansion
// measures nothing.
template <class Measure>
int32_t measureExpansion(const double* h, Measure measure)
{
    kv::WorkLevel level("a8clvo");
    double* buffer = nullptr;
    if (takeDoubles(kExpansionBuffer, &buffer) != 0) return kv::fail(10);
    int32_t written = 0;
    int32_t status = 0;
    {
        RealOptionScope chord(101);
        chord.atMost(10.0);
        status = quiet([&] {
            return kv::graphics::api().agExpand(h, static_cast<int32_t>(recordWords(h)), buffer,
                                                static_cast<int32_t>(kExpansionBuffer), &written);
        });
    }
    if (status != 0 || written <= 0) return 0;
    return measure(buffer, written);
}

// The vertex block of a face record (its word 1) as a stream of its own;
// nullptr when the face has none.
const double* vertexBlock(const double* face, int64_t& words)
{
    if (countAt(face) < 1) return nullptr;
    const double* v = face + 1;
    words = recordWords(v);
    if (countAt(v) < 0 || words > countAt(face)) return nullptr;
    return v;
}

// The axis of a circular-based prism: the member after the base must be a
// segment or an open polyline of two points.
bool axisOf(const double* s, int64_t end, int64_t pos, double* axis)
{
    if (!fits(s, end, pos)) return false;
    const double* a = s + pos;
    const int32_t code = codeAt(a);
    if ((code != 5 && code != 6) || countAt(a) != 6) return false;
    for (int i = 0; i < 3; ++i) axis[i] = a[4 + i] - a[1 + i];
    return true;
}

// ---- volume, area and length --------------------------------------------------

struct Sums {
    double volume = 0, area = 0, length = 0;
};

int32_t twinWalk(const double* s, int64_t words, Sums& sums);

// A solid with a circular base (prisms, cones, extrusions, sweeps): false
// when its structure is another.
bool circularSolid(const double* h, Sums& sums)
{
    const int32_t kind = kindOf(codeAt(h));
    const int64_t end = recordWords(h);
    if (!fits(h, end, 1)) return false;
    const double* base = h + 1;
    double r = 0, n[3] = {};
    const int32_t baseCode = codeAt(base);
    if ((baseCode == 25 || baseCode == 65 || baseCode == 26) && countAt(base) >= 1 && codeAt(base + 1) == 10 &&
        countAt(base + 1) >= 10 && countedFits(2, countAt(base + 1), 1, countAt(base))) {
        r = h[9];
        // The face's normal when it stores one, else the circle's.
        const double* normal = baseCode == 26 ? base + 2 + 7 : base + recordWords(base) - 3;
        for (int i = 0; i < 3; ++i) n[i] = normal[i];
    } else if ((baseCode == 119 || baseCode == 120) && countAt(base) >= 13) {
        r = h[14];
        for (int i = 0; i < 3; ++i) n[i] = h[11 + i];
    } else {
        return false;
    }
    double axis[3];
    if (!axisOf(h, end, 1 + recordWords(base), axis)) return false;
    const double height = dot(axis, n);
    const double b = kPi * r * r;
    if (kind == 126) {
        sums.area += b + std::fabs(kPi * r * height);
        sums.volume += std::fabs(b * height / 3);
    } else {
        sums.area += 2 * b + std::fabs(2 * kPi * r * height);
        sums.volume += std::fabs(b * height);
    }
    return true;
}

// A height solid over a face: false when its first member is not a face.
bool heightSolidTwin(const double* h, Sums& sums)
{
    const int64_t end = recordWords(h);
    if (!fits(h, end, 1) || end < 6) return false;
    const double* face = h + 1;
    const int32_t fc = codeAt(face);
    if (fc != 25 && fc != 65 && fc != 26) return false;
    int64_t vw = 0;
    const double* v = vertexBlock(face, vw);
    if (!v) return false;
    double av[3] = {};
    if (quiet([&] { return a6lgs3(v, static_cast<int32_t>(vw), av); }) != 0) return false;
    const double a = norm(av);
    if (a == 0) return false;
    double perimeter = 0;
    if (a8clen(v, static_cast<int32_t>(vw), &perimeter) == 10) return false;
    const double* d = h + end - 4;
    const double height = d[3] * dot(av, d) / a;
    sums.area += 2 * a + std::fabs(perimeter * height);
    sums.volume += std::fabs(a * height);
    return true;
}

int32_t twinWalk(const double* s, int64_t words, Sums& sums)
{
    LevelStack levels;
    PolyState poly;
    for (int64_t pos = 0;;) {
        levels.closeReached(pos, poly);
        if (pos >= words) break;
        if (!fits(s, words, pos)) break;
        const double* h = s + pos;
        const int32_t code = codeAt(h), kind = kindOf(code);
        int64_t next = pos + recordWords(h);
        switch (kind) {
        case 25: case 65: case 26: {
            int64_t vw = 0;
            const double* v = vertexBlock(h, vw);
            if (!v) break;
            if (codeAt(v) < 10001) {
                double av[3] = {};
                if (quiet([&] { return a6lgs3(v, static_cast<int32_t>(vw), av); }) != 0) break;
                const double a = norm(av);
                sums.area += a;
                if (poly.inside && a > 0) {
                    const double* first = v + 1;
                    poly.takeReference(first);
                    double n[3];
                    faceNormal(h, vw, av, a, n);
                    const double rel[3] = {first[0] - poly.reference[0], first[1] - poly.reference[1],
                                           first[2] - poly.reference[2]};
                    sums.volume += a * dot(n, rel) / 3;
                }
            } else {
                double a = 0;
                if (quiet([&] { return a6lgs2(v, static_cast<int32_t>(vw), &a); }) == 0) sums.area += std::fabs(a);
            }
            break;
        }
        case 128:
            if (countAt(h) >= 7) {
                const double r = h[7];
                sums.area += 4 * kPi * r * r;
                sums.volume += std::fabs(4 * kPi * r * r * r / 3);
            }
            break;
        case 39:
            if (!levels.open(next, 0, true, poly)) return kv::fail(10);
            poly.inside = true;
            poly.haveReference = false;
            next = pos + 1;
            break;
        case 130: case 134: case 136: case 150:
        case 146: {
            const int64_t at = pos + (kind == 146 ? 1 : 2);
            if (at >= next || !fits(s, next, at)) break;
            const int64_t regionEnd = at + recordWords(s + at);
            if (!levels.open(regionEnd, next - regionEnd, false, poly)) return kv::fail(10);
            next = at;
            break;
        }
        case 35: case 38: case 48: case 68:
            next = pos + 1;
            break;
        default: {
            if (kind == 108 && heightSolidTwin(h, sums)) break;
            if ((kind == 125 || kind == 126 || kind == 32 || kind == 37 || kind == 41) && circularSolid(h, sums))
                break;
            const int cls = classOf(kTwinClasses, code);
            if (cls == Curve) {
                double l = 0;
                const int32_t st = a8clen(h, static_cast<int32_t>(recordWords(h)), &l);
                sums.length += l;
                if (st == 10) return 10;
            } else if (cls == Surface || cls == Solid) {
                const int32_t st = measureExpansion(h, [&](const double* e, int32_t w) {
                    Sums inner;
                    const int32_t st = twinWalk(e, w, inner);
                    sums.volume += inner.volume, sums.area += inner.area, sums.length += inner.length;
                    return st;
                });
                if (st != 0) return kv::fail(10);
            }
        }
        }
        pos = next;
    }
    return 0;
}

// ---- centroid ------------------------------------------------------------------

struct Moments {
    double volume = 0, area = 0;
    double mv[3] = {}, ms[3] = {};
};

int32_t centroidWalk(const double* s, int64_t words, Moments& m, int32_t& status);

// Area vector, a point of the plane and the centroid of a face's vertex
// block; false when the kernel rejects it or its format is another.
enum class FaceArea { Done, Rejected, Other };
FaceArea faceArea(const double* v, double* av, double* point, double* centroid)
{
    const int32_t vc = codeAt(v), count = countAt(v);
    const double* p = v + 1;
    switch (vc) {
    case 10:
    case 12: {
        if (count < (vc == 10 ? 10 : 14)) return FaceArea::Rejected;
        const double area = vc == 10 ? kPi * p[6] * p[6] : std::fabs(kPi * p[6] * p[7]);
        const double* normal = p + (vc == 10 ? 7 : 11);
        const double len = norm(normal);
        if (len == 0) return FaceArea::Rejected;
        for (int i = 0; i < 3; ++i) {
            av[i] = area * normal[i] / len;
            point[i] = centroid[i] = p[3 + i];
        }
        return FaceArea::Done;
    }
    case 8:
    case 9: {
        const int32_t stride = vc == 8 ? 3 : 6;
        const int32_t n = count / stride;
        const int32_t st = quiet([&] {
            if (vc == 8) return m_a6par3(p, n, av) != 0 ? 1 : m_a6pcg3(p, n, centroid);
            return m_a6par6(p, n, av) != 0 ? 1 : m_a6pcg6(p, n, centroid);
        });
        if (st != 0) return FaceArea::Rejected;
        for (int i = 0; i < 3; ++i) point[i] = p[i];
        return FaceArea::Done;
    }
    default:
        return FaceArea::Other;
    }
}

void addVolume(Moments& m, double v, const double* c)
{
    m.volume += v;
    for (int i = 0; i < 3; ++i) m.mv[i] += v * c[i];
}
void addArea(Moments& m, double a, const double* c)
{
    m.area += a;
    for (int i = 0; i < 3; ++i) m.ms[i] += a * c[i];
}

// A height solid over a face: false when its first member is not a face or
// the base cannot be measured.
bool heightSolid(const double* h, Moments& m)
{
    const int64_t end = recordWords(h);
    if (!fits(h, end, 1)) return false;
    const double* face = h + 1;
    const int32_t fc = codeAt(face);
    if (fc != 25 && fc != 65 && fc != 26) return false;
    const int64_t after = 1 + recordWords(face);
    if (after + 4 > end) return false;
    const double* d = h + after;
    const double height = d[3];
    int64_t vw = 0;
    const double* v = vertexBlock(face, vw);
    if (!v) return false;
    double av[3], point[3], c[3];
    if (faceArea(v, av, point, c) != FaceArea::Done) return false;
    const double vol = std::fabs(norm(av) * height);
    // The centroid of a prism lies halfway up its axis above the base's.
    double centre[3];
    for (int i = 0; i < 3; ++i) centre[i] = c[i] + d[i] * height / 2;
    addVolume(m, vol, centre);
    return true;
}

int32_t centroidWalk(const double* s, int64_t words, Moments& m, int32_t& status)
{
    LevelStack levels;
    PolyState poly;
    for (int64_t pos = 0;;) {
        levels.closeReached(pos, poly);
        if (pos >= words || !fits(s, words, pos)) break;
        const double* h = s + pos;
        const int32_t code = codeAt(h), kind = kindOf(code);
        int64_t next = pos + recordWords(h);
        bool byClass = false;
        switch (kind) {
        case 25: case 65: case 26: {
            int64_t vw = 0;
            const double* v = vertexBlock(h, vw);
            if (!v || is2D(code) || codeAt(v) > 10000) break;
            double av[3], point[3], c[3];
            const FaceArea fa = faceArea(v, av, point, c);
            if (fa == FaceArea::Other) {
                byClass = true;
                break;
            }
            if (fa == FaceArea::Rejected) break;
            const double a = norm(av);
            if (a == 0) break;
            if (!poly.inside) {
                addArea(m, a, c);
                break;
            }
            poly.takeReference(point);
            double n[3];
            faceNormal(h, vw, av, a, n);
            const double* r = poly.reference;
            const double rel[3] = {point[0] - r[0], point[1] - r[1], point[2] - r[2]};
            const double v3 = a * dot(n, rel) / 3;
            const double pc[3] = {r[0] + 0.75 * (c[0] - r[0]), r[1] + 0.75 * (c[1] - r[1]), r[2] + 0.75 * (c[2] - r[2])};
            addVolume(m, v3, pc);
            break;
        }
        case 128:
            if (countAt(h) >= 7) addVolume(m, std::fabs(4 * kPi * h[7] * h[7] * h[7] / 3), h + 4);
            break;
        case 39:
            if (!levels.open(next, 0, true, poly)) {
                status = 3;
                return kv::fail(3);
            }
            poly.inside = true;
            poly.haveReference = false;
            next = pos + 1;
            break;
        case 35: case 38: case 48:
            next = pos + 1;
            break;
        default:
            byClass = !(kind == 108 && heightSolid(h, m));
        }
        if (byClass) {
            const int cls = classOf(kCentroidClasses, code);
            if (cls == Surface || cls == Solid) {
                const int32_t st = measureExpansion(h, [&](const double* e, int32_t w) {
                    Moments inner;
                    int32_t innerStatus = 0;
                    const int32_t st = centroidWalk(e, w, inner, innerStatus);
                    if (cls == Surface) {
                        m.area += inner.area;
                        for (int i = 0; i < 3; ++i) m.ms[i] += inner.ms[i];
                    } else {
                        m.volume += inner.volume;
                        for (int i = 0; i < 3; ++i) m.mv[i] += inner.mv[i];
                    }
                    return st;
                });
                if (st != 0) {
                    status = st;
                    return st;
                }
            }
        }
        pos = next;
    }
    return 0;
}

int32_t centroidOf(const double* stream, int32_t words, double* area, double* volume, double* centroid)
{
    Moments m;
    int32_t status = 0;
    const int32_t st = centroidWalk(stream, words < 0 ? 0 : words, m, status);
    *area = m.area;
    *volume = 0;
    if (st != 0) return kv::fail(st);
    if (m.volume > 0) {
        *volume = m.volume;
        for (int i = 0; i < 3; ++i) centroid[i] = m.mv[i] / m.volume;
    } else if (m.area > 0) {
        for (int i = 0; i < 3; ++i) centroid[i] = m.ms[i] / m.area;
    } else {
        return kv::fail(2);
    }
    return 0;
}

}  // namespace
}  // namespace kv::solid

extern "C" KV_EXPORT int32_t a8clvoTwin(const double* stream, int32_t words, double* volume, double* area,
                                        double* length)
{
    kv::solid::Sums sums;
    const int32_t status = kv::solid::twinWalk(stream, words < 0 ? 0 : words, sums);
    *volume = sums.volume, *area = sums.area, *length = sums.length;
    return status;
}

extern "C" KV_EXPORT int32_t a8clvo(const double* stream, int32_t words, double* area, double* volume,
                                    double* centroid)
{
    return kv::solid::centroidOf(stream, words, area, volume, centroid);
}

extern "C" KV_EXPORT int32_t a8clvoVolume(const double* stream, int32_t words, double* volume, double* centroid)
{
    double area = 0;
    return kv::solid::centroidOf(stream, words, &area, volume, centroid);
}
