// Walk-throughs recorded as AVI files frame by frame: the walk-through panel
// (sub-window 207) plays frames in a view window and every frame shown is
// captured and appended to the file; the schedule's record mode writes its
// frames through the same writer (b1VideoOpen, b1VideoFrame, b1VideoClose).
//
// Invariants
//  - The recording is one modal call: the writer lives from the file's
//    choice to the end of the call, one capture buffer serves every frame.
//  - A frame the file cannot take, or one past the size limit, ends the
//    recording with its message: the file is complete up to the frame
//    before, or, when a file of that name existed before, that file stays.
//  - The panel's input waits until the call returns, except a press on
//    "XSTOP" (pane 5, field 1, row 1, column 4), which ends the recording.
#pragma once
#include <cstdint>
#include <functional>

#include "hlwaz/export.h"
#include "kvui/window.h"

namespace kv::output {

// What the recorder calls around the writer; tests replace entries, reset
// puts the program's own back.
struct WalkRecordServices {
    // One frame shown in the window (awShowWalkFrame).
    std::function<void(int32_t n, int32_t first, int32_t end, const double* words)> show;
    // The w x h pixels at (0, 0) of window n as a packed DIB (awReadPixelsDib).
    std::function<int32_t(int32_t n, int32_t w, int32_t h, void* out, int32_t capacity, int32_t* words)> capture;
    // true when a left press on the record pane's stop button is queued (it is taken).
    std::function<bool()> stopPressed;
    // The remaining-time text (7 bytes) drawn into the record pane.
    std::function<void(const char* text, int32_t length)> drawEstimate;
    // The panel's position bar.
    std::function<void(int32_t frames, int32_t position)> slider;
    // A message box of the recorder (title "動画作成").
    std::function<void(const char* text)> message;
};
WalkRecordServices& walkRecordServices();
void resetWalkRecordServices();

}  // namespace kv::output

extern "C" {
// Plays frames first..last of a walk-through (index: frames + 1 word
// offsets into words) in window n and records them into the AVI file the
// user names, at rate / scale frames a second. The frame after the last
// one recorded (last + step), the frame shown when "XSTOP" was pressed, or
// first - step when nothing was recorded (dialog or codec box cancelled,
// file not opened, no drawing area).
KV_EXPORT int32_t awmvavi(int32_t n, int32_t frames, int32_t first, int32_t last, const int32_t* index,
                          const double* words, int32_t scale, int32_t rate);
// The pixel rectangle of window n that a capture takes (y downwards,
// bottom >= top) and its drawing window; 0, 1 when it has none (the
// rectangle left as it was).
KV_EXPORT int32_t awGetImageRect(int32_t n, kvui::Hwnd* window, int32_t* left, int32_t* top, int32_t* right,
                                 int32_t* bottom);

// The schedule's video: opened after the file and codec are asked for
// (0; 1 cancelled or not opened), a frame appended (0; 1 nothing open or
// refused), closed (nothing when none is open).
KV_EXPORT int32_t b1VideoOpen(int32_t window, int32_t width, int32_t height, int32_t rate, int32_t scale);
KV_EXPORT int32_t b1VideoFrame(const void* dib, int32_t bytes);
KV_EXPORT void b1VideoClose(void);
}
