// The linear dimension command: single and chained dimensions along the
// work plane's X or Y axis or along a picked auxiliary line, with or
// without their value, and the associative form that picks the measured
// elements and wraps the dimension as a figure reference to them.
#include <cmath>

#include "curvegen.h"
#include "db/stream.h"
#include "dimframe.h"
#include "figgen/annotate.h"
#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "genframe.h"
#include "hlwa6/tolerance.h"

namespace {

using namespace kv::figgen::curves;
using kv::db::intPair;
using kv::db::makeHeader;
using kv::figgen::DimFrame;
using kv::figgen::hooks;
using In = kv::figgen::DimFrame::In;

// Runs one interactive loop that turns clicks into a dimension figure in the caller's buffer. A
// step variable moves from Direction (entered for axis 3) to First, Further and Place, and Cancel
// walks the same path backwards one choice at a time. Measured points collect in pts; build makes
// a figure from the first n of them, and that figure serves both the previews and the result. The
// associative form alternates between picking an element and clicking its point, with pickMode
// telling which is due. The word count stays 0 until finishWith accepts the figure.
constexpr int32_t kMostPoints = 100;
constexpr int32_t kEnter = 13;

double along(const double* d, const double* dir, int32_t dims)
{
    double s = d[0] * dir[0] + d[1] * dir[1];
    if (dims == 3) s += d[2] * dir[2];
    return s;
}

}  // namespace

