// The Bezier curve generators: a smooth curve through at most 100 points,
// built by the interpolating-spline builders; the preview runs through the
// points so far and the cursor.
#include <vector>

#include "curvegen.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "genframe.h"
#include "graphics/curves.h"

namespace {

using namespace kv::figgen::curves;
using kv::figgen::GenFrame;
using kv::figgen::Got;
using kv::figgen::hooks;

// Collects points in a flat list and rebuilds the whole spline into the caller's buffer at each
// accepted change. The cursor position is added to the list like a real point, the curve is built
// and previewed, and the point is taken off again unless it was clicked. Finishing builds once
// more from the clicked points alone, so the result does not depend on the last preview.
constexpr int32_t kMostPoints = 100;
constexpr int32_t kEnter = 13;

int32_t bezier(bool closed, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t keys[] = {41};
    GenFrame frame(keys, 1);
    frame.reportKeys();
    const int32_t dims = dimsNow();
    if (capacity < 1 || capacity < dims) return tooSmall();
    const char* routine = closed ? "apbzlc" : "apbzlo";
    const int32_t need = closed ? 3 : 2;
    const double eps2 = kv::figgen::epsSquared();
    std::vector<double> points;
    // The spare place leaves room for a cursor point beyond the limit without moving the storage.
    points.reserve(size_t(dims) * (kMostPoints + 1));
    auto count = [&] { return int32_t(points.size()) / dims; };
    auto lastPoint = [&](double* out) { getPoint(points.data(), int32_t(points.size()) - dims, out, dims); };
    // The curve through the points into the buffer; words, 0 when it fails.
    auto build = [&](bool asClosed) -> int32_t {
        int32_t written = 0;
        const int32_t st = asClosed ? amcClosedSpline(dims, points.data(), count(), buffer, capacity, &written)
                                    : amcOpenSpline(dims, points.data(), count(), buffer, capacity, &written);
        // Fewer than 2 words counts as failure, since the roughness is written into word 1.
        if (st != 0 || written < 2) return 0;
        buffer[1] = roughness();
        return written;
    };
    auto produce = [&]() -> int32_t {
        frame.erasePreview();
        *words = build(closed);
        // If the final build fails the word count is 0 and the call still returns 0.
        return 0;
    };
    double p[3] = {}, last[3] = {};
    for (;;) {
        frame.guide(count() == 0 ? 189 : 190);
        if (count() > 0) {
            lastPoint(last);
            hooks().heightMode(2, last);
        }
        const Got got = frame.wait(source, event, p);
        if (got == Got::End) {
            // An open curve needs 2 points and a closed one 3; ending with fewer returns no words.
            if (count() < need) return 0;
            if (*event == 999) *source = -frame.window();
            return produce();
        }
        if (got == Got::Key || got == Got::Double) {
            // A double click or Enter finishes the curve; other keys, and either of these too
            // early, are ignored.
            if (count() < need || (got == Got::Key && frame.key() != kEnter)) continue;
            if (got == Got::Key) *source = -frame.window();
            return produce();
        }
        if (got == Got::Cancel) {
            if (count() == 0) return 0;
            // Cancel takes back the last point, and only with no points left does it leave the
            // command.
            points.resize(points.size() - size_t(dims));
            if (count() == 0) {
                hooks().heightMode(1, nullptr);
                continue;
            }
            if (count() >= 2) {
                // A closed curve is previewed as an open one until it has 3 points.
                if (const int32_t w = build(closed && count() >= 3); w > 0) frame.preview(buffer, w);
            }
            continue;
        }
        if (got != Got::Point) continue;
        if (count() == 0) {
            if (*event != 1) continue;
            points.insert(points.end(), p, p + dims);
            continue;
        }
        lastPoint(last);
        if (count() >= kMostPoints) {
            // At 100 points a click reports the limit, while moves pass silently and add nothing.
            if (*event == 1) hooks().showError(routine, 31, 0);
            continue;
        }
        // A point on top of the previous one is dropped, so neighbouring points in the list stay
        // apart.
        if (dist2(p, last, dims) < eps2) continue;
        points.insert(points.end(), p, p + dims);
        if (const int32_t w = build(closed && count() >= 3); w > 0) frame.preview(buffer, w);
        // A move only shows the curve through the cursor.
        if (*event != 1) points.resize(points.size() - size_t(dims));
    }
}

}  // namespace

int32_t apbzlo(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return bezier(false, s, e, b, c, w); }
int32_t apbzlc(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return bezier(true, s, e, b, c, w); }
