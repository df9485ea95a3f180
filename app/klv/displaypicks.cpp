// The view core's saved window contents with their highlights, the
// highlight restore and the part groups in the shell's table: neither
// library links the other.
#include "displaypicks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "displaybind.h"
#include "shell/screenblocks.h"
#include "shell/services.h"
#include "view/highlight.h"
#include "view/partgroups.h"

namespace klvstart {

namespace {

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

// The index part of a window's saved contents with the highlights of the
// window's list and of the every-window list.
int32_t winContents(int32_t w, WinContents* contents)
{
    if (const int32_t s = shellWinContents(w, contents)) return s;
    contents->highlights.clear();
    appendHighlights(w, w, contents);
    appendHighlights(w, 0, contents);
    return 0;
}

}  // namespace

void bindDisplayPicks()
{
    // The screen save's window contents with their highlight items, and the
    // selection highlight's restore.
    ShellServices shell = shellServices();
    KV_BIND(shell, aoWinContents, winContents);
    KV_BIND(shell, aoSetHighlight, aoSetHighlight);
    // Part groups follow the layers of the part-structure window and the
    // layer display's switches.
    KV_BIND(shell, aoIdxPartLayers, aoIdxPartLayers);
    KV_BIND(shell, aoPartGroupsRefresh, aovsbbCollect);
    setShellServices(&shell);
}

}  // namespace klvstart
