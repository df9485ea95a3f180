// Playback: the current time, the play bar and the play and record loops.
//
// Invariants
//  - Slider and marker positions are computed in 64 bits: a long schedule
//    times a wide slider passes the int32 range.
//  - The playing flag is set for exactly the duration of a loop; the
//    schedule window's close is refused meanwhile.
//  - Every recording that asked the video output to open closes it once,
//    also after a failed open and after a stop; a frame the output refuses
//    ends the recording.
#include "schedule/playback.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "db/lights.h"
#include "hlwa4/record.h"
#include "view/drawmode.h"
#include "forms/cells.h"
#include "shell/driver.h"
#include "forms/opening.h"
#include "kvui/winconst.h"
#include "output/api.h"
#include "reftime.h"
#include "schedule/chart.h"
#include "schedule/ckcomd.h"
#include "schedule/dialogs.h"
#include "schedule/display.h"
#include "schedule/paint.h"
#include "schedule/pending.h"
#include "schedule/records.h"
#include "schedule/recording.h"
#include "schedule/taskops.h"
#include "schedule/window.h"
#include "state.h"
#include "view/capture.h"
#include "view/table.h"
#include "view/viewkind.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/gditext.h"
#include "window/winops.h"

namespace kv::schedule {

namespace {

// Window x at which each xor line now stands, 0 for none. The next update draws again at this x to
// erase the line, so these must change together with what is on screen.
int32_t gCursorX = 0, gMarkerX = 0;

// Any pending button-up is flushed first. Without dispatch only a left press is taken and all
// other messages stay queued. With dispatch the queue is emptied up to the first press, and
// messages other than paint go to the other windows, which can run their handlers in the middle of
// a play loop.
bool defaultLeftPress(bool dispatch)
{
    myFlushButtonUp(0, 0);
    kvui::Msg msg;
    if (!dispatch) return kvui::peekMessage(&msg, nullptr, kvui::WM_LBUTTONDOWN, kvui::WM_LBUTTONDOWN, kvui::PM_REMOVE);
    while (kvui::peekMessage(&msg, nullptr, 0, 0, kvui::PM_REMOVE)) {
        if (msg.message == kvui::WM_LBUTTONDOWN) return true;
        if (msg.message != kvui::WM_PAINT) myDispatchOtherWindows(&msg);
    }
    return false;
}

// The width is cut down to a multiple of 4, so 1023 becomes 1020 and a 24-bit row needs no padding
// bytes. The sizes are written before they are tested, so after a false return they may hold zero
// or negative values.
bool defaultFrameSize(int32_t n, int32_t* w, int32_t* h)
{
    const int slot = kv::view::slotOf(n);
    if (slot < 0) return false;
    const auto& r = kv::view::table().clientRect[size_t(slot)];  // left, bottom, right, top
    *w = (r[2] - r[0]) / 4 * 4;
    *h = r[1] - r[3];
    return *w > 0 && *h > 0;
}

bool defaultCapture(int32_t n, int32_t* w, int32_t* h, std::vector<unsigned char>* dib)
{
    if (!defaultFrameSize(n, w, h)) return false;
    int32_t bytes = 0;
    ajwDibSize(24, *w, *h, &bytes);
    if (bytes <= 0) return false;
    // The buffer is 8 bytes longer than the bitmap only for the ckGet call. It is trimmed
    // afterwards because ckravi passes the vector's size on as the frame's length.
    dib->assign(size_t(bytes) + 8, 0);
    if (ckGet(n, *w, *h, dib->data(), static_cast<int32_t>(dib->size())) != 0) return false;
    dib->resize(size_t(bytes));
    return true;
}

// The current view window when it is perspective or axonometric, else the
// first such window.
int32_t defaultRecordingWindow()
{
    // The result 0 means no window qualifies, and ckravi then records nothing.
    int32_t current = 0;
    awGetCurWin(&current);
    if (current > 0 && awViewClass(current) == 2) return current;
    std::vector<int32_t> list(kv::view::kWindows);
    int32_t n = 0, cursor = 0;
    awEnumWins8(list.data(), static_cast<int32_t>(list.size()), &n, &cursor);
    for (int32_t i = 0; i < n; ++i)
        if (awViewClass(list[size_t(i)]) == 2) return list[size_t(i)];
    return 0;
}

PlaybackServices defaults()
{
    PlaybackServices s;
    s.leftPressWaiting = defaultLeftPress;
    s.recordingWindow = defaultRecordingWindow;
    s.capture = defaultCapture;
    s.frameSize = defaultFrameSize;
    return s;
}

// Built on first use and handed out by reference, so a hook replaced through playbackServices() is
// the one the loops call from then on.
PlaybackServices& services()
{
    static PlaybackServices s = defaults();
    return s;
}

// Start and end are two consecutive words of the task's data. On a false return the outputs are
// untouched, and callers skip the task.
bool taskTimes(int32_t task, int32_t* start, int32_t* end)
{
    const int32_t d = ckTaskData(task);
    if (d == 0 || m_a4gdsz(d) < 2) return false;
    int32_t words[2] = {}, got = 0;
    m_a4gdn(d, 1, 2, words, &got);
    if (got != 2) return false;
    *start = words[0], *end = words[1];
    return true;
}

// Collects the tasks in pages of up to 100. The continuation value lives outside the loop so that
// each call receives what the last one left there. A failing call ends the collection but keeps
// the tasks already gathered, and an empty result means there is nothing to record.
std::vector<int32_t> aviTasks()
{
    std::vector<int32_t> out;
    int32_t ids[100], more = 0;
    do {
        int32_t n = 0;
        if (ckAviTasks(ids, 100, &n, &more) != 0) break;
        out.insert(out.end(), ids, ids + std::max(n, 0));
    } while (more != 0);
    return out;
}

// Leaves the effects as they are when the entry is missing or shorter than three bytes, so ckSetC
// zeroes them before it looks for a task.
void applyEffects(int32_t task)
{
    signed char bytes[16] = {};
    int32_t length = 0;
    // A found entry reads as its position in the data record.
    if (ckGetEntry(task, kCkEntryFrameEffects, bytes, sizeof bytes, &length) < 0 || length < 3) return;
    ckSetFrameEffects(bytes[0], bytes[1], bytes[2]);
}

// Saturates where a plain cast would wrap. Play positions are kept in 64 bits and may pass the
// int32 range by a step.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

struct Range {
    int64_t step, a, z;
};

// Playing and the slider both reach one step beyond the schedule on each side. A schedule from
// 1440 to 2880 with a step of 60 gives a = 1380 and z = 2940.
Range playRange()
{
    const ckViewState& v = state().view;
    const int64_t step = ckPlayStepMinutes();
    return {step, int64_t(v.scheduleStart) - step, int64_t(v.scheduleEnd) + step};
}

// The slider's time of x when x counts.
bool sliderAt(int32_t x, int32_t* t)
{
    int32_t L = 0, T = 0, W = 0, H = 0;
    bxFieldRect(kCkWindow, 4, 3, &L, &T, &W, &H);
    const Range r = playRange();
    return ckSliderTime(x, L, W, r.a, r.z, t) != 0;
}

// Xor drawing is its own inverse: the same call a second time restores the pixels, provided that
// coordinates and pane are unchanged.
void xorLine(kvui::Hwnd window, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    ckXorLine(window, x1, y1, x2, y2, 1, 0, nullptr, 5);
}

// Three pixels wide across the scale and one pixel through the tasks, longer when the special row
// is shown. The extent comes from the current layout, so erasing works only while the layout is
// the one the line was drawn with.
void drawCursor(int32_t x)
{
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(kCkWindow, 1, &pane);
    if (!pane) return;
    const ckViewState& v = state().view;
    const ckField& scale = v.field[4];
    const ckField& tasks = v.field[6];
    for (int32_t dx = -1; dx <= 1; ++dx) xorLine(pane, x + dx, scale.top, x + dx, scale.top + scale.height - 1);
    int32_t bottom = tasks.top + tasks.height - 1;
    if (v.specialShown > 0) bottom += v.field[8].height;
    xorLine(pane, x, tasks.top, x, bottom);
}

void drawMarker(int32_t x)
{
    kvui::Hwnd bar = nullptr;
    bxPaneHandle(kCkWindow, 4, &bar);
    if (!bar) return;
    int32_t L = 0, T = 0, W = 0, H = 0;
    bxFieldRect(kCkWindow, 4, 3, &L, &T, &W, &H);
    xorLine(bar, x, T + 2, x, T + H - 3);
    // Three ever shorter lines, x-3 to x+3, x-2 to x+2 and x-1 to x+1, form a head pointing down.
    for (int32_t k = 0; k < 3; ++k) xorLine(bar, x - 3 + k, T + 2 + k, x + 3 - k, T + 2 + k);
}

}  // namespace

PlaybackServices& playbackServices() { return services(); }
void resetPlaybackServices() { services() = defaults(); }

}  // namespace kv::schedule

