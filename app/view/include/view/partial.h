// Helpers of the partial display: its progress level, the hidden mark 0x80
// of display records and the deletion of display records.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "hlwaz/latebound.h"
#include "view/keyset.h"

// What the element display reaches in routines of the display built
// beside it, a seam of the view's own: the real routines unless a test
// installs its own (a null entry keeps its real routine; the view's reset
// puts them all back).
struct AoDisplayHooks {
    // aoElemDisplay: draws element key (owner its parent) of target i into
    // the open list, its box (6 floats) and flags out; 0, -1 nothing to draw,
    // 8000 too small, 9999 GL memory, else a status.
    int32_t (*elemDisplay)(int32_t i, int32_t owner, int32_t key, double* raw, int32_t rawCap, double* recs,
                           int32_t recsCap, double* proj, int32_t projCap, float* box, int32_t* flags);
    // aocdp3 (mode, i, group, key, 0, buffers, out: box and flags).
    int32_t (*groupDisplay)(int32_t mode, int32_t i, int32_t group, int32_t key, double* raw, int32_t rawCap,
                            double* recs, int32_t recsCap, double* proj, int32_t projCap, float* out);
    // The missing-part mark left by the last box (0 none) with its element
    // (8-byte words).
    int32_t (*missingPart)(double* element, int32_t capacity, int32_t* words);
    // aoBrepx (a, e, kind): 0 refreshed, 1 skipped, else a failure.
    int32_t (*brepx)(int32_t a, int32_t e, int32_t kind);
};

extern "C" {

// Installs the hooks (null entries keep the real routines); nullptr restores all.
KV_EXPORT void aoSetDisplayHooks(const AoDisplayHooks* hooks);
// The hooks installed now.
KV_EXPORT void aoGetDisplayHooks(AoDisplayHooks* hooks);
// The group display (aocdp3) through the hooks: mode, target i, group, key.
KV_EXPORT int32_t aoGroupDisplay(int32_t mode, int32_t i, int32_t group, int32_t key, double* raw, int32_t rawCap,
                                 double* recs, int32_t recsCap, double* proj, int32_t projCap, float* out);
// The build mode of the display-list build (0 lists, 2 member lists only).
KV_EXPORT void aoSetBuildMode(int32_t mode);
KV_EXPORT int32_t aoGetBuildMode(void);
// DispBuildKind (view/geometry.h) is 1 while an element is displayed for a
// target.
// Displays element key (parent owner) for target i of the display target
// list into its GL list: out = box (6 floats) and flags of its display
// record. 0; -1 not shown in this target (outside every limit box, nothing
// to draw); 15 the list cannot be opened; 16 no box; 8000 too small; 9999
// GL memory or interrupted; a status of the element or group display.
KV_EXPORT int32_t aopdsp(int32_t i, int32_t owner, int32_t key, double* raw, int32_t rawCap, double* recs,
                         int32_t recsCap, double* proj, int32_t projCap, float out[7]);
// Shows the hatching (mode 1) or all but texture and nested (mode 0) part
// groups of owner's parts that target i does not hold yet. 0; 1 (azerr 1)
// a group display failed (the others are still shown).
KV_EXPORT int32_t aopchk(int32_t mode, int32_t i, int32_t owner, int32_t key, double* raw, int32_t rawCap,
                         double* recs, int32_t recsCap, double* proj, int32_t projCap);
// Refreshes the part-representation boxes of what recs reach, level by
// level, in window a (0 every window). 0; 3 no parts database; 10 no work
// list; a refresh failure as it comes.
KV_EXPORT int32_t aoBRepALBox(int32_t a, const int32_t* recs, int32_t n);

// Opens "表示しています..." for steps steps when steps >= 100 and another
// progress level is open at a position above 0; state -1 before the first
// call, -99 once this level is open. Always 0.
KV_EXPORT int32_t aoProgressBegin(int32_t steps, int32_t* state);
// Closes the level when state is -99.
KV_EXPORT void aoProgressEnd(int32_t state);
// Sets (on 1) or clears (on 0) the mark 0x80 of displayKey's record in ks,
// journaled under window jw (0: not journaled). A missing record is made
// (zeros, marked) for on 1. 0; azerr x 1000 + 1 the record could not be
// written (the journal record stays: it replays onto an unchanged mark).
KV_EXPORT int32_t aoMarkDispRec(int32_t jw, int32_t element, KeySetNo ks, int32_t displayKey, int32_t on);
KV_EXPORT int32_t aoMarkDispRecQuiet(KeySetNo ks, int32_t displayKey, int32_t on);
// For element of w's index; an element w does not hold: nothing, 0.
KV_EXPORT int32_t aoMarkElemDispRec(int32_t w, int32_t element, int32_t displayKey, int32_t on);
// The mark of a display record drawn through a texture with transparent
// pixels: such records are drawn with the translucent ones, far to near,
// after everything opaque. Set (on 1) or cleared (on 0) on displayKey's
// record in ks, or of element in w's index; a record (or element) that is
// not there: nothing, 0. 0; azerr x 1000 + 1 the record could not be
// written.
enum { kDispRecTextureAlpha = 0x400 };
KV_EXPORT int32_t aoMarkTextureAlpha(KeySetNo ks, int32_t displayKey, int32_t on);
KV_EXPORT int32_t aoMarkElemTextureAlpha(int32_t w, int32_t element, int32_t displayKey, int32_t on);
// Deletes display records; 0, or azerr x 1000 + 1 at the first that fails
// (the keys before it are deleted). rec receives the deleted record.
KV_EXPORT int32_t aoIdxDelRec(KeySetNo ks, int32_t displayKey, int32_t rec[11]);
KV_EXPORT int32_t aoIdxDelRecs(KeySetNo ks, const int32_t* displayKeys, int32_t n);
// The parent (first pair of relation 1) and display key (relation 5 chosen
// with the first open window's database scope) of each element; the
// selection keys are put back after.
KV_EXPORT void aoElemParentKeys(const int32_t* elements, int32_t n, int32_t* parents, int32_t* displayKeys);
// The progress level's flag (tests).
KV_EXPORT int32_t aoProgressOpen(void);

}
