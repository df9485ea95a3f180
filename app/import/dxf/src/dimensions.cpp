// The DIMENSION converter: the definition points and the block's geometry
// handed to the dimension builders, the block's 2D set where they make
// nothing.
#include "dxf/dimensions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "converters.h"
#include "db/projection.h"
#include "db/stream.h"
#include "db/transform.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "importfig/dimfigure.h"
#include "parts/api.h"
#include "view/geometry.h"
#include "view/members.h"

namespace {

using namespace kv::dxf::convert;

// Converts one DIMENSION entity into a figure stream. The groups give the definition points, and
// the named block gives the drawn geometry, which is shifted by P12 and flattened to 2D. The
// builder for the dimension's type then tries to make a dimension from both; if it makes nothing,
// the flat geometry is wrapped as a 2D set instead. Either result is lifted to 3D and taken out of
// the object frame. Every stage works in scratch buffers of kScratch doubles until the lift writes
// to the caller's stream.
constexpr int32_t kScratch = 200000;
constexpr int32_t kSet2D = 10035;
constexpr int32_t kSheet = 1;

struct Dimension {
    double p[7][3] = {};  // P10 to P16
    double angle = 0;     // degrees
    double measurement = 0;
    int32_t type = 0;
    char block[256] = {};
};

// The block's display geometry appended piece by piece. false: a piece
// cannot be read or does not fit.
bool blockGeometry(int32_t part, double* out, int32_t capacity, int32_t* words)
{
    *words = 0;
    // State 0 starts the walk, and the call sets it to 0 again after the last piece.
    int32_t state = 0;
    do {
        int32_t viewFunc = 0, key = 0, written = 0;
        if (aoElemGeomNeg(part, 5, &viewFunc, &key, out + *words, capacity - *words, &written, &state) != 0)
            return false;
        written = std::abs(written);
        // A piece of no words while more are announced counts as a failure, since the loop could
        // otherwise go on without advancing.
        if (written > capacity - *words || (state != 0 && written == 0)) return false;
        *words += written;
    } while (state != 0);
    return true;
}

// The builder of the type over the 2D geometry; non-zero when it made
// nothing.
int32_t build(const Dimension& d, const double* geometry, int32_t words, double* out, int32_t* outWords)
{
    double xy[7][2];
    for (int32_t i = 0; i < 7; ++i) {
        xy[i][0] = d.p[i][0];
        xy[i][1] = d.p[i][1];
    }
    // Copies the named points as x, y pairs in the order the builder expects; group number 13 is
    // row 3 of xy. Six points fill the 12 doubles of points.
    auto pick = [&](std::initializer_list<int32_t> which, double* to) {
        int32_t k = 0;
        for (int32_t n : which) {
            to[k++] = xy[n - 10][0];
            to[k++] = xy[n - 10][1];
        }
    };
    double points[12] = {};
    *outWords = 0;
    // The builders take P10 where the second extension line meets the
    // dimension line; writers that give any point of the dimension line
    // (ezdxf) are brought to that one, which names the same line.
    auto onSecondExtension = [&](double dx, double dy) {
        // Projects P10 onto the line through P14 at right angles to the dimension line. For
        // direction (1, 0), P14 (10, 0) and P10 (4, 5), n is (0, 1) and t is 5, so P10 becomes
        // (10, 5).
        const double length = std::hypot(dx, dy);
        // Without a direction, as when P13 and P14 coincide in an aligned dimension, P10 stays as
        // read.
        if (!(length > 0)) return;
        const double n[2] = {-dy / length, dx / length};
        const double t = (xy[0][0] - xy[4][0]) * n[0] + (xy[0][1] - xy[4][1]) * n[1];
        xy[0][0] = xy[4][0] + t * n[0];
        xy[0][1] = xy[4][1] + t * n[1];
    };
    switch (d.type) {
    case 0: {
        // Negative angles are raised by whole turns, -90 to 270, so this case does not pass a
        // negative r; the aligned case below passes -1 in that place.
        double a = d.angle;
        while (a < 0) a += 360;
        const double r = a * M_PI / 180;
        onSecondExtension(std::cos(r), std::sin(r));
        pick({13, 14, 10, 11}, points);
        return m_a8RST(geometry, words, points, r, d.measurement, out, kScratch, outWords);
    }
    case 1:
        onSecondExtension(xy[4][0] - xy[3][0], xy[4][1] - xy[3][1]);
        pick({13, 14, 10, 11}, points);
        return m_a8RST(geometry, words, points, -1, d.measurement, out, kScratch, outWords);
    case 2: pick({13, 14, 15, 10, 16, 11}, points); return m_a8RSTAgl(geometry, words, points, out, kScratch, outWords);
    // The three-point angular form becomes two lines that both start at its vertex P15, which is
    // why 15 is listed twice; the builder is then the same as for type 2.
    case 5: pick({15, 14, 15, 13, 10, 11}, points); return m_a8RSTAgl(geometry, words, points, out, kScratch, outWords);
    case 3: pick({10, 15, 11}, points); return m_a8RSTDia(geometry, words, points, out, kScratch, outWords);
    case 4: pick({10, 15, 11}, points); return m_a8RSTRad(geometry, words, points, out, kScratch, outWords);
    default: return 1;
    }
}

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t bdiDim(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                         int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    if (attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    DxfImportState& st = *bdImportState();
    const double unit = st.unitScale;
    Entity e;
    Dimension d;
    const int32_t r = readGroups(file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible,
                                 [&](int32_t code, const char* value) {
                                     // The last digit picks the point and the tens digit the axis:
                                     // group 24 is which 4, axis 1, the y of P14. Groups such as
                                     // 42 and 50 lie above 36 and fall through to the named cases.
                                     const int32_t which = code % 10, axis = code / 10 - 1;
                                     if (code >= 10 && code <= 36 && axis <= 2 && which <= 6)
                                         d.p[which][axis] = number(value) * unit;
                                     else if (code == 2) kv::dxf::copyCut(d.block, value, 255);
                                     else if (code == 42) d.measurement = number(value);
                                     else if (code == 50) d.angle = number(value);
                                     else if (code == 70) d.type = std::atoi(value);
                                 });
    if (r != 0) return r;
    // These bits are flags added to the type, so 160 becomes 0 and 33 becomes 1; left in, they
    // would push the value past 5 and the dimension would be dropped.
    d.type &= ~(32 | 128);
    // Other types, such as ordinate (6), are passed over without an error: *written is still 0 and
    // the file already stands at the next group 0.
    if (d.type < 0 || d.type > 5) return 0;
    // Minus infinity would never leave the loop in build that adds 360.
    if (!std::isfinite(d.angle)) d.angle = 0;

    std::vector<double> geometry, flat, figure;
    try {
        geometry.resize(kScratch);
        flat.resize(kScratch);
        // One word more than the others, for the header put before a full flat buffer.
        figure.resize(kScratch + 1);
    } catch (const std::bad_alloc&) {
        return kv::fail(14);
    }
    int32_t part = 0;
    if (d.block[0] != '\0') {
        int32_t length = 0;
        bdDecodeUnicodeEscapes(d.block, sizeof d.block, &length);
        char field[256] = {};
        bdCopyName(d.block, field, &length);
        kv::parts::api().abFindName(field, length, &part);
    }
    // Without its block there is nothing to draw, so an empty or unresolved name fails, even for a
    // hidden dimension, as visibility is looked at only at the end.
    if (part <= 0) return kv::fail(29);
    int32_t words = 0;
    if (!blockGeometry(part, geometry.data(), kScratch, &words)) {
        aoReleaseTempRecs();
        bdSetWarning(1);
        return kv::fail(11);
    }
    double ocs[12];
    if (objectFrame(e.extrusion, ocs) != 0) return kv::fail(29);
    double identity[12];
    m_a6tmi3(identity);
    // P12 is already in drawing units; when the groups are absent it is zero and the geometry
    // stays in place.
    a7Translate(d.p[2], geometry.data(), words, geometry.data());
    int32_t flatWords = words;
    // For a sheet the stream is only passed through the identity and keeps its length; flattening
    // for other targets may change it, so flatWords comes back from the call.
    if (st.targetKind == kSheet) {
        a7TransformMatrix(identity, geometry.data(), words, flat.data());
    } else if (a7StreamTo2D(identity, geometry.data(), words, flat.data(), kScratch, &flatWords) != 0) {
        return kv::fail(29);
    }

    int32_t made = 0;
    if (build(d, flat.data(), flatWords, figure.data(), &made) != 0 || made <= 0) {
        if (flatWords + 1 > kScratch) return kv::fail(5);
        // The header counts the words after it: 40 words of geometry give a header of 40 and a
        // made of 41.
        figure[0] = kv::db::makeHeader(kSet2D, flatWords);
        std::memcpy(figure.data() + 1, flat.data(), sizeof(double) * static_cast<size_t>(flatWords));
        made = flatWords + 1;
    }
    // Back from the plane at the text point's height, then out of the
    // object frame.
    double lifted[12], back[12];
    m_a6tmi3(lifted);
    lifted[2] = d.p[1][2];
    m_a6tim3(lifted, lifted);
    int32_t out = 0;
    // The caller's capacity is tested only here, because the figure's size is not known until it
    // has been built and lifted.
    if (a7LiftTo3d(1, lifted, figure.data(), made, stream, capacity, &out) != 0 || out > capacity) return kv::fail(5);
    // The inverse of the object frame is needed for the way back, and must be applied after the
    // lift, once the figure has its height.
    if (m_a6tim3(ocs, back) != 0) return kv::fail(29);
    a7TransformMatrix(back, stream, out, stream);
    *written = hidden(e.visible) ? 0 : out;
    return 0;
}

KV_END_C
