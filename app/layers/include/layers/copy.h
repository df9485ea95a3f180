// Copying the contents of layers and groups inside the current drawing by
// the record copy: cells into the cell of one layer and group, layers into
// a named layer (group by group), groups into a named group (layer by
// layer), which for the sheet kind copies a sheet with its views; and the
// display targets of a copied sheet pointed at its own cells.
//
// Modes: 0 every newly made cell is registered in the view windows, 1 none
// is; 2 (groups only) none is and only the sheet system layers take part.
// Statuses, also in azerr: 1 bad arguments (or a layer or group not listed
// at the final redraw), 2 the destination layer cannot be made, a model
// group copy without floor record, or an unresolvable sheet target, 3 no
// id list, 4 and 5 the record copy failed, 6 the id list does not hold what
// was added, 7 a copy cannot be filed, 8 the source sheet's window state
// cannot be saved, 9 a notice failed, 10 no work memory, 11 a refused layer
// name. Copies made before a failure stay.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "hlwaz/export.h"

KV_BEGIN_C

// The entries of the n source cells into the cell of layer and group (made
// from the first source cell's copy when missing; *cell it).
KV_EXPORT int32_t b0xcplkC(int32_t mode, int32_t kind, int32_t layer, int32_t group, const int32_t* cells,
                           int32_t n, int32_t* cell);
KV_EXPORT int32_t b0xcplkCReg(int32_t kind, int32_t layer, int32_t group, const int32_t* cells, int32_t n,
                              int32_t* cell);
KV_EXPORT int32_t b0xcplkCNoReg(int32_t kind, int32_t layer, int32_t group, const int32_t* cells, int32_t n,
                                int32_t* cell);
// The n source layers into the layer named name (length < 0: up to the
// NUL), made when the kind has none; *layer it.
KV_EXPORT int32_t b0xcpls(int32_t mode, int32_t kind, const char* name, int32_t length, const int32_t* layers,
                          int32_t n, int32_t* layer);
KV_EXPORT int32_t b0xcplsReg(int32_t kind, const char* name, int32_t length, const int32_t* layers, int32_t n,
                             int32_t* layer);
KV_EXPORT int32_t b0xcplsNoReg(int32_t kind, const char* name, int32_t length, const int32_t* layers, int32_t n,
                               int32_t* layer);
// The n source groups into the group named name; a new model group takes
// the floor height and FL. Sheet kind: one source sheet and a new name (an
// existing sheet of the name gives 1 with *group it).
KV_EXPORT int32_t b0xcplsGroups(int32_t mode, int32_t kind, const char* name, int32_t length, double height,
                                double fl, const int32_t* groups, int32_t n, int32_t* group);
KV_EXPORT int32_t b0CopyGroupsReg(int32_t kind, const char* name, int32_t length, double height, double fl,
                                  const int32_t* groups, int32_t n, int32_t* group);
KV_EXPORT int32_t b0CopyGroupsNoReg(int32_t kind, const char* name, int32_t length, double height, double fl,
                                    const int32_t* groups, int32_t n, int32_t* group);
// A sheet's frames (its sheet system layers) copied into a new sheet.
KV_EXPORT int32_t b0CopySheetFrames(const char* name, int32_t length, int32_t sheet, int32_t* copy);
// The display targets ("表示対象") of the copy of source sheet: a target
// naming sourceCells[i] names newCells[i], one naming another member of a
// set names that set's member in the copy; mode 2 drops a target neither
// applies to, any other mode gives 2 with nothing written. 0.
KV_EXPORT int32_t b0xcpgk_SheetRes(int32_t mode, int32_t source, int32_t copy, const int32_t* sourceCells,
                                   int32_t count, const int32_t* newCells);
// Stores the display state of the sheet and of its views from their open
// windows; 0, 1 the sheet's, 2 a view's cannot be saved.
KV_EXPORT int32_t cwSaveSheetViews(int32_t sheet);

KV_END_C

namespace kv::layers {
// The attribute entries of a sheet record's words from index start with
// the display targets re-pointed: resolve(id) gives the new id, 0 when it
// has none (dropped in mode 2, else the walk fails). 0 with *out the new
// words; 2 an entry leaves the words or a target cannot be re-pointed (out
// untouched).
int32_t sheetTargetsRepointed(const std::vector<int32_t>& words, size_t start, int32_t mode,
                              int32_t (*resolve)(int32_t id, void* context), void* context,
                              std::vector<int32_t>& out);
}  // namespace kv::layers
