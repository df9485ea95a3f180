// Telling a host about the program's events, the end-of-run release of the
// window classes, and the two image-output settings.
//
// Invariants
//  - A notification goes to at most one host: the host window of the main
//    references when it is a window of this process, else the host window in
//    another process when one is set.
//  - The JPEG quality stays within 0-100 and the texture limit is a
//    non-negative multiple of 64.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/window.h"

// The host-notification switch (initially 1): while 0 nothing is sent.
int32_t& myHostNotifySwitch();
// A host window in another process (its process id and its window id there);
// pid 0 removes it.
void mySetRemoteHost(int pid, uint64_t window);
// Start-of-run values of this family (tests).
void myResetHostAndImageSettings();

extern "C" {
// Sends WM_COPYDATA (dwData kind, size bytes of data) from the main frame to
// the host: 0 sent or switched off; 1 without a host; 2 without a main frame
// for a kind other than 2.
KV_EXPORT int32_t ajwHostCopyData(int32_t kind, const void* data, int32_t size);
// Unregisters the program's window classes and deletes the dock-bar brush.
KV_EXPORT void ajwUnregisterClasses(void);
KV_EXPORT int32_t biGetJpegQuality(void);
KV_EXPORT void biSetJpegQuality(int32_t quality);  // clamped to 0-100
KV_EXPORT int32_t biGetTextureLimit(void);
KV_EXPORT void biSetTextureLimit(int32_t limit);  // negative 0; rounded down to a multiple of 64
}
