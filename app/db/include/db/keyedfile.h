// Keyed files of a database and the texts filed in them.
//
// A keyed file is a key file of the kernel listed by name under the
// variable "KEYEDFIL" of record 1, so that it can be opened again in a later
// run. Its entries are [key words, data record, byte length]; the data
// record (type 10) holds the text bytes from its data word 1 and belongs to
// its entry alone.
//
// Kinds: "CHAR" n characters ((n + 3) / 4 key words, key type 4), "INT" n
// int32 (type 1), "REAL4" n singles (type 2), "REAL8" n doubles (2n words,
// type 3). Names and texts are bytes with an explicit length. Every result
// that is not 0 is also stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Opens the keyed file `name` of the current database, making it when it is
// not listed (the disposition is then not consulted). For a listed file:
// "OVER" clears it (its data records deleted) and makes it again with the
// given kind and key length; "INTO" opens it with its stored kind and key
// length; "TO" refuses. 0; 1 a kind not in the table; 2 any other
// disposition for a listed file, or a name that is empty or longer than 256
// bytes; 3 "TO" for a listed file; status * 1000 + 4 the control record or
// the open failed (a new file's list entry and control record are taken
// back; 4 alone when the list names no control record); 5 no list record;
// status * 1000 + 6 "OVER" cannot open the old file; status * 1000 + 7
// clearing it failed; 8 already open (*handle is the open file's handle;
// "OVER" clears nothing then). A refused kind or disposition makes and
// clears nothing.
KV_EXPORT int32_t b4KeyedFileOpen(int32_t* handle, const char* name, int32_t nameLength, const char* kind,
                                  int32_t keyLength, const char* disposition);
// "KEEP" closes the file; "DELETE" deletes its entries with their data
// records, closes it and removes it with its control record from the list.
// 0; 1 another disposition; status * 1000 + 2 reading the entries did not
// end at the end of the file; 3 the control record is not listed.
KV_EXPORT int32_t b4KeyedFileClose(int32_t handle, const char* disposition);

// The text filed under key (keyLength in units of the file's key type: int32,
// single, double or character; a shorter key is padded with blanks, a longer
// one cut). 0; 1 no such key; status * 1000 + 2 the read failed otherwise
// (also an entry naming no record or a negative length); 4 the text is
// longer than the buffer: `size` bytes are copied and *length is the full
// length in bytes.
KV_EXPORT int32_t b4KeyedTextGet(int32_t handle, const void* key, int32_t keyLength, void* buffer, int32_t size,
                                 int32_t* length);
KV_EXPORT int32_t b4KeyedTextGetBytes(int32_t handle, const void* key, int32_t keyLength, void* buffer,
                                      int32_t size, int32_t* length);
// The same with the buffer size and the length counted in 4-byte words
// ((bytes + 3) / 4).
KV_EXPORT int32_t b4KeyedTextGetWords(int32_t handle, const void* key, int32_t keyLength, void* buffer,
                                      int32_t sizeWords, int32_t* lengthWords);
KV_EXPORT int32_t b4KeyedTextGetWords2(int32_t handle, const void* key, int32_t keyLength, void* buffer,
                                       int32_t sizeWords, int32_t* lengthWords);

// Files a text under a key (keyLength as for b4KeyedTextGet) in a new data
// record; an entry of the same key is replaced and its old data record
// deleted. 0; status * 1000 + 2 the key file refused the entry (nothing
// changed); 3 the data record cannot be made or written; 5 a negative length.
KV_EXPORT int32_t b4KeyedTextPut(int32_t handle, const void* key, int32_t keyLength, const void* text,
                                 int32_t length);

KV_END_C
