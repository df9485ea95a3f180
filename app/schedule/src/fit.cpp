// The fit modes of the schedule chart and the schedule's time extent.
#include <algorithm>
#include <cstring>

#include "forms/cells.h"
#include "forms/defining.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/date.h"
#include "hlwaz/status.h"
#include "schedule/records.h"
#include "schedule/window.h"
#include "reftime.h"
#include "state.h"

using kv::schedule::ModuleState;
using kv::schedule::Reference;
using kv::schedule::reference;
using kv::schedule::related;
using kv::schedule::state;

namespace {

struct Size {
    int32_t width = 0, height = 0;
};

Size fieldSize(int32_t f)
{
    int32_t x = 0, y = 0;
    Size s;
    bxFieldRect(kCkWindow, 1, f, &x, &y, &s.width, &s.height);
    return s;
}

// Units per column of the whole-schedule fit: 1 unit invalid.
int32_t wholeSchedule(ckViewState& v)
{
    // An empty schedule returns before the view is touched, and the division by rows below relies
    // on it.
    const int32_t rows = v.generalCount + v.specialCount;
    if (rows <= 0) return 1;
    const Size general = fieldSize(6), special = fieldSize(8);
    v.fitMode = 10;
    // Both fields share one row height: heights of 300 and 100 with 50 rows give 8. The floor of 1
    // keeps a very long schedule from getting rows of no height.
    v.rowHeight = std::max(1, (general.height + special.height) / rows);
    v.specialShown = v.specialCount;
    const int64_t columns = std::max(1, general.width / std::max(v.columnWidth, 1));
    const int64_t span = static_cast<int64_t>(v.scheduleEnd) - v.scheduleStart;
    const Reference r = reference();
    // The start of the schedule is turned into a calendar date, because the columns begin at whole
    // units and the offset into the first one has to be known.
    AzDateTime d = r.date;
    m_aagday(r.flag, &r.date, v.scheduleStart, &d);
    const bool seconds = r.flag == 1;
    const int64_t timeMinutes = seconds ? d.time / 60 : d.time;
    int64_t p = 0, o = 0;
    // Here p is the length of one unit in minutes and o is how far the start lies inside its unit.
    // A start at 10:25 in hours gives p 60 and o 25. Months count as 30 days and years as 365.
    switch (v.unit) {
    case 1: p = 1, o = seconds ? d.time % 60 : 0; break;
    case 2: p = 60, o = timeMinutes % 60; break;
    case 3: p = 1440, o = timeMinutes; break;
    case 4: p = 43200, o = (d.day - 1) * 1440LL; break;
    case 5: p = 525600, o = 0; break;
    default: v.unit = 3, v.perColumn = 1, v.fitMode = 0; return 1;
    }
    // With a reference in seconds everything is scaled by 60, but hours and days take o from the
    // time itself to keep the odd seconds: 10:25:30 is 37530, which leaves 1530 within the hour.
    if (seconds) {
        p *= 60;
        if (v.unit == 4) o *= 60;
        if (v.unit == 2 || v.unit == 3) o = v.unit == 2 ? d.time % 3600 : d.time;
    }
    o = std::max<int64_t>(o, 0);
    // Rounds up so that the end still fits. Thirty days from noon in 20 day columns need 720 +
    // 43200 = 43920 minutes; one day per column covers 28800, so the count becomes 2.
    const int64_t need = o + span, per = p * columns;
    int64_t count = need / per;
    if (count * per < need) ++count;
    v.perColumn = static_cast<int32_t>(std::clamp<int64_t>(count, 1, INT32_MAX));
    v.firstColumn = 0;
    v.firstGeneral = 0;
    return 0;
}

}  // namespace

KV_BEGIN_C

