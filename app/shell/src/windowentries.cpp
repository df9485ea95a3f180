// The screen information's size of a window environment in the shell's
// table, the drawing slots the figure store asks for and the relation
// table's root list in the menus'.
#include <cstdint>

#include "db/services.h"
#include "hlwaz/latebound.h"
#include "menus/native.h"
#include "menus/services.h"
#include "shell/namedroots.h"
#include "shell/slots.h"
#include "shell/start.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/modal.h"
#include "window/winops.h"

namespace kv::shell {

void startWindowEntries()
{
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, currentDrawingSlot, b1CurrentSlot);
    KV_BIND(figures, slotDatabase, b1SlotDbId);
    kv::db::setFigureServices(&figures);

    // The relation table tool starts from an empty root.
    MenusServices menus = bnMenusServices();
    KV_BIND(menus, rootList, b1RootListStub);
    bnSetMenusServices(&menus);
}

}  // namespace kv::shell
