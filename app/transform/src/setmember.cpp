// The choice of one member of a set: the set's line and pitch members
// listed in the parts list, the chosen one copied out to be edited alone.
#include <algorithm>
#include <cstring>

#include "input/driver.h"
#include "parts/api.h"
#include "transform/editors.h"
#include "transform/membereditors.h"
#include "window/events.h"
#include "words.h"

namespace {

constexpr int32_t kMaxMembers = 100, kEnd = 999, kChosen = 1, kListClosed = 3;

}  // namespace

extern "C" int32_t bqSetMemberPick(int32_t* source, int32_t* event, int32_t* pickedId, int32_t pickMode, int32_t* hit,
                                   const double* set, int32_t setWords, double* out, int32_t capacity,
                                   int32_t* outWords, int32_t* chosen)
{
    using kv::transform::lowInt;
    const PartsApi& parts = kv::parts::api();
    *outWords = 0;
    *chosen = -1;
    (void)pickMode;
    if (parts.abMemberListOpen(2) != 0) {
        // Nothing to choose from: no event is left for the mode.
        *event = -1;
        *source = 0;
        return 0;
    }
    struct Close {
        const PartsApi& p;
        ~Close() { p.abMemberListClose(); }
    } close{parts};
    int32_t at[kMaxMembers] = {}, count = 0;
    if (parts.abSetMembers(set, setWords, at, kMaxMembers, &count) != 0) count = 0;
    count = std::clamp(count, 0, kMaxMembers);
    for (int32_t i = 0; i < count; ++i) {
        // The member's record is the first integer of its fourth word.
        const int64_t word = int64_t{at[i]} + 3;
        const int32_t record = at[i] >= 0 && word < setWords ? lowInt(set + word) : 0;
        const int32_t kind = at[i] >= 0 && at[i] < setWords ? lowInt(set + at[i]) : 0;
        parts.abMemberListPut(record, kind);
    }
    parts.abMemberListDraw();
    const BqInput& in = *bqInput();
    for (;;) {
        double point[3] = {};
        int32_t keys[1] = {}, n = 0;
        if (in.pickSnap(source, event, point, keys, 1, &n) != 0) return 1;
        *pickedId = n > 0 ? keys[0] : 0;
        *hit = n;
        const int32_t ev = *event;
        if (ev == kEnd) return 0;
        if (ev == kEvNone || ev == kEvLeftUp) continue;
        if (ev == kEvRightDown || *source < 0) return 0;
        int32_t action = 0, row = -1;
        if (parts.abMemberListEvent(source, event, &action, &row) != 0) return 0;
        if (action == kChosen && row >= 0 && row < count) {
            int32_t words = 0;
            if (parts.abSetMemberExtract(set, setWords, at[row], out, capacity, &words) != 0 || words < 1) return 0;
            *outWords = words;
            *chosen = at[row];
            return 0;
        }
        if (action == kListClosed) return 0;
    }
}
