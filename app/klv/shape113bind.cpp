// Binds the curve-editing sub-commands, the clipboard copy and paste, the
// face reversal, the material pick-up and the face slope and fold into the
// edit command's table.
#include "shape113bind.h"

#include "edit/services.h"
#include "shape/clipboard.h"
#include "shape/edits.h"
#include "shape/faces.h"
#include "shape/faceslope.h"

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
    e.b0ccpy = b0ccpy;
    e.b0cpst = b0cpst;
    e.b0rvpl = b0rvpl;
    e.B0ZHPZ = b0ZhpzPick;
    e.B0MENKEI = B0MENKEI;
    e.B0MENORI = B0MENORI;
    b0SetEditServices(&e);
}

}  // namespace klvstart
