// The overlay graphics and temporary figures in the view core's own table:
// the overlay entries, the snap symbols of the rotation display and the view
// movement dialog, the temporary figures' compile and their take-down.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "hlwaz/latebound.h"
#include "view/dispoverlay.h"
#include "view/listbuild.h"
#include "view/removal.h"
#include "view/services.h"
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

}  // namespace

void startOverlays()
{
    aoSetFigCompile(compileTemporary);
    ViewServices view = awViewServices();
    KV_BIND(view, overlaysOffScreen, aorclr);
    KV_BIND(view, markOverlays, aorclrTwin);
    KV_BIND(view, overlayAddWin, aoOverlayAddWin);
    KV_BIND(view, overlayAddXorWin, aoOverlayAddXorWin);
    KV_BIND(view, overlayErase, aoOverlayErase);
    KV_BIND(view, setOverlayMode, aosdmd);
    KV_BIND(view, aodet1, aodet1);
    KV_BIND(view, overlayPut, aoOverlayPut);
    KV_BIND(view, tempSymbol, [](int32_t window, int32_t symbol, const double* point, int32_t* id) {
        aoSnapMarkWin(window, point, symbol, id);
    });
    KV_BIND(view, tempDelete, takeDown);
    KV_BIND(view, snapSymbolsOn, [] {
        int32_t words = 0;
        return aoSnapFigure(kSnapFigureSlots, &words) && words > 0 ? 1 : 0;
    });
    KV_BIND(view, tempKeysOf, [](int32_t four, const int32_t* ids, int32_t n, int32_t* parents) -> int32_t {
        return four != 0 ? aoTempKeysOf4(ids, n, parents) : aoTempKeysOf(1, ids, n, parents);
    });
    KV_BIND(view, tempDrop, aoTempDrop);
    KV_BIND(view, tempShow, aoTempShowWin);
    KV_BIND(view, tempShowB, aoTempShowWinB);
    KV_BIND(view, aodpt1, [](int32_t n, const double* records, int32_t words, int32_t, int32_t* key, int32_t* box) {
        return aodpt1(n, records, words, 0, key, box);
    });
    KV_BIND(view, aoIdxInitPseudo, [](int32_t n) { aoIdxInitPseudo(n); });
    KV_BIND(view, al3get, [](int32_t n, double* box) -> int32_t {
        float b[6];
        if (al3get(n, b) != 0) return 1;
        if (awGetDimension(n) != 3) {
            // The 2D form: min x, y, max x, y; the core reads min xyz, max xyz.
            const float flat[6] = {b[0], b[1], 0, b[2], b[3], 0};
            std::copy(flat, flat + 6, b);
        }
        std::copy(b, b + 6, box);
        return 0;
    });
    KV_BIND(view, aoDrawKeyList, aoDrawKeyList);
    awSetViewServices(&view);
}

}  // namespace kv::view
