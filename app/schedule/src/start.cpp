// The start of the construction schedule and animation: installs the
// subsystem's routines into ScheduleApi (include/schedule/api.h).
#include "schedule/start.h"

#include <algorithm>
#include <vector>

#include "attributes/api.h"
#include "hlwaz/latebound.h"
#include "schedule/api.h"
#include "schedule/cellchoice.h"
#include "schedule/ckcomd.h"
#include "schedule/ckmain.h"
#include "schedule/display.h"
#include "schedule/edithooks.h"
#include "schedule/guideline.h"
#include "schedule/input.h"
#include "schedule/lightoptions.h"
#include "schedule/records.h"
#include "inputcore.h"
#include "shell/toolrows.h"

namespace kv::schedule {

namespace {

// The attribute displays that follow the schedule date are rebuilt.
void dateChanged()
{
    // A zero from arFollowsScheduleDate leaves the displays as they are, so a date change then
    // costs one query and no rebuild.
    const AttributesApi& attributes = kv::attributes::api();
    if (attributes.arFollowsScheduleDate() != 0) attributes.arxrds();
}

// The schedule: its tool commands, its window opened and refreshed, toggled.
int32_t scheduleTool(int32_t sub, int32_t*, int32_t*, int32_t, void**, const int32_t*)
{
    // The numbers must match those registered at the end of start(). 237 refreshes only after an
    // opening that returned 0, and answers 0 even when the opening failed; 139 and 238 hand their
    // routine's result on. An unknown number does nothing and gives 0.
    switch (sub) {
    case 139: return CKCOMD();
    case 237:
        if (ckOpenWindow() == 0) ckRefresh();
        return 0;
    case 238: return ckToggleWindow();
    default: return 0;
    }
}

}  // namespace

void start()
{
    // A copy of the table in force: entries not bound below keep what they had, and none of the
    // bindings counts until the install near the end.
    ScheduleApi api = kv::schedule::api();
    KV_BIND(api, CKMAIN, CKMAIN);
    KV_BIND(api, ckScheduleSetup, ckOpenSchedule);
    KV_BIND(api, ckScheduleSave, ckSaveSettings);
    KV_BIND(api, ckResetSchedule, ckCloseSchedule);
    KV_BIND(api, scheduleDateChanged, dateChanged);
    KV_BIND(api, ckOpenWindow, ckOpenWindow);
    // The lambda drops whatever ckCloseWindow returns.
    KV_BIND(api, ckCloseWindow, [] { ckCloseWindow(); });
    KV_BIND(api, ckRefresh, ckRefresh);
    KV_BIND(api, redockSchedule, ckRedockWindow);
    KV_BIND(api, ckhopn, ckhopn);
    KV_BIND(api, scheduleFrame, ckFrameCounter);
    KV_BIND(api, ckwdsp, ckwdsp);
    // Set directly and not through the table, so it holds at once, before the install.
    ckSetLineDrawer(kv::schedule::input::drawOutlineLine);
    KV_BIND(api, bxCellDropList, ckCellChoice);
    KV_BIND(api, bxCellComboChoice,
            [](int32_t window, int32_t pane, int32_t row, int32_t column, int32_t field, const char* const* texts,
               int32_t count, int32_t* index, char* text, int32_t capacity, int32_t* length, int32_t* eventWindow,
               int32_t* event) {
                // The table's order is row, column, field, but ckCellChoice takes field, row,
                // column: a call with row 3, column 1, field 5 goes on as 5, 3, 1.
                return ckCellChoice(window, pane, field, row, column, texts, count, index, text, capacity, length,
                                    eventWindow, event);
            });
    // The edit commands only ask whether to refuse: a full list is a refusal.
    KV_BIND(api, ckDeleteGuard, [](const int32_t* keys, int32_t count) {
        // At least one element, so that data() points at storage for a count of 0 too; the
        // capacity passed on stays count.
        std::vector<int32_t> list(static_cast<size_t>(std::max(count, 1)));
        int32_t n = 0;
        const int32_t r = ckDeleteGuard(keys, count, list.data(), count, &n);
        // A result of 0 with two keys listed gives 1; the list itself is dropped.
        return int32_t{r != 0 || n > 0 ? 1 : 0};
    });
    KV_BIND(api, ckMoveGuard, [](const int32_t* keys, int32_t count, int32_t* users, int32_t capacity, int32_t* n) {
        std::vector<int32_t> stranded(static_cast<size_t>(std::max(count, 1)));
        int32_t nStranded = 0;
        // The users go straight to the caller's array, while the stranded keys stay local and only
        // their number counts.
        const int32_t r = ckMoveGuard(keys, count, users, capacity, n, stranded.data(), count, &nStranded);
        return int32_t{r != 0 || nStranded > 0 ? 1 : 0};
    });
    KV_BIND(api, ckStripCopies, ckStripCopies);
    KV_BIND(api, ckHasTask, ckHasTask);
    KV_BIND(api, ckEditHook, ckEditHook);
    KV_BIND(api, ckGetGuideLine, ckGetGuideLine);
    KV_BIND(api, ckReadGuideLine, ckReadGuideLine);
    KV_BIND(api, ckLightOptionGuide, ckOptionWordsGuide);
    KV_BIND(api, lightTaskGet, ckLightTaskGet);
    KV_BIND(api, lightTaskPut, ckLightTaskPut);
    KV_BIND(api, ckGetLightOption, ckLightOptionWords);
    KV_BIND(api, ckPutLightOption, ckPutLightOptionWords);
    ::kv::lateTable<ScheduleApi>().install(&api);
    // One handler serves all three: a number added here needs its own case in scheduleTool, or it
    // silently gives 0.
    for (const int32_t sub : {139, 237, 238}) kv::shell::registerTool(sub, scheduleTool);
}

}  // namespace kv::schedule
