// The hatch and material sample pictures drawn in an offscreen view, and
// the stipple, fill and outline samples drawn into panel cells.
#include "materials/samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "db/stream.h"
#include "forms/cells.h"
#include "graphics/expand.h"
#include "hlwa6/pointlist.h"
#include "hlwaz/status.h"
#include "materials/colours.h"
#include "materials/glresources.h"
#include "kvimage/pixels.h"
#include "materials/texmap.h"
#include "output/offscreen.h"
#include "view/capture.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/winaccess.h"
#include "window/backbuffer.h"
#include "window/wrappers.h"

namespace kv::materials {
namespace {

// The sample rectangle in model units before hatchSampleRect scales it, and the factor that leaves
// a margin round it in the picture.
constexpr double kSampleW = 1800.0, kSampleH = 1500.0, kHatchFit = 1.1;
constexpr int32_t kWork = 300000, kLineTypeCode = 73;

// The largest and the smallest non-zero spacing of a block's line records;
// false when they do not fill it.
bool spacings(const double* block, int32_t words, double* largest, double* smallest)
{
    *largest = 0;
    *smallest = 0;
    // Word 0 holds the block's kind, which hatchSampleRect reads; the line records start at word
    // 1.
    int32_t at = 1;
    bool any = false;
    while (at < words) {
        // A record has at least 8 words: six values, the pair with its code and k, and the word
        // with the dash count.
        if (words - at < 8) return false;
        const int32_t k = kv::db::highInt(&block[at + 6]);
        // k counts the words after the pair, so a record is 7 + k long. With k at least 1 the walk
        // moves on and drawPattern may read the dash count.
        if (kv::db::lowInt(&block[at + 6]) != kLineTypeCode || k < 1 || k > words - at - 7) return false;
        for (int32_t i : {3, 4}) {
            const double v = std::fabs(block[at + i]);
            if (!std::isfinite(v)) return false;
            *largest = std::max(*largest, v);
            // A zero, common for the shift, is no spacing and is passed over. When both values are
            // zero in every record, smallest stays 0.
            if (v != 0 && (!any || v < *smallest)) {
                *smallest = v;
                any = true;
            }
        }
        at += 7 + k;
    }
    // The records must end exactly at the block's end. A block of one word never enters the loop,
    // so the second test turns it down.
    return at == words && words > 1;
}

// Closes the offscreen view on every way out of bcMaterialSample. While n is 0 nothing was opened
// and nothing is closed.
struct Offscreen {
    int32_t n = 0;
    ~Offscreen()
    {
        if (n > 0) biOffscreenClose(n);
    }
};

// Element streams filled once by buildShapes and then left alone, so the pointers that sampleShape
// hands out stay good.
std::vector<double> gSphere, gCube;
// The frame the shapes were built in; the sample view looks along its third axis.
double gAxes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Runs in full only the first time. The sphere and gAxes come from the same frame and are kept
// together, since bcMaterialSample places its view by gAxes; a later change of window 1's frame
// alters neither.
void buildShapes()
{
    if (!gSphere.empty()) return;
    // The axes of view window 1's plan frame; those of the model without one.
    double frame[12] = {};
    awGetDefaultFrame(1, frame);
    // The frame starts as zeros: origin in 0 to 2, axes in 3 to 11. If one axis is still zero,
    // none is taken and gAxes keeps the model's axes.
    if (std::fabs(frame[3]) + std::fabs(frame[4]) + std::fabs(frame[5]) > 0 &&
        std::fabs(frame[6]) + std::fabs(frame[7]) + std::fabs(frame[8]) > 0 &&
        std::fabs(frame[9]) + std::fabs(frame[10]) + std::fabs(frame[11]) > 0)
        std::copy(frame + 3, frame + 12, gAxes);
    const double* second = gAxes + 3;
    const double* third = gAxes + 6;
    // A header pairs a code with the number of words after it. Here 3 + 3 + 1 + 3 + 1 = 11, which
    // must be changed along with the pushes below.
    gSphere.push_back(kv::db::intPair(128, 11));
    for (int k = 0; k < 3; ++k) gSphere.push_back(second[k] * 5000.0);
    for (int k = 0; k < 3; ++k) gSphere.push_back(0.0);
    gSphere.push_back(5000.0);
    for (int k = 0; k < 3; ++k) gSphere.push_back(third[k]);
    gSphere.push_back(3.0);
    // The headers are nested, so the counts depend on one another: 12 corner values under the
    // third, 1 + 12 + 3 = 16 under the second, and 1 + 16 + 1 + 6 = 24 under the first.
    gCube.push_back(kv::db::intPair(125, 24));
    gCube.push_back(kv::db::intPair(25, 16));
    gCube.push_back(kv::db::intPair(8, 12));
    for (double v :
         {-3300.0, -3300.0, -3300.0, 3300.0, -3300.0, -3300.0, 3300.0, 3300.0, -3300.0, -3300.0, 3300.0, -3300.0})
        gCube.push_back(v);
    for (double v : {0.0, 0.0, 1.0}) gCube.push_back(v);
    gCube.push_back(kv::db::intPair(6, 6));
    for (double v : {0.0, 0.0, -3300.0, 0.0, 0.0, 3300.0}) gCube.push_back(v);
}

// A 24-bit picture's rows (bottom up) drawn on in black.
struct Canvas {
    // Borrowed from the picture's buffer, which must outlive the canvas.
    uint8_t* pixels;
    size_t stride;
    int32_t width, height;
    void fill(uint8_t r, uint8_t g, uint8_t b)
    {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                // Rows are stride bytes apart, which can be more than 3 * width, and each pixel is
                // stored blue, green, red.
                uint8_t* p = pixels + static_cast<size_t>(y) * stride + 3 * static_cast<size_t>(x);
                p[0] = b, p[1] = g, p[2] = r;
            }
    }
    void dot(int32_t x, int32_t y)
    {
        // Points outside are dropped here, so line need not clip its ends to the picture.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        // y counts down from the top but the rows are stored bottom up: y = 0 goes to row height -
        // 1.
        uint8_t* p = pixels + static_cast<size_t>(height - 1 - y) * stride + 3 * static_cast<size_t>(x);
        p[0] = p[1] = p[2] = 0;
    }
    // A line between pixel centres, y down.
    void line(double x1, double y1, double x2, double y2)
    {
        // One step per pixel of the longer side leaves no gaps: from (0, 0) to (3.5, 1) takes 4
        // steps and 5 dots.
        const double steps = std::ceil(std::max(std::fabs(x2 - x1), std::fabs(y2 - y1)));
        // Written as a negation so that a NaN count fails too. It also keeps the count small
        // enough for the int32_t loop.
        if (!(steps < 1e5)) return;
        for (int32_t i = 0; i <= static_cast<int32_t>(steps); ++i) {
            // A line of no length has 0 steps and still gives one dot, without dividing by zero.
            const double t = steps > 0 ? i / steps : 0;
            dot(static_cast<int32_t>(std::floor(x1 + (x2 - x1) * t)),
                static_cast<int32_t>(std::floor(y1 + (y2 - y1) * t)));
        }
    }
};

// Model units to pixels: the scale and the pixel of the rectangle's corner (0, 0).
struct Place {
    // f is pixels per model unit. Pixel y grows downwards, so y() subtracts from bottom, the pixel
    // row of model y = 0.
    double f, left, bottom;
    double x(double mx) const { return left + mx * f; }
    double y(double my) const { return bottom - my * f; }
};

// The part of the line p + t u (t from -inf to inf) inside the rectangle.
bool clip(const double* p, const double* u, double w, double h, double* t0, double* t1)
{
    *t0 = -1e300;
    *t1 = 1e300;
    const double lo[2] = {0, 0}, hi2[2] = {w, h};
    for (int k = 0; k < 2; ++k) {
        // The line runs along this pair of edges and never crosses them: it is either outside
        // altogether or not limited by them. The test also keeps the division below from a zero.
        if (std::fabs(u[k]) < 1e-12) {
            if (p[k] < lo[k] || p[k] > hi2[k]) return false;
            continue;
        }
        // Where the line crosses the two edges. With p[0] = -100, u[0] = 1 and w = 1800, a is 100
        // and b is 1900; a line running the other way gives them in reverse order, hence the swap.
        double a = (lo[k] - p[k]) / u[k], b = (hi2[k] - p[k]) / u[k];
        if (a > b) std::swap(a, b);
        *t0 = std::max(*t0, a);
        *t1 = std::min(*t1, b);
    }
    // Strict, so a line that only touches a corner counts as outside.
    return *t0 < *t1;
}

// Each line family of the block over the rectangle: its lines a spacing
// apart, each shifted along itself, drawn solid or in its dashes.
void drawPattern(Canvas& c, const Place& place, const double* block, int32_t words, double unit, double w, double h)
{
    // Limits on the work for one family: past kMaxLines it is left out, and a line with more than
    // kMaxDashes cycles is drawn solid.
    constexpr int32_t kMaxLines = 4000, kMaxDashes = 20000;
    // Relies on hatchSampleRect having accepted the block, which bchtimg sees to first; the record
    // lengths are not tested again here.
    for (int32_t at = 1; at + 7 < words;) {
        const double* r = block + at;
        const int32_t k = kv::db::highInt(&r[6]), n = std::max(kv::db::highInt(&r[7]), 0);
        // Moved on before the tests below, so that a family skipped by continue does not stop the
        // walk.
        at += 7 + k;
        const double a = r[0], ox = r[1] * unit, oy = r[2] * unit, shift = r[3] * unit, spacing = r[4] * unit;
        // The spacing is divided by below. The negated comparison turns down a NaN as well as a
        // zero; a negative spacing is allowed and only reverses the numbering of the lines.
        if (!std::isfinite(a) || !std::isfinite(ox) || !std::isfinite(oy) || !std::isfinite(shift) ||
            !(std::fabs(spacing) > 1e-9))
            continue;
        std::vector<double> dashes;
        // The stated count is held to what the record has room for: k - 1 words after the count,
        // two floats in each. With k = 3 at most 4 dashes are read.
        for (int32_t i = 0; i < n && i < 2 * (k - 1); ++i) {
            const double d = kv::db::halfOf<float>(&r[8 + i / 2], 4 * (i % 2)) * unit;
            if (std::isfinite(d)) dashes.push_back(d);
        }
        // Gaps are negative lengths, so the cycle adds absolute values: 300, -100 makes 400.
        double cycle = 0;
        for (double d : dashes) cycle += std::fabs(d);
        // u runs along the lines and v across them. Both have length 1, so the parameter t from
        // clip is a distance and can be compared with dash lengths.
        const double u[2] = {std::cos(a), std::sin(a)}, v[2] = {-std::sin(a), std::cos(a)};
        double lo = 1e300, hi2 = -1e300;
        const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (const auto& corner : corners) {
            const double t = ((corner[0] - ox) * v[0] + (corner[1] - oy) * v[1]) / spacing;
            lo = std::min(lo, t);
            hi2 = std::max(hi2, t);
        }
        if (hi2 - lo > kMaxLines) continue;
        for (int64_t line = static_cast<int64_t>(std::floor(lo)); line <= static_cast<int64_t>(std::ceil(hi2));
             ++line) {
            const double p[2] = {ox + line * (shift * u[0] + spacing * v[0]),
                                 oy + line * (shift * u[1] + spacing * v[1])};
            double t0 = 0, t1 = 0;
            if (!clip(p, u, w, h, &t0, &t1)) continue;
            auto piece = [&](double s0, double s1) {
                c.line(place.x(p[0] + u[0] * s0), place.y(p[1] + u[1] * s0), place.x(p[0] + u[0] * s1),
                       place.y(p[1] + u[1] * s1));
            };
            // A cycle of nearly zero must not reach the dash loop, where s would hardly advance.
            if (dashes.empty() || !(cycle > 1e-9) || (t1 - t0) / cycle > kMaxDashes) {
                piece(t0, t1);
                continue;
            }
            // The dashes run from the line's own point, a whole number of cycles before the rectangle.
            double s = std::floor(t0 / cycle) * cycle;
            // With dashes 300, -100 and t0 = 950, s starts at 800. The first dash, 800 to 1100, is
            // cut to 950 to 1100, then the gap runs to 1200. Because s starts on a whole cycle,
            // the list is entered at its first dash.
            for (size_t i = 0; s < t1; i = (i + 1) % dashes.size()) {
                const double len = std::fabs(dashes[i]), e = s + len;
                // Gaps and zero lengths draw nothing but still advance s.
                if (dashes[i] > 0 && e > t0) piece(std::max(s, t0), std::min(e, t1));
                s = e;
            }
        }
    }
}

}  // namespace

