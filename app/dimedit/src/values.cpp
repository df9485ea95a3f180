// The value table of the dimension under edit and its three loaders.
#include "dimedit/values.h"

#include <cmath>

#include "dimedit/records.h"
#include "hlwa6/line3.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"

// Recomputes the values a dimension shows from the geometry in its record and leaves them in
// dimValueTable, one global table shared by the three loaders. Each loader lays a DimRecordView
// over the stream and lets admitted check it before anything is written. The linear loader fills
// one row per point, while the angular and radial ones go through fillSingle to the single fields
// and row 0. The table starts zeroed and nothing here allocates its arrays, so they must be set
// and count given before a linear load. A later load overwrites the same fields.
DimValueTable dimValueTable = {};

namespace {

using kv::dimedit::DimRecordView;
using kv::dimedit::wordHigh;
using kv::dimedit::wordLow;

constexpr double kPi = 3.141592653589793;

// The order matters: ok() must pass before info() is consulted. Both wrapped values are reduced to
// zero or nonzero, so a caller's 5 matches a record's 1.
bool admitted(const DimRecordView& v, int32_t wrapped, bool (*kindOk)(int32_t))
{
    return v.ok() && (wrapped != 0) == (v.info().wrapped != 0) && kindOk(v.info().kind);
}

// The mode pair, the text position when moved and the shown value of a
// single-value record, around its measured value.
void fillSingle(const DimRecordView& v, double measured)
{
    DimValueTable& t = dimValueTable;
    const DimRecordInfo& r = v.info();
    t.singleMeasured = measured;
    t.singleMode = wordLow(v.at(r.modeWord));
    const int32_t moved = wordHigh(v.at(r.modeWord));
    // Row 0 is optional for single values: a null array is skipped here, whereas the linear loader
    // refuses it.
    if (t.movedFlags) t.movedFlags[0] = moved;
    if (moved != 0 && t.textPositions)
        for (int32_t k = 0; k < 3; ++k) t.textPositions[k] = k < r.dim ? *v.at(r.frame + k) : 0;
    // Mode 2 shows the number stored in the record: a stored 30 is shown as 30 even if the
    // geometry measures 20.
    t.singleShown = t.singleMode == 2 ? *v.at(r.valueWord) : measured;
}

// Point p projected along e onto the line b + x d.
bool project(int32_t dim, const double* b, const double* d, const double* p, const double* e, double* out)
{
    int32_t kind = 0;
    const int32_t rc = dim == 3 ? m_a63cc1v(b, d, p, e, out, &kind) : m_a6bcc1v(b, d, p, e, out, &kind);
    return rc == 0 && kind == 1;
}

}  // namespace

int32_t bqsnLoadLinear(int32_t wrapped, const double* stream, int32_t length, int32_t index)
{
    DimRecordView v(stream, length, index);
    if (!admitted(v, wrapped, [](int32_t k) { return k == kDimLinear; })) return kv::fail(3);
    DimValueTable& t = dimValueTable;
    const DimRecordInfo& r = v.info();
    const int32_t n = r.points, d = r.dim;
    // count is the capacity in rows; a table too small is refused before the first row is written.
    if (t.count < n || !t.modes || !t.movedFlags || !t.measuredValues || !t.shownValues || !t.textPositions)
        return kv::fail(3);
    const double* b = v.at(r.basePoint);
    const double* dir = v.at(r.direction);
    const double* e = v.at(r.extension);
    for (int32_t i = 0; i < n; ++i) {
        double measured = 0;
        if (i < n - 1) {
            double a[3] = {0, 0, 0}, c[3] = {0, 0, 0};
            // Distances are taken between projections, not between the points themselves. Points
            // (0, 0) and (4000, 300) projected along y onto a line at y = -625 measure 4000. A
            // failure here leaves the earlier rows filled.
            if (!project(d, b, dir, v.at(v.slot(i)), e, a) || !project(d, b, dir, v.at(v.slot(i + 1)), e, c))
                return kv::fail(9);
            double s = 0;
            for (int32_t k = 0; k < d; ++k) s += (c[k] - a[k]) * (c[k] - a[k]);
            measured = std::sqrt(s);
        }
        t.modes[i] = wordLow(v.at(v.slotModes(i)));
        t.movedFlags[i] = wordHigh(v.at(v.slotModes(i)));
        double* pos = t.textPositions + 3 * i;
        // n points bound n - 1 segments, so the last row keeps its mode pair but has no value or
        // text to read.
        if (i == n - 1) {
            t.measuredValues[i] = t.shownValues[i] = 0;
            pos[0] = pos[1] = pos[2] = 0;
            break;
        }
        t.measuredValues[i] = measured;
        for (int32_t k = 0; k < 3; ++k) pos[k] = k < d ? *v.at(v.slotText(i) + k) : 0;
        t.shownValues[i] = t.modes[i] == 2 ? *v.at(v.slotValue(i)) : measured;
    }
    return 0;
}

