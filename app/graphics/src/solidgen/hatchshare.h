// What the hatch lines, the user hatching and the hatch entries share: the
// region of a hatch element read inside its counts, and the hatch frame
// built on the region's plane.
#pragma once
#include <cstdint>
#include <vector>

#include "db/stream.h"
#include "gensupport.h"
#include "graphics/hatching.h"
#include "graphics/outlines.h"
#include "graphics/services.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"

namespace kv::solidgen {

constexpr int kPatternSize = 200;

// Word 2 of a hatch element: the region, its outline at word 3, and the
// hatch frame at frameAt.
struct HatchRegion {
    int32_t code = 0;
    int32_t count = 0;
    int32_t outlineWords = 0;
    int64_t frameAt = 0;
    const double* normal = nullptr;  // the stored normal of a code-25 region
};

// false when the region or its outline runs past the element.
inline bool readHatchRegion(const double* e, int dim, HatchRegion& r)
{
    const int64_t n = int64_t{countOf(e)} + 1;
    if (n < 4) return false;
    r.code = code32(e + 2);
    r.count = countOf(e + 2);
    if (r.count < 1 || 3 + int64_t{r.count} > n) return false;
    const int32_t oc = countOf(e + 3);
    if (oc < 0 || int64_t{oc} + 1 > r.count) return false;
    r.outlineWords = oc + 1;
    r.frameAt = 3 + int64_t{r.count};
    r.normal = nullptr;
    if (dim == 3 && r.code == 25 && int64_t{oc} + 4 <= r.count) r.normal = e + 3 + oc + 1;
    return true;
}

// The unit normal of an outline's points; false when it has no area.
inline bool outlineNormal(const double* outline, int32_t words, double* normal)
{
    const int32_t saved = azerr;
    const int32_t code = code32(outline);
    bool ok = false;
    if (code == 6 || code == 8) {
        ok = m_a6pnr3(outline + 1, countOf(outline) / 3, normal) == 0;
    } else {
        std::vector<double> points(size_t(100000));
        int32_t width = 3, got = 0;
        if (agstol0(outline, words, &width, points.data(), static_cast<int32_t>(points.size()), &got) == 0 &&
            width == 3)
            ok = m_a6pnr3(points.data(), got / 3, normal) == 0;
    }
    azerr = saved;
    return ok;
}

// The hatch frame at the region: 6 doubles in 2D (origin, D, D turned
// left), 12 in 3D (origin, D, N x D, N). false when a 3D region without a
// stored normal has no area.
inline bool hatchFrame(const double* e, int dim, const HatchRegion& r, double* frame)
{
    const double* o = e + r.frameAt;
    const double* d = o + dim;
    if (dim == 2) {
        const double f[6] = {o[0], o[1], d[0], d[1], -d[1], d[0]};
        std::copy(f, f + 6, frame);
        return true;
    }
    double n[3];
    if (r.normal)
        std::copy(r.normal, r.normal + 3, n);
    else if (!outlineNormal(e + 3, r.outlineWords, n))
        return false;
    m_a6tmxz(o, d, n, frame);
    return true;
}

}  // namespace kv::solidgen
