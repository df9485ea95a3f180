// The sweep alignment. Frames are an origin and three unit axes; the moving
// input is always transformed from its unmoved copy, so turns do not
// accumulate errors.
#include "sweepalign.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "curvegen.h"
#include "db/stream.h"
#include "db/transform.h"
#include "edit/create.h"
#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "figgen/solids.h"
#include "figset/settings.h"
#include "genframe.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "graphics/paths.h"
#include "hlwa6/tolerance.h"

namespace kv::figgen {
namespace {

using namespace kv::figgen::curves;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;

// Moves one of two sweep inputs onto the other, inside the caller's record. Each pass of the outer
// loop restores both inputs, builds a frame at the guide's start and one at the parent's pick
// point, and carries the moving frame onto the fixed one. In 2D that is the whole job. In 3D a
// reference click picks the direction to turn by, and a drag turns the input about the sweep
// direction under previews. A cancel in the drag begins a new pass, while a cancel at the click
// ends the command.
constexpr int32_t kEnter = 13;

// The axes must stay unit length and perpendicular: carry uses the transpose as the inverse.
struct Frame {
    double o[3] = {}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
};

double tolerance()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps;
}

void unit(double* v)
{
    const double l = std::sqrt(dot3(v, v));
    if (l > 0)
        for (int i = 0; i < 3; ++i) v[i] /= l;
}

// Y and X from Z with the auxiliary axis X0: world X, or world Z when Z
// lies along world X.
void axesFromZ(Frame& f, double eps)
{
    double x0[3] = {1, 0, 0};
    if (f.z[0] > 1 - eps || f.z[0] < -1 + eps) x0[0] = 0, x0[2] = 1;
    // Z (0,0,1) with X0 (1,0,0) gives Y (0,1,0) and X (1,0,0). If Z were along X0 this product
    // would vanish and leave no Y, hence the switch above. X needs no scaling, as Y and Z are
    // perpendicular units.
    cross3(f.z, x0, f.y);
    unit(f.y);
    cross3(f.y, f.z, f.x);
}

// The transform carrying a onto c, as the kernel's frame (origin and rows
// of the world-to-local form).
void carry(const Frame& a, const Frame& c, double* out)
{
    const double* ai[3] = {a.x, a.y, a.z};
    const double* ci[3] = {c.x, c.y, c.z};
    double m[3][3] = {};
    // The sum of the products of matching axes: a vector's components along a's axes are laid out
    // along c's axes.
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) m[r][j] += ci[i][r] * ai[i][j];
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 3; ++j) out[3 + 3 * r + j] = m[r][j];
    // The result is applied as m * (p - origin), so c's origin is turned back through the
    // transpose before it is subtracted. With equal axes, a at (1,0,0) and c at (5,0,0), the
    // origin is (-4,0,0) and the point (1,0,0) goes to (5,0,0).
    for (int j = 0; j < 3; ++j) {
        double mt = 0;
        for (int r = 0; r < 3; ++r) mt += m[r][j] * c.o[r];
        out[j] = a.o[j] - mt;
    }
}

// Local coordinates of p in f (x, y; z dropped).
void local(const Frame& f, const double* p, double* out)
{
    double d[3];
    sub3(p, f.o, d);
    out[0] = dot3(d, f.x);
    out[1] = dot3(d, f.y);
}

// Owns up to three overlay ids and erases them on destruction, so a return or a new pass leaves
// none on screen. Copying is barred because two owners would erase the same ids.
class Overlays {
public:
    explicit Overlays(int32_t modeAtStart) : mode_(modeAtStart) {}
    ~Overlays() { erase(); }
    Overlays(const Overlays&) = delete;
    Overlays& operator=(const Overlays&) = delete;
    // Overwrites the slot's id without erasing the old overlay, so erase() has to run before a
    // slot is filled again.
    bool add(int32_t slot, const double* s, int32_t n)
    {
        int32_t id = 0;
        if (hooks().overlayAdd(s, n, &id) != 0) return false;
        ids_[slot] = id;
        return true;
    }
    void erase()
    {
        for (int32_t& id : ids_)
            if (id != 0) hooks().overlayErase(id), id = 0;
    }
    // Switches the mode off only if it was off when the command began; a mode already on is left
    // alone.
    void modeBack() const
    {
        if (mode_ == 0) hooks().setOverlayMode(0);
    }

private:
    int32_t ids_[3] = {};
    int32_t mode_;
};

}  // namespace

