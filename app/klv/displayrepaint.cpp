// Binds the removal and repaint services of model display: hidden lists
// dropped, the drag flag, the damage repaint, the highlight, the class test
// and the hidden marks of records.
#include "displayrepaint.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "edit/services.h"
#include "graphics/services.h"
#include "layers/services.h"
#include "hlwaz/latebound.h"
#include "shell/services.h"
#include "view/dispswitch.h"
#include "view/drawmode.h"
#include "view/edgeface.h"
#include "view/erase.h"
#include "view/brepbox.h"
#include "view/listbuild.h"
#include "view/partial.h"
#include "view/redraw.h"
#include "view/removal.h"
#include "view/repaint.h"
#include "view/targets.h"
#include "view/services.h"

namespace klvstart {

namespace {

// The window's damage boxes repainted from its lists; 1 when it needs a
// whole repaint instead.
int32_t repaintDamage(int32_t w)
{
    const float* boxes = nullptr;
    const int32_t words = awDamageState(w, &boxes);
    if (words <= 0 || !boxes) return 1;
    return aopstb(w, boxes, words, nullptr, 0);
}

// The shell's build of a batch for the parent the last aoDrawList prepared:
// each figure is a display key (its list number, the record the conversion
// reads), owned by the element that files it.
void buildBatch(const int32_t* elements, const int32_t* figures, int32_t count)
{
    if (count <= 0) return;
    std::vector<int32_t> failed(static_cast<size_t>(count));
    int32_t nFailed = 0;
    aodpkd(elements, figures, count, failed.data(), &nFailed);
}

}  // namespace

void bindDisplayRepaint()
{
    ViewServices view = awViewServices();
    KV_BIND(view, aohlsw, aohlsw);
    KV_BIND(view, aopstb, repaintDamage);
    KV_BIND(view, aoClassShown, aoClassShown);
    // Windows repaint from their display lists.
    KV_BIND(view, repaint, [](int32_t w) { aoRepaint(w); });
    KV_BIND(view, aordd, aordd);
    // The box fill reads the boxes the build stored until point input binds
    // the element boxes of its own.
    const auto unbound = kv::lateNames(kv::unboundEntries(view));
    auto open = [&](const char* name) { return std::find(unbound.begin(), unbound.end(), name) != unbound.end(); };
    if (open("elemBoxWin")) KV_BIND(view, elemBoxWin, aoStoredBoxWin);
    if (open("elemBoxShown")) KV_BIND(view, elemBoxShown, aoStoredBoxShown);
    awSetViewServices(&view);

    AoDisplayHooks hooks{};
    aoGetDisplayHooks(&hooks);
    KV_BIND(hooks, elemDisplay, aoElemDisplayHook);
    KV_BIND(hooks, brepx, aoBrepx);
    aoSetDisplayHooks(&hooks);
    aodpkdSetMemMsg(1);

    GraphicsServices graphics = graphicsServices();
    KV_BIND(graphics, aoVisibleBox, aoVisibleBox);
    KV_BIND(graphics, arrayDisplayWords, aoArrayDisplayWords);
    setGraphicsServices(&graphics);

    ShellServices shell = shellServices();
    KV_BIND(shell, aoSetDragFlag, aoSetDragFlag);
    KV_BIND(shell, aoIdxMark, [](int32_t window, const int32_t* entry, int32_t key, int32_t mark) {
        aoMarkDispRec(window, entry[0], entry[4], key, mark);
    });
    KV_BIND(shell, aoDrawList, [](const int32_t* entry, int32_t window, int32_t) {
        int32_t w = window;
        return aoDrawList(entry, &w, 1);
    });
    KV_BIND(shell, aodpkd, buildBatch);
    KV_BIND(shell, aoRedisplayRecord, aoRedisplayRecord);
    setShellServices(&shell);

    // Changed elements redrawn by their ids.
    EditServices edit = b0EditServices();
    KV_BIND(edit, aordk, aordk);
    b0SetEditServices(&edit);
    LayerServices layers = b0LayerServices();
    KV_BIND(layers, aordkWrap, [](int32_t w, const int32_t* ids, int32_t n) {
        if (w == 0) aordkWrap(ids, n);
        else aordkw(w, ids, n);
    });
    b0SetLayerServices(&layers);
}

}  // namespace klvstart
