// OpenGL binding, buffer presentation and the GL number ranges.
//
// Invariants
//  - awGlWin / awGlOwner name the window bound and the window whose context
//    is bound; they change only here. A refused binding leaves no context
//    current and awGlWin 0, so nobody draws into a stale window.
//  - The permanent range only fills; the recyclable range wraps and never
//    hands out 0xFFFFFFFF. Arithmetic on the numbers is 32-bit signed.
//  - The swap-hint entry is looked up once per run, whatever the result.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "graphics/agoptions.h"
#include "graphics/curves.h"
#include "graphics/render.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "kvui/gl.h"
#include "output/api.h"
#include "view/capture.h"
#include "view/drawmode.h"
#include "view/glbind.h"
#include "view/overlayhooks.h"
#include "view/transform.h"
#include "window/glformat.h"
#include "window/glstate.h"
#include "view/winhooks.h"

namespace kv::view {
namespace {

// The two ranges meet at 0xC0001000: 0x1000 = 4096 fixed numbers lie below it, and the ring runs
// from it up to, but not including, 0xFFFFFFFF. As signed values all these numbers are negative,
// which leaves 0 free to mean a refused request.
constexpr int32_t kFixedStart = static_cast<int32_t>(0xC0000000u);
constexpr int32_t kFixedLimit = static_cast<int32_t>(0xC0001000u);
constexpr int32_t kRingStart = static_cast<int32_t>(0xC0001000u);
constexpr int32_t kRingEnd = static_cast<int32_t>(0xFFFFFFFFu);

int32_t gFixedNext = kFixedStart;
int32_t gRingNext = kRingStart;

using SwapHint = void (*)(int, int, int, int);
bool gHintLooked = false;
SwapHint gHint = nullptr;

// The flag is set before the query, so a failed look-up stands until resetGlBinding. glGetString
// gives null without a current context, which is why awSwapRect selects its window before coming
// here.
void lookUpHint()
{
    if (gHintLooked) return;
    gHintLooked = true;
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    if (!extensions) return;
    gHint = reinterpret_cast<SwapHint>(kvui::wglGetProcAddress("glAddSwapHintRectWIN"));
}

// Steps 7 to 16 of a binding: the renderer's state from the window's entry.
void loadState(int32_t n, int32_t owner, bool holder)
{
    WindowTable& t = T();
    // Window numbers start at 1 and table rows at 0. Row i belongs to the window itself; dcw is
    // the window whose device context it draws through, which for a sub-view is another one.
    const int i = n - 1;
    const int32_t dcw = dcOwner(n);
    const bool output = kv::output::api().outputMode() != 0;
    const bool parallel = t.viewOptions[i][0] == 1;
    agSetRealOption(111, output && parallel ? t.viewScale[i] : t.drawScaleRatio[i]);
    awGlWin = n;
    awGlOwner = owner;
    // A placeholder gets the scale option, the plane normal and the matrices; draw state,
    // dimension and everything after its early return below are left as they were.
    if (!holder) {
        renderHooks().setDrawState(t.minimised[dcw - 1] ? 3 : t.awWinDrawMode[i]);
        ajwSetDimension(t.viewOptions[i][1]);
    }
    double normal[3] = {0, 0, 1};
    // With view option 1 at 2 the normal stays (0, 0, 1), except for kind 3, which takes the
    // normal of its work plane like the rest.
    if (!(t.viewOptions[i][1] == 2 && t.kind[i] != 3)) awGetWorkPlaneNormal(n, normal);
    agSetPlaneNormal(0, normal);
    if (holder) {
        awLoadViewMatrices(n);
        return;
    }
    const int32_t polygon = t.viewOptions[i][5];
    ajwPolygonMode(polygon);
    // Polygon mode 0 forces lighting to 0, whatever the window's own lighting option says.
    ajwSetLighting(polygon != 0 ? t.viewOptions[i][7] : 0);
    ajwSetTranslucency(t.renderSwitches[i][0]);
    ajwSetTexturing(t.renderSwitches[i][1]);
    // A device context owner whose function number ends in 012 scales by its denominator: 50 gives
    // 1 / 50 = 0.02. A zero denominator falls back to the window's draw scale, so there is no
    // division by zero.
    const double first = t.func[dcw - 1] % 1000 == 12 && t.awWinScaleDen[dcw - 1] != 0
                             ? 1.0 / t.awWinScaleDen[dcw - 1]
                             : t.drawScaleRatio[i];
    // The line-width scale pair: the window's scale, and the sheet window's
    // for a sub-view (0: the display scale).
    ajSetLineWidthScale(first, dcw != n ? t.viewScale[dcw - 1] : 0.0);
    // During output the mark scale and the display scale share one value. On screen they part:
    // marks keep the draw scale while a parallel view displays at its view scale. Print method 2
    // leaves the display scale untouched.
    if (output && t.sheetFlag[i] != 3) {
        ajwSetSheetMode(1);
        const double scale = parallel ? t.viewScale[i] : t.drawScaleRatio[i];
        ajSetMarkScale(scale);
        if (kv::output::api().printMethod() != 2) ajSetDisplayScale(scale);
    } else {
        ajwSetSheetMode(t.sheetFlag[i]);
        ajSetMarkScale(t.drawScaleRatio[i]);
        ajSetDisplayScale(parallel ? t.viewScale[i] : t.drawScaleRatio[i]);
    }
    ajwSetVariantFlag(t.kind[i] == 4 ? 1 : 0);
    awLoadViewMatrices(n);
    if (!(output && kv::output::api().printMethod() == 2)) {
        // A sub-view draws inside the whole area of its sheet window, so the viewport is the
        // sheet's; while that sub-view is being resized it uses its own rectangle.
        const int32_t vw = dcw != n && awResizeWin != n ? dcw : n;
        const auto& r = t.clientRect[vw - 1];
        // The rectangle includes both edges and has its larger y at index 1: {0, 599, 799, 0}
        // gives 800 by 600. The lower bound of 1 keeps a collapsed window from asking for an empty
        // viewport.
        ajwViewport(0, 0, std::max(r[2] - r[0] + 1, 1), std::max(r[1] - r[3] + 1, 1));
        awScissorBox(n, 0, nullptr);
    }
    ajwSetStyleByte(t.styleByte[i]);
}

}  // namespace

// Number allocation starts over here, so numbers handed out earlier will be handed out again.
void resetGlBinding()
{
    gFixedNext = kFixedStart;
    gRingNext = kRingStart;
    gHintLooked = false;
    gHint = nullptr;
}

}  // namespace kv::view

