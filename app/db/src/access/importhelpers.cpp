// Helpers of the importers.
//
// Invariants
//  - b0DelWithNotice gives the collect flags of the relations it sets back
//    on every way out, and releases every collected-id record it used.
#include <algorithm>
#include <vector>

#include "db/delete.h"
#include "db/importhelpers.h"
#include "db/relations.h"
#include "db/services.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace {

// Deletes records and passes the ids that went to the displays, sheets and key index, and shows or
// hides parts in view windows as one undoable step. For a deletion, CollectFlags turns collecting
// on for each relation, b4DeleteTree removes the records, and drain passes the collected ids on
// and releases their list. For showing, the windows are picked first, and ShowStep opens its undo
// operation at the first change.
constexpr int32_t kFigure = 5, kOpening = 14, kDefinition = 23;

int32_t gKeepFailed = 1;
float gImportFloat = 0.0f;

// The ids of a collected-id record in batches of 100, each passed on
// (negated when asked); the record is released.
template <class F>
void drain(int32_t relation, bool negate, F pass)
{
    int32_t list = 0;
    b4RelHandleGet(6, relation, &list);
    if (list == 0) return;
    std::vector<int32_t> ids = kv::db::recordWords(list);
    if (negate)
        for (int32_t& id : ids) id = -id;
    // 250 ids go out as batches of 100, 100 and 50.
    for (size_t i = 0; i < ids.size(); i += 100)
        pass(ids.data() + i, static_cast<int32_t>(std::min<size_t>(100, ids.size() - i)));
    b4RelHandleFree(6, relation);
}

// Saves and sets the collect flags, and gives them back on the way out.
class CollectFlags {
public:
    explicit CollectFlags(bool definitions) : definitions_(definitions)
    {
        for (int i = 0; i < count(); ++i) {
            b4RelFlagGet(6, kRelations[i], &kept_[i]);
            b4RelFlagSet(6, kRelations[i], 1);
        }
    }
    ~CollectFlags()
    {
        for (int i = 0; i < count(); ++i) b4RelFlagSet(6, kRelations[i], kept_[i]);
    }
    CollectFlags(const CollectFlags&) = delete;
    CollectFlags& operator=(const CollectFlags&) = delete;

private:
    // Definitions stand last, so a count of 2 leaves their flag untouched.
    static constexpr int32_t kRelations[3] = {kOpening, kFigure, kDefinition};
    int count() const { return definitions_ ? 3 : 2; }
    bool definitions_;
    int32_t kept_[3] = {0, 0, 0};
};

void notifyDisplays(const int32_t* ids, int32_t n)
{
    kv::db::serviceDisplayRemove(ids, n);
    kv::db::serviceSheetDeleteNotice(ids, n);
}

}  // namespace

extern "C" {

void b0SetKeepFailed(int32_t value) { gKeepFailed = value; }

int32_t b0GetKeepFailed(int32_t* out)
{
    *out = gKeepFailed;
    return 0;
}

int32_t b0DelWithNotice(int32_t mode, const int32_t* ids, int32_t n)
{
    // The flags must be on before b4DeleteTree runs, since the ids are collected during the
    // deletion.
    CollectFlags flags(mode == 2);
    if (n > 0 && b4DeleteTree(ids, n) != 0) return azerr = 1;
    int32_t figures = 0;
    b4RelHandleGet(6, kFigure, &figures);
    if (figures != 0) {
        drain(kFigure, false, notifyDisplays);
        // Both kinds go through the same callback: figure ids as they are, opening ids as negative
        // numbers.
        drain(kOpening, true, notifyDisplays);
    }
    if (mode == 2) {
        int32_t list = 0;
        b4RelHandleGet(6, kDefinition, &list);
        if (list == 0) {
            if (m_a4cwk(&list) != 0 || list == 0) return azerr = 1;
            // Nothing was collected, so the new record is registered under the relation, where
            // drain looks it up and releases it.
            kv::db::relHandleSet(6, kDefinition, list);
        }
        // The passed ids are appended behind the collected ones, at positions that count from 1,
        // so they leave the key index too.
        if (n > 0 && m_a4pdn(list, m_a4gdsz(list) + 1, n, ids) != 0) return azerr = 1;
        drain(kDefinition, false, [](const int32_t* batch, int32_t count) {
            kv::db::serviceKeyIndexRemove(batch, count);
        });
    }
    return 0;
}

int32_t b0DelWithNotice1(const int32_t* ids, int32_t n) { return b0DelWithNotice(1, ids, n); }
int32_t b0DelWithNotice2(const int32_t* ids, int32_t n) { return b0DelWithNotice(2, ids, n); }

void b0ImportStub(int32_t, int32_t, int32_t) {}

float b0ImportFloatGet(void) { return gImportFloat; }
void b0ImportFloatSet(float value) { gImportFloat = value; }

}  // extern "C"

