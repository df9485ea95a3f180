// What the point input takes through its table from the subsystems above it: the
// material, layer-pick and schedule handlers, the view commands' input
// settings, the edit commands' moving elements, the parts library's face
// frame, the offset keypad, coordinate key-in and auxiliary lines, model
// display's overlays and snap figures, and the transform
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
    // The box buffer, element geometry and members the pick reads are the
    // display's own, reached through the seam input/pickhooks.h.

    // ---- the interference check ---------------------------------------------------------
    // b0CurModelGroupId (0 and *id); b0DispState of a record in window n
    // (> 0 shown, 3 hidden). Missing: 1 (group 0), -1.
    int32_t (*b0CurModelGroupId)(int32_t* id);
    int32_t (*b0DispState)(int32_t window, int32_t key);
    // (The display-list entries and the overlap check: input/pickhooks.h.)
};

// Installs the services (copied; null entries take the defaults); nullptr
// restores every default.
void aqSetInputServices(const InputServices* services);
const InputServices& aqInputServices();
KV_LATE_TABLE_OF(InputServices);