using namespace kv::view;

// Binds the context of window owner for drawing in window n and then loads n's state. An owner of
// 0 means that any context already bound for n will do, otherwise n's own. Window 0 clears the two
// names without touching the GL context.
void awSelectGL(int32_t n, int32_t owner)
{
    const bool holder = placeholder(n);
    if (n == 0) {
        awGlWin = awGlOwner = 0;
        return;
    }
    if (slotOf(n) < 0) return;
    // Repeated calls for the same pair cost nothing, but they also reload nothing. After changing
    // a window's table entry, go through awReselectGL, which clears awGlWin so that this test
    // cannot match.
    if (n == awGlWin && owner == awGlOwner) return;
    WindowTable& t = T();
    const int32_t dcw = dcOwner(n);
    // Without a device context nothing is bound and the two names keep their values; a placeholder
    // still gets its mark scale.
    if (!t.awWinDC[dcw - 1]) {
        if (holder) ajSetMarkScale(t.drawScaleRatio[dcw - 1]);
        return;
    }
    if (owner == 0) {
        if (n == awGlWin) return;
        owner = n;
    }
    if (slotOf(owner) < 0) return;
    // Output with print method 2 skips the context switch, yet the window's state is loaded all
    // the same.
    if (!(kv::output::api().outputMode() != 0 && kv::output::api().printMethod() == 2)) {
        if (ajwMakeCurrent(t.awWinDC[dcw - 1], t.hglrc[owner - 1]) != 0) {
            kvui::wglMakeCurrent(nullptr, nullptr);
            // Clearing both names matters here: with the old pair left in place, the next call for
            // it would return early with no context current.
            awGlWin = awGlOwner = 0;
            kv::fail(1);
            return;
        }
    }
    loadState(n, owner, holder);
}