using namespace kv::schedule;

KV_BEGIN_C

int32_t ckDaysInMonth(int32_t year, int32_t month)
{
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // Gregorian rule: 2000 has 29 days in February, 1900 has 28.
    if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) return 29;
    return kDays[month - 1];
}

// Minutes per step, at least 1; a month counts as a flat 30 days. Unit 2 with count 3 gives 180.
// An invalid unit is not just read as one hour but written back to the view state, so the call can
// change what the play bar holds.
int64_t ckPlayStepMinutes(void)
{
    ckViewState& v = state().view;
    static constexpr int64_t kPer[5] = {0, 1, 60, 1440, 43200};
    if (v.playUnit < 1 || v.playUnit > 4) v.playUnit = 2, v.playCount = 1;
    return kPer[v.playUnit] * std::max(v.playCount, 1);
}

// Time a lies at left + 4 and time z at left + width - 4; a few pixels beyond either end still
// count and clamp to the end. With left 100, width 208, a = 0 and z = 2000, x = 204 gives 100 *
// 2000 / 200 = 1000. The width test also keeps the divisor positive, and on a 0 return the time is
// not written. a must not exceed z.
int32_t ckSliderTime(int32_t x, int32_t left, int32_t width, int64_t a, int64_t z, int32_t* time)
{
    const int64_t right = int64_t(left) + width - 1;
    if (!(int64_t(left) - 5 < x && x < right + 5) || width <= 8) return 0;
    const int64_t t = (int64_t(x) - left - 4) * (z - a) / (int64_t(width) - 8) + a;
    *time = clamp32(std::clamp(t, a, z));
    return 1;
}

