// The LWPOLYLINE converter: its vertices with their bulges as segments and
// arcs under one composite curve, joined into polylines where they run
// straight; a filled dot as a disc; a closed outline as a face.
#include "dxf/polylines.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "converters.h"
#include "db/stream.h"
#include "db/streamcheck.h"
#include "graphics/agoptions.h"
#include "graphics/faces.h"
#include "graphics/outlines.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "importfig/dxfhelpers.h"

namespace {

using kv::db::makeHeader;
using namespace kv::dxf::convert;

using kv::db::EC;
constexpr double kUp[3] = {0, 0, 1};

double tolerance()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps;
}

// The face of the closed curve of n words at stream: the curve moved up one
// word under a face header, its normal after it. false when the face check
// refuses it (the curve stays as it was). *failed: no outline could be had.
bool faceOfCurve(double* stream, int32_t* length, int32_t capacity, bool* failed)
{
    *failed = false;
    const int32_t n = *length;
    if (n + 4 > capacity) return false;
    std::vector<double> outline(static_cast<size_t>(capacity > 64 ? capacity : 64));
    int32_t words = 0;
    if (agOutlineToPointElement(stream, n, outline.data(), static_cast<int32_t>(outline.size()), &words) != 0 ||
        words < 2) {
        *failed = true;
        return false;
    }
    int32_t mode = 0;
    agGetIntOption(18, &mode);
    agSetIntOption(18, 2);
    const int32_t saved = azerr;
    const int32_t checked = agpchkEntry(outline.data(), static_cast<int32_t>(outline.size()), &words);
    agSetIntOption(18, mode);
    azerr = saved;
    double normal[3];
    const int32_t points = kv::db::headerCount(outline.data()) / 3;
    if (checked != 0 || words < 2 || points < 3 || m_a6pnr3(outline.data() + 1, points, normal) != 0) return false;
    std::memmove(stream + 1, stream, sizeof(double) * static_cast<size_t>(n));
    stream[0] = makeHeader(EC::Face, n + 3);
    std::memcpy(stream + 1 + n, normal, sizeof normal);
    int32_t condition = 0, offset = 0;
    if (a7StreamCheck(stream, n + 4, &condition, &offset) != 0 || condition != 0) {
        std::memmove(stream, stream + 1, sizeof(double) * static_cast<size_t>(n));
        return false;
    }
    *length = n + 4;
    return true;
}

struct Vertices {
    std::vector<double> x, y, bulge;
    int32_t declared = -1;  // group 90; -1 not given
    int32_t given = 0;      // the vertices that came after it
    bool stray = false;     // vertex groups before the count or past it
};

}  // namespace

KV_EXPORT void bdBulgeArc(const double* a, const double* b, double bulge, double* out)
{
    const double theta = 4 * std::atan(bulge);
    const double cx = b[0] - a[0], cy = b[1] - a[1], cz = b[2] - a[2];
    const double chord = std::sqrt(cx * cx + cy * cy + cz * cz);
    const double h = chord / 2, ux = cx / chord, uy = cy / chord;
    const double radius = h / std::sin(theta / 2);
    const double lift = radius * std::cos(theta / 2);
    out[0] = makeHeader(EC::Arc, 14);
    std::memcpy(out + 1, a, 3 * sizeof(double));
    std::memcpy(out + 4, b, 3 * sizeof(double));
    out[7] = (a[0] + b[0]) / 2 - lift * uy;
    out[8] = (a[1] + b[1]) / 2 + lift * ux;
    out[9] = (a[2] + b[2]) / 2;
    out[10] = radius;
    std::memcpy(out + 11, kUp, sizeof kUp);
    out[14] = 1.0;
}

