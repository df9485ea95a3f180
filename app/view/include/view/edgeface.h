// The drawing state of a colour class, the depth scale of markers in a
// perspective view, and the selection highlight drawn again after a repaint.
//
// A class number is o x 100 + k: k (0-9) the pass class, o the attribute
// override (0 none). GL list 1 of the current context holds the class's
// colour, width, line type and transparency; the repaint calls it before the
// records of the class.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Sets window w's GL state for class b (value: transparency in percent for
// k = 9). Class 0 without override puts w's own state back and deletes list 1.
KV_EXPORT void aoEdgeFaceState(int32_t w, int32_t b, int32_t value);
// Class 0 (w 0: every window and the slot's masters' contexts).
KV_EXPORT void aoEdgeFaceReset(int32_t w);
// Class `cls` for edges and faces, in the same windows.
KV_EXPORT void aoEdgeFaceSetAll(int32_t w, int32_t cls);
// The reference point (3 doubles) key's screen- or scale-dependent union
// keeps in pseudo entry -6 of w, else of w's master. 0; 1 (azerr 1) no entry
// -6, 2 (azerr 2) no record for key.
KV_EXPORT int32_t aoKeyRefPoint(int32_t w, int32_t key, double* point);
// In a perspective window, the display scale of markers for key's reference
// point: window scale x viewing distance / |depth|. Else nothing.
KV_EXPORT void aoPerspMarkerScale(int32_t w, int32_t key);
// Draws the highlights of the global list (and, mode not 0, of w's list)
// again in w: mode 1 overlays only, 2 element highlights only, other all.
KV_EXPORT void aohlsw(int32_t w, int32_t mode);
// The element highlights of both lists again after a damage repaint, but
// for the element ids in exclude.
KV_EXPORT void aohlsw2(int32_t w, const int32_t* exclude, int32_t count);

}