// Inverse of ckSliderTime over the range widened by a step. With s = 1000, e = 1800, step 100,
// left 100 and width 208, t = 1400 gives 500 * 200 / 1000 + 104 = 204.
int32_t ckSliderMarkerX(int64_t t, int32_t left, int32_t width, int64_t s, int64_t e, int64_t step)
{
    const int64_t span = e + step - (s - step);
    const int64_t right = int64_t(left) + width - 1;
    const int64_t x = span > 0 ? (t + step - s) * (int64_t(width) - 8) / span + left + 4 : left + 5;
    // The marker stays 5 pixels inside the field. On a very narrow bar the upper limit would fall
    // below the lower one, which std::clamp does not allow, hence the inner max.
    return clamp32(std::clamp<int64_t>(x, int64_t(left) + 5, std::max<int64_t>(right - 5, int64_t(left) + 5)));
}

// A negative time stands for no time and gives all zeros. The buffers must hold at least 11 and 6
// bytes.
void ckTimeTexts(int32_t t, char* date, char* time)
{
    if (t < 0) {
        std::strcpy(date, "0000/00/00");
        std::strcpy(time, "00:00");
        return;
    }
    const Reference r = reference();
    const AzDateTime d = toDate(r, t);
    // With flag 1 the time of day is in seconds and is brought to minutes here; otherwise it is in
    // minutes already.
    const int32_t minutes = r.flag == 1 ? d.time / 60 : d.time;
    // The clamps bound the digits of each part, so the text always fits the given sizes with its
    // terminator.
    std::snprintf(date, 11, "%04d/%02d/%02d", std::clamp<int>(d.year, 0, 9999), std::clamp<int>(d.month, 0, 99),
                  std::clamp<int>(d.day, 0, 99));
    std::snprintf(time, 6, "%02d:%02d", std::clamp(minutes / 60, 0, 99), std::clamp(minutes % 60, 0, 59));
}

