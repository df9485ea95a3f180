// Reading curve elements and expanding Bezier curves for the curve queries.
#include <cstring>

#include "curve_internal.h"
#include "db/stream.h"
#include "graphics/expand.h"
#include "hlwa6/distance.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"

namespace kv::shape::curve {
namespace {

constexpr int32_t kExpansionDoubles = 300000;
// A curve is followed at least twice as finely as its own setting asks.
constexpr double kFinestAccuracy = 0.5;

}  // namespace

Element read(const double* h)
{
    Element e;
    if (!h) {
        e.code = -1;
        return e;
    }
    // A header code above 10000 marks the 2D form: 10006 reads as code 6 with dim 2, a plain 6 as
    // code 6 with dim 3, so the queries can switch on one set of codes.
    const int32_t code = kv::db::headerCode16(h), count = kv::db::headerCount(h);
    e.words = h;
    e.code = code > 10000 ? code - 10000 : code;
    e.dim = code > 10000 ? 2 : 3;
    e.count = count;
    if (count < 0) e.code = -1;
    return e;
}

void pointAt(const Element& e, int32_t i, int32_t stride, double* out)
{
    const double* p = e.words + 1 + static_cast<int64_t>(i) * stride;
    out[0] = p[0];
    out[1] = p[1];
    out[2] = e.dim == 3 ? p[2] : 0.0;
}

// The caller needs an open work level and must finish with polyline before that level closes,
// because polyline->words points into the work area taken here.
int32_t expandBezier(const Element& e, Element* polyline)
{
    if (e.count < 1 || e.count >= kExpansionDoubles) return 4;
    double* copy = nullptr;
    double* out = nullptr;
    if (m_adgwbd(e.count + 1, &copy) != 0 || m_adgwbd(kExpansionDoubles, &out) != 0) return 3;
    std::memcpy(copy, e.words, sizeof(double) * (static_cast<size_t>(e.count) + 1));
    // The first payload word is the accuracy setting. It is capped in the copy, so the curve
    // itself stays unchanged: 2.0 becomes 0.5, while 0.1 stays.
    if (copy[1] > kFinestAccuracy) copy[1] = kFinestAccuracy;
    int32_t written = 0;
    if (agExpand(copy, e.count + 1, out, kExpansionDoubles, &written) != 0 || written < 1) return 4;
    Element p = read(out);
    // The header word and its payload must lie within what was written, or later point reads would
    // run past the expansion.
    if ((p.code != 6 && p.code != 8) || p.count + 1 > written) return 4;
    *polyline = p;
    return 0;
}

double eps()
{
    double e = 0;
    m_a6z7eg(&e);
    return e;
}

double distance2(const double* a, const double* b, int32_t dim)
{
    double d2 = 0;
    m_a6bdpp2(dim, a, b, &d2);
    return d2;
}

double distance(const double* a, const double* b, int32_t dim)
{
    double d = 0;
    m_a6bdpp(dim, a, b, &d);
    return d;
}

}  // namespace kv::shape::curve
