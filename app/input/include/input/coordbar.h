// The coordinate toolbar: X, Y and Z of the next point typed, single
// coordinates locked, absolute or relative coordinates and, in the extended
// variant, the origin of relative coordinates edited, followed and marked.
// It edits the key-in state the status bar shares (input/coordkeyin.h).
//
// Invariants
//  - The toolbar is sub-window base + variant (11 compact, 12 extended).
//  - A text that is not a number never changes a value: message 4000, the
//    focus back in its edit.
//  - The origin mark exists only while the toolbar is shown with relative
//    coordinates or in the origin-edit mode.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

// The toolbar's sub-window and the parts of its pane 1.
namespace CoordBarField {
constexpr int32_t Relative = 1, Lamp = 2, Label = 3, Variant = 4, OriginEdit = 5, Origin = 6, OriginLabel = 7,
                  Follow = 8, Confirm = 9;
}
int32_t aqCoordToolbarWindow();

KV_BEGIN_C

// The toolbar's events inside the point input: 1 (azerr 1) consumed; 0 not
// consumed, or a confirmed point (source -1, event 1 Enter, 7 "確定").
KV_EXPORT int32_t aqxyzi(int32_t* source, int32_t* event, double* point);
// Builds and shows the current variant; azerr 1 when it cannot be shown.
KV_EXPORT void aqCoordToolbar(void);
KV_EXPORT void aqCoordToolbarHide(void);
// The origin follows a point of the current system (the last input point).
KV_EXPORT void aqOriginFollow(const double* point);
KV_EXPORT void aqOriginMarkShow(void);
KV_EXPORT void aqOriginMarkErase(void);
// The mark's element stream (13 words) for the current origin.
KV_EXPORT void aqOriginMarkStream(double* stream);

KV_END_C
