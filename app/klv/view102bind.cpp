// Binds the window settings and drawing-scale dialogs, the key-in table and
// the work planes of the creation dialog and of faces and guide lines (their
// B1TOOL tools are in the shell's tool switch).
#include "view102bind.h"

#include "input/coordbar.h"
#include "input/coordkeyin.h"
#include "input/height.h"
#include "input/services.h"
#include "input/snaprecord.h"
#include "layers/sheet.h"
#include "shell/services.h"
#include "view/inputpanels.h"
#include "view/planeinput.h"
#include "view/services.h"
#include "view/windialog.h"

namespace klvstart {

void bindView102()
{
    ViewServices view = awViewServices();
    KV_BIND(view, cwSetSheetDrawScale, cwSetSheetDrawScale);
    KV_BIND(view, keyinTableClose, aqKeyInTableClose);
    KV_BIND(view, snapStream, [](const double** words, int32_t* length) {
        const SnapStream* b = aqSnapBuffer();
        *words = b ? b->words : nullptr;
        *length = b && b->words ? b->length : 0;
    });
    KV_BIND(view, planeAdjust, aqPlaneAdjust);
    KV_BIND(view, coordToolbarShow, aqCoordToolbar);
    KV_BIND(view, coordToolbarHide, aqCoordToolbarHide);
    KV_BIND(view, coordMarkErase, aqOriginMarkErase);
    awSetViewServices(&view);

    ShellServices shell = shellServices();
    KV_BIND(shell, bwOpenCoordPanel, [] { bwKeyinTableOpen(); });
    KV_BIND(shell, bwGetTempLinePoints, bwGetTempLinePoints);
    setShellServices(&shell);

    InputServices input = aqInputServices();
    // The key-in table's switch is the point input's read-out mode: the
    // table (1), none (0), the status bar while the table is not defined (-1).
    KV_BIND(input, keyInTableMode, [] { return bwKeyinTableShown; });
    KV_BIND(input, setKeyInTableMode, [](int32_t mode) { bwKeyinTableShown = mode; });
    KV_BIND(input, bwGetGuideTrack, [] {
        int32_t value = 0;
        bwGetGuideTrack(&value);
        return value;
    });
    KV_BIND(input, bwSetGuideTrack, bwSetGuideTrack);
    aqSetInputServices(&input);
}

}  // namespace klvstart
