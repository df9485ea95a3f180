// What the selection highlight, the pick loop, the outlines, the area pick
// and the edit point inputs take from the model display while it is still
// being built: the per-element highlight, temporary elements and previews,
// overlays and the placed drawing of a drag. One late-bound table; each
// entry starts on the neutral default its comment names, the owner fills it
// at start-up, tests put doubles in.
#pragma once
#include <stdint.h>

#include <vector>

#include "hlwaz/latebound.h"

extern "C" {

struct EditInputServices {
    // ---- highlight ----
    // aohlsd: highlights the elements in every view window. Missing:
    // nothing.
    void (*aohlsd)(const int32_t* numbers, int32_t n);
    // aohlr0: removes every selection highlight (mode 1: without redrawing
    // the elements). aohlrd: the highlight of one element. Missing: nothing.
    void (*aohlr0)(int32_t mode);
    void (*aohlrd)(int32_t number);
    // ---- temporary elements ----
    // aoTempShow / aoTempShowPreview: a stream shown as a temporary element
    // in every view window, *id out; 0. Missing: 1, id 0.
    int32_t (*aoTempShow)(const double* stream, int32_t words, int32_t* id);
    int32_t (*aoTempShowPreview)(const double* stream, int32_t words, int32_t* id);
    // aoTempReplacePreview: the preview id shows the stream instead; 0.
    // Missing: 1.
    int32_t (*aoTempReplacePreview)(int32_t id, const double* stream, int32_t words);
    // aodelp: deletes temporary previews. Missing: nothing.
    void (*aodelp)(const int32_t* ids, int32_t n);
    // ---- overlays (added, erased, redrawn and batched through edit/outlines.h) ----
    // aormv: moves the overlay by a vector; 0. Missing: 1.
    int32_t (*aormv)(int32_t id, const double* vector);
    // ---- placed drawing of a drag ----
    // aodptz (window) / aodptzAll (every view window): the elements drawn
    // with the 15-double placement as temporary display *id (kept when
    // non-zero); 0. Missing: 1. aodptzDel: takes it down. Missing: nothing.
    int32_t (*aodptz)(int32_t window, const double* placement, const int32_t* numbers, int32_t n, int32_t* id);
    int32_t (*aodptzAll)(const double* placement, const int32_t* numbers, int32_t n, int32_t* id);
    void (*aodptzDel)(int32_t id);
};

// Installs the table (null, or a null entry: the default); tests reset with
// null.
void b0SetEditInputServices(const EditInputServices* services);
const EditInputServices& b0EditInputServices(void);

}  // extern "C"

KV_LATE_TABLE_OF(EditInputServices);