int32_t ckFitView(int32_t mode)
{
    ModuleState& st = state();
    ckViewState& v = st.view;
    // Leaving a fit puts back a saved scroll position or scale only while the view still holds
    // what the fit set. A value changed during the fit is kept.
    if (mode == 0) {
        v.fitMode = 0;
        v.columnWidth = 40;
        v.rowHeight = 20;
        v.specialShown = v.savedSpecialShown;
        if (v.firstColumn == st.fitFirstColumn) v.firstColumn = v.savedFirstColumn;
        if (v.firstGeneral == 0) v.firstGeneral = v.savedFirstGeneral;
        if (v.unit == st.fitUnit && v.perColumn == st.fitPerColumn) {
            v.unit = v.savedUnit;
            v.perColumn = v.savedPerColumn;
        }
        return 0;
    }
    // Saved only when no fit is active, so going from one fit mode to another does not overwrite
    // the values from before the first.
    if (v.fitMode == 0) {
        v.savedUnit = v.unit, v.savedPerColumn = v.perColumn, v.savedSpecialShown = v.specialShown;
        v.savedFirstColumn = v.firstColumn, v.savedFirstGeneral = v.firstGeneral;
    }
    const int32_t width = fieldSize(6).width;
    if (mode == 10) {
        if (wholeSchedule(v) != 0) return 1;
    } else if (mode == 4) {
        v.fitMode = 4;
        v.unit = 3;
        // Finds the fewest days per column that make a column wider than 20, up to 31. A width of
        // 400 gives 12 for one day and 25 for two, so n ends at 2.
        int32_t n = 1;
        while (width * n / 31 <= 20 && n < 31) ++n;
        v.perColumn = n;
        v.columnWidth = std::max(1, width * n / 31);
    } else if (mode == 6) {
        v.fitMode = 6;
        v.unit = 3;
        v.perColumn = 1;
        v.columnWidth = std::max(1, width / 7);
    }
    // These are the values that mode 0 compares against. A failed whole-schedule fit returns
    // earlier and leaves them as they were.
    st.fitUnit = v.unit, st.fitPerColumn = v.perColumn, st.fitFirstColumn = v.firstColumn;
    return 0;
}

void ckExtents(void)
{
    ModuleState& st = state();
    ckViewState& v = st.view;
    // The bounds start crossed, so hi stays below lo until a task has been taken.
    int64_t lo = azimax, hi = 0;
    const auto take = [&](int32_t record) {
        const int32_t d = ckTaskData(record);
        // A record counts only with exactly one data record of at least two words, its start and
        // its end.
        if (d == 0 || ckDataCount(record) != 1 || m_a4gdsz(d) < 2) return false;
        lo = std::min<int64_t>(lo, m_a4gd(d, 1));
        hi = std::max<int64_t>(hi, m_a4gd(d, 2));
        return true;
    };
    const bool known = ckFindRoot(0) != 0 && st.schedule > 0;
    if (known) {
        for (const int32_t row : related(st.schedule, kCkRelChildren)) {
            // A row with data of its own is a task; a row without is a group whose children are
            // the tasks.
            if (ckTaskData(row) != 0) {
                take(row);
                continue;
            }
            for (const int32_t t : related(row, kCkRelChildren)) take(t);
        }
    }
    const bool tasks = hi >= lo;
    if (!tasks) {
        const Reference r = reference();
        int32_t today[3] = {};
        m_aadate(today);
        AzDateTime tomorrow{static_cast<int16_t>(today[0] + 1900), static_cast<int8_t>(today[1]),
                            static_cast<int8_t>(today[2]), 0};
        AzDateTime d = tomorrow;
        // Without tasks the extent starts at 8:00 tomorrow: from midnight today that is one day
        // and eight hours, 115200 seconds or 1920 minutes.
        m_aagday(r.flag, &tomorrow, r.flag == 1 ? 86400 + 8 * 3600 : 1440 + 480, &d);
        int32_t t = 0;
        // On a result of 1 only the sign of t is used, to pick the nearer end of the range.
        if (m_aagmin(r.flag, &r.date, &d, &t) == 1) t = t < 0 ? 0 : azimax;
        lo = std::max(t, 0);
        hi = std::min<int64_t>(static_cast<int64_t>(lo) + 1, azimax);
    }
    v.scheduleStart = static_cast<int32_t>(lo);
    v.scheduleEnd = static_cast<int32_t>(hi);
    // The view has its extent by now even when there is no schedule record to store it in.
    if (!known) return;
    int32_t d = ckTaskData(st.schedule);
    if (d == 0) {
        if (m_a4cd(&d) != 0 || d == 0) return;
        m_a4l(st.schedule, kCkRelData, d, 0);
    } else if (!tasks && m_a4gdsz(d) >= 2 && int64_t(m_a4gd(d, 1)) + 1 == m_a4gd(d, 2)) {
        // An empty schedule keeps the one-unit span it holds: moving it to
        // each new day made every drawing opened on a later day changed, and
        // its close asked to save what nobody touched.
        return;
    }
    const int32_t words[2] = {v.scheduleStart, v.scheduleEnd};
    m_a4pdn(d, 1, 2, words);
}

KV_END_C
