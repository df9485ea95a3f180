// Binds the line of the right-button gesture.
#include "gesturebind.h"

#include "view/gestureline.h"
#include "view/services.h"

namespace klvstart {

void bindGestureLine()
{
    ViewServices view = awViewServices();
    view.gestureLine = awGestureLine;
    awSetViewServices(&view);
}

}  // namespace klvstart
