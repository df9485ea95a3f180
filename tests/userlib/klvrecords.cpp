// A user library for the end-to-end drawing tests: commands that write
// records into the current drawing and count them back. Every argument
// comes by address, as the command language hands them over.
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const char kSet[] = "E2ERECS";

int32_t recordSet(bool make)
{
    int32_t set = 0;
    m_a5iqsi(kSet, -1, &set);
    if (set == 0 && make) m_a5cs(kSet, -1, 2, &set);
    return set;
}

}  // namespace

// Adds *count records with the values 1001, 1002, ... to the set "E2ERECS".
EXPORT int kvrecWrite(int* count)
{
    const int32_t set = recordSet(true);
    if (set == 0) return 1;
    for (int i = 1; i <= *count; ++i) {
        int32_t record = 0;
        if (m_a4ci(set, &record) != 0) return 2;
        m_a4pci1(record, 1000 + i);
    }
    return 0;
}

// The number of records in "E2ERECS" and the sum of their values (0 and 0 without the set).
EXPORT int kvrecCheck(int* found, int* sum)
{
    *found = *sum = 0;
    const int32_t set = recordSet(false);
    if (set == 0) return 0;
    int32_t ids[100] = {}, n = 0, cursor = 0;
    do {
        m_a4sgf(set, ids, 100, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            ++*found;
            *sum += m_a4gci1(ids[i]);
        }
    } while (cursor != 0 && n > 0);
    return 0;
}
