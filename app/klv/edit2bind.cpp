// Binds the selection list, the pick loop and the drag set of the edit
// inputs into the tables that wait for them.
#include "edit2bind.h"

#include "db/services.h"
#include "edit/editinput.h"
#include "edit/inputservices.h"
#include "edit/selection.h"
#include "input/services.h"
#include "shell/services.h"
#include "view/removal.h"

namespace klvstart {

void bindEditInput()
{
    ShellServices s = shellServices();
    KV_BIND(s, b0PickLoop, b0PickLoop);
    KV_BIND(s, b0SelClear, b0SelClear);
    KV_BIND(s, b0SelRemove, [](int32_t number) { b0SelRemove(number); });
    KV_BIND(s, b0SelAddKeys, [](const int32_t* numbers, int32_t n) { b0SelAddKeys(numbers, n); });
    KV_BIND(s, b0ClearSavedSelection, b0ClearSavedSelection);
    KV_BIND(s, b0SelectionInit, [] { b0SelectionInit(); });
    KV_BIND(s, b0SelectionFree, b0SelectionFree);
    KV_BIND(s, b0FreeEditBuffer, b0FreeEditBuffer);
    setShellServices(&s);

    FigureServices f = kv::db::figureServices();
    KV_BIND(f, clearSavedSelection, b0ClearSavedSelection);
    kv::db::setFigureServices(&f);

    InputServices in = aqInputServices();
    KV_BIND(in, b0DropMoving, b0DropMoving);
    aqSetInputServices(&in);
}

}  // namespace klvstart
