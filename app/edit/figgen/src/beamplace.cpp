// Beam placement: a beam along two points, or along each segment between
// the grid lines a drag crosses, its section turned about the beam axis by
// the rotation setting and shifted so that the chosen anchor lies on the
// line.
//
// Invariants
//  - Only the words of the record this input owns are written: the start,
//    the frame, the section sizes and the two path points.
//  - Pending segments are served from the end of the list.
#include <cmath>
#include <vector>

#include "db/stream.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figgen/placement.h"
#include "genframe.h"
#include "hlwa6/pointgroup.h"
#include "hlwaz/status.h"
#include "inputs.h"

// Turns two picked points, or the grid segments crossed by a drag, into a beam written over the
// caller's prepared record. apBeamPlace first serves segments left in the pending list by an
// earlier call, one per call, and asks for points only when that list is empty. Every segment goes
// through Beam::build, which reads the size, rotation and anchor settings at that moment. The word
// count comes in as the record length and is set to 0 whenever the call ends without a beam.
KV_EXPORT int32_t apBeamAnchor = 2;

namespace kv::figgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Shares of the width along y and of the height along z by which the beam is shifted off the line.
struct Factors {
    double fx, fy;
};
constexpr Factors kAnchors[10] = {{0, 0},      {-0.5, 0},   {0, 0},   {0.5, 0},   {-0.5, 0.5},
                                  {0, 0.5},    {0.5, 0.5},  {-0.5, 1}, {0, 1},     {0.5, 1}};

// Works on the caller's record and owns none of it. The constructor already reads the section
// header in word 1, but fits must succeed before build may write.
class Beam {
public:
    Beam(double* record, int32_t words) : record_(record), words_(words)
    {
        kind_ = kv::db::headerCode16(record + 1) == 118 ? 1 : 2;
        // The path points follow the record header, the section header, the section words and the
        // path header: 1 + 1 + 16 + 1 = 19 for section 118, and two more for the 18 words of the
        // other section.
        path_ = kind_ == 1 ? 19 : 21;
        eps2_ = epsSquared();
    }
    bool fits() const { return words_ >= path_ + 6 && kv::db::headerCode16(record_) == 37; }
    // The record along start-end seen in window; false when no beam can be
    // formed.
    bool build(int32_t window, const double* start, const double* end)
    {
        double x[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
        const double l2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
        // Refuses segments too short to give a direction, and NaN lengths as well.
        if (!(l2 > eps2_)) return false;
        const double l = std::sqrt(l2);
        for (double& v : x) v /= l;
        double plane[12], y[3];
        workPlaneOf(window, plane);
        if (!planeCross(plane, x, y)) return false;
        // z is x cross y, so x = (1, 0, 0) and y = (0, 1, 0) give z = (0, 0, 1).
        double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
        const double angle = apParamValuesD[50] * kPi / 180.0;
        // Both axes turn about x by the same angle, which keeps them square to each other and to
        // x.
        if (angle != 0) {
            turnVector(x, angle, y);
            turnVector(x, angle, z);
        }
        // A setting outside 0 to 9 falls back to entry 0, no shift, instead of indexing past the
        // table.
        const int32_t a = apBeamAnchor >= 0 && apBeamAnchor <= 9 ? apBeamAnchor : 0;
        const double w = apParamValuesD[19], h = apParamValuesD[27];
        double off[3];
        // Anchor 9 with w = 200 and h = 300 shifts by 100 along y and 300 along z.
        for (int i = 0; i < 3; ++i) off[i] = w * kAnchors[a].fx * y[i] + h * kAnchors[a].fy * z[i];
        double* r = record_;
        // The origin and both path points get the same shift, so the path stays parallel to the
        // picked line and x remains its direction.
        for (int i = 0; i < 3; ++i) {
            r[2 + i] = start[i] + off[i];
            r[5 + i] = x[i];
            r[8 + i] = y[i];
            r[11 + i] = z[i];
            r[path_ + i] = start[i] + off[i];
            r[path_ + 3 + i] = end[i] + off[i];
        }
        r[14] = w;
        r[15] = h;
        // Keys 29 and 31 are not among those the square beam command adds, so its record gets
        // zeros rather than their values.
        r[16] = kind_ == 1 ? 0 : apParamValuesD[29];
        r[17] = kind_ == 1 ? 0 : apParamValuesD[31];
        return true;
    }

private:
    double* record_;
    int32_t words_;
    int32_t kind_ = 1, path_ = 19;
    double eps2_ = 0;
};

}  // namespace
}  // namespace kv::figgen

using namespace kv::figgen;

