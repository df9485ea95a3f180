// Named variables kept in the data words of a record (from data word
// `start` to the record's end; start 0 is taken as 1). Keys are compared
// word by word over their length (at most 64 words); values hold at most 10
// words.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Finds key and copies its value (at most capacity words, *length words).
// 0 found; 2 found but longer than capacity (capacity words copied); 1 not
// found (*length 0); 3 key longer than 64 words. azerr set unless 0.
KV_EXPORT int32_t m_a4gvlp(int32_t record, int32_t start, const int32_t* key, int32_t keyLength,
                           int32_t* value, int32_t capacity, int32_t* length);
// Adds the entry or replaces its value; an over-long key or value is ignored.
KV_EXPORT void m_a4pvlp(int32_t record, int32_t start, const int32_t* key, int32_t keyLength,
                        const int32_t* value, int32_t valueLength);
// Removes the entry; 0, or 1 (azerr 1) when it is not there.
KV_EXPORT int32_t m_a4dvlp(int32_t record, int32_t start, const int32_t* key, int32_t keyLength);
// Reads the entry at *cursor (a record word position, 0 = the first entry)
// and advances it (0 after the last). Result 0, + 1 key truncated, + 2 value
// truncated; the length outputs give the stored lengths.
KV_EXPORT int32_t m_a4gsvl(int32_t record, int32_t start, int32_t* key, int32_t keyCapacity,
                           int32_t* keyLength, int32_t* value, int32_t valueCapacity,
                           int32_t* valueLength, int32_t* cursor);

KV_END_C
