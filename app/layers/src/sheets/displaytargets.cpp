// What the windows of sheets and views show, kept with the sheet and its
// views: the display targets ("表示対象"), the stored display data of their
// entries, the KER ids, the view record of an open window, and the pairs of
// a window with its sheet or view.
//
// Invariants
//  - A target list is written whole or not at all.
//  - A window is paired only with the sheet or view it is bound to; a
//    mismatched pair writes nothing.
#include <algorithm>
#include <cstring>
#include <vector>

#include "hlwaz/status.h"
#include "internal.h"
#include "layers/sheet.h"
#include "layers/sheetview.h"
#include "sheetsinternal.h"
#include "view/keyset.h"
#include "view/limits.h"
#include "view/members.h"
#include "view/projection.h"
#include "view/sheetbind.h"
#include "view/table.h"
#include "view/viewrecord.h"

using namespace kv::layers;

namespace {

constexpr int32_t kTargets = 49008, kStoredData = 49009, kKerIds = 49010;
constexpr int32_t kTargetInts = 5;
constexpr int32_t kIndexInts = 11;
constexpr int32_t kHiddenMark = 0x80;

// The display objects of a window (5 int32 each).
std::vector<int32_t> displayObjects(int32_t window)
{
    std::vector<int32_t> out, batch(kTargetInts * 200);
    // The window hands out its objects 200 at a time and the cursor carries the place between
    // calls. The read ends when the cursor comes back 0; the n > 0 test also ends it on an empty
    // batch, which could otherwise repeat without progress.
    int32_t n = 0, cursor = 0;
    do {
        alesstB(window, batch.data(), 200, &n, &cursor);
        n = std::clamp(n, 0, 200);
        out.insert(out.end(), batch.begin(), batch.begin() + kTargetInts * n);
    } while (cursor != 0 && n > 0);
    return out;
}

// For each object with stored display data: {id, c, c 8-byte words}.
std::vector<int32_t> storedData(const std::vector<int32_t>& objects)
{
    std::vector<int32_t> out;
    std::vector<double> data(1000);
    for (size_t at = 0; at + kTargetInts <= objects.size(); at += kTargetInts) {
        // The number sits in the upper 16 bits of the object's third int. The unsigned cast keeps
        // the shift from spreading the sign: 0x00030007 gives 3, and 0xFFFF0000 gives 65535, not
        // -1.
        const int32_t number = static_cast<int32_t>(static_cast<uint32_t>(objects[at + 2]) >> 16);
        if (number == 0) continue;
        int32_t words = 0;
        int32_t r = aoReadIdxData(number, data.data(), static_cast<int32_t>(data.size()), &words);
        // Status 1 is taken as a buffer too short, so the whole read is repeated with 1000 more
        // words until it fits or the buffer has reached 4194304 words. The larger buffer is kept
        // for the objects that follow.
        while (r == 1 && data.size() < (1u << 22)) {
            data.resize(data.size() + 1000);
            r = aoReadIdxData(number, data.data(), static_cast<int32_t>(data.size()), &words);
        }
        // An object whose data cannot be read is left out and the others still go in.
        if (r != 0 || words < 0 || static_cast<size_t>(words) > data.size()) continue;
        out.push_back(objects[at]);
        out.push_back(words);
        // Each 8-byte word takes two int32 places, copied bit for bit: id 12 with 3 words becomes
        // 12, 3 and six data ints, 8 in all.
        const size_t from = out.size();
        out.resize(from + 2 * static_cast<size_t>(words));
        std::memcpy(&out[from], data.data(), 8 * static_cast<size_t>(words));
    }
    return out;
}

// The ids of the display-set entries marked hidden, of every object above 1.
std::vector<int32_t> kerIds(const std::vector<int32_t>& objects)
{
    std::vector<int32_t> out, batch(kIndexInts * 1000);
    for (size_t at = 0; at + kTargetInts <= objects.size(); at += kTargetInts) {
        const KeySetNo set = objects[at + 4];
        if (objects[at] <= 1 || set <= 0) continue;
        int32_t n = 0, cursor = 0;
        do {
            aoIdxReadBatch(set, batch.data(), 1000, &n, &cursor);
            n = std::clamp(n, 0, 1000);
            for (int32_t k = 0; k < n; ++k)
                if ((batch[static_cast<size_t>(kIndexInts * k + 7)] & kHiddenMark) != 0)
                    out.push_back(batch[static_cast<size_t>(kIndexInts * k)]);
        } while (cursor != 0 && n > 0);
    }
    return out;
}

// Gives 0 when the binding cannot be read. azerr is put back so that the lookup leaves no status
// of its own; the caller reports the failure.
int32_t sheetShownBy(int32_t window)
{
    int32_t record[7], sheet = 0;
    const int32_t saved = azerr;
    const int32_t r = awGetSheetBinding(window, record, &sheet);
    azerr = saved;
    return r == 0 ? sheet : 0;
}

}  // namespace

