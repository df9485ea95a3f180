// Binds the third share of model display into the shell's, the view core's,
// the edit inputs' and the layer commands' tables.
#include "displayjournal.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "db/services.h"
#include "edit/inputservices.h"
#include "figset/services.h"
#include "edit/windows.h"
#include "layers/services.h"
#include "shell/services.h"
#include "shell/sessionparts.h"
#include "view/dispoverlay.h"
#include "view/basegroup.h"
#include "view/convert.h"
#include "view/dispundo.h"
#include "view/gpywalk.h"
#include "view/highlight.h"
#include "view/hlremove.h"
#include "view/repaint.h"
#include "view/table.h"
#include "view/tempdisp.h"
#include "view/services.h"
#include "view/viewgeom.h"
#include "view/winindex.h"

namespace klvstart {

namespace {

// The edit inputs move an outline by id alone; a move the overlay cannot
// shift exactly is rebuilt from the stream the outline was added with.
std::map<int32_t, std::vector<double>>& outlines()
{
    // Built on the first call and then shared by the add, erase, move and free entries bound
    // below, which have no captures to carry state in. The key is the overlay id.
    static std::map<int32_t, std::vector<double>> kept;
    return kept;
}

// Files a private copy of the stream under the new id, so a later move does not depend on the
// caller's buffer. The status is tested first, so *id is read only after a successful add; an id
// of 0, a null stream or a count of 0 or less files nothing. If an id comes round again, its old
// stream is replaced.
int32_t addOutline(const double* stream, int32_t words, int32_t* id)
{
    const int32_t st = aoOverlayAdd(stream, words, id);
    if (st == 0 && *id != 0 && stream && words > 0) outlines()[*id].assign(stream, stream + words);
    return st;
}

void eraseOutline(int32_t id)
{
    // Erasing an id that has no kept stream does nothing to the map, and the overlay call below is
    // made either way.
    outlines().erase(id);
    aoOverlayErase(id);
}

void moveOutlineAnew(int32_t id, const double* vector)
{
    // An id without a kept stream ends the move here without any report, since there is nothing to
    // rebuild from. The lookup uses find because operator[] would file an empty stream for an
    // unknown id.
    const auto it = outlines().find(id);
    if (it == outlines().end() || it->second.empty()) return;
    // The size is counted in doubles, the same unit as words in addOutline: an outline added with
    // 12 words is passed on with 12.
    aordp2(it->second.data(), static_cast<int32_t>(it->second.size()), id, vector);
}

}  // namespace

void bindDisplayJournal()
{
    ShellServices shell = shellServices();
    KV_BIND(shell, aoundo, [](int32_t direction, int32_t* words, int32_t n) { aoundo(direction, words, n); });
    KV_BIND(shell, aleadt, aleadt);
    setShellServices(&shell);

    ViewServices view = awViewServices();
    KV_BIND(view, aordw, [](int32_t n) { aordw(n); });
    KV_BIND(view, registerCells, b0hgu2);
    KV_BIND(view, isCommentFig, b1IsCommentFig);
    KV_BIND(view, aohlrd, [](int32_t key) { aohlrd(&key, 1); });
    KV_BIND(view, tempFigure, AODPP1);
    KV_BIND(view, tempFigureDown, [](int32_t id) { aoDelRegTemp(&id, 1); });
    KV_BIND(view, hlOverlay,
            [](int32_t w, int32_t id, int32_t overlay, int32_t type) { aoHighlightOverlay(w, id, overlay, type); });
    KV_BIND(view, aoCutMembersSplit, aoCutMembersSplit);
    awSetViewServices(&view);
    // The base figure group drawn again at the new scale for every window.
    aoSetBaseRebuild(
        [](int32_t w, int32_t word8, int32_t record, int32_t word10) { aobdsp(w, word8, record, word10, 11); });

    // This getter returns a pointer, so it is dereferenced to get a local copy to change; it must
    // not be null by the time this runs.
    FigSetServices figset = *apGetFigSetServices();
    KV_BIND(figset, aoConvert,
            [](const double* records, int32_t words, double* buffer, int32_t capacity, int32_t* written) -> int32_t {
                // Callers of the entry cannot choose the first argument; it is fixed at 0 here.
                return aoConvert(0, records, words, buffer, capacity, written);
            });
    apSetFigSetServices(&figset);

    FigureServices figures = kv::db::figureServices();
    // One entry serves both directions: any nonzero on goes to aohls, 0 goes to aohlr, with the
    // same ids and count.
    KV_BIND(figures, highlight, [](const int32_t* ids, int32_t n, int32_t on) {
        if (on) aohls(ids, n);
        else aohlr(ids, n);
    });
    kv::db::setFigureServices(&figures);

    LayerServices layers = b0LayerServices();
    KV_BIND(layers, aoElemDispKeys, aoElemDispKeys);
    b0SetLayerServices(&layers);

    EditInputServices edit = b0EditInputServices();
    KV_BIND(edit, aoTempShow, aoTempShow);
    KV_BIND(edit, aoTempShowPreview, aoTempShowPreview);
    KV_BIND(edit, aoTempReplacePreview, [](int32_t id, const double* stream, int32_t words) -> int32_t {
        return aoTempReplacePreview(stream, words, &id);
    });
    KV_BIND(edit, aodelp, aodelp);
    KV_BIND(edit, aoGetOverlayMode, [] {
        int32_t mode = 0;
        aoGetOverlayMode(&mode);
        return mode;
    });
    KV_BIND(edit, aosdmd, [](int32_t mode) { aosdmd(mode); });
    // Add, erase, move and free work on the same map and have to stay bound as a set. With
    // aoOverlayAdd bound directly the map would stay empty, and moveOutlineAnew would return
    // without moving anything.
    KV_BIND(edit, aoOverlayAdd, addOutline);
    KV_BIND(edit, aoOverlayErase, eraseOutline);
    KV_BIND(edit, aordp2, moveOutlineAnew);
    // The items of an overlay already taken off the screen.
    KV_BIND(edit, aoOverlayFree, [](int32_t id) {
        // Without this the stream would outlive the overlay's items, and a later move of the id
        // would still reach aordp2.
        outlines().erase(id);
        aoimgc(id);
    });
    KV_BIND(edit, aordel, aordel);
    KV_BIND(edit, aormv, aormv);
    KV_BIND(edit, aodptz, aodptz);
    KV_BIND(edit, aodptzAll, [](const double* placement, const int32_t* ids, int32_t n, int32_t* list) -> int32_t {
        return aodptz(0, placement, ids, n, list);
    });
    KV_BIND(edit, aodptzDel, aodptzDel);
    KV_BIND(edit, aohlr0, aohlr0);
    KV_BIND(edit, aohlrd, [](int32_t number) { aohlrd(&number, 1); });
    b0SetEditInputServices(&edit);
}

}  // namespace klvstart
