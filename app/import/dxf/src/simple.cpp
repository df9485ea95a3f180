// The converters of LINE, POINT, TRACE, SOLID and the empty name, and the
// reading over of an entity that is not converted.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "db/stream.h"
#include "db/streamcheck.h"
#include "dxf/attributes.h"
#include "dxf/entities.h"
#include "dxf/groups.h"
#include "dxf/state.h"
#include "graphics/agoptions.h"
#include "graphics/faces.h"
#include "hlwa4/fileutil.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/plane.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"
#include "converters.h"
#include "internal.h"

namespace {

using kv::db::EC;
using kv::db::makeHeader;
using kv::dxf::kValueSize;
using namespace kv::dxf::convert;

// The face of four corners taken in order (the first again at the end),
// repeated points removed, taken to world coordinates with the frame (null:
// they are world coordinates), then the expansion's face check, which may
// shorten it or split it into planar faces. 0; 29 no area or refused.
int32_t faceOfCorners(const double (*c)[3], const int* order, const double* ocs, const Entity& e, double* stream,
                      int32_t capacity, int32_t* written)
{
    double local[15];
    for (int i = 0; i < 5; ++i) std::memcpy(local + 3 * i, c[order[i]], sizeof c[0]);
    int32_t values = 15;
    // m_a6rpa3 shortens local in place and lowers values with it. A triangle given as A, B, C, C
    // stands here as A, B, C, C, A and leaves as A, B, C, A: values falls from 15 to 12 and n is
    // 4.
    m_a6rpa3(local, &values);
    const int32_t n = values / 3;
    if (n < 3) return kv::fail(29);
    // A header counts what follows it: for the face the polyline's header, the points and a normal
    // of 3 values, hence values + 4. With all five points that is 19, or 20 with the face's own
    // header, which is the capacity the callers insist on.
    stream[0] = makeHeader(EC::Face, values + 4);
    stream[1] = makeHeader(EC::ClosedPolyline, values);
    if (ocs) m_a6tri3(ocs, local, n, stream + 2);
    else std::memcpy(stream + 2, local, sizeof(double) * static_cast<size_t>(values));
    // The normal is taken from the points already moved to world coordinates and lands directly
    // behind them, at index 17 when there are 15 values.
    if (m_a6pnr3(stream + 2, n, stream + 2 + values) != 0) return kv::fail(29);
    int32_t length = values + 5;
    int32_t mode = 0;
    // Option 18 is 2 just while the check runs. It is put back before the result is looked at, so
    // a refused face leaves the caller's setting in place too.
    agGetIntOption(18, &mode);
    agSetIntOption(18, 2);
    const int32_t saved = azerr;
    // length goes in as the size of the face built above and comes back as what the check left in
    // stream, so the count handed to the caller has to come from it and not from values.
    const int32_t checked = agpchkEntry(stream, capacity, &length);
    agSetIntOption(18, mode);
    if (checked != 0 || length < 2) {
        *written = 0;
        return kv::fail(29);
    }
    // Whatever the check put into azerr on its way to accepting the face must not reach the caller
    // as an error.
    azerr = saved;
    *written = hidden(e.visible) ? 0 : length;
    // A hidden entity is a success with written at 0: its groups have been consumed, but it adds
    // nothing to the drawing.
    return 0;
}

}  // namespace

// Reads on to the next group 0 and sets the file back in front of it, so the caller's next read
// gets the name of the following entity. The skipped entity's own group 0 must already have been
// read, or the skip ends on it at once.
KV_EXPORT int32_t bdSkipEntity(FILE* file)
{
    char value[kValueSize];
    for (;;) {
        const int32_t at = m_aiftel(file);
        int32_t code = 0;
        if (kv::dxf::nextGroup(file, &code, value, kValueSize) != 0) {
            // A group that could not be read is given back as well; the file then stands behind
            // the last whole group.
            m_aifsek(file, at, SEEK_SET);
            return kv::fail(10);
        }
        if (code == 0) {
            m_aifsek(file, at, SEEK_SET);
            return 0;
        }
    }
}

