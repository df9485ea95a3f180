// One recorded walk-through frame applied to a view window.
#include "output/walkframe.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "db/coordsys.h"
#include "graphics/render.h"
#include "hlwaz/date.h"
#include "materials/api.h"
#include "schedule/api.h"
#include "shell/namedroots.h"
#include "view/boxcache.h"
#include "view/drawmode.h"
#include "view/gesture2.h"
#include "view/history.h"
#include "view/placement.h"
#include "view/projection.h"
#include "view/repaint.h"
#include "view/subview.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/winindex.h"
#include "view/winslots.h"

namespace {

// Applies one slice of a recorded word stream to a view window. The stream is a run of records,
// each a header word holding a code and a count, followed by that many doubles. awShowWalkFrame
// puts the window in deferred drawing, hands camera, light and schedule-time records to their
// helpers, then rebuilds the projection and matrices, updates the sub views and, for a positive
// window number, repaints. The camera helper leaves its result in the shared view table, so the
// rebuild has to come after the records.
constexpr int32_t kCamera = 52, kLight = 111, kScheduleTime = 115;
constexpr int32_t kDeferred = 3, kBackBuffer = 1;

// Header words are doubles used only as containers for two 32-bit integers; memcpy reads the bits
// without a numeric conversion or an aliasing violation.
int32_t low32(const double& w)
{
    int32_t v;
    std::memcpy(&v, &w, 4);
    return v;
}

int32_t high32(const double& w)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&w) + 4, 4);
    return v;
}

// The inverse of low32 and high32: header(111, 28) reads back as code 111 and count 28.
double header(int32_t code, int32_t count)
{
    double w;
    std::memcpy(&w, &code, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &count, 4);
    return w;
}

// A zero in the table means the window has no frame system of its own, so the current one stands
// in.
int32_t windowCs(int i)
{
    const int32_t cs = kv::view::table().viewFrameCs[i];
    return cs != 0 ? cs : a7CurrentCoordSystem();
}

// rec points past the header at six coordinates: the eye, then the aim point, both in the work
// frame. The arrays frame and target are updated in place, so a second camera record in the same
// slice starts from the first one's result.
void camera(int32_t w, int32_t work, const double* rec, double* frame, double* target)
{
    const int i = w - 1;
    const int32_t cs = windowCs(i);
    double eye[3], aim[3];
    a7PointsBetween(work, rec, 1, cs, eye);
    a7PointsBetween(work, rec + 3, 1, cs, aim);
    std::copy(eye, eye + 3, frame);
    std::copy(aim, aim + 3, target);
    // For view class 3 the aim point is moved onto the eye's vertical line, keeping only its own
    // z.
    if (awViewClass(w) == 3) target[0] = eye[0], target[1] = eye[1];
    awLookAtTarget(target, frame);
    auto& t = kv::view::table();
    // Stored after awLookAtTarget, so the table gets the frame that call leaves rather than just
    // the new eye.
    std::copy(frame, frame + 12, t.viewFrame[i].begin());
    std::copy(target, target + 3, t.viewTarget[i].begin());
}

void light(const double* rec)
{
    // A copy: the caller's words stay as they are.
    double copy[29];
    // Of the record's 29 payload words, 28 are passed on behind a new header with the matching
    // count; the last, rec[29], travels separately as an integer argument.
    copy[0] = header(kLight, 28);
    std::memcpy(copy + 1, rec + 1, 28 * sizeof(double));
    kv::materials::api().cjRegisterLight(low32(rec[29]), copy, 29);
}

// The count must be 1 or 2, since times has two entries; the caller checks this.
void scheduleTime(const double* rec, int32_t count)
{
    int32_t unit = 0, refWords[2] = {};
    b1ReferenceTime(&unit, refWords);
    AzDateTime ref;
    std::memcpy(&ref, refWords, sizeof ref);
    int32_t times[2] = {};
    for (int32_t k = 0; k < count; ++k) {
        AzDateTime at;
        std::memcpy(&at, rec + 1 + k, sizeof at);
        int32_t t = 0;
        const int32_t r = m_aagmin(unit, &ref, &at, &t);
        if (r == 2) return;  // no date to show
        // An interval that does not fit is pinned to the end of the range its sign points to.
        if (r == 1) t = t < 0 ? INT32_MIN : INT32_MAX;
        times[k] = t;
    }
    kv::schedule::api().ckwdsp(times, count);
}

}  // namespace

KV_EXPORT void awShowWalkFrame(int32_t n, int32_t first, int32_t end, const double* words)
{
    // The sign of n is a flag and its magnitude the window. INT32_MIN has no positive counterpart,
    // so it becomes 0 before std::abs could overflow.
    const int32_t w = n == INT32_MIN ? 0 : std::abs(n);
    if (kv::view::slotOf(w) < 0 || !kv::view::table().frameWnd[w - 1]) return;
    const int i = w - 1;
    auto& t = kv::view::table();
    int32_t work = 0;
    a7GetWorkFrame(&work);
    double frame[12], target[3];
    std::copy(t.viewFrame[i].begin(), t.viewFrame[i].end(), frame);
    std::copy(t.viewTarget[i].begin(), t.viewTarget[i].end(), target);
    int32_t mode = 0;
    awGetDrawMode(w, &mode);
    if (mode != kDeferred) awSetDrawMode(w, kDeferred);

    // The range names the records' headers: a record whose header lies in
    // it is read whole (a single record is first, first + 1).
    for (int64_t at = std::max(first, 0); words && at < end;) {
        const int32_t code = low32(words[at]), count = high32(words[at]);
        // A count of -1 would advance by zero words and loop forever; lower ones would walk
        // backwards.
        if (count < 0) break;
        const double* rec = words + at;
        if (code == kCamera && count == 6) camera(w, work, rec + 1, frame, target);
        else if (code == kLight && count == 29) light(rec);
        else if (code == kScheduleTime && (count == 1 || count == 2)) scheduleTime(rec, count);
        // Steps over header and payload, also for records no branch took: a camera record at 10
        // with count 6 leads to 17.
        at += int64_t{count} + 1;
    }

    awBuildProjection(w);
    awLoadViewMatrices(w);
    // Sub views arrive in batches of up to 16, with cursor carrying the position; an empty batch
    // also ends the loop.
    int32_t list[16], got = 0, cursor = 0;
    do {
        awEnumSubViews(w, list, 16, &got, &cursor);
        for (int32_t k = 0; k < got; ++k) {
            if (list[k] == w) continue;
            // The clamp keeps the table index in bounds whatever number was listed. Children of w
            // are placed; other listed windows get its settings.
            if (t.parentWin[static_cast<size_t>(std::clamp(list[k], 1, kv::view::kWindows) - 1)] == w)
                awPlaceSubView(w, list[k]);
            else awCopyWinSettings(w, list[k]);
        }
    } while (cursor != 0 && got > 0);
    ajSetDisplayScale(awGetProjection(w) == 2 ? t.drawScaleRatio[i] : t.viewScale[i]);
    if (n <= 0) return;
    awSetDrawMode(w, kBackBuffer);
    // With display option 3 the box cache is dropped before the repaint, so boxes kept for the
    // previous camera are not reused.
    if (t.viewOptions[i][kv::view::kOptDisplay] == 3) {
        awResetWinDisplay(w);
        aoBoxCacheDrop(w);
        aoRepaint(w);
    } else {
        aordwTwin(w);
        awResetWinDisplay2(w);
    }
    awSetDrawMode(w, mode);
}
