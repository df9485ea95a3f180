// The entity dispatcher of the DXF import and the converters that turn one
// entity each into elements of an element stream. A converter stands after
// the entity's group 0, reads up to the next group 0 and leaves the file on
// it. Stream lengths and capacities count 8-byte words, attribute words
// 32-bit units.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// stream: where the entity's words go (the word after what the stream
// already holds), capacity the room there. Results: 0 done (*written may be
// 0: nothing to store), 5 no room, 10 the file ended inside the entity, 11
// the entity cannot be converted, 29 its geometry collapsed (dropped), 999
// stored as a record whose id is *written; other values are failures.
typedef int32_t (*DxfConverter)(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                                int32_t attrCapacity, int32_t* attrCount, int32_t* layer);

KV_EXPORT int32_t bdiLINE(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                          int32_t attrCapacity, int32_t* attrCount, int32_t* layer);
KV_EXPORT int32_t bdiPOINT(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                           int32_t attrCapacity, int32_t* attrCount, int32_t* layer);
KV_EXPORT int32_t bdiTRACE(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                           int32_t attrCapacity, int32_t* attrCount, int32_t* layer);
KV_EXPORT int32_t bdiSOLID(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                           int32_t attrCapacity, int32_t* attrCount, int32_t* layer);
// 3DFACE: its four corners in world coordinates as a face.
KV_EXPORT int32_t bdConv3dFace(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                               int32_t attrCapacity, int32_t* attrCount, int32_t* layer);
// ATTDEF (its tag, group 2) and ATTRIB (its value, group 1): a text element
// with its text attribute, the font of its style, its codes converted, in
// the frame of its extrusion, rotation and mirror flags. 0; 5 no room; 10
// the file ended; 11 an unknown style (the warning set) or a blank text
// (nothing written, the file at the entity's start); 29 no frame.
KV_EXPORT int32_t bdConvAttdef(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                               int32_t attrCapacity, int32_t* attrCount, int32_t* layer);
KV_EXPORT int32_t bdConvAttrib(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                               int32_t attrCapacity, int32_t* attrCount, int32_t* layer);
// The entity of the empty name: a point and a direction, a long segment.
KV_EXPORT int32_t bdiHalfLine(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                              int32_t attrCapacity, int32_t* attrCount, int32_t* layer);

// Reads over one entity up to its next group 0 and leaves the file on it.
// 0; 10 the file ended (the file back before the failed read).
KV_EXPORT int32_t bdSkipEntity(FILE* file);

// The next entity converted into stream (capacity words after *length,
// which holds the words already there and on return the new total).
// With the option mergeFaces, consecutive faces of one layer that share a
// vertex with the face before come as one polyface (38), a polyhedron (39)
// when they leave no open edge; the entity that ends them is read again by
// the next call.
// Results: 0 one entity (its words may be none); 100 ENDBLK; 999 a block
// reference stored as a record (its id in *length); -1 EOF; 1 a converter
// had no room with words already in the stream; 4 the file ended inside an
// entity; 5 an unknown entity cannot be skipped; 6 a VERTEX outside a
// POLYLINE; 11 the entity cannot be converted; 29 the entity was dropped
// (collapsed, too large for an empty stream); 510 and above another result
// of a converter. The file stands on the next entity's group 0 after 0, 11,
// 29 and 510 and above. Failures also in azerr.
KV_EXPORT int32_t bdReadEntity(FILE* file, double* stream, int32_t capacity, int32_t* length, int32_t* attrs,
                               int32_t attrCapacity, int32_t* attrCount, int32_t* layer);

// The entity loop of the ENTITIES section: entities on excluded or unknown
// layers and empty ones passed over, dropped ones set the run's warning, the
// import offset applied. *state 0 before the first call and after the end,
// 1 after a delivered entity. 0 an entity in the stream; 999 a placement
// record in *length; -1 the section ended; 1 a failure (in azerr).
KV_EXPORT int32_t bdNextEntity(FILE* file, double* stream, int32_t capacity, int32_t* length, int32_t* attrs,
                               int32_t attrCapacity, int32_t* attrCount, int32_t* layer, int32_t* state);

// Inside block definitions: the attributes of the entity's layer under its
// own (the entity's values win). 0; 5 no room.
KV_EXPORT int32_t bdBlockLayerAttrs(int32_t layer, int32_t* attrs, int32_t attrCapacity, int32_t* attrCount);

// The name table: the entity name of a position ("" past the end) and the
// position of a name (-1 not in the table; case counts).
KV_EXPORT const char* bdEntityName(int32_t position);
KV_EXPORT int32_t bdEntityPosition(const char* name);

KV_END_C
