// The import handlers of the parts, textures and attribute values of an
// exchange stream: classes and parts of the parts databases, the objects
// that make up a part and its parameters (through PartsApi), textures read
// from an image file or carried in the stream (through MaterialsApi), the
// attribute values set on objects, cells, groups and sheets with the ids
// they hold translated, and the memo elements re-pointed to a new attribute
// record. Statuses are returned and left in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The class of the name in its parts-database slot (1; 2 for "窓" and "扉";
// 3 for "ハッチング"; 4 for any class read in a sheet), found or made. 0; 1
// the slot cannot be made current or no class id; 2 the lookup failed.
KV_EXPORT int32_t ceImportClass(const char* name, int32_t length);
// The part of the name: minus its id when it existed, else registered
// (trying name_1, then asking for a name at most 10 times). 0; 1 a name
// over 198 bytes, a cancelled or empty answer, or no name registered.
KV_EXPORT int32_t ceImportPart(const char* name, int32_t length, int32_t* part);
// Makes the object (its figures, family and attached records) part of the
// part. 0; 1 the references of a figure cannot be collected.
KV_EXPORT int32_t ceImportMakePart(int32_t part, int32_t object);
// Defines parameter number value of kind 1-7 named text on the part. 0; 2
// another kind; status x 1000 + 3 the definition failed.
KV_EXPORT int32_t ceImportPartParam(int32_t part, int32_t value, int32_t kind, const char* text, int32_t length);
// Marks the first record related to the object through the relation as a
// user of parameter value (kind 1-7). 0; 2 another kind or no related
// record; status x 1000 + 3 the placement check failed.
KV_EXPORT int32_t ceImportPartFigureParam(int32_t part, int32_t object, int32_t relation, int32_t value, int32_t kind);
// A texture registered under the name with the image of the regular file
// named by path (at most 256 MiB); *texture its id. 0; 1 the library or the
// name cannot be had, or a path of 256 bytes or more; 2 image not readable.
KV_EXPORT int32_t ceitex(const char* path, int32_t pathLength, const char* name, int32_t nameLength, int32_t* texture);
// A texture of the stream: the name registered (an existing texture of
// that name is taken as it is) with the figure block (words 8-byte words,
// its header's count + 1 of them used) as its data; a bitmap reference
// (189) to a texture not read yet is left pending. 0; 1.
KV_EXPORT int32_t ceitxz(const char* name, int32_t length, double* block, int32_t words, int32_t* texture);
// Resolves the pending bitmap references that the texture just read may
// fix. 0; 1 a texture without figure.
KV_EXPORT int32_t ceResolveTextureRefs(int32_t texture);
// The pending references: 0 none, minus the one pending texture, or their
// count.
KV_EXPORT int32_t ceTexturePending(void);
// Stores attribute values on the target (mode 0 an object's, 1 a sheet or
// synonym attribute) from count integers; *record the attribute record.
// 0; 1 no attribute set or record; 3 a value did not add up (its entry
// dropped, the others stored).
KV_EXPORT int32_t ceizst(int32_t mode, int32_t target, const int32_t* ints, int32_t count, int32_t* record);
// Re-points the memo elements of the object's figure that name the stream
// record id (any for 0) to the attribute record and its new item ids. 0; 1
// with azerr 2 the figure has no frame, with azerr 1 it was not rewritten.
KV_EXPORT int32_t ceizkc0(int32_t object, int32_t streamRecord, int32_t attributeRecord);
// What a relation made by the import brings along: an object's attribute
// record (relation 6 to a record of type 10) re-points its memo elements.
// 0; 1 when that failed.
KV_EXPORT int32_t ceRelateFollowUp(int32_t a, int32_t ra, int32_t c, int32_t rc, int32_t streamC);

KV_END_C

#ifdef __cplusplus
namespace kv::qvf {
// Forgets the pending texture references (with the work lists).
void resetTexturePending();
}  // namespace kv::qvf
#endif
