// The diameter and radius dimension-line records (10142, 10143) of imported
// diameter and radius dimension blocks, each embedding its circle.
#include <cmath>
#include <cstring>

#include "common.h"
#include "hlwa6/distance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "importfig/dimfigure.h"

namespace {

using namespace kv::importfig;
using kv::db::EC;
using kv::db::to2DCode;

// Both records share one layout of k + 22 words; diameter only decides which point is the centre,
// in what order the ends go to the analysis and which text position is kept.
int32_t build(bool diameter, const double* stream, int32_t n, const double* points, double* out, int32_t outCapacity,
              int32_t* outCount)
{
    BlockText text;
    if (!stream || !points || !out || !outCount || n < 1 || !firstText(stream, n, &text)) return kv::fail(2);
    const int32_t decimals = decimalsOf(text);
    const Vec2 p10 = pointAt(points), p15 = pointAt(points + 2), p11 = pointAt(points + 4);
    // A diameter text counts as centred whatever its own alignment, so heightShare gives half the
    // height, in step with the alignment byte 5 stored further down.
    const int32_t align = diameter ? 5 : text.align;
    // The gap from the text's origin as the block gives it to the chord; a
    // chord of no length gives none.
    double textGap = 0;
    {
        const double x[2] = {text.origin.x, text.origin.y}, segment[4] = {p10.x, p10.y, p15.x, p15.y};
        double d = 0;
        int32_t pos = 0;
        if (quiet([&] { return m_a6bd3(2, x, segment, &d, &pos); }) == 0) textGap = d + heightShare(align, text.height);
    }
    // For a radius the point on the circle, p15, goes first and the centre, p10, second.
    const Terminators term = diameter ? analyse(142, stream, n, p10, p15, text.xAxis, nullptr)
                                      : analyse(143, stream, n, p15, p10, text.xAxis, nullptr);
    const int32_t k = text.e;
    std::vector<double> r = recordStart(to2DCode(diameter ? 142 : 143), k + 22, text);
    if (diameter) {
        // The value text sits centred at the text's middle.
        reinterpret_cast<uint8_t*>(r.data() + 2)[2] = 5;
        // Replaces the text origin that recordStart copied into these two words.
        r[size_t(k + 2)] = p11.x, r[size_t(k + 3)] = p11.y;
    }
    const double d = std::hypot(p15.x - p10.x, p15.y - p10.y);
    r[size_t(k + 8)] = textGap;
    r[size_t(k + 9)] = intFloatWord(term.kind, term.size1);
    r[size_t(k + 10)] = floatIntWord(term.size2, decimals);
    r[size_t(k + 11)] = p15.x - p10.x, r[size_t(k + 12)] = p15.y - p10.y;
    r[size_t(k + 13)] = kv::db::makeHeader(to2DCode(EC::Circle), 6);
    // With p10 = (0, 0) and p15 = (10, 0), a diameter gives centre (5, 0) and radius 5, a radius
    // gives centre (0, 0) and radius 10.
    const Vec2 on = diameter ? p10 : p15, centre = diameter ? (p10 + p15) * 0.5 : p10;
    r[size_t(k + 14)] = on.x, r[size_t(k + 15)] = on.y;
    r[size_t(k + 16)] = centre.x, r[size_t(k + 17)] = centre.y;
    r[size_t(k + 18)] = diameter ? d / 2 : d;
    r[size_t(k + 19)] = 1.0;
    int32_t mode = 1;
    double stored = 0;
    // d is the full diameter in one case and the radius in the other, so the shown number compares
    // with it directly.
    valueCheck(text, decimals, d, &mode, &stored);
    r[size_t(k + 20)] = intsWord(mode, diameter ? 0 : 1);
    r[size_t(k + 21)] = stored;
    // The level must be open before writeOutput takes its work array, and it lasts until that call
    // has returned.
    kv::WorkLevel level(diameter ? "m_a8RSTDia" : "m_a8RSTRad");
    return writeOutput(r, term, out, outCapacity, outCount);
}

}  // namespace

extern "C" {

int32_t m_a8RSTDia(const double* stream, int32_t n, const double* points, double* out, int32_t outCapacity,
                   int32_t* outCount)
{
    return build(true, stream, n, points, out, outCapacity, outCount);
}

int32_t m_a8RSTRad(const double* stream, int32_t n, const double* points, double* out, int32_t outCapacity,
                   int32_t* outCount)
{
    return build(false, stream, n, points, out, outCapacity, outCount);
}

}  // extern "C"
