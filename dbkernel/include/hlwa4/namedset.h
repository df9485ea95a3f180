// Named sets and record names of the current database.
//
// A named set is a record of type 10000002, 10000003 or 10000010 holding a
// member chain of records of type 2, 3 or 10; its name is indexed in the
// schema key file by its first 12 bytes (blank-padded) and kept in full in
// the set's name record. Any record can carry names in a name record of type
// 10 linked from its name-record word: [length n, ceil(n / 4) words of
// characters] one name after the other. Names are an address and a length
// in bytes; their significant length stops at a NUL and drops trailing
// blanks. A set name has at most 100 significant bytes.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Creates an empty set for members of type 2, 3 or 10 (length -1: up to the
// NUL). *set the new id, or 0 with azerr 1 no cell, 2 the name exists, 3 bad
// member type, 5 name too long, key-file status * 1000 + 4 entry not added.
KV_EXPORT void m_a5cs(const char* name, int32_t length, int32_t memberType, int32_t* set);
// Finds a set by name (length -1: up to the NUL; 0: the next entry after the
// last one read). 0 found; 1 none; 2 no schema. *set 0 unless found.
KV_EXPORT int32_t m_a5iqsi(const char* name, int32_t length, int32_t* set);
// Renames a set. 1 no schema or no such set; 5 new name too long; key-file
// status * 1000 + 2 the new name exists (or the old entry cannot be
// removed); * 1000 + 3 the new entry cannot be added.
KV_EXPORT int32_t m_a5chnm(const char* oldName, int32_t oldLength, const char* newName,
                           int32_t newLength);
// Deletes a set record, its key entry and its name record (members are not
// touched). 2 not found by its own name; azerr * 1000 + 3 entry not removed.
KV_EXPORT int32_t m_a5ds0(int32_t set);
// Ids of all sets in key order, at most max. 1 more than max; 2 (count 0)
// no schema or the key file cannot be read.
KV_EXPORT int32_t m_a5gsa(int32_t* ids, int32_t max, int32_t* count);
// Number of sets (0 without a schema); also the result.
KV_EXPORT int32_t m_a5gsn(int32_t* count);
// Makes id current; *previous the id current before.
KV_EXPORT void m_a5xvcb(int32_t id, int32_t* previous);

// The record's first name blank-padded to size bytes; *length the bytes
// delivered. 1 the name was longer (size bytes delivered). No name record:
// *length 0, buffer unchanged.
KV_EXPORT int32_t m_a5gnam(int32_t record, char* buffer, int32_t size, int32_t* length);
// Name k, not padded; *length its length, or minus it when longer than max
// (max bytes delivered, result 1). No such name: *length 0, result 0.
KV_EXPORT int32_t m_a5gnamx(int32_t record, int32_t k, char* buffer, int32_t max, int32_t* length);
KV_EXPORT int32_t m_a5gnam2(int32_t record, char* buffer, int32_t max, int32_t* length);
KV_EXPORT int32_t m_a5inqs(int32_t record, char* buffer, int32_t max, int32_t* length);
// As m_a5gnam2, with *length = max when the name was longer.
KV_EXPORT int32_t m_a5iqsn(int32_t record, char* buffer, int32_t max, int32_t* length);
// Stores name k (the words after it move when its size changes); the status
// of the character write. A name record that cannot be made stops.
KV_EXPORT int32_t m_a5pnamx(int32_t record, int32_t k, const char* name, int32_t length);
KV_EXPORT int32_t m_a5pnam(int32_t record, const char* name, int32_t length);
// Unlinks and deletes the record's name record.
KV_EXPORT void m_a5dnam(int32_t record);

KV_END_C
