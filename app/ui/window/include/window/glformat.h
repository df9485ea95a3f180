// Pixel format and rendering context of the view windows.
//
// Both choosers open the work-buffer level "ajwsin" and report failure with
// 9999 in azerr. Choice flags (initial 1): bit 1 only generic (software)
// formats, bit 2 only formats that are not generic (first chooser only).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/gl.h"

extern "C" {
// First chooser: remembered format of the group (ordinary, view copy, print
// modes 1 and 3, other print modes), else the best double-buffered RGBA
// window format by colour and depth bits, preferring alpha bits, else the
// system's choice. 0 set; 9999 (also in azerr) none could be set.
KV_EXPORT int32_t ajwsin(kvui::HDC dc);
// Second chooser: one remembered format with its descriptor and the flags it
// was chosen under; accepts window-and-bitmap formats. 0 or 9999.
KV_EXPORT int32_t ajwPixelFormatNew(kvui::HDC dc);
KV_EXPORT void ajwSetPixelFormatFlags(int32_t flags);
KV_EXPORT int32_t ajwGetPixelFormatFlags(void);
// The context, or null. The first success of the run also takes the numbers
// of the nine state lists.
KV_EXPORT void ajwCreateContext(kvui::HDC dc, kvui::HGLRC* context);
KV_EXPORT int32_t ajwDeleteContext(kvui::HGLRC context);  // 1 deleted, 0 not
// Forgets the renderer's cached texture state and words, then makes the
// context current. 0 done, 1 refused.
KV_EXPORT int32_t ajwMakeCurrent(kvui::HDC dc, kvui::HGLRC context);
// HORZRES and VERTRES: the size of the screen in pixels, whatever window
// the DC draws into; nothing for a null DC.
KV_EXPORT void ajwGetScreenPixels(kvui::HDC dc, int32_t* width, int32_t* height);
}

// Forgets the remembered formats and restores flags 1 (tests).
void ajwResetPixelFormats();
