// The real routines behind the layers' seams.
#include "layers/layerhooks.h"

#include "hlwaz/latebound.h"
#include "layers/table.h"
#include "layers/toolbar.h"
#include "view/keyremove.h"
#include "view/redraw.h"
#include "view/targets.h"
#include "view/tempdisp.h"

namespace kv::layers {

namespace {

const LayerDisplayHooks kRealDisplay = {
    [](int32_t element) { aoDispPrepare(element); },
    aoElemDispKeys,
    aoDelKeys2,
    [](int32_t window, const int32_t* keys, int32_t n) {
        // Window 0 selects the call that takes no window; any other number goes on to the call for
        // that window.
        if (window == 0) ::aordkWrap(keys, n);
        else aordkw(window, keys, n);
    },
};

const LayerTableHooks kRealTable = {
    b0LayerToolbarSync,
    resetTableScroll,
};

// The live tables start as copies of the real ones, so callers get working routines before
// anything is installed. They must stay below those constants, because objects in one file are
// initialised in the order they are written.
LayerDisplayHooks gDisplay = kRealDisplay;
LayerTableHooks gTable = kRealTable;

}  // namespace

const LayerDisplayHooks& layerDisplayHooks() { return gDisplay; }
void setLayerDisplayHooks(const LayerDisplayHooks* hooks) { kv::lateInstall(gDisplay, hooks, kRealDisplay); }

const LayerTableHooks& layerTableHooks() { return gTable; }
void setLayerTableHooks(const LayerTableHooks* hooks) { kv::lateInstall(gTable, hooks, kRealTable); }

void resetLayerHooks()
{
    setLayerDisplayHooks(nullptr);
    setLayerTableHooks(nullptr);
}

}  // namespace kv::layers
