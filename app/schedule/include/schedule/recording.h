// Recording mode of the play bar: the tasks of the special row "AVI出力",
// whose intervals are played, and the three recording values (frames per
// second, total and reverse playback seconds) kept consistent with the
// playback step and the current time.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

struct ckRecordingState {
    int32_t framesPerSecond = 30, totalSeconds = 0, reverseSeconds = 0;
    // The schedule time shared with the views; timeSet 0 while none is set.
    int32_t currentTime = 0, timeSet = 0;
    // Minutes to be played forward and backward from the current time.
    int64_t forward = 0, backward = 0;
    // The step's text in field 11 of the play bar (8 bytes and a NUL).
    char stepText[9] = {};
};

// The module's recording values.
KV_EXPORT ckRecordingState& ckRecording();

KV_BEGIN_C

// Up to capacity task ids of the special row "AVI出力"; *more the set
// reading's continuation (call again with it until it is 0). A single-task
// row gives itself. 0; 1 (status 1, nothing given) a single-task row with
// capacity below 1. Without such a row *n is 0.
KV_EXPORT int32_t ckAviTasks(int32_t* ids, int32_t capacity, int32_t* n, int32_t* more);
// change 0 recompute, 3 the frame rate changed, 4 the total seconds of pane
// 12, 5 the reverse seconds of pane 13 changed; nothing outside record mode.
KV_EXPORT void ckRecordStep(int32_t change);

KV_END_C
