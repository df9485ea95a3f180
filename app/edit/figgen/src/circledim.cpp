// Commands 42, 43, 76 and 77: the diameter or radius dimension of a picked
// circle or arc (one inside a face found too), placed in the plane of the
// curve; in the 2D form the measured value is frozen in and the drawing
// scale applied to it.
#include <algorithm>

#include "curvegen.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "dimframe.h"
#include "figgen/annotate.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"
#include "graphics/annotation.h"
#include "hlwaz/status.h"

namespace {

using namespace kv::figgen::curves;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::figgen::DimFrame;
using kv::figgen::hooks;
using In = kv::figgen::DimFrame::In;

// Builds a diameter or radius dimension in two stages: picking a circle or arc, then placing the
// figure. circleDim drives both for aphdia and aphrad, with circleOf filtering the candidates and
// finish2d adjusting each 2D figure after it is built. The element found in the first stage is
// kept and rebuilt into a figure at every cursor position of the second; a cancel there leads back
// to picking.
constexpr int32_t kMostWords = 30;
constexpr int32_t kCandidates = 10;

// The circle or arc a candidate's display geometry gives (a face's inner
// element), copied to out; its words, 0 none.
int32_t circleOf(int32_t key, int32_t window, int32_t dims, double* out)
{
    double g[kMostWords + 8] = {};
    int32_t w = 0, more = 0;
    // The read limit leaves space for a wrapper's words beyond the thirty an accepted curve may
    // have.
    const int32_t st = kv::figgen::elemGeomShown(key, window, g, kMostWords + 7, &w, &more);
    if (st != 0 || w <= 0 || w > kMostWords + 7) return 0;
    const double* e = g;
    // 2D codes are 10000 higher, so 10011 is compared as 11 below.
    int32_t code = headerCode32(e) - (dims == 2 ? 10000 : 0);
    int32_t n = w;
    // For these wrappers the inner element begins one word further on.
    const int32_t skip = code == 25 || code == 65 ? 1 : code == 26 ? 1 : code == 105 ? 1 : 0;
    if (skip) {
        e = g + 1;
        n = w - 1;
        code = headerCode32(e) - (dims == 2 ? 10000 : 0);
    }
    if (code != 10 && code != 11) return 0;
    // The curve's own header decides how much is copied, so words a wrapper keeps behind it are
    // left out. The size must fit both the words read and the caller's array.
    const int64_t own = int64_t{headerCount(e)} + 1;
    if (own < 1 || own > n || own > kMostWords) return 0;
    std::copy(e, e + own, out);
    return int32_t(own);
}

// The 2D figure's measured value frozen in and scaled by the drawing scale.
void finish2d(double* figure, int32_t words, double scale)
{
    double* dim = figure;
    // Steps over an outer header, so that the offsets below count from the dimension element
    // itself.
    if (headerCode32(figure) == 10149 && words > 1) dim = figure + 1;
    const int32_t left = int32_t(figure + words - dim);
    if (left < 2) return;
    agDimCircleValue2d(dim);
    if (scale == 1) return;
    const int64_t c = kv::db::highInt(dim + 1);
    // The offset depends on the number c stored in word 1. With c = 2, at is 15; if the element
    // there has count 4, the next begins at 20 and word 21 is scaled.
    const int64_t at = c + 13;
    if (c < 0 || at >= left) return;
    const int64_t next = at + int64_t{headerCount(dim + at)} + 1;
    // A figure too short for the second element keeps its value unscaled.
    if (next + 1 >= left) return;
    dim[next + 1] *= scale;
}

int32_t circleDim(bool radius, int32_t flag, int32_t* source, int32_t* event, double* buffer, int32_t capacity,
                  int32_t* words)
{
    *words = 0;
    const int32_t dims = dimsNow();
    const bool value = flag != 0;
    DimFrame f(value, radius ? 2 : 1);
    const double scale = hooks().drawScale();
    double element[kMostWords] = {}, p[3] = {};
    int32_t n = 0;
    ApHighlightSlot& slot = apHighlightSlots[0];
    slot = ApHighlightSlot{0, 0, element};
    // Runs after every wait in the picking loop, so the highlight of the last cursor position does
    // not pile up with the new one.
    const auto eraseSlot = [&] {
        if (slot.id) hooks().overlayErase(slot.id);
        slot.id = slot.words = 0;
    };
    for (;;) {
        // The circle or arc.
        hooks().heightMode(1, nullptr);
        f.guide(83);
        n = 0;
        while (n == 0) {
            const In in = f.wait(true, true, source, event, p, kCandidates);
            eraseSlot();
            if (in == In::End || in == In::Cancel) return 0;
            if (in != In::View) continue;
            int32_t got = 0;
            // Takes the first candidate that yields a curve; the others may be any kind of
            // element.
            for (const int32_t key : f.picks())
                if (key && (got = circleOf(key, f.window(), dims, element)) > 0) break;
            if (got == 0) continue;
            int32_t id = 0;
            if (hooks().overlayAdd(element, got, &id) == 0) slot = ApHighlightSlot{id, got, element};
            // n stays 0 while the cursor just hovers, and setting it on event 1 is what ends the
            // loop.
            if (*event == 1) n = got;
        }
        if (dims == 3) {
            const bool arc = headerCode32(element) == 11;
            // Passes the centre and normal. They start at words 4 and 8 in a circle and at 7 and
            // 11 in an arc, whose end point takes three words more.
            hooks().heightPlane(element + (arc ? 7 : 4), element + (arc ? 11 : 8));
        }
        // The placement.
        f.guide(149);
        for (;;) {
            const In in = f.wait(false, false, source, event, p);
            if (in == In::End) return 0;
            if (in == In::Cancel) {
                f.erasePreview();
                break;
            }
            if (in != In::View) continue;
            int32_t w = 0;
            // A cursor position that gives no figure is passed over, and its error state must not
            // outlast the attempt.
            const int32_t saved = azerr;
            const int32_t st = hooks().circleDimBuild(radius ? 1 : 0, flag, f.window(), p, element, n, buffer,
                                                      capacity, &w);
            azerr = saved;
            if (st != 0 || w <= 0 || w > capacity) continue;
            // Needed after every build, since each one writes the figure afresh with an unscaled
            // value.
            if (dims == 2) finish2d(buffer, w, scale);
            if (*event != 1) {
                f.preview(buffer, w);
                continue;
            }
            f.erasePreview();
            *words = w;
            f.produced();
            return 0;
        }
    }
}

}  // namespace

int32_t aphdia(int32_t flag, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return circleDim(false, flag, source, event, buffer, capacity, words);
}

int32_t aphrad(int32_t flag, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return circleDim(true, flag, source, event, buffer, capacity, words);
}
