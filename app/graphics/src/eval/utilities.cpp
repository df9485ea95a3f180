// The command hook, the sorted record table and the program-stack test.
#include <algorithm>
#include <cstring>

#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "graphics/evalutil.h"
#include "hlwaz/status.h"

namespace {

// -1, 0 or 1 as record a is below, equal to or above record b.
int32_t compareRecords(const int32_t* a, const int32_t* b, int32_t n)
{
    // The first differing word decides, so word 0 is the most significant part of the sort key.
    for (int32_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t aeCommandHook(int32_t) { return 1; }

// Inserts before the 1-based position and does not check the order itself; the position
// aeTableSearch gives for a missing key keeps the table sorted. A negative position succeeds
// without inserting.
KV_EXPORT int32_t aeTableInsert(int32_t* table, int32_t* count, int32_t capacity, const int32_t* record, int32_t b,
                                int32_t position)
{
    if (position < 0) return 0;
    const int64_t n = *count;
    if (b < 1 || n < 0 || int64_t{capacity} < int64_t{b} * (n + 1)) return kv::fail(1);
    // Clamped to the front or to just behind the last record: with three records, position 0 gives
    // index 0 and position 9 gives index 3, where the move below shifts nothing.
    const int64_t at = std::min<int64_t>(std::max(position, 1), n + 1) - 1;  // 0-based record
    // The tail must move before the record is copied in, and the ranges overlap, hence memmove.
    std::memmove(table + (at + 1) * b, table + at * b, sizeof(int32_t) * static_cast<size_t>((n - at) * b));
    std::memcpy(table + at * b, record, sizeof(int32_t) * static_cast<size_t>(b));
    ++*count;
    return 0;
}

KV_EXPORT int32_t aeTableSearch(const int32_t* table, int32_t first, int32_t last, const int32_t* key, int32_t b,
                                int32_t* position)
{
    if (last < first || b < 1) {
        *position = 0;
        return kv::fail(2);
    }
    auto rec = [&](int32_t p) { return table + int64_t{p - 1} * b; };
    // The first record not below the key.
    int32_t lo = first, hi = last + 1;
    // Records before lo are below the key and records from hi on are not. Since hi starts one past
    // the last record, a key above them all ends at last + 1.
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (compareRecords(rec(mid), key, b) < 0) lo = mid + 1;
        else hi = mid;
    }
    *position = lo;
    if (lo > last || compareRecords(rec(lo), key, b) != 0) return kv::fail(2);
    // The search stops at the first of equal records, so looking at the next one is enough to tell
    // a duplicate (1) from a single match (0).
    return lo < last && compareRecords(rec(lo + 1), key, b) == 0 ? 1 : 0;
}

KV_EXPORT int32_t aeProgramOnStack(const char* name, int32_t length)
{
    if (name == nullptr || length <= 0) return 0;
    const ClProgramStore* store = acProgramStore();
    for (int32_t level = 1; level <= acProgramStackDepth(); ++level) {
        const int32_t index = acProgramStackEntry(level);
        // An entry without a valid 1-based program index is passed over, and deeper levels are
        // still tried.
        if (store == nullptr || index < 1 || index > store->programCount) continue;
        const char* program = store->programNames[index - 1];
        bool same = true;
        // Stored names have eight characters; a longer name matches only if its characters from
        // the ninth on are blanks.
        for (int32_t i = 0; i < length && same; ++i) same = name[i] == (i < 8 ? program[i] : ' ');
        if (same) return 1;
    }
    return 0;
}

KV_EXPORT int32_t acProgramActive(const char* name, int32_t length) { return aeProgramOnStack(name, length); }

}  // extern "C"
