// Binds the line of the right-button gesture.
#include "gesturebind.h"

#include "view/gestureline.h"
#include "view/services.h"

namespace klvstart {

void bindGestureLine()
{
    ViewServices view = awViewServices();
    KV_BIND(view, gestureLine, awGestureLine);
    awSetViewServices(&view);
}

}  // namespace klvstart
