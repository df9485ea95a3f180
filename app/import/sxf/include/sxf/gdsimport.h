// The GDSII import command and its steps around the structure conversion:
// every structure named as a part of the import's class, the class's parts
// that came out empty removed again, the top structures placed, and the
// structure chooser.
#pragma once
#include <stdint.h>

#include <string>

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

// Reads a GDSII stream file into the current drawing as one undo step
// "GDS入力" (length 0: the file dialog; below 0: the name ends at its NUL).
// 0 when the import ran, was cancelled or had nothing to import, with the
// status bits in *warnings; else the failure status (also in azerr): 2 a
// structure not converted or the parts not registered, 4 the tops not
// placed, 5 the placement cell not made or not filled, 7 no free prefix,
// 11 no memory for the file, 12 the file not read, damaged, without UNITS
// or its listing not built, 14 no work array.
int32_t bltxfi(const char* name, int32_t length, int32_t* warnings);
// The structure chooser on sub-window 180: the listing's rows (depth, use
// count, table offset) under the file's name. 0 OK, -1 cancelled, -3 OK
// with no row to import (message 3606), 1 the window not opened.
int32_t blicel(const char* name, int32_t nameLength, const unsigned char* image, int32_t size, const int32_t* table,
               const int32_t* depth, const int32_t* uses, const int32_t* offsets, int32_t rows);
// Removes the import's class again when it kept no part; frees the
// per-layer table.
void blCleanup(void);

}  // extern "C"

namespace kv::sxf {
// Files each placed figure under a new entry of the cell. 0, 10 no entry,
// else the filing's status. C++ linkage: the DXF import's own routine of
// this name files its batches by layer.
int32_t bdRelD(int32_t cell, const int32_t* ids, int32_t count);

// The chooser's name of a listing row: the STRNAME text indented by two
// blanks a level below the top, then "(n)" for a use count n above 1.
std::string gdsRowText(const unsigned char* image, int32_t size, const int32_t* table, const int32_t* depth,
                       const int32_t* uses, const int32_t* offsets, int32_t row);

// Test seams: where the import's messages go (null: the message reporter),
// the chooser bltxfi shows (null: blicel) and the chooser's event wait
// (null: the point input).
using GdsMessageSink = void (*)(int32_t number, int32_t value);
using GdsChooser = int32_t (*)(const char* name, int32_t nameLength, const unsigned char* image, int32_t size,
                               const int32_t* table, const int32_t* depth, const int32_t* uses, const int32_t* offsets,
                               int32_t rows);
using GdsChooserWait = int32_t (*)(int32_t* window, int32_t* event);
void setGdsMessageSink(GdsMessageSink sink);
void setGdsChooser(GdsChooser chooser);
void setGdsChooserWait(GdsChooserWait wait);
}  // namespace kv::sxf
