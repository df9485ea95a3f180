// Display memory limits, the fitting detail switch record and the display's
// chained lists in the key-set cell pool.
#include "view/memlimits.h"

#include "hlwa4/area.h"
#include "hlwaz/status.h"
#include "kvsys/memory.h"
#include "view/keyset.h"

int32_t fitHidePlanIn3D = 0;

namespace {

constexpr unsigned long long kLargeMachine = 3000000000ULL;
constexpr int32_t kFitTag = 20022;

}  // namespace

extern "C" {

void aoMemLimitsFor(unsigned long long physicalBytes)
{
    if (physicalBytes <= kLargeMachine) return;
    int32_t cells = 0, sets = 0;
    aoKeySetLimitsGet(&cells, &sets);
    aoKeySetLimits(cells + 512000, sets + 12800);
}

void aoMemLimits(void)
{
    unsigned long long bytes = 0;
    if (kvsys::physicalMemoryBytes(&bytes)) aoMemLimitsFor(bytes);
}

int32_t aoFitSwitchSave(int32_t* rec, int32_t capacity, int32_t* count)
{
    *count = 2;
    if (capacity < 2) return kv::fail(1);
    // Tag and count, then the one 8-byte word: the switch and 0.
    rec[0] = kFitTag;
    rec[1] = 1;
    rec[2] = fitHidePlanIn3D;
    rec[3] = 0;
    return 0;
}

void aoFitSwitchRestore(const int32_t* recs, int32_t count8)
{
    const int64_t words = 2 * int64_t(count8 > 0 ? count8 : 0);
    int64_t at = 0;
    while (at + 2 <= words) {
        const int32_t tag = recs[at], n = recs[at + 1];
        if (n < 0 || at + 2 + 2 * int64_t(n) > words) break;
        if (tag == kFitTag && n >= 1) fitHidePlanIn3D = recs[at + 2];
        at += 2 * (int64_t(n) + 1);
    }
}

int32_t albga(int32_t* listNo)
{
    int32_t *desc = nullptr, *area = nullptr;
    kvview::keySetPool(&desc, &area);
    for (;;) {
        if (desc[1] + desc[2] > 0) {
            const int32_t saved = azerr;
            if (m_a0ga(desc, area, listNo) == 0) return 0;
            azerr = saved;
        }
        if (!kvview::keySetPoolGrow()) return kv::fail(1);
    }
}

int32_t alChainPut(int32_t listNo, int32_t pos, int32_t n, const int32_t* words)
{
    if (n <= 0) return 0;
    int32_t *desc = nullptr, *area = nullptr;
    kvview::keySetPool(&desc, &area);
    if (listNo <= 0 || listNo > desc[0] * desc[3] || pos <= 0) return kv::fail(1);
    // Count the cells the write still needs first, so that at the limit
    // nothing is written and the list stays as it was.
    const int64_t per = desc[3] - 2;
    int64_t have = 1;
    for (int32_t c = area[listNo - 1]; c > 0 && have <= desc[0]; c = area[c - 1]) ++have;
    const int64_t need = (int64_t(pos) + n - 1 + per - 1) / per - have;
    while (need > int64_t(desc[1]) + desc[2])
        if (!kvview::keySetPoolGrow()) return kv::fail(1);
    if (m_a0putn(desc, area, listNo, pos, n, words) != 0) return kv::fail(1);
    return 0;
}

}
