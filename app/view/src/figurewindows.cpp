// The view core's windows and frames as the figure store asks for them, and
// what its figure reads and frames take from the figure store and the window
// layer.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/services.h"
#include "graphics/render.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "view/drawmode.h"
#include "view/hooks.h"
#include "view/readfigure.h"
#include "view/services.h"
#include "view/start.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "internal.h"
#include "window/gditext.h"
#include "window/winops.h"
#include "window/wrappers.h"

namespace kv::view {

namespace {

// ---- view windows as the database access walks them ----

// Every window the filter lets through (awEnumWins bits), in the core's order.
std::vector<int32_t> windows(int32_t filter)
{
    std::vector<int32_t> all;
    int32_t batch[16], count = 0, cursor = 0;
    // 100 windows in 4 groups and 5 classes at most: the walk cannot run on.
    for (int round = 0; round < 200; ++round) {
        awEnumWins(filter, batch, 16, &count, &cursor);
        all.insert(all.end(), batch, batch + std::max(0, std::min(count, 16)));
        if (cursor == 0) break;
    }
    return all;
}

int32_t windowAfter(const std::vector<int32_t>& list, int32_t after)
{
    if (after == 0) return list.empty() ? 0 : list.front();
    for (size_t k = 0; k + 1 < list.size(); ++k)
        if (list[k] == after) return list[k + 1];
    return 0;
}

// The current drawing's windows of the current kind.
int32_t nextViewWindow(int32_t after) { return windowAfter(windows(0), after); }

// Every open window of every drawing and kind.
int32_t openViewWindow(int32_t after, int32_t* kind)
{
    const int32_t w = windowAfter(windows(1 | 4), after);
    if (kind) {
        *kind = 0;
        if (w != 0) awGetWinKind(w, kind);
    }
    return w;
}

int32_t windowIs3D(int32_t window) { return window > 0 && awGetDimension(window) == 3 ? 1 : 0; }

// View option k is word k of the window's nine (word 5: the surface mode).
int32_t windowViewOption(int32_t window, int32_t option)
{
    if (window <= 0 || option < 0 || option > 8) return 0;
    int32_t options[9] = {};
    awGetViewOptions(window, options);
    return options[option] != 0 ? 1 : 0;
}

int32_t drawMode(int32_t window)
{
    int32_t mode = 0;
    awGetDrawMode(window, &mode);
    return mode;
}

int32_t currentViewWindow()
{
    int32_t window = 0;
    awGetCurWin(&window);
    return window;
}

}  // namespace

// toWork 1: from the system of the window's frame into the document's work frame.
void workFramePoints(int32_t window, double* points, int32_t count, int32_t toWork)
{
    if (!points || count <= 0) return;
    int32_t cs = 0, work = 0;
    double frame[12], target[3], distance = 0, depth[2];
    const int32_t saved = azerr;
    if (awGetViewFrameCs(window, &cs, frame, target, &distance, depth) == 0) {
        a7GetWorkFrame(&work);
        if (toWork) a7PointsBetween(cs, points, count, work, points);
        else a7PointsBetween(work, points, count, cs, points);
    }
    azerr = saved;
}

namespace {

// The window layer's frames as the view core reaches them.
const FrameHooks kRealFrames = {
    .arrangeFrames = ajwArrangeMdi,
    .wheelPending =
        [] {
            int32_t waiting = 0;
            ajMouseWheelPending(&waiting);
            return waiting;
        },
    .statusField = [](int32_t field, const char* text, int32_t length,
                      int32_t lit) { ajwStatusText(field, lit != 0 ? 1 : 0, text, length); },
    .openFrame = toolkitOpenFrame,
    .closeFrame = toolkitCloseFrame,
    .placeFrame = toolkitPlaceFrame,
};
FrameHooks gFrames = kRealFrames;

const FrameHooks kLayerFrames = {
    .arrangeFrames = nullptr,
    .wheelPending = nullptr,
    .statusField = nullptr,
    .openFrame = coreOpenFrame,
    .closeFrame = coreCloseFrame,
    .placeFrame = corePlaceFrame,
};

}  // namespace

const FrameHooks& frameHooks() { return gFrames; }

void setFrameHooks(const FrameHooks* hooks) { kv::lateInstall(gFrames, hooks, kRealFrames); }

const FrameHooks& windowLayerFrames() { return kLayerFrames; }

// Read to the end when cut short, so that the reader's attribute state is whole.
int32_t readFigure(int32_t key, double* buffer, int32_t capacity, int32_t* words)
{
    int32_t cursor = 0;
    const int32_t saved = azerr;
    int32_t r = a7ReadFigure(key, buffer, capacity, words, &cursor);
    if (r == 0 && cursor != 0) {
        // Read to the end so that the reader's attribute state is whole again.
        std::vector<double> rest(static_cast<size_t>(std::max(capacity, 64)));
        int32_t n = 0;
        for (int round = 0; round < 100000 && cursor != 0; ++round)
            if (a7ReadFigure(key, rest.data(), static_cast<int32_t>(rest.size()), &n, &cursor) != 0) break;
        *words = 0;
        r = 1;
    } else if (r == 2) {
        *words = 0;
        r = 1;
    }
    azerr = saved;
    return r;
}

void startFigureWindows()
{
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, nextViewWindow, nextViewWindow);
    KV_BIND(figures, openViewWindow, openViewWindow);
    KV_BIND(figures, windowIs3D, windowIs3D);
    KV_BIND(figures, windowViewOption, windowViewOption);
    KV_BIND(figures, redrawWindow, awRedrawWin);
    KV_BIND(figures, currentViewWindow, currentViewWindow);
    KV_BIND(figures, isPartnerMaster, [](int32_t window) { return window != 0 && window == partnerMaster ? 1 : 0; });
    KV_BIND(figures, drawMode, drawMode);
    KV_BIND(figures, setDrawMode, [](int32_t window, int32_t mode) { awSetDrawMode(window, mode); });
    kv::db::setFigureServices(&figures);
}

}  // namespace kv::view