// Chooses how much of the model the sample shows, so that fine and coarse patterns both stay
// readable. In kind 1 a largest spacing of 80 gives 450 by 375, and a smallest of 1200 gives 3600
// by 3000. The outputs are set even when the result is false.
bool hatchSampleRect(const double* block, int32_t words, double* width, double* height)
{
    *width = kSampleW;
    *height = kSampleH;
    double largest = 0, smallest = 0;
    if (!block || words < 2 || !spacings(block, words, &largest, &smallest)) return false;
    if (kv::db::highInt(&block[0]) == 1) {
        if (largest <= 100) {
            *width /= 4;
            *height /= 4;
        } else if (smallest > 1000) {
            *width *= 2;
            *height *= 2;
        }
    } else if (smallest > 10) {
        // The height becomes 600 times the largest spacing. As bchtimg draws these kinds at 100
        // units to one, that is six spacings: for 20, f is 8 and the height 12000.
        const double f = largest * 600 / kSampleH;
        *width *= f;
        *height *= f;
    }
    // Very large spacings can overflow the scaling, so the result is tested as well as the input.
    return *width > 0 && *height > 0 && std::isfinite(*width) && std::isfinite(*height);
}

// Writes start and end pairs for the set bits of a 16-bit mask, highest bit first, each length
// pixels long. Length 2, mask 0xA000 and x from 0 to 7 give 0, 2, 4, 6 and a count of 4.
// Neighbouring set bits stay separate pieces.
void stipplePieces(int32_t length, int32_t mask, int32_t x1, int32_t x2, int32_t* pieces, int32_t capacity,
                   int32_t* count)
{
    *count = 0;
    if (length <= 0) return;
    int32_t bit = 15;
    // x is 64 bits wide so that adding length near the top of int32_t cannot overflow.
    for (int64_t x = x1; x < x2; x += length) {
        const int32_t end = static_cast<int32_t>(std::min<int64_t>(x + length, x2));
        if ((mask >> bit) & 1) {
            // Only whole pairs are stored; when there is no room for another, the rest of the line
            // is left out.
            if (*count + 1 >= capacity) return;
            pieces[(*count)++] = static_cast<int32_t>(x);
            pieces[(*count)++] = end;
        }
        bit = bit == 0 ? 15 : bit - 1;
    }
}

