// The camera of the viewpoint tasks during playback.
//
// Invariants
//  - The path is built in memory from the task's own list at every call:
//    the walk-through's work file is never written, so a walk-through open
//    in its panel keeps its file.
//  - Times and frame counts are computed in 64 bits: ten years of minutes
//    times a step passes the int32 range.
#include "schedule/viewpoints.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "schedule/chart.h"
#include "schedule/records.h"
#include "schedule/recording.h"
#include "schedule/viewpointfile.h"
#include "state.h"
#include "view/orbit.h"
#include "view/viewkind.h"
#include "view/walkpath.h"

using kv::schedule::nameOf;
using kv::schedule::state;

namespace {

// Doubles per viewpoint: a header word, three for the eye and three for the target, matching the
// elements ckParseViewpoints accepts.
constexpr int32_t kCameraWords = 7;

// Finds the row by comparing names with the text of kind 1; the first exact match wins, and 0
// means there is none.
int32_t viewpointRow()
{
    int32_t length = 0;
    const char* text = ckKindName(1, &length);
    const std::string wanted(text, static_cast<size_t>(length));
    const ckViewState& v = state().view;
    for (int32_t i = 0; i < v.specialCount; ++i)
        if (nameOf(v.special[i], 64) == wanted) return v.special[i];
    return 0;
}

// Start and end of a task whose first property entry is its viewpoint list.
bool qualifies(int32_t task, int64_t* start, int64_t* end)
{
    // start and end are set only when the result is true, so callers must not read them otherwise.
    const int32_t d = ckTaskData(task);
    if (d == 0 || m_a4gdsz(d) < 3) return false;
    int32_t words[3] = {}, got = 0;
    m_a4gdn(d, 1, 3, words, &got);
    if (got != 3 || words[2] != kCkEntryViewpoints) return false;
    *start = words[0], *end = words[1];
    return true;
}

// Collects the children in batches of up to 100. An empty or negative batch ends the loop even if
// more is still set, which prevents endless repetition.
std::vector<int32_t> rowTasks(int32_t row)
{
    std::vector<int32_t> out;
    int32_t ids[100], n = 0, more = 0;
    do {
        m_a4sf(row, kCkRelChildren, ids, 100, &n, &more);
        out.insert(out.end(), ids, ids + std::max(n, 0));
    } while (more != 0 && n > 0);
    return out;
}

bool readList(int32_t task, CkViewpointList* list)
{
    const int32_t d = ckTaskData(task);
    if (d == 0 || m_a4gdsz(d) < 4) return false;
    // The task's fourth data word gives the buffer size; the length that ckGetEntry reports is
    // what gets parsed.
    const int32_t bytes = m_a4gd(d, 4);
    if (bytes < 1) return false;
    std::vector<unsigned char> buffer(static_cast<size_t>(bytes));
    int32_t length = 0;
    if (ckGetEntry(task, kCkEntryViewpoints, buffer.data(), bytes, &length) < 0 || length < 1) return false;
    // The parser refuses more than kCkMaxElements elements, so with that same limit as max the
    // list is never resampled here.
    return ckParseViewpoints(buffer.data(), static_cast<size_t>(length), kCkMaxElements, list) == 0 && list->count > 0;
}

}  // namespace

KV_BEGIN_C

int64_t ckViewpointStep(void)
{
    // Takes the smaller of the time one chart unit of width covers and the playback step, in
    // minutes, but at least 1. With unit 3, perColumn 1 and columnWidth 20 the first is 1440 / 20
    // = 72; playUnit 2 with playCount 1 gives 60, so the step is 60. An out-of-range unit or a
    // width of 0 yields 0 and so a step of 1.
    const ckViewState& v = state().view;
    static constexpr int64_t kUnit[6] = {0, 1, 60, 1440, 43200, 525600};
    static constexpr int64_t kPlay[5] = {0, 1, 60, 1440, 43200};
    const int64_t unit = v.unit >= 1 && v.unit <= 5 ? kUnit[v.unit] : 0;
    const int64_t a = v.columnWidth > 0 ? unit * v.perColumn / v.columnWidth : 0;
    const int64_t b = v.playUnit >= 1 && v.playUnit <= 4 ? kPlay[v.playUnit] * v.playCount : 0;
    return std::max<int64_t>(std::min(a, b), 1);
}

