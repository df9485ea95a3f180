// The GDSII import's steps around the structure conversion: every structure
// named as a part of the import's class, and the class's parts that came
// out empty removed again.
#pragma once
#include <stdint.h>

extern "C" {

// Registers the STRNAME text of every entry of the structure table (total
// words) as a part name, found or made, in table order. 0, or the first
// registration's failure code; 12 when a STRNAME record cannot be read.
int32_t blRegisterParts(const unsigned char* image, int32_t size, const int32_t* table, int32_t totalWords);
// Deletes the class's parts that hold nothing and that nothing refers to,
// in passes until one deletes nothing. 0, or the id of the last part whose
// deletion failed (1 when no work memory).
int32_t blbudel(int32_t classId);

}  // extern "C"
