// Built routines whose entries were still on their defaults after the other
// start routines: the figure store asks the model display for element-index
// entries, removals and overlay batching, the drawing slots for the open
// databases and the layers for attribute values; the shell pastes images
// through the database access; the layers reach the model display's target
// preparation.
#include "storedisplay.h"

#include <bit>
#include <cstdint>
#include <string>

#include "db/imagefigure.h"
#include "db/services.h"
#include "edit/services.h"
#include "layers/model.h"
#include "layers/services.h"
#include "layers/sheetview.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "view/dispjournal.h"
#include "view/dispoverlay.h"
#include "view/drawmode.h"
#include "view/keyremove.h"
#include "view/keyset.h"
#include "view/removal.h"
#include "view/table.h"
#include "view/targets.h"

namespace klvstart {
namespace {

// An element-index entry: key, 4, state flags, size as a float, set.
int32_t indexEntry(int32_t window, int32_t id, int32_t* flags)
{
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(window, id, entry, &found);
    if (found == 0) return 0;
    if (flags) *flags = entry[2];
    return 1;
}

int32_t indexPut(int32_t window, int32_t id, int32_t flags, float size)
{
    const int32_t entry[5] = {id, 4, flags, std::bit_cast<int32_t>(size), 0};
    return aoIdxPutAll(window, entry, 1) == 0 ? 0 : 1;
}

// The ids leave the key index of every view window of the current drawing,
// and each window's sheet-view parameters are stored again without them.
void keyIndexRemove(const int32_t* ids, int32_t n)
{
    if (ids == nullptr || n <= 0) return;
    int32_t batch[10], count = 0, cursor = 0;
    // 100 windows at most: the walk cannot run on.
    for (int round = 0; round < 20; ++round) {
        awEnumWins14(batch, 10, &count, &cursor);
        for (int32_t k = 0; k < count && k < 10; ++k) {
            aledst0(batch[k], ids, n, 1);
            cwResolveWinSheet(0, batch[k]);
        }
        if (cursor == 0) break;
    }
}

}  // namespace

void bindStoreDisplay()
{
    FigureServices figures = kv::db::figureServices();
    // Entry 1 of the open databases is drawing slot 1's.
    KV_BIND(figures, openDbEntry, b1SlotDbId);
    KV_BIND(figures, overlayGraphics, [](int32_t on) { aosdmd(on != 0 ? 1 : 0); });
    KV_BIND(figures, displayRemove, aoDelDispRecs);
    KV_BIND(figures, keyIndexRemove, keyIndexRemove);
    KV_BIND(figures, indexEntry, indexEntry);
    KV_BIND(figures, indexPut, indexPut);
    KV_BIND(figures, markRepaint, [](int32_t window) { awAddDamageBoxes(window, 0, nullptr, -1); });
    KV_BIND(figures, setAttributeValue, b0CellSetOp);
    kv::db::setFigureServices(&figures);

    // The edit commands take a changed figure's display records down before
    // the figure is drawn again.
    EditServices edit = b0EditServices();
    KV_BIND(edit, aoDelDispRecs, aoDelDispRecs);
    b0SetEditServices(&edit);

    ShellServices shell = shellServices();
    KV_BIND(shell, b0gimgTwin, b0gimgTwin);
    KV_BIND(shell, b0gimgFile, [](const char* path, int32_t length) {
        const std::string file(path ? path : "", path && length > 0 ? static_cast<size_t>(length) : 0);
        return b0gimgFile(file.c_str());
    });
    setShellServices(&shell);

    LayerServices layers = b0LayerServices();
    KV_BIND(layers, aoDispPrepare, [](int32_t element) { aoDispPrepare(element); });
    b0SetLayerServices(&layers);
}

}  // namespace klvstart
