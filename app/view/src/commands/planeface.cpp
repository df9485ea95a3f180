// Work planes on a face under the cursor and through two guide lines, the
// guide lines' points and the coordinate key-in toolbar's switch.
//
// Invariants
//  - A plane is taken only from the face record the point input gives now
//    for the picked element; an element without a face offers none.
//  - "必ず作業面に投影" is on while the face command runs and back as it
//    was on every way out.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "db/coordsys.h"
#include "hlwa6/line3.h"
#include "hlwa6/matrix.h"
#include "hlwa6/plane.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "planesession.h"
#include "snapwalk.h"
#include "view/inputsettings.h"
#include "view/overlayhooks.h"
#include "view/transform.h"

using namespace kv::view;
using namespace kv::view::planes;

namespace {

// Builds work-plane frames from what lies under the cursor, previews them and hands one over when
// it is clicked. A frame is twelve numbers: the origin, then the X, Y and Z axes. In bwCoordInp1M
// a face record becomes a frame through bwFaceEdgeFrame, and frameToWork carries it from the
// current system into the work frame. bwPlaneByLines crosses two guide lines read by
// bwGetTempLinePoints and ends in the same frameToWork step. Both loops mark a taken frame by
// setting *event to -1 and returning 0, so a caller must test *event as well as the status.
constexpr int32_t kFaceBuffer = 300000;

// A frame of the current system into the document's work frame: the origin
// as a point, the axes as directions.
bool frameToWork(int32_t w, Frame& f, double eps)
{
    double pts[12];
    // toWork maps points, so an axis goes in as its tip, origin plus axis, and comes back below as
    // mapped tip minus mapped origin. The difference cancels whatever shift the mapping adds to
    // the origin.
    for (int a = 0; a < 4; ++a)
        for (int k = 0; k < 3; ++k) pts[3 * a + k] = f[k] + (a == 0 ? 0.0 : f[3 * a + k]);
    toWork(w, pts, 4);
    Frame out;
    std::copy_n(pts, 3, out.begin());
    for (int a = 1; a < 4; ++a) {
        double d[3] = {pts[3 * a] - pts[0], pts[3 * a + 1] - pts[1], pts[3 * a + 2] - pts[2]};
        if (!unit(d, eps)) return false;
        std::copy_n(d, 3, out.begin() + 3 * a);
    }
    // f is replaced only after the axes and the whole frame have passed, so a false result leaves
    // the caller's frame as it was.
    if (m_a6tmchk(out.data(), 1, 0) != 0) return false;
    f = out;
    return true;
}

// The foot of p on the line from x0 toward a when p lies on that side; a
// when p projects onto x0; b when it projects behind x0.
void pointOnLine(const double* x0, const double* a, const double* b, const double* p, double eps, double* out)
{
    double d[3] = {a[0] - x0[0], a[1] - x0[1], a[2] - x0[2]};
    // With a lying on x0 there is no direction toward it, so b supplies one; with both on x0 the
    // result is b itself.
    if (!unit(d, eps)) {
        d[0] = b[0] - x0[0], d[1] = b[1] - x0[1], d[2] = b[2] - x0[2];
        if (!unit(d, eps)) return std::copy_n(b, 3, out), void();
    }
    const double v[3] = {p[0] - x0[0], p[1] - x0[1], p[2] - x0[2]};
    // t is the signed distance of the foot from x0. With x0 = (0,0,0), a = (2,0,0) and b =
    // (-3,0,0), p = (5,1,0) gives t = 5 and the foot (5,0,0), while p = (-1,4,0) gives t = -1 and
    // so b.
    const double t = dot3(v, d);
    if (t > eps) {
        for (int k = 0; k < 3; ++k) out[k] = x0[k] + t * d[k];
    } else if (t >= -eps) {
        std::copy_n(a, 3, out);
    } else {
        std::copy_n(b, 3, out);
    }
}

// The XOR overlay of a guide line through its two points.
struct LineMark {
    // 0 means that nothing is shown. show() erases the former mark first, so one object never
    // holds two overlays, and the destructor takes the last one down at each return.
    int32_t id = 0;
    void show(int32_t w, const double* line)
    {
        erase();
        double r[7];
        r[0] = headerWord(4, 6);
        std::copy_n(line, 6, r + 1);
        overlayHooks().overlayAddXorWin(w, r, 7, &id);
    }
    void erase()
    {
        if (id != 0) overlayHooks().overlayErase(id);
        id = 0;
    }
    ~LineMark() { erase(); }
};

}  // namespace

