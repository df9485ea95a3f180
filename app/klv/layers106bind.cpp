// Binds the view core's sheet-window lookup into the layers' table, so that
// a sheet cell made while its sheet is shown is registered in that window;
// the grid-axis redraw and the window lights into the view core's table;
// the layer toolbars follow every change of the current group and layer;
// the layer manager with the edit selection it picks figures into; the
// view paste, the view masks and the picks of the selection input.
#include "layers106bind.h"

#include "db/services.h"
#include "edit/outline.h"
#include "edit/selection.h"
#include "layers/gridlights.h"
#include "layers/manager.h"
#include "layers/viewedit.h"
#include "layers/viewmask.h"
#include "layers/services.h"
#include "layers/toolbar.h"
#include "view/defaultlight.h"
#include "view/services.h"
#include "view/sheetbind.h"

namespace klvstart {

void bindLayers106()
{
    LayerServices layers = b0LayerServices();
    KV_BIND(layers, awFindViewSlot, awFindViewSlot);
    KV_BIND(layers, b0LayerToolbarSync, b0LayerToolbarSync);
    KV_BIND(layers, B0LMNO, B0LMNO);
    KV_BIND(layers, b0DispAttrMode, b0DispAttrMode);
    KV_BIND(layers, CWSYED, CWSYED);
    KV_BIND(layers, b0SelInBox, [](int32_t window, const double* points, int32_t* out, int32_t capacity) {
        int32_t count = 0;
        b0SelInBox(window, points, out, capacity, &count);
        return count;
    });
    KV_BIND(layers, b0SelAddNums, b0SelAddNums);
    KV_BIND(layers, b0SelRemoveNum, b0SelRemoveNum);
    KV_BIND(layers, b0PickHighlightClear, b0PickHighlightClear);
    KV_BIND(layers, cwViewPaste, cwViewPaste);
    KV_BIND(layers, cwSynMskCreate, cwSynMskCreate);
    KV_BIND(layers, cwSynMskDelete, cwSynMskDelete);
    KV_BIND(layers, cwSynMskEdit, cwSynMskEdit);
    KV_BIND(layers, b0PickLoop, b0PickLoop);
    KV_BIND(layers, b0PickInBox, b0PickInBox);
    KV_BIND(layers, b0bget, b0bget);
    KV_BIND(layers, b0SelAddKeys, b0SelAddKeys);
    KV_BIND(layers, b0SelRemove, b0SelRemove);
    b0SetLayerServices(&layers);

    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, layerToolbarSync, b0LayerToolbarSync);
    kv::db::setFigureServices(&figures);

    ViewServices view = awViewServices();
    KV_BIND(view, b0RedrawCellFigures, cwRedrawGridAxes);
    KV_BIND(view, setupLights, awSetupLights);
    // A drawing without light sources keeps the default lights.
    KV_BIND(view, reapplyLights, [] {
        if (b0LayerServices().lightCount() > 0)
            awPlaceLights();
        else
            awApplyDefaultLights();
    });
    awSetViewServices(&view);
}

}  // namespace klvstart
