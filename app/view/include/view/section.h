// The view-point command (window command 6) and the section view by three
// picked points with its depth-limit panel (sub-window 127), and the small
// accessors through which the view commands reach the point input.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// By the window's view class: plan nothing, perspective, axonometric and
// elevation the view movement dialog, section the three-point section,
// drawing and sheet message 10038 (event -1). point: the cut line's
// mid-point once two points are picked. Returns 0.
KV_EXPORT int32_t awviwp(int32_t* window, int32_t* event, double* point);
// The three-point section with the depth panel; 0, or 2 (azerr 2) for a
// window that is not a section window.
KV_EXPORT int32_t awmviwd(int32_t* window, int32_t* event, double* point);
// 1 while the point input's coordinate key-in box (sub-window 50) is open.
KV_EXPORT int32_t aqKeyInBoxOpen(void);
// A point or element pick with snapping (the point input's aqPick).
KV_EXPORT int32_t awPick(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                         int32_t* count);
// The pointer-mark mode: 0 none, 1 (start) a mark in every view window, 2
// none and no cursor shape by snap kind. Setting 0 while it is 1 erases the
// marks of all windows.
KV_EXPORT void aqGetMarkMode(int32_t* mode);
KV_EXPORT void aqSetMarkMode(int32_t mode);
// The overlay id of each view window's pointer mark (0 none), kept by the
// point input.
KV_EXPORT extern int32_t aqMarkMode;
KV_EXPORT extern int32_t aqPointerMarks[100];

// The far distance a typed text gives: 0 with the value, 4001 for a text
// that is not a number or lies outside 1 to 40000.
KV_EXPORT int32_t awSectionFarDistance(const char* text, int32_t length, double* value);

}  // extern "C"