extern "C" {

// Mode 0 stores the window's objects as the target list of a sheet, mode 1 as that of a view,
// where stored data and KER ids follow as items of their own. Whether window and target belong
// together is not checked here; cwResolveWinSheet and cwResolveViewWin do that before they call.
int32_t cwsprm(int32_t mode, int32_t target, int32_t window)
{
    if (!kv::view::exists(window) || (mode != 0 && mode != 1)) return kv::fail(1);
    const std::vector<int32_t> objects = displayObjects(window);
    // Sizes are passed in bytes: 3 objects are 15 ints, so 60 bytes.
    const auto bytes = static_cast<int32_t>(4 * objects.size());
    if (mode == 0) return sheetItemPut(target, kTargets, objects.data(), bytes) == 0 ? 0 : kv::fail(1);
    if (viewItemWrite(target, kTargets, objects.data(), bytes) != 0) return kv::fail(1);
    if (objects.empty()) return 0;
    const std::vector<int32_t> data = storedData(objects);
    if (!data.empty() && viewItemWrite(target, kStoredData, data.data(), static_cast<int32_t>(4 * data.size())) != 0)
        return kv::fail(1);
    const std::vector<int32_t> ker = kerIds(objects);
    if (viewItemWrite(target, kKerIds, ker.data(), static_cast<int32_t>(4 * ker.size())) != 0) return kv::fail(1);
    return 0;
}

int32_t cwsprmTwin(int32_t view, int32_t window)
{
    if (view <= 0 || !kv::view::exists(window)) return kv::fail(1);
    std::vector<int64_t> record(1000);
    int32_t written = 0;
    const int32_t saved = azerr;
    // Any non-zero status leads to another try with 1000 more words, given up once the buffer has
    // reached 4194304. The stored view is written only after a complete read, and azerr is
    // restored because the short tries may have set it.
    while (awWinViewRecord(window, record.data(), static_cast<int32_t>(record.size()), &written) != 0) {
        if (record.size() >= (1u << 22)) return kv::fail(1);
        record.resize(record.size() + 1000);
    }
    azerr = saved;
    if (written < 1) return kv::fail(1);
    record.resize(static_cast<size_t>(written));
    return writeViewRecord(view, record) == 0 ? 0 : kv::fail(1);
}

// Gives a view its target list without a window to read from. Scope 2 writes nothing, scope 1
// takes the listed model cells, and any other scope takes just the current model cell, or writes
// nothing if there is none.
int32_t b0ale(int32_t view)
{
    std::vector<int32_t> cells;
    const int32_t scope = services().b0GetNewWinScope();
    if (scope == 2) return 0;
    if (scope == 1) {
        for (size_t capacity = 50000;; capacity += 50000) {
            cells.assign(capacity, 0);
            int32_t n = 0;
            const int32_t r = services().b0ListModelCells(cells.data(), static_cast<int32_t>(capacity), &n);
            // A retry reads from the start into a cleared, larger buffer: 50000 cells, then
            // 100000, up to 2500000. Status 1 at that last size counts as a failure.
            if (r == 1 && capacity < 50u * 50000) continue;
            if (r != 0) return kv::fail(2);
            cells.resize(static_cast<size_t>(std::clamp<int32_t>(n, 0, static_cast<int32_t>(capacity))));
            break;
        }
    } else {
        int32_t cell = 0;
        const int32_t saved = azerr;
        b0CurModelCell(&cell);
        azerr = saved;
        if (cell <= 0) return 0;
        cells.push_back(cell);
    }
    std::vector<DisplayTarget> targets;
    for (int32_t cell : cells) targets.push_back({cell, 4, 7, 0.65f, 0});
    const auto bytes = static_cast<int32_t>(sizeof(DisplayTarget) * targets.size());
    return viewItemWrite(view, kTargets, targets.data(), bytes) == 0 ? 0 : kv::fail(2);
}

// Either argument may be 0 and is then found from the other. Fails with 2 when the pair does not
// match and with 1 when the pair is good but the write fails.
int32_t cwResolveWinSheet(int32_t view, int32_t window)
{
    if (view == 0 && window == 0) return kv::fail(2);
    if (view != 0) {
        const int32_t w = synonymWindow(view);
        if (w == 0 || (window != 0 && window != w)) return kv::fail(2);
        window = w;
    }
    // The window found from the view is asked back for its view. With view 70 and window 0,
    // synonymWindow may give 3; window 3 must then show view 70 or nothing is written.
    const int32_t shown = awGetViewRecord(window);
    if (shown == 0 || (view != 0 && view != shown)) return kv::fail(2);
    return cwsprm(1, shown, window) == 0 ? 0 : kv::fail(1);
}

int32_t cwResolveWinSheetA(const int32_t* view, const int32_t* window, int32_t* result)
{
    return *result = cwResolveWinSheet(*view, *window);
}

// The sheet counterpart of cwResolveWinSheet, with the same rules for a 0 argument and the same
// check back from the window. The draw scale and clip are stored before the targets, so a failure
// in a later step leaves the earlier ones written.
int32_t cwResolveViewWin(int32_t sheet, int32_t window)
{
    if (sheet == 0 && window == 0) return kv::fail(2);
    if (sheet != 0) {
        const int32_t w = awFindViewSlot(sheet);
        if (w == 0 || (window != 0 && window != w)) return kv::fail(2);
        window = w;
    }
    const int32_t shown = sheetShownBy(window);
    if (shown == 0 || (sheet != 0 && sheet != shown)) return kv::fail(2);
    sheet = shown;
    if (cwSetDrawScale(0, sheet, awSheetDrawScale(window)) != 0) return kv::fail(2);
    int32_t kind = 0;
    char clip[32] = {};
    awGetWinClip(window, &kind, clip);
    if (storeSheetClip(sheet, kind, clip) != 0) return kv::fail(2);
    return cwsprm(0, sheet, window) == 0 ? 0 : kv::fail(1);
}

}  // extern "C"
