// Binds the figure edit dialog, its element list and its parameter panel
// into the edit commands' table.
#include "edit89bind.h"

#include "edit/classwalk.h"
#include "edit/editdialog.h"
#include "edit/services.h"
#include "figgen/params.h"

namespace klvstart {

void bindFigureDialog()
{
    EditServices e = b0EditServices();
    e.c7EditDialog = c7EditDialog;
    // The transform editor's class table, kept with the edit commands
    // until that editor lands.
    e.bqStructList = bqClassWalk;
    e.apParamPanel = apParamPanelShow;
    b0SetEditServices(&e);
}

}  // namespace klvstart
