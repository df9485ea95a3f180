// Work planes by point input and the point-input options around it.
//
// Invariants
//  - Every command gives back the point input's settings, the guidance
//    line and the overlay mode on every way out and erases its preview.
//  - A frame that is not right-handed with unit axes is neither shown nor
//    taken.
#include "view/hooks.h"
#include "view/planeinput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../internal.h"
#include "hlwaz/status.h"
#include "pickinput.h"
#include "planesession.h"
#include "view/capture.h"
#include "view/inputsettings.h"
#include "view/planepanel.h"
#include "view/readfigure.h"
#include "view/strip.h"
#include "window/modal.h"

// Runs the work-plane commands and applies their result to a window. bwPlaneInput chooses a
// command by type; each command loops over point input, previews a frame through a PlaneSession
// and hands it over on event 1 with *event set to -1. Until then the window's plane in the table
// is only copied, and bwPlaneInput alone resets it. Points are carried into the work frame by
// toWork before a frame is built from them. The remaining functions read and set input options,
// among them this tracking value.
int32_t aqGuideTrack = 0;

using namespace kv::view;


using namespace kv::view::planes;

// Writes the preview in frame's place: three axis lines and the outline of window w's grid range.
// That takes 3 * (1 + 6) + (1 + 12) = 34 words, hence the capacity test; *count stays 0 on
// failure.
int32_t bwPlanePreview(int32_t w, const double* frame, double* records, int32_t capacity, int32_t* count)
{
    if (count) *count = 0;
    if (!frame || !records || capacity < 34 || !exists(w)) return kv::fail(1);
    const int i = w - 1;
    const double x0 = T().gridXMin[i], x1 = T().gridXMax[i], y0 = T().gridYMin[i], y1 = T().gridYMax[i];
    // Points in the frame: the three axes, then the range's corners.
    double pts[10][3] = {{x0, 0, 0}, {x1, 0, 0}, {0, y0, 0}, {0, y1, 0}, {0, 0, 0},
                         {0, 0, x1}, {x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    for (auto& p : pts) {
        double q[3];
        // Origin plus the point's coordinates along the three axes: with the origin at (10,0,0)
        // and unturned axes, (-5,0,0) becomes (5,0,0). q is separate because p is still read for
        // the later components.
        for (int k = 0; k < 3; ++k) q[k] = frame[k] + p[0] * frame[3 + k] + p[1] * frame[6 + k] + p[2] * frame[9 + k];
        std::copy_n(q, 3, p);
    }
    kv::view::workFramePoints(w, &pts[0][0], 10, 0);
    double* out = records;
    for (int s = 0; s < 3; ++s) {
        *out++ = headerWord(5, 6);
        out = std::copy_n(pts[2 * s], 3, out);
        out = std::copy_n(pts[2 * s + 1], 3, out);
    }
    *out++ = headerWord(8, 12);
    for (int k = 6; k < 10; ++k) out = std::copy_n(pts[k], 3, out);
    if (count) *count = 34;
    return 0;
}

int32_t bwPlaneToPoint(double* out, int32_t* source, int32_t* event)
{
    PlaneSession session;
    for (;;) {
        double p[3] = {0, 0, 0};
        int32_t w = 0;
        switch (next(3131, source, event, p, &w)) {
        case Got::End: return 0;
        case Got::Cancel: return kv::fail(1);
        case Got::Ignore: continue;
        case Got::Point: break;
        }
        toWork(w, p, 1);
        // A copy of the window's present plane: its axes are kept and only the origin moves to the
        // point, which toWork has already brought into the same frame.
        Frame f = T().workPlane[w - 1];
        std::copy_n(p, 3, f.begin());
        if (*event == 1) {
            std::copy(f.begin(), f.end(), out);
            *event = -1;
            return 0;
        }
        session.show(w, f);
    }
}

// Turns the window's plane about its own normal so that X follows the direction between two
// points; origin and Z stay. A cancel at the second point returns to the first, and one at the
// first ends the command with status 1.
int32_t bwPlaneTurnX(double* frame, int32_t* source, int32_t* event)
{
    PlaneSession session;
    const double eps = lengthTolerance();
    double p1[3] = {0, 0, 0};
    int step = 1;
    for (;;) {
        double p[3] = {0, 0, 0};
        int32_t w = 0;
        switch (next(step == 1 ? 442 : 443, source, event, p, &w)) {
        case Got::End: return 0;
        case Got::Cancel:
            if (step == 1) return kv::fail(1);
            session.erase();
            bandOff();
            step = 1;
            continue;
        case Got::Ignore: continue;
        case Got::Point: break;
        }
        Frame f = T().workPlane[w - 1];
        if (step == 1) {
            session.show(w, f);
            if (*event == 1) {
                std::copy_n(p, 3, p1);
                bandFrom(p1);
                step = 2;
            }
            continue;
        }
        double a[6] = {p1[0], p1[1], p1[2], p[0], p[1], p[2]};
        // p1 is kept as it was input and converted together with p, so both ends go through the
        // frame of the same window.
        toWork(w, a, 2);
        const double d[3] = {a[3] - a[0], a[4] - a[1], a[5] - a[2]};
        double y[3], x[3];
        // Z x d is square to both, and Y x Z then gives the part of d lying in the plane. For Z =
        // (0,0,1) and d = (3,4,5), Y is (-0.8,0.6,0) and X is (0.6,0.8,0), so the height is
        // dropped. A direction along Z leaves no Y and the point is passed over.
        cross(f.data() + 9, d, y);
        if (!unit(y, eps)) continue;
        cross(y, f.data() + 9, x);
        if (!unit(x, eps)) continue;
        std::copy_n(x, 3, f.begin() + 3);
        std::copy_n(y, 3, f.begin() + 6);
        if (*event == 1) {
            std::copy(f.begin(), f.end(), frame);
            *event = -1;
            return 0;
        }
        session.show(w, f);
    }
}

// The points are origin, X direction and side of the plane. The first two react to event 1 alone;
// from the third on, each move previews the full frame.
int32_t bwPlaneBy3Points(int32_t, int32_t* source, int32_t* event, double* out)
{
    PlaneSession session;
    const double eps = lengthTolerance();
    static constexpr int32_t kGuides[3] = {3131, 3132, 3133};
    double pts[3][3] = {};
    int step = 0;
    for (;;) {
        double p[3] = {0, 0, 0};
        int32_t w = 0;
        switch (next(kGuides[step], source, event, p, &w)) {
        case Got::End: return 0;
        case Got::Cancel:
            if (step == 0) return kv::fail(1);
            session.erase();
            // Going back from the third point to the second keeps the band, which still starts at
            // the first point; it goes only when that point is given up too.
            if (--step == 0) bandOff();
            continue;
        case Got::Ignore: continue;
        case Got::Point: break;
        }
        if (step < 2 && *event != 1) continue;
        if (step == 0) {
            std::copy_n(p, 3, pts[0]);
            bandFrom(pts[0]);
            step = 1;
            continue;
        }
        if (step == 1) {
            const double d[3] = {p[0] - pts[0][0], p[1] - pts[0][1], p[2] - pts[0][2]};
            // Both sides are squared, so this rejects a second point closer than eps without
            // taking a root.
            if (dot3(d, d) < eps * eps) continue;
            std::copy_n(p, 3, pts[1]);
            // The first frame stands on the clicked window's work plane.
            double a[6] = {pts[0][0], pts[0][1], pts[0][2], pts[1][0], pts[1][1], pts[1][2]};
            toWork(w, a, 2);
            double x[3] = {a[3] - a[0], a[4] - a[1], a[5] - a[2]}, z[3], y[3];
            awGetWorkPlaneNormal(w, z);
            if (unit(x, eps)) {
                // Z is rebuilt because the line may leave the work plane. With the normal (0,0,1)
                // and X = (0.6,0,0.8), Y becomes (0,1,0) and Z (-0.8,0,0.6). A line along the
                // normal gives no preview, yet the third point is still asked for.
                cross(z, x, y);
                if (unit(y, eps)) {
                    cross(x, y, z);
                    session.show(w, {a[0], a[1], a[2], x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]});
                }
            }
            step = 2;
            continue;
        }
        double a[9] = {pts[0][0], pts[0][1], pts[0][2], pts[1][0], pts[1][1], pts[1][2], p[0], p[1], p[2]};
        toWork(w, a, 3);
        Frame f;
        // Three points that give no frame, such as points on one line, take the preview down and
        // the input goes on.
        if (!frameOf3(a, a + 3, a + 6, eps, f)) {
            session.erase();
            continue;
        }
        if (*event == 1) {
            std::copy(f.begin(), f.end(), out);
            *event = -1;
            return 0;
        }
        session.show(w, f);
    }
}

int32_t bwPlaneInput(int32_t type, int32_t, int32_t* source, int32_t* event)
{
    int32_t dummyS = 0, dummyE = 0;
    if (!source) source = &dummyS;
    if (!event) event = &dummyE;
    double frame[12] = {};
    int32_t r = 0;
    switch (type) {
    case 1: r = bwCoordInp1M(0, source, event, frame); break;
    case 2: r = bwPlaneByLines(0, source, event, frame); break;
    case 3: r = bwPlaneBy3Points(0, source, event, frame); break;
    case 4: {
        r = bwPlaneTurnX(frame, source, event);
        break;
    }
    case 5: r = bwPlaneToPoint(frame, source, event); break;
    default: return kv::fail(2);
    }
    // Status 0 alone can also mean that the input ended; only -1 says that frame was filled.
    if (r != 0 || *event != -1) return r;
    // Views report themselves as negative sources, so source -3 is window 3.
    const int32_t w = -*source;
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    awSetDrawModeCur(3);
    awResetWorkPlane(w, frame);
    awtdsp(w);
    awWorkPlanePanel(-1);
    awSetDrawModeCur(0);
    mySetCursorShape(cursor);
    return 0;
}

// The old value goes out before the new one is stored, so a caller can put it back with a second
// call.
void bwSwapForceProject(int32_t value, int32_t* previous)
{
    if (previous) *previous = bwForceProject;
    bwForceProject = value;
}

void bwGetInputOption(int32_t n, int32_t* value)
{
    if (value) *value = S().inputOption(n);
}

void bwGetGuideTrack(int32_t* value)
{
    if (value) *value = aqGuideTrack;
}

void bwSetGuideTrack(int32_t value)
{
    // Switching tracking off also closes panel 50 if it is up; other values leave the panel alone.
    if (value == 0 && kv::view::panelHooks().panelState(50) != 0) S().guidePanelClose();
    aqGuideTrack = value;
}
