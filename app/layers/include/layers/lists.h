// The layer and group lists of the kinds and their names: the n-th layer
// or group, a record's number in its list, finding by name, making layers
// and groups under each kind's naming rules, a free layer name, and the
// classes of layer names.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Id of the n-th layer (group) of the kind; 0 out of range.
KV_EXPORT int32_t b0GetLayerId(int32_t kind, int32_t n);
KV_EXPORT int32_t b0GetGroupId(int32_t kind, int32_t n);
KV_EXPORT int32_t b0GetSheetGroupId(int32_t n);
KV_EXPORT int32_t b0GetDrawingGroupId(int32_t n);
KV_EXPORT int32_t b0GetModelGroupId(int32_t n);
// Number of the layer (group) in the kind's list, *n 0 when absent. 0.
KV_EXPORT int32_t b0glsi(int32_t kind, int32_t layer, int32_t* n);
KV_EXPORT int32_t b0ggki(int32_t kind, int32_t group, int32_t* n);
// The layer of that name when the kind lists it, else *id 0. 0.
KV_EXPORT int32_t b0FindLayerByName(int32_t kind, const char* name, int32_t length, int32_t* id);
// The first group of the kind with that name, else *id 0. 0.
KV_EXPORT int32_t b0ggni(int32_t kind, const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t b0SheetGroupByName(const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t b0ModelGroupByName(const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t b0DrawingGroupByName(const char* name, int32_t length, int32_t* id);
// Makes or adopts a layer (length < 0: up to the NUL); noAppend 1 leaves it
// out of the list. 0; 1 over 40 bytes, 7 blank or empty, 11 the kind's
// prefix rule, 10 already listed (*id it); 2 no record.
KV_EXPORT int32_t b0NewLayer(int32_t kind, int32_t noAppend, const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t b0DrawingNewLayer(const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t b0SheetNewLayer(const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t b0ModelNewLayer(const char* name, int32_t length, int32_t* id);
KV_EXPORT int32_t b0ModelNewLayerUnlisted(const char* name, int32_t length, int32_t* id);
// Makes a group (values: floor height, FL); mode 0 normal, 1 not appended,
// 2 no duplicate check. 0; 1 over 40 bytes, 7 blank or empty, 10 exists (*id
// it), 2 no record, 5 no coordinate entry, 6 no floor record; nothing is
// left behind on a failure.
KV_EXPORT int32_t b0NewGroup(int32_t kind, int32_t mode, const char* name, int32_t length, const double* values,
                             int32_t* id);
// A coordinate entry of the set "座標系" (made when missing) linked to the
// group or drawing owner, carrying a new frame figure on the base frame
// (0: the world). 0; 1 no set or entry, 2 no frame figure (the entry stays
// linked to the owner, which the caller deletes).
KV_EXPORT int32_t b0NewFrameEntry(int32_t owner, int32_t base, const double* frame, int32_t* entry, int32_t* figure);
KV_EXPORT int32_t b0DrawingGroupNew(const char* name, int32_t length, const double* values, int32_t* id);
KV_EXPORT int32_t b0SheetGroupNew(const char* name, int32_t length, const double* values, int32_t* id);
KV_EXPORT int32_t b0ModelGroupNew(const char* name, int32_t length, const double* values, int32_t* id);
KV_EXPORT int32_t b0ModelGroupNewUnlisted(const char* name, int32_t length, const double* values, int32_t* id);
KV_EXPORT int32_t b0ModelGroupNewAgain(const char* name, int32_t length, const double* values, int32_t* id);
// A free layer name of the kind, NUL-terminated; *length 0 and nothing
// written when size is below 16. 0.
KV_EXPORT int32_t b0UniqueLayerName(int32_t kind, char* buffer, int32_t size, int32_t* length);
// The key of a name: its part before "." or blank when the system database
// holds a set of that name, else "意味無し". 0; 1 it does not fit.
KV_EXPORT int32_t b0NameKey(const char* name, int32_t length, char* buffer, int32_t size, int32_t* outLength);
KV_EXPORT int32_t b0ClassName(const char* name, int32_t length, char* buffer, int32_t size, int32_t* outLength);
// Class of a name: 1 grid axes, 2 memo, 3 comment, 4 sheet system, 5 zone
// line, 6 system, 0 ordinary.
KV_EXPORT int32_t b0NameClass(const char* name, int32_t length);
// Class of a layer reached from a record: type 1 a layer, 2 a set whose
// relation-7 partner is one, 3 a cell, 4 a cell entry; 9999 bad record.
KV_EXPORT int32_t b0LayerClass(int32_t type, int32_t record);
// Stores a stream (8-byte words) as a new figure of the current cell; 0,
// else the store's status with *figure 0: 2 for a stream with a value that
// is not finite (a7StreamHasNonFinite), which is never filed.
KV_EXPORT int32_t b0AddCurCellFigure(double* stream, int32_t words, int32_t* figure);

KV_END_C
