// Listings of the display box buffer, the count of a window's lists, sheet
// depths and the attribute list of the element being built.
//
// Invariants
//  - A listing reads only inside the buffer's directory and record area as
//    the control record bounds them; a cursor from elsewhere restarts.
#include "view/bufkeys.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/render.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "view/boxcache.h"
#include "view/displayhooks.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/redraw.h"
#include "view/register.h"
#include "view/services.h"
#include "view/sheetbind.h"
#include "view/targets.h"
#include "window/gllight.h"

namespace {

constexpr int32_t kRec = 11;
constexpr int32_t kAttrWords = 230;

// Word p (1-based) of the buffer, 0 outside it.
int32_t word(int32_t p)
{
    if (aoBoxBuf == nullptr || p < 1 || p > aoBoxCtl[0]) return 0;
    return aoBoxBuf[p - 1];
}

bool pseudo(int32_t key) { return key >= -99 && key <= 1; }

// The directory position (1-based) of key's entry in the sorted part, 0 none.
int32_t findEntry(int32_t key)
{
    if (aoBoxBuf == nullptr) return 0;
    const int32_t start = aoBoxCtl[1], entries = aoBoxCtl[2] / 5;
    int32_t lo = 0, hi = entries - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2, k = word(start + 5 * mid);
        if (k == key) return start + 5 * mid;
        if (k < key) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}

int32_t recordEnd() { return std::min(aoBoxCtl[5], aoBoxCtl[0] + 1); }

}  // namespace

extern "C" {

void aoBufRecords(int32_t key, int32_t nWords, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor)
{
    *count = 0;
    const int32_t at = findEntry(key);
    if (at == 0 || max <= 0) {
        *cursor = 0;
        return;
    }
    nWords = std::clamp(nWords, 1, kRec);
    const int32_t first = word(at + 1), end = std::min(first + word(at + 4), recordEnd());
    int32_t p = *cursor >= first && *cursor < end ? *cursor : first;
    for (; p + kRec <= end; p += kRec) {
        if ((word(p + 7) & 0x80) != 0) continue;
        if (*count == max) break;
        for (int32_t k = 0; k < nWords; ++k) dst[*count * nWords + k] = word(p + k);
        ++*count;
    }
    *cursor = p + kRec <= end ? p : 0;
}

void aoBufKeys(int32_t key, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor)
{
    aoBufRecords(key, 1, dst, max, count, cursor);
}

void aoBufEntryKeys(int32_t filter, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor)
{
    *count = 0;
    if (aoBoxBuf == nullptr || max <= 0) {
        *cursor = 0;
        return;
    }
    int32_t start = aoBoxCtl[1], end = start + aoBoxCtl[3];
    if (*cursor == 0 && end - 5 >= start && word(end - 1) == kRec) {
        // A last entry of one record that repeats an earlier key was appended
        // by an upkeep: the fill is taken again before it is listed.
        const int32_t last = word(end - 5);
        bool repeated = false;
        for (int32_t p = start; p < end - 5 && !repeated; p += 5) repeated = word(p) == last;
        if (repeated && BoxCacheWindow != 0) {
            const int32_t saved = azerr;
            if (aoGetDispBox(std::abs(BoxCacheWindow), 0, nullptr) != 0) azerr = saved;
            start = aoBoxCtl[1];
            end = start + aoBoxCtl[3];
        }
    }
    int32_t p = *cursor >= start && *cursor < end ? *cursor : start;
    for (; p + 5 <= end; p += 5) {
        const int32_t key = word(p), flags = word(p + 2), kept = word(p + 4);
        if (pseudo(key)) continue;
        bool take = false;
        switch (filter) {
        case 3: take = true; break;
        case 1: take = (flags & 0x3) == 0x3 && kept > 0; break;
        case 2: take = (flags & 0x2) != 0 && kept > 0; break;
        default: take = kept > 0; break;
        }
        if (!take) continue;
        if (*count == max) break;
        dst[(*count)++] = key;
    }
    *cursor = p + 5 <= end ? p : 0;
}

int32_t aoCountLists(int32_t w)
{
    int32_t total = 0, cursor = 0;
    std::vector<int32_t> chunk(5 * 100);
    do {
        int32_t count = 0;
        alesst(5, 4, w, chunk.data(), 100, &count, &cursor);
        if (count <= 0) break;
        for (int32_t i = 0; i < count; ++i) {
            int32_t n = 0;
            aoIdxNext(chunk[size_t(5 * i + 4)], &n);
            total += n;
        }
    } while (cursor != 0);
    return total;
}

void aoSetDepthWord(int32_t rec, float depth)
{
    // The kernel stops on a word beyond the prefix (header word 3, bytes).
    if (m_a4vc(rec) != 1 || m_a4gc(rec, 3) / 4 < 8) return;
    int32_t bits = 0;
    std::memcpy(&bits, &depth, 4);
    m_a4pc(rec, 8, bits);
}

int32_t aoSetSheetDepth(int32_t elem, float depth)
{
    if (m_a4vc(elem) != 1) return kv::fail(2);
    const int32_t owner = m_a4gokk(elem);
    if (owner == 0 || m_a4vc(owner) != 1) return kv::fail(2);
    int32_t pair[2] = {}, n = 0, cursor = 0;
    m_a4sfp(owner, 1, pair, 1, &n, &cursor);
    const int32_t sheet = n > 0 ? pair[0] : 0;
    if (sheet == 0 || m_a4vc(sheet) != 1) return kv::fail(2);
    int32_t view = 0;
    cursor = 0;
    m_a4sf(sheet, 0, &view, 1, &n, &cursor);
    if (n <= 0 || view == 0 || m_a4vc(view) != 1) return kv::fail(2);
    aoSetDepthWord(elem, depth);
    const int32_t w = awFindViewSlot(view);
    if (w == 0) return 0;
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(w, sheet, entry, &found);
    if (found == 1) aordd(&elem, 1);
    return 0;
}

int32_t aoCompileTargetAttrs(void)
{
    DispTargetList* list = aoDispTargets();
    if (list->first < 1 || list->last < list->first) return 0;
    const DispTarget& t = list->t[list->first];
    int32_t refs = 0;
    aoIdxCount(t.set, &refs);
    if (refs != 0) return 0;
    std::vector<int32_t> recs(kAttrWords);
    int32_t attrList = 0, words = 0;
    if (kv::view::elementHooks().aoElemColour(list->key, &attrList, recs.data(), kAttrWords, &words) != 0 ||
        words <= 0 || attrList == 0)
        return 0;
    awSelectGL(t.window, t.owner < 0 ? -t.owner : t.owner);
    ajwSetMaterial(nullptr, 0);
    // Called inside each of its figures' lists: a state list.
    int32_t r = ajNewStateList(attrList);
    if (r == 0) {
        int32_t flags = 0;
        r = aoPlayAttrRecords(recs.data(), words, &flags);
        ajEndList();
    }
    if (r == 0) return 0;
    return kv::fail(r == 9999 || azerr == 9999 ? 9999 : 15);
}

}  // extern "C"