int32_t aphshn(int32_t kind, int32_t flags, int32_t* source, int32_t* event, double* buffer, int32_t capacity,
               int32_t* words)
{
    *words = 0;
    // Kind carries two choices: its size is the axis and a negative sign asks for a chain, so -2
    // is a chained dimension along the plane's Y axis and 3 a single one along a picked line.
    const bool value = (flags & 1) != 0, assoc = (flags & 2) != 0;
    const int32_t dims = dimsNow();
    const int32_t axis = kind < 0 ? -kind : kind;
    const bool chained = kind < 0;
    if (axis < 1 || axis > 3) return 0;
    DimFrame f(value, 0);
    // The associative form keeps buffer[0] free for its own header, so the figure is built one
    // word in and has one word less room.
    double* out = assoc ? buffer + 1 : buffer;
    const int32_t room = assoc ? capacity - 1 : capacity;
    double t = 0;
    m_a6z7eg(&t);
    const double t2 = t * t;

    double pts[3 * kMostPoints] = {}, dir[3] = {1, 0, 0}, firstStep[3] = {}, p[3] = {};
    int32_t n = 0, first = 0, second = 0, window = 1;
    bool selected = false;
    kv::figgen::LineSlot line(0);
    const auto build = [&](int32_t count, const double* last, int32_t* w) {
        *w = 0;
        if (room < 1) return 1;
        return apDimLinearFig(axis, flags, window, pts, count, last, dir, out, room, w);
    };
    // The axis is read again for the window a further point comes from; with axis 3 the direction
    // taken from the picked line stays.
    const auto axisOf = [&](int32_t win) {
        if (axis == 3) return;
        double plane[12];
        kv::figgen::workPlaneOf(win, plane);
        copy3(plane + (axis == 1 ? 3 : 6), dir);
    };
    const auto finishWith = [&](int32_t w) {
        if (assoc) {
            // Two reference words follow the figure, and out already starts one word in. With w =
            // 20 the header counts 22, the references land in buffer[21] and buffer[22], and 23
            // words go back.
            if (w + 2 > room) return false;
            buffer[0] = makeHeader(codeFor(146, dims), w + 2);
            buffer[w + 1] = intPair(2, first);
            buffer[w + 2] = intPair(second, 0);
            *words = w + 3;
            hooks().selClear();
            selected = false;
        } else {
            *words = w;
        }
        f.produced();
        return true;
    };
    // Returns leave from many places in the loop; this drops the selection marks on those that
    // come after a pick without a finished figure.
    struct ClearOnExit {
        bool& selected;
        ~ClearOnExit()
        {
            if (selected) hooks().selClear();
        }
    } clear{selected};

    enum Step { Direction, First, Further, Place } step = axis == 3 ? Direction : First;
    bool pickMode = assoc;
    for (;;) {
        if (step == Direction) {
            f.guide(201);
            const In in = f.wait(true, true, source, event, p);
            line.erase();
            if (in == In::End || in == In::Cancel) return 0;
            if (in != In::View || !f.picked()) continue;
            double points[6];
            if (hooks().tempLinePoints(f.window(), f.picked(), points) != 0) continue;
            line.set(points);
            line.show(*event == 1);
            if (*event != 1) continue;
            sub3(points + 3, points, dir);
            step = First;
            continue;
        }
        if (step == First) {
            f.guide(!assoc ? (axis < 3 ? 185 : 182) : pickMode ? (axis < 3 ? 183 : 181) : 182);
            const In in = f.wait(pickMode, false, source, event, p);
            if (in == In::End) return 0;
            if (in == In::Cancel) {
                // The point of the first element was due: Cancel unpicks that element and asks for
                // one again before it leaves the step.
                if (assoc && first) {
                    hooks().selRemove(first);
                    first = 0;
                    pickMode = true;
                    continue;
                }
                if (axis == 3) {
                    step = Direction;
                    continue;
                }
                return 0;
            }
            if (in != In::View || *event != 1) continue;
            if (pickMode) {
                if (!f.picked()) continue;
                first = f.picked();
                hooks().selAdd(first);
                selected = true;
                pickMode = false;
                continue;
            }
            copy3(p, pts);
            window = f.window();
            n = 1;
            step = Further;
            pickMode = assoc && !second;
            continue;
        }
        if (step == Further) {
            hooks().heightMode(2, pts + 3 * (n - 1));
            f.guide(pickMode ? 184 : 186);
            const In in = f.wait(pickMode, false, source, event, p);
            if (in == In::End) return 0;
            if (in == In::Cancel) {
                f.erasePreview();
                if (n >= 2) {
                    --n;
                    continue;
                }
                if (assoc && second) {
                    hooks().selRemove(second);
                    second = 0;
                    pickMode = true;
                    continue;
                }
                hooks().heightMode(1, nullptr);
                n = 0;
                // The first element stays picked, so its point is asked for next and not the
                // element.
                pickMode = false;
                step = First;
                continue;
            }
            if (in == In::Double || (in == In::Key && chained && f.key() == kEnter)) {
                if (chained && n >= 2) step = Place;
                continue;
            }
            if (in != In::View) continue;
            if (!pickMode) {
                window = f.window();
                axisOf(window);
                double d[3];
                sub3(p, pts + 3 * (n - 1), d);
                if (std::fabs(along(d, dir, dims)) < t2) continue;
                // A chain has to keep the sense of its first step: after a step of (10, 0, 0) a
                // move of (-3, 0, 0) gives -30 and is refused, with the points so far previewed
                // instead.
                if (chained && n >= 2 && along(d, firstStep, dims) < t2) {
                    int32_t w = 0;
                    if (build(n, pts + 3 * (n - 1), &w) == 0 && w > 0) f.preview(out, w);
                    continue;
                }
                // Tested before the copy, since pts holds 100 points.
                if (n >= kMostPoints) {
                    hooks().showError("aphshn", 31, 0);
                    continue;
                }
            }
            // The point goes into pts on trial so that build can show it; a mere movement or an
            // element pick takes it out again below.
            copy3(p, pts + 3 * n);
            ++n;
            int32_t w = 0;
            if (build(n, p, &w) == 0 && w > 0) f.preview(out, w);
            if (*event != 1) {
                --n;
                continue;
            }
            if (pickMode) {
                --n;
                if (f.picked()) {
                    second = f.picked();
                    hooks().selAdd(second);
                    selected = true;
                    pickMode = false;
                }
                continue;
            }
            if (chained) {
                if (n == 2) sub3(pts + 3, pts, firstStep);
                continue;
            }
            step = Place;
            continue;
        }
        // Placement.
        hooks().heightMode(2, pts + 3 * (n - 1));
        f.guide(149);
        const In in = f.wait(false, false, source, event, p);
        if (in == In::End) return 0;
        if (in == In::Cancel) {
            f.erasePreview();
            // The point that led to placement is dropped, so Further asks for it anew.
            if (n > 1) --n;
            pickMode = false;
            step = Further;
            continue;
        }
        if (in != In::View) continue;
        int32_t w = 0;
        if (build(n, p, &w) != 0 || w <= 0) continue;
        if (*event != 1) {
            f.preview(out, w);
            continue;
        }
        f.erasePreview();
        if (!finishWith(w)) return 0;
        return 0;
    }
}
