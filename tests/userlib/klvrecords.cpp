// A user library for the end-to-end drawing tests: commands that write
// records into the current drawing and count them back. Every argument
// comes by address, as the command language hands them over.
#include <cstdint>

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

namespace {

int32_t wordOf(int32_t record, int32_t k)
{
    return record > 0 && m_a4vc(record) == 1 ? m_a4gds(record, k) : 0;
}

// Folds words from..to of a record into a running digest.
uint32_t fold(uint32_t digest, int32_t record, int32_t from, int32_t to)
{
    for (int32_t k = from; k <= to; ++k) digest = (digest ^ static_cast<uint32_t>(wordOf(record, k))) * 16777619u;
    return digest;
}

}  // namespace

// The windows saved in the current drawing's screen information: how many,
// the sum of window number times view type, and a digest of each window's
// rectangle, view frame and placement (0, 0, 0 without screen information).
EXPORT int kvrecScreen(int* windows, int* types, int* digest)
{
    *windows = *types = *digest = 0;
    static const char kSet[] = "ＣＡＤ環境";
    int32_t set = 0;
    if (m_a5iqsi(kSet, static_cast<int32_t>(sizeof kSet - 1), &set) != 0 || set == 0) return 0;
    int32_t member = 0, n = 0, cursor = 0;
    m_a4sgf(set, &member, 1, &n, &cursor);
    if (n < 1) return 0;
    const int32_t root = wordOf(wordOf(wordOf(member, 8), 4), 8);
    const int32_t block = wordOf(root, 1);
    uint32_t d = 2166136261u;
    for (int32_t w = 1; w <= 100; ++w) {
        const int32_t window = wordOf(block, w);
        if (window == 0) continue;
        ++*windows;
        *types += w * wordOf(wordOf(window, 3), 1);
        const int32_t view = wordOf(window, 5);
        d = fold(d, view, 1, 4);
        d = fold(d, view, 13, 36);
        d = fold(d, wordOf(window, 9), 1, 8);
    }
    *digest = static_cast<int>(d & 0x7fffffff);
    return 0;
}
