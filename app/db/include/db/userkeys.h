// User key files of a drawing: character-keyed key files whose entries end
// in a record id, registered under the variable "B0KY" of record 1 (a work
// record of [control record, key length in characters] pairs) so that the
// key length in characters survives.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Makes a user key file of n-character keys, leaves it open and registers
// it. 0; 1 a record cannot be made (or n < 1); key-file status + 1000.
KV_EXPORT int32_t b0kyNew(int32_t n, int32_t* control);
// The open handle of the user key file of control record c (opened when
// needed), its key length in characters (4 x its key words when it is not
// registered) and its entry size in words. 0; key-file status + 1000;
// 10 no memory; 1 when c is not a key-file control record.
KV_EXPORT int32_t b0kyop(int32_t c, int32_t* handle, int32_t* keyLength, int32_t* entryWords);

KV_END_C
