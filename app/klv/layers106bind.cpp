// Binds the view core's sheet-window lookup into the layers' table, so that
// a sheet cell made while its sheet is shown is registered in that window.
#include "layers106bind.h"

#include "layers/services.h"
#include "view/sheetbind.h"

namespace klvstart {

void bindLayers106()
{
    LayerServices layers = b0LayerServices();
    layers.awFindViewSlot = awFindViewSlot;
    b0SetLayerServices(&layers);
}

}  // namespace klvstart
