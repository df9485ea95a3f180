// The LWPOLYLINE converter: its vertices with their bulges as segments and
// arcs under one composite curve, joined into polylines where they run
// straight; a filled dot as a disc; a closed outline as a face.
#include "dxf/polylines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "converters.h"
#include "db/stream.h"
#include "db/streamcheck.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "graphics/faces.h"
#include "graphics/outlines.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "importfig/dxfhelpers.h"
#include "solid/streamtools.h"

namespace {

using kv::db::makeHeader;
using namespace kv::dxf::convert;

using kv::db::EC;
// The z direction as three words, so one memcpy of sizeof kUp puts a whole axis or normal into a
// stream.
constexpr double kUp[3] = {0, 0, 1};

// Asked of the library at each call and not kept, so each conversion works with the value in force
// when it runs.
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
    // A face takes one header word in front and three words of normal behind, so n words become n
    // + 4. Without that room the curve is left untouched and *failed stays false.
    if (n + 4 > capacity) return false;
    // The outline is made in a buffer of its own, so a refusal further down leaves the curve in
    // stream as it was.
    std::vector<double> outline(static_cast<size_t>(capacity > 64 ? capacity : 64));
    int32_t words = 0;
    if (agOutlineToPointElement(stream, n, outline.data(), static_cast<int32_t>(outline.size()), &words) != 0 ||
        words < 2) {
        *failed = true;
        return false;
    }
    // Option 18 and azerr are put back right after the check: the option holds for this one check,
    // and a refused face is an ordinary result that must leave no error code behind.
    int32_t mode = 0;
    agGetIntOption(18, &mode);
    agSetIntOption(18, 2);
    const int32_t saved = azerr;
    const int32_t checked = agpchkEntry(outline.data(), static_cast<int32_t>(outline.size()), &words);
    agSetIntOption(18, mode);
    azerr = saved;
    double normal[3];
    // Three words a point: a header count of 9 is a triangle, the least that gives a plane its
    // normal.
    const int32_t points = kv::db::headerCount(outline.data()) / 3;
    if (checked != 0 || words < 2 || points < 3 || m_a6pnr3(outline.data() + 1, points, normal) != 0) return false;
    // The curve moves up before the header is written, as both use word 0; the ranges overlap,
    // hence memmove. The header counts what follows it, n words of curve and 3 of normal.
    std::memmove(stream + 1, stream, sizeof(double) * static_cast<size_t>(n));
    stream[0] = makeHeader(EC::Face, n + 3);
    std::memcpy(stream + 1 + n, normal, sizeof normal);
    int32_t condition = 0, offset = 0;
    // The finished face is checked as a whole. When it is refused, the same n words move back down
    // and *length stays, so the caller finds its curve again.
    if (a7StreamCheck(stream, n + 4, &condition, &offset) != 0 || condition != 0) {
        std::memmove(stream, stream + 1, sizeof(double) * static_cast<size_t>(n));
        return false;
    }
    *length = n + 4;
    return true;
}

// What the group callback of bdiLPOL gathers. The three arrays grow together, one entry a vertex,
// and groups 20 and 42 fill in the entry at given - 1.
struct Vertices {
    std::vector<double> x, y, bulge;
    int32_t declared = -1;  // group 90; -1 not given
    int32_t given = 0;      // the vertices that came after it
    bool stray = false;     // vertex groups before the count or past it
};

}  // namespace