namespace {

constexpr char kShowCaption[] = "部品要素レイヤー表示変更";
constexpr int32_t kDeferred = 3, kBackBuffer = 1, kShown = 7, kShownBit = 2;
constexpr float kEntrySize = 0.65f;

// The windows b0PartLayerShow works on, the partner master passed over.
std::vector<int32_t> layerShowWindows(int32_t w)
{
    // A positive w names one window, 0 takes windows of every kind, and -2 takes those of kind 2.
    std::vector<int32_t> out;
    if (w > 0) {
        if (kv::db::serviceIsPartnerMaster(w) == 0) out.push_back(w);
        return out;
    }
    int32_t v = 0, kind = 0;
    // A window enumerator that repeats itself must not hang the loop.
    for (int32_t guard = 0; guard < 10000 && (v = kv::db::serviceOpenViewWindow(v, &kind)) > 0; ++guard) {
        // Windows passed over are not in out, so a repetition among those alone is ended by the
        // guard count.
        if (std::find(out.begin(), out.end(), v) != out.end()) break;
        if ((w == 0 || kind == -w) && kv::db::serviceIsPartnerMaster(v) == 0) out.push_back(v);
    }
    return out;
}

// The undoable operation, opened before the first change as the layer
// commands' undo mode says, and closed once after all windows.
struct ShowStep {
    int32_t mode = kv::db::serviceLayerUndoMode();
    bool opened = false, noJournal = false;

    void beforeChange(bool newEntry)
    {
        if (opened || noJournal) return;
        if (mode < 0) {
            kv::db::serviceSetNoJournal(1);
            noJournal = true;
            return;
        }
        // An operation that is already open takes the new entry in; opened stays false, so end
        // does not close what this step did not open.
        if (mode > 0 && newEntry && kv::db::serviceUndoIsOpen() != 0) return;
        // If opening fails, opened stays false and the next change tries again.
        opened = kv::db::serviceUndoBegin(kShowCaption) == 0;
    }
    void end()
    {
        if (opened) kv::db::serviceUndoEndMerge();
        if (noJournal) kv::db::serviceSetNoJournal(0);
    }
};

}  // namespace

extern "C" int32_t b0PartLayerShow(int32_t w, const int32_t* ids, int32_t n, int32_t show)
{
    if ((w < 0 && w != -2 && w != -3) || n < 1 || ids == nullptr) return kv::fail(1);
    ShowStep step;
    for (const int32_t v : layerShowWindows(w)) {
        const int32_t drawMode = kv::db::serviceDrawMode(v);
        // A window in mode 3 keeps its mode and is not redrawn here; the others are switched for
        // the changes and redrawn at the end.
        if (drawMode != kDeferred) kv::db::serviceSetDrawMode(v, kBackBuffer);
        bool changed = false;
        for (int32_t i = 0; i < n; ++i) {
            int32_t flags = 0;
            // No entry exists yet. One is written even when hiding, with flags 0, but then nothing
            // visible has changed and no redraw is asked for.
            if (kv::db::serviceIndexEntry(v, ids[i], &flags) == 0) {
                step.beforeChange(true);
                const bool written = kv::db::serviceIndexPut(v, ids[i], show ? kShown : 0, kEntrySize) == 0;
                if (written && show) changed = true;
                continue;
            }
            const bool shown = (flags & kShownBit) != 0;
            // Parts already in the wanted state are skipped ahead of beforeChange, so a call that
            // changes nothing opens no undo operation.
            if (show ? shown : !shown) continue;
            step.beforeChange(false);
            // The upper 16 bits are kept: 0x50002 becomes 0x50000 when hidden, and 0x50001 becomes
            // 0x50007 when shown. 7 contains the bit tested above, so the part counts as shown
            // next time.
            flags = (flags & ~0xFFFF) | (show ? kShown : 0);
            if (kv::db::serviceIndexPut(v, ids[i], flags, kEntrySize) != 0) continue;
            kv::db::servicePartGroupRefresh(v, ids[i]);
            changed = true;
        }
        if (changed) {
            if (!show) kv::db::serviceMarkRepaint(v);
            if (drawMode != kDeferred) kv::db::serviceRedrawWindow(v);
        }
        // The old mode comes back after the redraw, which therefore still runs in the mode set
        // above.
        if (drawMode != kDeferred) kv::db::serviceSetDrawMode(v, drawMode);
    }
    step.end();
    return 0;
}