// Draws nothing: it is for when the pane has been repainted and the lines are already gone.
// Keeping the old positions would make the next update xor a stale line back onto the screen.
void ckForgetTimeMarks(void) { gCursorX = 0, gMarkerX = 0; }

void ckShowCurrentTime(int32_t t)
{
    int32_t open = 0;
    bxWindowOpenState(kCkWindow, &open);
    if (open == 0) return;
    const ckRecordingState& rec = ckRecording();
    // Time 0 gets its date and time text but neither cursor nor marker.
    const bool shown = rec.timeSet != 0 && t > 0;
    // Erase before drawing: the stored x is needed for the old line and is then overwritten. It is
    // reset at once, so a new time outside the tasks field leaves no line on record.
    if (gCursorX != 0) drawCursor(gCursorX);
    gCursorX = 0;
    const ckViewState& v = state().view;
    if (shown) {
        const int32_t x = ckTimeToX(kCkWindow, 1, 6, t);
        const ckField& f = v.field[6];
        if (x > f.left && x < f.left + f.width - 1) {
            drawCursor(x);
            gCursorX = x;
        }
    }
    if (gMarkerX != 0) drawMarker(gMarkerX);
    gMarkerX = 0;
    if (shown) {
        int32_t L = 0, T = 0, W = 0, H = 0;
        bxFieldRect(kCkWindow, 4, 3, &L, &T, &W, &H);
        const int32_t x = ckSliderMarkerX(t, L, W, v.scheduleStart, v.scheduleEnd, ckPlayStepMinutes());
        drawMarker(x);
        gMarkerX = x;
    }
    char date[16], time[8];
    ckTimeTexts(rec.timeSet != 0 ? t : -1, date, time);
    static constexpr int32_t kFill[3] = {255, 245, 220};
    kvui::Hwnd bar = nullptr;
    bxPaneHandle(kCkWindow, 4, &bar);
    const char* texts[2] = {date, time};
    for (int32_t f = 1; f <= 2 && bar; ++f) {
        int32_t L = 0, T = 0, W = 0, H = 0;
        bxFieldRect(kCkWindow, 4, f, &L, &T, &W, &H);
        myFillRectRgb(bar, L, T, W, H, kFill);
        bxCellTextBoxed(kCkWindow, 4, f, 1, 1, 0, texts[f - 1], static_cast<int32_t>(std::strlen(texts[f - 1])), 1, 3,
                        4, 1);
    }
}

