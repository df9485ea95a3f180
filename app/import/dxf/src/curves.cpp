// The converters of ARC, CIRCLE and ELLIPSE.
#include "dxf/curves.h"

#include <cmath>
#include <cstring>

#include "converters.h"
#include "db/stream.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "importfig/dxfhelpers.h"

namespace {

using kv::db::makeHeader;
using namespace kv::dxf::convert;

using kv::db::EC;

// Turns one ARC, CIRCLE or ELLIPSE entity into a figure stream of doubles. Each converter reads
// its groups through readCurve, which on success leaves the file at the next group 0, then
// requires a frame for the extrusion and fills the stream. ARC and CIRCLE take their points out of
// the object frame here, while ELLIPSE hands its values to an element builder. The import's unit
// scale is applied to lengths only. An entity hidden by the invisible rule is still read and
// built, but reports 0 words.
struct Curve {
    double centre[3] = {};
    double radius = 0;          // ELLIPSE: the ratio of minor to major axis
    double start = 0, end = 0;  // degrees (ARC) or parameters (ELLIPSE)
    double axis[3] = {};        // ELLIPSE: the major-axis end from the centre
};

// The groups of the three: centre and axis scaled, the rest as read.
int32_t readCurve(FILE* file, int32_t* attrs, int32_t attrCapacity, int32_t* attrCount, int32_t* layer, Entity& e,
                  Curve& c)
{
    const double scale = bdImportState()->unitScale;
    return readGroups(file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible,
                      [&](int32_t code, const char* value) {
                          const double v = number(value);
                          // The tens digit picks the axis: 10, 20, 30 give index 0, 1, 2, and so
                          // do 11, 21, 31. Group 40 stays unscaled because for an ELLIPSE it is a
                          // ratio; ARC and CIRCLE scale it afterwards.
                          if (code == 10 || code == 20 || code == 30) c.centre[code / 10 - 1] = v * scale;
                          else if (code == 11 || code == 21 || code == 31) c.axis[code / 10 - 1] = v * scale;
                          else if (code == 40) c.radius = v;
                          else if (code == 41 || code == 50) c.start = v;
                          else if (code == 42 || code == 51) c.end = v;
                      });
}

// A point of the circle about the object-frame centre at the angle
// (radians), in world coordinates.
void onCircle(const double* ocs, const double* centre, double radius, double angle, double* out)
{
    // The circle lies in the object frame's xy plane at the centre's height: centre (1, 2, 0),
    // radius 5 and angle 0 give the local point (6, 2, 0).
    const double local[3] = {centre[0] + radius * std::cos(angle), centre[1] + radius * std::sin(angle), centre[2]};
    m_a6tri3(ocs, local, 1, out);
}

}  // namespace

KV_EXPORT int32_t bdConvArc(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                            int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    // Checked before anything is read, so on this failure the file has not moved and *attrCount is
    // untouched.
    if (capacity < 15 || attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    Entity e;
    Curve c;
    if (const int32_t r = readCurve(file, attrs, attrCapacity, attrCount, layer, e, c); r != 0) return r;
    double ocs[12];
    if (objectFrame(e.extrusion, ocs) != 0) return kv::fail(29);
    // With a unit scale of 25.4 a radius of 2 becomes 50.8, matching the centre that readCurve has
    // already scaled.
    const double radius = c.radius * bdImportState()->unitScale;
    // The header counts the words after it: 14 here, so 15 with the header itself.
    stream[0] = makeHeader(EC::Arc, 14);
    onCircle(ocs, c.centre, radius, m_a6fdr(c.start), stream + 1);
    onCircle(ocs, c.centre, radius, m_a6fdr(c.end), stream + 4);
    m_a6tri3(ocs, c.centre, 1, stream + 7);
    stream[10] = radius;
    std::memcpy(stream + 11, e.extrusion, sizeof e.extrusion);
    stream[14] = 1.0;
    *written = hidden(e.visible) ? 0 : 15;
    return 0;
}

KV_EXPORT int32_t bdConvCircle(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                               int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    if (capacity < 16 || attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    Entity e;
    Curve c;
    if (const int32_t r = readCurve(file, attrs, attrCapacity, attrCount, layer, e, c); r != 0) return r;
    double ocs[12];
    if (objectFrame(e.extrusion, ocs) != 0) return kv::fail(29);
    const double radius = c.radius * bdImportState()->unitScale;
    stream[0] = makeHeader(EC::Circle, 11);
    // A circle has no start angle, so its point is the one at angle 0.
    onCircle(ocs, c.centre, radius, 0, stream + 1);
    m_a6tri3(ocs, c.centre, 1, stream + 4);
    stream[7] = radius;
    std::memcpy(stream + 8, e.extrusion, sizeof e.extrusion);
    stream[11] = 1.0;
    *written = hidden(e.visible) ? 0 : 12;
    return 0;
}

KV_EXPORT int32_t bdConvEllipse(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                                int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    if (capacity < 16 || attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    Entity e;
    Curve c;
    if (const int32_t r = readCurve(file, attrs, attrCapacity, attrCount, layer, e, c); r != 0) return r;
    double ocs[12];
    // The frame serves only as a check of the extrusion here; the builders below get centre and
    // axis as read, without passing them through it.
    if (objectFrame(e.extrusion, ocs) != 0) return kv::fail(29);
    double eps = 0;
    m_a6z7eg(&eps);
    // A sweep of one full turn within the tolerance is a closed ellipse, wherever it starts: 0 to
    // 2π and π/2 to 5π/2 both qualify.
    if (std::fabs(c.end - c.start - 2 * M_PI) < eps) {
        a8DxfEllipseElement(c.centre, c.axis, c.radius, e.extrusion, stream);
        *written = hidden(e.visible) ? 0 : 16;
        return 0;
    }
    // The arc form is longer than the closed one, so a capacity of 16 to 18 passes the first check
    // and fails here, after the entity's groups have been consumed.
    if (capacity < 19) return kv::fail(5);
    a8DxfEllipseArcElement(c.centre, c.axis, c.radius, e.extrusion, c.start, c.end, stream);
    *written = hidden(e.visible) ? 0 : 19;
    return 0;
}
