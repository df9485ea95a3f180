// Binds what the shell, the menus' layout restore, the point input, the
// solid constructions and the selection list ask of the layer model: the
// current model group, the model groups by name and their count, a layer's
// sample in a window, the layer panels restored from a saved layout, the
// close-time reset of the current layer, group and sheet, the pair of
// edit-point modes (the layer model's input extension values), the figure
// commands' points flag and the removal of the outline that stands for an
// overflowing selection; and the figure store's owners of what a member
// figure places, for the edit commands' redraw of shared members.
#include "layerpanelbind.h"

#include "db/kindstate.h"
#include "db/services.h"
#include "db/sharedmembers.h"
#include "edit/selection.h"
#include "edit/services.h"
#include "figgen/solids.h"
#include "input/services.h"
#include "layers/current.h"
#include "layers/panelstate.h"
#include "layers/table.h"
#include "menus/services.h"
#include "shell/services.h"
#include "solid/services.h"

namespace klvstart {

void bindLayerPanels()
{
    InputServices input = aqInputServices();
    KV_BIND(input, b0CurModelGroupId, b0CurModelGroupId);
    KV_BIND(input, b0GetEditPointModes, aqInputExtGet);
    KV_BIND(input, b0SetEditPointModes, aqInputExtSet);
    aqSetInputServices(&input);

    SolidServices solid = kv::solid::services();
    KV_BIND(solid, groupCount, b0ModelGroupCount);
    KV_BIND(solid, groupsByName, b0GroupsByName);
    KV_BIND(solid, figPointsAdmitted, [] { return PointPickAllowed == 1 ? int32_t{1} : int32_t{0}; });
    a8SetSolidServices(&solid);

    MenusServices menus = bnMenusServices();
    KV_BIND(menus, restoreLayerPanel, b0RestoreLayerPanel);
    bnSetMenusServices(&menus);

    ShellServices shell = shellServices();
    KV_BIND(shell, cwResetSheetState, cwResetSheetState);
    KV_BIND(shell, b0LayerSample, b0LayerSample);
    setShellServices(&shell);

    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, clearTemporarySelection, b0SelClearTemporary);
    kv::db::setFigureServices(&figures);

    EditServices edit = b0EditServices();
    KV_BIND(edit, a7SharedMembers, a7SharedMembers);
    b0SetEditServices(&edit);
}

}  // namespace klvstart
