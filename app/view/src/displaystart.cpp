// The model display's entries the view core answers itself: the stored
// element boxes, the registered temporaries and the display hooks; the
// display's boxes and array words in the graphics' table; and the figure
// store's element box and part groups.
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
#include "view/basegroup.h"
#include "view/boxcache.h"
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
#include "view/hlremove.h"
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
#include "view/tempdisp.h"
#include "view/winindex.h"
#include "db/figureread.h"
#include "db/stream.h"
#include "solid/services.h"
#include "view/boxes.h"
#include "view/geometry.h"
#include "view/members.h"
#include "view/override.h"
#include "view/repr.h"
#include "view/table.h"
#include "forms/painting.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "view/memlimits.h"
#include "view/register.h"
#include "view/subst.h"
#include "window/glformat.h"

namespace kv::view {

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

// The first words of the record that represents an element in a view
// function (a value above 10000 names window value - 10000 and takes its
// function): 0; 2 no representing record, or one shorter than words.
int32_t recordByView(int32_t, int32_t element, int32_t view, double* buffer, int32_t words)
{
    int32_t function = view;
    if (view > 10000) function = awWinFunc(view - 10000);
    if (function > 1000) function -= 1000;
    int32_t used = 0, rec = 0;
    const int32_t r = aoReprRecord(element, function, &used, &rec);
    if ((r != 0 && r != 1) || rec <= 0 || words <= 0) return 2;
    std::vector<double> figure(size_t(words) + 4000);
    int32_t length = 0, cursor = 0;
    const int32_t read = a7ReadFigure(rec, figure.data(), int32_t(figure.size()), &length, &cursor);
    if ((read != 0 && read != 1) || length < words) return 2;
    std::memcpy(buffer, figure.data(), size_t(words) * 8);
    return 0;
}

// The display geometry of an element for a view, all its pieces in one
// buffer: 0; 1 the buffer cannot hold them; else the conversion's status.
int32_t geometryByView(int32_t element, int32_t view, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    int32_t state = 0, total = 0;
    do {
        int32_t key = 0, n = 0;
        const int32_t st = aoElemGeomByView(element, view, &key, buffer + total, capacity - total, &n, &state);
        if (st != 0) {
            if (state != 0) aoReleaseTempRecs();
            return st;
        }
        total += n;
        if (state != 0 && total >= capacity) {
            aoReleaseTempRecs();
            return 1;
        }
    } while (state != 0);
    *words = total;
    return 0;
}

int32_t solidList(int32_t mode, int32_t kind, int32_t window, int32_t* entries, int32_t capacity, int32_t* count,
                  int32_t* cursor)
{
    alesst(mode, kind, window, entries, capacity, count, cursor);
    return 0;
}

int32_t solidListAll(int32_t list, int32_t* elements, int32_t capacity, int32_t* count, int32_t* cursor)
{
    aoIdxListAll(list, elements, capacity, count, cursor);
    return 0;
}

// Filter 6 of the listings: records of the named-set types.
int32_t namedSetRecord(int32_t key)
{
    int32_t db = 0;
    m_a4qvcb(&db);
    return db != 0 && key > 0 && m_a4vc(key) != 0 && m_a4gcc(key) >= 10000000 ? 1 : 0;
}

}  // namespace

void startDisplay()
{
    aoIdxSetNamedSetTest(namedSetRecord);

    SolidServices solid = kv::solid::services();
    KV_BIND(solid, aoElemRecordByView, recordByView);
    KV_BIND(solid, aoElemGeomByView, geometryByView);
    KV_BIND(solid, alesst, solidList);
    KV_BIND(solid, aoIdxListAll, solidListAll);
    a8SetSolidServices(&solid);
    // The base figure group drawn again at the new scale for every window.
    aoSetBaseRebuild(
        [](int32_t w, int32_t word8, int32_t record, int32_t word10) { aobdsp(w, word8, record, word10, 11); });

    // The figure store's element box, and the part groups the layer
    // display's switches refresh.
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, elementBox, aqElemBoxA);
    // The figure store turns the display journal off around its own work.
    KV_BIND(figures, setNoJournal, aoSetNoJournal);
    KV_BIND(figures, highlight, [](const int32_t* ids, int32_t n, int32_t on) {
        if (on) aohls(ids, n);
        else aohlr(ids, n);
    });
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

    aodpkdSetMemMsg(1);

    GraphicsServices graphics = graphicsServices();
    KV_BIND(graphics, aoVisibleBox, aoVisibleBox);
    KV_BIND(graphics, arrayDisplayWords, aoArrayDisplayWords);
    setGraphicsServices(&graphics);
}

}  // namespace kv::view
