// Entries left on their defaults although their owners are built: the view
// core binds a window and tells the renderer its draw state, dimension,
// sheet mode, style byte, kind-4 flag, colour lists, scale pair and view
// rotation, and takes frame borders off and finds the main frame through the
// window layer; the shell
// reaches the renderer's mark-list switch, the view layer's start flag, the
// database layer's close, shutdown and record-layout steps and the menus'
// script suspension; the view core requests the menus' command mode.
#include "renderwords.h"

#include <cstdint>

#include "db/altsets.h"
#include "db/dbhelpers.h"
#include "db/fields.h"
#include "db/intfile.h"
#include "db/layoutcnv.h"
#include "graphics/render.h"
#include "layers/model.h"
#include "menus/menuwin.h"
#include "shell/services.h"
#include "shell/undo.h"
#include "view/services.h"
#include "view/table.h"
#include "window/frames.h"
#include "window/glstate.h"
#include "window/winops.h"

namespace klvstart {

void bindRenderWords()
{
    ViewServices view = awViewServices();
    KV_BIND(view, setDrawState, ajwSetDrawState);
    KV_BIND(view, setDimension, ajwSetDimension);
    KV_BIND(view, setStyleByte, ajwSetStyleByte);
    KV_BIND(view, setBackColourList, ajwSetBackColourList);
    // The pair is the line-width scale pair: the window's scale, and the
    // sheet window's for a sub-view (0: the display scale).
    KV_BIND(view, setScalePair, ajSetLineWidthScale);
    KV_BIND(view, mainFrame, myMainFrame);
    KV_BIND(view, setCommandMode, bnRequestMode);
    // The input loop stops when the journal moved past a command's mark.
    KV_BIND(view, journalMarkMoved, undo_watch_changed);
    awSetViewServices(&view);

    ShellServices shell = shellServices();
    KV_BIND(shell, ajGetMarkListSwitch, ajGetMarkListSwitch);
    KV_BIND(shell, ajSetMarkListSwitch, ajSetMarkListSwitch);
    KV_BIND(shell, ajSetUpdateSwitch, ajSetUpdateSwitch);
    KV_BIND(shell, awSetStartFlag, awSetStartFlag);
    // After a database's close its internal-file store is committed behind
    // the pages and dropped.
    KV_BIND(shell, b4AfterClose, [] { b4IntFileCommit(); });
    // (1, 1) to the newer layout on open, (-1, -1) back for a copy in the
    // older format.
    KV_BIND(shell, b4ConvertRecords, b4CnvLayout);
    // The database layer's two shutdown steps: the internal-file stores'
    // entry and name tables, and the attribute views' two image lists.
    KV_BIND(shell, b4ReleaseTables, [] { b4IntFileFreeTables(); });
    KV_BIND(shell, b4FreeBuffers, b0ReleaseImageLists);
    // The screen save records the ranged-lookup mode and its restore sets it.
    KV_BIND(shell, b4SetRangedMode, b4SetRangedMode);
    KV_BIND(shell, b4RangedMode, b4GetRangedMode);
    // A compaction re-points a copied part's users at the copy.
    KV_BIND(shell, a7RepointPartRef, a7SetMemberRef);
    KV_BIND(shell, bnSetRefreshFlag, bnSuspendScripts);
    // The redisplay after a curve-tolerance change walks the model's groups.
    KV_BIND(shell, b0TopEntries, [](int32_t* cursor, int32_t* records, int32_t room, int32_t* n) {
        return b0ModelLayerNew(records, room, n, cursor);
    });
    setShellServices(&shell);
}

}  // namespace klvstart
