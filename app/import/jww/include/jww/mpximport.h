// The MPX import command: an MPX drawing read into the model or the current
// sheet as the undo step "MPX入力", its layers chosen in the option dialog,
// its entities stored in batches of 1000 figures and filed in their layers.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

#ifdef __cplusplus
inline constexpr int32_t kMpxBatch = 1000;
#endif

KV_BEGIN_C

// Reads an MPX file (length > 0: that many bytes of name; < 0: up to its
// NUL; 0: the user picks the file). 0 done, or left before any change (the
// chooser or the dialog cancelled, no layer marked, a name past 259
// bytes); else the status, also in azerr: 1 the header, pre-scan or a
// table unreadable, or no layer holds an entity; 3 the layers cannot be
// made; 4 reading or storing the entities failed; 7 no free prefix; 12 the
// file cannot be opened; 13 it cannot be closed; 14 no work memory; 16 the
// settings file is unreadable; 17 no memory for the font map. A failure
// leaves the drawing as it was.
KV_EXPORT int32_t bjmtxfi(const char* name, int32_t length);

// The incomplete flag of the import: set when an entity is skipped or
// dropped, a figure cannot be stored or filed, or the display fails.
KV_EXPORT void bjmIncompleteGet(int32_t* on);
KV_EXPORT void bjmIncompleteSet(int32_t on);

// Clears the incomplete flag, chooses the free prefix and forgets the
// hatch-link table. 0; -1 no free prefix.
KV_EXPORT int32_t bjmPrepare(void);

// One accepted entity from the file's position: its layer marked for
// import and its stream more than one word. -1 the end record; 0 found;
// 1 a read or conversion failed. Empty texts are read past.
KV_EXPORT int32_t bjmread(int32_t file, double* stream, int32_t capacity, int32_t* words, int32_t* attrs,
                          int32_t attrCapacity, int32_t* attrUnits, int32_t* layerIndex, int32_t* found);

// Reads and stores up to capacity figures (their ids and layer indexes);
// *more 1 when the batch is full, 0 after the end record. 0; 1 a read
// failed; 2 a figure cannot be stored; 13 an empty stream; 14 no buffers.
// Into a sheet, entities not parallel to it are dropped.
KV_EXPORT int32_t bjmtxfrx(int32_t file, int32_t* figures, int32_t capacity, int32_t* count, int32_t* layerIndexes,
                           int32_t* more);

// Files each figure of a batch in the layer cell of its layer index (the
// cell ids of the layer mapping, negated ones by their absolute value). A
// figure whose cell or figure is missing is deleted and the import marked
// incomplete.
KV_EXPORT void bjmLinkLayers(const int32_t* cellIds, int32_t layerCount, const int32_t* figures,
                             const int32_t* layerIndexes, int32_t count);

KV_END_C