// Fills out with the two end points of the first line record in the element's stream, in the
// current coordinate system. Record 5 carries two 3D points and record 10005 two 2D points, which
// get z = 0. The length tests include the header word: 1 + 6 = 7 and 1 + 4 = 5. Without a line the
// status is 1 and out stays untouched.
int32_t bwGetTempLinePoints(int32_t w, int32_t id, double* out)
{
    double view[6] = {};
    bool found = false;
    walkSnapStream(id, [&](const double* r, int32_t n) {
        const int32_t code = recordCode(r);
        if (code == 5 && n >= 7) {
            std::copy_n(r + 1, 6, view);
        } else if (code == 10005 && n >= 5) {
            view[0] = r[1], view[1] = r[2], view[2] = 0;
            view[3] = r[3], view[4] = r[4], view[5] = 0;
        } else {
            return true;
        }
        found = true;
        return false;
    });
    if (!found) return kv::fail(1);
    awViewToModel(w, view, 2, a7CurrentCoordSystem(), out);
    return 0;
}

// The record is an outer header, a nested header of code 8, the corner coordinates and, for code
// 25, a normal of three values. X follows the edge nearest to p on the screen, Z is the normal,
// and the origin is that edge's end nearer to p. out is written only on success.
int32_t bwFaceEdgeFrame(int32_t w, const double* record, const double* p, double* out)
{
    if (!record || !p || !out) return kv::fail(1);
    const int32_t code = recordCode(record), count = recordCount(record);
    if ((code != 25 && code != 26) || count < 2) return kv::fail(1);
    const int32_t values = recordCount(record + 1);
    // Keeps the reads below inside the outer record. A triangle has 9 values, so code 26 needs a
    // count of at least 10 and code 25, with its normal behind the corners, at least 13.
    if (recordCode(record + 1) != 8 || values < 9 || values % 3 != 0 || values + 1 > count - (code == 25 ? 3 : 0))
        return kv::fail(1);
    const int32_t n = values / 3;
    const double* v = record + 2;
    double eps = lengthTolerance();
    double normal[3];
    if (code == 25) {
        std::copy_n(v + values, 3, normal);
        if (!unit(normal, eps)) return kv::fail(1);
    } else if (m_a6pnr3(v, std::min(n, 3), normal) != 0) {
        return kv::fail(1);
    }
    std::vector<double> screen(static_cast<size_t>(3 * n));
    double at[3];
    const int32_t cs = a7CurrentCoordSystem();
    if (awModelToView(cs, v, n, w, screen.data()) != 0 || awModelToView(cs, p, 1, w, at) != 0) return kv::fail(1);
    // The edge nearest to p on the screen, among those whose nearest part is
    // not their end or beyond; a tie goes to the later edge.
    int32_t best = -1;
    double bestD = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double* a = &screen[3 * static_cast<size_t>(i)];
        const double* b = &screen[3 * static_cast<size_t>((i + 1) % n)];
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        const double len2 = dx * dx + dy * dy;
        // An edge of no length on the screen counts as its start point, which also avoids dividing
        // by zero.
        double t = len2 > 0 ? ((at[0] - a[0]) * dx + (at[1] - a[1]) * dy) / len2 : 0;
        // The end of this edge is the start of the next one, which takes it with t held at 0. In a
        // square (0,0), (10,0), (10,10), (0,10) with p at (4,1) the squared distances are 1, 36,
        // 81 and 16, so the first edge wins.
        if (t >= 1) continue;
        t = std::max(t, 0.0);
        const double ex = a[0] + t * dx - at[0], ey = a[1] + t * dy - at[1];
        const double d = ex * ex + ey * ey;
        if (best < 0 || d <= bestD) best = i, bestD = d;
    }
    if (best < 0) return kv::fail(1);
    const double* a = v + 3 * best;
    const double* b = v + 3 * ((best + 1) % n);
    const double* sa = &screen[3 * static_cast<size_t>(best)];
    const double* sb = &screen[3 * static_cast<size_t>((best + 1) % n)];
    const double da = std::hypot(sa[0] - at[0], sa[1] - at[1]), db = std::hypot(sb[0] - at[0], sb[1] - at[1]);
    double x[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double along = dot3(x, normal);
    // Taking out the part along the normal makes X exactly square to it even when the corners are
    // not quite flat. normal x X then gives the Y that makes the frame right-handed.
    for (int k = 0; k < 3; ++k) x[k] -= along * normal[k];
    if (!unit(x, eps)) return kv::fail(1);
    double y[3];
    cross(normal, x, y);
    const double* o = db < da ? b : a;
    const double f[12] = {o[0], o[1], o[2], x[0], x[1], x[2], y[0], y[1], y[2], normal[0], normal[1], normal[2]};
    std::copy_n(f, 12, out);
    return 0;
}

