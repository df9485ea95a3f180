// Deleting a layer, a group (for the sheet kind a sheet) or a cell with
// everything filed under it, and the clean-ups that go with it: unused
// names, a group's coordinate-system entry, drawing key-file entries and the
// references sheet views keep to deleted layers and cells. The kind's lists,
// its current layer and group and the layer table stay consistent.
//
// Statuses are returned and stored in azerr: 1 a missing or refused record,
// 2 a failing notice or record deletion, 3 (cells) and 10 (layers, groups)
// no work memory, 21 a drawing group's record tree not deleted.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// One layer of the kind (0 = CurDocKind). quiet 1: the current layer is not
// chosen again and the table not redrawn (the layer scroll bar is still
// reset).
KV_EXPORT int32_t b0dls(int32_t kind, int32_t quiet, int32_t layer);
// One group (sheet kind: one sheet). Stops at the first cell it cannot
// delete (2; the group stays).
KV_EXPORT int32_t b0dgk(int32_t kind, int32_t quiet, int32_t group);
// One cell; wholeSheet 1 when it goes with its sheet (no display-target
// clean-up); quiet 1: the table cells are not refreshed.
KV_EXPORT int32_t b0dlk(int32_t wholeSheet, int32_t kind, int32_t quiet, int32_t cell);
KV_EXPORT int32_t b0DeleteCell(int32_t kind, int32_t quiet, int32_t cell);

KV_EXPORT int32_t b0dlsSheet(int32_t layer);
KV_EXPORT int32_t b0dlsModel(int32_t layer);
KV_EXPORT int32_t b0dlsModelQuiet(int32_t layer);
KV_EXPORT int32_t b0dlsDrawing(int32_t layer);
KV_EXPORT int32_t b0dgkSheet(int32_t group);
KV_EXPORT int32_t b0dgkModel(int32_t group);
KV_EXPORT int32_t b0dgkModelQuiet(int32_t group);
KV_EXPORT int32_t b0dgkDrawing(int32_t group);
KV_EXPORT int32_t b0DeleteCellSheet(int32_t cell);
KV_EXPORT int32_t b0DeleteCellSheetQuiet(int32_t cell);
KV_EXPORT int32_t b0DeleteCellModel(int32_t cell);
KV_EXPORT int32_t b0DeleteCellModelQuiet(int32_t cell);
KV_EXPORT int32_t b0DeleteCellDrawing(int32_t cell);

// Deletes n drawing groups with their drawing key-file entries (the entry
// whose last word is the id); 0, 21 a record tree not deleted, else the key
// file's status. The current database is given back on every exit.
KV_EXPORT int32_t ah3ddl(const int32_t* ids, int32_t n);
// Deletes a group's coordinate-system entry; 0, 1 its figure is still in
// use, 2 no entry.
KV_EXPORT int32_t b0DropGroupCoordSys(int32_t entry);

// Display targets of the sheet views: removes deleted ids from "表示対象" and
// "Temporary表示対象" (ker 0, one id) or from "表示対象(KER)" (ker 1). 0, 1
// a value could not be read or written back.
KV_EXPORT int32_t cwsprmDrop(const int32_t* ids, int32_t n, int32_t ker);
KV_EXPORT int32_t cwsprmDropTarget(int32_t id);
KV_EXPORT int32_t cwsprmDropKer(const int32_t* ids, int32_t n);
KV_EXPORT int32_t b0SheetDeleteNotice(const int32_t* ids, int32_t n);
// *n ids; the status also through result.
KV_EXPORT int32_t cwsprmDropKerN(const int32_t* ids, const int32_t* n, int32_t* result);
// Removes the id from every sheet's own "表示対象".
KV_EXPORT int32_t cwsprmDropSheet(int32_t id);

// 1 for a sheet system layer (its name key is exactly "ST"), else 0.
KV_EXPORT int32_t b0IsSheetSysLayerAt(int32_t position);
KV_EXPORT int32_t b0IsSheetSysLayer(int32_t layer);
KV_EXPORT int32_t b0IsSheetSysName(const char* name, int32_t length);
// Sets the excluded layer names from count 41-byte slots (NUL-terminated
// names of at most 40 bytes): 0; 1 names past the tenth were dropped; 2 a
// name is longer than 40 bytes (nothing changes).
KV_EXPORT int32_t b0SetExcludedLayerNames(const char* names, int32_t count);

KV_END_C