void awMakeCurrent(int32_t n, int32_t owner) { awSelectGL(n, owner); }

void awReselectGL(int32_t n, int32_t owner)
{
    awGlWin = 0;
    awSelectGL(n, owner);
}

void awReleaseGL(int32_t n, int32_t owner)
{
    // Bad numbers skip the context switch, but awGlWin is cleared in either case, so the next
    // awSelectGL loads the state afresh.
    if (n > 0 && owner > 0 && slotOf(n) >= 0 && slotOf(owner) >= 0) {
        const int32_t dcw = dcOwner(n);
        if (ajwMakeCurrent(T().awWinDC[dcw - 1], T().hglrc[owner - 1]) != 0) kv::fail(1);
    }
    awGlWin = 0;
}

// Takes a rectangle in window pixels with y running down from the top. A window without a device
// context, the one negated in partnerMaster and a 0 by 0 rectangle are passed over.
void awSwapRect(int32_t n, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (slotOf(n) < 0) return;
    const int32_t dcw = dcOwner(n);
    kvui::HDC dc = T().awWinDC[dcw - 1];
    if (!dc || partnerMaster == -n || (w == 0 && h == 0)) return;
    // A sub-view asks for its own context by number; a top-level window passes 0 and so accepts
    // whichever context is already bound for it.
    awSelectGL(n, dcw != n ? n : 0);
    lookUpHint();
    if (gHint && !(renderHooks().drawFlags() & 2)) {
        const int32_t W = clientWidth(n), H = clientHeight(n);
        // GL counts y from the bottom, so the rectangle is turned over: in a window 600 high, y =
        // 100 and h = 50 give 600 - 100 - 50 = 450.
        const int32_t gx = std::max(x, 0), gy = std::max(H - y - h, 0);
        const int32_t gw = std::min(w, W - gx), gh = std::min(h, H - gy);
        gHint(gx, gy, gw, gh);
    }
    // Kept back until the window is looked at: a run of figures filed,
    // erased or highlighted, each swapped, is presented once.
    kvui::gl::swapLater(dc);
}

void awSwapBox(int32_t n, const float* box)
{
    int32_t mode = 0;
    awGetDrawMode(n, &mode);
    if (mode != 0 || !exists(n)) return;
    overlayHooks().markOverlays(n);
    // View y runs up and pixel y runs down, so pairing box[0] with box[3] and box[2] with box[1]
    // puts the upper left corner first and keeps the width and height positive.
    const double corners[6] = {box[0], box[3], 0, box[2], box[1], 0};
    int32_t px[4] = {};
    awViewToPixels(n, corners, 2, px);
    // Two pixels are added on each side: corners (10, 20) and (110, 70) become the rectangle 8,
    // 18, 104, 54.
    awSwapRect(n, px[0] - 2, px[1] - 2, px[2] - px[0] + 4, px[3] - px[1] + 4);
}

void awAllocFixedIds(int32_t* first, int32_t count)
{
    // A request is met whole or not at all. With 4000 numbers taken 96 remain, so 100 are refused
    // with 0 while 96 still fit.
    if (count < 0 || static_cast<int64_t>(kFixedLimit) - gFixedNext < count) {
        *first = 0;
        return;
    }
    *first = gFixedNext;
    gFixedNext += count;
}

