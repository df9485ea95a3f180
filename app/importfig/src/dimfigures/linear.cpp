// The linear dimension-line record (10140) of an imported rotated or aligned
// dimension block.
#include <cmath>

#include "common.h"
#include "hlwa6/segment.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "importfig/dimfigure.h"

namespace {

using namespace kv::importfig;
using kv::db::EC;
using kv::db::headerCode16;
using kv::db::to2DCode;

// A vector of no length comes back unchanged, so the result is not always of length 1.
Vec2 unit(Vec2 v)
{
    const double l = std::hypot(v.x, v.y);
    return l > 0 ? v * (1 / l) : v;
}

// Whether x lies on the infinite line through p along d.
bool onLine(Vec2 x, Vec2 p, Vec2 d)
{
    // A failed test counts as not on the line.
    const double pt[2] = {x.x, x.y}, line[4] = {p.x, p.y, p.x + d.x, p.y + d.y};
    int32_t pos = -9;
    return quiet([&] { return m_a6bcn1(pt, line, &pos); }) == 0 && pos == 0;
}

// The direction of the line record of the block on whose line p10 lies:
// with a measurement, the first of that length; else the longest.
bool alignedDirection(const double* stream, int32_t n, Vec2 p10, double measurement, Vec2* dir)
{
    bool found = false;
    double best = 0;
    walkBlock(stream, n, [&](const double* h, int64_t words) {
        if (headerCode16(h) != to2DCode(EC::Segment) || words < 5) return true;
        const Vec2 a = pointAt(h + 1), b = pointAt(h + 3);
        const double length2 = dot(b - a, b - a);
        // A segment of no length has no direction, so it is dropped before the line test.
        if (length2 <= 0 || !onLine(p10, a, b - a)) return true;
        if (measurement > 0) {
            // The tolerance applies to squared lengths, so it tightens as lines grow: at a
            // measurement of 100 the length may differ by about 0.005.
            if (std::fabs(length2 - measurement * measurement) < 1.0) {
                *dir = unit(b - a);
                found = true;
                return false;
            }
            return true;
        }
        // The strict comparison keeps the first of several equally long lines.
        if (length2 > best) {
            best = length2;
            *dir = unit(b - a);
            found = true;
        }
        return true;
    });
    return found;
}

// The extension line at p13: its record's two points, as the walk finds it.
struct ExtensionLine {
    bool found = false;
    Vec2 a, b;
};

// With known set, e and c are only read, and a line must run along e to be accepted. Otherwise the
// first suitable line sets both. An open polyline is judged by its first two points.
ExtensionLine extensionAt(const double* stream, int32_t n, Vec2 p13, Vec2 lineDir, Vec2* e, double* c, Vec2 normal,
                          bool known)
{
    ExtensionLine x;
    walkBlock(stream, n, [&](const double* h, int64_t words) {
        const int32_t code = headerCode16(h);
        if ((code != to2DCode(EC::Segment) && code != to2DCode(EC::OpenPolyline)) || words < 5) return true;
        const Vec2 a = pointAt(h + 1), b = pointAt(h + 3);
        Vec2 v;
        // v points towards the end that lies within one unit of p13.
        if (dot(a - p13, a - p13) <= 1.0) v = a - b;
        else if (dot(b - p13, b - p13) <= 1.0) v = b - a;
        else return true;
        if (known) {
            // As e has length 1, k is how far the line strays sideways over its whole length; more
            // than 0.1 rejects it.
            const double k = cross(*e, v);
            if (k * k > 0.01) return true;
        } else {
            const double v2 = dot(v, v);
            if (v2 <= 0) return true;
            // Dividing by v2 turns this into the squared sine of the angle to the dimension line,
            // so lines within about 5.7 degrees of it are passed over.
            const double k = cross(lineDir, v);
            if (k * k / v2 <= 0.01) return true;  // along the dimension line
            *e = v * (1 / std::sqrt(v2));
            *c = dot(*e, normal);
            // Turning e to the normal's side keeps c from being negative, which fixes the signs of
            // the distances divided by it later.
            if (*c < 0) *e = *e * -1, *c = -*c;
        }
        x.found = true;
        x.a = a;
        x.b = b;
        return false;
    });
    return x;
}

}  // namespace

