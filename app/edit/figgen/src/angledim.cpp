// Commands 44 and 78: the angle dimension between two legs, both given by a
// picked arc (from its ends to its centre) or each by an auxiliary line,
// placed in the plane of the legs. Legs that do not meet in one point
// never reach the placement.
#include <algorithm>

#include "curvegen.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "dimframe.h"
#include "figgen/annotate.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"
#include "genframe.h"
#include "hlwa6/line3.h"
#include "hlwaz/status.h"

namespace {

using namespace kv::figgen::curves;
using kv::db::headerCode32;
using kv::figgen::DimFrame;
using kv::figgen::hooks;
using kv::figgen::LineSlot;
using In = kv::figgen::DimFrame::In;

// Limit in 8-byte words for the geometry arcOf asks for; a 3D arc needs 10 of them.
constexpr int32_t kMostWords = 30;

// An arc's start, end and centre (3 doubles each) from its display
// geometry; false for another kind.
bool arcOf(int32_t key, int32_t window, int32_t dims, double* start, double* end, double* centre)
{
    double g[kMostWords + 1] = {};
    int32_t w = 0, more = 0;
    const int32_t st = kv::figgen::elemGeomShown(key, window, g, kMostWords, &w, &more);
    // An empty, overlong or cut-off result (more set) is refused before the header is read, so
    // g[0] holds a real header below.
    if (st != 0 || w <= 0 || w > kMostWords || more != 0) return false;
    // The least length is one header word plus three points: 1 + 3 * 3 = 10 in 3D, 1 + 3 * 2 = 7
    // in 2D. The points then start at words 1, 4 and 7 in 3D, or 1, 3 and 5 in 2D.
    if (headerCode32(g) != codeFor(11, dims) || w < (dims == 3 ? 10 : 7)) return false;
    getPoint(g, 1, start, dims);
    getPoint(g, 1 + dims, end, dims);
    getPoint(g, 1 + 2 * dims, centre, dims);
    return true;
}

// Takes two lines of six doubles, two points each. A failed intersection is an ordinary "no" here,
// so azerr is put back and the test leaves no error behind for the caller.
bool meetInOnePoint(const double* a, const double* b)
{
    double x[3];
    int32_t kind = 0;
    const int32_t saved = azerr;
    const int32_t st = m_a63cc1(a, b, x, &kind);
    azerr = saved;
    return st == 0 && kind == 1;
}

}  // namespace

