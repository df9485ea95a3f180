// Helpers of the partial display: its progress level, the hidden mark 0x80
// of display records and the deletion of display records.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "view/keyset.h"

extern "C" {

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