int32_t bwCoordInp1M(int32_t, int32_t* source, int32_t* event, double* out)
{
    kv::WorkLevel level("bwCoordInp1M");
    double* buffer = nullptr;
    if (m_adgwbd(kFaceBuffer, &buffer) != 0 || !buffer) return kv::fail(10);
    const int32_t project = S().swapForceProject(0);
    // Puts the former setting back at each return below. Locals die in reverse order, so the
    // session goes first, then this setting, then the work level.
    struct Restore {
        int32_t value;
        ~Restore() { S().swapForceProject(value); }
    } restore{project};
    PlaneSession session;
    const double eps = lengthTolerance();
    for (;;) {
        double p[3] = {0, 0, 0};
        int32_t w = 0, keys[10] = {}, count = 0;
        switch (nextPick(11, source, event, p, &w, keys, 10, &count)) {
        case Got::End: return 0;
        case Got::Cancel: return kv::fail(1);
        case Got::Ignore: continue;
        case Got::Point: break;
        }
        int32_t length = 0;
        Frame f;
        // The order matters: planeAdjust fills buffer for the picked element, and only a positive
        // length lets bwFaceEdgeFrame read it. The frame is checked in the current system before
        // frameToWork changes it.
        if (count < 1 || S().planeAdjust(w, keys[0], p, buffer, kFaceBuffer, &length) != 0 || length <= 0 ||
            bwFaceEdgeFrame(w, buffer, p, f.data()) != 0 || m_a6tmchk(f.data(), 1, 0) != 0 ||
            !frameToWork(w, f, eps)) {
            // Without this the preview of the last face would stay up after the cursor has left
            // it.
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

// Step 1 marks the guide line under the cursor and fixes it on event 1; step 2 crosses it with a
// second line. The mark is not touched in step 2, so the first line stays visible until a cancel
// returns to step 1.
int32_t bwPlaneByLines(int32_t, int32_t* source, int32_t* event, double* out)
{
    PlaneSession session;
    LineMark mark;
    const double eps = lengthTolerance();
    double first[6] = {};
    int step = 1;
    for (;;) {
        double p[3] = {0, 0, 0};
        int32_t w = 0, keys[10] = {}, count = 0;
        switch (nextPick(step == 1 ? 174 : 175, source, event, p, &w, keys, 10, &count)) {
        case Got::End: return 0;
        case Got::Cancel:
            if (step == 1) return kv::fail(1);
            session.erase();
            mark.erase();
            step = 1;
            continue;
        case Got::Ignore: continue;
        case Got::Point: break;
        }
        double line[6];
        const bool onLine = count > 0 && bwGetTempLinePoints(w, keys[0], line) == 0;
        if (step == 1) {
            if (!onLine) continue;
            mark.show(w, line);
            if (*event == 1) {
                std::copy_n(line, 6, first);
                step = 2;
            }
            continue;
        }
        // Erased before the tests, so a missed line or one that gives no single crossing point
        // leaves no outdated preview.
        session.erase();
        if (!onLine) continue;
        double x0[3];
        int32_t kind = 0;
        if (m_a63cc1(first, line, x0, &kind) != 0 || kind != 1) continue;
        double xp[3], yp[3];
        // The cursor chooses the side of each line on which the axes run. For lines along X and Y
        // with points at 1 and -1, crossing at the origin, p = (-3,2,0) gives xp = (-1,0,0) and yp
        // = (0,2,0).
        pointOnLine(x0, first, first + 3, p, eps, xp);
        pointOnLine(x0, line, line + 3, p, eps, yp);
        Frame f;
        if (!frameOf3(x0, xp, yp, eps, f) || !frameToWork(w, f, eps)) continue;
        if (*event == 1) {
            std::copy(f.begin(), f.end(), out);
            *event = -1;
            return 0;
        }
        session.show(w, f);
    }
}

// Acts only on a real change: 1 opens a closed toolbar, 0 closes an open one and erases its mark,
// and other values do nothing.
void bwSetCoordToolbar(int32_t on)
{
    const bool open = S().coordToolbarOpen() != 0;
    if (on == 1 && !open) {
        S().coordToolbarShow();
    } else if (on == 0 && open) {
        S().coordToolbarHide();
        S().coordMarkErase();
    }
}

void bwGetCoordToolbar(int32_t* open)
{
    if (open) *open = S().coordToolbarOpen() != 0 ? 1 : 0;
}