AlignEnd sweepAlign(const AlignInput& in, int32_t* source, int32_t* event)
{
    const double eps = tolerance();
    const bool two = FigDimMode != 3;
    // Both pointers lead into the record, so transforming an input in place is what delivers the
    // result.
    double* parent = in.record + 1;
    double* guide = in.record + 1 + in.np;
    // The inputs come from stored figures: an element running past its
    // words is refused before any of them is read.
    const auto fits = [](const double* e, int32_t words) {
        // The count leaves out the header word, so a count of 6 needs at least 7 words.
        return words >= 1 && headerCount(e) >= 0 && headerCount(e) < words;
    };
    if (!fits(in.parentCopy, in.np) || !fits(in.guideCopy, in.ng)) return AlignEnd::Failed;
    for (;;) {
        // After a cancelled drag the moving input is still turned; these copies put it back.
        std::copy(in.parentCopy, in.parentCopy + in.np, parent);
        std::copy(in.guideCopy, in.guideCopy + in.ng, guide);
        // The guide's frame.
        Frame g;
        const int32_t gcode = headerCode32(in.guideCopy);
        const double* ge = in.guideCopy;
        // At least 13 values are required because the Y axis is read from words 11 to 13. X runs
        // from the point in words 7 to 9 to the start point, divided by the size of word 10.
        if (in.choice == 1 && gcode == 11 && headerCount(ge) >= 13) {
            copy3(ge + 1, g.o);
            const double r = std::abs(ge[10]);
            for (int i = 0; i < 3; ++i) g.x[i] = r > 0 ? (ge[1 + i] - ge[7 + i]) / r : 0;
            copy3(ge + 11, g.y);
            cross3(g.x, g.y, g.z);
        } else if (in.choice == 1 && gcode == 10011 && !in.solid && headerCount(ge) >= 7) {
            g.o[0] = ge[1], g.o[1] = ge[2], g.o[2] = 0;
            g.x[0] = ge[1] - ge[5], g.x[1] = ge[2] - ge[6], g.x[2] = 0;
            unit(g.x);
            g.y[0] = -g.x[1], g.y[1] = g.x[0], g.y[2] = 0;
        } else {
            double s[3] = {}, d[3] = {};
            // Outside solids only the guide's first element is measured, capped at the words
            // given; a solid hands over its whole guide.
            const int32_t len = in.solid ? in.ng : std::min(in.ng, headerCount(ge) + 1);
            if (agrdGetS(ge, len, s, d) != 0) return AlignEnd::Failed;
            if (two) {
                // In 2D the start direction becomes Y, and X is Y turned clockwise: direction
                // (0,1) gives X (1,0).
                g.o[0] = s[0], g.o[1] = s[1], g.o[2] = 0;
                g.y[0] = d[0], g.y[1] = d[1], g.y[2] = 0;
                unit(g.y);
                g.x[0] = g.y[1], g.x[1] = -g.y[0], g.x[2] = 0;
            } else {
                copy3(s, g.o);
                copy3(d, g.z);
                unit(g.z);
                axesFromZ(g, eps);
            }
        }
        // The parent's frame.
        Frame p;
        copy3(SweepPickPoint, p.o);
        double markLength = 0;
        if (!in.solid) {
            int32_t w = 0;
            if (agExpand(in.parentCopy, in.np, in.work, in.workWords, &w) != 0 || w <= 0) return AlignEnd::Failed;
            const int32_t stride = two ? 2 : 3;
            double q1[3] = {}, q2[3] = {};
            const double* first = in.work + 1;
            // Two whole points are needed, which is 4 values in 2D and 6 in 3D; with fewer, the
            // mark length stays 0. A first segment 5 long gives a mark of 10.
            if (headerCount(in.work) >= 2 * stride) {
                for (int i = 0; i < stride; ++i) q1[i] = first[i], q2[i] = first[stride + i];
                markLength = 2 * std::sqrt(dist2(q1, q2, 3));
            }
            if (two) {
                p.o[2] = 0;
                sub3(q2, q1, p.x);
                p.x[2] = 0;
                unit(p.x);
                p.y[0] = -p.x[1], p.y[1] = p.x[0], p.y[2] = 0;
            } else if (appnr(in.work, w, p.z) != 0) {
                double plane[12];
                workPlaneOf(inputWindow(*source), plane);
                copy3(plane + 9, p.z);
            }
        } else {
            copy3(SweepPickNormal, p.z);
            double s[3] = {}, d[3] = {};
            agrdGetS(in.guideCopy, in.ng, s, d);
            markLength = 2 * std::sqrt(dot3(d, d));
        }
        if (!two) {
            unit(p.z);
            // The parent's normal is turned to the guide's side, so (0,0,-1) against (0,0,1)
            // becomes (0,0,1) and the input isn't flipped over. This must come before axesFromZ,
            // which derives X and Y from Z.
            if (dot3(p.z, g.z) < 0)
                for (double& v : p.z) v = -v;
            axesFromZ(p, eps);
        }
        if (gcode == 11 && headerCount(ge) >= 10) markLength = std::abs(ge[10]);
        // The input given first moves.
        Frame a = in.guideLast ? p : g;
        const Frame c = in.guideLast ? g : p;
        double* moving = in.guideLast ? parent : guide;
        const double* copy = in.guideLast ? in.parentCopy : in.guideCopy;
        const int32_t movingWords = in.guideLast ? in.np : in.ng;
        const auto place = [&](const Frame& from, const Frame& to) {
            double f[12];
            carry(from, to, f);
            a7TransformMatrix(f, copy, movingWords, moving);
        };
        place(a, c);
        if (two) return AlignEnd::Finish;

        // 3D: the turn about the sweep direction.
        Overlays overlays(in.overlayAtStart);
        int32_t previewId = 0;
        const auto previewDown = [&] {
            if (previewId != 0) hooks().tempDown(previewId);
            previewId = 0;
        };
        const int32_t total = headerCount(in.record) + 1;
        double mark[10] = {};
        const auto show = [&](const Frame& target) -> bool {
            int32_t saved18 = 0;
            if (in.solid) {
                agGetIntOption(18, &saved18);
                agSetIntOption(18, 1);
            }
            // The result is kept rather than returned at once, so that option 18 is put back even
            // when the overlay is refused.
            const bool ok = overlays.add(0, in.record, total);
            if (in.solid) agSetIntOption(18, saved18);
            if (!overlays.add(1, guide, in.ng) || !ok) return false;
            int32_t one = 1, colour = 117;
            mark[0] = makeHeader(74, 2);
            mark[1] = kv::db::intPair(one, colour);
            mark[2] = kv::db::intPair(0, 0);
            mark[3] = makeHeader(5, 6);
            copy3(target.o, mark + 4);
            for (int i = 0; i < 3; ++i) mark[7 + i] = target.o[i] + markLength * target.z[i];
            // The mark is only an aid: its failure isn't reported. With the origin at zero, Z
            // (0,0,1) and length 10 it runs to (0,0,10).
            overlays.add(2, mark, 10);
            return true;
        };
        // Common exit for most ends. Code 30 keeps the source element list for the caller; the
        // others redraw those elements and empty it.
        const auto leave = [&](int32_t e) -> AlignEnd {
            previewDown();
            overlays.erase();
            if (e == 30) return AlignEnd::Finish;
            for (int32_t i = SourceElementList.count - 1; i >= 0; --i) hooks().redraw(SourceElementList.numbers[i]);
            SourceElementList.count = 0;
            if (e == 999) return AlignEnd::Restart;
            if (e == 3 || e == 9) {
                *source = 0;
                *event = -1;
            }
            return AlignEnd::End;
        };
        hooks().tempShow(moving, movingWords, &previewId);
        // A refused overlay ends the command only for a solid. The preview isn't owned by
        // overlays, so it must be taken down here.
        if (!show(c) && in.solid) {
            previewDown();
            return AlignEnd::Failed;
        }
        hooks().guideSet(90);
        // The reference click.
        double at[3] = {};
        for (;;) {
            if (hooks().aqPointSnap(source, event, at) != 0) continue;
            hooks().registryHook(*event);
            hooks().escapeAsCancel(*source, event);
            const int32_t e = *event;
            if (e == 999 || e == 3 || e == 9) return leave(e);
            if (e == -1) continue;
            if (e == 30) {
                // Enter accepts the placement as it stands, without a turn; other keys are
                // ignored.
                if (hooks().eventValue() == kEnter) {
                    *source = -inputWindow(*source);
                    return leave(30);
                }
                continue;
            }
            if (*source > 0 && e != 31) {
                if (e == 10) continue;
                return leave(e);
            }
            if (e == 1) break;
        }
        double l[2];
        // The click is read in the target frame and the same local direction becomes the moving
        // input's X. A click at local (0,2) makes X the old Y, and a drag towards (0,2) then
        // leaves the input as first placed. A click on the origin keeps the axes.
        local(c, at, l);
        double v[3];
        for (int i = 0; i < 3; ++i) v[i] = l[0] * a.x[i] + l[1] * a.y[i];
        if (std::sqrt(dot3(v, v)) > eps) {
            copy3(v, a.x);
            unit(a.x);
            cross3(a.z, a.x, a.y);
        }
        previewDown();
        Frame turned = c;
        hooks().setButtonUpEvents(1);
        hooks().heightMode(2, c.o);
        hooks().heightPlane(c.o, c.z);
        hooks().rubberShape(1, c.o);
        hooks().setOverlayMode(1);
        // The drag.
        bool again = false;
        for (;;) {
            double q[3] = {};
            if (hooks().aqPointSnap(source, event, q) != 0) continue;
            hooks().escapeAsCancel(*source, event);
            if (*event == -1) continue;
            if (*event == 30) {
                hooks().setOverlayMode(0);
                continue;
            }
            // The old overlays go first, since show() fills the same three slots again.
            overlays.erase();
            hooks().registryHook(*event);
            const int32_t e = *event;
            if (e == 999) {
                overlays.modeBack();
                return leave(e);
            }
            if (e == 3 || e == 9) {
                hooks().heightMode(1, nullptr);
                hooks().rubberShape(0, nullptr);
                overlays.modeBack();
                again = true;
                break;
            }
            if (*source > 0 && e != 31) {
                if (e == 10) continue;
                return leave(e);
            }
            // Finishes with the last placement, which is already in the record.
            if (e == 4) return leave(30);
            if (e != 10 && e != 31) continue;
            const int32_t window = inputWindow(*source);
            // Each move starts again from c. With the pointer at the origin no new X is found, so
            // the clicked direction lands on c's own X. Z is never changed, which keeps the turn
            // about the sweep direction.
            turned = c;
            if (hooks().pointsApart(window, q, c.o, 0) != 0) {
                double m[2];
                local(c, q, m);
                double w[3];
                for (int i = 0; i < 3; ++i) w[i] = m[0] * c.x[i] + m[1] * c.y[i];
                if (std::sqrt(dot3(w, w)) > eps) {
                    copy3(w, turned.x);
                    unit(turned.x);
                    cross3(turned.z, turned.x, turned.y);
                }
            }
            place(a, turned);
            if (!show(turned) && in.solid) return AlignEnd::Failed;
            overlays.modeBack();
        }
        if (!again) return AlignEnd::End;
    }
}

}  // namespace kv::figgen
