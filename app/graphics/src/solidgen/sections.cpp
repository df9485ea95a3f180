// Column and beam sections: the round, pipe and angle outlines drawn here
// at the element's own chord tolerance, the others handed to the section
// outlines of the expansion engine; the section face around an outline.
#include <cmath>
#include <vector>

#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "graphics/outlines.h"
#include "graphics/solids.h"
#include "hlwaz/status.h"
#include "solidgen.h"

namespace kv::solidgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The chord tolerance put back on every way out.
class ChordTolerance {
public:
    explicit ChordTolerance(double factor) : kept_(real(100)) { real(100) = real(101) * factor; }
    ~ChordTolerance() { real(100) = kept_; }
    ChordTolerance(const ChordTolerance&) = delete;
    ChordTolerance& operator=(const ChordTolerance&) = delete;

private:
    double kept_;
};

// The chord count of an arc, 0 when it passes the most points an arc is
// flattened into.
int32_t chords(double radius, double sweep)
{
    int32_t n = 0;
    agArcSegCount(radius, sweep, &n);
    return n >= kAgArcPointsMost ? 0 : std::max(n, 1);
}

// Whether an outline of n points fits in capacity words: the arcs are
// known by their counts before a point is made.
bool fits(int32_t capacity, int64_t n) { return int64_t{capacity} >= 3 * n + 4 && 3 * n + 3 <= INT32_MAX; }

// n + 1 points of the arc about (cx, cy) from angle a0 turning by sweep.
void arc(std::vector<double>& xy, double cx, double cy, double r, double a0, double sweep, int32_t n)
{
    for (int32_t i = 0; i <= n; ++i) {
        const double a = a0 + sweep * i / n;
        xy.push_back(cx + r * std::cos(a));
        xy.push_back(cy + r * std::sin(a));
    }
}

// The fixed words each kind reads (after the header).
int32_t fixedWords(int32_t code)
{
    switch (code) {
    case 119:
    case 120: return 16;
    case 194: return 17;
    case 210:
    case 211: return 18;
    default: return 0;
    }
}

int32_t sectionOutline(const double* e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const int32_t code = code32(e);
    const int32_t fixed = fixedWords(code);
    if (fixed == 0) {
        if ((code >= 117 && code <= 122) || (code >= 191 && code <= 212))
            return agSectionOutline(e, out, capacity, written);
        return 3;
    }
    if (countOf(e) < fixed) return 5;
    const double* O = e + 1;
    const double* U = e + 4;
    const double* V = e + 7;
    const double* w = e + 13;
    double du = 0, dv = 0, factor = 1;
    std::vector<double> xy;
    switch (code) {
    case 119:
    case 120: {
        du = w[1], dv = w[2], factor = w[3];
        if (code == 120) dv -= w[0];
        const ChordTolerance tol(factor);
        const int32_t n = chords(w[0], 2 * kPi);
        if (n == 0) return 2;
        if (!fits(capacity, n)) return 1;
        arc(xy, 0, 0, w[0], 0, 2 * kPi, n);
        xy.resize(xy.size() - 2);  // the closing copy comes at the end
        break;
    }
    case 194: {
        const double r = w[0] / 2, t = w[1];
        du = w[2], dv = w[3], factor = w[4];
        const ChordTolerance tol(factor);
        const int32_t no = chords(r, 2 * kPi), ni = chords(r - t, 2 * kPi);
        if (no == 0 || ni == 0) return 2;
        if (!fits(capacity, int64_t{no} + ni + 2)) return 1;
        arc(xy, 0, 0, r, 0, 2 * kPi, no);
        arc(xy, 0, 0, r - t, 0, -2 * kPi, ni);
        break;
    }
    default: {
        const double h = w[0], l = w[1], t = w[2];
        du = w[3], dv = w[4], factor = w[5];
        const ChordTolerance tol(factor);
        const int32_t n = chords(t, kPi / 2);
        if (n == 0) return 2;
        if (!fits(capacity, (code == 211 ? 2 : 1) * (1 + 3 * (int64_t{n} + 1)))) return 1;
        xy.insert(xy.end(), {0, 0});
        arc(xy, l - t, 0, t, 0, kPi / 2, n);
        arc(xy, 2 * t, 2 * t, t, -kPi / 2, -kPi / 2, n);
        arc(xy, 0, h - t, t, 0, kPi / 2, n);
        if (code == 211) {
            xy.insert(xy.end(), {0, 0});
            arc(xy, 0, h - t, t, kPi / 2, kPi / 2, n);
            arc(xy, -2 * t, 2 * t, t, 0, -kPi / 2, n);
            arc(xy, t - l, 0, t, kPi / 2, kPi / 2, n);
        }
        break;
    }
    }
    const int64_t N = int64_t(xy.size() / 2);
    if (!fits(capacity, N)) return 1;
    double origin[3];
    for (int32_t c = 0; c < 3; ++c) origin[c] = O[c] + du * U[c] + dv * V[c];
    out[0] = header(8, static_cast<int32_t>(3 * N + 3));
    for (int64_t i = 0; i <= N; ++i) {
        const int64_t k = i == N ? 0 : i;
        for (int32_t c = 0; c < 3; ++c) out[1 + 3 * i + c] = origin[c] + xy[2 * k] * U[c] + xy[2 * k + 1] * V[c];
    }
    *written = static_cast<int32_t>(3 * N + 4);
    return 0;
}

int32_t sectionFace(const double* e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (countOf(e) < 12) return 5;
    const int32_t reserved = outlineMode() != 0 ? 0 : 1;
    if (capacity < reserved) return 1;
    int32_t w = 0;
    if (const int32_t s = sectionOutline(e, out + reserved, capacity - reserved, &w)) return s;
    if (boxMode() != 0) {
        double box[6];
        if (const int32_t s = agBoxElements3(out + reserved, w, box, 1)) return s;
        if (boxMode() == 2) return 0;
    }
    if (reserved == 0) {
        *written = w;
        return 0;
    }
    if (int64_t{w} + 4 > capacity) return 1;
    const double* A1 = e + 4;
    const double* A2 = e + 7;
    const double* A3 = e + 10;
    double cross[3];
    cross3(A1, A2, cross);
    const double sign = dot3(A3, cross) >= 0 ? 1.0 : -1.0;
    for (int32_t c = 0; c < 3; ++c) out[1 + w + c] = sign * A3[c];
    out[0] = header(25, w + 3);
    *written = w + 4;
    return 0;
}

int32_t status(int32_t s) { return s ? kv::fail(s) : 0; }

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

int32_t agsSectionOutline(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return status(sectionOutline(element, out, capacity, written));
}

int32_t agsSectionFace(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return status(sectionFace(element, out, capacity, written));
}
