// The QVF export: the command that writes what a view window shows, and the
// emitters that write one object with everything it depends on (parts,
// referenced objects, layer, group and cell, figures, attribute items and
// values, options, sets). The emitters write to the writer's current output
// (a file or a block of memory, hlwcn/qvf.h) and note every record in the
// exchange work lists so that each is written once. Statuses are returned
// and left in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The export of the current view window into the named file (length bytes;
// 0 the file dialog; negative: a zero-terminated path). 0 written or
// nothing to do; 1 the file could not be written (the old file kept).
KV_EXPORT int32_t ceofil(const char* name, int32_t length);
// Writes the loop parents that written objects point to and that were not
// written yet. 0.
KV_EXPORT int32_t CEOLOP(void);
// The records the Qvf_Out hook supplies. 0; 2 no work memory; 3 the hook
// refused or is absent.
KV_EXPORT int32_t ceoUserData(int32_t mode);

// One object. mode 0 an object of the drawing, 1 an ordinary part's record,
// -1 a part with its own coordinate-system record, 2 an object of a part;
// figure 0 writes every related record, else that figure is the object's.
// 0, or the status of the first step that failed (1 too many relations).
KV_EXPORT int32_t ceoker(int32_t mode, int32_t object, int32_t figure);
// One related record (a figure or another data record) of owner. 0; 3 the
// figure cannot be read; 4 a texture figure missing; 5 no work memory;
// 6 no memory for an internal file; 7 an internal file not readable.
KV_EXPORT int32_t ceodpr(int32_t owner, int32_t relation, int32_t keyMode, const int32_t* keys, int32_t keyCount,
                         int32_t record);
KV_EXPORT void ceoPartAttr(int32_t owner, int32_t record);
// The sets whose members were written, each after the sets it holds. 0; 1.
KV_EXPORT int32_t ceoUni(void);

// The layer, group and cell of an object (x > 0) or of the cell -x, written
// only when they differ from what the stream has current. 0; 2 a work-list
// put failed; 3 the cell's display attributes; status * 10000 + 1 a missing
// layer or group link.
KV_EXPORT int32_t ceoCell(int32_t x);
KV_EXPORT int32_t ceoSheetGroup(int32_t sheet);
// The attribute items and values of a record. flag 0: its attribute
// children; 1: every attribute record related to it.
KV_EXPORT int32_t ceomem(int32_t mode, int32_t record, int32_t flag);
KV_EXPORT int32_t ceomem0(int32_t mode, int32_t owner, int32_t attributeRecord);
// An option, its key and its current key. 0; 1 option text; 3 key text;
// 11 option record; 12 key record.
KV_EXPORT int32_t ceoOption(int32_t option, int32_t key);
// A part with its class, objects and parameters. 0; 2.
KV_EXPORT int32_t ceobux(int32_t part);

KV_END_C

#ifdef __cplusplus
namespace kv::qvf {

// What the export takes from the view: replaced by tests, which have no
// display. Each returns what the display routine of the same meaning does.
struct ExportView {
    // The current view window, 0 none.
    int32_t (*currentWindow)();
    // The layer-group cells window w shows (list kind 2 or 3), in batches:
    // *cursor 0 starts and is 0 again after the last batch.
    void (*windowCells)(int32_t w, int32_t kind, int32_t* cells, int32_t max, int32_t* count, int32_t* cursor);
    // The elements of a cell, in batches, as aoCellElements.
    int32_t (*cellElements)(int32_t cell, int32_t* ids, int32_t max, int32_t* count, int32_t* cursor);
    // The user-data hook (hook_Qvf_Out's contract).
    int32_t (*userData)(int32_t mode, double* buffer, int32_t capacity, int32_t* count);
    // The model views a sheet window shows, as awEnumSubViews.
    void (*subViews)(int32_t w, int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor);
    // The sheet a sheet window shows.
    int32_t (*sheetOf)(int32_t w);
    // The window's element-index entry of key: 1 found, 0 not.
    int32_t (*indexEntry)(int32_t w, int32_t key, int32_t entry[5]);
    // Brings the display boxes of window w up to date (aoGetDispBox's
    // modes); 0 done.
    int32_t (*displayBox)(int32_t w, int32_t mode);
    // Records the sheet parameters of window w for the sheet (mode 0) or a
    // stored view record (mode 1), as cwsprm.
    int32_t (*sheetParams)(int32_t mode, int32_t target, int32_t w);
    // Stores w's view parameters as the view record's view, as cwsprmTwin.
    int32_t (*viewParams)(int32_t view, int32_t w);
    // The stored view record window w shows, 0 none.
    int32_t (*viewRecordOf)(int32_t w);
};
ExportView& exportView();
void resetExportView();

// Objects whose emitter failed in the last ceofil.
int32_t exportFailures();

}  // namespace kv::qvf
#endif
