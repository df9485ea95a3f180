// Binds the view core's sheet-window lookup into the layers' table, so that
// a sheet cell made while its sheet is shown is registered in that window;
// the grid-axis redraw and the window lights into the view core's table;
// the layer toolbars follow every change of the current group and layer.
#include "layers106bind.h"

#include "db/services.h"
#include "layers/gridlights.h"
#include "layers/services.h"
#include "layers/toolbar.h"
#include "view/defaultlight.h"
#include "view/services.h"
#include "view/sheetbind.h"

namespace klvstart {

void bindLayers106()
{
    LayerServices layers = b0LayerServices();
    layers.awFindViewSlot = awFindViewSlot;
    layers.b0LayerToolbarSync = b0LayerToolbarSync;
    b0SetLayerServices(&layers);

    FigureServices figures = kv::db::figureServices();
    figures.layerToolbarSync = b0LayerToolbarSync;
    kv::db::setFigureServices(&figures);

    ViewServices view = awViewServices();
    view.b0RedrawCellFigures = cwRedrawGridAxes;
    view.setupLights = awSetupLights;
    // A drawing without light sources keeps the default lights.
    view.reapplyLights = [] {
        if (b0LayerServices().lightCount() > 0)
            awPlaceLights();
        else
            awApplyDefaultLights();
    };
    awSetViewServices(&view);
}

}  // namespace klvstart
