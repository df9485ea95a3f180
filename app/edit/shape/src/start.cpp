// The start of the shape edits: the curve-editing sub-commands, the
// clipboard copy and paste, the face reversal, the material pick-up, the
// face slope and fold and the image-plane edit go into the edit command's
// table.
#include "shape/start.h"

#include "edit/services.h"
#include "hlwaz/latebound.h"
#include "shape/clipboard.h"
#include "shape/crossings.h"
#include "shape/edits.h"
#include "shape/faces.h"
#include "shape/faceslope.h"
#include "shape/imageplane.h"

namespace kv::shape {

void start()
{
    EditServices e = b0EditServices();
    KV_BIND(e, b0bcut, b0bcut);
    KV_BIND(e, b0cut, b0cut);
    KV_BIND(e, B0TRM, B0TRM);
    KV_BIND(e, B0CNER, B0CNER);
    KV_BIND(e, B0MMEN, B0MMEN);
    KV_BIND(e, B0LNK, B0LNK);
    KV_BIND(e, b0ccpy, b0ccpy);
    KV_BIND(e, b0cpst, b0cpst);
    KV_BIND(e, b0rvpl, b0rvpl);
    KV_BIND(e, B0ZHPZ, b0ZhpzPick);
    KV_BIND(e, B0MENKEI, B0MENKEI);
    KV_BIND(e, B0MENORI, B0MENORI);
    // The edit command hands over the first selected figure and has no use
    // for the one picked outside the plane.
    KV_BIND(e, b0TPlanEdit, [](int32_t number, int32_t* window, int32_t* event) {
        int32_t figure = number, picked = 0;
        return b0TPlanEdit(&figure, window, event, &picked);
    });
    b0SetEditServices(&e);
}

}  // namespace kv::shape