extern "C" int32_t m_a8RST(const double* stream, int32_t n, const double* points, double angle, double measurement,
                           double* out, int32_t outCapacity, int32_t* outCount)
{
    kv::WorkLevel level("m_a8RST");
    BlockText text;
    if (!stream || !points || !out || !outCount || n < 1 || !firstText(stream, n, &text)) return kv::fail(2);
    // The largest precision over the block's texts.
    int32_t decimals = 0;
    // The precision comes from all texts, while the value check below still reads the number of
    // the first one.
    walkBlock(stream, n, [&](const double* h, int64_t words) {
        BlockText t;
        if (readText(h, words, &t)) decimals = std::max(decimals, decimalsOf(t));
        return true;
    });
    const Vec2 p13 = pointAt(points), p14 = pointAt(points + 2), p10 = pointAt(points + 4);
    Vec2 lineDir, normal;
    // A negative angle means that none is given: the direction is then looked for among the
    // block's lines, and the text's own axes serve as the last resort.
    if (angle >= 0) {
        lineDir = {std::cos(angle), std::sin(angle)};
        normal = {-lineDir.y, lineDir.x};
    } else if (alignedDirection(stream, n, p10, measurement, &lineDir)) {
        normal = {-lineDir.y, lineDir.x};
    } else {
        lineDir = text.xAxis;
        normal = text.yAxis;
    }
    const bool on13 = onLine(p13, p10, lineDir), on14 = onLine(p14, p10, lineDir);
    Vec2 e;
    double c = 0;
    double extOffset = 0;
    // When both origins lie on the dimension line there is no extension direction to find; c stays
    // 0 and hasE turns false.
    if (!(on13 && on14)) {
        bool known = false;
        if (!on14) {
            // p14 is off the line here, so it differs from p10 and the vector between them has a
            // length.
            e = unit(p10 - p14);
            c = dot(e, normal);
            if (c < 0) e = e * -1, c = -c;
            known = c != 0;
        }
        const ExtensionLine x = extensionAt(stream, n, p13, lineDir, &e, &c, normal, known);
        if (!on13 && x.found && c != 0) {
            const Vec2 far = dot(x.b - p13, x.b - p13) > dot(x.a - p13, x.a - p13) ? x.b : x.a;
            // Dividing by c turns the distance across the dimension line into a length along the
            // extension line: 4 across with c = 0.8 gives 5.
            extOffset = std::fabs(dot(far - p10, normal) / c);
        }
    }
    const bool hasE = c != 0;
    const double textGap = dot(text.origin - p10, normal) + heightShare(text.align, text.height);
    // The dimension line's ends for the terminator analysis.
    Vec2 end = p13;
    // The second end is where the extension through p13 meets the dimension line; if that crossing
    // fails, p13 itself is used.
    if (hasE) {
        const double p[2] = {p10.x, p10.y}, d[2] = {lineDir.x, lineDir.y}, q[2] = {p13.x, p13.y}, ed[2] = {e.x, e.y};
        double x[2] = {p13.x, p13.y};
        int32_t kind = 0;
        if (quiet([&] { return m_a6bcc1v(p, d, q, ed, x, &kind); }) == 0) end = {x[0], x[1]};
    }
    const Terminators term = analyse(140, stream, n, p10, end, lineDir, hasE ? &e : nullptr);

    const int32_t k = text.e;
    std::vector<double> r = recordStart(to2DCode(140), k + 32, text);
    const Vec2 extDir = hasE ? e : normal;
    r[size_t(k + 8)] = extOffset;
    r[size_t(k + 9)] = textGap;
    r[size_t(k + 10)] = intFloatWord(term.kind, term.size1);
    r[size_t(k + 11)] = floatIntWord(term.size2, decimals);
    r[size_t(k + 12)] = p10.x, r[size_t(k + 13)] = p10.y;
    r[size_t(k + 14)] = lineDir.x, r[size_t(k + 15)] = lineDir.y;
    r[size_t(k + 16)] = extDir.x, r[size_t(k + 17)] = extDir.y;
    const Vec2 origins[2] = {p13, p14};
    // Two entries of 7 words start at k + 18 and k + 25 and fill the record exactly to its k + 32
    // words.
    for (int32_t i = 0; i < 2; ++i) {
        double* entry = r.data() + k + 18 + 7 * i;
        entry[0] = origins[i].x, entry[1] = origins[i].y;
        // The signed length along e from the origin to the dimension line: an origin 6 below the
        // line with c = 0.6 gives 10.
        entry[2] = hasE ? -dot(origins[i] - p10, normal) / c : 0.0;
        entry[3] = intsWord(1, 1);
        entry[4] = 0.0;
        entry[5] = text.origin.x, entry[6] = text.origin.y;
    }
    int32_t mode = 1;
    double stored = 0;
    valueCheck(text, decimals, std::fabs(p14.x - p13.x), &mode, &stored);
    // These two words are entry[3] and entry[4] of the first entry, so they must be written after
    // the loop, which would otherwise put its defaults over them.
    r[size_t(k + 21)] = intsWord(mode, 1);
    r[size_t(k + 22)] = stored;
    return writeOutput(r, term, out, outCapacity, outCount);
}