// Expands a grid of mCount by nCount points through agExpand. vertices is input and output at
// once: the points are copied to work first, then the result is written over them and *length goes
// from the words given to the words made.
KV_EXPORT int32_t bdmmsh(int32_t kind, double* vertices, int32_t* length, int32_t capacity, int32_t nCount,
                         int32_t mCount)
{
    // Worked out in 64 bits, as two large counts would overflow 32. A grid of 3 by 4 must come
    // with exactly 36 words.
    const int64_t values = int64_t{mCount} * nCount * 3;
    if (mCount < 1 || nCount < 1 || *length != values || kind < 0 || kind > 3) return kv::fail(1);
    std::vector<double> work;
    try {
        work.assign(static_cast<size_t>(*length) + 3, 0.0);
    } catch (const std::bad_alloc&) {
        return kv::fail(14);
    }
    // Three words stand before the coordinates: the header, the pair of counts and the pair of
    // flags from kind. The header does not count itself, hence *length + 2.
    work[0] = makeHeader(EC::Mesh, *length + 2);
    work[1] = kv::db::intPair(mCount, nCount);
    work[2] = kv::db::intPair(kind & 1, (kind & 2) != 0 ? 1 : 0);
    std::memcpy(work.data() + 3, vertices, sizeof(double) * static_cast<size_t>(*length));
    int32_t saved = 0;
    // Option 6 is changed for this expansion only and put back before r is looked at, so a failure
    // restores it too.
    agGetIntOption(6, &saved);
    agSetIntOption(6, bdImportState()->targetKind == 3 ? 1 : 0);
    int32_t out = 0;
    const int32_t r = agExpand(work.data(), *length + 3, vertices, capacity, &out);
    agSetIntOption(6, saved);
    if (r != 0) return kv::fail(1);
    *length = out;
    return 0;
}

