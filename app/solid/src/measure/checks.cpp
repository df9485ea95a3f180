// Normal direction check of planar elements, the rectangle test of a point
// list and the distance of a point from one element.
//
// Invariants
//  - No payload word is read beyond its record's count: a record too short
//    for the word a kind keeps its normal in is passed over (normal check),
//    is no rectangle, or is refused with 2 (distance).
//  - a8bd1's approximation level is closed on every exit.
#include <cmath>

#include "hlwa6/distance.h"
#include "hlwa6/plane.h"
#include "hlwad/worklevel.h"
#include "solid/kinds.h"
#include "solid/measure.h"
#include "../common/solid_internal.h"

namespace kv::solid {
namespace {

// ---- normal check ---------------------------------------------------------------

// The skip flag of a kind the check examines; 0 for other kinds.
int32_t normalFlag(int32_t code)
{
    switch (code) {
    case 44: case 47: case 140: case 141: case 142: case 143: case 149:
        return 1;
    case 10: case 11:
        return 2;
    case 12: case 13:
        return 4;
    case 25:
        return 8;
    case 130: case 134: case 136: case 150:
        return 16;
    default:
        return 0;
    }
}

// The normal of a record of an examined kind; false when the record is too
// short for it or its outline has no area vector.
bool normalOf(const double* h, double* n)
{
    const int32_t code = codeAt(h), count = countAt(h);
    auto at = [&](int64_t word) {
        if (word < 1 || word + 2 > count) return false;
        for (int i = 0; i < 3; ++i) n[i] = h[word + i];
        return true;
    };
    switch (code) {
    case 149:
        return count >= 2 && countAt(h + 2) >= 0 && at(12 + int64_t{countAt(h + 2)});
    case 10: case 11: case 12: case 13:
        // The unit normal comes before the curve's roughness word.
        return at(count - 3);
    case 25:
        return at(count - 2);
    case 130: case 134: case 136: case 150: {
        if (count < 2) return false;
        const double* member = h + 2;
        const int64_t memberCount = countAt(member);
        if (memberCount < 0 || 2 + memberCount > count) return false;
        if (codeAt(member) == 25) {
            if (memberCount < 3) return false;
            for (int i = 0; i < 3; ++i) n[i] = member[memberCount - 2 + i];
            return true;
        }
        return quiet([&] { return a6lgs3(h + 3, static_cast<int32_t>(memberCount), n); }) == 0;
    }
    default:  // texts and dimension lines
        return count >= 1 && countAt(h + 1) >= 0 && at(11 + int64_t{countAt(h + 1)});
    }
}

int32_t normalCheck(int32_t flags, const double* d, const double* s, int64_t words, int depth)
{
    int32_t result = 0;
    for (int64_t pos = 0; pos < words;) {
        const double* h = s + pos;
        const int32_t code = codeAt(h);
        if (code == 137 || code == 138) {
            const int64_t span = bracketWords(s, words, pos);
            if (span < 1) break;
            pos += span;
            continue;
        }
        if (!fits(s, words, pos)) break;
        int64_t next = pos + recordWords(h);
        if (code == 38 || code == 39) {
            if (flags != 0) next = pos + 1;
        } else if (code == 35 || code == 48 || code == 49) {
            next = pos + 1;
        } else if (const int32_t flag = normalFlag(code); flag != 0) {
            double n[3];
            if ((flags & flag) == 0 && normalOf(h, n)) {
                const double c[3] = {d[1] * n[2] - d[2] * n[1], d[2] * n[0] - d[0] * n[2], d[0] * n[1] - d[1] * n[0]};
                result |= c[0] * c[0] + c[1] * c[1] + c[2] * c[2] <= 1.0e-10 ? 2 : 1;
            }
        } else if (code == 146 && countAt(h) >= 1 && depth < kMaxNesting) {
            const double* figure = h + 1;
            if (countAt(figure) >= 0 && recordWords(figure) <= countAt(h))
                result |= normalCheck(flags, d, figure, recordWords(figure), depth + 1);
        }
        pos = next;
    }
    return result;
}

// ---- distance -----------------------------------------------------------------------

constexpr int32_t kApproximation = 100000;

// A plane through a point of a face's outline (6 doubles: point, unit
// normal). 0, 2 for an outline without a usable normal, 10 no work array.
int32_t facePlane(const double* face, double* plane)
{
    const int32_t code = codeAt(face), count = countAt(face);
    if (count < 1) return 2;
    const double* outline = face + 1;
    const int32_t oc = codeAt(outline), ocount = countAt(outline);
    if (!countedFits(1, ocount, 1, count)) return 2;
    if (code == 25 && !countedFits(1 + 3, ocount, 1, count)) return 2;
    const int32_t outlineWords = ocount + 1;
    const double* points = nullptr;
    int32_t n = 0;
    kv::WorkLevel level("a8bd1");
    if (oc == 8) {
        points = outline + 1;
        n = ocount / 3;
    } else {
        double* area = nullptr;
        if (takeDoubles(kApproximation, &area) != 0) return 10;
        int32_t stride = 3, written = 0;
        if (quiet([&] { return services().flattenOutlinePoints(outline, outlineWords, &stride, area, kApproximation, &written); }) != 0 ||
            stride != 3 || written < 1)
            return 2;
        points = area;
        n = written;
    }
    if (n < 1) return 2;
    if (code == 25) {
        // The point taken is the last vertex of a plain outline, the first
        // approximated one otherwise; the normal is the stored one.
        const double* p = oc == 8 ? points + 3 * (n - 1) : points;
        for (int i = 0; i < 3; ++i) plane[i] = p[i], plane[3 + i] = face[count - 2 + i];
        return 0;
    }
    for (int i = 0; i < 3; ++i) plane[i] = points[i];
    if (quiet([&] { return m_a6pnr3(points, n, plane + 3); }) != 0) return 2;
    return 0;
}

int32_t distance(int32_t dim, const double* x, const double* h, double* out)
{
    const int32_t code = codeAt(h), count = countAt(h);
    const double* p = h + 1;
    if (dim == 2) {
        switch (code) {
        case 10005:
            if (count < 4) return 2;
            return quiet([&] { return m_a6bd1(2, x, p, out); }) == 0 ? 0 : 2;
        case 10006:
            if (count != 4) return 2;
            return quiet([&] { return m_a6bd1(2, x, p, out); }) == 0 ? 0 : 2;
        case 10002:
            if (count < 2) return 2;
            m_a6bdpp(2, x, p, out);
            return 0;
        default:
            return 2;
        }
    }
    switch (code) {
    case 5:
    case 6:
        if (code == 5 ? count < 6 : count != 6) return 2;
        return quiet([&] { return m_a6bd1(3, x, p, out); }) == 0 ? 0 : 2;
    case 2:
        if (count < 3) return 2;
        m_a6bdpp(3, x, p, out);
        return 0;
    case 24:
    case 25:
    case 26: {
        double plane[6];
        if (code == 24) {
            if (count < 6) return 2;
            for (int i = 0; i < 6; ++i) plane[i] = p[i];
        } else if (const int32_t st = facePlane(h, plane); st != 0) {
            return st;
        }
        double d = 0;
        m_a6pd1(plane, x, &d);
        *out = std::fabs(d);
        return 0;
    }
    default:
        return 2;
    }
}

}  // namespace
}  // namespace kv::solid