void awAllocRingIds(int32_t* first, int32_t count)
{
    if (count < 0) {
        *first = 0;
        return;
    }
    // Two passes at most: a request that does not fit before the end restarts at kRingStart, and
    // one that does not fit there either gets 0. With 10 numbers left a request for 16 skips those
    // 10. Nothing records which numbers are in use, so a wrapped range can repeat earlier ones.
    for (;;) {
        const int64_t room = static_cast<int64_t>(kRingEnd) - gRingNext;
        // A count of 0 with no room left would hand out kRingEnd itself, the excluded 0xFFFFFFFF,
        // so that case wraps as well.
        if (room >= count && !(count == 0 && room == 0)) {
            *first = gRingNext;
            gRingNext = static_cast<int32_t>(gRingNext + static_cast<int64_t>(count));
            return;
        }
        if (gRingNext == kRingStart) {
            *first = 0;
            return;
        }
        gRingNext = kRingStart;
    }
}

int32_t awScissorRect(int32_t n, int32_t* left, int32_t* bottom, int32_t* right, int32_t* top)
{
    // Nothing visible is reported as 1 with the rectangle 0, 0, 1, 1. A result of 0 means a usable
    // rectangle, and -1 means no limit applies, with the outputs left unwritten.
    auto empty = [&] {
        *left = *bottom = 0;
        *right = *top = 1;
        return 1;
    };
    if (slotOf(n) < 0) return -1;
    WindowTable& t = T();
    // A sub-view is clipped in its parent's area by the parent's clip setting; one being resized
    // is handled as a window of its own.
    const bool sub = t.parentWin[n - 1] > 0 && awResizeWin != n;
    const int32_t o = sub ? t.parentWin[n - 1] : n;
    const int32_t W = clientWidth(o), H = clientHeight(o);
    int32_t r[4];  // left, bottom, right, top in GL pixels (y up)
    bool have = false;
    if (t.clipMode[o - 1] == 1 || t.clipMode[o - 1] == 2) {
        const auto& c = t.clipRect[o - 1];
        if (t.clipMode[o - 1] == 1) {
            const double pts[6] = {c[0], c[1], 0, c[2], c[3], 0};
            int32_t px[4];
            awViewToPixels(o, pts, 2, px);
            // Sorting the corners makes their order irrelevant, and subtracting from H turns y up:
            // with H = 600, pixel rows 100 and 400 become bottom 200 and top 500.
            r[0] = std::min(px[0], px[2]);
            r[2] = std::max(px[0], px[2]);
            r[1] = H - std::max(px[1], px[3]);
            r[3] = H - std::min(px[1], px[3]);
        } else {
            r[0] = static_cast<int32_t>(c[0]);
            r[1] = static_cast<int32_t>(c[1]);
            r[2] = static_cast<int32_t>(c[2]);
            r[3] = static_cast<int32_t>(c[3]);
        }
        have = true;
    }
    if (sub) {
        const auto& cr = t.clientRect[n - 1];
        const int32_t s[4] = {cr[0], H - cr[1], cr[2], H - cr[3]};
        if (have) {
            // The disjoint case has to leave before the intersection is taken, which would
            // otherwise yield a left edge beyond the right one.
            if (s[0] > r[2] || s[2] < r[0] || s[1] > r[3] || s[3] < r[1]) return empty();
            r[0] = std::max(r[0], s[0]);
            r[1] = std::max(r[1], s[1]);
            r[2] = std::min(r[2], s[2]);
            r[3] = std::min(r[3], s[3]);
        } else {
            std::copy(s, s + 4, r);
        }
        have = true;
    }
    if (!have) return -1;
    if (r[0] < 0) r[0] = 0;
    else if (r[0] > W) return empty();
    if (r[1] < 0) r[1] = 0;
    else if (r[1] > H) return empty();
    if (r[2] <= 0 || r[3] <= 0) return empty();
    *left = r[0];
    *bottom = r[1];
    *right = std::min(r[2], W);
    *top = std::min(r[3], H);
    return 0;
}
