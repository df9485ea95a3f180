// Binds the sheet records, names and lists, the paper-size lookup, the views
// placed on sheets with their records, boxes and synonym windows into the
// tables of the shell, the view window core, the figure store, the edit
// commands and the layers' own table (the edit commands' entries).
#include "layers105bind.h"

#include <algorithm>
#include <string>

#include "db/rangeframe.h"
#include "db/services.h"
#include "edit/attrs.h"
#include "edit/create.h"
#include "edit/notice.h"
#include "edit/services.h"
#include "edit/windows.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/services.h"
#include "layers/sheet.h"
#include "layers/sheetview.h"
#include "shell/services.h"
#include "view/paperframe.h"
#include "view/projection.h"
#include "view/services.h"
#include "view/subview.h"

namespace klvstart {

namespace {

// Answers the length instead of a status: a failed lookup gives 0, so callers must go by the
// length and not by what the buffer holds. The shared azerr is put back, so asking for a name
// never changes the error state the caller sees.
int32_t sheetNameOf(int32_t sheet, char* name, int32_t capacity)
{
    int32_t length = 0;
    const int32_t saved = azerr;
    if (cwSheetName(sheet, name, capacity, &length) != 0) length = 0;
    azerr = saved;
    return length;
}

}  // namespace

// The view table must be stored before bindSheetViews runs, since that function reads the table
// afresh, adds to it and stores it again. Storing this copy afterwards would undo its entries.
void bindSheets()
{
    ShellServices shell = shellServices();
    KV_BIND(shell, cwReadSheetView, cwReadSheetView);
    // The lookup's status is dropped; a name that sets no number comes back as 0.
    KV_BIND(shell, cwSheetByName, [](const char* name, int32_t length) {
        int32_t sheet = 0;
        const int32_t saved = azerr;
        cwgSheetNametoKer(name, length, &sheet);
        azerr = saved;
        return sheet;
    });
    // The status is 0 even when the name can't be read; a length of 0 is the sign of that.
    KV_BIND(shell, b0SheetName, [](int32_t sheet, char* buffer, int32_t capacity, int32_t* length) {
        *length = sheetNameOf(sheet, buffer, capacity);
        return int32_t{0};
    });
    KV_BIND(shell, b0SheetNumbers, [](int32_t* numbers, int32_t capacity, int32_t* count) {
        *count = 0;
        // Collects the numbers page by page, each page written behind the last. With room for 100
        // and a first page of 40, the next call gets numbers + 40 and room for 60. It ends when
        // the list is full, the cursor returns to 0 or a page brings nothing; the last test keeps
        // a cursor that stays nonzero from looping forever.
        int32_t got = 0, cursor = 0;
        do {
            if (*count >= capacity) break;
            b0GroupListNext(1, numbers + *count, capacity - *count, &got, &cursor);
            *count += std::max(0, got);
        } while (cursor != 0 && got > 0);
        return int32_t{0};
    });
    // Each step needs the one before: a unique name, then a layer made with it, then that layer
    // made current. If one fails, the rest are skipped and the current layer is not set here.
    KV_BIND(shell, b0NewSheetLayer, [] {
        char name[48];
        int32_t length = 0, layer = 0;
        const int32_t saved = azerr;
        if (b0UniqueLayerName(1, name, sizeof name, &length) == 0 && length > 0 &&
            b0NewLayer(1, 0, name, length, &layer) == 0 && layer > 0)
            b0SetCurLayer(1, layer);
        azerr = saved;
    });
    KV_BIND(shell, cwSheetRangeFrame, [](int32_t sheet, double* frame) {
        int32_t m = 0;
        cwSheetRangeFrame(sheet, frame, &m);
    });
    setShellServices(&shell);

    ViewServices view = awViewServices();
    KV_BIND(view, brPaperSize, brPaperSize);
    KV_BIND(view, cwReadSheetView, cwReadSheetView);
    // Hands out one page per call; the caller keeps the cursor and repeats the call.
    KV_BIND(view, cwEnumSheets, [](int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor) {
        return b0GroupListNext(1, list, capacity, count, cursor);
    });
    KV_BIND(view, sheetName, sheetNameOf);
    KV_BIND(view, cwSheetMemberViews, [](int32_t sheet, int32_t* list, int32_t capacity) {
        int32_t count = 0, got = 0, cursor = 0;
        do {
            if (count >= capacity) break;
            cwSheetViews(sheet, list + count, capacity - count, &got, &cursor);
            count += got;
        } while (cursor != 0 && got > 0);
        return count;
    });
    // A failed read gives scale 1, even if the call had already written something else to scale.
    KV_BIND(view, sheetDrawScale49011, [](int32_t sheet) {
        double scale = 1;
        const int32_t saved = azerr;
        if (cwGetDrawScale(sheet, &scale) != 0) scale = 1;
        azerr = saved;
        return scale;
    });
    awSetViewServices(&view);

    EditServices edit = b0EditServices();
    KV_BIND(edit, b0GetSheetScale, cwGetDrawScale);
    KV_BIND(edit, cwResolveViewWin, cwResolveViewWin);
    KV_BIND(edit, cwResolveWinSheet, cwResolveWinSheet);
    KV_BIND(edit, arGetOrMakeSet, arGetOrMakeSet);
    b0SetEditServices(&edit);

    bindSheetViews();
}

// Most window entries here follow one pattern: find the view record of window n, act if it is
// above 0, and put azerr back so that the caller's error state survives. A window without a record
// is passed over quietly.
void bindSheetViews()
{
    ViewServices view = awViewServices();
    // A window bound to a stored view keeps the view's record up to date.
    KV_BIND(view, cwsprm, [](int32_t n) {
        const int32_t saved = azerr;
        if (const int32_t v = awGetViewRecord(n); v > 0) cwsprmTwin(v, n);
        azerr = saved;
    });
    KV_BIND(view, storeSheetView, [](int32_t n) {
        const int32_t saved = azerr;
        if (const int32_t v = awGetViewRecord(n); v > 0) cwsprmTwin(v, n);
        azerr = saved;
    });
    // Takes the window from the second argument; the first is not used.
    KV_BIND(view, refreshSheetItem, [](int32_t, int32_t n) {
        const int32_t saved = azerr;
        if (const int32_t v = awGetViewRecord(n); v > 0) cwUpdateViewFrame(v);
        azerr = saved;
    });
    // Handles the window itself first, then its sub-views in pages of up to 100. Those without a
    // view record are skipped, and the clamp keeps the index inside the list whatever count comes
    // back.
    KV_BIND(view, detachSheetViews, [](int32_t n) {
        const int32_t saved = azerr;
        cwResolveViewWin(0, n);
        int32_t list[100], count = 0, cursor = 0;
        do {
            awEnumSubViews(n, list, 100, &count, &cursor);
            for (int32_t k = 0; k < std::clamp(count, 0, 100); ++k)
                if (awGetViewRecord(list[k]) > 0) cwResolveWinSheet(0, list[k]);
        } while (cursor != 0 && count > 0);
        azerr = saved;
    });
    KV_BIND(view, deleteSheetView, [](int32_t n) {
        const int32_t saved = azerr;
        if (const int32_t v = awGetViewRecord(n); v > 0) cwsydel(v);
        azerr = saved;
    });
    KV_BIND(view, greyFileImports, [](int32_t grey) { cwFileMenuState(grey); });
    // The slot gives the member first, the opening routine wants the window first. The new
    // window's number is dropped and the status returned.
    KV_BIND(view, cwAddMemberSubView, [](int32_t member, int32_t n) {
        int32_t window = 0;
        return cwOpenSynonymWinPlain(n, member, &window);
    });
    KV_BIND(view, sheetViewName, cwSheetName);
    KV_BIND(view, cwReleaseSheetWin, [](int32_t sheet) {
        const int32_t saved = azerr;
        cwReleaseSheetWin(sheet);
        azerr = saved;
    });
    // The attribute record of a record, never made here.
    KV_BIND(view, arGetAttrValue, [](int32_t record, int32_t item, void* value, int32_t capacity, int32_t* length) {
        *length = 0;
        // 0 means that no attribute record has been found yet; it also ends the search loop at the
        // first match.
        int32_t set = 0;
        const int32_t saved = azerr;
        int32_t ids[20], got = 0, cursor = 0;
        m_a4sf(record, 6, ids, 20, &got, &cursor);
        // m_a4vc is asked first, so the two reads after it are made just for ids it accepts.
        for (int32_t i = 0; i < std::clamp(got, 0, 20) && set == 0; ++i)
            if (m_a4vc(ids[i]) && m_a4gcc(ids[i]) == 10 && m_a4gci1(ids[i]) == 3) set = ids[i];
        // Restored before the value is read, so the search leaves no trace in azerr while an error
        // from arGetAttrValue itself still reaches the caller.
        azerr = saved;
        // Without an attribute record the answer is 1, with the length already set to 0.
        if (set == 0) return int32_t{1};
        return arGetAttrValue(set, item, 1, value, capacity, length);
    });
    awSetViewServices(&view);

    // The sheet views' stored targets follow deletions through the attribute
    // records of the views, written by the edit commands' attribute writer.
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, attributeRecord, arGetOrMakeSet);
    kv::db::setFigureServices(&figures);

    LayerServices layers = b0LayerServices();
    KV_BIND(layers, b0ceModified, b0ceModified);
    KV_BIND(layers, b0CellElements, b0CellElements);
    KV_BIND(layers, b0EntryGroup, b0EntryGroup);
    KV_BIND(layers, b0ListModelCells, b0ListModelCells);
    KV_BIND(layers, b0LayerNameOf, b0LayerNameOf);
    KV_BIND(layers, b0GetNewWinScope, b0GetNewWinScope);
    // This slot is answered by a routine of another name, so a search for arpvlp alone won't lead
    // to it.
    KV_BIND(layers, arpvlp, b0PutAttrValueAt);
    b0SetLayerServices(&layers);
}

}  // namespace klvstart
