// The overlay graphics and temporary figures the view's commands reach
// through their hooks: the overlay items, the snap symbols of the rotation
// display and the view movement dialog, the temporary figures' compile and
// their take-down.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "hlwaz/latebound.h"
#include "view/dispoverlay.h"
#include "view/listbuild.h"
#include "view/overlayhooks.h"
#include "view/removal.h"
#include "view/start.h"
#include "view/transform.h"
#include "view/snapfig.h"
#include "view/tempdisp.h"
#include "view/winindex.h"

namespace kv::view {

namespace {

// Snap symbols are overlay ids, temporary elements carry bit 31: each goes
// down its own way.
void takeDown(const int32_t*, const int32_t* ids, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (ids[i] > 0) aoimgc(ids[i]);
        else if (ids[i] < 0) aoDelTempAll(&ids[i], 1);
    }
}

// Temporary figures compile through the display-list build's own figure
// compile, with its expansion and member-delivery areas sized after the
// figure.
int32_t compileTemporary(int32_t i, const double* stream, int32_t words, float* box, int32_t* flags)
{
    const size_t room = std::max<size_t>(100000, static_cast<size_t>(words > 0 ? words : 0) * 16);
    static std::vector<double> expansion, delivery;
    if (expansion.size() < room) expansion.assign(room, 0.0);
    if (delivery.size() < room) delivery.assign(room, 0.0);
    const int32_t cap = static_cast<int32_t>(std::min<size_t>(room, 40000000));
    return aoFigCompile(i, stream, words, expansion.data(), cap, delivery.data(), cap, box, flags);
}

int32_t snapSymbolsShown()
{
    int32_t words = 0;
    return aoSnapFigure(kSnapFigureSlots, &words) && words > 0 ? 1 : 0;
}

int32_t modelBoxShown(int32_t n, double* box)
{
    float b[6];
    if (al3get(n, b) != 0) return 1;
    if (awGetDimension(n) != 3) {
        // The 2D form: min x, y, max x, y; the core reads min xyz, max xyz.
        const float flat[6] = {b[0], b[1], 0, b[2], b[3], 0};
        std::copy(flat, flat + 6, b);
    }
    std::copy(b, b + 6, box);
    return 0;
}

const OverlayHooks kRealOverlays = {
    aorclr,
    aorclrTwin,
    aoOverlayAddWin,
    aoOverlayAddXorWin,
    aoOverlayErase,
    aoOverlayPut,
    aosdmd,
    aodet1,
    [](int32_t window, int32_t symbol, const double* point, int32_t* id) { aoSnapMarkWin(window, point, symbol, id); },
    snapSymbolsShown,
};
OverlayHooks gOverlays = kRealOverlays;

const TempFigureHooks kRealTempFigures = {
    aoTempShowWin,
    aoTempShowWinB,
    takeDown,
    [](int32_t four, const int32_t* ids, int32_t n, int32_t* parents) -> int32_t {
        return four != 0 ? aoTempKeysOf4(ids, n, parents) : aoTempKeysOf(1, ids, n, parents);
    },
    aoTempDrop,
    AODPP1,
    [](int32_t id) { aoDelRegTemp(&id, 1); },
    [](int32_t n, const double* records, int32_t words, int32_t, int32_t* key, int32_t* box) {
        return aodpt1(n, records, words, 0, key, box);
    },
    aoDrawKeyList,
    aoIdxInitPseudo,
    modelBoxShown,
};
TempFigureHooks gTempFigures = kRealTempFigures;

}  // namespace

const OverlayHooks& overlayHooks() { return gOverlays; }
void setOverlayHooks(const OverlayHooks* hooks) { kv::lateInstall(gOverlays, hooks, kRealOverlays); }

const TempFigureHooks& tempFigureHooks() { return gTempFigures; }
void setTempFigureHooks(const TempFigureHooks* hooks) { kv::lateInstall(gTempFigures, hooks, kRealTempFigures); }

void resetOverlayHooks()
{
    setOverlayHooks(nullptr);
    setTempFigureHooks(nullptr);
}

void startOverlays() { aoSetFigCompile(compileTemporary); }

}  // namespace kv::view
