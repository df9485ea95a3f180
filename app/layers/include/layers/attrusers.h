// The records whose figures refer to an attribute record (and, when asked,
// to one of its items), and the memos that show its values: what the
// attribute commands ask before an attribute record or item is deleted or
// changed.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Lists at most capacity users of the attribute record into list (*count of
// them); item 0 any reference, else references to that item, which select
// only when it occurs once in the record (occurrence 0: counted here).
// *cursor 0 on the first call, 0 again when the search is complete. 0; 2 no
// type-2 record above the record; 3 a related record without a figure; 4 a
// related figure without a reference to the record; 5 a figure not read.
KV_EXPORT int32_t b0FindAttrUsers(int32_t record, int32_t item, int32_t occurrence, int32_t* list,
                                  int32_t capacity, int32_t* count, int32_t* cursor);
// The memo figures whose display boxes show values of the attribute
// record: the figures (relation 5) of the records that hold it in their
// relation 6 (its element and the memos it is linked to). Item 0 any box of
// the record; else boxes of that item, which show its first entry
// (occurrence 0 or 1; a later occurrence is shown by none). At most
// capacity into list (*count of them); *cursor 0 on the first call, 0 again
// when the search is complete, else passed back for the next batch. 0; 2
// not a record, no list or room; 5 a figure that cannot be read or walked.
KV_EXPORT int32_t arRefUsers(int32_t record, int32_t item, int32_t occurrence, int32_t* list, int32_t capacity,
                             int32_t* count, int32_t* cursor);

KV_END_C

#ifdef __cplusplus
#include <vector>

namespace kv::layers {
// How often an item occurs in an attribute record's words (item number,
// byte length L, then (L + 3) / 4 words per entry); entries that run past
// the words end the count.
int32_t attrItemOccurrences(const std::vector<int32_t>& words, int32_t item);
}  // namespace kv::layers
#endif