// Shape 2 is the cube and any other value the sphere. The stream belongs to this module: the
// caller only reads it.
const double* sampleShape(int32_t shape, int32_t* words)
{
    buildShapes();
    const std::vector<double>& s = shape == 2 ? gCube : gSphere;
    *words = static_cast<int32_t>(s.size());
    return s.data();
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

// The result is one record: a header word, then the bytes of the bitmap. On failure the size stays
// 0.
int32_t bchtimg(const double* block, int32_t words, int32_t width, int32_t height, double* out, int32_t capacity,
                int32_t* size)
{
    *size = 0;
    double w = 0, h = 0;
    if (!out || capacity < 2 || width < 1 || height < 1 || !hatchSampleRect(block, words, &w, &h)) return kv::fail(1);
    int32_t back[3] = {};
    if (bcGetPaletteColors("HYOCOL", 0, 1, back) != 0) return kv::fail(1);
    // Worked out in 64 bits and compared with capacity before anything is allocated. A picture of
    // 100 by 80 with rows of 300 bytes has 40 + 24000 bytes, so 3005 words and the header.
    const int64_t payload = 40 + int64_t{height} * kvimage::rowBytes(width, 24);
    if (1 + (payload + 7) / 8 > capacity) return kv::fail(5001);
    kvimage::Bytes dib;
    try {
        dib = kvimage::newDib(width, height, 24);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    kvimage::DibLayout l;
    if (!kvimage::dibLayout(dib.data(), dib.size(), &l)) return kv::fail(1);
    Canvas c{dib.data() + l.pixelsAt, l.stride, width, height};
    c.fill(static_cast<uint8_t>(std::clamp(back[0], 0, 255)), static_cast<uint8_t>(std::clamp(back[1], 0, 255)),
           static_cast<uint8_t>(std::clamp(back[2], 0, 255)));
    // The rectangle fitted into the picture with a tenth to spare, centred.
    const double f = std::min(width / (w * kHatchFit), height / (h * kHatchFit));
    // For a 220 by 220 picture of 1800 by 1500, f is 1/9: the rectangle is 200 pixels wide with
    // left at 10, and about 167 high with bottom near 193.
    const Place place{f, (width - w * f) / 2, (height + h * f) / 2};
    // Sizes on paper (kinds other than 1) are in millimetres at 1:100.
    const double unit = kv::db::highInt(&block[0]) == 1 ? 1.0 : 100.0;
    drawPattern(c, place, block, words, unit, w, h);
    const double corners[5][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
    for (int i = 0; i < 4; ++i)
        c.line(place.x(corners[i][0]), place.y(corners[i][1]), place.x(corners[i + 1][0]), place.y(corners[i + 1][1]));
    const int32_t total = static_cast<int32_t>(1 + (dib.size() + 7) / 8);
    // Cleared first because the bitmap may not fill the last word.
    std::fill(out, out + total, 0.0);
    out[0] = kv::db::intPair(110, total - 1);
    std::memcpy(out + 1, dib.data(), dib.size());
    *size = total;
    return 0;
}

// The shape is expanded into a work buffer only to get texture coordinates; what is drawn is the
// attributes followed by the unexpanded shape. The failure codes tell the stages apart: 2 input or
// expansion, 3 texture, 4 view or drawing, 1 capture.
int32_t bcMaterialSample(int32_t shape, int32_t style, const double* stream, int32_t words, int32_t width,
                         int32_t height, double* out, int32_t capacity, int32_t* size)
{
    *size = 0;
    if (!out || capacity < 2 || width < 1 || height < 1 || words < 0 || (words > 0 && !stream)) return kv::fail(2);
    std::vector<double> attrs;
    // The attributes without line type, width and arrows, each kept whole.
    for (int32_t at = 0; at < words;) {
        const int32_t code = kv::db::lowInt(&stream[at]), n = kv::db::highInt(&stream[at]);
        // A count that is negative or runs past the stream ends the walk; the attributes before it
        // are still used.
        if (n < 0 || n > words - at - 1) break;
        if (code != 73 && code != 76 && code != 87) attrs.insert(attrs.end(), stream + at, stream + at + 1 + n);
        at += 1 + n;
    }
    int32_t shapeWords = 0;
    const double* figure = sampleShape(shape == 2 ? 2 : 1, &shapeWords);
    std::vector<double> work;
    try {
        work.assign(kWork, 0.0);
    } catch (const std::bad_alloc&) {
        return kv::fail(2);
    }
    std::vector<double> input(attrs);
    input.insert(input.end(), figure, figure + shapeWords);
    int32_t written = 0;
    // Put back after an expansion that succeeds, so the caller's azerr survives it.
    const int32_t saved = azerr;
    if (agExpand(input.data(), static_cast<int32_t>(input.size()), work.data(), kWork, &written) != 0 || written <= 0)
        return kv::fail(2);
    azerr = saved;
    if (!attrs.empty() && bcTexMapCoordsB(reinterpret_cast<int32_t*>(attrs.data()),
                                          static_cast<int32_t>(attrs.size()) * 2, work.data(), written) != 0)
        return kv::fail(3);
    // Copied only after bcTexMapCoordsB, which is given attrs writable, so that whatever it leaves
    // there is what gets drawn.
    std::vector<double> drawn(attrs);
    drawn.insert(drawn.end(), figure, figure + shapeWords);
    Offscreen off;
    if (biOffscreenOpen(&off.n, width, height) != 0 || off.n <= 0) return kv::fail(4);
    // The view is a clone of window 1, whose projection and depth range
    // suit the drawing: a perspective window's near plane alone lies past
    // the shape and draws it away. The sample is a parallel view from well
    // outside the shape along its frame's third axis, all depths kept.
    double frame[12] = {};
    // The origin lies 20000 out, while the sphere reaches 5000 and the cube's corners about 5716
    // from the centre.
    for (int k = 0; k < 3; ++k) frame[k] = gAxes[6 + k] * 20000.0;
    std::copy(gAxes, gAxes + 9, frame + 3);
    awSetViewFrame(off.n, 1, frame);
    // Windows count from 1 and the table's rows from 0. These settings go in before the projection
    // is built and the matrices are loaded.
    auto& t = kv::view::table();
    t.viewOptions[off.n - 1][kv::view::kOptProjection] = 1;
    t.depthRange[off.n - 1] = {0.0, -400000.0};
    // Only the cube's outer faces are seen.
    t.renderSwitches[off.n - 1][2] = shape == 2 ? 1 : 0;
    awBuildProjection(off.n);
    awLoadViewMatrices(off.n);
    awSetWinDrawStyle(off.n, style);
    const float white[3] = {1.0f, 1.0f, 1.0f};
    biOffscreenClear(off.n, white);
    const int32_t drew = bibdsp(off.n, drawn.data(), static_cast<int32_t>(drawn.size()), 1.0);
    // The view's context goes with it: so does its texture image.
    bcTexReleaseUpload();
    // Tested only after the release above, so that a failed drawing gives up its texture image
    // too.
    if (drew != 0) return kv::fail(4);
    int32_t got = 0;
    // Must come while off still holds the view open. A size outside 2 to capacity counts as a
    // failure and is not passed on.
    if (awCaptureWinBitmap(off.n, out, capacity, &got) != 0 || got < 2 || got > capacity) return kv::fail(1);
    *size = got;
    return 0;
}

void bcLineStippleSample(int32_t n, int32_t p, int32_t row, int32_t column, int32_t f, int32_t x1, int32_t y1,
                         int32_t x2, int32_t y2, int32_t penWidth, const int32_t* stipple, int32_t colour)
{
    if (!stipple) return;
    kvui::Hwnd canvas{};
    int32_t l = 0, t = 0, r = 0, b = 0;
    kvui::HFONT font{};
    if (bxCellRectChecked(n, p, f, row, column, &canvas, &l, &t, &r, &b, &font) != 0) return;
    // Room for 32 pieces; stipplePieces drops those beyond. stipple[0] is the length of one bit in
    // pixels and stipple[1] the mask.
    int32_t pieces[64] = {}, count = 0;
    stipplePieces(stipple[0], stipple[1], x1, x2, pieces, 64, &count);
    for (int32_t i = 0; i + 1 < count; i += 2)
        ajwDrawLineWindow(canvas, l + pieces[i], t + y1, l + pieces[i + 1], t + y2, penWidth, 0, colour);
}

void bcFillStippleSample(int32_t n, int32_t p, int32_t row, int32_t column, int32_t f, const int32_t* pattern,
                         int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!pattern) return;
    kvui::Hwnd canvas{};
    int32_t l = 0, t = 0, r = 0, b = 0;
    kvui::HFONT font{};
    if (bxCellRectChecked(n, p, f, row, column, &canvas, &l, &t, &r, &b, &font) != 0) return;
    // The rows are reversed into a copy, so the caller's 32 words stay as they are.
    int32_t rows[32] = {};
    // The pattern's rows run bottom up, as a GL stipple's; the bitmap's top down.
    m_a6irvrs(pattern, 32, rows);
    myBlitMonoPattern(canvas, l + x, t + y, width, height, rows);
}

void bcCellOutline(int32_t n, int32_t p, int32_t row, int32_t column, int32_t f, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2, int32_t penWidth, int32_t penStyle, int32_t colour)
{
    kvui::Hwnd canvas{};
    int32_t l = 0, t = 0, r = 0, b = 0;
    kvui::HFONT font{};
    if (bxCellRectChecked(n, p, f, row, column, &canvas, &l, &t, &r, &b, &font) != 0) return;
    // The first corner is repeated at the end so that four lines close the outline.
    const int32_t xs[5] = {x1, x2, x2, x1, x1}, ys[5] = {y1, y1, y2, y2, y1};
    for (int i = 0; i < 4; ++i)
        ajwDrawLineWindow(canvas, l + xs[i], t + ys[i], l + xs[i + 1], t + ys[i + 1], penWidth, penStyle, colour);
}

}  // extern "C"
