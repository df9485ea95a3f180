// The layers' one reset: the current kind, the table's shared words, the
// exclusion list, the sheet switches and the late-bound table.
#include "hlwaz/libreset.h"
#include "layers/current.h"
#include "layers/layerhooks.h"
#include "layers/limitbox.h"
#include "layers/model.h"
#include "layers/nameoverride.h"
#include "layers/selectex.h"
#include "layers/sheet.h"
#include "layers/viewedit.h"
#include "layers/viewmask.h"
#include "layers/viewpanel.h"
#include "layers/services.h"
#include "manager_internal.h"
#include "sheets/sheetsinternal.h"

namespace {
void resetLayers()
{
    // Kind 3 is the model kind. Calls that pass kind 0 resolve to this value through kindOf, so
    // after a reset they mean the model until the kind is changed.
    CurDocKind = 3;
    LayerTableMode = LayerTableTarget = LayerSelectBusy = CurLayerChanged = 0;
    // The whole table is replaced, so no excluded name is carried past the reset.
    ExcludedLayerNames = ExcludedLayerTable{};
    AutoLimitBoxOn = 1;
    SheetNoPaperFrame = 0;
    kv::layers::resetFrameDb();
    kv::layers::resetSheetLists();
    kv::layers::resetSheetCommand();
    kv::layers::resetNameClassOverride();
    kv::layers::setLayerAttrMode(1);
    kv::layers::resetViewEdit();
    kv::layers::resetSelectEx();
    kv::layers::resetViewMasks();
    kv::layers::resetScalePanel();
    PickTolerance = 1.0;
    DragDistance = 3.5;
    kv::layers::setManagerReader(nullptr);
    b0SetLayerServices(nullptr);
    // Both hook tables are reset, display and table, so a replacement set earlier does not stay in
    // use.
    kv::layers::resetLayerHooks();
}
}  // namespace

KV_LIBRARY_RESET(kvlayers, 9, resetLayers)