// The one way the current time changes in the loops and the play bar. A negative t clears it; any
// other t is stored first and then passed to display, sound, lights and frame effects.
void ckSetC(int32_t t)
{
    ckSetFrameEffects(0, 0, 0);
    ckRecordingState& rec = ckRecording();
    if (t < 0) {
        // Only the flag is cleared and currentTime keeps its old value, so readers must test
        // timeSet first.
        rec.timeSet = 0;
        ckShowCurrentTime(-1);
        cjLightsUpdate(0, 0);
        ckwdsp(nullptr, 0);
    } else {
        rec.timeSet = 1;
        rec.currentTime = t;
        ckShowCurrentTime(t);
        ckSoundMove(t);
        CKSOPN(t);
        cjApplyLightsAtTime(t);
        // Both ends of a task count as inside. Where tasks overlap, the first in list order
        // supplies the effects.
        for (const int32_t task : aviTasks()) {
            int32_t s = 0, e = 0;
            if (!taskTimes(task, &s, &e) || t < s || t > e) continue;
            applyEffects(task);
            break;
        }
        ckwdsp(&t, 1);
    }
    if (state().recordMode != 0) ckRecordStep(0);
}

// Switching on is refused with a report and a 1 when there are no tasks to record; switching off
// always succeeds. Either change drops the selection and rebuilds the window if it is open.
int32_t ckToggleRecordMode(void)
{
    ModuleState& st = state();
    if (st.recordMode != 0) {
        st.recordMode = 0;
    } else {
        if (aviTasks().empty()) {
            b1Report("ckhopn", 4401, 1);
            return 1;
        }
        st.recordMode = 1;
    }
    ckSelection().kind = 0;
    int32_t open = 0;
    bxWindowOpenState(kCkWindow, &open);
    if (open != 0 && ckOpenWindow() == 0) ckPaint();
    return 0;
}

// Records the tasks one after another into a single video, by rising start for direction 0 and in
// the reverse order for 1. Returns without touching the video output when record mode is off or no
// window or task qualifies.
void ckravi(int32_t direction)
{
    ModuleState& st = state();
    if (st.recordMode == 0) return;
    PlaybackServices& s = services();
    const int32_t window = s.recordingWindow ? s.recordingWindow() : 0;
    if (window <= 0) return;
    const ckRecordingState& rec = ckRecording();
    const int64_t c = rec.timeSet != 0 ? rec.currentTime : 0;
    struct Task {
        int32_t id, s, e;
    };
    std::vector<Task> tasks;
    for (const int32_t task : aviTasks()) {
        int32_t a = 0, b = 0;
        if (!taskTimes(task, &a, &b)) continue;
        // With a current time set, tasks lying wholly behind it in the direction of play are left
        // out.
        if (c != 0 && direction == 0 && b < c) continue;
        if (c != 0 && direction == 1 && a > c) continue;
        tasks.push_back({task, a, b});
    }
    std::sort(tasks.begin(), tasks.end(),
              [](const Task& x, const Task& y) { return x.s != y.s ? x.s < y.s : x.e < y.e; });
    if (tasks.empty()) return;
    if (direction == 1) std::reverse(tasks.begin(), tasks.end());
    const int64_t step = ckPlayStepMinutes();
    int32_t w = 0, h = 0;
    const OutputApi& out = kv::output::api();
    if (s.frameSize(window, &w, &h) && out.b1VideoOpen(window, w, h, std::max(rec.framesPerSecond, 1), 1) == 0) {
        std::vector<unsigned char> dib;
        bool stop = false;
        for (const Task& task : tasks) {
            if (stop) break;
            applyEffects(task.id);
            int64_t p = task.s <= c && c <= task.e ? c : (direction == 0 ? task.s : task.e);
            // The bound is one step past the end, and an overshooting p is pulled back, so the
            // last frame falls exactly on the task's end. Forward from 0 to 100 with step 60 gives
            // 0, 60 and 100; the next p, 160, stops the loop.
            while (!stop && (direction == 0 ? p < int64_t(task.e) + step : p > int64_t(task.s) - step)) {
                if (direction == 0 && p > task.e) p = task.e;
                if (direction == 1 && p < task.s) p = task.s;
                ckSetC(clamp32(p));
                int32_t fw = 0, fh = 0;
                // A failed capture only skips this frame, while a refused frame ends the whole
                // recording, including the tasks still waiting.
                if (s.capture(window, &fw, &fh, &dib) &&
                    out.b1VideoFrame(dib.data(), static_cast<int32_t>(dib.size())) != 0)
                    stop = true;
                if (!stop && s.leftPressWaiting(false)) stop = true;
                p += direction == 0 ? step : -step;
            }
        }
    }
    out.b1VideoClose();
}

