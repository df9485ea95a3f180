// The rectangle generators: two corners on the work plane, or a corner, the
// direction of the first side and the opposite corner; keys 45 (along the
// plane's Y) and 46 (along its X) free or fixed.
#include "curvegen.h"
#include "figgen/curves.h"
#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "genframe.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/transform.h"

namespace {

using namespace kv::figgen::curves;
using kv::figgen::GenFrame;
using kv::figgen::Got;
using kv::figgen::hooks;

// Builds rectangles as closed polylines of five points from cursor events, with sizes measured in
// the frame of the work plane. aprect has two stages, and aprectr has three, with toStage()
// setting the height and rubber band for each. Corners are carried into a local frame, fixed sizes
// replace the measured ones there, and the result is carried back. Free sizes are written to the
// table as the cursor moves, and the figure is returned on event 1 or, in aprect, when the table
// fixes both sizes after the first corner.
constexpr int32_t kHigh = 45, kWide = 46;

bool fixedKey(int32_t key) { return apParamKeyStates[key] == 3; }

struct Form {
    int32_t dims, length;
};

Form formNow()
{
    const int32_t dims = dimsNow();
    // One header and five points: 1 + 5 * 3 = 16 words in 3D and 1 + 5 * 2 = 11 in 2D.
    return {dims, dims == 3 ? 16 : 11};
}

// Corners a, b, c, d (12 doubles) as the closed polyline, a repeated.
void writeCorners(double* buffer, const Form& f, const double* corners)
{
    buffer[0] = kv::db::makeHeader(codeFor(8, f.dims), f.length - 1);
    for (int k = 0; k < 5; ++k) putPoint(buffer, 1 + k * f.dims, corners + 3 * (k % 4), f.dims);
}

// Corners from plane points p (its height kept) and q, back in the system.
void planeRect(const double* frame, const double* lp, const double* lq, double* corners)
{
    // The order is p, along X, q, then back along X. From p (1, 2) and q (4, 6) come (1, 2), (4,
    // 2), (4, 6) and (1, 6), all at p's height.
    const double local[12] = {lp[0], lp[1], lp[2], lq[0], lp[1], lp[2], lq[0], lq[1], lp[2], lp[0], lq[1], lp[2]};
    m_a6tri3(frame, local, 4, corners);
}

// The rectangle of the fixed sizes with its first corner at p.
void fixedRect(int32_t window, const double* p, double* corners)
{
    double frame[12], lp[3];
    planeFrame(window, frame);
    m_a6tr3(frame, p, lp);
    // Sizes carry a sign: a negative width or height runs from p towards the negative axis.
    const double lq[3] = {lp[0] + apParamValuesD[kWide], lp[1] + apParamValuesD[kHigh], lp[2]};
    planeRect(frame, lp, lq, corners);
}

}  // namespace

// With both sizes fixed the rectangle follows the cursor in the first stage and a single click
// places it; otherwise the first click sets p and the second stage measures from it.
int32_t aprect(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {kHigh, kWide};
    GenFrame frame(keys, 2);
    const Form f = formNow();
    if (capacity < 1 || capacity < f.length) return tooSmall();
    buffer[0] = kv::db::makeHeader(codeFor(8, f.dims), f.length - 1);
    const double eps2 = kv::figgen::epsSquared();
    double p[3] = {}, q[3] = {}, corners[12];
    // The window of the first corner, kept so that both corners are measured in the same plane
    // even if the cursor moves to another window.
    int32_t window = 1;
    bool second = false;
    for (;;) {
        frame.guide(second ? 192 : 191);
        const Got got = frame.wait(source, event, q);
        if (got == Got::End) return 0;
        if (got == Got::Cancel) {
            if (!second) return 0;
            second = false;
            hooks().heightMode(1, nullptr);
            continue;
        }
        if (got == Got::Table) {
            // Fixing both sizes in the table after the first corner completes the rectangle
            // without a second point.
            if (second && fixedKey(kHigh) && fixedKey(kWide)) {
                fixedRect(window, p, corners);
                writeCorners(buffer, f, corners);
                *source = -1;
                *words = f.length;
                return 0;
            }
            continue;
        }
        if (got != Got::Point) continue;
        if (!second) {
            if (fixedKey(kHigh) && fixedKey(kWide)) {
                fixedRect(frame.window(), q, corners);
            } else {
                if (*event != 1) continue;
                copy3(q, p);
                window = frame.window();
                second = true;
                // Holds the second corner at the height of the first.
                hooks().heightMode(2, p);
                continue;
            }
        } else {
            // A second corner on the first makes no rectangle, nor does one
            // that leaves a side without length.
            if (dist2(q, p, f.dims) < eps2) continue;
            double plane[12], lp[3], lq[3];
            planeFrame(window, plane);
            m_a6tr3(plane, p, lp);
            m_a6tr3(plane, q, lq);
            // A fixed size replaces the cursor's distance on its own axis. With p at Y 2 and a
            // fixed 5 on key 45, the opposite corner goes to Y 7 wherever the cursor is.
            if (fixedKey(kHigh)) lq[1] = lp[1] + apParamValuesD[kHigh];
            else if (fixedKey(kWide)) lq[0] = lp[0] + apParamValuesD[kWide];
            lq[2] = lp[2];
            // Squares are compared so that sides running in the negative direction pass. The test
            // comes before the table is written, so a rejected point leaves the shown sizes alone.
            const double dx = lq[0] - lp[0], dy = lq[1] - lp[1];
            if (dx * dx < eps2 || dy * dy < eps2) continue;
            if (!fixedKey(kHigh)) {
                apParamValuesD[kHigh] = lq[1] - lp[1];
                hooks().paramKeyText(kHigh);
            }
            if (!fixedKey(kWide)) {
                // The signed difference is stored: from X 4 to X 1 the width becomes -3, which
                // fixedRect would draw the same way once the key is fixed.
                apParamValuesD[kWide] = lq[0] - lp[0];
                hooks().paramKeyText(kWide);
            }
            planeRect(plane, lp, lq, corners);
        }
        writeCorners(buffer, f, corners);
        if (*event == 1) {
            hooks().heightMode(1, nullptr);
            *words = f.length;
            return 0;
        }
        frame.preview(buffer, f.length);
    }
}

