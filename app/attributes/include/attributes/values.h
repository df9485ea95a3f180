// Attribute values as tagged entries [item id, length in bytes, value padded
// to whole words] in the data words of a record, the attribute record of an
// element (kind 3, relation 6) and the attribute set of its owner
// ("+&" owner "属性"), which lists the items its members use. Routines
// return 0 or a code that they also store in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Writes occurrence k of the item from data word first (0: appended; more
// than there are: appended). 1 the record cannot be written, 2 its entries
// do not add up (the record unchanged), 10 no work memory.
KV_EXPORT int32_t arpvlp(int32_t record, int32_t first, int32_t item, int32_t occurrence, const void* value,
                         int32_t length);
// The data-word position and length of occurrence n of the item (n <= 0:
// the last); 0 and 0 when absent. 2 damaged entries.
KV_EXPORT int32_t arFindValue(int32_t record, int32_t item, int32_t n, int32_t* position, int32_t* length);
KV_EXPORT int32_t arHasItem(int32_t record, int32_t item, int32_t* flag);
// The entry at *cursor (0: the first); *cursor the next, 0 after the last.
// 1 cut to the buffer or a computed item given as stored; 2 damaged.
KV_EXPORT int32_t arNextValue(int32_t record, int32_t* item, void* buffer, int32_t capacity, int32_t* length,
                              int32_t* cursor);
// The element's attribute record, made (and filed) when missing. 1 not
// made, 2 the element's first relation-6 record has kind 2.
KV_EXPORT int32_t arGetOrMakeAttrRecord(int32_t element, int32_t* record);
KV_EXPORT int32_t arAttrRecordFind(int32_t element, int32_t* record);
KV_EXPORT int32_t arAttrRecordOf(int32_t element);
// Every kind-3 record of the element. 1 the list is full.
KV_EXPORT int32_t arAttrRecordList(int32_t element, int32_t* records, int32_t capacity, int32_t* count);
// Unlinks the record from the element and deletes it. 99 a memo shows one
// of its values (or the search failed), 2 its default owner is no key
// record; nothing changes then.
KV_EXPORT int32_t arDeleteAttrRecord(int32_t element, int32_t record);
// The attribute set of the element's owner, made when missing; 0 with
// *set, 1 (*set 0) when none can be had.
KV_EXPORT int32_t arAttrSetOf(int32_t element, int32_t* set);
// Files the record in the element's attribute set. 1 no set (the record
// stays where it was), 10 no work memory.
KV_EXPORT int32_t arpcnv(int32_t element, int32_t record);
// Attribute records holding the items: mode 0 any, 1 all; needValue 1: an
// empty entry counts as missing. *count in: records to filter (0: all
// attribute sets); out: records taken. 1 the list is full.
KV_EXPORT int32_t arvqid(int32_t mode, int32_t needValue, const int32_t* items, int32_t itemCount, int32_t* records,
                         int32_t capacity, int32_t* count);
// Copies the entries of an attribute record into target (in targetDb, 0
// the current one): an information id of a record the running copy copied
// names the copy, one of an uncopied record is kept inside the drawing and
// cleared across drawings. 0, 1 not written, 2 damaged.
KV_EXPORT int32_t arcopyRes(int32_t source, int32_t targetDb, int32_t target);

KV_END_C
