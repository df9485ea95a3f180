// The MPX entity reader and the converters of points, lines, circles,
// arcs, ellipses and polylines: one entity (a head record and its further
// records) into one element stream of 8-byte words, its attribute
// elements (colour, line type, width, marker) as 32-bit units, and the
// index of its layer in the MPX layer table.
//
// Converter results: 0; 5 the stream does not fit its capacity (nothing
// written past it); 10 a read came short.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "jww/mpxread.h"

#ifdef __cplusplus
inline constexpr int32_t kMpxStreamWords = 300000;
inline constexpr int32_t kMpxAttrUnits = 200;
#endif

KV_BEGIN_C

// The tables of the import the converters read (null: none); the
// incomplete flag and the current-record position go back to 0.
KV_EXPORT void bjmUseTables(const MpxTables* tables);
// 1 once an entity was skipped or dropped since bjmUseTables.
KV_EXPORT int32_t bjmIncomplete(void);
// The file offset of the head record being read.
KV_EXPORT int32_t bjmCurrentRecord(void);

// 64 bytes. 0; 10 short.
KV_EXPORT int32_t bjmReadRecord(int32_t file, MpxRecord* record);

// Reads records from the file's position until one entity is converted.
// -1 the end record; 0 converted (*words may be 0: nothing to store, or a
// layer outside the table, which also sets the incomplete flag); 1 no
// room; 5 any other failure; 11 an empty or blank text (read on).
KV_EXPORT int32_t bjmReadEntity(int32_t file, double* stream, int32_t capacity, int32_t* words, int32_t* attrs,
                                int32_t attrCapacity, int32_t* attrUnits, int32_t* layerIndex);

// The converters: the arguments of bjmReadEntity and the head record (the
// macro declares the other converters of the MPX import too).
#define KV_MPX_CONVERTER(name)                                                                             \
    KV_EXPORT int32_t name(int32_t file, double* stream, int32_t capacity, int32_t* words, int32_t* attrs, \
                           int32_t attrCapacity, int32_t* attrUnits, int32_t* layerIndex, const MpxRecord* head)
KV_MPX_CONVERTER(bjmPoint);
KV_MPX_CONVERTER(bjmLine);
KV_MPX_CONVERTER(bjmLine3D);
KV_MPX_CONVERTER(bjmCircle);
KV_MPX_CONVERTER(bjmEllipse);
KV_MPX_CONVERTER(bjmPolyline);
KV_MPX_CONVERTER(bjmPolyline3D);
// Reads and discards the group's further records. 0; 10 short.
KV_EXPORT int32_t bjmSkipGroup(int32_t file, const MpxRecord* head);

// The colour, line-type and width attributes of a head record into attrs,
// emptied first (*units in-out). 0; 1 no room.
KV_EXPORT int32_t bjmEntityAttrs(const MpxRecord* head, int32_t* attrs, int32_t capacity, int32_t* units);
// One attribute element: colour (6 units) of a pen, line type (4) of an
// MPX line type, width (4) of a width number (1 up) or of pen -w (-1
// down). 0; 1 the number is out of range (nothing written).
KV_EXPORT int32_t bjmColourAttr(int32_t pen, int32_t* out);
KV_EXPORT int32_t bjmLineTypeAttr(int32_t lineType, int32_t* out);
KV_EXPORT int32_t bjmWidthAttr(int32_t width, int32_t* out);

KV_END_C