namespace {

// The play bar's button held inverted while its loop runs.
class PressedButton {
public:
    // Constructor and destructor make the same inversion, so the pair restores the button on every
    // way out of the loop. A copy would add an unpaired inversion, hence the deleted copying.
    explicit PressedButton(int32_t column) : column_(column) { invert(); }
    ~PressedButton() { invert(); }
    PressedButton(const PressedButton&) = delete;
    PressedButton& operator=(const PressedButton&) = delete;

private:
    void invert() const
    {
        int32_t open = 0;
        bxWindowOpenState(kCkWindow, &open);
        if (open > 0) bxInvertCell(kCkWindow, 4, 4, 1, column_);
    }
    int32_t column_;
};

// The frames without sizing borders and boxes while the forward loop hands
// messages on: a frame resized under it would be drawn mid-step.
class FramesFixed {
public:
    FramesFixed() { ajwSetFrameBoxes(0); }
    ~FramesFixed() { ajwSetFrameBoxes(1); }
    FramesFixed(const FramesFixed&) = delete;
    FramesFixed& operator=(const FramesFixed&) = delete;
};

}  // namespace

void ckPlay(int32_t direction)
{
    ModuleState& st = state();
    // The forward loop hands messages on, so a second press on the play bar can arrive here while
    // a loop still runs; it is ignored.
    if (ckPlaying() != 0) return;
    const Range r = playRange();
    const ckRecordingState& rec = ckRecording();
    PlaybackServices& s = services();
    if (direction == 2) {
        if (st.recordMode != 0) return;
        const PressedButton pressed(1);
        int64_t p = rec.timeSet != 0 ? rec.currentTime : r.a;
        ckSetPlaying(1);
        // Direction 2 repeats from a to z until a left press. It starts at the current time if one
        // is set, and each later round starts at a.
        for (;;) {
            while (p < r.z + r.step) {
                if (p > r.z) p = r.z;
                ckSetC(clamp32(p));
                if (p == r.a) awRedrawAllA();
                // The jump leaves both loops but still passes the clean-up, so the playing flag
                // cannot stay set. The button is restored on return.
                if (s.leftPressWaiting(false)) goto ended;
                p += r.step;
            }
            p = r.a;
        }
    ended:
        ckSetPlaying(0);
        ckpeco(0, 0);
        ckShowTaskLabels(0, 0);
        return;
    }
    const PressedButton pressed(direction == 1 ? 3 : 5);
    ckSetPlaying(1);
    if (st.recordMode != 0) {
        ckravi(direction);
    } else if (direction == 1) {
        int64_t p = rec.timeSet != 0 ? rec.currentTime : r.z;
        // Mirror of the forward bound: p is pulled up to a for the last frame. p is kept here and
        // not reread from the recording state, since ckSetC clears the time when p is negative.
        while (p > r.a - r.step) {
            if (p < r.a) p = r.a;
            ckSetC(clamp32(p));
            if (s.leftPressWaiting(false)) break;
            p -= r.step;
        }
    } else {
        // Only this loop asks for other messages to be dispatched, so only it needs the frames
        // fixed; they are released when the branch ends.
        const FramesFixed fixed;
        int64_t p = rec.timeSet != 0 ? rec.currentTime : r.a;
        while (p < r.z + r.step) {
            if (p > r.z) p = r.z;
            ckSetC(clamp32(p));
            if (s.leftPressWaiting(true)) break;
            p += r.step;
        }
    }
    ckSetPlaying(0);
    ckpeco(0, 0);
    ckShowTaskLabels(0, 0);
}