// Writes the 15 words of the arc from a to b. The bulge is the tangent of a quarter of the arc's
// angle, positive for counterclockwise. The points must differ and the bulge must not be 0, or a
// division by 0 follows; the callers here sort out both cases first.
KV_EXPORT void bdBulgeArc(const double* a, const double* b, double bulge, double* out)
{
    const double theta = 4 * std::atan(bulge);
    const double cx = b[0] - a[0], cy = b[1] - a[1], cz = b[2] - a[2];
    const double chord = std::sqrt(cx * cx + cy * cy + cz * cz);
    const double h = chord / 2, ux = cx / chord, uy = cy / chord;
    // The centre lies lift away from the middle of the chord, square to it. From (0,0) to (2,0)
    // with bulge 0.41421, theta is 90 degrees, h 1, radius 1.41421 and lift 1: centre (1,1). With
    // -0.41421 radius and lift turn negative and the centre is (1,-1), so the sign of the radius
    // keeps the direction of travel.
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

// The callback below only gathers the groups; they are judged once all are read. Coordinates,
// elevation and widths are multiplied by unitScale, the bulge is not, being a ratio.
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
                // The vertices are taken as they come: a count the file does
                // not follow up costs no memory.
                v.declared = static_cast<int32_t>(n);
                return;
            }
            case 10:
                // A vertex outside the count is left out but noted. Past the count given still
                // goes up: with a count of 2 a third group 10 makes it 3, so the 20 and 42 after
                // it are stray too and do not overwrite the second vertex.
                if (v.declared < 0 || v.given >= v.declared) {
                    v.stray = true;
                    v.given += v.declared >= 0 ? 1 : 0;
                    return;
                }
                try {
                    // y and the bulge get their 0 at once, so a vertex without group 20 or 42
                    // still has its entry in each array.
                    v.x.push_back(d * scale);
                    v.y.push_back(0.0);
                    v.bulge.push_back(0.0);
                } catch (const std::bad_alloc&) {
                    noMemory = true;
                    return;
                }
                ++v.given;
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
    // Too few vertices refuse the entity with 29, while stray ones cost a warning and the polyline
    // is built without them.
    if (v.declared < 0 || v.given < v.declared) return kv::fail(29);
    if (v.stray) bdSetWarning(1);
    const int32_t n = v.declared;
    const bool closed = (flags & 1) != 0;
    const double eps = tolerance();

    // A filled dot: two half-circle bulges and a width that covers the gap.
    if (n == 2 && 1 - std::fabs(v.bulge[0]) < eps && 1 - std::fabs(v.bulge[1]) < eps) {
        // The constant width of group 43 goes first; failing that, start and end width count if
        // they are equal and above 0. With w at 0 the pair goes on as an ordinary curve.
        const double w = width > 0 ? width : startWidth == endWidth && startWidth > 0 ? startWidth : 0;
        const double d = std::hypot(v.x[1] - v.x[0], v.y[1] - v.y[0]);
        if (w > 0 && d / 2 - w < eps) {
            if (capacity < 16) return kv::fail(5);
            const double centre[3] = {(v.x[0] + v.x[1]) / 2, (v.y[0] + v.y[1]) / 2, elevation};
            // The width lies half on each side of the line: points 1 apart with width 1 give the
            // radius 0.5 + 0.5 = 1.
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
    // Word 0 is held for the composite header, whose count is known only after the pieces. If none
    // of them has any length, that one word with count 0 is the whole result.
    int32_t length = 1;
    // A closed polyline has one piece more, from the last vertex back to the first. With n at 0
    // the loop is not entered, so % n never divides by 0.
    const int32_t segments = closed ? n : n - 1;
    for (int32_t i = 0; i < segments; ++i) {
        const auto j = static_cast<size_t>((i + 1) % n), k = static_cast<size_t>(i);
        const double a[3] = {v.x[k], v.y[k], elevation}, b[3] = {v.x[j], v.y[j], elevation};
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        // Dropping such pieces keeps a zero chord away from bdBulgeArc. A closed outline that
        // repeats its first vertex at the end loses its empty closing piece here.
        if (dx * dx + dy * dy <= eps * eps) continue;
        // The bulge belongs to the vertex where the piece starts, so the last one counts only in a
        // closed outline.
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
        // The header needs its real count before the curve is handed on. Joining may change
        // length, so the room for the face is tested after it.
        stream[0] = makeHeader(closed ? EC::ClosedCompositeCurve : EC::CompositeCurve, length - 1);
        a8JoinCurveRuns(stream, &length);
        if (closed && st.options.closedPolylineOutlines == 0 && st.dimensionBlock == 0) {
            if (length + 4 > capacity) return kv::fail(5);
            bool failed = false;
            // A refused face is no error: the curve stays in stream and is the result. The room is
            // tested beforehand because faceOfCurve reports a lack of it as a plain refusal.
            faceOfCurve(stream, &length, capacity, &failed);
            if (failed) return kv::fail(29);
        }
    }
    *written = hidden(e.visible) ? 0 : length;
    // A hidden entity is converted all the same but reports 0 words with code 0.
    return 0;
}

namespace {

// One POLYLINE as its second pass reads it.
struct Polyline {
    int32_t flags = 0;
    double thickness = 0, startWidth = 0, endWidth = 0;
    std::vector<double> points;  // 3 a vertex, the spare vertex in front
    std::vector<double> bulges;  // one a vertex, the spare in front
    // The corners of the faces one after another, and how many belong to each: faces 1 2 3 and 1 3
    // 4 5 give the sizes 3 and 4.
    std::vector<int32_t> indices, sizes;
    // Groups 71 to 74 of the vertex record being read, used up by takeFace when the record ends.
    int64_t kept[4] = {};
    bool badFace = false;
    int32_t meshM = 0, meshN = 0;  // 71, 72 of the header
    bool mDensity = false, nDensity = false;
    int32_t smooth = 0;
};

// The face record just read (its 71-74), as a face of the polyface: up to
// the first 0, a quadrilateral when its fourth differs from its third.
// false: an index outside 1..n (the sign of an invisible edge stripped).
bool takeFace(Polyline& p, int32_t n)
{
    // kept 1, -2, 3, 0 gives the triangle 1 2 3; so does 1, 2, 3, 3, whose fourth corner repeats
    // the third.
    int64_t k[4];
    int32_t size = 0;
    for (int32_t i = 0; i < 4 && p.kept[i] != 0; ++i) k[size++] = std::llabs(p.kept[i]);
    if (size == 4 && k[3] == k[2]) size = 3;
    // Cleared before any return, so nothing is left over for the next record. An ordinary vertex
    // has no indices and passes with size 0; one or two are refused.
    std::fill(std::begin(p.kept), std::end(p.kept), 0);
    if (size < 3) return size == 0;
    // All corners are tested before the first is stored, so indices and sizes stay in step.
    for (int32_t i = 0; i < size; ++i)
        if (k[i] < 1 || k[i] > n) return false;
    for (int32_t i = 0; i < size; ++i) p.indices.push_back(static_cast<int32_t>(k[i]));
    p.sizes.push_back(size);
    return true;
}

// The elements of a polyline from its vertices (object coordinates), runs
// of straight segments as open polylines and bulged ones as arcs, each
// taken to world coordinates. 0 with *length; 5 no room.
int32_t polylineElements(const Polyline& p, int32_t n, const double* ocs, double* stream, int32_t capacity,
                         int32_t* length, int32_t* elements)
{
    const double eps = tolerance();
    const bool closed = (p.flags & 1) != 0;
    // Word 0 stays free for the composite header that the caller may need.
    int32_t at = 1, run = 0;  // run: the open polyline being extended, 0 none
    *elements = 0;
    const double* v = p.points.data() + 3;
    for (int32_t i = 0; i < (closed ? n : n - 1); ++i) {
        const double* a = v + 3 * i;
        const double* b = v + 3 * ((i + 1) % n);
        const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        // The length is taken in space, as these vertices have a z each. A dropped piece leaves
        // run alone, so the next straight one still extends it.
        if (dx * dx + dy * dy + dz * dz <= eps * eps) continue;
        const double bulge = p.bulges[static_cast<size_t>(i) + 1];
        if (bulge == 0) {
            // A run opens with both ends of its first piece and grows by one point for each
            // further one: four vertices give 7 + 3 + 3 = 13 words under a count of 12.
            if (run == 0) {
                if (at + 7 > capacity) return kv::fail(5);
                stream[at] = makeHeader(EC::OpenPolyline, 6);
                m_a6tri3(ocs, a, 1, stream + at + 1);
                m_a6tri3(ocs, b, 1, stream + at + 4);
                run = at;
                at += 7;
                ++*elements;
            } else {
                if (at + 3 > capacity) return kv::fail(5);
                m_a6tri3(ocs, b, 1, stream + at);
                stream[run] = makeHeader(EC::OpenPolyline, kv::db::headerCount(stream + run) + 3);
                at += 3;
            }
            continue;
        }
        if (at + 15 > capacity) return kv::fail(5);
        // The arc is worked out in object coordinates, where its plane is the xy plane, and then
        // taken over: start, end and centre in one call, the axis by m_a6tri3v, the radius with
        // its sign unchanged.
        double arc[15];
        bdBulgeArc(a, b, bulge, arc);
        stream[at] = arc[0];
        m_a6tri3(ocs, arc + 1, 3, stream + at + 1);
        stream[at + 10] = arc[10];
        m_a6tri3v(ocs, arc + 11, 1, stream + at + 11);
        stream[at + 14] = 1.0;
        at += 15;
        run = 0;
        ++*elements;
    }
    *length = at;
    return 0;
}

}  // namespace

// Reads the entity twice, first to size the arrays, then for its contents, and makes a mesh, a
// polyface, a filled dot or a curve of it, tried in that order. After the second pass the file
// stands at the 0 group of the next entity.
KV_EXPORT int32_t bdiPOLY(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                          int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    if (capacity < 1 || attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    DxfImportState& st = *bdImportState();
    const double scale = st.unitScale;
    const int32_t start = m_aiftel(file);

    // First pass: the vertices counted up to SEQEND.
    int32_t vertices = 0;
    {
        char value[kv::dxf::kValueSize];
        for (;;) {
            int32_t code = 0;
            if (kv::dxf::nextGroup(file, &code, value, kv::dxf::kValueSize) != 0) return kv::fail(10);
            if (code != 0) continue;
            // Another entity before a SEQEND ends the vertices as well.
            if (std::strcmp(value, "VERTEX") != 0) break;
            ++vertices;
        }
    }
    // The count includes face records and spline frame points, so it is an upper bound for the
    // vertices kept.
    m_aifsek(file, start, SEEK_SET);
    Polyline p;
    try {
        // With the spare in front, the file's vertex numbers, which start at 1, serve as indices:
        // vertex 2 begins at points[6].
        p.points.assign(static_cast<size_t>(vertices + 1) * 3, 0.0);
        p.bulges.assign(static_cast<size_t>(vertices + 1), 0.0);
    } catch (const std::bad_alloc&) {
        return kv::fail(11);
    }

    // Second pass. The vertices' own layers do not count; their colours and
    // line types apply where the header gave none.
    Entity e;
    int32_t n = 0;  // vertices kept
    bool inVertices = false, collecting = true, layerSet = false, afterEnd = false;
    char value[kv::dxf::kValueSize];
    for (bool first = true;; first = false) {
        const int32_t at = m_aiftel(file);
        int32_t code = 0;
        if (kv::dxf::nextGroup(file, &code, value, kv::dxf::kValueSize) != 0) return kv::fail(10);
        if (code == 0) {
            if (first) continue;
            if (afterEnd || (std::strcmp(value, "VERTEX") != 0 && std::strcmp(value, "SEQEND") != 0)) {
                m_aifsek(file, at, SEEK_SET);
                break;
            }
            // A record is complete only when the next 0 group comes, so its face is taken here;
            // SEQEND closes the last one in the same way.
            if (inVertices && !takeFace(p, n)) p.badFace = true;
            inVertices = true;
            afterEnd = std::strcmp(value, "SEQEND") == 0;
            continue;
        }
        if (code == 8 && layerSet) continue;
        const int32_t r = bdCommonGroup(code, value, attrs, attrCapacity, attrCount, layer, e.extrusion);
        if (code == 8) layerSet = true;
        // An invisible vertex does not hide the polyline; only the header's own group does. The
        // result -1 marks a group left for the code below.
        if (r == 10) {
            if (!inVertices) e.visible = false;
            continue;
        }
        if (r != -1) {
            if (r != 0) return kv::fail(r);
            continue;
        }
        const double d = number(value);
        if (!inVertices) {
            // The header's own groups 10, 20 and 30 fit no branch here, so they do not reach the
            // vertex arrays. The mesh counts are cut to 32 bits, which keeps their product within
            // 64.
            if (code == 70) p.flags = static_cast<int32_t>(std::strtol(value, nullptr, 10));
            else if (code == 39) p.thickness = d * scale;
            else if (code == 40) p.startWidth = d * scale;
            else if (code == 41) p.endWidth = d * scale;
            else if (code == 71 || code == 72)
                (code == 71 ? p.meshM : p.meshN) =
                    static_cast<int32_t>(std::clamp<int64_t>(std::strtoll(value, nullptr, 10), -1, INT32_MAX));
            else if (code == 73) p.mDensity = std::strtol(value, nullptr, 10) != 0;
            else if (code == 74) p.nDensity = std::strtol(value, nullptr, 10) != 0;
            else if (code == 75) p.smooth = static_cast<int32_t>(std::strtol(value, nullptr, 10));
            continue;
        }
        if (afterEnd) continue;
        if (code == 10 && collecting && n < vertices) {
            ++n;
            p.points[static_cast<size_t>(n) * 3] = d * scale;
        } else if ((code == 20 || code == 30) && n > 0 && collecting) {
            p.points[static_cast<size_t>(n) * 3 + (code == 20 ? 1 : 2)] = d * scale;
        } else if (code == 42 && n > 0 && collecting) {
            p.bulges[static_cast<size_t>(n)] = d;
        } else if (code == 70) {
            const auto f = static_cast<int32_t>(std::strtol(value, nullptr, 10));
            // A spline frame point is no vertex of the polyline; the first
            // face record ends the vertices.
            if (collecting && n > 0 && ((f & 16) != 0 || f == 128)) {
                // The point was taken before its flags came, so it is given back: n goes down and
                // the slot is cleared, as the next vertex may lack a group and then counts on 0.
                // Flags of 192, a polyface vertex, differ from 128 and stay.
                p.points[static_cast<size_t>(n) * 3] = p.points[static_cast<size_t>(n) * 3 + 1] =
                    p.points[static_cast<size_t>(n) * 3 + 2] = 0;
                p.bulges[static_cast<size_t>(n)] = 0;
                --n;
            }
            if (f == 128) collecting = false;
        } else if (code >= 71 && code <= 74) {
            // The cut at 2^40 keeps llabs from overflowing and is still beyond any n, so takeFace
            // refuses such an index.
            p.kept[code - 71] =
                std::clamp<int64_t>(std::strtoll(value, nullptr, 10), -(int64_t{1} << 40), int64_t{1} << 40);
        }
    }
    if (p.badFace) bdSetWarning(1);
    double ocs[12];
    if (objectFrame(e.extrusion, ocs) != 0) return kv::fail(29);
    const double eps = tolerance();

    if ((p.flags & 16) != 0) {
        // The vertices the counts name, from the file: fewer drop the mesh,
        // more are not its.
        const int64_t mn = int64_t{p.meshM} * p.meshN;
        // A mesh of 3 by 4 needs 12 vertices: 11 refuse it, and of 13 the last goes unused. The
        // last test keeps the word counts below within 32 bits.
        if (p.meshM < 1 || p.meshN < 1 || mn > n || 3 * mn + 3 > INT32_MAX / 2) {
            bdSetWarning(1);
            return kv::fail(29);
        }
        const int32_t kind = (p.mDensity ? 1 : 0) + (p.nDensity ? 2 : 0);
        std::vector<double> area;
        try {
            // Word 0 is held for a polyface header and the points start at word 1. bdmmsh expands
            // them in place, so the area must take the points as well as the result.
            area.assign(static_cast<size_t>(std::max<int64_t>(capacity, 3 * mn + 3) + 1), 0.0);
        } catch (const std::bad_alloc&) {
            return kv::fail(14);
        }
        m_a6tri3(ocs, p.points.data() + 3, static_cast<int32_t>(mn), area.data() + 1);
        int32_t words = static_cast<int32_t>(3 * mn);
        if (bdmmsh(kind, area.data() + 1, &words, static_cast<int32_t>(area.size()) - 1, p.meshN, p.meshM) != 0 ||
            words < 1)
            return kv::fail(29);
        const int32_t code = kv::db::headerCode16(area.data() + 1);
        if (code == EC::Face || code == EC::FaceNoNormal) {
            // The held word becomes the header over the faces, which makes the result words + 1
            // long. Anything but faces is copied from word 1 without it.
            area[0] = makeHeader(EC::Polyface, words);
            if (p.smooth != 0) {
                int32_t out = 0;
                if (agampv(area.data(), words + 1, stream, capacity, &out) != 0 || out < 1) return kv::fail(29);
                *written = hidden(e.visible) ? 0 : out;
                return 0;
            }
            if (words + 1 > capacity) return kv::fail(5);
            std::memcpy(stream, area.data(), sizeof(double) * static_cast<size_t>(words + 1));
            *written = hidden(e.visible) ? 0 : words + 1;
            return 0;
        }
        if (words > capacity) return kv::fail(5);
        std::memcpy(stream, area.data() + 1, sizeof(double) * static_cast<size_t>(words));
        *written = hidden(e.visible) ? 0 : words;
        return 0;
    }
    if ((p.flags & 64) != 0) {
        if (p.sizes.empty()) return kv::fail(29);
        std::vector<double> world(p.points.size());
        m_a6tri3(ocs, p.points.data() + 3, n, world.data() + 3);
        // Point i of world is vertex i of the file, and the spare gets a copy of vertex 1. That
        // vertex exists, since a stored face names only numbers from 1 to n.
        std::memcpy(world.data(), world.data() + 3, 3 * sizeof(double));
        int32_t words = 0;
        if (a8PolyfaceFromIndices(world.data(), n + 1, p.indices.data(), p.sizes.data(),
                                  static_cast<int32_t>(p.sizes.size()), stream, capacity, &words) != 0 ||
            words < 2)
            return kv::fail(29);
        *written = hidden(e.visible) ? 0 : words;
        return 0;
    }

    // A filled dot, its point on the circle along the direction between them.
    if (n == 2 && 1 - std::fabs(p.bulges[1]) < eps && 1 - std::fabs(p.bulges[2]) < eps && p.startWidth == p.endWidth &&
        p.startWidth > 0) {
        double a[3], b[3];
        m_a6tri3(ocs, p.points.data() + 3, 1, a);
        m_a6tri3(ocs, p.points.data() + 6, 1, b);
        const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
        const double d = std::sqrt(ux * ux + uy * uy + uz * uz);
        // d must be above 0 for the divisions below. (0,0,0) and (2,0,0) with width 2 give the
        // centre (1,0,0), the radius 1 + 1 = 2 and the circle point (3,0,0).
        if (d > 0 && d / 2 - p.startWidth < eps) {
            if (capacity < 16) return kv::fail(5);
            const double radius = d / 2 + p.startWidth / 2;
            const double centre[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
            stream[0] = makeHeader(EC::Face, 15);
            stream[1] = makeHeader(EC::Circle, 11);
            stream[2] = centre[0] + radius * ux / d;
            stream[3] = centre[1] + radius * uy / d;
            stream[4] = centre[2] + radius * uz / d;
            std::memcpy(stream + 5, centre, sizeof centre);
            stream[8] = radius;
            std::memcpy(stream + 9, kUp, sizeof kUp);
            stream[12] = 1.0;
            std::memcpy(stream + 13, kUp, sizeof kUp);
            *written = hidden(e.visible) ? 0 : 16;
            return 0;
        }
    }

    int32_t length = 0, elements = 0;
    if (const int32_t r = polylineElements(p, n, ocs, stream, capacity, &length, &elements); r != 0) return r;
    const bool closed = (p.flags & 1) != 0;
    if (elements == 0) {
        // Nothing of length: no element.
        return kv::fail(29);
    }
    if (elements == 1 && closed && kv::db::headerCode32(stream + 1) == EC::OpenPolyline) {
        // One run that came round: a closed polyline without its repeated end.
        int32_t count = kv::db::headerCount(stream + 1);
        const double* last = stream + 1 + count - 2;
        // A closed triangle arrives as 4 points, 12 words, and leaves as 3 points, 9 words. Fewer
        // than 12 words are not cut, so three points remain.
        if (count >= 12 && std::fabs(last[0] - stream[2]) <= eps && std::fabs(last[1] - stream[3]) <= eps &&
            std::fabs(last[2] - stream[4]) <= eps)
            count -= 3;
        std::memmove(stream, stream + 1, sizeof(double) * static_cast<size_t>(count + 1));
        stream[0] = makeHeader(EC::ClosedPolyline, count);
        length = count + 1;
    } else if (elements == 1) {
        // A single element stands by itself: moving it down drops the word held for the composite
        // header.
        std::memmove(stream, stream + 1, sizeof(double) * static_cast<size_t>(length - 1));
        length -= 1;
    } else {
        stream[0] = makeHeader(closed ? EC::ClosedCompositeCurve : EC::CompositeCurve, length - 1);
        a8JoinCurveRuns(stream, &length);
    }
    // Thickness needs a face to rise from, so it brings one even where outlines are asked for. On
    // an open polyline it has no effect.
    if (closed && ((st.options.closedPolylineOutlines == 0 && st.dimensionBlock == 0) || p.thickness != 0)) {
        if (length + (p.thickness != 0 ? 9 : 4) > capacity) return kv::fail(5);
        bool failed = false;
        // Here a refused face ends with 29, while bdiLPOL keeps the curve.
        if (!faceOfCurve(stream, &length, capacity, &failed)) return kv::fail(29);
        if (p.thickness != 0) {
            std::memmove(stream + 1, stream, sizeof(double) * static_cast<size_t>(length));
            // A triangle's 10 words make a face of 14; the solid counts 14 + 4 = 18 and takes 19
            // words, its height last. That is the 9 words of room asked for above.
            stream[0] = makeHeader(EC::HeightSolid, length + 4);
            std::memcpy(stream + 1 + length, kUp, sizeof kUp);
            stream[length + 4] = p.thickness;
            length += 5;
        }
    }
    *written = hidden(e.visible) ? 0 : length;
    return 0;
}
