// Sheet-view binding, the windows of sheet and stored views, the home
// snapshot and new-window defaults.
//
// Invariants
//  - Window numbers outside 1..100 are never indexes.
//  - awStoredViewFunction only reads: a view without a stored window record
//    gives 0 and none is made.
#include "view/sheetbind.h"

#include <cstring>
#include <vector>

#include "../internal.h"
#include "db/coordsys.h"
#include "hlwaz/status.h"
#include "view/transform.h"
#include "view/viewkind.h"

using kv::view::exists;
using kv::view::kWindows;
using kv::view::S;
using kv::view::slotOf;
using kv::view::T;

namespace {

constexpr int32_t kWinViewItem = 49007;
constexpr int32_t kWinViewBytes = 40000;
constexpr int32_t kDefaultFunction = 6;
constexpr double kDefaultScaleDen = 200;

}  // namespace

int32_t awPendingSubViewTag = 0;

void awSetViewRecord(int32_t n, int32_t v)
{
    if (slotOf(n) >= 0) T().viewRecord[n - 1] = v;
}

int32_t awBindSheetView(int32_t n, const int32_t* record, int32_t id)
{
    if (slotOf(n) < 0 || !record) return kv::fail(1);
    const int i = n - 1;
    auto& t = T();
    t.sheetView[i] = id;
    t.awWinScaleDen[i] = record[0];
    t.sheetParamA[i] = record[1];
    t.sheetParamB[i] = record[2];
    t.sheetRect[i] = {record[3], record[4], record[5], record[6]};
    return 0;
}

int32_t awFindViewSlot(int32_t id)
{
    if (id == 0) return 0;
    for (int32_t n = 1; n <= kWindows; ++n)
        if (T().sheetView[n - 1] == id) return n;
    return 0;
}

int32_t awGetSheetBinding(int32_t n, int32_t* record, int32_t* id)
{
    int32_t kind = 0;
    if (slotOf(n) >= 0) awGetWinKind(n, &kind);
    if (kind != 1) return kv::fail(1);
    const int i = n - 1;
    const auto& t = T();
    if (id) *id = t.sheetView[i];
    if (record) {
        record[0] = t.awWinScaleDen[i];
        record[1] = t.sheetParamA[i];
        record[2] = t.sheetParamB[i];
        for (int k = 0; k < 4; ++k) record[3 + k] = t.sheetRect[i][static_cast<size_t>(k)];
    }
    return 0;
}

int32_t awGetSheetScaleDen(int32_t n)
{
    int32_t kind = 0;
    if (slotOf(n) >= 0) awGetWinKind(n, &kind);
    return kind == 1 ? T().awWinScaleDen[n - 1] : 0;
}

int32_t awFindWinByTag(int32_t v)
{
    if (v == 0) return 0;
    for (int32_t n = 1; n <= kWindows; ++n)
        if (T().viewRecord[n - 1] == v) return n;
    return 0;
}

int32_t awStoredViewFunction(int32_t v)
{
    if (v == 0) return 0;
    if (const int32_t n = awFindWinByTag(v); n != 0 && exists(n)) return T().func[n - 1];
    std::vector<unsigned char> bytes(kWinViewBytes);
    int32_t length = 0;
    if (S().arGetAttrValue(v, kWinViewItem, bytes.data(), kWinViewBytes, &length) != 0) return 0;
    if (length < 12 || length > kWinViewBytes) return 0;
    int32_t func = 0;
    std::memcpy(&func, bytes.data() + 8, 4);
    return func;
}

void awSnapViewState(int32_t n)
{
    if (slotOf(n) < 0) return;
    const int i = n - 1;
    auto& t = T();
    auto& h = t.homeView[i];
    h.distance = t.perspDistance[i];
    h.depthMode = t.viewOptions[i][kv::view::kOptDepthMode];
    h.scale = t.viewScale[i];
    h.eyeHeight = t.planHeight[i];
    h.box = t.parentWin[i] != 0 ? t.subViewArea[i] : t.viewExtents[i];
    h.camera = t.viewFrame[i];
    h.target = t.viewTarget[i];
    h.depth = t.depthRange[i];
    t.homeMatrix[i] = t.projMatrix[i];
}

int32_t awInitWinDefaults(int32_t n, int32_t a)
{
    if (slotOf(n) < 0) return kv::fail(1);
    const int i = n - 1;
    auto& t = T();
    const kv::view::FunctionRow* row = kv::view::functionRow(kDefaultFunction);
    const kv::view::DefaultView* view = row ? kv::view::defaultView(row->base) : nullptr;
    if (!row || !view) return kv::fail(1);
    t.func[i] = kDefaultFunction;
    t.viewOptions[i] = row->options;
    t.viewFrame[i] = view->frame;
    t.viewTarget[i] = view->target;
    t.depthRange[i] = view->depth;
    t.perspDistance[i] = view->distance;
    t.kind[i] = a + 3;
    int32_t work = 0;
    a7GetWorkFrame(&work);
    if (work != 0) t.viewFrameCs[i] = work;
    awDropMatrixCache(n, 0);
    t.clientRect[i] = {0, 100, 100, 0};
    double mx = 0, my = 0;
    kv::view::pixelSize(&mx, &my);
    t.viewScale[i] = 1 / kDefaultScaleDen;
    const double w = 100 * mx * kDefaultScaleDen / 2, h = w;
    t.viewExtents[i] = {-w, -h, w, h};
    awBuildProjection(n);
    t.viewSerial[i] = 0;
    t.workPlaneAxis[i] = 1;
    t.workPlane[i] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    t.planeBase[i] = t.workPlane[i];
    return 0;
}
