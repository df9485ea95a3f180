// Binds the display conversion: the shell's extension hook for part figures,
// and the conversion's routines where other tables reach them.
#include "convertbind.h"

#include "shell/hooks.h"
#include "view/override.h"
#include "view/services.h"

namespace klvstart {

void bindConversion()
{
    ViewServices view = awViewServices();
    // The hook answers as absent itself when no user library provides it.
    view.dispGetZukei = hook_Disp_GetZukei;
    view.aoElemColour = aoElemColour;
    awSetViewServices(&view);
}

}  // namespace klvstart
