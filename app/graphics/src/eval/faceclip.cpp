// Faces into their ViewStream form: kept whole, culled, or clipped in their
// own plane (ae3m1) and post-processed.
//
// Invariants
//  - The face's vertex triples are written at out + 2 first; everything
//    after works on them, so the output must hold 3n + 5 words before any
//    other decision.
//  - A whole face keeps its code and vertex format; a face whose vertices
//    carry more than three values is rewritten whole by the planar loops'
//    frame conversion, and in perspective its coordinates are then divided
//    at its own stride, so the record stays consistent with its format.
//  - Clipped pieces of a face without normal leave as 26 records; in
//    perspective their triples are divided and, for a source with normal,
//    their normal recomputed; 68 wrappers are kept and their contents
//    divided.
#include <algorithm>
#include <type_traits>

#include "eval.h"
#include "expand_internal.h"
#include "hlwa6/plane.h"
#include "hlwa6/transform.h"

using namespace kv::eval;

namespace {

int32_t kernelStatus(int32_t s) { return kv::fail(s != 0 ? s : 5); }

// The face's normal in view coordinates: the stored one turned by the
// frame, or the normal of its view triples for a face without normal.
int32_t viewNormal(const double* frame, const double* face, bool hasNormal, const double* triples, int32_t n,
                   int32_t stored, double* out)
{
    if (hasNormal) {
        m_a6tr3v(frame, face + stored, 1, out);
        return 0;
    }
    if (const int32_t s = m_a6pnr3(triples, n, out)) return kernelStatus(s);
    return 0;
}

// Post-processing of the pieces that ae3m1 wrote at out: 26 pieces for a
// source without normal, perspective division. The records close up; the
// new length is returned through len. facesWritten tells whether a face
// piece stayed.
int32_t finishPieces(double* out, int32_t* len, bool hasNormal, int32_t projection, double d, bool* facesWritten)
{
    const bool divide = projection != kViewParallel;
    int32_t rd = 0, wr = 0;
    while (rd < *len) {
        double* h = out + rd;
        const int32_t code = codeOf(h), k = countOf(h);
        int32_t words = k + 1;
        if (code == EC::TriangleFan) {  // keep the wrapper, treat its contents next
            std::memmove(out + wr, h, 2 * sizeof(double));
            wr += 2;
            rd += 2;
            continue;
        }
        if (code == EC::Face) {
            const int32_t m = (k - 4) / 3;
            if (divide) {
                if (const int32_t s = aePerspective3(projection, d, h + 2, m, h + 2)) return s;
                if (hasNormal && m_a6pnr3(h + 2, m, h + 2 + 3 * m) != 0) {
                    rd += words;  // a piece without a normal is dropped
                    continue;
                }
            }
            *facesWritten = true;
            if (!hasNormal) {
                putHeader(h, EC::FaceNoNormal, k - 3);
                std::memmove(out + wr, h, sizeof(double) * static_cast<size_t>(words - 3));
                wr += words - 3;
                rd += words;
                continue;
            }
        } else if (divide) {
            if (const int32_t s = aePerspective3(projection, d, h + 1, k / 3, h + 1)) return s;
        }
        std::memmove(out + wr, h, sizeof(double) * static_cast<size_t>(words));
        wr += words;
        rd += words;
    }
    *len = wr;
    return 0;
}

}  // namespace

