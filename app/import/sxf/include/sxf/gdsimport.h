// The GDSII import's steps around the structure conversion: every structure
// named as a part of the import's class, and the class's parts that came
// out empty removed again.
#pragma once
#include <stdint.h>

extern "C" {

// Readies an import of the target kind bjImportTarget(kBjGds) names: the
// status bits cleared, the texture library's class there, parts-database
// slot 1 (model) or 4 (sheet) current, the free prefixes found. 0, or -1
// when no free prefix is found.
int32_t blPrepare(void);
// Registers the STRNAME text of every entry of the structure table (total
// words) as a part name, found or made, in table order. 0, or the first
// registration's failure code; 12 when a STRNAME record cannot be read.
int32_t blRegisterParts(const unsigned char* image, int32_t size, const int32_t* table, int32_t totalWords);
// Deletes the class's parts that hold nothing and that nothing refers to,
// in passes until one deletes nothing. 0, or the id of the last part whose
// deletion failed (1 when no work memory).
int32_t blbudel(int32_t classId);

// The group that receives the top structures (a new model group named by
// the model prefix, made current, or the sheet's current group) and the
// cell of layer in it, made when missing. 0, 1 no group, 3 no cell.
int32_t blPlaceCell(int32_t layer, int32_t* cell);
// The group blPlaceCell chose; 0 before.
int32_t blPlaceGroup(void);
// Places the top structures from *cursor (a word offset into the table's
// top part, 0 the first) once each at the origin until ids holds capacity;
// *cursor is the next entry then, 0 at the end. A placement that fails is
// skipped. 0, 1 capacity below 1, 11 (*count 0) a name without a part, 12 a
// STRNAME record that cannot be read.
int32_t blPlaceTops(int32_t* ids, int32_t capacity, int32_t* count, const unsigned char* image, int32_t size,
                    const int32_t* table, int32_t topWords, int32_t* cursor);
// Files each placed figure under a new entry of the cell. 0, 10 no entry,
// else the filing's status.
int32_t bdRelD(int32_t cell, const int32_t* ids, int32_t count);

}  // extern "C"
