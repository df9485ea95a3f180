// The recording values of the play bar and the tasks they play.
#include "schedule/recording.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "forms/cells.h"
#include "forms/lists.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "schedule/chart.h"
#include "schedule/records.h"
#include "schedule/window.h"
#include "state.h"
#include "window/controls.h"

using kv::schedule::nameOf;
using kv::schedule::state;

namespace {

// Relates the recording's length to the play step and the frame rate. ckAviTasks delivers the
// tasks of the recording row; ckRecordStep sums their spans after and before the current time,
// turns a changed number of seconds into a new step, and then sets the rate and both seconds
// controls again. The seconds are the span divided by step and by frames per second. Sums and
// seconds live in the shared recording state, the step in the shared view state.
constexpr char kAviRow[] = "AVI出力";
// The length counts bytes, with two for each kanji: 3 + 2 * 2 = 7. The comparison in aviRow
// depends on that encoding.
constexpr int32_t kAviRowBytes = 7;

int32_t aviRow()
{
    const ckViewState& v = state().view;
    for (int32_t i = 0; i < v.specialCount; ++i) {
        const std::string name = nameOf(v.special[i], 64);
        if (name.size() == kAviRowBytes && std::memcmp(name.data(), kAviRow, kAviRowBytes) == 0) return v.special[i];
    }
    return 0;
}

int64_t stepMinutes(ckViewState& v)
{
    static constexpr int64_t kPer[5] = {0, 1, 60, 1440, 43200};
    // An invalid unit or count is replaced in the view itself by one hour, so the result is at
    // least 1. Unit 3 with count 2 gives 2880 minutes.
    if (v.playUnit < 1 || v.playUnit > 4 || v.playCount < 1) v.playUnit = 2, v.playCount = 1;
    return kPer[v.playUnit] * v.playCount;
}

kvui::Hwnd upDown(int32_t pane)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(kCkWindow, pane, 2, &h);
    return h;
}

// The step stored as days, hours or minutes, and shown in field 11.
void storeStep(ckViewState& v, ckRecordingState& rec, int64_t minutes)
{
    static const char* const kUnits[4] = {"", "分  ", "時間", "日  "};
    // The largest unit that divides evenly is taken: 2880 becomes 2 days, 120 becomes 2 hours and
    // 90 stays 90 minutes. Unit 4 is not produced here, so 43200 becomes 30 days.
    if (minutes % 1440 == 0) {
        v.playUnit = 3, v.playCount = static_cast<int32_t>(std::min<int64_t>(minutes / 1440, INT32_MAX));
    } else if (minutes % 60 == 0) {
        v.playUnit = 2, v.playCount = static_cast<int32_t>(std::min<int64_t>(minutes / 60, INT32_MAX));
    } else {
        v.playUnit = 1, v.playCount = static_cast<int32_t>(std::min<int64_t>(minutes, INT32_MAX));
    }
    char count[16];
    // Only the text is replaced by asterisks; playCount keeps its value. The count thus stays
    // within four characters.
    if (v.playCount > 9999) std::snprintf(count, sizeof count, "****");
    else std::snprintf(count, sizeof count, "%4d", v.playCount);
    std::snprintf(rec.stepText, sizeof rec.stepText, "%.4s%s", count, kUnits[v.playUnit]);
    bxCellTextBoxed(kCkWindow, 4, 11, 1, 1, 0, rec.stepText, 8, 1, 4, 2, 1);
}

// Range and position of the seconds of pane 12 or 13 over minutes to play.
int32_t secondsPanel(int32_t pane, int64_t minutes, int64_t step, int32_t fps)
{
    // Whole division: 4 at one frame per second, 1 at three or four, and 0 from five upwards.
    const int64_t lowest = 4 / fps;
    const int64_t highest = std::max(lowest, (minutes + 2) / fps);
    // For 1440 minutes, a step of 60 and 2 frames per second this is 24 frames, or 12 seconds,
    // within 2 to 721.
    const int64_t value = std::clamp<int64_t>(minutes / std::max<int64_t>(step, 1) / fps, lowest, highest);
    if (kvui::Hwnd h = upDown(pane)) {
        ajwUpDownSetRange(h, static_cast<int32_t>(std::min<int64_t>(lowest, INT32_MAX)),
                          static_cast<int32_t>(std::min<int64_t>(highest, INT32_MAX)));
        ajwUpDownSetPos(h, static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX)));
    }
    return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
}

}  // namespace