KV_EXPORT int32_t bdiLPOL(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                          int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    if (capacity < 1 || attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    DxfImportState& st = *bdImportState();
    const double scale = st.unitScale;
    Entity e;
    Vertices v;
    double elevation = 0, startWidth = 0, endWidth = 0, width = 0;
    int32_t flags = 0;
    bool noMemory = false;
    const int32_t r = readGroups(
        file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible, [&](int32_t code, const char* value) {
            const double d = number(value);
            switch (code) {
            case 90: {
                const long n = std::strtol(value, nullptr, 10);
                if (v.declared >= 0 || n < 0 || n > 10000000) {
                    v.declared = -2;  // refused: a second count, one below 0 or beyond reason
                    return;
                }
                v.declared = static_cast<int32_t>(n);
                try {
                    v.x.assign(static_cast<size_t>(n), 0.0);
                    v.y.assign(static_cast<size_t>(n), 0.0);
                    v.bulge.assign(static_cast<size_t>(n), 0.0);
                } catch (const std::bad_alloc&) {
                    noMemory = true;
                }
                return;
            }
            case 10:
                if (v.declared < 0 || v.given >= v.declared) {
                    v.stray = true;
                    v.given += v.declared >= 0 ? 1 : 0;
                    return;
                }
                v.x[static_cast<size_t>(v.given++)] = d * scale;
                return;
            case 20:
            case 42:
                if (v.declared < 0 || v.given == 0 || v.given > v.declared) {
                    v.stray = true;
                    return;
                }
                (code == 20 ? v.y : v.bulge)[static_cast<size_t>(v.given - 1)] = code == 20 ? d * scale : d;
                return;
            case 38: elevation = d * scale; return;
            case 40: startWidth = d * scale; return;
            case 41: endWidth = d * scale; return;
            case 43: width = d * scale; return;
            case 70: flags = static_cast<int32_t>(std::strtol(value, nullptr, 10)); return;
            default: return;
            }
        });
    if (r != 0) return r;
    if (noMemory) return kv::fail(11);
    if (v.declared < 0 || v.given < v.declared) return kv::fail(29);
    if (v.stray) bdSetWarning(1);
    const int32_t n = v.declared;
    const bool closed = (flags & 1) != 0;
    const double eps = tolerance();

    // A filled dot: two half-circle bulges and a width that covers the gap.
    if (n == 2 && 1 - std::fabs(v.bulge[0]) < eps && 1 - std::fabs(v.bulge[1]) < eps) {
        const double w = width > 0 ? width : startWidth == endWidth && startWidth > 0 ? startWidth : 0;
        const double d = std::hypot(v.x[1] - v.x[0], v.y[1] - v.y[0]);
        if (w > 0 && d / 2 - w < eps) {
            if (capacity < 16) return kv::fail(5);
            const double centre[3] = {(v.x[0] + v.x[1]) / 2, (v.y[0] + v.y[1]) / 2, elevation};
            const double radius = d / 2 + w / 2;
            stream[0] = makeHeader(EC::Face, 15);
            stream[1] = makeHeader(EC::Circle, 11);
            stream[2] = centre[0] + radius;
            stream[3] = centre[1];
            stream[4] = centre[2];
            std::memcpy(stream + 5, centre, sizeof centre);
            stream[8] = radius;
            std::memcpy(stream + 9, kUp, sizeof kUp);
            stream[12] = 1.0;
            std::memcpy(stream + 13, kUp, sizeof kUp);
            *written = hidden(e.visible) ? 0 : 16;
            return 0;
        }
    }

    stream[0] = makeHeader(closed ? EC::ClosedCompositeCurve : EC::CompositeCurve, 0);
    int32_t length = 1;
    const int32_t segments = closed ? n : n - 1;
    for (int32_t i = 0; i < segments; ++i) {
        const auto j = static_cast<size_t>((i + 1) % n), k = static_cast<size_t>(i);
        const double a[3] = {v.x[k], v.y[k], elevation}, b[3] = {v.x[j], v.y[j], elevation};
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        if (dx * dx + dy * dy <= eps * eps) continue;
        if (v.bulge[k] == 0) {
            if (length + 7 > capacity) return kv::fail(5);
            stream[length] = makeHeader(EC::Segment, 6);
            std::memcpy(stream + length + 1, a, sizeof a);
            std::memcpy(stream + length + 4, b, sizeof b);
            length += 7;
        } else {
            if (length + 15 > capacity) return kv::fail(5);
            bdBulgeArc(a, b, v.bulge[k], stream + length);
            length += 15;
        }
    }
    if (length > 1) {
        stream[0] = makeHeader(closed ? EC::ClosedCompositeCurve : EC::CompositeCurve, length - 1);
        a8JoinCurveRuns(stream, &length);
        if (closed && st.options.closedPolylineOutlines == 0 && st.dimensionBlock == 0) {
            if (length + 4 > capacity) return kv::fail(5);
            bool failed = false;
            faceOfCurve(stream, &length, capacity, &failed);
            if (failed) return kv::fail(29);
        }
    }
    *written = hidden(e.visible) ? 0 : length;
    return 0;
}
