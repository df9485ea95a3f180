// The drawing slots: the session's open drawings, slot n at index n - 1.
//
// Invariants
//  - A slot is free exactly when its db is 0; only slots 1 .. slotCount can be open.
//  - currentSlot is 0 or an open slot (outside the open and close routines).
//  - A slot never shares another slot's database (b1SlotAlias(n) is n).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

struct DrawingSlot {
    int32_t db;
    int32_t views[2];
    char drawingPath[260];
    char workPath[260];
    int32_t masterFile;
    int32_t workFile;
    int32_t openMode;  // 0 read-write, 1 read-only, 2 input-output
};

struct DrawingSlotTable {
    int32_t capacity;
    int32_t slotCount;
    int32_t currentSlot;
    DrawingSlot entries[10];
};

DrawingSlotTable& b1SlotTable();
// Every slot free, none current (start-up and tests).
void b1ResetSlots();

extern "C" {
KV_EXPORT int32_t b1CurrentSlot(void);
KV_EXPORT int32_t b1SlotDbId(int32_t n);
KV_EXPORT void b1SlotDb(int32_t n, int32_t* db);
// 0 with the window; 1 (azerr 1) and 0 stored for a slot out of range or free.
KV_EXPORT int32_t b1SlotView(int32_t n, int32_t which, int32_t* win);
KV_EXPORT int32_t b1SlotRoot(int32_t n, int32_t which, int32_t* win);  // alias
KV_EXPORT int32_t b1SetSlotView(int32_t n, int32_t which, int32_t win);
KV_EXPORT int32_t b1SetSlotWindow(int32_t n, int32_t which, int32_t win);  // alias
KV_EXPORT int32_t b1SetSlotDb(int32_t n, int32_t db);
KV_EXPORT int32_t b1SlotAlias(int32_t n);
KV_EXPORT void b1SwitchSlot(int32_t n, int32_t* previous);
KV_EXPORT int32_t b1SelectSlot(int32_t n);
// 0 with *n > 0; 4 with *n 0 when every slot is taken.
KV_EXPORT int32_t b1AllocSlot(int32_t* n);
// azerr 1 for n outside 1 .. slotCount.
KV_EXPORT void b1FreeSlot(int32_t n);
}
