// Binds the third share of model display into the shell's, the view core's,
// the edit inputs' and the layer commands' tables.
#include "disp67bind.h"

#include <algorithm>
#include <cstdint>

#include "edit/inputservices.h"
#include "edit/windows.h"
#include "layers/services.h"
#include "shell/services.h"
#include "shell/sessionparts.h"
#include "view/dispoverlay.h"
#include "view/dispundo.h"
#include "view/hlremove.h"
#include "view/table.h"
#include "view/tempdisp.h"
#include "view/services.h"
#include "view/viewgeom.h"
#include "view/winindex.h"

namespace klvstart {

// Each of the four tables is copied into a local, changed there and handed back whole, so entries
// not named here keep what earlier bindings put in them. Starting from an empty table instead
// would wipe those entries.
void bindModelDisplay67()
{
    ShellServices shell = shellServices();
    shell.aoundo = [](int32_t direction, int32_t* words, int32_t n) { aoundo(direction, words, n); };
    shell.aleadt = aleadt;
    setShellServices(&shell);

    ViewServices view = awViewServices();
    view.aordw = [](int32_t n) { aordw(n); };
    view.registerCells = b0hgu2;
    view.isCommentFig = b1IsCommentFig;
    view.aosetB = [](int32_t n, int32_t more, const int32_t* box) { aosetB(n, more, box); };
    view.aosetBTwin = [](int32_t n) { aosetBTwin(n); };
    // aohlrd takes a list and its length, so the single key goes in as a list of one. The pointer
    // is to the lambda's own parameter and is valid only during the call.
    view.aohlrd = [](int32_t key) { aohlrd(&key, 1); };
    // aogbox fills seven doubles and the box is the last six: record[1] lands in box[0] and
    // record[6] in box[5], so the caller must provide room for six. Any nonzero status becomes 1
    // and leaves box untouched.
    view.displayBox = [](const double* stream, int32_t words, double* box) -> int32_t {
        double record[7];
        if (aogbox(stream, words, record) != 0) return 1;
        std::copy(record + 1, record + 7, box);
        return 0;
    };
    view.tempFigure = AODPP1;
    view.tempFigureDown = [](int32_t id) { aoDelRegTemp(&id, 1); };
    view.aodptz = [](int32_t w, const double* placement, const int32_t* ids, int32_t n, int32_t* list) {
        aodptz(w, placement, ids, n, list);
    };
    awSetViewServices(&view);

    LayerServices layers = b0LayerServices();
    layers.aoElemDispKeys = aoElemDispKeys;
    b0SetLayerServices(&layers);

    EditInputServices edit = b0EditInputServices();
    edit.aoTempShow = aoTempShow;
    edit.aoTempShowPreview = aoTempShowPreview;
    // The id moves from first argument to last and goes in as the address of a by-value parameter,
    // so a number written back through it would not reach the caller.
    edit.aoTempReplacePreview = [](int32_t id, const double* stream, int32_t words) -> int32_t {
        return aoTempReplacePreview(stream, words, &id);
    };
    edit.aodelp = aodelp;
    edit.aoGetOverlayMode = [] {
        int32_t mode = 0;
        aoGetOverlayMode(&mode);
        return mode;
    };
    edit.aosdmd = [](int32_t mode) { aosdmd(mode); };
    edit.aoOverlayAdd = aoOverlayAdd;
    edit.aoOverlayErase = aoOverlayErase;
    // The items of an overlay already taken off the screen.
    edit.aoOverlayFree = aoimgc;
    edit.aordel = aordel;
    edit.aormv = aormv;
    edit.aodptz = aodptz;
    // The same call as the entry above with its first argument fixed at 0; the status is passed
    // back.
    edit.aodptzAll = [](const double* placement, const int32_t* ids, int32_t n, int32_t* list) -> int32_t {
        return aodptz(0, placement, ids, n, list);
    };
    edit.aodptzDel = aodptzDel;
    edit.aohlr0 = aohlr0;
    edit.aohlrd = [](int32_t number) { aohlrd(&number, 1); };
    b0SetEditInputServices(&edit);
}

}  // namespace klvstart
