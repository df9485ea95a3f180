// The layers' table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry.
//  - Every entry is named in KV_LAYER_ENTRIES in its place.
#include "layers/services.h"

#include "hlwaz/latebound.h"
#include "input/driver.h"
#include "layers/table.h"

namespace {

// Builds the table in force until other services are installed. Each default answers as if there
// were nothing to find or do, or reports a failure, so code here can call an entry without testing
// it first. A member added to LayerServices needs an assignment here, since d{} alone would leave
// it null.
LayerServices defaults()
{
    LayerServices d{};
    d.b0GetRedrawSuspend = [] { return int32_t{0}; };
    d.b0ceCreated = [](const int32_t*, int32_t) { return int32_t{0}; };
    d.b0lkzx = [](int32_t, int32_t, int32_t) { return int32_t{0}; };
    // Succeeds with no words: b0LayerSample then searches an empty stream and finds neither colour
    // nor line type.
    d.b0RecordAttrs = [](int32_t, int32_t*, int32_t, int32_t* words) {
        if (words) *words = 0;
        return int32_t{0};
    };
    // The relink defaults report failure on purpose of their callers' checks: b0FileEntries with
    // notify set skips a move at b0ceRelinkD, before the entry has left its cell.
    d.b0ceRelinkD = [](const int32_t*, int32_t) { return int32_t{1}; };
    d.b0ceRelinkS = [](const int32_t*, int32_t) { return int32_t{1}; };
    d.b0SwapDeleteHookSwitch = [](int32_t) { return int32_t{0}; };
    d.b0hgu2 = [](int32_t, int32_t) { return int32_t{1}; };
    d.arGetAttrValueAt = [](int32_t, int32_t, int32_t, int32_t, void*, int32_t, int32_t* length) {
        if (length) *length = 0;
        return int32_t{1};
    };
    d.arpvlp = [](int32_t, int32_t, int32_t, int32_t, const void*, int32_t) { return int32_t{1}; };
    // This entry and the next are bound straight to functions, so they do real work even with the
    // defaults.
    d.cwShowCurCellAttrs = cwShowCurCellAttrs;
    d.b0LayerStateOfFig = b0LayerStateOfFig;
    // The function delivers its state through a pointer while the entry returns it, hence the
    // wrapper; state starts at 0 in case nothing is written.
    d.b0ElemStateInWin = [](int32_t window, int32_t cell) {
        int32_t state = 0;
        b0ElemStateInWin(window, cell, &state);
        return state;
    };
    d.b0PendingShowAdd = [](int32_t, const int32_t*, int32_t) {};
    d.b0PendingShowClear = [] {};
    d.b0PendingShowDropWin = [](int32_t) {};
    d.b0whrs = [](int32_t, const int32_t*, int32_t) {};
    // The caller gets a pointer to the count and may read or write through it, so it must point at
    // something that outlives the call. It is set back to 0 each time in case an earlier caller
    // changed it.
    d.b0MovingList = [](int32_t** numbers, int32_t** count) {
        static int32_t none = 0;
        if (numbers) *numbers = nullptr;
        if (count) *count = &none;
        none = 0;
    };
    d.b0LayersByKey = [](const char*, int32_t, int32_t*, int32_t, int32_t* count) {
        if (count) *count = 0;
        return int32_t{0};
    };
    d.b0WinKind3 = [](int32_t) { return int32_t{3}; };
    d.b0SelInBox = [](int32_t, const double*, int32_t*, int32_t) { return int32_t{0}; };
    d.b0SelAddNums = [](const int32_t*, int32_t) { return int32_t{0}; };
    d.b0SelRemoveNum = [](int32_t) { return int32_t{0}; };
    d.b0PickHighlightClear = [] {};
    d.b0ceModified = [](const int32_t*, int32_t) { return int32_t{1}; };
    // Clearing the cursor as well as the count matters to callers that read in batches: their loop
    // ends after the first call.
    d.b0CellElements = [](int32_t, int32_t*, int32_t, int32_t* count, int32_t* cursor) {
        if (count) *count = 0;
        if (cursor) *cursor = 0;
    };
    // Returns a nonzero status along with group 0, unlike the list defaults, where an empty result
    // is a success.
    d.b0EntryGroup = [](int32_t, int32_t* group) {
        if (group) *group = 0;
        return int32_t{2};
    };
    d.b0ListModelCells = [](int32_t*, int32_t, int32_t* count) {
        if (count) *count = 0;
        return int32_t{0};
    };
    d.b0GetNewWinScope = [] { return int32_t{1}; };
    d.b0PickInBox = [](int32_t, const double*, int32_t*, int32_t, int32_t* count) {
        if (count) *count = 0;
        return int32_t{0};
    };
    d.b0bget = [](int32_t, int32_t, const double*, int32_t, int32_t*, int32_t, int32_t* count) {
        if (count) *count = 0;
        return int32_t{0};
    };
    return d;
}

// Entries with an empty string as second argument are the ones whose default calls a named
// function instead of giving a fixed answer. The order here differs from that of the assignments
// in defaults(), which go by name and do not depend on it.
#define KV_LAYER_ENTRIES(X)       \
    X(b0GetRedrawSuspend, 25)     \
    X(b0ceCreated, 25)            \
    X(b0lkzx, 25)                 \
    X(b0RecordAttrs, 25)          \
    X(b0ceRelinkD, 25)            \
    X(b0ceRelinkS, 25)            \
    X(b0SwapDeleteHookSwitch, 25) \
    X(b0hgu2, 25)                 \
    X(arGetAttrValueAt, 25)       \
    X(arpvlp, 43)                 \
    X(cwShowCurCellAttrs, "")     \
    X(b0LayerStateOfFig, "")      \
    X(b0ElemStateInWin, "")       \
    X(b0PendingShowAdd, 25)       \
    X(b0PendingShowClear, 25)     \
    X(b0PendingShowDropWin, 25)   \
    X(b0whrs, 25)                 \
    X(b0MovingList, 25)           \
    X(b0LayersByKey, 25)          \
    X(b0WinKind3, 25)             \
    X(b0ceModified, 25)           \
    X(b0CellElements, 25)         \
    X(b0EntryGroup, 25)           \
    X(b0ListModelCells, 25)       \
    X(b0GetNewWinScope, 25)       \
    X(b0SelInBox, 25)             \
    X(b0SelAddNums, 25)           \
    X(b0SelRemoveNum, 25)         \
    X(b0PickHighlightClear, 25)   \
    X(b0PickInBox, 25)            \
    X(b0bget, 25)

}  // namespace

KV_LATE_TABLE(LayerServices, 30, KV_LAYER_ENTRIES, defaults());

extern "C" {

// Replaces what b0LayerServices hands out, so it has to run before code that depends on the real
// services, such as a move with notify set.
void b0SetLayerServices(const LayerServices* services) { kv::lateTable<LayerServices>().install(services); }

const LayerServices& b0LayerServices(void) { return kv::lateTable<LayerServices>().get(); }

}  // extern "C"
