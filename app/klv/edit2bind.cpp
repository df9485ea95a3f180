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
    s.b0PickLoop = b0PickLoop;
    s.b0SelClear = b0SelClear;
    s.b0SelRemove = [](int32_t number) { b0SelRemove(number); };
    s.b0SelAddKeys = [](const int32_t* numbers, int32_t n) { b0SelAddKeys(numbers, n); };
    s.b0ClearSavedSelection = b0ClearSavedSelection;
    s.b0SelectionInit = [] { b0SelectionInit(); };
    s.b0SelectionFree = b0SelectionFree;
    s.b0FreeEditBuffer = b0FreeEditBuffer;
    setShellServices(&s);

    FigureServices f = kv::db::figureServices();
    f.clearSavedSelection = b0ClearSavedSelection;
    kv::db::setFigureServices(&f);

    InputServices in = aqInputServices();
    in.b0DropMoving = b0DropMoving;
    aqSetInputServices(&in);

    // The drag preview in every window is the model display's moved-element
    // preview list.
    EditInputServices e = b0EditInputServices();
    e.aodptzAll = [](const double* placement, const int32_t* numbers, int32_t n, int32_t* id) {
        if (*id != 0) aoDelMovePreview(*id);
        int32_t list = 0;
        aodptzAll(placement, numbers, n, &list);
        *id = list;
        return list != 0 ? int32_t{0} : int32_t{1};
    };
    e.aodptzDel = [](int32_t id) { aoDelMovePreview(id); };
    b0SetEditInputServices(&e);
}

}  // namespace klvstart