namespace kv::eval {

int32_t flatFace(int32_t polyhedron, const double* frame, double d, const DepthRange* range, const double* face,
                 double* view, int32_t viewRoom, double* out, int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    const ViewOptions o = aeViewOptions;
    if (o.depthMode == kDepthBeyond || o.depthMode == kDepthOnUpper) return -1;
    if (o.projection != kViewParallel && o.projection != kViewPerspective) return -1;
    if (polyhedron == 1 && o.cullMode > 1) return -1;
    const int32_t code = codeOf(face), k = countOf(face);
    if (k < 1) return -1;
    const int32_t format = lowInt(face + 1), values = highInt(face + 1);
    int32_t s = 0;
    if (strideOf(format, &s) != 0 || s != 3 || values < 0) return -1;
    const bool hasNormal = code != EC::FaceNoNormal;
    const int32_t n = values / 3;
    if (n < 1 || int64_t{values} + 1 + (hasNormal ? 3 : 0) > k) return -1;
    if (3 * int64_t{n} + 5 > viewRoom) return -2;
    const DepthRange r = effectiveRange(range);
    const bool parallel = o.projection == kViewParallel;
    // The frame is read once: out could otherwise reach it.
    double local[12];
    std::memcpy(local, frame, sizeof local);
    const View v{local};
    const double tol = tolerance();
    const double tol2 = tol * tol;
    // One pass: each vertex projected into the view triples of ae3m's
    // record (divided as aePerspective3 divides), its depth taken into the
    // bounds, and its image merged as aeViewTo2d merges into out, before the
    // bounds are known; only a face wholly within the range keeps it.
    double* tri = view + 2;
    double* xy = out + 2;
    double zmin = 0, zmax = 0;
    int32_t m = 0;
    bool full = false;
    // Vertex i's depth into the bounds and, in perspective, its image
    // divided as aePerspective3 divides.
    const auto depthAndImage = [&](double* p, int32_t i, bool divided) __attribute__((always_inline))
    {
        const double z = p[2];
        if (i == 0) {
            zmin = zmax = z;
        } else {
            zmin = std::min(zmin, z);
            zmax = std::max(zmax, z);
        }
        if (divided) {
            const double f = z <= -1e-12 ? -d / z : d / 1e-12;
            p[0] *= f;
            p[1] *= f;
        }
    };
    if (2 * int64_t{n} + 4 <= capacity) {
        // Room for every vertex: no check for it, one loop for each projection.
        const auto pass = [&](auto divided) {
            double* p = tri;
            const double* src = face + 2;
            for (int32_t i = 0; i < n; ++i, p += 3, src += 3) {
                v.point(src, p);
                depthAndImage(p, i, decltype(divided)::value);
                if (m > 0 && dist2d2(p, xy + 2 * (m - 1)) < tol2) continue;
                xy[2 * m] = p[0];
                xy[2 * m + 1] = p[1];
                ++m;
            }
        };
        if (parallel) pass(std::false_type{});
        else pass(std::true_type{});
    } else {
        for (int32_t i = 0; i < n; ++i) {
            double* p = tri + 3 * i;
            v.point(face + 2 + 3 * i, p);
            depthAndImage(p, i, !parallel);
            if (full || (m > 0 && dist2d2(p, xy + 2 * (m - 1)) < tol2)) continue;
            if (2 * int64_t{m} + 4 > capacity) {
                full = true;
                continue;
            }
            xy[2 * m] = p[0];
            xy[2 * m + 1] = p[1];
            ++m;
        }
    }
    if (!(zmax >= r.lower - tol && zmin <= r.upper + tol)) return 0;
    if (!(zmax <= r.upper + tol && zmin >= r.lower - tol)) return -1;
    if (!parallel && hasNormal) {
        // Only its status counts: the 2D form drops the normal.
        double normal[3];
        if (const int32_t st = m_a6pnr3(tri, n, normal)) return kernelStatus(st);
    }
    if (full) return kv::fail(1);
    if (m > 1 && dist2d2(xy, xy + 2 * (m - 1)) < tol2) --m;  // a repeated start
    double area = 0;
    if (m >= 3) m_a6par(xy, m, &area);
    if (m < 3 || std::fabs(area) <= tol2) {
        // Seen edge-on: its outline, from the record.
        putInts(view + 1, format, 3 * n);
        putHeader(view, code, 1 + 3 * n + (hasNormal ? 3 : 0));
        return faceTo2d(view, out, capacity, outLength);
    }
    if (area < 0)
        for (int32_t i = 0, j = m - 1; i < j; ++i, --j) {
            std::swap(xy[2 * i], xy[2 * j]);
            std::swap(xy[2 * i + 1], xy[2 * j + 1]);
        }
    putHeader(out, EC::Plane2D + EC::FaceNoNormal, 2 * m + 1);
    putHeader(out + 1, EC::Plane2D + EC::ClosedPolyline, 2 * m);
    *outLength = 2 + 2 * m;
    return 0;
}

}  // namespace kv::eval

