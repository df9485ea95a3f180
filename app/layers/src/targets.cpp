// The references sheet views keep to layers and cells ("表示対象",
// "Temporary表示対象", "表示対象(KER)" and each sheet's own "表示対象"), the
// sheet system layers and the excluded layer names.
//
// Invariants
//  - Stored values are walked in whole entries that lie inside the value;
//    a value that breaks that is left as it is and reported.
//  - A value is written back only when something was taken out of it.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "db/services.h"
#include "hlwa4/namedset.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/current.h"
#include "layers/deletes.h"
#include "layers/lists.h"
#include "layers/targets.h"

using namespace kv::layers;

namespace kv::layers {

// Entries have a fixed length of kTargetWords with the id in their first word. The length is
// checked before the walk, so the erase can never run past the end. The first match ends the walk;
// an empty value gives kTargetAbsent.
int32_t dropTargetEntry(std::vector<int32_t>& words, int32_t id)
{
    if (words.size() % kTargetWords != 0) return kTargetDamaged;
    for (size_t at = 0; at < words.size(); at += kTargetWords) {
        if (words[at] != id) continue;
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(at),
                    words.begin() + static_cast<std::ptrdiff_t>(at + kTargetWords));
        return kTargetRemoved;
    }
    return kTargetAbsent;
}

// Entries here vary in length: an id, a count n, then 2n words. In {7, 1, a, b, 9, 0} the entry of
// 7 takes four words and the entry of 9 starts at word 4 and takes two.
int32_t dropTemporaryEntry(std::vector<int32_t>& words, int32_t id)
{
    size_t at = 0;
    while (at < words.size()) {
        // Without two words left, words[at + 1] would lie outside the value, and the unsigned
        // subtraction of 2 in the next check would wrap round.
        if (words.size() - at < 2) return kTargetDamaged;
        // The count is compared with half of what is left instead of being doubled first, so a
        // huge stored count cannot overflow. With six words left the largest count accepted is 2.
        const int32_t count = words[at + 1];
        // 2n + 2 words must stay inside the value.
        if (count < 0 || static_cast<size_t>(count) > (words.size() - at - 2) / 2) return kTargetDamaged;
        const size_t length = 2 * static_cast<size_t>(count) + 2;
        if (words[at] == id) {
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(at),
                        words.begin() + static_cast<std::ptrdiff_t>(at + length));
            return kTargetRemoved;
        }
        // The length is at least 2, so the walk moves forward even over an entry with a count of
        // 0.
        at += length;
    }
    return kTargetAbsent;
}

// This value is a bare list of ids without entries, so no length can be damaged. Unlike the two
// functions above, it takes out each occurrence of each given id, and the change in size tells
// whether anything went.
int32_t dropKerIds(std::vector<int32_t>& words, const int32_t* ids, int32_t n)
{
    if (!ids || n < 1) return kTargetAbsent;
    const size_t before = words.size();
    std::erase_if(words, [&](int32_t w) { return std::find(ids, ids + n, w) != ids + n; });
    return words.size() != before ? kTargetRemoved : kTargetAbsent;
}

}  // namespace kv::layers

