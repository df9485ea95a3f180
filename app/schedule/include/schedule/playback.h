// Playback: one current schedule time that the whole model follows, moved
// with the play bar of the schedule window (its slider, date and time
// fields, step field, record toggle and the six buttons), played forwards,
// backwards or repeatedly until a left press, and recorded into the video
// output in record mode.
#pragma once
#include <stdint.h>

#include <functional>
#include <vector>

#include "hlwaz/export.h"

namespace kv::schedule {

// What the loops call around the display; tests replace entries, reset puts
// the program's own back.
struct PlaybackServices {
    // true when a left press is waiting in the queue (it is taken); the
    // forward loop also dispatches the other waiting messages (dispatch true).
    std::function<bool(bool dispatch)> leftPressWaiting;
    // The window that recording captures (0 none).
    std::function<int32_t()> recordingWindow;
    // The window's w x h frame as a packed 24-bit DIB; false when not taken.
    std::function<bool(int32_t window, int32_t* w, int32_t* h, std::vector<unsigned char>* dib)> capture;
    // The window's capture size; false when it has no drawing area.
    std::function<bool(int32_t window, int32_t* w, int32_t* h)> frameSize;
};
PlaybackServices& playbackServices();
void resetPlaybackServices();

}  // namespace kv::schedule

KV_BEGIN_C

// The current time t made the model's state (t >= 0), or cleared (t < 0).
KV_EXPORT void ckSetC(int32_t t);
// The time cursor, the slider marker and the date and time texts for t
// (negative: none).
KV_EXPORT void ckShowCurrentTime(int32_t t);
// The remembered cursor and marker forgotten (the window was painted over).
KV_EXPORT void ckForgetTimeMarks(void);
// The number of days of a month (1-12) of the Gregorian calendar.
KV_EXPORT int32_t ckDaysInMonth(int32_t year, int32_t month);
// The playback step in minutes (an invalid unit counts as 60 minutes).
KV_EXPORT int64_t ckPlayStepMinutes(void);
// The time of slider position x (slider left L, width W, range [a, z]) and
// whether the position counts (L - 5 < x < L + W - 1 + 5); clamped to [a, z].
KV_EXPORT int32_t ckSliderTime(int32_t x, int32_t left, int32_t width, int64_t a, int64_t z, int32_t* time);
// The marker's x for time t on that slider (schedule extent s..e, step).
KV_EXPORT int32_t ckSliderMarkerX(int64_t t, int32_t left, int32_t width, int64_t s, int64_t e, int64_t step);
// The date and time texts of t ("0000/00/00" and "00:00" for none); date
// at least 11 bytes, time 6.
KV_EXPORT void ckTimeTexts(int32_t t, char* date, char* time);
// An event of the play bar (pane 4, or the record panes 11-13) in cell
// (field, column) at x. 0; 1 when a dialog it opened was ended by event 999.
KV_EXPORT int32_t ckPlayBarEvent(int32_t code, int32_t pane, int32_t field, int32_t column, int32_t x, int32_t* window,
                                 int32_t* event);
// Play from the current time (or the range's end): direction 0 forwards, 1
// backwards, 2 repeat; in record mode 0 and 1 record.
KV_EXPORT void ckPlay(int32_t direction);
// The AVI output tasks recorded into the video output (direction 0
// forwards, 1 backwards).
KV_EXPORT void ckravi(int32_t direction);
// Record mode switched (on when the schedule has an AVI output task; else
// message 4401). 0; 1 refused.
KV_EXPORT int32_t ckToggleRecordMode(void);

KV_END_C
