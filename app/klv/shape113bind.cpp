// Binds the curve-editing sub-commands into the edit command's table.
#include "shape113bind.h"

#include "edit/services.h"
#include "shape/edits.h"

namespace klvstart {

void bindShapeEdits()
{
    EditServices e = b0EditServices();
    e.b0bcut = b0bcut;
    e.b0cut = b0cut;
    e.B0TRM = B0TRM;
    e.B0CNER = B0CNER;
    e.B0MMEN = B0MMEN;
    e.B0LNK = B0LNK;
    b0SetEditServices(&e);
}

}  // namespace klvstart
