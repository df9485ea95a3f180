// Offscreen views, figures drawn into them under the preview light, and
// colour swatches.
#include "output/offscreen.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>
#include <vector>

#include "db/lights.h"
#include "forms/defining.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "graphics/render.h"
#include "graphics/viewexpand.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/capture.h"
#include "view/clones.h"
#include "view/geometry.h"
#include "view/glbind.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/winaccess.h"
#include "window/gllight.h"
#include "window/glstate.h"

namespace kv::output {
namespace {

// Room for records and primitives is counted in doubles. Clipping starts with kFirstWords and
// regrows before a further round once less than kKeepFree is left.
constexpr int32_t kFirstWords = 400000;
constexpr int32_t kKeepFree = 200000;
constexpr int32_t kSwatchWords = 300000;
constexpr double kSwatchSize = 5000;
const int32_t kSavedOptions[3] = {0, 6, 26};

// Matched against the step numbers that draw passes to failing; those start at 1, so 0 forces no
// failure.
int32_t gFailStep = 0;

bool failing(int32_t step) { return gFailStep == step; }

// Two 32-bit halves share one double, a at the lower address. memcpy moves the bits without
// numeric conversion, so the result is a container and must not be used in arithmetic.
double pack(int32_t a, int32_t b)
{
    const int32_t w[2] = {a, b};
    double d = 0;
    std::memcpy(&d, w, sizeof d);
    return d;
}

double packFloats(float a, float b)
{
    const float w[2] = {a, b};
    double d = 0;
    std::memcpy(&d, w, sizeof d);
    return d;
}

double packIntFloat(int32_t a, float b)
{
    double d = 0;
    std::memcpy(&d, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&d) + 4, &b, 4);
    return d;
}

// The preview lights: the ambient model grey 0.3 and one white directional
// light from above and to the side.
void previewLights()
{
    // The second half of the header word counts the words after it: 3 here for an array of 4, 28
    // below for an array of 29.
    const double ambient[4] = {pack(112, 3), packIntFloat(0, 0.3f), packFloats(0.3f, 0.3f), 1.0};
    ajwSetLight(-1, ambient);
    double light[29] = {};
    light[0] = pack(111, 28);
    const double at[3] = {0, 0, 10000};
    const double frame[9] = {0.83073345100887,  0.21536440772155,  -0.51332261323816, 0,
                             -0.92213024790163, -0.38687957545583, -0.55667039922642, 0.32139380484327,
                             -0.76604444311898};
    std::copy(at, at + 3, light + 1);
    // Nine values land in light[4] to light[12], right behind the position in 1 to 3 and just
    // before the 10000 in 13.
    std::copy(frame, frame + 9, light + 4);
    light[13] = 10000;
    light[14] = packIntFloat(0, 0), light[15] = packFloats(0, 0), light[16] = 1.0;
    light[17] = packIntFloat(0, 1), light[18] = packFloats(1, 1), light[19] = 1.0;
    light[20] = packIntFloat(0, 1), light[21] = packFloats(1, 1), light[22] = 1.0;
    light[23] = pack(0, 1);
    light[24] = 45, light[25] = 0;
    light[26] = 1, light[27] = 0, light[28] = 0;
    ajwSetLight(0, light);
}

// Options 0, 6 and 26 and the drawing's lights as they were, on every way out.
class Restore {
public:
    Restore()
    {
        for (int k = 0; k < 3; ++k) agGetIntOption(kSavedOptions[k], &options_[k]);
    }
    ~Restore()
    {
        // The value -1 means litShading never ran, so a draw that ended earlier leaves the shading
        // mode alone.
        if (shading_ >= 0) ajState()->ShadingMode = shading_;
        if (lightsOff_) cjLightsRestore();
        for (int k = 0; k < 3; ++k) agSetIntOption(kSavedOptions[k], options_[k]);
    }
    void lightsOff()
    {
        b0LightsOff();
        lightsOff_ = true;
    }
    // Colours become the faces' materials under the preview light.
    void litShading()
    {
        shading_ = ajState()->ShadingMode;
        ajState()->ShadingMode = 3;
    }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    int32_t options_[3] = {};
    bool lightsOff_ = false;
    int32_t shading_ = -1;
};

// Enlarges only and keeps the contents; added words are zero. Growth may move the storage, so
// pointers from data() must be fetched again afterwards. False means there was no memory and the
// vector is unchanged.
bool grow(std::vector<double>& v, size_t words)
{
    if (v.size() >= words) return true;
    try {
        v.resize(words);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The records expanded into primitives, growing the room until they fit.
int32_t expand(const std::vector<double>& in, int32_t n, std::vector<double>& out, int32_t* written)
{
    // A result with azerr 1 is taken as lack of room: the output doubles and the expansion starts
    // over. From 200000 words the eighth try has 25.6 million.
    for (int tries = 0; tries < 8; ++tries) {
        *written = 0;
        const int32_t saved = azerr;
        const int32_t r = agExpand(in.data(), n, out.data(), static_cast<int32_t>(out.size()), written);
        if (r != 0 && azerr == 1 && grow(out, out.size() * 2)) {
            // The shortage is being dealt with, so the caller's earlier error value goes back.
            azerr = saved;
            continue;
        }
        if (r != 0) return r;
        *written = std::clamp(*written, 0, static_cast<int32_t>(out.size()));
        // The room behind the primitives at least as large as they are.
        if (!grow(out, static_cast<size_t>(*written) * 2)) return 3;
        return 0;
    }
    return 1;
}

// The larger of the two units-per-pixel ratios wins, so the whole box stays visible, and the other
// axis is widened about its centre. A box of 0,0 to 100,50 in a 200 by 200 window gives sx 0.5 and
// sy 0.25; x stays 0 to 100 and y becomes -25 to 75. Only the table changes, so the projection
// must be rebuilt afterwards.
void fitExtents(int32_t n, const double* box)
{
    auto& t = kv::view::table();
    const auto& r = t.clientRect[n - 1];
    const double W = r[2] - r[0], H = r[1] - r[3];
    // A window without area would divide by zero; its extents stay as they were.
    if (W <= 0 || H <= 0) return;
    const double sx = (box[2] - box[0]) / W, sy = (box[3] - box[1]) / H;
    auto& e = t.viewExtents[n - 1];
    if (sx > sy) e = {box[0], (box[1] + box[3] - H * sx) / 2, box[2], (box[1] + box[3] + H * sx) / 2};
    else e = {(box[0] + box[2] - W * sy) / 2, box[1], (box[0] + box[2] + W * sy) / 2, box[3]};
}

// The 2D view form's box of the primitives as window n sees them.
int32_t viewBox(int32_t n, const std::vector<double>& prims, int32_t m, double* box)
{
    const auto& t = kv::view::table();
    const int i = n - 1;
    DepthRange range{t.depthRange[i][0], t.depthRange[i][1]};
    const bool perspective = t.viewOptions[i][kv::view::kOptProjection] == 2;
    const int32_t depthMode = t.viewOptions[i][kv::view::kOptDepthMode];
    // Missing settings get defaults: depth mode 0 becomes 1, and a scale that is not positive
    // becomes 1 below.
    const ViewOptions vo{perspective ? 2 : 1, 0, depthMode != 0 ? depthMode : 1, 0};
    double frame[12];
    std::copy(t.viewFrame[i].begin(), t.viewFrame[i].end(), frame);
    const double scale = t.viewScale[i] > 0 ? t.viewScale[i] : 1.0;
    std::vector<double> proj;
    if (!grow(proj, std::max<size_t>(static_cast<size_t>(m) * 4, 1024))) return 3;
    const int32_t savedIgnore = aeIgnoreDepthRange;
    // An empty, reversed or NaN range fails this comparison. The global is raised for this one
    // call only and put back before the result is looked at.
    if (!(range.upper > range.lower)) aeIgnoreDepthRange = 1;
    int32_t p = 0;
    const int32_t r = aegpBox(frame, t.perspDistance[i], &range, &vo, scale, prims.data(), m, proj.data(),
                              static_cast<int32_t>(proj.size()), &p, box);
    aeIgnoreDepthRange = savedIgnore;
    return r;
}

// Clips the stream into records, expands them once to measure the box, fits the window to it,
// expands again with the display options and draws. Returns 3 for lack of memory, 5 for a clipping
// failure and 4 for a failure in expansion, measuring or drawing. The window must exist; both
// callers see to that.
int32_t draw(int32_t n, const double* stream, int32_t words, double margin)
{
    const kv::WorkLevel level("bibdsp");
    Restore restore;
    std::vector<double> records;
    if (failing(1) || !grow(records, kFirstWords)) return 3;
    // Display records clipped by the section plane, appended while more follow.
    int32_t used = 0, state = 0;
    // Each round passes the same stream; state carries the progress, and 0 means finished. The
    // round limit ends a clipper that never finishes, and what has been collected by then is still
    // drawn.
    for (int rounds = 0; words > 0; ++rounds) {
        int32_t written = 0;
        const int32_t r = failing(2) ? 5
                                     : aoDispGeomClip(stream, words, n, records.data() + used,
                                                      static_cast<int32_t>(records.size()) - used, &written, &state);
        if (r != 0) return 5;
        used += std::clamp(written, 0, static_cast<int32_t>(records.size()) - used);
        if (state == 0 || rounds > 10000) break;
        // The next round needs room behind the records already there. The write address is
        // computed afresh each round because growing may move the buffer.
        if (static_cast<int32_t>(records.size()) - used < kKeepFree && !grow(records, records.size() * 2)) return 3;
    }
    if (static_cast<int32_t>(records.size()) - used < kKeepFree && !grow(records, used + kKeepFree)) return 3;
    std::vector<double> prims;
    if (!grow(prims, std::max<size_t>(static_cast<size_t>(used) * 2, kKeepFree))) return 3;
    int32_t m = 0;
    int32_t option0 = 0;
    agGetIntOption(0, &option0);
    // The measuring pass runs with option 0 off. The value goes back before the result is tested,
    // so an error return cannot skip it.
    agSetIntOption(0, 0);
    int32_t r = failing(3) ? 4 : expand(records, used, prims, &m);
    agSetIntOption(0, option0);
    if (r == 3) return 3;
    if (r != 0) return 4;
    // The box starts inside out, and the extents are refitted only if it has come out the right
    // way round.
    double box[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    if (m > 0 && (failing(4) || viewBox(n, prims, m, box) != 0)) return 4;
    if (box[0] <= box[2] && box[1] <= box[3]) {
        if (margin != 1) {
            // Margin is a factor on the whole size: 1.1 on a width of 100 adds 5 on each side,
            // giving 110.
            const double dx = (box[2] - box[0]) * (margin - 1) / 2, dy = (box[3] - box[1]) * (margin - 1) / 2;
            box[0] -= dx, box[2] += dx, box[1] -= dy, box[3] += dy;
        }
        fitExtents(n, box);
    }
    // The second expansion overwrites the measured primitives with those to be drawn, so m is set
    // anew as well.
    for (const int32_t o : kSavedOptions) agSetIntOption(o, 1);
    r = failing(6) ? 4 : expand(records, used, prims, &m);
    if (r == 3) return 3;
    if (r != 0) return 4;
    // The projection and matrices are derived from the extents and so have to follow fitExtents.
    awBuildProjection(n);
    awLoadViewMatrices(n);
    awSelectGL(n, 0);
    // The length is given in 32-bit halves, two for each word.
    if (m > 0) ajwSetMaterial(reinterpret_cast<const int32_t*>(prims.data()), 2 * m);
    // The drawing's own lights go off before the preview lights are set, so that the figure is lit
    // by the latter alone.
    restore.lightsOff();
    previewLights();
    restore.litShading();
    int32_t flags = 0;
    if (failing(8) || (m > 0 && ajdcrt(prims.data(), m, &flags) != 0)) return 4;
    const auto& t = kv::view::table();
    if (m > 0 && t.renderSwitches[n - 1][2] != 0) {
        // The antialiased pass over the first; faces cull when the first
        // pass drew nothing that needs both sides.
        const bool cull = flags == 0;
        const int32_t polygon = t.viewOptions[n - 1][kv::view::kOptDisplayMode];
        if (cull) ajwGlEnable(8);
        ajwSetSmoothLines(1);
        ajwPolygonMode(polygon);
        int32_t again = 0;
        const int32_t r2 = ajdcrt(prims.data(), m, &again);
        ajwSetSmoothLines(0);
        ajwPolygonMode(polygon);
        if (cull) ajwGlDisable(8);
        // Tested only after smoothing and culling are switched off, so a failed pass does not
        // leave them on for the next drawing.
        if (r2 != 0) return 4;
    }
    // Waits until GL has carried out the commands, because bigimg captures the window right after
    // this returns.
    glFinish();
    return 0;
}

}  // namespace

// The chosen step keeps failing in each draw that reaches it until another number, or 0, is set.
void failOffscreenStep(int32_t step) { gFailStep = step; }

// Builds 23 words: three for the colour, three for the pattern and seventeen for the face. Width
// and height must be positive, as both serve as divisors.
void swatchStream(const int32_t* rgb, int32_t pattern, int32_t width, int32_t height, std::vector<double>& out)
{
    // The shorter side is 5000 and the longer follows the picture's shape: 200 by 100 gives a face
    // of 10000 by 5000.
    const double sx = width > height ? static_cast<double>(width) / height : 1;
    const double sy = width > height ? 1 : static_cast<double>(height) / width;
    const float c[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
    out = {pack(74, 2), packIntFloat(0, c[0]), packFloats(c[1], c[2])};
    out.push_back(pack(72, 2));
    // Both branches add two words, matching the count in the header just pushed.
    if (pattern != 0) out.push_back(pack(2, pattern)), out.push_back(pack(1, 0));
    else out.push_back(pack(1, 0)), out.push_back(pack(0, 0));
    const double X = kSwatchSize * sx, Y = kSwatchSize * sy;
    // Sixteen words follow the header: a second header, four corners of three coordinates, and 0,
    // 0, 1, the direction perpendicular to them.
    const double face[17] = {pack(25, 16), pack(8, 12), 0, 0, 0, X, 0, 0, X, Y, 0, 0, Y, 0, 0, 0, 1};
    out.insert(out.end(), face, face + 17);
}

}  // namespace kv::output

using kv::output::failing;

// On success the caller owns the window and gives it back through biOffscreenClose. After a
// failure *window is 0, provided the pointer itself was not null.
int32_t biOffscreenOpen(int32_t* window, int32_t width, int32_t height)
{
    if (!window) return kv::fail(2);
    *window = 0;
    if (width <= 0 || height <= 0) return kv::fail(2);
    return awOffscreenOpen(width, height, window) != 0 ? (*window = 0, kv::fail(2)) : 0;
}

void biOffscreenClose(int32_t window)
{
    if (kv::view::exists(window)) awReleaseClone(window);
}

// The window's GL context must be current first, since clearing acts on whichever context is
// selected.
void biOffscreenClear(int32_t window, const float* rgb)
{
    if (!rgb || !kv::view::exists(window)) return;
    awSelectGL(window, 0);
    ajwClearColor(rgb[0], rgb[1], rgb[2]);
    ajwClearBuffers();
}

void biOffscreenFit(int32_t window, const double* box)
{
    if (!box || !kv::view::exists(window)) return;
    kv::output::fitExtents(window, box);
    awBuildProjection(window);
    awLoadViewMatrices(window);
}

// A null stream is accepted when there are no words, and a negative count is taken as 0. azerr is
// written on failure only.
int32_t bibdsp(int32_t window, const double* stream, int32_t words, double margin)
{
    if (!kv::view::exists(window) || (!stream && words > 0)) return kv::fail(4);
    const int32_t r = kv::output::draw(window, stream, std::max(words, 0), margin);
    if (r != 0) azerr = r;
    return r;
}

// The thousands of the result tell the stage that failed: 2000 expansion, 3000 window, 4000
// drawing, 5000 capture. Running out of memory while drawing, code 3, thus comes back as 4003.
int32_t bigimg(const int32_t* rgb, int32_t pattern, int32_t width, int32_t height, double* picture, int32_t capacity,
               int32_t* words)
{
    if (!rgb || !picture || !words || width <= 0 || height <= 0) return kv::fail(1);
    const kv::WorkLevel level("bigimg");
    std::vector<double> stream;
    try {
        stream.reserve(kv::output::kSwatchWords);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    kv::output::swatchStream(rgb, pattern, width, height, stream);
    std::vector<double> prims(kv::output::kSwatchWords);
    int32_t m = 0;
    // A trial run: its primitives are not used again, but a stream that cannot be expanded is
    // refused before a window is opened.
    if (const int32_t r = kv::output::expand(stream, static_cast<int32_t>(stream.size()), prims, &m); r != 0)
        return kv::fail(r + 2000);
    int32_t n = 0;
    if (const int32_t r = biOffscreenOpen(&n, width, height); r != 0) return kv::fail(r + 3000);
    // Releases the window on every return from here on, after the return value has been worked
    // out, so the capture is finished by then.
    struct Close {
        int32_t n;
        ~Close() { biOffscreenClose(n); }
    } close{n};
    // Three numbers for the position, then the unit axes, so the face in the XY plane is seen
    // straight on.
    const double frame[12] = {0, 0, 1000, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    awSetViewFrame(n, 1, frame);
    awBuildProjection(n);
    awLoadViewMatrices(n);
    awSetWinDrawStyle(n, 2);
    const float white[3] = {1, 1, 1};
    biOffscreenClear(n, white);
    if (const int32_t r = bibdsp(n, stream.data(), static_cast<int32_t>(stream.size()), 1.0); r != 0)
        return kv::fail(r + 4000);
    if (awCaptureWinBitmap(n, picture, capacity, words) != 0) return kv::fail(azerr + 5000);
    return azerr = 0;
}

void biDialogItemRect(int32_t n, int32_t a, int32_t b, int32_t* x, int32_t* y, int32_t* width, int32_t* height)
{
    int32_t v[4] = {};
    int32_t record = 0;
    // Without a matching record the rectangle stays all zeros. Each output pointer may be null on
    // its own.
    if (bxItemRecord(n, a, b, &record) == 1) bxItemRect(n, a, b, &v[0], &v[1], &v[2], &v[3]);
    if (x) *x = v[0];
    if (y) *y = v[1];
    if (width) *width = v[2];
    if (height) *height = v[3];
}