ckRecordingState& ckRecording() { return state().recording; }

KV_BEGIN_C

int32_t ckAviTasks(int32_t* ids, int32_t capacity, int32_t* n, int32_t* more)
{
    *n = 0;
    const int32_t row = aviRow();
    if (row == 0) {
        *more = 0;
        return 0;
    }
    // A row with data of its own is itself the single task; otherwise its children are the tasks.
    if (ckTaskData(row) != 0) {
        *more = 0;
        if (capacity < 1) {
            azerr = 1;
            return 1;
        }
        ids[0] = row;
        *n = 1;
        return 0;
    }
    if (capacity < 1) {
        *more = 0;
        return 0;
    }
    // more serves as the cursor: the caller starts it at 0 and passes it back until it is 0 again.
    m_a4sf(row, kCkRelChildren, ids, capacity, n, more);
    *n = std::max(*n, 0);
    return 0;
}

void ckRecordStep(int32_t change)
{
    if (state().recordMode == 0) return;
    ckViewState& v = state().view;
    ckRecordingState& rec = state().recording;
    // The lower bound also keeps the divisions by the rate away from zero.
    rec.framesPerSecond = std::clamp(rec.framesPerSecond, 1, 30);
    const bool timeSet = rec.timeSet != 0;
    const int64_t c = timeSet && rec.currentTime >= 1 ? rec.currentTime : 0;
    rec.forward = rec.backward = 0;
    int32_t ids[100], n = 0, more = 0;
    do {
        if (ckAviTasks(ids, 100, &n, &more) != 0) break;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t d = ckTaskData(ids[i]);
            if (d == 0 || m_a4gdsz(d) < 2) continue;
            const int64_t s = m_a4gd(d, 1), e = m_a4gd(d, 2);
            // Without a set time each task counts in full in both directions.
            if (!timeSet) {
                rec.forward += e - s;
                rec.backward += e - s;
                continue;
            }
            // A task from 100 to 200 with the current time at 150 adds 50 to each sum; at 50 it
            // adds 100 forward and nothing backward.
            if (c < e) rec.forward += e - std::max(s, c);
            if (s < c) rec.backward += std::min(e, c) - s;
        }
    } while (more != 0);
    int64_t step = stepMinutes(v);
    const int32_t fps = rec.framesPerSecond;
    if (change == 4 || change == 5) {
        const int32_t pane = change == 4 ? 12 : 13;
        int32_t& stored = change == 4 ? rec.totalSeconds : rec.reverseSeconds;
        const int64_t minutes = change == 4 ? rec.forward : rec.backward;
        int32_t value = stored;
        if (kvui::Hwnd h = upDown(pane)) ajwUpDownGetPos(h, &value);
        if (value != stored) {
            // The wanted seconds become frames, at least one, and the span divided by them is the
            // new step: 1440 minutes over 12 seconds at 2 frames gives 60.
            const int64_t frames = std::max<int64_t>(static_cast<int64_t>(value) * fps, 1);
            const int64_t q = minutes / frames;
            int64_t next = q;
            if (q < 1) next = 1;
            else if (q == step) next = value < stored ? step + 1 : std::max<int64_t>(step - 1, 1);
            storeStep(v, rec, next);
            step = stepMinutes(v);
        }
    }
    if (kvui::Hwnd h = upDown(11)) {
        ajwUpDownSetRange(h, 1, 30);
        ajwUpDownSetPos(h, fps);
    }
    // Both directions share one step, so both are worked out again. The seconds kept are those the
    // whole-minute step gives, which can differ from the number chosen.
    rec.totalSeconds = secondsPanel(12, rec.forward, step, fps);
    rec.reverseSeconds = secondsPanel(13, rec.backward, step, fps);
}

KV_END_C