// Returns 1 only when a dialog ended without being accepted and left event 999; the caller then
// finds window and event filled in. Everything handled here gives 0.
int32_t ckPlayBarEvent(int32_t code, int32_t pane, int32_t field, int32_t column, int32_t x, int32_t* window,
                       int32_t* event)
{
    ModuleState& st = state();
    ckRecordingState& rec = ckRecording();
    ckDragStateData& d = st.drag;
    if (pane != 4) return 0;
    if (field == 3) {
        int32_t t = 0;
        switch (code) {
        case kEvLeftDown:
            if (!sliderAt(x, &t)) return 0;
            d.mode = 3;
            // Remembered so that a release at the same x does not set the same time again, which
            // would repeat all the work of ckSetC.
            d.pressX = x;
            ckSetC(t);
            return 0;
        case kEvMouseMove:
            // Moving off the slider keeps the last accepted time, and the drag goes on when the
            // pointer returns.
            if (d.mode == 3 && rec.timeSet != 0 && sliderAt(x, &t)) ckSetC(t);
            return 0;
        case kEvLeftUp:
            if (d.mode != 3 || rec.timeSet == 0) return 0;
            d.mode = 0;
            if (x != d.pressX && sliderAt(x, &t)) ckSetC(t);
            return 0;
        case kEvRightDown:
            d.mode = 0;
            ckSetC(-1);
            return 0;
        default: return 0;
        }
    }
    if (code != kEvLeftDown) return 0;
    if (field == 1 || field == 2) {
        const Reference ref = reference();
        // The dialog opens on the current time, or on the schedule's start when none is set or it
        // is below 1.
        const int32_t preset = rec.timeSet != 0 && rec.currentTime >= 1 ? rec.currentTime : st.view.scheduleStart;
        AzDateTime date = toDate(ref, preset);
        int32_t L = 0, T = 0, W = 0, H = 0;
        bxFieldRect(kCkWindow, 4, field, &L, &T, &W, &H);
        const int32_t r = ckTimeDialog(L, T + H, &date, window, event);
        if (r == 0) ckSetC(toTime(ref, date));
        return r != 0 && *event == 999 ? 1 : 0;
    }
    if (field == 11) {
        int32_t L = 0, T = 0, W = 0, H = 0;
        bxFieldRect(kCkWindow, 4, 11, &L, &T, &W, &H);
        const int32_t r = ckScaleDialog(L, T + H, 2, &st.view.playUnit, &st.view.playCount, window, event);
        // A new step widens or narrows the play range, which shifts the slider's scale, so the
        // window is painted again.
        if (r == 0) ckPaint();
        return r != 0 && *event == 999 ? 1 : 0;
    }
    if (field == 5) {
        ckToggleRecordMode();
        return 0;
    }
    if (field != 4) return 0;
    const Range r = playRange();
    switch (column) {
    case 1: ckPlay(2); break;
    case 2:
    case 6: {
        if (st.recordMode == 0) {
            ckSetC(clamp32(column == 2 ? r.a : r.z));
            break;
        }
        // In record mode the jump goes to the earliest start or the latest end of the recordable
        // tasks. The limits start crossed and stay so when no task has times, and the current time
        // is then left alone.
        int64_t lo = INT64_MAX, hi = INT64_MIN;
        for (const int32_t task : aviTasks()) {
            int32_t a = 0, b = 0;
            if (!taskTimes(task, &a, &b)) continue;
            lo = std::min<int64_t>(lo, a), hi = std::max<int64_t>(hi, b);
        }
        if (lo <= hi) ckSetC(clamp32(column == 2 ? lo : hi));
        break;
    }
    case 3: ckPlay(1); break;
    case 5: ckPlay(0); break;
    default: break;
    }
    return 0;
}

KV_END_C
