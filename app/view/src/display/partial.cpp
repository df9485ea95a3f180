// The partial display's progress level, hidden marks and record deletion.
#include "view/partial.h"

#include <algorithm>
#include <cstring>

#include "db/altsets.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "view/checks.h"
#include "view/dispjournal.h"
#include "view/keyset.h"
#include "view/services.h"

namespace {

constexpr int32_t kHidden = 0x80;
constexpr int32_t kOpenState = -99;
constexpr int32_t kMinSteps = 100;
// Journal kinds: mark cleared, mark set, record made marked.
constexpr int32_t kMarkCleared = 22, kMarkMade = 24;

int32_t gProgressOpen = 0;

}  // namespace

extern "C" {

int32_t aoProgressOpen(void) { return gProgressOpen; }

int32_t aoProgressBegin(int32_t steps, int32_t* state)
{
    const ViewServices& s = awViewServices();
    if (*state == -1) {
        *state = s.progressDepth();
        if (*state != 0) {
            int32_t position = 0;
            *state = s.progressPosition(&position) == 0 ? position : 1;
        }
    }
    // Only inside a running outer progress, so a short redraw never flashes
    // a bar of its own.
    if (gProgressOpen != 0 || *state <= 0 || steps < kMinSteps) return 0;
    s.progressBegin("表示しています...", 17, 0, steps, 0);
    *state = kOpenState;
    gProgressOpen = 1;
    return 0;
}

void aoProgressEnd(int32_t state)
{
    if (state != kOpenState) return;
    gProgressOpen = 0;
    awViewServices().progressEnd();
}

int32_t aoMarkDispRec(int32_t jw, int32_t element, KeySetNo ks, int32_t displayKey, int32_t on)
{
    int32_t rec[11] = {};
    const int32_t saved = azerr;
    const bool present = aoIdxGet(ks, displayKey, rec) == 0;
    azerr = saved;
    if (!present) {
        if (on != 1) return 0;
        std::memset(rec, 0, sizeof rec);
        rec[0] = displayKey;
    } else if (((rec[7] & kHidden) != 0) == (on == 1)) {
        return 0;
    }
    if (jw != 0) {
        const int32_t words[4] = {jw, element, displayKey, 0};
        aoJournalRec(present ? kMarkCleared + (on == 1 ? 1 : 0) : kMarkMade, words, 4);
    }
    if (on == 1) rec[7] |= kHidden;
    else rec[7] &= ~kHidden;
    // aoIdxPutOver reports its own failure as status x 1000 + 1.
    return aoIdxPutOver(ks, rec, present ? -1 : 1);
}

int32_t aoMarkDispRecQuiet(KeySetNo ks, int32_t displayKey, int32_t on)
{
    return aoMarkDispRec(0, 0, ks, displayKey, on);
}

int32_t aoMarkElemDispRec(int32_t w, int32_t element, int32_t displayKey, int32_t on)
{
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(w, element, entry, &found);
    if (found != 1) return 0;
    return aoMarkDispRec(w, element, entry[4], displayKey, on);
}

int32_t aoMarkTextureAlpha(KeySetNo ks, int32_t displayKey, int32_t on)
{
    int32_t rec[11] = {};
    const int32_t saved = azerr;
    const bool present = aoIdxGet(ks, displayKey, rec) == 0;
    azerr = saved;
    if (!present || ((rec[7] & kDispRecTextureAlpha) != 0) == (on == 1)) return 0;
    if (on == 1) rec[7] |= kDispRecTextureAlpha;
    else rec[7] &= ~kDispRecTextureAlpha;
    return aoIdxPutOver(ks, rec, -1);
}

int32_t aoMarkElemTextureAlpha(int32_t w, int32_t element, int32_t displayKey, int32_t on)
{
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(w, element, entry, &found);
    if (found != 1) return 0;
    return aoMarkTextureAlpha(entry[4], displayKey, on);
}

// aoIdxDelete drops the key from the box cache itself, whichever window
// the cache belongs to.
int32_t aoIdxDelRec(KeySetNo ks, int32_t displayKey, int32_t rec[11])
{
    // A set in bulk-append mode is searched only around a get: read, then
    // delete. Otherwise the delete's own walk reads the record; a key it does
    // not find fails as the read would.
    if (aoIdxBulkTest(ks) == 1) {
        int32_t r = aoIdxGet(ks, displayKey, rec);
        if (r == 0) r = aoIdxDelete(ks, displayKey);
        return r == 0 ? 0 : kv::failFrom(r, 1);
    }
    const int32_t saved = azerr;
    const int32_t r = kvview::idxDeleteTaking(ks, displayKey, rec);
    if (r == 0) return 0;
    azerr = saved;
    return kv::failFrom(1, 1);
}

int32_t aoIdxDelRecs(KeySetNo ks, const int32_t* displayKeys, int32_t n)
{
    int32_t rec[11];
    for (int32_t i = 0; i < n; ++i)
        if (aoIdxDelRec(ks, displayKeys[i], rec) != 0) return azerr;
    return 0;
}

void aoElemParentKeys(const int32_t* elements, int32_t n, int32_t* parents, int32_t* displayKeys)
{
    int32_t saved[8] = {}, savedCount = 0;
    b4GetSelectKeys(saved, 8, &savedCount);
    int32_t scope[3] = {}, count = 0;
    awGetWinDbScope(0, scope, &count);
    b4SetSelectKeys(scope, std::clamp(count, 0, 2));
    const int32_t savedErr = azerr;
    for (int32_t i = 0; i < n; ++i) {
        parents[i] = 0;
        displayKeys[i] = 0;
        if (m_a4vc(elements[i]) != 1) continue;
        int32_t id = 0, got = 0, cursor = 0;
        m_a4sfp(elements[i], 1, &id, 1, &got, &cursor);
        if (got > 0) parents[i] = id;
        int32_t range[2] = {}, keys[2] = {}, rec = 0;
        b4ksfFirst(elements[i], 5, range, keys, &rec);
        displayKeys[i] = rec;
    }
    azerr = savedErr;
    b4SetSelectKeys(saved, std::clamp(savedCount, 0, 8));
}

}  // extern "C"
