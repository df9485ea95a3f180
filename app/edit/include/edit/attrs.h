// Attribute values stored on records as tagged entries [item id, length in
// bytes, value padded to 4 bytes], and what view and sheet records keep with
// them: display-target lists, the clip region and scale, temporary and KER
// targets; per-element display overrides in a window; two helpers on
// layer-group cells. Statuses are also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The value of the occurrence-th entry of the item (0: the last) from data
// word first; *length its stored bytes (0 when absent). 0 found or absent;
// 1 cut to the buffer (bytes) or a computed item failed (stored bytes
// returned); 2 the record's entries are damaged (a negative length or a run
// leaving the record) or the buffer length is negative.
KV_EXPORT int32_t arGetAttrValueAt(int32_t record, int32_t first, int32_t item, int32_t occurrence, void* buffer,
                                   int32_t bytes, int32_t* length);
// The same with the entries from data word 1.
KV_EXPORT int32_t arGetAttrValue(int32_t record, int32_t item, int32_t occurrence, void* buffer, int32_t bytes,
                                 int32_t* length);
// Writes the occurrence-th entry of the item from data word first (0, or
// one more than there are: appended), shifting the entries after it,
// through the attributes' writer (LayerServices.arpvlp). 0; 2 damaged
// entries or a negative length, the record unchanged; 1 the record cannot
// be written, and while the writer is not bound; 10 no work memory.
KV_EXPORT int32_t b0PutAttrValueAt(int32_t record, int32_t first, int32_t item, int32_t occurrence,
                                   const void* value, int32_t bytes);

// The clip of a view or sheet record: kind (0 none, 1 doubles, 2 ints) and
// the 32-byte box. 0; 1 no property record or a value under 48 bytes; 2 a
// read failure.
KV_EXPORT int32_t b0GetViewClip(int32_t record, int32_t* kind, void* box);
// Writes the clip (kind 1: four doubles, 2: four ints, 0: none), making the
// property record and the value as needed. 0; 2 not written (abort 1 also
// aborts the open undo step).
KV_EXPORT int32_t b0PutViewClip(int32_t abort, int32_t record, int32_t kind, const void* box);
KV_EXPORT int32_t cwPutSheetClip(int32_t abort, int32_t record, int32_t kind, const void* box);
// The display-target list of a sheet (capacity and count in ints). 0; 1 it
// does not fit, or no property record among several relation-6 records; 3
// no relation-6 record or unreadable. An older layout is converted in
// place on its first read.
KV_EXPORT int32_t b0SheetTargets(int32_t sheet, int32_t* buffer, int32_t capacity, int32_t* count);
// List 1 (item 49008, ints), 2 (49009, 8-byte words) or 3 (49010, ints) of a
// view record's attribute set. 0; 1 too small; 2 no attribute set; 3 a read
// failure.
KV_EXPORT int32_t b0ViewAttrList(int32_t list, int32_t view, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t b0ViewTargets(int32_t window, int32_t* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t b0ViewTempTargets(int32_t window, double* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t b0ViewKerTargets(int32_t window, int32_t* buffer, int32_t capacity, int32_t* count);
// Sets the display-attribute override of each element in the window from
// the stream's fill, line type, colour and line width elements (at most 200
// 4-byte words), merged into an override the element has (at most 100
// 8-byte words); length 0 clears the overrides. length in 4-byte words.
KV_EXPORT void b0ApplyDispAttrs(int32_t window, const int32_t* elements, int32_t count, const int32_t* stream,
                                int32_t length);
KV_EXPORT int32_t b0SetTempAttrs(int32_t window, int32_t element, const int32_t* stream, int32_t length);

// The elements of a cell from the far end of its chain, in batches.
KV_EXPORT void b0CellMembersRev(int32_t cell, int32_t* ids, int32_t capacity, int32_t* count, int32_t* cursor);
KV_EXPORT void b0CellElements(int32_t cell, int32_t* ids, int32_t capacity, int32_t* count, int32_t* cursor);
// The group of the element's cell, 0 none. 0; 2 a negative id.
KV_EXPORT int32_t b0ElemGroup(int32_t element, int32_t* group);
KV_EXPORT int32_t b0EntryGroup(int32_t element, int32_t* group);

KV_END_C
