// Offscreen and print clones of view windows, and window rectangles saved
// as image files.
//
// Invariants
//  - awOffscreenOutput and the style of sub-window 401 are put back on
//    every way out of the set-up they bracket.
//  - A clone that could not be set up is taken out whole: no frame, context
//    or slot is left behind.
//  - A clone set that runs out of slots releases every clone it made.
//  - The image block is freed on every way out of a save.
#include "view/clones.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "../internal.h"
#include "db/services.h"
#include "forms/defining.h"
#include "hlwaz/status.h"
#include "view/create.h"
#include "view/fitzoom.h"
#include "view/glbind.h"
#include "view/gridslots.h"
#include "view/funcpanel.h"
#include "view/hlremove.h"
#include "view/projection.h"
#include "view/capture.h"
#include "view/sessionrec.h"
#include "view/subview.h"
#include "view/tempdisp.h"
#include "view/toolkithooks.h"
#include "view/transform.h"
#include "view/winindex.h"
#include "view/winsettings.h"
#include "view/winslots.h"
#include "window/glformat.h"
#include "window/gditext.h"

int32_t awOffscreenOutput = 0;

namespace kv::view {
namespace {

// The clones' own words: the offscreen flag of each slot, and the context
// and flag a window keeps aside while it is attached to a print clone.
struct CloneState {
    std::array<int32_t, kWindows> offscreen{};
    std::array<kvui::HGLRC, kWindows> savedContext{};
    std::array<int32_t, kWindows> savedOffscreen{};
};
CloneState& C()
{
    static CloneState s;
    return s;
}

constexpr int32_t kStyleWindow = 401;
constexpr int32_t kNameLimit = 260;

int32_t widthOf(const std::array<int32_t, 4>& r) { return std::abs(r[2] - r[0]); }
int32_t heightOf(const std::array<int32_t, 4>& r) { return std::abs(r[1] - r[3]); }

// The windows attached to s (sheet sub-views, by awEnumSubViews' order).
std::vector<int32_t> attachedTo(int32_t s)
{
    std::vector<int32_t> out(kWindows, 0);
    int32_t count = 0, cursor = 0;
    awEnumSubViews(s, out.data(), kWindows, &count, &cursor);
    out.resize(static_cast<size_t>(std::max(count, 0)));
    return out;
}

// The style of sub-window 401 kept while a clone's frame is made in the
// offscreen style (a frame of its own, no dock, no caption or boxes).
class OffscreenStyle {
public:
    OffscreenStyle()
    {
        bxWindowStyle(kStyleWindow, &kind_, &resizable_, &frame_, &minimize_, &maximize_);
        defined_ = kind_ != 0;
        if (defined_) {
            bxSetWindowStyle(kStyleWindow, 3, 1, 0, 0, 0);
            bxSetDockSide(kStyleWindow, 0);
        }
        awOffscreenOutput = 1;
    }
    ~OffscreenStyle()
    {
        if (defined_) bxSetWindowStyle(kStyleWindow, kind_, resizable_, frame_, minimize_, maximize_);
        awOffscreenOutput = 0;
    }
    OffscreenStyle(const OffscreenStyle&) = delete;
    OffscreenStyle& operator=(const OffscreenStyle&) = delete;

private:
    int32_t kind_ = 0, resizable_ = 0, frame_ = 0, minimize_ = 0, maximize_ = 0;
    bool defined_ = false;
};

// The renderer's drawing flag raised while attached windows move onto a
// print clone.
class DrawingFlag {
public:
    DrawingFlag() : saved_(ajwGetPixelFormatFlags()) { ajwSetPixelFormatFlags(1); }
    ~DrawingFlag() { ajwSetPixelFormatFlags(saved_); }
    DrawingFlag(const DrawingFlag&) = delete;
    DrawingFlag& operator=(const DrawingFlag&) = delete;

private:
    int32_t saved_;
};

// A window's rectangle scaled about its lower left corner: the width by
// num / den across, the height by numY / denY down.
void scaleRect(std::array<int32_t, 4>& r, int32_t numX, int32_t denX, int32_t numY, int32_t denY)
{
    if (denX != 0) r[2] = r[0] + static_cast<int32_t>(int64_t{std::abs(r[2] - r[0])} * numX / denX);
    if (denY != 0) r[1] = r[3] + static_cast<int32_t>(int64_t{std::abs(r[1] - r[3])} * numY / denY);
}

void giveBackContext(int32_t s)
{
    const int i = s - 1;
    WindowTable& t = T();
    if (t.hglrc[i]) {
        if (kvui::wglGetCurrentContext() == t.hglrc[i]) {
            kvui::wglMakeCurrent(nullptr, nullptr);
            awGlWin = awGlOwner = 0;
        }
        ajwDeleteContext(t.hglrc[i]);
    }
    t.hglrc[i] = C().savedContext[static_cast<size_t>(i)];
    C().savedContext[static_cast<size_t>(i)] = nullptr;
    C().offscreen[static_cast<size_t>(i)] = C().savedOffscreen[static_cast<size_t>(i)];
    C().savedOffscreen[static_cast<size_t>(i)] = 0;
}

int32_t saveImage(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, const char* name, int32_t length,
                  const void* info, int32_t type)
{
    if (length < 0) length = name ? static_cast<int32_t>(std::strlen(name)) : 0;
    if (length >= kNameLimit) return kv::fail(3);
    if (!name || width < 0 || height < 0) return kv::fail(2);
    const std::string file(name, static_cast<size_t>(length));
    int32_t size = 0;
    ajwDibSize(24, width, height, &size);
    if (size <= 0) return kv::fail(1);
    std::vector<double> block;
    try {
        block.assign(static_cast<size_t>((int64_t{size} + 7) / 8 + 1), 0.0);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    const int32_t capacity = static_cast<int32_t>(block.size()) - 1;
    int32_t words = 0;
    const int32_t saved = azerr;
    if (awReadPixelsDib(n, x, y, width, height, block.data() + 1, capacity, &words) != 0) return kv::fail(1);
    azerr = saved;
    // The block is a picture element: its header, then the bitmap.
    const int32_t head[2] = {110, words};
    std::memcpy(block.data(), head, sizeof head);
    const int32_t total = words + 1;
    // info, when given, holds the writer's two save parameters.
    int32_t keys = 0;
    const int32_t r = type < 0 ? kv::view::imageHooks().biSaveImageByExt(file.c_str(), block.data(), total, info)
                               : kv::view::imageHooks().bifsav(type, file.c_str(), block.data(), total,
                                                               static_cast<const int32_t*>(info), 0, nullptr, &keys);
    azerr = saved;
    return r != 0 ? kv::fail(2) : 0;
}

}  // namespace

void resetClones() { C() = CloneState{}; }

}  // namespace kv::view

using namespace kv::view;

int32_t awGetOffscreenOutput(void) { return awOffscreenOutput; }

int32_t awIsOffscreenWin(int32_t n)
{
    const int i = slotOf(n);
    return i >= 0 ? C().offscreen[static_cast<size_t>(i)] : 0;
}

void awCopyWinFrame(int32_t a, int32_t b)
{
    const int i = slotOf(a), j = slotOf(b);
    if (i < 0 || j < 0 || i == j) return;
    WindowTable& t = T();
    t.frameWnd[j] = t.frameWnd[i];
    t.canvasWnd[j] = t.canvasWnd[i];
    t.viewFrameCs[j] = t.viewFrameCs[i];
    t.viewSerial[j] = t.viewSerial[i];
    t.awWinDrawMode[j] = t.awWinDrawMode[i];
    t.repaintPending[j] = t.repaintPending[i];
    t.clientRect[j] = t.clientRect[i];
    t.viewExtents[j] = t.viewExtents[i];
    t.sheetView[j] = t.sheetView[i];
    // An attached source hands on its own box; another one its view box.
    if (t.parentWin[i] > 0) t.subViewArea[j] = t.subViewArea[i];
    else std::copy(t.viewExtents[i].begin(), t.viewExtents[i].end(), t.subViewArea[j].begin());
}

void awCopyPlaneSettings(int32_t a, int32_t b)
{
    const int i = slotOf(a), j = slotOf(b);
    if (i < 0 || j < 0 || i == j) return;
    WindowTable& t = T();
    t.workPlane[j] = t.workPlane[i];
    t.workPlaneAxis[j] = t.workPlaneAxis[i];
    t.workPlaneState[j] = t.workPlaneState[i];
    t.planeBase[j] = t.planeBase[i];
    t.gridXMin[j] = t.gridXMin[i];
    t.gridYMin[j] = t.gridYMin[i];
    t.gridXMax[j] = t.gridXMax[i];
    t.gridYMax[j] = t.gridYMax[i];
    t.gridPitch[j] = t.gridPitch[i];
    t.gridSpan[j] = t.gridSpan[i];
}

void awCopyGridSettings(int32_t a, int32_t b) { awCopyPlaneSettings(a, b); }

void awClearWinDisplays(int32_t n) { awDiscardWinDisplay(n); }

void awCloneIndexInit(int32_t a, int32_t b) { awInitWinIndex(a, b); }

int32_t awCloneWin(int32_t a, int32_t b, const int32_t* rect)
{
    const int i = slotOf(a), j = slotOf(b);
    if (!rect || i < 0 || j < 0 || i == j || !exists(a) || exists(b)) return kv::fail(2);
    WindowTable& t = T();
    awUnregisterWin(b);
    t.drawingSlot[j] = kv::db::serviceDrawingSlot();
    awCopyWinFrame(a, b);
    awCopyWinSettings(a, b);
    // A clone has no frame window of the source's: set-up makes its own.
    t.frameWnd[j] = nullptr;
    t.canvasWnd[j] = nullptr;
    t.parentWin[j] = t.parentWin[i];
    t.subViewState[j] = t.subViewState[i];
    t.glMode[j] = t.glMode[i];
    C().offscreen[static_cast<size_t>(j)] = 1;
    awCopyPlaneSettings(a, b);
    if (t.parentWin[j] > 0) t.subViewPlacement[j] = t.subViewPlacement[i];
    std::copy(rect, rect + 4, t.clientRect[j].begin());
    awBuildProjection(b);
    int32_t r = 0;
    {
        const OffscreenStyle style;
        r = awSetupGL(b);
        if (r == 0) awCloneIndexInit(a, b);
    }
    if (r != 0) {
        awFreeWinGL(b);
        awUnregisterWin(b);
        C().offscreen[static_cast<size_t>(j)] = 0;
        return kv::fail(1);
    }
    return 0;
}

void awReleaseClone(int32_t n)
{
    const int i = slotOf(n);
    // Only a clone goes: a window of the user's is never torn down here.
    if (i < 0 || C().offscreen[static_cast<size_t>(i)] == 0) return;
    awClearWinDisplays(n);
    awFreeWinLists(n);
    awSetBackImage(n, 0, nullptr, 0);
    // An attached clone draws on its sheet clone's frame: only its context goes.
    awTearDownWin(n);
    C().offscreen[static_cast<size_t>(i)] = 0;
    awUnregisterWin(n);
}

int32_t awOpenCloneSet(int32_t a, int32_t b, int32_t width, int32_t height)
{
    const int32_t c = awWinCaptionHeight;
    const int32_t rect[4] = {0, height + c, width, c};
    if (awCloneWin(a, b, rect) != 0) return azerr;
    WindowTable& t = T();
    const auto& ar = t.clientRect[a - 1];
    const int32_t aw = widthOf(ar), ah = heightOf(ar);
    std::vector<int32_t> made;
    for (const int32_t s : attachedTo(a)) {
        const auto& sr = t.clientRect[s - 1];
        const int32_t w = aw != 0 ? static_cast<int32_t>(int64_t{width} * widthOf(sr) / aw) : 0;
        const int32_t h = ah != 0 ? static_cast<int32_t>(int64_t{height} * heightOf(sr) / ah) : 0;
        int32_t slot = 0;
        const int32_t saved = azerr;
        if (awgwid2(&slot) != 0 || slot == 0) {
            azerr = saved;
            // Nothing half made is left: the clones of this set go again.
            for (auto k = made.rbegin(); k != made.rend(); ++k) awReleaseClone(*k);
            awReleaseClone(b);
            return kv::fail(1);
        }
        const int32_t own[4] = {0, h, w, 0};
        t.parentWin[s - 1] = b;
        const int32_t r = awCloneWin(s, slot, own);
        t.parentWin[s - 1] = a;
        if (r != 0) {
            for (auto k = made.rbegin(); k != made.rend(); ++k) awReleaseClone(*k);
            awReleaseClone(b);
            return kv::fail(r);
        }
        made.push_back(slot);
        const int k = slot - 1;
        t.frameWnd[k] = t.frameWnd[b - 1];
        t.canvasWnd[k] = t.canvasWnd[b - 1];
        t.parentWin[k] = b;
        awSetWinOnSheet(slot, s);
        t.subViewPlacement[k] = t.subViewPlacement[s - 1];
    }
    return 0;
}

int32_t awCloneSheetForPrint(int32_t a, int32_t b, int32_t width, int32_t height)
{
    const int32_t c = awWinCaptionHeight;
    const int32_t rect[4] = {0, height + c, width, c};
    if (awCloneWin(a, b, rect) != 0) return azerr;
    WindowTable& t = T();
    const int i = a - 1, j = b - 1;
    const bool clipped = t.clipMode[i] == 1;
    double corners[6] = {0, 0, 0, 0, 0, 0};
    if (clipped) {
        t.clipMode[j] = 1;
        t.clipRect[j] = t.clipRect[i];
        corners[0] = t.clipRect[i][0];
        corners[1] = t.clipRect[i][1];
        corners[3] = t.clipRect[i][2];
        corners[4] = t.clipRect[i][3];
    }
    const auto& ar = t.clientRect[i];
    const int32_t aw = widthOf(ar), ah = heightOf(ar);
    const OffscreenStyle style;
    const DrawingFlag flag;
    for (const int32_t s : attachedTo(a)) {
        const int k = s - 1;
        scaleRect(t.clientRect[k], width, aw, height, ah);
        t.parentWin[k] = b;
        C().savedContext[static_cast<size_t>(k)] = t.hglrc[k];
        t.hglrc[k] = nullptr;
        C().savedOffscreen[static_cast<size_t>(k)] = C().offscreen[static_cast<size_t>(k)];
        C().offscreen[static_cast<size_t>(k)] = 1;
        t.frameWnd[k] = t.frameWnd[j];
        t.canvasWnd[k] = t.canvasWnd[j];
        t.awWinDC[k] = t.awWinDC[j];
        const int32_t saved = azerr;
        awSetupGL(s);
        azerr = saved;
        awBuildProjection(s);
        if (clipped) {
            double own[6] = {0, 0, 0, 0, 0, 0};
            awSheetToSubView(a, corners, 2, s, own);
            t.clipRect[k] = {own[0], own[1], own[3], own[4]};
        }
    }
    return 0;
}

int32_t awCloneWinForPrint(int32_t a, int32_t b)
{
    const int i = slotOf(a), j = slotOf(b);
    if (i < 0 || j < 0) return 0;
    WindowTable& t = T();
    t.clipMode[j] = 0;
    const auto& ar = t.clientRect[i];
    const auto& br = t.clientRect[j];
    const int32_t aw = widthOf(ar), ah = heightOf(ar), bw = widthOf(br), bh = heightOf(br);
    for (const int32_t s : attachedTo(b)) {
        const int k = s - 1;
        scaleRect(t.clientRect[k], aw, bw, ah, bh);
        t.parentWin[k] = a;
        giveBackContext(s);
        t.frameWnd[k] = t.frameWnd[i];
        t.canvasWnd[k] = t.canvasWnd[i];
        t.awWinDC[k] = t.awWinDC[i];
        if (t.clipMode[i] == 1) t.clipRect[k] = {0, 0, 0, 0};
        awBuildProjection(s);
    }
    awReleaseClone(b);
    return 0;
}

int32_t awLinkOffscreenWin(int32_t a, int32_t g, int32_t b, int32_t width, int32_t height)
{
    const int i = slotOf(a), k = slotOf(g), j = slotOf(b);
    if (i < 0 || k < 0 || j < 0 || !exists(b) || C().offscreen[static_cast<size_t>(j)] == 0) return kv::fail(2);
    WindowTable& t = T();
    const int32_t own[4] = {0, height, width, 0};
    // Cloned with b as its parent, so that it is b's sub-view from the start.
    const int32_t parent = t.parentWin[i];
    t.parentWin[i] = b;
    const int32_t r = awCloneWin(a, g, own);
    t.parentWin[i] = parent;
    if (r != 0) return azerr;
    t.frameWnd[k] = t.frameWnd[j];
    t.canvasWnd[k] = t.canvasWnd[j];
    t.parentWin[k] = b;
    return 0;
}

int32_t awSaveWinImage(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, const char* name, int32_t length,
                       const void* info)
{
    return saveImage(n, x, y, width, height, name, length, info, -1);
}

int32_t awSaveWinImageAs(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, const char* name,
                         int32_t length, const void* info, int32_t type)
{
    if (type < 0) return kv::fail(2);
    return saveImage(n, x, y, width, height, name, length, info, type);
}

int32_t awOffscreenOpen(int32_t width, int32_t height, int32_t* n)
{
    *n = 0;
    if (!exists(1)) return kv::fail(2);
    int32_t slot = 0;
    if (awgwid2(&slot) != 0 || slot == 0) return kv::fail(2);
    if (awOpenCloneSet(1, slot, width, height) != 0) return azerr != 0 ? azerr : kv::fail(1);
    *n = slot;
    return azerr = 0;
}

void awOffscreenClear(int32_t n, double red, double green, double blue)
{
    if (!exists(n)) return;
    awMakeCurrent(n, 0);
    glClearColor(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void awOffscreenFit(int32_t n, const double* box)
{
    if (!exists(n)) return;
    const auto& r = T().clientRect[n - 1];
    const double width = widthOf(r), height = heightOf(r);
    if (width <= 0 || height <= 0) return;
    // One pixel of margin each side keeps the outline inside the picture.
    const double w = std::max(width - 2.0, 1.0), h = std::max(height - 2.0, 1.0);
    const double bw = std::max(box[3] - box[0], 1.0), bh = std::max(box[4] - box[1], 1.0);
    double px = 0, py = 0;
    pixelSize(&px, &py);
    const double scale = std::min(w * px / bw, h * px / bh);
    // A picture is a parallel view, whatever the source window shows.
    T().viewOptions[n - 1][kOptProjection] = 1;
    awSetViewCentreScale(n, (box[0] + box[3]) / 2, (box[1] + box[4]) / 2, scale);
}

void awOffscreenClose(int32_t n) { awReleaseClone(n); }
