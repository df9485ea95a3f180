// The figure information rows: a figure's element stream listed as typed,
// named rows (element headers, fields and field components) by the
// element-kind tables' layouts, with repeated field groups shown expanded
// (every repetition numbered) or collapsed (one repetition at a time,
// chosen in a combo box); and the write-back of one edited value into the
// stream. Addresses are byte offsets from the stream's start.
//
// Invariants
//  - No row's value lies outside the stream the rows were built from: every
//    field is checked against its element's end (and the element against
//    its container's) before a row is made for it.
//  - At most kFigInfoRows rows, kFigInfoGroups collapsed groups and
//    kFigInfoNamePool bytes of component names.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

enum {
    kFigInfoRows = 999,
    kFigInfoGroups = 100,
    kFigInfoNamePool = 2048,
    kFigInfoNameBytes = 40,
};

// Row kinds: 0 none, 1 byte, 2 int16, 3 int32, 4 float (also a dash), 5
// double, 6 text, 7-9 point x y z, 10-12 vector x y z, 13 int32 not
// editable, 14 header, 15-17 colour R G B, 18-20 three doubles.
struct FigInfoRowsState {
    int32_t count;
    int32_t level[kFigInfoRows + 1];
    char name[kFigInfoRows + 1][kFigInfoNameBytes];
    int32_t address[kFigInfoRows + 1];  // -1 none
    int32_t kind[kFigInfoRows + 1];
    int32_t number[kFigInfoRows + 1];   // 0 none, n repetition, -d group descriptor d
    int32_t firstCode;
    int32_t expanded;
    // Group descriptors (1-based numbers): stride kind (1 fixed, -1 a nested
    // element first, -2 variable), repetitions, stride bytes, shown
    // repetition, first field's address, element end, first field index,
    // group end index; used 0 free.
    int32_t group[kFigInfoGroups][8];
    int32_t groupUsed[kFigInfoGroups];
    int32_t namePool;
};

// Builds the rows of the stream (words 8-byte words): 0; 1 no room for an
// element's header row, 2 no free group descriptor, 3 the name pool is full
// (also in azerr).
KV_EXPORT int32_t c7FigInfoRows(int32_t expanded, const double* stream, int32_t words, struct FigInfoRowsState* rows);
// One repetition of the field descriptors first..last of a kind slot from
// address: *next the address after it (-1 when it passes end), *kind 1, -1
// (a nested element) or -2 (an embedded line type).
KV_EXPORT void c7FigInfoStride(int32_t dimension, const double* stream, int32_t address, int32_t end, int32_t slot,
                               int32_t first, int32_t last, int32_t* next, int32_t* kind);
// Shows repetition chosen (1-based) of the collapsed group whose first row
// is row. 0; 4 it lies beyond the stream, or a build status.
KV_EXPORT int32_t c7FigInfoRepeat(const double* stream, int32_t words, struct FigInfoRowsState* rows, int32_t row,
                                  int32_t chosen);
// The editing class of a row kind: 0 none, 1 integer, 2 float, 3 double, 4 text.
KV_EXPORT int32_t c7FigInfoClass(int32_t kind);
// The byte size of an integer row kind's value (1, 2 or 4), 4 float, 8 double.
KV_EXPORT int32_t c7FigInfoValueBytes(int32_t kind);
// The name column's text of a row (label and repetition number), NUL
// terminated, at most capacity - 1 bytes.
KV_EXPORT void c7FigInfoLabel(const struct FigInfoRowsState* rows, int32_t row, char* text, int32_t capacity);
// The value column's text (numbers with decimals, texts as they stand).
KV_EXPORT void c7FigInfoValueText(const struct FigInfoRowsState* rows, const double* stream, int32_t words,
                                  int32_t row, int32_t decimals, char* text, int32_t capacity);

// Writes value (bytes) as row's new value into the stream (*words, room in
// 8-byte words). A text may change the stream's length: the rest moves,
// the enclosing headers' counts change and the later rows' addresses move.
// *from and *to: the 8-byte words (0-based) that hold the change, or -1
// when the stream's length changed. 0; 1 the row is not editable or its
// value size differs, 2 no room to grow, 3 the row's value leaves the stream.
KV_EXPORT int32_t c7FigInfoPut(struct FigInfoRowsState* rows, double* stream, int32_t* words, int32_t room,
                               int32_t row, const void* value, int32_t bytes, int32_t* from, int32_t* to);

KV_END_C
