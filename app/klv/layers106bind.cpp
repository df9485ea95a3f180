// Binds the view core's sheet-window lookup into the layers' table, so that
// a sheet cell made while its sheet is shown is registered in that window;
// the grid-axis redraw and the window lights into the view core's table.
#include "layers106bind.h"

#include "layers/gridlights.h"
#include "layers/services.h"
#include "view/defaultlight.h"
#include "view/services.h"
#include "view/sheetbind.h"

namespace klvstart {

void bindLayers106()
{
    LayerServices layers = b0LayerServices();
    layers.awFindViewSlot = awFindViewSlot;
    b0SetLayerServices(&layers);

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
