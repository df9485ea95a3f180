// The model display's entries the view core answers itself: the highlight
// and its lists, the override store, the damage repaint, the class test,
// the stored element boxes and the display hooks; and the display's boxes
// and array words in the graphics' table; the element boxes, cut groups and
// group redisplay, and the figure store's element box and part groups.
#include "internal.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db/services.h"
#include "graphics/services.h"
#include "hlwaz/latebound.h"
#include "view/attrset.h"
#include "view/brepbox.h"
#include "view/dispjournal.h"
#include "view/dispoverlay.h"
#include "view/dispswitch.h"
#include "view/drawmode.h"
#include "view/edgeface.h"
#include "view/elembox.h"
#include "view/gpywalk.h"
#include "view/keyset.h"
#include "view/listdel.h"
#include "view/partgroups.h"
#include "view/erase.h"
#include "view/highlight.h"
#include "view/keyremove.h"
#include "view/overlap.h"
#include "view/listbuild.h"
#include "view/partial.h"
#include "view/rectquery.h"
#include "view/redraw.h"
#include "view/removal.h"
#include "view/repaint.h"
#include "view/services.h"
#include "view/targets.h"

namespace kv::view {

namespace {

// The window's damage boxes repainted from its lists; 1 when it needs a
// whole repaint instead.
int32_t repaintDamage(int32_t w)
{
    const float* boxes = nullptr;
    const int32_t words = awDamageState(w, &boxes);
    if (words <= 0 || !boxes) return 1;
    return aopstb(w, boxes, words, nullptr, 0);
}

// The layer display's override records come as 32-bit words, two a word.
int32_t internInts(int32_t* number, const int32_t* attrs, int32_t n)
{
    const int32_t words = n > 0 ? n / 2 : 0;
    std::vector<double> stream(static_cast<size_t>(words) + 1, 0.0);
    if (words > 0) std::memcpy(stream.data(), attrs, static_cast<size_t>(words) * 8);
    *number = 0;
    return aoAttrSetIntern(number, stream.data(), words);
}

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

}  // namespace

void startDisplay()
{
    ViewServices view = awViewServices();
    KV_BIND(view, aohlsw, aohlsw);
    KV_BIND(view, aopstb, repaintDamage);
    KV_BIND(view, aoClassShown, aoClassShown);
    // Windows repaint from their display lists.
    KV_BIND(view, repaint, [](int32_t w) { aoRepaint(w); });
    KV_BIND(view, aordd, aordd);
    // The box fill reads the boxes the build stored until point input binds
    // the element boxes of its own.
    const auto unbound = kv::lateNames(kv::unboundEntries(view));
    auto open = [&](const char* name) { return std::find(unbound.begin(), unbound.end(), name) != unbound.end(); };
    if (open("elemBoxWin")) KV_BIND(view, elemBoxWin, aoStoredBoxWin);
    if (open("elemBoxShown")) KV_BIND(view, elemBoxShown, aoStoredBoxShown);
    // The selection highlight and its lists, the override store and the
    // element's box in a view.
    KV_BIND(view, aledst0, aledst0);
    KV_BIND(view, aoAttrSetStore, internInts);
    KV_BIND(view, aoSetAttrSet, aoAttrSetAssign);
    KV_BIND(view, aoAttrSetGet, [](int32_t w, int32_t key) {
        int32_t slot = 0;
        aoAttrSetGet(w, key, &slot);
        return slot;
    });
    KV_BIND(view, attrSetRead, aoAttrSetRead);
    KV_BIND(view, selHlList, aoHighlightList);
    KV_BIND(view, aohls0, aohls0);
    KV_BIND(view, aohls0Pairs, aohls0Colour);
    KV_BIND(view, getHighlightMode, [] {
        int32_t mode = 1;
        aoGetHighlightMode(&mode);
        return mode;
    });
    KV_BIND(view, setHighlightMode, aoSetHighlightMode);
    KV_BIND(view, aoqdpr, aoqdpr);
    KV_BIND(view, elemViewBox, aqElemViewBox);
    // Element boxes. The conversion asks a figure's box with 0 in the
    // element-key place; the stored box of the conversion is the union of
    // the stored boxes of the parts a figure places.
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

    // The figure store's element box, and the part groups the layer
    // display's switches refresh.
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, elementBox, aqElemBoxA);
    KV_BIND(figures, partGroupRefresh, [](int32_t w, int32_t id) {
        int32_t entry[5] = {id, 0, 0, 0, 0}, found = 0;
        aoIdxLookupAny(1, w, id, entry, &found);
        if (!found) entry[0] = id;
        aovsbbCollect(w, entry, 1);
    });
    // The model display's element index, removals, overlay batching and
    // whole-window repaint marks.
    KV_BIND(figures, overlayGraphics, [](int32_t on) { aosdmd(on != 0 ? 1 : 0); });
    KV_BIND(figures, displayRemove, aoDelDispRecs);
    KV_BIND(figures, indexEntry, indexEntry);
    KV_BIND(figures, indexPut, indexPut);
    KV_BIND(figures, markRepaint, [](int32_t window) { awAddDamageBoxes(window, 0, nullptr, -1); });
    kv::db::setFigureServices(&figures);

    AoDisplayHooks hooks{};
    aoGetDisplayHooks(&hooks);
    KV_BIND(hooks, elemDisplay, aoElemDisplayHook);
    KV_BIND(hooks, brepx, aoBrepx);
    aoSetDisplayHooks(&hooks);
    aodpkdSetMemMsg(1);

    GraphicsServices graphics = graphicsServices();
    KV_BIND(graphics, aoVisibleBox, aoVisibleBox);
    KV_BIND(graphics, arrayDisplayWords, aoArrayDisplayWords);
    setGraphicsServices(&graphics);
}

}  // namespace kv::view