namespace {

// Item numbers of the three values, each with its own layout: kTargets goes through
// dropTargetEntry, kTemporaryTargets through dropTemporaryEntry and kKerTargets through
// dropKerIds.
constexpr int32_t kTargets = 49008, kTemporaryTargets = 49009, kKerTargets = 49010;
constexpr int32_t kBufferStep = 1000;          // words
constexpr int32_t kBufferLimit = 1 << 22;      // words: a value past this is not ours to keep in memory

// Reads an attribute item value into words, growing the buffer while it does
// not fit; false when there is none or memory runs out (*failed then).
bool readValue(int32_t record, int32_t item, std::vector<int32_t>& words, bool* failed)
{
    // Room is counted in words, while the service takes and returns bytes, hence the factors of 4
    // below.
    int32_t room = kBufferStep;
    for (;;) {
        try {
            words.assign(static_cast<size_t>(room), 0);
        } catch (const std::bad_alloc&) {
            *failed = true;
            return false;
        }
        int32_t length = 0;
        // A refusal by the service counts as "no such value": *failed stays as it was, and the
        // callers then have nothing to do for this item.
        if (kv::db::serviceAttributeValue(record, item, 1, words.data(), room * 4, &length) != 0 || length < 0)
            return false;
        // A length above the buffer means the value did not fit, and the loop reads again with
        // more room. Otherwise the vector is cut to whole words; one to three odd bytes at the end
        // are dropped.
        if (length <= room * 4) {
            words.resize(static_cast<size_t>(length / 4));
            return true;
        }
        if (room >= kBufferLimit) {
            *failed = true;
            return false;
        }
        // Grows by at least one step, or straight to the reported length rounded up to words. With
        // room 1000 and a reported 10000 bytes the next try has 2500 words. The limit also keeps
        // room * 4 within int32_t.
        room = std::min(kBufferLimit, std::max(room + kBufferStep, (length + 3) / 4));
    }
}

bool writeValue(int32_t record, int32_t item, const std::vector<int32_t>& words)
{
    return b0CellSetOp(record, item, 1, words.data(), static_cast<int32_t>(words.size() * 4)) == 0;
}

// Every sheet view: the entries of the cells of "ST.範囲枠".
template <typename Visit>
void eachSheetView(Visit visit)
{
    static const char kRangeFrames[] = "ST.範囲枠";
    int32_t set = 0;
    // A drawing without this set is a normal case, so whatever the lookup leaves in azerr is put
    // back.
    const int32_t saved = azerr;
    const int32_t found = m_a5iqsi(kRangeFrames, static_cast<int32_t>(sizeof kRangeFrames) - 1, &set);
    azerr = saved;
    if (found != 0 || !isNamedSet(set)) return;
    // Cells come in batches of up to 200, the cursor carrying the place between calls. The walk
    // ends on a zero cursor or an empty batch, so a cursor that stays set cannot loop for ever;
    // the clamp keeps a bad count inside the array.
    int32_t cells[200], n = 0, cursor = 0;
    do {
        m_a4sgf(set, cells, 200, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 200); ++i) {
            if (typeOf(cells[i]) != 2) continue;
            int32_t entries[200], m = 0, at = 0;
            do {
                m_a4sbh(cells[i], 4, entries, 200, 1, &m, &at);
                for (int32_t j = 0; j < std::clamp(m, 0, 200); ++j)
                    if (valid(entries[j])) visit(entries[j]);
            } while (at != 0 && m > 0);
        }
    } while (cursor != 0 && n > 0);
}

}  // namespace

extern "C" {

// With ker equal to 1 the whole list is taken out of the KER item; otherwise just ids[0] is taken
// out of the other two items. A failure in one view is remembered and the remaining views are
// still handled.
int32_t cwsprmDrop(const int32_t* ids, int32_t n, int32_t ker)
{
    if (!ids || n < 1) return 0;
    int32_t status = 0;
    eachSheetView([&](int32_t element) {
        int32_t record = 0;
        // An entry without an attribute record holds no references and is passed over without an
        // error.
        if (kv::db::serviceAttributeRecord(element, &record) != 0 || record == 0) return;
        std::vector<int32_t> value;
        bool failed = false;
        if (ker == 1) {
            if (!readValue(record, kKerTargets, value, &failed)) {
                if (failed) status = 1;
                return;
            }
            if (dropKerIds(value, ids, n) == kTargetRemoved && !writeValue(record, kKerTargets, value)) status = 1;
            return;
        }
        if (readValue(record, kTargets, value, &failed)) {
            const int32_t r = dropTargetEntry(value, ids[0]);
            // A damaged value is reported but not written, and an absent id needs no write;
            // writeValue runs for kTargetRemoved alone.
            if (r == kTargetDamaged || (r == kTargetRemoved && !writeValue(record, kTargets, value))) status = 1;
        } else if (failed) {
            status = 1;
        }
        // Cleared so that the second read tells of its own failure; one from the first is already
        // in status.
        failed = false;
        if (readValue(record, kTemporaryTargets, value, &failed)) {
            const int32_t r = dropTemporaryEntry(value, ids[0]);
            if (r == kTargetDamaged || (r == kTargetRemoved && !writeValue(record, kTemporaryTargets, value)))
                status = 1;
        } else if (failed) {
            status = 1;
        }
    });
    return status == 0 ? 0 : kv::fail(status);
}

int32_t cwsprmDropTarget(int32_t id) { return cwsprmDrop(&id, 1, 0); }
int32_t cwsprmDropKer(const int32_t* ids, int32_t n) { return cwsprmDrop(ids, n, 1); }
int32_t b0SheetDeleteNotice(const int32_t* ids, int32_t n) { return cwsprmDropKer(ids, n); }

// The count comes by pointer, and a null one acts as 0, which ends in a plain 0 result. The result
// pointer may be null too.
int32_t cwsprmDropKerN(const int32_t* ids, const int32_t* n, int32_t* result)
{
    const int32_t r = cwsprmDropKer(ids, n ? *n : 0);
    if (result) *result = r;
    return r;
}

int32_t cwsprmDropSheet(int32_t id)
{
    const LayerGroupBlock* b = block(kKindSheet);
    // No sheets means nothing refers to the layer or cell, which is success.
    if (!b || typeOf(b->root) != 2 || b->groupCount < 1) return 0;
    int32_t status = 0;
    int32_t sheets[200], n = 0, cursor = 0;
    do {
        m_a4sf(b->root, 8, sheets, 200, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 200); ++i) {
            if (typeOf(sheets[i]) != 2) continue;
            int32_t record = 0, rels[100], m = 0, at = 0;
            do {
                // The sheet's record is its first relation-6 record of type 10 and class 0; the
                // search stops as soon as it is found.
                m_a4sf(sheets[i], 6, rels, 100, &m, &at);
                for (int32_t j = 0; j < std::clamp(m, 0, 100) && record == 0; ++j)
                    if (typeOf(rels[j]) == 10 && m_a4gci1(rels[j]) == 0) record = rels[j];
            } while (record == 0 && at != 0 && m > 0);
            const int32_t size = record ? m_a4gdsz(record) : 0;
            if (record == 0 || size < 9) continue;
            // Word 9 holds the byte count of the stored targets, so a shorter record or a zero
            // there means there is nothing to search.
            const int32_t declared = m_a4gd(record, 9);
            if (declared == 0) continue;
            // The stored byte count is believed only up to the record's size.
            const int32_t room = std::max(kBufferStep, std::min((declared + 3) / 4, size));
            // For example, 50000 declared bytes would ask for 12500 words, but a record of size
            // 3000 limits the buffer to 3000. It never goes below kBufferStep.
            std::vector<int32_t> value;
            try {
                value.assign(static_cast<size_t>(room), 0);
            } catch (const std::bad_alloc&) {
                status = 1;
                continue;
            }
            int32_t length = 0;
            // Unlike readValue, this does not retry with a larger buffer: a length beyond it marks
            // the sheet as failed, and the walk goes on to the next one.
            if (services().arGetAttrValueAt(record, 8, kTargets, 1, value.data(), room * 4, &length) != 0 ||
                length < 0 || length > room * 4) {
                status = 1;
                continue;
            }
            value.resize(static_cast<size_t>(length / 4));
            const int32_t r = dropTargetEntry(value, id);
            if (r == kTargetDamaged) {
                status = 1;
            } else if (r == kTargetRemoved &&
                       services().arpvlp(record, 8, kTargets, 1, value.data(),
                                         static_cast<int32_t>(value.size() * 4)) != 0) {
                status = 1;
            }
        }
    } while (cursor != 0 && n > 0);
    return status == 0 ? 0 : kv::fail(status);
}