int32_t apBeamPlace(int32_t* source, int32_t* event, double* record, int32_t* words, double* pending,
                    int32_t pendingCapacity, int32_t* pendingCount)
{
    PlacementScope scope;
    hooks().setButtonUpEvents(1);
    // Kept because the word count is cleared on the ways out and set again when a beam is
    // accepted.
    const int32_t length = *words;
    Beam beam(record, length);
    if (!beam.fits()) {
        *words = 0;
        return 0;
    }
    const int32_t cell = hooks().modelCell();
    auto serve = [&](int32_t window) {
        // Counts down before indexing: with 3 pending, the segment at offset 12 is served and 2
        // remain. A segment that cannot be built is used up all the same, with a word count of 0.
        --*pendingCount;
        const double* seg = pending + 6 * static_cast<size_t>(*pendingCount);
        if (!beam.build(window, seg, seg + 3)) *words = 0;
        *source = -window;
        *event = 1;
        return 0;
    };
    if (*pendingCount > 0) return serve(lastViewWindow());
    Overlay preview;
    std::vector<int32_t> changed;
    // Each pass starts again at the first point; a cancel at the second point or during a drag
    // leads back here.
    for (;;) {
        // First point.
        hooks().guideSet(185);
        hooks().heightMode(1, nullptr);
        double s[3] = {};
        int32_t window = 1;
        for (;;) {
            askPoint(source, event, s);
            const int32_t e = *event;
            if (e == 999 || e == 3 || e == 9) {
                *words = 0;
                return 0;
            }
            if (*source == kTableWindow && e != 31) {
                if (!tableChanges(*source, event, changed)) {
                    *words = 0;
                    return 0;
                }
                continue;
            }
            if (*source > 0 && e != 31) {
                if (e == 10) continue;
                *words = 0;
                return 0;
            }
            if (e == 1) break;
        }
        window = inputWindow(*source);
        bool restart = false;
        double none[6] = {-azrmax, -azrmax, 0, azrmax, azrmax, 0};
        int32_t n = 0;
        // A trial query over the full range with a capacity of 0, made only to decide whether a
        // drag is offered.
        if (window != 1 && hooks().gridLines(1, cell, window, none, pending, 0, &n) == 1) {
            hooks().heightMode(2, s);
            hooks().rubberShape(2, s);
            for (;;) {
                double q[3] = {};
                askPoint(source, event, q);
                const int32_t e = *event;
                if (e == 999) {
                    hooks().rubberShape(0, nullptr);
                    *words = 0;
                    return 0;
                }
                if (e == 3 || e == 9) {
                    restart = true;
                    break;
                }
                if (e != 4 || (*source > 0 && e != 31)) continue;
                // Releasing without having moved is a plain click, so s stays the first point and
                // the second is asked for below.
                if (hooks().pointsApart(window, s, q, 0) == 0) break;
                const double rect[6] = {s[0], s[1], s[2], q[0], q[1], q[2]};
                int32_t found = 0;
                if (hooks().gridLines(2, cell, window, rect, pending, pendingCapacity, &found) != 0 || found <= 0) {
                    *pendingCount = 0;
                    restart = true;
                    break;
                }
                *pendingCount = found;
                hooks().rubberShape(0, nullptr);
                // The last segment is returned at once; the others wait in the list for the next
                // calls.
                return serve(window);
            }
            hooks().rubberShape(0, nullptr);
            if (restart) continue;
        }
        // Second point.
        hooks().guideSet(186);
        hooks().heightMode(2, s);
        for (;;) {
            double p[3] = {};
            askPoint(source, event, p);
            // Erased on every event before it is judged, so a rejected position leaves no outdated
            // preview.
            preview.erase();
            const int32_t e = *event;
            if (e == 999) {
                *words = 0;
                return 0;
            }
            if (e == 3 || e == 9) {
                restart = true;
                break;
            }
            if (*source == kTableWindow && e != 31) {
                if (!tableChanges(*source, event, changed)) {
                    *words = 0;
                    return 0;
                }
                continue;
            }
            if (*source > 0 && e != 31) {
                if (e == 10 || e == 4) continue;
                *words = 0;
                return 0;
            }
            if (e != 1 && e != 10 && e != 31) continue;
            window = inputWindow(*source);
            double end[3] = {p[0], p[1], p[2]};
            // With key 48 in state 3 the point gives only the direction and the key the length;
            // otherwise the measured distance is written into the key.
            if (apParamKeyStates[48] == 3) {
                const double seg[6] = {s[0], s[1], s[2], p[0], p[1], p[2]};
                if (m_a6bmdp(3, seg, apParamValuesD[48], end) != 0) continue;
            } else {
                apParamValuesD[48] = std::sqrt((p[0] - s[0]) * (p[0] - s[0]) + (p[1] - s[1]) * (p[1] - s[1]) +
                                               (p[2] - s[2]) * (p[2] - s[2]));
                hooks().paramKeyText(48);
            }
            if (!beam.build(window, s, end)) continue;
            if (e == 1) {
                *words = length;
                return 0;
            }
            preview.show(record, length, scope.overlayAtStart());
        }
        if (restart) continue;
    }
}

// The beam commands reach the placement through this name; the arguments pass through unchanged.
int32_t apBeamInput(int32_t* s, int32_t* e, double* r, int32_t* w, double* p, int32_t pc, int32_t* pn)
{
    return apBeamPlace(s, e, r, w, p, pc, pn);
}
