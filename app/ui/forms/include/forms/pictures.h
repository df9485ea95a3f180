// Pictures of a database: figure records holding an image element, found by
// a 16-byte name through the picture index of the current database (the
// variable "IMAGE   " names the set "IMAGEDPR", which holds the pictures and
// reaches the keyed list of names through its relation 1).
//
// Invariants
//  - Names are cut to their first 16 bytes and compared as 16 bytes, blank-padded.
//  - The index is opened again whenever the current database is another one.
//  - A damaged index fails the operation with its code (1 the list or the set
//    cannot be made, 2 the list is not found, 3 it cannot be opened); it never
//    stops the program, since the index may live in the user's drawing.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

// Forgets the remembered index (tests; a database going away).
void bxResetPictureIndex();

extern "C" {
// *record: the record registered under the name, 0 when none or length < 1.
// 0, or the index's code.
KV_EXPORT int32_t bxFindPicture(const char* name, int32_t length, int32_t* record);
// Registers the name for record. mode beginning with "T": 1 (nothing
// changed) when the name is registered; "OVER" replaces an entry of that
// name. 0; 1 length < 1; status * 1000 + 2 the list refused; or the index's code.
KV_EXPORT int32_t bxNamePicture(const char* name, int32_t length, int32_t record, const char* mode);
// Takes the (NUL-terminated) name off the index; *record the record it
// named (0 none), left to the caller. 0, or the index's code.
KV_EXPORT int32_t bxDeletePicture(const char* name, int32_t* record);
// Makes or replaces the picture `name` of the current database from an
// image file: a registered name keeps its record, whose stream is replaced.
// 0; status * 1000 + 5 no work area; 3003 a path over 255 bytes; status *
// 1000 + 3 the file could not be read; status * 1000 + 4 the stream was
// refused; else the registration's status.
KV_EXPORT int32_t BIKFC3(const char* path, int32_t pathLength, const char* name, int32_t nameLength,
                         int32_t* record);
}
