// GDSII stream reading: records decoded in place in the file image, the
// structure table (every structure with the structures it references and
// how often, the top structures first) and the structure listing (a
// depth-first walk of the reference tree). Positions are byte offsets into
// the image.
#pragma once
#include <stdint.h>

extern "C" {

// Value kinds of a decoded record.
enum : int32_t { kGdsNoValues = 0, kGdsInts = 1, kGdsReals = 3, kGdsText = 4 };

// Reads the record at *pos of an image of size bytes. Integers (sign
// extended) and bit arrays (bytes as they stand) go to values, eight-byte
// reals as doubles from its start (count in words, two per real), ASCII
// as a pointer into the image with its length up to the first NUL less
// trailing blanks; four-byte reals and unknown data types give no values.
// 0 with *pos past the record; 5 (azerr) when the values exceed capacity
// words, *pos then moved by the 4 header bytes only; 12 (azerr), *pos
// unchanged, when the record's length is below 4 or runs past the end.
int32_t blRecRead(const unsigned char* image, int32_t size, int32_t* pos, int32_t* type, int32_t* kind, int32_t* values,
                  int32_t capacity, int32_t* count, const char** text, int32_t* textLength);

double blReal8(const unsigned char* bytes);
int32_t blInt32(const unsigned char* bytes);
int32_t blInt16(const unsigned char* bytes);
uint32_t blUint16(const unsigned char* bytes);

// Entries of the structure table: {5, length} {6, 3, STRNAME offset} then
// {10, 4, target entry's word offset, reference count} per referenced
// structure. When the table needs more than capacity words, the missing
// words are taken from the top work level right behind table (which must
// therefore be the level's last take). 0; 10 (azerr) when they cannot be
// taken; 12 (azerr) for damaged framing: a record length below 4 or past
// the end, a structure without STRNAME, a file of 2 GiB or more.
int32_t blStructTable(const unsigned char* image, int64_t size, int32_t* table, int32_t capacity, int32_t* totalWords,
                      int32_t* topWords, int32_t* structures);

// Depth-first rows of depth (1 on top), use count (0 on top) and entry
// offset over the top part of the table. 0, or 1 (azerr) when more rows
// than capacity are needed (a reference cycle fills any capacity).
int32_t blStructWalk(const int32_t* table, int32_t topWords, int32_t* depth, int32_t* uses, int32_t* offsets,
                     int32_t capacity, int32_t* rows);

}  // extern "C"