// The key made from the name must be exactly the two letters "ST"; a longer key starting with them
// does not count. A name that gives no key is simply not a system name, so azerr is restored.
int32_t b0IsSheetSysName(const char* name, int32_t length)
{
    if (!name) return 0;
    char key[40];
    int32_t n = 0;
    const int32_t saved = azerr;
    const int32_t r = b0NameKey(name, length, key, sizeof key, &n);
    azerr = saved;
    return r == 0 && n == 2 && key[0] == 'S' && key[1] == 'T' ? 1 : 0;
}

int32_t b0IsSheetSysLayer(int32_t layer)
{
    const std::string name = setName(layer, kMaxName);
    return name.empty() ? 0 : b0IsSheetSysName(name.data(), static_cast<int32_t>(name.size()));
}

// Positions count from 1; one outside the block's layers answers 0 before an id is asked for.
int32_t b0IsSheetSysLayerAt(int32_t position)
{
    const LayerGroupBlock* b = block(kKindSheet);
    if (!b || position < 1 || position > b->layerCount) return 0;
    return b0IsSheetSysLayer(b0GetLayerId(kKindSheet, position));
}

// Names lie in slots of 41 bytes and need no terminator when they fill a slot. A null list or
// negative count empties the table. With more than ten names the first ten are stored and the call
// still returns fail(1).
int32_t b0SetExcludedLayerNames(const char* names, int32_t count)
{
    constexpr int32_t kSlot = 41, kMaxNames = 10;
    if (!names || count < 0) count = 0;
    // The names are checked before anything is stored, including those past the tenth, so one that
    // is too long leaves the old table unchanged.
    for (int32_t i = 0; i < count; ++i)
        if (::strnlen(names + i * kSlot, kSlot) > static_cast<size_t>(kMaxName)) return kv::fail(2);
    const int32_t kept = std::min(count, kMaxNames);
    ExcludedLayerTable table{};
    table.count = kept;
    for (int32_t i = 0; i < kept; ++i) {
        const size_t length = ::strnlen(names + i * kSlot, kSlot);
        table.lengths[i] = static_cast<int32_t>(length);
        std::memcpy(table.names[i], names + i * kSlot, length);
    }
    ExcludedLayerNames = table;
    return count > kMaxNames ? kv::fail(1) : (azerr = 0);
}

}  // extern "C"
