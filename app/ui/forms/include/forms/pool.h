// The window database and the window pool: sub-window definitions (a window
// record, its panes, their fields and controls with option and list-data
// records, and a drawing list per pane) stored as record trees of the window
// database and copied on demand into a pool of 1000 chained 20-word blocks,
// where the toolkit reads and edits them. A changed definition is written
// back as a whole tree when it leaves the pool.
//
// Invariants
//  - A number is loaded exactly when its loaded entry is non-zero, and then
//    it is in the recency list (a load in progress enters it last).
//  - Loading never changes the stored tree; a stored tree is replaced only
//    by a complete pooled tree, written in full before the old one goes.
//  - Every routine that works on the window database makes it current and
//    gives the caller's current database back on every path.
#pragma once
#include <array>
#include <cstdint>

#include "db/readsettings.h"
#include "hlwaz/export.h"

using BxWindowNo = int32_t;
inline constexpr int32_t kBxWindows = 500;
inline constexpr int32_t kBxFonts = 50;

// Edit states of a loaded definition.
enum BxEditState : int32_t { kBxUnchanged = 0, kBxChanged = 1, kBxReloaded = 2 };

struct WindowPool {
    // Area descriptor (chained blocks of 20 words, 18 data words each).
    std::array<int32_t, 8> descriptor{1000, 1000, 0, 20, 2, 0, 0, 1};
    std::array<int32_t, 20000> area{};
    std::array<int32_t, kBxWindows> loaded{};      // pool record of the window record; 0 not loaded
    std::array<int32_t, kBxWindows> editState{};   // BxEditState
    std::array<int16_t, kBxWindows> stateBits{};
    std::array<int32_t, 2> recency{};              // most recently used, least recently used
    std::array<int32_t, kBxWindows> newer{};       // the list's links, by number
    std::array<int32_t, kBxWindows> older{};
    // Open sub-windows, in opening order: +n shown (or being opened), -n hidden.
    int32_t openCount = 0;
    std::array<int32_t, 200> openStack{};
    int32_t opening = 0;                           // the opening switch
    std::array<int32_t, kBxWindows> scrollRecord{};  // pool record of the pane scroll offsets; 0 none
};
WindowPool& bxWindowPool();

struct WindowRoots {
    int32_t database = 0;  // the window database the ids belong to
    int32_t directory = 0, titles = 0, sizes = 0, spare = 0, fonts = 0;
};
WindowRoots& bxWindowRoots();

// Empties the pool, the per-number tables and the cached roots (tests, and
// the toolkit when the window database goes).
void bxResetWindowPool();

// Takes a pool record, dropping definitions while blocks are lacking but
// never the most recently used one; 0 or the status of the failed drop.
int32_t bxPoolTake(int32_t* record);
// Makes n the most recently used loaded definition (nothing when not loaded).
void bxPoolTouch(BxWindowNo n);
// Whether a stored id names a record the toolkit may read or free as part of
// a definition or title: a work record of its own, never record 1 nor a root
// (the window database current, its roots open).
bool bxIsDefinitionRecord(int32_t record);
// Whether an id can name a pool record: the word index of a cell's first word.
bool bxPoolRecordValid(int32_t record);

// Makes the window database current for a scope and gives the previous one
// back. The reading frame and attribute record of the moment name records of
// the drawing: they are cleared for the scope, as no window-database figure
// lies in the drawing's frame, and put back with the database.
class BxWindowDbScope {
public:
    BxWindowDbScope();
    ~BxWindowDbScope();
    BxWindowDbScope(const BxWindowDbScope&) = delete;
    BxWindowDbScope& operator=(const BxWindowDbScope&) = delete;

private:
    kv::db::ReadSettingsScope settings_;
    int32_t previous_ = 0;
};

extern "C" {
// The window database (the configuration database), 0 when none.
KV_EXPORT void bxSetWindowDatabase(int32_t database);
KV_EXPORT int32_t bxWindowDatabase(void);
// Finds or creates the roots in the current database; 0, or 1 when a root
// cannot be made.
KV_EXPORT int32_t bxOpenWindowRoots(void);
// The roots for the window database (made current by the caller), opened
// again when they belong to another database; 0, or 1 (also without a
// window database).
KV_EXPORT int32_t bxEnsureWindowRoots(void);

// Loads n when it is not loaded: 0 (also when loaded); 1 n out of range or
// not defined; 1000 + status when the pool or the database failed (nothing
// of n stays in the pool then, and its edit state is as before).
KV_EXPORT int32_t bxLoadWindowDef(BxWindowNo n);
KV_EXPORT int32_t bxhin(BxWindowNo n);
// The pool id of pane p of n (loaded when needed); 1 and id 0 when n or p
// names nothing.
KV_EXPORT int32_t bxPaneRecordId(BxWindowNo n, int32_t p, int32_t* id);
// Writes pool words, dropping definitions while blocks are lacking; the
// status of a failed drop.
KV_EXPORT int32_t bxPoolPut(int32_t* descriptor, int32_t* pool, int32_t record, int32_t word, int32_t value);
KV_EXPORT int32_t bxPoolPutN(int32_t* descriptor, int32_t* pool, int32_t record, int32_t first, int32_t count,
                             const int32_t* values);
// Drops one loaded definition (three passes); 0, or 1 when nothing is loaded.
KV_EXPORT int32_t bxPoolEvict(void);
// Writes n back when changed, then drops it; 0 or the failing status.
KV_EXPORT int32_t bxReleaseWindowDef(BxWindowNo n);
// Writes the pooled tree of n as new records and enters them in the
// directory; 0, or 2 when a record cannot be made (nothing entered, nothing
// left behind).
KV_EXPORT int32_t bxhpu0(BxWindowNo n);
// Deletes the stored tree of n and clears its directory word.
KV_EXPORT int32_t bxhde0(BxWindowNo n);
// Frees the pooled tree of n and clears its loaded entry.
KV_EXPORT int32_t bxhde1(BxWindowNo n);
}