extern "C" KV_EXPORT void a8NormalCheck(int32_t flags, const double* direction, const double* stream, int32_t words,
                                        int32_t* result)
{
    *result = kv::solid::normalCheck(flags, direction, stream, words < 0 ? 0 : words, 0);
}

extern "C" KV_EXPORT void a8IsRect(const double* record, int32_t* result)
{
    using kv::solid::countAt;
    *result = 1;
    int32_t dim = 0, stride = 0;
    if (kv::solid::quiet([&] { return a8StrideOf(kv::solid::codeAt(record), &dim, &stride); }) != 0 || stride < dim)
        return;
    const double* p = record + 1;
    int32_t n = countAt(record) / stride;
    const double eps = kv::solid::kernelEps(), eps2 = eps * eps;
    auto pt = [&](int i) { return p + static_cast<int64_t>(i) * stride; };
    if (n == 5) {
        if (!kv::solid::samePoint(pt(4), pt(0), dim) && kv::solid::dist2(pt(4), pt(0), dim) >= eps2) return;
        n = 4;
    }
    if (n != 4) return;
    double side[4][3] = {};
    for (int s = 0; s < 4; ++s) {
        const double* a = pt(s);
        const double* b = pt((s + 1) % 4);
        double len2 = 0;
        for (int i = 0; i < dim; ++i) {
            side[s][i] = b[i] - a[i];
            len2 += side[s][i] * side[s][i];
        }
        const double len = std::sqrt(len2);
        if (len < eps) return;
        for (int i = 0; i < dim; ++i) side[s][i] /= len;
    }
    auto cosine = [&](int a, int b) { return side[a][0] * side[b][0] + side[a][1] * side[b][1] + side[a][2] * side[b][2]; };
    if (std::fabs(cosine(0, 1)) >= eps2) return;
    if (dim == 3) {
        const double* a = side[0];
        const double* b = side[1];
        const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        if (std::fabs(side[2][0] * c[0] + side[2][1] * c[1] + side[2][2] * c[2]) >= eps2) return;
    }
    if (std::fabs(cosine(1, 2)) >= eps2 || std::fabs(cosine(2, 3)) >= eps2) return;
    *result = 0;
}

extern "C" KV_EXPORT int32_t a8bd1(int32_t dimension, const double* point, const double* record, double* distance)
{
    const int32_t st = kv::solid::distance(dimension, point, record, distance);
    return st == 0 ? 0 : kv::fail(st);
}
