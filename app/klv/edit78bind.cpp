// Binds the selected-figure list, the figure-change tool and the attribute
// item reload into the tables that call them.
#include "edit78bind.h"

#include <vector>

#include "edit/figchange.h"
#include "edit/refmaint.h"
#include "edit/seltable.h"
#include "edit/services.h"
#include "layers/services.h"

namespace klvstart {

void bindFigureEditing()
{
    EditServices e = b0EditServices();
    KV_BIND(e, c7sseltbl, c7sseltbl);
    // The edit command keeps the list's window number while it is open.
    KV_BIND(e, c7SelListOpen,
            [](int32_t marking) { return c7SelListOpen(marking) == 0 ? int32_t{kSelListWindow} : 0; });
    // With marking off the list only opens and closes kinds: no ids come back.
    KV_BIND(e, c7SelListEvent, [](int32_t* window, int32_t* event) {
        int32_t n = 0;
        return c7SelListEvent(*window, *event, nullptr, 0, &n) == 2 ? int32_t{1} : 0;
    });
    KV_BIND(e, c7SelListClose, c7SelListClose);
    KV_BIND(e, arLoadAttrItems, arLoadAttrItems);
    b0SetEditServices(&e);
    LayerServices l = b0LayerServices();
    KV_BIND(l, arLoadAttrItems, arLoadAttrItems);
    b0SetLayerServices(&l);
}

int32_t figureChangeTool(int32_t* pick, int32_t* event)
{
    int32_t source = pick ? *pick : 0, code = event ? *event : 0;
    const int32_t r = c7FigChange(&source, &code);
    if (pick) *pick = source;
    if (event) *event = code;
    return r;
}

}  // namespace klvstart