int32_t bqsnLoadAngle(int32_t wrapped, const double* stream, int32_t length, int32_t index)
{
    DimRecordView v(stream, length, index);
    if (!admitted(v, wrapped, [](int32_t k) { return k == kDimAngular; })) return kv::fail(3);
    const DimRecordInfo& r = v.info();
    const int32_t d = r.dim;
    const double* line1 = v.at(r.line1);
    const double* line2 = v.at(r.line2);
    double apex[3] = {0, 0, 0};
    int32_t kind = 0;
    const int32_t rc = d == 3 ? m_a63cc1(line1, line2, apex, &kind) : m_a6bcc1(line1, line2, apex, &kind);
    // Without an apex there is no angle: the single fields are still set, with 0 measured, before
    // the failure is returned.
    if (rc != 0 || kind != 1) {
        fillSingle(v, 0);
        return kv::fail(9);
    }
    // The legs from the apex, each as long as its line, toward the side its
    // flag names.
    double leg[2][3] = {{0, 0, 0}, {0, 0, 0}};
    const double* lines[2] = {line1, line2};
    const int32_t flags[2] = {wordLow(v.at(r.sideFlags)), wordHigh(v.at(r.sideFlags))};
    for (int32_t j = 0; j < 2; ++j) {
        double u[3] = {0, 0, 0}, len = 0;
        // u runs from the line's second point to its first. For (10, 0)-(0, 0) with the apex at
        // the origin the leg ends at (10, 0), or at (-10, 0) when the flag is 1.
        for (int32_t k = 0; k < d; ++k) u[k] = lines[j][k] - lines[j][d + k], len += u[k] * u[k];
        len = std::sqrt(len);
        const double l = flags[j] == 1 ? -len : len;
        // A line of zero length puts its leg end on the apex instead of dividing by zero.
        for (int32_t k = 0; k < d; ++k) leg[j][k] = apex[k] + (len > 0 ? l * u[k] / len : 0);
    }
    const double* s = v.at(r.basePoint);
    double angle = 0;
    if (d == 3) {
        double tri[9] = {leg[0][0], leg[0][1], leg[0][2], leg[1][0], leg[1][1], leg[1][2], apex[0], apex[1], apex[2]};
        double normal[3] = {0, 0, 1};
        m_a6pnr3(tri, 3, normal);
        double frame[12];
        m_a6tm3(apex, leg[0], leg[1], frame);
        // Four points go in and come back as x, y pairs in the same order: base point at local[0],
        // leg ends at [2] and [4], apex at [6].
        const double world[12] = {s[0],      s[1],      s[2],      leg[0][0], leg[0][1], leg[0][2],
                                  leg[1][0], leg[1][1], leg[1][2], apex[0],   apex[1],   apex[2]};
        double local[8];
        m_a6tr32(frame, world, 4, local);
        const double side1[4] = {local[6], local[7], local[2], local[3]};
        const double side2[4] = {local[6], local[7], local[4], local[5]};
        int32_t s1 = 0, s2 = 0;
        m_a6bcn1(local, side1, &s1);
        m_a6bcn1(local, side2, &s2);
        const double g1x = local[2] - local[6], g1y = local[3] - local[7];
        const double g2x = local[4] - local[6], g2y = local[5] - local[7];
        const double c = g1x * g2y - g1y * g2x;
        // c is the cross product of the legs. When it is negative, the turn from the first to the
        // second exceeds half a circle, so both side tests must hold; otherwise either one is
        // enough.
        if ((c < 0 && s1 == -3 && s2 == 3) || (c >= 0 && (s1 == -3 || s2 == 3)))
            for (double& x : normal) x = -x;
        if (m_a6vag3(leg[0], apex, leg[1], normal, &angle) != 0) angle = 0;
    } else {
        const double g1[2] = {leg[0][0] - apex[0], leg[0][1] - apex[1]};
        const double g2[2] = {leg[1][0] - apex[0], leg[1][1] - apex[1]};
        const double side1[4] = {apex[0], apex[1], leg[0][0], leg[0][1]};
        const double side2[4] = {apex[0], apex[1], leg[1][0], leg[1][1]};
        int32_t s1 = 0, s2 = 0;
        m_a6bcn1(s, side1, &s1);
        m_a6bcn1(s, side2, &s2);
        const int32_t rcAngle = s1 == -3 && s2 == 3 ? m_a6vagl(2, g2, g1, &angle) : m_a6vagl(2, g1, g2, &angle);
        if (rcAngle != 0) angle = 0;
    }
    // Radians become degrees: pi / 2 is stored as 90.
    fillSingle(v, angle / kPi * 180);
    return 0;
}

int32_t bqsnLoadRadial(int32_t wrapped, const double* stream, int32_t length, int32_t index)
{
    DimRecordView v(stream, length, index);
    if (!admitted(v, wrapped, [](int32_t k) { return k == kDimDiameter || k == kDimRadius; })) return kv::fail(3);
    const DimRecordInfo& r = v.info();
    // A negative word index means the record has no radius to read, so this must precede the at()
    // call below.
    if (r.radius < 0) {
        fillSingle(v, 0);
        return kv::fail(2);
    }
    // The stored radius may carry a sign: -10 gives 10 for a radius and 20 for a diameter.
    const double radius = std::fabs(*v.at(r.radius));
    fillSingle(v, r.kind == kDimDiameter ? 2 * radius : radius);
    return 0;
}
