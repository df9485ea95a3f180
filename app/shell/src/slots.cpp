// Drawing slots.
#include "shell/slots.h"

#include "db/coordsys.h"
#include "db/readsettings.h"
#include "hlwa4/namedset.h"
#include "hlwaz/status.h"

namespace {

DrawingSlotTable gSlots{10, 0, 0, {}};

// Slots count from 1 and the entries from 0, hence the n - 1 throughout. A slot in range may still
// be empty; it is open only while its db is not 0.
bool inRange(int32_t n) { return n >= 1 && n <= gSlots.slotCount; }
bool isOpen(int32_t n) { return inRange(n) && gSlots.entries[n - 1].db != 0; }

}  // namespace

DrawingSlotTable& b1SlotTable() { return gSlots; }

void b1ResetSlots() { gSlots = DrawingSlotTable{10, 0, 0, {}}; }

extern "C" {

int32_t b1CurrentSlot(void) { return gSlots.currentSlot; }

// An empty slot and a number out of range both give 0, without touching azerr.
int32_t b1SlotDbId(int32_t n) { return inRange(n) ? gSlots.entries[n - 1].db : 0; }

void b1SlotDb(int32_t n, int32_t* db) { *db = b1SlotDbId(n); }

int32_t b1SlotView(int32_t n, int32_t which, int32_t* win)
{
    // Each slot has two views, 0 and 1. The output is cleared before the failure is reported, so a
    // caller that ignores the status reads 0.
    if (!isOpen(n) || which < 0 || which > 1) {
        *win = 0;
        return kv::fail(1);
    }
    *win = gSlots.entries[n - 1].views[which];
    return 0;
}

int32_t b1SlotRoot(int32_t n, int32_t which, int32_t* win) { return b1SlotView(n, which, win); }

int32_t b1SetSlotView(int32_t n, int32_t which, int32_t win)
{
    if (!isOpen(n) || which < 0 || which > 1) return kv::fail(1);
    gSlots.entries[n - 1].views[which] = win;
    return 0;
}

int32_t b1SetSlotWindow(int32_t n, int32_t which, int32_t win) { return b1SetSlotView(n, which, win); }

// Needs only a number in range, not an open slot, since this call is what opens one: the view
// setters refuse the slot until its db is set.
int32_t b1SetSlotDb(int32_t n, int32_t db)
{
    if (!inRange(n)) return kv::fail(1);
    gSlots.entries[n - 1].db = db;
    return 0;
}

int32_t b1SlotAlias(int32_t n) { return n; }

// Reports the slot that was current even when n is not open; in that case nothing else changes and
// no error is set.
void b1SwitchSlot(int32_t n, int32_t* previous)
{
    *previous = gSlots.currentSlot;
    if (!isOpen(n)) return;
    gSlots.currentSlot = n;
    int32_t ignored = 0;
    m_a5xvcb(gSlots.entries[n - 1].db, &ignored);
}

int32_t b1SelectSlot(int32_t n)
{
    if (!isOpen(n)) return kv::fail(1);
    int32_t previous = 0;
    b1SwitchSlot(n, &previous);
    a7SetReadFrame(a7CurrentCoordSystem(), 0);
    return 0;
}

// Gives the lowest empty slot, or a new one at the end, or status 4 when the table is full. The
// slot is not reserved: until b1SetSlotDb fills it, another call returns the same number.
int32_t b1AllocSlot(int32_t* n)
{
    *n = 0;
    for (int32_t i = 1; i <= gSlots.slotCount; ++i)
        if (gSlots.entries[i - 1].db == 0) {
            *n = i;
            return 0;
        }
    if (gSlots.slotCount >= gSlots.capacity) return 4;
    *n = ++gSlots.slotCount;
    return 0;
}

void b1FreeSlot(int32_t n)
{
    if (!inRange(n)) {
        azerr = 1;
    } else {
        if (isOpen(n)) {
            // The coordinate-system state belongs to the slot's document.
            int32_t previous = 0, ignored = 0;
            b1SwitchSlot(n, &previous);
            a7ResetDocFrames();
            // With no slot current before, previous is 0 and this switch does nothing; n stays
            // current until the last line of the function clears it.
            b1SwitchSlot(previous, &ignored);
            DrawingSlot& s = gSlots.entries[n - 1];
            s.db = 0;
            s.views[0] = s.views[1] = 0;
        }
        // The count drops by one at most. If slot 2 of 3 was emptied earlier, freeing 3 leaves a
        // count of 2, and b1AllocSlot hands out 2 again.
        if (n == gSlots.slotCount) --gSlots.slotCount;
    }
    if (n == gSlots.currentSlot) gSlots.currentSlot = 0;
}

}  // extern "C"
