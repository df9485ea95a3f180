// The dispatcher behind the view input loop's view commands.
#include "view/viewcmd.h"

#include "../internal.h"
#include "view/funcpanel.h"
#include "view/history.h"
#include "view/layout.h"
#include "view/strip2.h"
#include "view/winslots.h"
#include "view/fitzoom.h"
#include "view/placement.h"
#include "view/scroll.h"
#include "view/viewpanel.h"
#include "view/zoom.h"
#include "view/orbit.h"
#include "view/planemenu.h"

namespace {

// Argument k (0-based) as an integer; 0 when absent or of another kind.
int32_t argInt(void* const* arguments, const int32_t* kinds, int32_t count, int32_t k)
{
    if (!arguments || !kinds || k >= count || !arguments[k]) return 0;
    switch (kinds[k]) {
    case 1: return *static_cast<const int32_t*>(arguments[k]);
    case 2: return static_cast<int32_t>(*static_cast<const float*>(arguments[k]));
    case 3: return static_cast<int32_t>(*static_cast<const double*>(arguments[k]));
    default: return 0;
    }
}

// Argument k (0-based) as a double; fallback when absent or of another kind.
double argDouble(void* const* arguments, const int32_t* kinds, int32_t count, int32_t k, double fallback)
{
    if (!arguments || !kinds || k >= count || !arguments[k]) return fallback;
    switch (kinds[k]) {
    case 1: return *static_cast<const int32_t*>(arguments[k]);
    case 2: return *static_cast<const float*>(arguments[k]);
    case 3: return *static_cast<const double*>(arguments[k]);
    default: return fallback;
    }
}

}  // namespace

int32_t awViewCommand(int32_t number, int32_t n, int32_t* source, int32_t* event, double* point,
                      void* const* arguments, const int32_t* kinds, int32_t count)
{
    const bool open = kv::view::exists(n);
    const auto arg = [&](int32_t k) { return argInt(arguments, kinds, count, k); };
    switch (number) {
    case 1:
        if (open) awrhop(n);
        break;
    case 2:
    case 3:
        if (source && event && point) {
            int32_t w = open ? n : 0;
            (number == 2 ? awscrl : awpbai)(&w, event, point);
            *source = w;
        }
        break;
    case 10:
        if (open) awHomeView(n);
        break;
    case 14:
        if (open) awFitView(n);
        break;
    case 17:
        if (open) awScrollStep(n, arg(0), argDouble(arguments, kinds, count, 1, 0.02));
        break;
    case 25:
        if (open) awStdView(n, arg(0));
        break;
    case 113:
        if (open) awpbai2(n, argDouble(arguments, kinds, count, 0, 1));
        break;
    case 114:
        if (open) awZoomDrag(n, arg(0), arg(1), arg(2), arg(3), arg(4));
        break;
    case 11:
        if (open) awViewBack(n);
        break;
    case 15:
        if (open) awViewHistoryStep(n, argInt(arguments, kinds, count, 0));
        break;
    case 18:
        if (open) awPanView(n, argInt(arguments, kinds, count, 0), argInt(arguments, kinds, count, 1));
        break;
    case 117: awToggleViewPanel(); break;
    // Window layouts, switching and the display-mode panel.
    case 4:
        if (source && event && point) {
            // Without a window of its own: the strip's window, else the current one.
            *source = open ? n : kv::view::exists(awMenuWin) ? awMenuWin : awCurWin;
            awShadeModeMenu(source, event, point);
        }
        break;
    case 103: {
        int32_t first = 0, e = 0, v = -1;
        const int32_t r = awOpenLayout(arg(0), &first, &e, &v);
        // With a second argument it receives the first window opened (0 none).
        if (count == 2 && arguments && arguments[1] && kinds && kinds[1] == 1)
            *static_cast<int32_t*>(arguments[1]) = r == 0 ? first : 0;
        break;
    }
    case 110: awFitToHost(); break;
    case 118: awSetFuncViewClass(arg(0), arg(1)); break;
    case 120: awchgwin(); break;
    case 29:
        // Queued without a window, the orbit turns the current window when
        // it shows 3D, else the first that does (as the rotation display).
        if (event) {
            int32_t w = open ? n : awCurWin;
            if (!open && (!kv::view::exists(w) || kv::view::table().viewOptions[w - 1][kv::view::kOptDisplay] != 3)) {
                int32_t list[kv::view::kWindows], found = 0, cursor = 0;
                awEnumWins(3, list, kv::view::kWindows, &found, &cursor);
                for (int32_t k = 0; k < found; ++k)
                    if (kv::view::table().viewOptions[list[k] - 1][kv::view::kOptDisplay] == 3) {
                        w = list[k];
                        break;
                    }
            }
            awOrbitView(&w, event, 0, nullptr, nullptr);
        }
        break;
    // The partner pick.
    case 20:
        if (source && event && point) awPickPartnerWin(source, event, point);
        break;
    // The work-plane panel, the plane cycling and the grid span.
    case 8:
        if (open && source && event && point) {
            int32_t w = n;
            awWorkPlaneMenu(&w, event, point);
            if (*event != -1) *source = w;
        }
        break;
    case 105:
        if (open) bwnzch(n);
        break;
    case 111: {
        int32_t cur = 0;
        awGetCurWin(&cur);
        awSetGridSpan(0, cur, arg(0));
        break;
    }
    default: break;
    }
    return 0;
}
