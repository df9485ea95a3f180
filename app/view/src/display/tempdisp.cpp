// Temporary ids, the preview flag, the temporary keys of an id, the
// removal of temporaries filed under keys 1 and -5 and the pseudo entries
// of a new window's index.
#include "view/tempdisp.h"

#include <cstring>
#include <vector>

#include "db/delete.h"
#include "db/services.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"
#include "view/erase.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/removal.h"
#include "view/table.h"
#include "view/targets.h"

namespace {

// The depth stays a float here; aoIdxInitPseudo copies its bit pattern into the last of the four
// words alect2 takes.
struct PseudoEntry {
    int32_t key, flags;
    float depth;
};
constexpr PseudoEntry kPseudo[7] = {{-1, 1, 0.65f}, {-5, 3, 0.65f}, {-2, 2, 0.99f}, {-3, 2, 0.65f},
                                    {-6, 0, 0.65f}, {1, 3, 0.65f},  {-4, 2, 0.65f}};

// Slot w - 1 holds what aoClassShown(w, 0) said when aoIdxInitPseudo last completed for w; a later
// change of that class does not show here until it runs again.
int32_t gOwnLists[kv::view::kWindows] = {};

// The key of each id among keys[0..k) in window w; false when w lacks one of them.
bool keysIn(int32_t w, const int32_t* table, int32_t k, const int32_t* ids, int32_t n, int32_t* keys)
{
    // A slot stays 0 when the key's entry exists but has no set; the search below passes over it,
    // whereas a missing entry makes the whole call false.
    KeySetNo sets[4] = {};
    for (int32_t j = 0; j < k; ++j) {
        int32_t rec[5] = {}, found = 0;
        aoIdxLookup(w, table[j], rec, &found);
        if (!found) return false;
        sets[j] = rec[4];
    }
    // An id that already has a key is left alone, so earlier windows win over later ones and
    // earlier table keys over later ones: with TempKeyTable an id in the sets of both 1 and -5
    // gets 1.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < k && keys[i] == 0; ++j) {
            int32_t found = 0;
            if (sets[j] != 0) aoIsIdxEntry(sets[j], ids[i], &found);
            if (found) keys[i] = table[j];
        }
    return true;
}

bool allFound(const int32_t* keys, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (keys[i] == 0) return false;
    return true;
}

// An id that no window holds keeps key 0 and the result is still 0, so callers must look at the
// keys as well.
int32_t keysOf(const int32_t* table, int32_t k, const int32_t* ids, int32_t n, int32_t* keys)
{
    const int32_t first = awCurWin;
    if (!kv::view::exists(first)) return kv::fail(1);
    for (int32_t i = 0; i < n; ++i) keys[i] = 0;
    if (!keysIn(first, table, k, ids, n, keys)) return kv::fail(1);
    int32_t list[100], count = 0, cursor = 0;
    do {
        // Tested before the windows are listed, so nothing is enumerated when the current window
        // has settled all ids.
        if (allFound(keys, n)) return 0;
        awEnumWins14(list, 100, &count, &cursor);
        for (int32_t i = 0; i < count && !allFound(keys, n); ++i)
            if (list[i] != first && kv::view::exists(list[i]))
                if (!keysIn(list[i], table, k, ids, n, keys)) return kv::fail(1);
    } while (cursor != 0);
    return 0;
}

void removeDisplay(const int32_t* ids, int32_t n)
{
    std::vector<int32_t> keys(static_cast<size_t>(n), 0);
    if (aoTempKeysOf(0, ids, n, keys.data()) == 0) aodel0(1, 0, keys.data(), ids, n);
}

}  // namespace

extern "C" {

int32_t PreviewFlag = 0;
const int32_t TempKeyTable[4] = {1, -5, -3, -4};

// The top bit makes the id negative, 5 becoming 0x80000005, and the index code tells temporaries
// from stored elements by that sign. Marking twice changes nothing.
void aoTempIdMark(int32_t id, int32_t* out) { *out = static_cast<int32_t>(static_cast<uint32_t>(id) | 0x80000000u); }
void aoTempIdStrip(int32_t id, int32_t* out) { *out = id & 0x7FFFFFFF; }

void aoSetPreviewFlag(int32_t on) { PreviewFlag = on; }
int32_t aoGetPreviewFlag(void) { return PreviewFlag; }

int32_t aoTempKeysOf(int32_t pair, const int32_t* ids, int32_t n, int32_t* keys)
{
    if (n <= 0) return 0;
    // Pair 0 searches keys 1 and -5, any other value -3 and -4.
    return keysOf(TempKeyTable + (pair == 0 ? 0 : 2), 2, ids, n, keys);
}

int32_t aoTempKeysOf4(const int32_t* ids, int32_t n, int32_t* keys)
{
    if (n <= 0) return 0;
    return keysOf(TempKeyTable, 4, ids, n, keys);
}

void aoTempDrop(const int32_t* ids, int32_t n)
{
    const int32_t work = kv::db::serviceSessionWorkDb();
    if (n <= 0 || work == 0) return;
    int32_t current = 0;
    m_a4qvcb(&current);
    std::vector<int32_t> stripped(static_cast<size_t>(n));
    // show stores the record under its unmarked number, so the mark must come off before the
    // delete; the copy leaves the caller's ids marked.
    for (int32_t i = 0; i < n; ++i) aoTempIdStrip(ids[i], &stripped[static_cast<size_t>(i)]);
    m_a4svcb(work);
    b4DeleteTree(stripped.data(), n);
    m_a4svcb(current);
}

void aodelp(const int32_t* ids, int32_t n)
{
    if (n <= 0) return;
    // The display goes first, looked up by the marked ids; only then is the stored record deleted.
    removeDisplay(ids, n);
    aoTempDrop(ids, n);
}

void aodelp2(const int32_t* ids, int32_t n)
{
    if (n <= 0) return;
    removeDisplay(ids, n);
}

int32_t aoIdxInitPseudo(int32_t w)
{
    if (!kv::view::exists(w)) return kv::fail(1);
    for (const PseudoEntry& p : kPseudo) {
        int32_t entry[4] = {p.key, 0, p.flags, 0};
        std::memcpy(&entry[3], &p.depth, 4);
        int32_t set = 0;
        // Entries made before a failure stay in the index, and gOwnLists keeps its old value.
        if (alect2(w, entry, &set, 1) != 0) return azerr;
    }
    gOwnLists[w - 1] = aoClassShown(w, 0);
    return 0;
}

int32_t aoOwnLists(int32_t w) { return w >= 1 && w <= kv::view::kWindows ? gOwnLists[w - 1] : 0; }

}  // extern "C"
