// Two-ended work stacks in a caller array (a0WorkArea).
//
// Invariants
//  - The low side uses words 1 .. word 4 and may grow up to word 3 = word 2 - 1;
//    the high side uses words word 2 .. n. Neither side ever writes the other's words.
//  - Levels give back only the low side; the high side returns by re-initialising.
//  - A level whose mark lives in the array starts on an odd word, so that 8-byte
//    items taken at its start are aligned; the mark holds the previous level's
//    start minus 1 (-1 when there was none).
#include "hlwa4/area.h"
#include "hlwaz/status.h"

namespace {

enum Word { kNextFree = 0, kHighFirst = 1, kLowLimit = 2, kLowLast = 3, kLevel = 4,
            kTableSize = 6, kLevels = 7 };

int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int32_t takeLow(int32_t* work, int32_t unit, int32_t n, int32_t* index)
{
    if (unit < 1 || n < 0) {
        *index = 0;
        return kv::fail(1);
    }
    const int64_t q = (int64_t{work[kLowLast]} + unit - 1) / unit;
    *index = static_cast<int32_t>(q);
    const int64_t end = (q + n) * unit;
    if (end > work[kLowLimit]) return kv::fail(1);
    work[kLowLast] = static_cast<int32_t>(end);
    work[kNextFree] = static_cast<int32_t>(end + 1);
    return 0;
}

int32_t takeHigh(int32_t* work, int32_t unit, int32_t n, int32_t* index)
{
    if (unit < 1 || n < 0) {
        *index = 0;
        return kv::fail(1);
    }
    const int64_t q = floorDiv(int64_t{work[kHighFirst]} - int64_t{n} * unit - 1, unit);
    *index = static_cast<int32_t>(q);
    if (q * unit + 1 < work[kNextFree]) return kv::fail(1);
    work[kHighFirst] = static_cast<int32_t>(q * unit + 1);
    work[kLowLimit] = static_cast<int32_t>(q * unit);
    return 0;
}

}  // namespace

KV_BEGIN_C

void m_a0win(int32_t* work, int32_t n)
{
    work[kNextFree] = 1;
    work[kHighFirst] = n + 1;
    work[kLowLimit] = n;
    work[kLowLast] = 0;
    work[kLevel] = 0;
}

void m_a0wic(int32_t* work, int32_t n)
{
    m_a0win(work, n);
    work[kTableSize] = 0;
    work[kLevels] = 0;
}

int32_t m_a0won(int32_t* work, int32_t* array)
{
    // The mark goes on an even word so that the level itself starts on an odd one;
    // it must still lie inside the low side.
    const int32_t markAt = (work[kLowLast] | 1) + 1;
    if (markAt > work[kLowLimit]) return kv::fail(1);
    array[markAt - 1] = work[kLevel] - 1;
    work[kLowLast] = markAt;
    work[kNextFree] = markAt + 1;
    work[kLevel] = markAt + 1;
    return 0;
}

void m_a0wcn(int32_t* work, int32_t* array)
{
    if (work[kLevel] == 0) return;
    const int32_t markAt = work[kLevel] - 1;
    work[kLevel] = array[markAt - 1] + 1;
    work[kLowLast] = markAt - 1;
    work[kNextFree] = markAt;
}

int32_t m_a0woc(int32_t* work, int32_t* levels)
{
    if (work[kLowLast] >= work[kLowLimit]) return kv::fail(1);
    if (work[kLevels] >= work[kTableSize]) return kv::fail(2);
    const int32_t start = work[kLowLast] + 1;
    ++work[kLevels];
    levels[work[kLevels] - 1] = start;
    work[kLevel] = start;
    return 0;
}

void m_a0wcc(int32_t* work, int32_t* levels)
{
    if (work[kLevels] <= 0) return;
    const int32_t start = levels[work[kLevels] - 1];
    work[kLowLast] = start - 1;
    work[kNextFree] = start;
    --work[kLevels];
    if (work[kLevels] > 0) work[kLevel] = levels[work[kLevels] - 1];
}

int32_t m_a0wgcl(int32_t* work, int32_t unit, int32_t n, int32_t* index)
{
    return takeLow(work, unit, n, index);
}

int32_t m_a0wgnl(int32_t* work, int32_t unit, int32_t n, int32_t* index)
{
    return takeLow(work, unit, n, index);
}

int32_t m_a0wgcc(int32_t* work, int32_t unit, int32_t n, int32_t* index)
{
    return takeHigh(work, unit, n, index);
}

int32_t m_a0wgnc(int32_t* work, int32_t unit, int32_t n, int32_t* index)
{
    return takeHigh(work, unit, n, index);
}

KV_END_C
