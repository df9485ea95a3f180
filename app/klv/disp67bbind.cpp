// Binds the pan overlay, the elements in view coordinates and the layer
// class into the view core's and the edit inputs' tables.
#include "disp67bbind.h"

#include "edit/inputservices.h"
#include "layers/lists.h"
#include "view/dispoverlay.h"
#include "view/services.h"
#include "view/viewgeom.h"

namespace klvstart {

void bindModelDisplay67b()
{
    ViewServices view = awViewServices();
    KV_BIND(view, layerClass, b0LayerClass);
    awSetViewServices(&view);

    // The display's own projection takes over from the expansion the
    // direct generators bound.
    EditInputServices edit = b0EditInputServices();
    KV_BIND(edit, aozdpxSame, aozdpxSame);
    b0SetEditInputServices(&edit);
}

}  // namespace klvstart