extern "C" {

KV_EXPORT int32_t ae3m(int32_t polyhedron, const double* frame, double d, const DepthRange* range, const double* face,
                       double* out, int32_t capacity, int32_t* outLength, double* scratch, int32_t scratchRoom,
                       int32_t* scratchUsed, int32_t keepEdge)
{
    *outLength = 0;
    *scratchUsed = 0;
    const ViewOptions o = aeViewOptions;
    if (o.depthMode == kDepthBeyond) return 0;
    const DepthRange r = effectiveRange(range);
    const int32_t code = codeOf(face), k = countOf(face);
    const bool hasNormal = code != EC::FaceNoNormal;
    if (k < 1) return kv::fail(2);
    const int32_t format = lowInt(face + 1), values = highInt(face + 1);
    int32_t s = 0;
    if (const int32_t st = strideOf(format, &s)) return kv::fail(st);
    if (s < 3 || values < 0) return kv::fail(5);
    const int32_t n = values / s;
    const int32_t stored = 2 + values;  // word of the stored normal
    if (int64_t{values} + 1 + (hasNormal ? 3 : 0) > k) return kv::fail(2);
    if (3 * int64_t{n} + 5 > capacity) return kv::fail(1);
    if (n < 1) return 0;
    double* tri = out + 2;
    aeProjectPoints3(s, kViewParallel, frame, d, face + 2, n, tri);

    const double tol = tolerance();
    double zmin = tri[2], zmax = tri[2];
    for (int32_t i = 1; i < n; ++i) {
        zmin = std::min(zmin, tri[3 * i + 2]);
        zmax = std::max(zmax, tri[3 * i + 2]);
    }
    const bool culling = polyhedron == 1 && o.cullMode > 1 && o.depthMode != kDepthOnUpper;
    bool back = false, whole;
    if (o.depthMode == kDepthOnUpper) {
        if (!(zmin <= r.upper + tol && zmax >= r.upper - tol)) return 0;
        whole = zmin >= r.upper - tol && zmax <= r.upper + tol;
    } else {
        if (!(zmax >= r.lower - tol && zmin <= r.upper + tol)) return 0;
        if (culling) {
            double w = 0;
            if (o.projection == kViewParallel) {
                double nv[3];
                if (const int32_t st = viewNormal(frame, face, hasNormal, tri, n, stored, nv)) return st;
                w = 1e6 * nv[2];
            } else if (const int32_t st = aeImageArea(o.projection, d, tri, n, &w)) {
                return st;
            }
            back = w <= tol && !(keepEdge == 1 && w >= -tol);
            if (back && zmax <= r.upper + tol) return 0;
        }
        whole = zmax <= r.upper + tol && zmin >= r.lower - tol;
    }

    if (whole) {
        const int32_t words = k + 1;
        if (s > 3) {
            if (words > capacity) return kv::fail(1);
            if (const int32_t st = evalHooks().a8FaceToView(frame, face, out)) return kv::fail(st);
            if (o.projection != kViewParallel) {
                for (int32_t i = 0; i < n; ++i)
                    if (const int32_t st = aePerspective3(o.projection, d, out + 2 + s * i, 1, out + 2 + s * i))
                        return st;
                if (hasNormal)
                    if (const int32_t st = m_a6pnrx(out + 2, n, s, out + stored)) return kernelStatus(st);
            }
        } else {
            out[0] = face[0];
            out[1] = face[1];
            if (o.projection != kViewParallel) {
                if (const int32_t st = aePerspective3(o.projection, d, tri, n, tri)) return st;
                if (hasNormal)
                    if (const int32_t st = m_a6pnr3(tri, n, out + 2 + 3 * n)) return kernelStatus(st);
            } else if (hasNormal) {
                m_a6tr3v(frame, face + stored, 1, out + 2 + 3 * n);
            }
            putInts(out + 1, format, 3 * n);
            putHeader(out, code, 1 + 3 * n + (hasNormal ? 3 : 0));
            *outLength = 2 + 3 * n + (hasNormal ? 3 : 0);
            return 0;
        }
        *outLength = words;
        return 0;
    }

    // Clipped: the face becomes (25, 3n + 4) (8, 3n) with its normal.
    double* normal = tri + 3 * n;
    if (o.projection == kViewParallel) {
        if (viewNormal(frame, face, hasNormal, tri, n, stored, normal) != 0) return 0;  // no area
    } else if (m_a6pnr3(tri, n, normal) != 0) {
        return 0;
    }
    putHeader(out, EC::Face, 3 * n + 4);
    putInts(out + 1, EC::ClosedPolyline, 3 * n);
    int32_t len = 0;
    if (const int32_t st = ae3m1(polyhedron, o.depthMode, &r, out, capacity, &len, scratch, scratchRoom, scratchUsed))
        return st;
    if (culling && back) return 0;  // its section segments stay in the scratch list
    bool facesWritten = false;
    if (const int32_t st = finishPieces(out, &len, hasNormal, o.projection, d, &facesWritten)) return st;
    if (facesWritten && s > 3 && len > 0) {
        kv::WorkLevel level("ae3m");
        double *source = nullptr, *pieces = nullptr;
        if (!takeDoubles(int64_t{k} + 1, &source) || !takeDoubles(len, &pieces)) return kv::fail(10);
        if (const int32_t st = evalHooks().a8FaceToView(frame, face, source)) return kv::fail(st);
        std::memcpy(pieces, out, sizeof(double) * static_cast<size_t>(len));
        int32_t written = 0;
        if (const int32_t st = evalHooks().a8ampvv(source, pieces, len, out, capacity, &written)) return kv::fail(st);
        len = written;
    }
    *outLength = len;
    return 0;
}

}  // extern "C"
