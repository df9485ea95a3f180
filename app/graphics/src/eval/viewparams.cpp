// View parameters and the projection of points and directions.
//
// Invariants
//  - The point routines write every output before they look at the
//    projection type, so a refused type leaves the parallel result.
//  - Point projection's perspective factor is symmetric in the sign of the
//    depth; the perspective division after clipping (aePerspective3) takes
//    the negative depths as the visible side. The two serve different
//    places and must not be merged.
#include "eval.h"

using namespace kv::eval;

extern "C" {

KV_EXPORT int32_t aeExpandTextFlag = 0;
KV_EXPORT int32_t aeProjFlag = 0;
KV_EXPORT int32_t aeNestedScaleFlag = 0;
KV_EXPORT int32_t aeIgnoreDepthRange = 0;
KV_EXPORT int32_t aePieceWrapFlag = 0;
KV_EXPORT ViewOptions aeViewOptions = {1, 0, 1, 0};

KV_EXPORT void aeSetExpandTextFlag(int32_t value) { aeExpandTextFlag = value; }
KV_EXPORT void aeSetProjFlag(int32_t value) { aeProjFlag = value; }
KV_EXPORT void aeSetNestedScaleFlag(int32_t value) { aeNestedScaleFlag = value; }
KV_EXPORT void aeSetIgnoreDepthRangeFlag(int32_t value) { aeIgnoreDepthRange = value; }

}  // extern "C"

namespace {

// The perspective factor of a point at depth z.
double pointFactor(double d, double z, double tol)
{
    if (z > tol) return d / z;
    if (z < -tol) return -d / z;
    return -d / tol;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t aeProjectPoints(int32_t stride, int32_t projection, const double* frame, double d,
                                  const double* points, int32_t n, double* xy, double* depth)
{
    if (n <= 0) return 0;  // nothing to write, whatever the type
    const View v{frame};
    for (int32_t i = 0; i < n; ++i) {
        double t[3];
        v.point(points + int64_t{i} * stride, t);
        xy[2 * i] = t[0];
        xy[2 * i + 1] = t[1];
        depth[i] = t[2];
    }
    if (projection == kViewParallel) return 0;
    if (projection != kViewPerspective) return kv::fail(3);
    const double tol = tolerance();
    for (int32_t i = 0; i < n; ++i) {
        const double f = pointFactor(d, depth[i], tol);
        xy[2 * i] *= f;
        xy[2 * i + 1] *= f;
    }
    return 0;
}

KV_EXPORT int32_t aeProjectPoints3(int32_t stride, int32_t projection, const double* frame, double d,
                                   const double* points, int32_t n, double* out)
{
    if (n <= 0) return 0;
    const View v{frame};
    for (int32_t i = 0; i < n; ++i) v.point(points + int64_t{i} * stride, out + 3 * i);
    if (projection == kViewParallel) return 0;
    if (projection != kViewPerspective) return kv::fail(3);
    const double tol = tolerance();
    for (int32_t i = 0; i < n; ++i) {
        const double f = pointFactor(d, out[3 * i + 2], tol);
        out[3 * i] *= f;
        out[3 * i + 1] *= f;
    }
    return 0;
}

KV_EXPORT int32_t aeProjectDirections(const double* frame, const double* directions, int32_t n, double* out)
{
    const View v{frame};
    const double tol = tolerance();
    const double limit = tol * tol * 1e-6;
    for (int32_t i = 0; i < n; ++i) {
        double t[3];
        v.vector(directions + 3 * i, t);
        out[2 * i] = t[0];
        out[2 * i + 1] = t[1];
        const double len2 = t[0] * t[0] + t[1] * t[1];
        if (t[2] * t[2] > limit) return kv::fail(3);  // leaves the screen plane
        if (len2 < limit) return kv::fail(3);         // perpendicular to the screen
        const double len = std::sqrt(len2);
        out[2 * i] = t[0] / len;
        out[2 * i + 1] = t[1] / len;
    }
    return 0;
}

KV_EXPORT int32_t aePerspective3(int32_t projection, double d, const double* in, int32_t n, double* out)
{
    if (n <= 0) return 0;
    if (projection == kViewParallel) {
        if (out != in && n > 0) std::memmove(out, in, sizeof(double) * 3 * static_cast<size_t>(n));
        return 0;
    }
    if (projection != kViewPerspective) return kv::fail(3);
    for (int32_t i = 0; i < n; ++i) {
        const double z = in[3 * i + 2];
        const double f = z <= -1e-12 ? -d / z : d / 1e-12;
        const double x = in[3 * i] * f, y = in[3 * i + 1] * f;
        out[3 * i] = x;
        out[3 * i + 1] = y;
        out[3 * i + 2] = z;
    }
    return 0;
}

}  // extern "C"
