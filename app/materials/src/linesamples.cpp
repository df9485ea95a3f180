// The sample picture of a colour, line type and width: a short segment
// drawn into an offscreen view and read back as an image element.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/expand.h"
#include "graphics/render.h"
#include "hlwaz/status.h"
#include "materials/colours.h"
#include "materials/linesamples.h"
#include "view/capture.h"
#include "view/clones.h"
#include "view/glbind.h"
#include "view/table.h"
#include "view/transform.h"

namespace {

constexpr double kSegmentEnd = 5000.0, kFitFactor = 0.85;
constexpr float kGrey = 50.0f / 255.0f;
constexpr int32_t kViewBackground = 0;  // NORIXCOL entry of the views' background

void put(std::vector<double>& s, int32_t lo, int32_t hi)
{
    const int32_t w[2] = {lo, hi};
    double d = 0;
    std::memcpy(&d, w, sizeof d);
    s.push_back(d);
}
void putFloats(std::vector<double>& s, float a, float b)
{
    const float w[2] = {a, b};
    double d = 0;
    std::memcpy(&d, w, sizeof d);
    s.push_back(d);
}
void putIntFloat(std::vector<double>& s, int32_t a, float b)
{
    uint8_t w[8];
    std::memcpy(w, &a, 4);
    std::memcpy(w + 4, &b, 4);
    double d = 0;
    std::memcpy(&d, w, sizeof d);
    s.push_back(d);
}

// The segment's stream drawn as the renderer draws figures, straight into
// the current context; the renderer's own state given back after.
class DirectDraw {
public:
    DirectDraw() : s_(*ajState()), direct_(s_.DirectPlay), mode_(ajRenderModeGet())
    {
        s_.DirectPlay = 1;
        ajRenderModeSet(3);
    }
    ~DirectDraw()
    {
        ajRenderModeSet(mode_);
        s_.DirectPlay = direct_;
    }
    DirectDraw(const DirectDraw&) = delete;
    DirectDraw& operator=(const DirectDraw&) = delete;

private:
    AjRenderer& s_;
    int32_t direct_, mode_;
};

struct Offscreen {
    int32_t n = 0;
    ~Offscreen()
    {
        if (n > 0) awOffscreenClose(n);
    }
};

}  // namespace

extern "C" {

int32_t bcjlimg(const float* colour, int32_t lineType, float width, const float* background, int32_t pixelsWide,
                int32_t pixelsHigh, double* image, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (!colour || !image || capacity < 2 || pixelsWide < 1 || pixelsHigh < 1) return azerr = 1;
    // Black would vanish against the dark backgrounds the samples sit on.
    std::array<float, 3> rgb = {colour[0], colour[1], colour[2]};
    if (rgb[0] == 0.0f && rgb[1] == 0.0f && rgb[2] == 0.0f) rgb = {kGrey, kGrey, kGrey};
    std::vector<double> stream;
    put(stream, 74, 2);
    putIntFloat(stream, 0, rgb[0]);
    putFloats(stream, rgb[1], rgb[2]);
    put(stream, 73, 1);
    put(stream, lineType, 0);
    put(stream, 76, 1);
    putIntFloat(stream, 0, 0.0f);
    std::memcpy(&stream.back(), &width, 4);
    put(stream, 5, 6);
    for (double v : {0.0, 0.0, 0.0, kSegmentEnd, 0.0, 0.0}) stream.push_back(v);

    std::vector<double> expanded;
    int32_t written = 0;
    for (size_t room = 20000; room <= 320000; room *= 4) {
        try {
            expanded.assign(room, 0.0);
        } catch (const std::bad_alloc&) {
            return azerr = 1;
        }
        const int32_t saved = azerr;
        const int32_t r = agExpand(stream.data(), static_cast<int32_t>(stream.size()), expanded.data(),
                                   static_cast<int32_t>(expanded.size()), &written);
        if (r == 0) break;
        if (azerr != 1) return azerr = 2000 + r;
        azerr = saved;
        written = 0;
    }
    if (written <= 0) return azerr = 2001;

    Offscreen off;
    if (awOffscreenOpen(pixelsWide, pixelsHigh, &off.n) != 0 || off.n <= 0) return azerr = 3000 + azerr;
    // Looking down on the segment, as a plan view does.
    double frame[12] = {};
    awGetDefaultFrame(1, frame);
    awSetViewFrame(off.n, 1, frame);
    std::array<double, 3> ground{};
    if (background) {
        for (int k = 0; k < 3; ++k) ground[static_cast<size_t>(k)] = background[k];
    } else {
        int32_t c[3] = {0, 0, 0};
        bcGetPaletteColors("NORIXCOL", kViewBackground, 1, c);
        for (int k = 0; k < 3; ++k) ground[static_cast<size_t>(k)] = std::clamp(c[k], 0, 255) / 255.0;
    }
    awOffscreenClear(off.n, ground[0], ground[1], ground[2]);
    // The segment's ends in the view, widened so that it fills 0.85 of it.
    const double half = kSegmentEnd / 2 / kFitFactor;
    const double ends[6] = {kSegmentEnd / 2 - half, 0, 0, kSegmentEnd / 2 + half, 0, 0};
    double view[6] = {};
    awModelToView(1, ends, 2, off.n, view);
    const double box[6] = {std::min(view[0], view[3]), std::min(view[1], view[4]), std::min(view[2], view[5]),
                           std::max(view[0], view[3]), std::max(view[1], view[4]), std::max(view[2], view[5])};
    awOffscreenFit(off.n, box);
    awSelectGL(off.n, 0);
    {
        DirectDraw direct;
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        int32_t flags = 0;
        if (ajdcrt(expanded.data(), written, &flags) == 9999) return azerr = 4000;
        glFinish();
    }
    int32_t words = 0;
    if (awCaptureWinBitmap(off.n, image, capacity, &words) != 0 || words < 2 || words > capacity) return azerr = 5000;
    *count = words;
    return azerr = 0;
}

}  // extern "C"