int64_t ckViewpointFrames(int64_t start, int64_t end, int64_t* step)
{
    if (end <= start) return 1;
    *step = std::max<int64_t>(*step, 1);
    // Rounds the number of steps up and adds the starting frame: 100 minutes at step 30 give 129 /
    // 30 = 4, plus 1, so 5 frames. A widened step goes back through the pointer, because the
    // caller must choose its frame with the same step.
    int64_t f = (end - start + *step - 1) / *step + 1;
    if (f > kCkMaxViewpointFrames) {
        *step = (end - start) / kCkMaxViewpointFrames + 1;
        f = (end - start + *step - 1) / *step + 1;
    }
    return f;
}

int32_t ckViewpointTask(int32_t t)
{
    const int32_t row = viewpointRow();
    if (row == 0) return 0;
    int64_t s = 0, e = 0;
    // A row with data of its own is itself the only candidate; its children are not looked at.
    if (ckTaskData(row) != 0) return qualifies(row, &s, &e) ? row : 0;
    int32_t best = 0;
    bool bestBefore = false;
    int64_t bestDistance = 0;
    for (const int32_t task : rowTasks(row)) {
        if (!qualifies(task, &s, &e)) continue;
        // Both ends count as inside, and the first such task in child order wins at once.
        if (s <= t && t <= e) return task;
        // At t = 100, a task that ran from 10 to 40 is 60 away and one from 105 to 120 only 5, yet
        // the first is chosen because it has ended.
        const bool before = e < t;
        const int64_t distance = before ? t - e : s - t;
        // A task that ended beats one to come; the nearer wins, the later on a tie.
        if (best == 0 || (before && !bestBefore) || (before == bestBefore && distance <= bestDistance))
            best = task, bestBefore = before, bestDistance = distance;
    }
    return best;
}

// Returns 0 whether or not a camera was set; each early return leaves the view as it was.
int32_t CKSOPN(int32_t t)
{
    if (ckRecording().timeSet == 0) return 0;
    const int32_t window = awPick3DWindow();
    if (window == 0) return 0;
    const int32_t task = ckViewpointTask(t);
    int64_t start = 0, end = 0;
    if (task == 0 || !qualifies(task, &start, &end)) return 0;
    CkViewpointList list;
    if (!readList(task, &list)) return 0;
    const int32_t n = list.count;
    const double* camera = nullptr;
    std::vector<int32_t> index;
    std::vector<double> words;
    // These two branches also catch a task whose end is not after its start, so frames are
    // computed only for a real time span.
    if (n == 1 || t <= start) {
        camera = list.stream.data() + list.offsets.front();
    } else if (t >= end) {
        camera = list.stream.data() + list.offsets.back();
    } else {
        int64_t step = ckViewpointStep();
        const int64_t frames = ckViewpointFrames(start, end, &step);
        const int32_t f = static_cast<int32_t>(frames);
        index.assign(static_cast<size_t>(std::max(f, n)) + 1, 0);
        std::copy(list.offsets.begin(), list.offsets.end(), index.begin());
        // Closes the table with the end of the last element, after the n starting offsets. The
        // table has room for the larger of f and n, plus this entry.
        index[size_t(n)] = list.words;
        words.assign(size_t(list.words) + (f > n ? size_t(kCameraWords) * size_t(f - n) : 0), 0.0);
        std::copy(list.stream.begin(), list.stream.begin() + list.words, words.begin());
        if (awmvsb(index.data(), words.data(), n, f, 1) != 0) return 0;
        // Rounds up to the next frame: with start 0 and step 30, t = 31 gives 60 / 30 = 2.
        const int64_t i = (int64_t(t) - start + step - 1) / step;
        if (i < 0 || i >= f) return 0;
        camera = words.data() + index[size_t(i)];
    }
    // camera points into list or words, so both must stay alive and unchanged up to this call. The
    // offsets 1 and 4 skip the header to the eye and the target.
    awSetEyeTarget(window, camera + 1, camera + 4);
    return 0;
}

KV_END_C
