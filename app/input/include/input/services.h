// What the point input takes from subsystems that are not built yet: the
// material, layer-pick and schedule handlers, the view commands' input
// settings, the edit commands' moving elements, the parts library's face
// frame, the offset keypad, coordinate key-in and auxiliary lines, model
// display's overlays, snap figures and display boxes, and the transform
// editor's chain filter. Each entry starts on the neutral default its
// comment gives; the owner fills it at start-up (app/klv).
#pragma once
#include <cstdint>
#include <vector>

#include "hlwaz/latebound.h"

struct InputServices {
    // ---- handlers that see the driver's events first --------------------------------
    // B0LPNT: the layer-pick popup; 0 consumed. Missing: 1.
    int32_t (*B0LPNT)(int32_t* source, int32_t* code, double* point);

    // ---- edit commands --------------------------------------------------------------
    // The two mode values of the edit-point popup "POPINPEX": read and set.
    // Missing: a pair kept here.
    void (*b0GetEditPointModes)(int32_t* first, int32_t* second);
    void (*b0SetEditPointModes)(int32_t first, int32_t second);
    // b0DropMoving: 1 when the key is in the list of elements in motion.
    // Missing: 0 (the list is unchanged, nothing in motion).
    int32_t (*b0DropMoving)(int32_t key);

    // ---- offset keypad, coordinate key-in and auxiliary lines -------------------------
    // (The keypad and the coordinate key-in's handler are the point input's
    // own, reached through its seam input/keyinhooks.h.)
    // (The key-in's current point and axis locks are read and set by calls,
    // input/coordkeyin.h, and the guide kinds switched: input/guides.h.)
    // (The guide registry is read through the seam input/guidehooks.h.)

    // ---- model display ----------------------------------------------------------------
    // The overlays are the view core's own (view/dispoverlay.h).
    // The display box buffer holding window n's boxes (aoEnsureBoxCache):
    // the buffer's words (32-bit) and the words of its top-level area; 0.
    // Missing: 1 (the pass is skipped).
    int32_t (*aoBoxBuffer)(int32_t window, const int32_t** words, int32_t* length, int32_t* topWords);
    // The display geometry of an element for window n (a temporary element
    // for a negative key), as an element stream in the current coordinate
    // system; 0. Missing: 1 (not hit).
    int32_t (*aoElemGeometry)(int32_t window, int32_t key, double* out, int32_t capacity, int32_t* words);
    // Member index (from 0) of an element placed by point members, read
    // member by member for window n (aoElemGeomFull): its geometry as for
    // aoElemGeometry, its sub-id and its frame (aoMemberFrame: origin and
    // three axes, 12 doubles); 0, 1 no such member, and 1 for every index
    // of an element whose geometry does not begin with a point member.
    // Missing: 1 (the element is measured as read whole).
    int32_t (*aoElemMember)(int32_t window, int32_t key, int32_t index, double* out, int32_t capacity, int32_t* words,
                            int32_t* subId, double* frame);

    // ---- the interference check ---------------------------------------------------------
    // b0CurModelGroupId (0 and *id); b0DispState of a record in window n
    // (> 0 shown, 3 hidden). Missing: 1 (group 0), -1.
    int32_t (*b0CurModelGroupId)(int32_t* id);
    int32_t (*b0DispState)(int32_t window, int32_t key);
    // The display-list entries (11 words each) of a record in window n's
    // element index: 0 and *count, 1 not displayed, 2 more than capacity.
    // Missing: 1.
    int32_t (*aoElemEntries)(int32_t window, int32_t key, int32_t* entries, int32_t capacity, int32_t* count);
    // bgpchkDefault: the overlap of record key with each candidate
    // (results > 0 overlap); 0. Missing: 0 with every result 0.
    int32_t (*bgpchkDefault)(int32_t key, const int32_t* candidates, int32_t n, int32_t* results);
};

// Installs the services (copied; null entries take the defaults); nullptr
// restores every default.
void aqSetInputServices(const InputServices* services);
const InputServices& aqInputServices();
KV_LATE_TABLE_OF(InputServices);
