// Keyed files of a database: key files of the kernel named in the current
// database (the list under the variable "KEYEDFIL" of record 1), whose
// entries map a key to a data record holding a text, and the reading of
// such texts.
//
// Entries are [key words, data record id, byte length]; kinds "CHAR" (key
// length in characters), "INT", "REAL4", "REAL8". A handle is the kernel's
// key-file id. Results: 0 success; failures as listed, also stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Opens the keyed file `name` (nameLength bytes) of the current database,
// making it when it is not listed (the disposition is then not consulted).
// For a listed file: "OVER" empties it (its data records deleted) and makes
// it again with kind and keyLength, "INTO" opens it with its stored kind and
// key length, "TO" refuses. 1 kind not in the table; 2 other disposition;
// 3 "TO" for a listed file; status * 1000 + 4 the control record or the open
// failed; 5 no list record; status * 1000 + 6 "OVER" cannot open the old
// file; status * 1000 + 7 clearing it failed; 8 already open (the handle is
// the open file's).
KV_EXPORT int32_t b4KeyedFileOpen(int32_t* handle, const char* name, int32_t nameLength, const char* kind,
                                  int32_t keyLength, const char* disposition);
// "KEEP" closes; "DELETE" deletes the entries with their data records,
// closes, and takes the file off the list with its control record.
// 1 other disposition; status * 1000 + 2 the entries did not read to their
// end; 3 the control record is not listed.
KV_EXPORT int32_t b4KeyedFileClose(int32_t handle, const char* disposition);
// The text filed under key (keyLength in units of the file's key type; a
// shorter key is padded with blanks, a longer one cut) into buffer of size
// bytes; *length its full length. 1 no such key (length 0); status * 1000 + 2
// the read failed otherwise, or the entry names no record; 4 the text is
// longer than the buffer (size bytes copied).
KV_EXPORT int32_t b4KeyedTextGet(int32_t handle, const void* key, int32_t keyLength, void* buffer, int32_t size,
                                 int32_t* length);
KV_EXPORT int32_t b4KeyedTextGetBytes(int32_t handle, const void* key, int32_t keyLength, void* buffer,
                                      int32_t size, int32_t* length);
// The same with the buffer size and the length in 4-byte words.
KV_EXPORT int32_t b4KeyedTextGetWords(int32_t handle, const void* key, int32_t keyLength, void* buffer,
                                      int32_t sizeWords, int32_t* lengthWords);
KV_EXPORT int32_t b4KeyedTextGetWords2(int32_t handle, const void* key, int32_t keyLength, void* buffer,
                                       int32_t sizeWords, int32_t* lengthWords);
// Files a text under key: a new data record holding the length bytes, and
// an entry naming it (an entry of the same key is replaced and its record
// deleted). status * 1000 + 2 the entry was refused; 3 no record could be
// made; 5 a negative length.
KV_EXPORT int32_t b4KeyedTextPut(int32_t handle, const void* key, int32_t keyLength, const void* text,
                                 int32_t length);

KV_END_C
