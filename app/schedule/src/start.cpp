// The start of the construction schedule and animation: installs the
// routines the subsystem has built into ScheduleApi (include/schedule/api.h).
#include "schedule/start.h"

#include <algorithm>
#include <vector>

#include "attributes/api.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "schedule/api.h"
#include "schedule/cellchoice.h"
#include "schedule/ckcomd.h"
#include "schedule/ckmain.h"
#include "schedule/display.h"
#include "schedule/edithooks.h"
#include "schedule/input.h"
#include "schedule/records.h"
#include "inputcore.h"

namespace kv::schedule {

namespace {

// The guards as the edit commands call them: one answer, the lists kept
// here; an overflowing list refuses (a caller testing the list alone would
// break a guide link).
int32_t deleteGuard(const int32_t* keys, int32_t count)
{
    std::vector<int32_t> list(size_t(std::max(count, 1)));
    int32_t n = 0;
    const int32_t saved = azerr;
    const int32_t r = ckDeleteGuard(keys, count, list.data(), int32_t(list.size()), &n);
    azerr = saved;
    return r != 0 || n > 0 ? 1 : 0;
}

int32_t moveGuard(const int32_t* keys, int32_t count, int32_t* parents, int32_t capacity, int32_t* n)
{
    std::vector<int32_t> users(size_t(std::max(count, 1)) * 8), stranded(size_t(std::max(count, 1)));
    int32_t nUsers = 0, nStranded = 0;
    const int32_t saved = azerr;
    int32_t r = 0;
    for (;;) {
        r = ckMoveGuard(keys, count, users.data(), int32_t(users.size()), &nUsers, stranded.data(),
                        int32_t(stranded.size()), &nStranded);
        // The users only grow the caller's redraw: their list is grown, not refused.
        if (r == 0 || nUsers < int32_t(users.size()) || users.size() > size_t(1) << 24) break;
        users.resize(users.size() * 2);
    }
    azerr = saved;
    const int32_t given = std::clamp(std::min(nUsers, capacity), 0, int32_t(users.size()));
    if (parents != nullptr) std::copy(users.begin(), users.begin() + given, parents);
    if (n != nullptr) *n = given;
    return nStranded > 0 || (r != 0 && nUsers < int32_t(users.size())) ? 1 : 0;
}

// The attribute displays that follow the schedule date are rebuilt.
void dateChanged()
{
    const AttributesApi& attributes = kv::attributes::api();
    if (attributes.arFollowsScheduleDate() != 0) attributes.arxrds();
}

}  // namespace

void start()
{
    ScheduleApi api = kv::schedule::api();
    KV_BIND(api, CKMAIN, CKMAIN);
    KV_BIND(api, ckScheduleSetup, ckOpenSchedule);
    KV_BIND(api, ckScheduleSave, ckSaveSettings);
    KV_BIND(api, ckResetSchedule, ckCloseSchedule);
    KV_BIND(api, scheduleDateChanged, dateChanged);
    KV_BIND(api, ckDeleteGuard, deleteGuard);
    KV_BIND(api, ckMoveGuard, moveGuard);
    KV_BIND(api, ckStripCopies, ckStripCopies);
    KV_BIND(api, ckHasTask, ckHasTask);
    KV_BIND(api, ckOpenWindow, ckOpenWindow);
    KV_BIND(api, ckCloseWindow, [] { ckCloseWindow(); });
    KV_BIND(api, ckRefresh, ckRefresh);
    KV_BIND(api, redockSchedule, ckRedockWindow);
    KV_BIND(api, ckhopn, ckhopn);
    KV_BIND(api, scheduleFrame, ckFrameCounter);
    KV_BIND(api, ckwdsp, ckwdsp);
    ckSetLineDrawer(kv::schedule::input::drawOutlineLine);
    KV_BIND(api, bxCellDropList, ckCellChoice);
    KV_BIND(api, bxCellComboChoice,
            [](int32_t window, int32_t pane, int32_t row, int32_t column, int32_t field, const char* const* texts,
               int32_t count, int32_t* index, char* text, int32_t capacity, int32_t* length, int32_t* eventWindow,
               int32_t* event) {
                return ckCellChoice(window, pane, field, row, column, texts, count, index, text, capacity, length,
                                    eventWindow, event);
            });
    ::kv::lateTable<ScheduleApi>().install(&api);
}

}  // namespace kv::schedule
