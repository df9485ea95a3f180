// Index entries leaving a window: the journal batch, the share count of the
// display sets, and the root window's entry of a set nobody shares any more.
//
// Invariants
//  - A window's word count stays 5 x its entries; a count gone negative
//    means the index is out of step and is emptied rather than trusted.
//  - A display set is freed only once no window's entry names it.
//  - Any change to an index drops the box cache of that window.
#include "view/keyremove.h"

#include <cstdlib>
#include <vector>

#include "hlwa4/keylist.h"
#include "hlwaz/status.h"
#include "view/attrset.h"
#include "view/boxcache.h"
#include "view/dispjournal.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/table.h"

namespace {

void freeSet(KeySetNo sub)
{
    alkadt(sub);
    alkfree(sub);
}

// The shared set lost its last user: the root window's entry goes too.
void dropRootEntry(int32_t w, int32_t key)
{
    const int32_t root = aoMasterFor(w, key);
    if (root <= 0 || root == w) return;
    const KeySetNo rs = aoIdxWinSet(root);
    const int32_t saved = azerr;
    if (rs == 0 || aoIdxDelete(rs, key) != 0) {
        azerr = saved;
        return;
    }
    aoIdxWinSizePut(root, aoIdxWinSize(root) - 5);
}

}  // namespace

extern "C" {

void alkadt(int32_t ks)
{
    if (ks < 1) return;
    int32_t* block = kvview::keySetBlock(ks);
    if (!block) return;
    int32_t *desc = nullptr, *area = nullptr;
    kvview::keySetPool(&desc, &area);
    m_k0adel(desc, area, block);
    kvview::keySetIndexForget(ks);
    kvview::boxCacheSetGone(ks);
}

void aledst0(int32_t w, const int32_t* items, int32_t n, int32_t stride)
{
    if (w < 0 || n <= 0 || stride < 1) return;
    const KeySetNo ks = aoIdxWinSet(w);
    int32_t size = aoIdxWinSize(w);
    if (ks == 0 || size == 0) return;
    std::vector<int32_t> batch{w};
    batch.reserve(size_t(4 * n + 1));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t key = items[size_t(i) * size_t(stride)];
        int32_t e[5] = {}, found = 0;
        aoIdxLookup(w, key, e, &found);
        if (!found) continue;
        batch.insert(batch.end(), e, e + 4);
        if ((uint32_t(e[2]) >> 16) != 0) {
            const int32_t saved = azerr;
            if (aoAttrSetAssign(w, key, 0) != 0) azerr = saved;
        }
        const int32_t saved = azerr;
        if (aoIdxDelete(ks, key) != 0) {
            azerr = saved;
            continue;
        }
        size -= 5;
        const KeySetNo sub = e[4];
        if (sub == 0) continue;
        int32_t refs = 0;
        aoIdxCount(sub, &refs);
        if (refs > 0) {
            aoIdxCountPut(sub, --refs);
            if (refs > 0) continue;
            dropRootEntry(w, key);
        }
        freeSet(sub);
    }
    if (size < 0) {
        aoIdxRelease(ks);
        aoIdxWinSetPut(w, 0);
        aoIdxWinSizePut(w, 0);
    } else {
        aoIdxWinSizePut(w, size);
    }
    if (batch.size() > 1) {
        const int32_t saved = azerr;
        if (aoJournalRec(5, batch.data(), int32_t(batch.size())) != 0) azerr = saved;
    }
}

void aoDelKeys2(int32_t w, const int32_t* items, int32_t n) { aledst0(w, items, n, 2); }
void aoDelKeys5(int32_t w, const int32_t* items, int32_t n) { aledst0(w, items, n, 5); }

void aoDelKeysAllWins(int32_t w, const int32_t* keys, int32_t n)
{
    if (w != 0) {
        aledst0(w, keys, n, 1);
        return;
    }
    int32_t list[100], count = 0, cursor = 0;
    do {
        awEnumWins14(list, 100, &count, &cursor);
        for (int32_t i = 0; i < count; ++i) aledst0(list[i], keys, n, 1);
    } while (cursor != 0 && count > 0);
}

int32_t aoDelKeysReplay(int32_t* kind, const int32_t* payload, int32_t n)
{
    if (n < 1 || (n - 1) % 4 != 0 || payload[0] < 0) return kv::fail(2);
    const int32_t w = payload[0], entries = (n - 1) / 4;
    if (*kind == 4) {
        aledst0(w, payload + 1, entries, 4);
        *kind = 5;
        return 0;
    }
    if (*kind != 5) return kv::fail(2);
    std::vector<int32_t> items;
    items.reserve(size_t(entries) * 4);
    for (int32_t i = 0; i < entries; ++i) {
        const int32_t* e = payload + 1 + 4 * i;
        items.insert(items.end(), {e[0], e[1], int32_t(uint32_t(e[2]) & 0xFFFF), e[3]});
    }
    std::vector<int32_t> sets(size_t(entries), 0);
    const int32_t quiet = aoGetNoJournal();
    aoSetNoJournal(1);
    const int32_t r = alect2(w, items.data(), sets.data(), entries);
    aoSetNoJournal(quiet);
    if (r == 0) *kind = 4;
    return r;
}
}
