// The record helpers of the attribute panel, the value editors, the item
// list and the sub-item panel: the walk over the user item definitions,
// the attribute records inherited from the parts an element is placed
// from, one entry taken out of a record, a sub-item taken out of a
// structure item and its values, and the records that hold an item.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The next user item definition after *cursor (0: the first; -1 after the
// last one was given): id, name (at most capacity bytes), type; id 0 (and
// everything 0, *cursor 0) at the end or without definitions. 0; 1 a name
// could not be read (zeros).
KV_EXPORT int32_t artgsv(int32_t* id, char* name, int32_t capacity, int32_t* length, int32_t* type, int32_t* cursor);
// The attribute records of the part definitions the element is placed
// from, and of the parts placed in those, at any depth. 0; 1 more than
// capacity (the first capacity listed); 10 no work memory.
KV_EXPORT int32_t argbid(int32_t element, int32_t* records, int32_t capacity, int32_t* count);
// Takes the occurrence-th entry of the item (0: the last) out of the record
// from data word start (0 as 1). 0 (also when there is no such entry); 99
// a memo box still shows it, or the search could not tell: nothing changed;
// 2 the entries do not add up.
KV_EXPORT int32_t arEntryDelete(int32_t record, int32_t start, int32_t item, int32_t occurrence);
// Takes sub-item k out of the structure item: the later sub-items move
// down one number and every value of the item loses the sub-item's bytes.
// 0; 2 no definition; 3 not a structure; 4 the definition does not add up.
KV_EXPORT int32_t arStructSubDelete(int32_t item, int32_t k);
// The same on the definition record d.
KV_EXPORT int32_t arstde(int32_t d, int32_t k);
// The attribute records holding the item, from *resume (0: the first);
// *resume is the record to go on from when the output filled up, 0 after
// the last. 0; 10 no work memory.
KV_EXPORT int32_t arqidl(int32_t item, int32_t* records, int32_t capacity, int32_t* count, int32_t* resume);

// 0 when the entry of the packed reference (item in the low 16 bits, a
// structure's sub-item in the high 16; negative as the pickers give it)
// can be shown as text: numbers, texts and computed measures, or a
// structure's existing sub-item; else 1.
KV_EXPORT int32_t arRefUsable(int32_t reference);

// ---- the item list, sub-window 10, and the item dialog, sub-window 13 ----
// Opens the item list when it is not shown and fills it with the drawing's
// item definitions. 0; 1 it cannot be opened.
KV_EXPORT int32_t arItemListFill(void);
KV_EXPORT void arItemListClose(void);
// Redraws the item list from its scroll position.
KV_EXPORT void arItemListDraw(void);
// One event of the item list: *item the picked item (0 none); a press on
// 新規 or below the last item defines a new item through the dialog. 0 the
// event is not the list's or closed it; else 1.
KV_EXPORT int32_t AR2PNT(int32_t window, int32_t event, int32_t* item);
// The dialog in its new-item mode at (x, y); *length 0 cancelled.
KV_EXPORT void arItemNewDialog(int32_t x, int32_t y, char* name, int32_t capacity, int32_t* length, int32_t* type,
                               int32_t* window, int32_t* event);
// Renames an item. 0; 1 no definitions or no such item (or an empty
// name); 2 the name is in use (nothing changed); 10 no work memory; the
// name index's status * 1000 + 5 (writing the new key) or + 4 (finding the
// old one).
KV_EXPORT int32_t artrnm(int32_t item, const char* name, int32_t length);
// Deletes the definition of that name, when there is one.
KV_EXPORT void arItemDeleteByName(const char* name, int32_t length);
// Deletes a definition record with its index entries.
KV_EXPORT void arItemDelete(int32_t record);
// The item dialog: name and type of a new item (structure 0) or of a new
// sub-item (structure 1, *number the text size in and out) at (x, y).
// *length 0 cancelled; *type 1-based. 0.
KV_EXPORT int32_t AR3SEL(int32_t structure, int32_t x, int32_t y, char* name, int32_t capacity, int32_t* length,
                         int32_t* type, int32_t* number, int32_t* window, int32_t* event);
// Opens sub-window 13 (unless open) at x, y (either below 0 keeps its
// place) with the offered types. 0; 1 it cannot be opened.
KV_EXPORT int32_t arItemNewWindowOpen(int32_t x, int32_t y);

KV_END_C

#ifdef __cplusplus
#include <array>
namespace kv::attributes {
// The types the item dialog offers, a flag per type 1-36.
std::array<uint8_t, 36>& itemOfferTable();
// The type (0-based) the dialog chose last.
int32_t& rememberedType();
}  // namespace kv::attributes
#endif