// Stage 1 takes corner a, stage 2 takes b for the direction of the first side, and stage 3 takes
// the opposite corner. Cancel goes back one stage, or ends the command in stage 1.
int32_t aprectr(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {kHigh, kWide};
    GenFrame frame(keys, 2);
    const Form f = formNow();
    if (capacity < 1 || capacity < f.length) return tooSmall();
    buffer[0] = kv::db::makeHeader(codeFor(8, f.dims), f.length - 1);
    const double eps2 = kv::figgen::epsSquared();
    double a[3] = {}, b[3] = {}, q[3] = {}, corners[12];
    int32_t stage = 1, window = 1;
    // Clears the rubber band and height mode before setting those of the new stage, so it serves
    // for going forward and for cancelling back.
    auto toStage = [&](int32_t s) {
        stage = s;
        hooks().rubberBand(0, nullptr);
        hooks().heightMode(1, nullptr);
        if (s == 2) {
            hooks().heightMode(2, a);
            hooks().rubberBand(1, a);
        } else if (s == 3) {
            hooks().heightMode(2, b);
        }
    };
    for (;;) {
        frame.guide(stage == 1 ? 191 : stage == 2 ? 72 : 192);
        const Got got = frame.wait(source, event, q);
        if (got == Got::End) {
            hooks().rubberBand(0, nullptr);
            return 0;
        }
        if (got == Got::Cancel) {
            if (stage == 1) return 0;
            toStage(stage - 1);
            continue;
        }
        if (got != Got::Point) continue;
        const bool bothFixed = fixedKey(kHigh) && fixedKey(kWide);
        if (stage == 1) {
            if (*event == 1) {
                copy3(q, a);
                window = frame.window();
                toStage(2);
                continue;
            }
            // Before a is taken there is something to preview only if both sizes are fixed; the
            // rectangle then lies along the plane's axes.
            if (!bothFixed) continue;
            fixedRect(frame.window(), q, corners);
        } else if (stage == 2) {
            if (dist2(q, a, 3) < eps2) continue;
            if (*event == 1) {
                copy3(q, b);
                toStage(3);
                continue;
            }
            if (!bothFixed) continue;
            // The fixed sizes with the first side running from a toward q.
            double plane[12], la[3], lq[3];
            planeFrame(window, plane);
            m_a6tr3(plane, a, la);
            m_a6tr3(plane, q, lq);
            // h tells on which side of the first side the rectangle lies, normally one unit up in
            // Y from a.
            double h[3] = {la[0], la[1] + 1, la[2]};
            const double ex = lq[0] - la[0], ez = lq[2] - la[2];
            // When the first side itself runs along Y, h would lie on its line and define no
            // frame. A point one unit towards negative X is taken instead: la (0, 0, 0) and lq (0,
            // 5, 0) give h (-1, 0, 0).
            if (ex * ex < eps2 && ez * ez < eps2) h[0] = la[0] - 1, h[1] = la[1];
            double side[12];
            m_a6tm3(la, lq, h, side);
            const double w = apParamValuesD[kWide], t = apParamValuesD[kHigh];
            const double local[12] = {0, 0, 0, w, 0, 0, w, t, 0, 0, t, 0};
            double inPlane[12];
            // Two steps back: from the frame of the first side to the work plane, then from the
            // plane to the system.
            m_a6tri3(side, local, 4, inPlane);
            m_a6tri3(plane, inPlane, 4, corners);
        } else {
            if (dist2(q, a, 3) < eps2) continue;
            double side[12], lc[3], c[3];
            m_a6tm3(a, b, q, side);
            // In this frame lc[0] runs along the first side and lc[1] across it. With a (0, 0), b
            // (2, 0) and q (5, 3) the sizes are 5 and 3: b gives the direction, not the length.
            m_a6tr3(side, q, lc);
            if (fixedKey(kHigh)) lc[1] = apParamValuesD[kHigh];
            if (fixedKey(kWide)) lc[0] = apParamValuesD[kWide];
            m_a6tri3(side, lc, 1, c);
            // A failure skips the event before the table is touched, so the last good sizes stay
            // shown.
            if (apRectFrom3(a, b, c, corners) != 0) continue;
            if (!fixedKey(kHigh)) {
                apParamValuesD[kHigh] = lc[1];
                hooks().paramKeyText(kHigh);
            }
            if (!fixedKey(kWide)) {
                apParamValuesD[kWide] = lc[0];
                hooks().paramKeyText(kWide);
            }
        }
        writeCorners(buffer, f, corners);
        if (*event == 1) {
            hooks().rubberBand(0, nullptr);
            hooks().heightMode(1, nullptr);
            *words = f.length;
            return 0;
        }
        frame.preview(buffer, f.length);
    }
}

int32_t apRectInput(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return aprect(s, e, b, c, w); }
int32_t apGenLoop(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return aprect(s, e, b, c, w); }
int32_t apGenLoop2(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return aprectr(s, e, b, c, w); }
