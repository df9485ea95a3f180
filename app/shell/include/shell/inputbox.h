// The one-line text input window (sub-window 35): a single edit at a given
// place or centred, opened with a default text and closed by Enter, Esc, the
// right button or the focus moving elsewhere; and the modal input boxes that
// run it with every frame disabled and the caller's text on the guidance line.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

inline constexpr int32_t kB1InputWindow = 35;

extern "C" {
// x or y -1 centres; other negative values count from the right or bottom
// edge. 0 with *length (0 when closed without confirming); -1 (azerr -1)
// cancelled; 10 (azerr 10) the window could not be built. At most capacity
// bytes are written, terminated when there is room.
KV_EXPORT int32_t b1InputTextWork(int32_t x, int32_t y, const char* prompt, const char* defaultText,
                                  int32_t defaultLength, char* result, int32_t capacity, int32_t* length);
// As b1InputTextWork, modal, with guideText on the guidance line.
KV_EXPORT int32_t b1InputTextBox(int32_t x, int32_t y, const char* guideText, const char* prompt,
                                 const char* defaultText, int32_t defaultLength, char* result, int32_t capacity,
                                 int32_t* length);
// As b1InputTextBox with guidance message guideNo.
KV_EXPORT int32_t b1InputTextBoxMsg(int32_t x, int32_t y, int32_t guideNo, const char* prompt,
                                    const char* defaultText, int32_t defaultLength, char* result, int32_t capacity,
                                    int32_t* length);
}