KV_EXPORT int32_t bdiLINE(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                          int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    // Seven values are the header and two points of three. The room is checked before any group is
    // read, so a refusal leaves the file where it was.
    if (capacity < 7 || attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    const double scale = bdImportState()->unitScale;
    Entity e;
    double p[2][3] = {};
    const int32_t r = readGroups(
        file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible, [&](int32_t code, const char* value) {
            // The last digit picks the point and the tens digit the axis: 21 goes to p[1][1], the
            // y of the end point, and 30 to p[0][2], the z of the start. A coordinate whose group
            // is missing stays 0.
            if ((code >= 10 && code <= 11) || (code >= 20 && code <= 21) || (code >= 30 && code <= 31))
                p[code % 10][code / 10 - 1] = number(value) * scale;
        });
    if (r != 0) return r;
    stream[0] = makeHeader(EC::Segment, 6);
    std::memcpy(stream + 1, p, sizeof p);
    *written = hidden(e.visible) ? 0 : 7;
    return 0;
}

KV_EXPORT int32_t bdiPOINT(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                           int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    if (capacity < 10 || attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    const double scale = bdImportState()->unitScale;
    Entity e;
    double p[3] = {};
    const int32_t r = readGroups(file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible,
                                 [&](int32_t code, const char* value) {
                                     if (code == 10 || code == 20 || code == 30)
                                         p[code / 10 - 1] = number(value) * scale;
                                 });
    if (r != 0) return r;
    stream[0] = makeHeader(EC::Point, 3);
    std::memcpy(stream + 1, p, sizeof p);
    *written = hidden(e.visible) ? 0 : 4;
    return 0;
}

KV_EXPORT int32_t bdiHalfLine(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                              int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    // The segment has the same layout as that of bdiLINE, hence the same seven values.
    if (capacity < 7 || attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    const double scale = bdImportState()->unitScale;
    Entity e;
    double p[3] = {}, d[3] = {};
    const int32_t r = readGroups(file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible,
                                 [&](int32_t code, const char* value) {
                                     // The start point is a position and takes the unit scale; the
                                     // direction is kept as the file gives it.
                                     if (code == 10 || code == 20 || code == 30)
                                         p[code / 10 - 1] = number(value) * scale;
                                     else if (code == 11 || code == 21 || code == 31) d[code / 10 - 1] = number(value);
                                 });
    if (r != 0) return r;
    stream[0] = makeHeader(EC::Segment, 6);
    for (int k = 0; k < 3; ++k) {
        stream[1 + k] = p[k];
        // The open end is replaced by a far point. A start of (1, 2, 0) after scaling with
        // direction (0, 1, 0) ends at (1, 100002, 0).
        stream[4 + k] = p[k] + 100000 * d[k];
    }
    *written = hidden(e.visible) ? 0 : 7;
    return 0;
}

KV_EXPORT int32_t bdiTRACE(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                           int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    if (capacity < 16 || attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    const double scale = bdImportState()->unitScale;
    Entity e;
    double c[4][3] = {};
    double thickness = 0;
    const int32_t r = readGroups(file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible,
                                 [&](int32_t code, const char* value) {
                                     if (code == 39) thickness = number(value) * scale;
                                     else corner(code, value, c, scale);
                                 });
    if (r != 0) return r;
    // Whether 16 or 25 values are needed is known only now, since the thickness may come after the
    // corners. The groups have been read by the time this refuses.
    if (thickness != 0 && capacity < 25) return kv::fail(5);
    double ocs[12];
    if (objectFrame(e.extrusion, ocs) != 0) return kv::fail(29);
    // Corners 3 and 4 swapped: the DXF order zigzags across the trace.
    double local[15];
    const int order[5] = {0, 1, 3, 2, 0};
    for (int i = 0; i < 5; ++i) std::memcpy(local + 3 * i, c[order[i]], sizeof c[0]);
    if (thickness == 0) {
        stream[0] = makeHeader(EC::ClosedPolyline, 15);
        m_a6tri3(ocs, local, 5, stream + 1);
        *written = hidden(e.visible) ? 0 : 16;
        return 0;
    }
    // The face is built one value in, leaving stream[0] free for the header of the solid that is
    // to enclose it.
    double* face = stream + 1;
    face[0] = makeHeader(EC::Face, 19);
    face[1] = makeHeader(EC::ClosedPolyline, 15);
    m_a6tri3(ocs, local, 5, face + 2);
    if (m_a6pnr3(face + 2, 4, face + 17) != 0) return kv::fail(29);
    int32_t condition = 0, offset = 0;
    if (a7StreamCheck(face, 20, &condition, &offset) != 0 || condition != 0) {
        // A face the check does not accept cannot carry the solid, so its outline alone is kept:
        // the polyline header and 15 values move from stream + 2 to the front. The ranges overlap,
        // which is why this is a memmove.
        std::memmove(stream, face + 1, sizeof(double) * 16);
        *written = hidden(e.visible) ? 0 : 16;
        return 0;
    }
    // The 24 values behind this header are the 20 of the face, at indexes 1 to 20, and the four
    // set below.
    stream[0] = makeHeader(EC::HeightSolid, 24);
    stream[21] = 0;
    stream[22] = 0;
    stream[23] = 1;
    stream[24] = thickness;
    *written = hidden(e.visible) ? 0 : 25;
    return 0;
}

KV_EXPORT int32_t bdiSOLID(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                           int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    if (capacity < 20 || attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    const double scale = bdImportState()->unitScale;
    Entity e;
    double c[4][3] = {};
    const int32_t r = readGroups(file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible,
                                 [&](int32_t code, const char* value) { corner(code, value, c, scale); });
    if (r != 0) return r;
    // The corners cross over as in bdiTRACE; taking them as 0, 1, 2, 3 would give an outline that
    // cuts itself.
    const int order[5] = {0, 1, 3, 2, 0};
    double ocs[12];
    if (objectFrame(e.extrusion, ocs) != 0) return kv::fail(29);
    return faceOfCorners(c, order, ocs, e, stream, capacity, written);
}

KV_EXPORT int32_t bdConv3dFace(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                               int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    if (capacity < 20 || attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    const double scale = bdImportState()->unitScale;
    Entity e;
    double c[4][3] = {};
    const int32_t r = readGroups(file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible,
                                 [&](int32_t code, const char* value) { corner(code, value, c, scale); });
    if (r != 0) return r;
    double ocs[12];
    if (objectFrame(e.extrusion, ocs) != 0) return kv::fail(29);
    // The corners go round the face in their own order, in world coordinates.
    const int order[5] = {0, 1, 2, 3, 0};
    return faceOfCorners(c, order, nullptr, e, stream, capacity, written);
}