int32_t aphang(int32_t flag, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    // The words count is zero from the start, so the returns for cancel and end below report no
    // figure without further work.
    const int32_t dims = dimsNow();
    const int32_t buttonUp = hooks().buttonUpEvents();
    struct PutBack {
        int32_t v;
        ~PutBack() { hooks().setButtonUpEvents(v); }
    } putBack{buttonUp};
    // The drag needs button releases as events of their own (code 4); putBack restores the former
    // setting on each return.
    hooks().setButtonUpEvents(1);
    DimFrame f(flag != 0, 3);
    LineSlot slotA(0), slotB(1);
    double leg1[6] = {}, leg2[6] = {}, side1[3] = {}, side2[3] = {}, p[3] = {};
    bool fromArc = false;
    enum Step { Leg1, Leg2, Place } step = Leg1;
    // Read once before a drag touches it: drag turns the overlay on for each point and off again
    // afterwards just when it was off here.
    const int32_t overlayAtStart = hooks().overlayMode();
    enum class Drag { Taken, Restart, End };
    // The second point of a leg dragged from first: a release takes the
    // segment when it is long enough in the window, else the auxiliary
    // line picked (none: the leg is asked again).
    const auto drag = [&](bool second, const double* first, const double* line) -> Drag {
        LineSlot& slot = second ? slotB : slotA;
        double* leg = second ? leg2 : leg1;
        double* side = second ? side2 : side1;
        // The press position stays the fixed end of the segment and later becomes the leg's side
        // point.
        const double from[3] = {first[0], first[1], first[2]};
        hooks().heightMode(2, from);
        f.guide(186);
        const auto restart = [&] {
            slot.erase();
            hooks().heightMode(1, nullptr);
            return Drag::Restart;
        };
        for (;;) {
            double q[3] = {};
            hooks().setOverlayMode(1);
            const int32_t st = hooks().aqPointSnap(source, event, q);
            if (overlayAtStart == 0) hooks().setOverlayMode(0);
            if (st != 0 || *event == -1) continue;
            hooks().registryHook(*event);
            // This may rewrite the event, so the code is read into e after it and not before.
            hooks().escapeAsCancel(*source, event);
            const int32_t e = *event;
            if (e == 999) return Drag::End;
            if (e == 3 || e == 9) return restart();
            // For a source above 0, a first leg ignores whatever is not 31 and goes on; a second
            // leg ignores 4 and 10 and ends the command on other codes. Codes 999, 3 and 9 were
            // dealt with above for both.
            if (*source > 0 && e != 31) {
                if (second && e != 10 && e != 4) return Drag::End;
                continue;
            }
            if (e != 4 && e != 10 && e != 31) continue;
            const int32_t window = kv::figgen::inputWindow(*source);
            // A 10 with the left button up means the drag is over although no release was taken,
            // so the leg is asked again.
            if (e == 10 && hooks().leftButton() == 0) return restart();
            double candidate[6] = {from[0], from[1], from[2], q[0], q[1], q[2]};
            // Too short a segment falls back on the picked line. Without one, a release restarts
            // the leg, while other events just wait for the pointer to move further.
            if (hooks().pointsApart(window, from, q, 0) == 0) {
                if (!line) {
                    if (e == 4) return restart();
                    continue;
                }
                std::copy(line, line + 6, candidate);
            }
            // A second leg that misses the first is not shown or taken, even on a release. The
            // loop goes on, and a later 10 with the button up restarts the leg.
            if (second && !meetInOnePoint(leg1, candidate)) continue;
            slot.set(candidate);
            slot.show(e == 4);
            if (e != 4) continue;
            std::copy(candidate, candidate + 6, leg);
            copy3(from, side);
            hooks().heightMode(1, nullptr);
            // May still be true from an arc that was cancelled at the placement; left so, a cancel
            // there would throw away both legs instead of the second.
            if (second) fromArc = false;
            return Drag::Taken;
        }
    };
    for (;;) {
        if (step == Leg1 || step == Leg2) {
            f.guide(step == Leg1 ? 174 : 175);
            const In in = f.wait(true, true, source, event, p);
            if (in == In::End) return 0;
            if (in == In::Cancel) {
                // Cancel steps back one stage: from the second leg to the first, and from the
                // first out of the command with no words.
                if (step == Leg1) return 0;
                slotB.erase();
                step = Leg1;
                continue;
            }
            if (in != In::View) continue;
            const int32_t key = f.picked();
            if (!key) {
                // A press on nothing drags the leg from the pick position.
                if (*event != 1) continue;
                const Drag d = drag(step == Leg2, p, nullptr);
                if (d == Drag::End) return 0;
                if (d == Drag::Taken) step = step == Leg1 ? Leg2 : Place;
                continue;
            }
            double s[3], e[3], c[3];
            // An arc counts in the first step alone, since it gives both legs at once. They run
            // from its start and its end to the centre, so they share that point and need no
            // meeting test; the ends serve as side points.
            if (step == Leg1 && arcOf(key, f.window(), dims, s, e, c)) {
                copy3(s, leg1);
                copy3(c, leg1 + 3);
                copy3(e, leg2);
                copy3(c, leg2 + 3);
                copy3(s, side1);
                copy3(e, side2);
                slotA.set(leg1);
                slotA.show(true);
                slotB.set(leg2);
                slotB.show(true);
                int32_t w = 0;
                // Shown while the pointer is over the arc, before a press accepts it; a build that
                // fails simply shows nothing.
                if (hooks().angleDimBuild(flag, f.window(), p, side1, side2, leg1, leg2, buffer, capacity, &w) == 0 &&
                    w > 0)
                    f.preview(buffer, w);
                if (*event == 1) {
                    fromArc = true;
                    step = Place;
                }
                continue;
            }
            double points[6];
            // A second line that does not meet the first in one point is treated as if no line had
            // been picked.
            const bool aux = hooks().tempLinePoints(f.window(), key, points) == 0 &&
                             (step == Leg1 || meetInOnePoint(leg1, points));
            LineSlot& slot = step == Leg1 ? slotA : slotB;
            if (aux) {
                slot.set(points);
                slot.show(*event == 1);
            }
            if (*event != 1) continue;
            // View window 1 takes auxiliary lines only; elsewhere the press
            // starts a drag, the line standing when it is too short.
            if (f.window() != 1) {
                const Drag d = drag(step == Leg2, p, aux ? points : nullptr);
                if (d == Drag::End) return 0;
                if (d == Drag::Taken) step = step == Leg1 ? Leg2 : Place;
                continue;
            }
            if (!aux) continue;
            if (step == Leg1) {
                std::copy(points, points + 6, leg1);
                // The pick position, not an end of the line, is kept as the side point passed to
                // the build.
                copy3(p, side1);
                step = Leg2;
            } else {
                std::copy(points, points + 6, leg2);
                copy3(p, side2);
                fromArc = false;
                step = Place;
            }
            continue;
        }
        // Placement, in the plane of the legs.
        if (dims == 3) {
            // The normal is the cross product of the leg directions. Legs in one straight line
            // have none: a half circle with ends (1,0,0) and (-1,0,0) about the origin gives
            // directions (-1,0,0) and (1,0,0), whose product is zero. The unit3 test guards the
            // plane setting for such a case.
            double u1[3], u2[3], n[3];
            sub3(leg1 + 3, leg1, u1);
            sub3(leg2 + 3, leg2, u2);
            unit3(u1);
            unit3(u2);
            cross3(u1, u2, n);
            if (unit3(n)) hooks().heightPlane(leg1, n);
        }
        f.guide(149);
        const In in = f.wait(false, false, source, event, p);
        if (in == In::End) return 0;
        if (in == In::Cancel) {
            f.erasePreview();
            // An arc gave both legs together, so cancelling goes back to the first step; otherwise
            // just the second leg is asked again.
            if (fromArc) {
                slotA.erase();
                slotB.erase();
                step = Leg1;
            } else {
                slotB.erase();
                step = Leg2;
            }
            hooks().heightMode(1, nullptr);
            continue;
        }
        if (in != In::View) continue;
        int32_t w = 0;
        // Positions where no dimension can be built are normal while the pointer moves, so azerr
        // is kept out of it and the wait goes on, also after a press.
        const int32_t saved = azerr;
        const int32_t st = hooks().angleDimBuild(flag, f.window(), p, side1, side2, leg1, leg2, buffer, capacity, &w);
        azerr = saved;
        if (st != 0 || w <= 0 || w > capacity) continue;
        if (*event != 1) {
            f.preview(buffer, w);
            continue;
        }
        // The last build already left the figure in buffer, so a press only has to drop the
        // preview and report the count.
        f.erasePreview();
        *words = w;
        f.produced();
        return 0;
    }
}
