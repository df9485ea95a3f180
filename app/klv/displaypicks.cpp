// Binds the display's pick feed, the selection highlight of the edit inputs
// and the element boxes.
#include "displaypicks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "db/services.h"
#include "edit/inputservices.h"
#include "input/services.h"
#include "shell/screenblocks.h"
#include "shell/services.h"
#include "view/boxcache.h"
#include "view/elembox.h"
#include "view/gpywalk.h"
#include "view/highlight.h"
#include "view/keyset.h"
#include "view/listdel.h"
#include "view/partgroups.h"
#include "view/pickfeed.h"
#include "view/services.h"

namespace klvstart {

namespace {

// The pick reads top-level entries from word 0 and finds each entry's
// records at its word 1 counted from the same start, while the box buffer
// keeps its directory behind the records of key -1: the pick gets the view
// core's copy with the directory first.
int32_t boxBuffer(int32_t w, const int32_t** words, int32_t* length, int32_t* topWords)
{
    return kvview::boxCachePickCopy(w, words, length, topWords);
}

// The index part of a window's saved contents comes from the entry bound
// before; the highlights of the window's list and of the every-window list
// go with it.
using WinContentsEntry = int32_t (*)(int32_t, WinContents*);
WinContentsEntry& indexContents()
{
    static WinContentsEntry wrapped = nullptr;
    return wrapped;
}

void appendHighlights(int32_t w, int32_t list, WinContents* contents)
{
    std::vector<int32_t> pairs(256);
    int32_t n = 0;
    if (aoHighlightList(list, pairs.data(), static_cast<int32_t>(pairs.size()), &n) == 1) {
        pairs.resize(static_cast<size_t>(n));
        if (aoHighlightList(list, pairs.data(), n, &n) != 0) return;
    }
    for (int32_t i = 0; i + 1 < n; i += 2)
        contents->highlights.push_back(
            {pairs[size_t(i)], {aoHighlightItemWord(pairs[size_t(i) + 1], list == 0 ? 0 : w)}});
}

int32_t winContents(int32_t w, WinContents* contents)
{
    if (const int32_t s = indexContents()(w, contents)) return s;
    contents->highlights.clear();
    appendHighlights(w, w, contents);
    appendHighlights(w, 0, contents);
    return 0;
}

}  // namespace

void bindDisplayPicks()
{
    InputServices input = aqInputServices();
    KV_BIND(input, aoBoxBuffer, boxBuffer);
    KV_BIND(input, aoElemGeometry, aoElemGeomWin);
    KV_BIND(input, aoElemEntries, aoElemRecordsIn);
    aqSetInputServices(&input);

    // Element boxes. The conversion asks a figure's box with 0 in the
    // element-key place; the stored box of the conversion is the union of
    // the stored boxes of the parts a figure places.
    ViewServices view = awViewServices();
    KV_BIND(view, bggbx0, [](int32_t figure, int32_t, double* box) { return bggbx0(figure, 0, box); });
    KV_BIND(view, storedBox, aqPartsBox);
    // A cut group's members: view code -6, and -1 for the second form.
    KV_BIND(view, aoCutMembers, aoCutMembers);
    KV_BIND(view, aoCutMembersB, aoCutMembersB);
    // The display journal's replay: a group shown again (kind 13's undo of
    // 12) and part groups after an entry swap (mode 0, the collecting form)
    // or an override change (mode 1, members in full).
    KV_BIND(view, aoGroupRedisplay, aoGroupRedisplay);
    awSetViewServices(&view);
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, elementBox, aqElemBoxA);
    kv::db::setFigureServices(&figures);
    EditInputServices edit = b0EditInputServices();
    KV_BIND(edit, bgvbox, [](int32_t window, int32_t number, double* box) {
        float view[6];
        const int32_t s = bgvbox(window, number, view);
        if (s == 0) std::copy(view, view + 6, box);
        return s;
    });
    KV_BIND(edit, aqElemBoxWin, aqElemBoxWin);
    KV_BIND(edit, aqElemBoxB, aqElemBoxB);
    b0SetEditInputServices(&edit);

    // The selection highlight: the edit inputs' requests, the screen save
    // and restore, and the switch a function change holds.
    EditInputServices highlight = b0EditInputServices();
    KV_BIND(highlight, aohlsd, aohlsd);
    KV_BIND(highlight, aohlsdColour, aohlsdColour);
    b0SetEditInputServices(&highlight);
    ShellServices shell = shellServices();
    KV_CHAIN(shell, aoWinContents, indexContents(), winContents);
    KV_BIND(shell, aoSetHighlight, aoSetHighlight);
    setShellServices(&shell);
    ViewServices suspend = awViewServices();
    awSetViewServices(&suspend);

    // Part groups follow the layers of the part-structure window and the
    // layer display's switches.
    ShellServices parts = shellServices();
    KV_BIND(parts, aoIdxPartLayers, aoIdxPartLayers);
    KV_BIND(parts, aoPartGroupsRefresh, aovsbbCollect);
    setShellServices(&parts);
    FigureServices refresh = kv::db::figureServices();
    KV_BIND(refresh, partGroupRefresh, [](int32_t w, int32_t id) {
        int32_t entry[5] = {id, 0, 0, 0, 0}, found = 0;
        aoIdxLookupAny(1, w, id, entry, &found);
        if (!found) entry[0] = id;
        aovsbbCollect(w, entry, 1);
    });
    kv::db::setFigureServices(&refresh);
}

}  // namespace klvstart
