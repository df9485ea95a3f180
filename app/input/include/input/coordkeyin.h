// Coordinate key-in: single coordinates of the next point typed and locked
// on the status bar, the cursor's coordinates read out on the status bar or
// in the key-in table, and the state the toolbar shares with them.
//
// Invariants
//  - At most two of the three coordinates are locked at rest; a third lock
//    typed on the status bar completes a point and clears every lock.
//  - Locked values are in the work frame, minus the origin while relative.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

struct CoordKeyInState {
    int32_t toolbarShown = 0;
    int32_t originEdit = 0;
    int32_t originMark = 0;       // overlay id of the origin mark, 0 none
    int32_t toolbarRelative = 0;  // the core loop adds the origin to locked values
    int32_t tableMode = 0;        // 0 no read-out, < 0 status bar, > 0 key-in table
    int32_t lock[3] = {};
    int32_t displayRelative = 0;
    double value[3] = {};
    double origin[3] = {};
    int32_t toolbarBase = 10;
    int32_t toolbarVariant = 1;
    int32_t originFollow = 1;
    int32_t tableWindow = 284;
    double current[3] = {};  // current coordinate system
    int32_t currentSource = 0;
};

// The status bar's fields (ajwStatusText) and, one higher, their cells in
// sub-window 152.
namespace StatusField {
constexpr int32_t Height = 2, Relative = 3, LampX = 4, ValueX = 5, LampY = 6, ValueY = 7, LampZ = 8, ValueZ = 9;
}
namespace StatusBarCell {
constexpr int32_t Height = 3, Relative = 4, LampX = 5, ValueX = 6, LampY = 7, ValueY = 8, LampZ = 9, ValueZ = 10;
}
constexpr int32_t kStatusBarWindow = 152;

CoordKeyInState& aqCoordKeyIn();

KV_BEGIN_C

// The status bar's events while a point is asked for: 0 not for the key-in
// or consumed (event -1); 1 (azerr 1) not from the status bar, or a typed
// point (source -1, event 1) or an end (event 999).
KV_EXPORT int32_t aqspnt(int32_t* source, int32_t* event, double* point);
// The cursor's read-out and the key-in table's events: 1 (azerr 1) when the
// table's event was consumed, else 0; a view window's point becomes the
// current point.
KV_EXPORT int32_t aqKeyInTrack(int32_t source, int32_t event, const double* point);
// Closes the key-in table, sets its mode to 0 (in the input settings too)
// and unchecks its menu item.
KV_EXPORT void aqKeyInTableClose(void);
// The services the core loop reads: the current point, the locks (bits 1 X,
// 2 Y, 4 Z; values in the work frame) and relative (1 with the origin).
KV_EXPORT void aqKeyInPoint(int32_t* source, double* point);
KV_EXPORT void aqSetKeyInPoint(int32_t source, const double* point);
KV_EXPORT int32_t aqKeyInLocks(double* values);
KV_EXPORT int32_t aqKeyInRelative(double* origin);

KV_END_C
