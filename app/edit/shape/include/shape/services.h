// What the shape edits take from elsewhere: the crossing computation (bound
// to this library's own `b0gcrs` at start-up; tests put a recording double
// in) and the exchange records that the clipboard copy and paste write and
// read. One late-bound table; each entry starts on the neutral default its
// comment names. The texture links, texture mapping and material panel come
// from the materials table (materials/api.h).
#pragma once
#include <stdint.h>

#include <vector>

#include "hlwaz/latebound.h"

extern "C" {

struct ShapeServices {
    // The crossings of two curve elements inside a view box (b0gcrs).
    // Missing: no crossings (*count 0).
    void (*b0gcrs)(int32_t window, const double* rect, int32_t key1, const double* element1, const double* boxes1,
                   int32_t boxCount1, int32_t key2, const double* element2, const double* boxes2, int32_t boxCount2,
                   double* points, int32_t* records, int32_t capacity, int32_t* count, int32_t endMode1,
                   int32_t endMode2);
    // ---- exchange records (the clipboard copy and paste) ----
    // Writes the records of one element (its entry and figure) to the
    // current output, mode 0; 0. Missing: 1 (not written).
    int32_t (*ceoker)(int32_t mode, int32_t entry, int32_t figure);
    // Writes the records the written elements refer to, each once; 0.
    // Missing: 1.
    int32_t (*ceoUni)(void);
    // Reads a stream in memory (words 8-byte words) into the current
    // drawing; 0. Missing: 2 (cannot read).
    int32_t (*ceReadMemory)(const double* stream, int32_t words);
    // The new entries of the last read (at most capacity); 0. Missing: 2.
    int32_t (*cekget)(int32_t* ids, int32_t capacity, int32_t* count);
    // Re-links the attribute records of the new elements; 0. Missing: 2.
    int32_t (*ceimnt)(void);
    // An output option (3: the group records) read and set. Missing: 0,
    // nothing.
    int32_t (*ceOptionGet)(int32_t option);
    void (*ceOptionSet)(int32_t option, int32_t value);
    // The exchange work state reset, and its key sets dropped. Missing:
    // nothing.
    void (*ceRefreshFrameIds)(void);
    void (*ceKeySetsDrop)(void);
};

// Installs the table (null, or a null entry: the default).
void b0SetShapeServices(const ShapeServices* services);
const ShapeServices& b0ShapeServices(void);

}  // extern "C"

KV_LATE_TABLE_OF(ShapeServices);
