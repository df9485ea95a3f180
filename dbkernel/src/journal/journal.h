// Internal interface of the undo journal: the state words of the journaled
// databases, the key-file layer's share in a step and the routines no
// exported operation reaches (after-image steps, re-execution).
#pragma once
#include <cstdint>
#include <vector>

namespace kv::journal {

constexpr int32_t kStateWords = 15;
// The value parked cells carry in word 2: the word of a cell not in use, so
// that a parked record never reads as alive.
constexpr int32_t kParkedMark = 0;
// The records of a step the journal knows it made, whose writes it need not
// record: undo parks them whole. Beyond the limit every write is recorded.
constexpr int32_t kCreatedLimit = 1 << 22;

// Entry kinds.
enum Kind : int32_t {
    kAlloc = 1, kFree = 2, kWrite = 3, kInsert = 4, kTakeOut = 5, kUncut = 6, kCut = 7,
    kCellWords = 8,
    kKeyIdTaken = 21, kKeyIdGiven = 22, kKeyChange = 23, kStepEnd = 24,
};
// Replay modes.
enum Mode : int32_t { kRecord = 0, kUndo = 1, kRedo = -1, kCancel = 2, kReexecute = -2 };

// Working state of the current database, words 1 to 15 (index 0 unused).
int32_t* state();
// Saved state of database number n (0 to 24), same layout.
int32_t* savedState(int32_t n);
// Process-wide values.
int32_t& recordSwitch();   // 0 record, 1 suspended, -1 paused
int32_t& replayMode();
int32_t& stepFailed();
int32_t& createdCount();
int32_t& createdLimit();  // 0 in after-image steps

// What the journal needs of the key-file layer. Without hooks the key files
// hold nothing the journal must keep: the snapshot is empty.
struct KeyFileHooks {
    // Fills table (two arrays of one word per id in use: databases, then
    // records) and the number of ids in use; false on failure.
    bool (*snap)(std::vector<int32_t>& table, int32_t* used) = nullptr;
    // Applies a kind-23 entry (data words: id, three block words) or a
    // kind-24 snapshot (data words: used, table) in a replay direction
    // (1 undo and cancel, -1 redo, -2 re-execute).
    void (*apply)(int32_t kind, const int32_t* data, int32_t n, int32_t direction) = nullptr;
    void (*release)(int32_t id) = nullptr;   // a key-file id given back
    void (*releaseKept)() = nullptr;          // key files kept for the current database
};
// Replaces the key-file layer's hooks (all empty: back to the linked layer).
void setKeyFileHooks(const KeyFileHooks& hooks);
// Whether the current database is journaled.
bool isJournaled();

// Hooks of the store layer (store/journal.cpp forwards to these).
bool isRecording();
void recordCreate(int32_t cell);              // a record's head cell allocated
void recordDelete(int32_t cell);              // a record freed: parked instead
// current: the n words about to be overwritten, else they are read here.
void recordWriteBefore(int32_t cell, int32_t pos, int32_t n, const int32_t* current = nullptr);
void recordWriteAfter();
void recordWriteFailed();
// A one-word write by position just made in place, with the word it found
// and the word it left: the entry recordWriteBefore and recordWriteAfter
// around it would append.
void recordWordWritten(int32_t cell, int32_t pos, int32_t before, int32_t after);
void recordInsert(int32_t added);             // a cell inserted into a chain
void recordTakeOut(int32_t cell);             // a cell taken out: parked instead
void recordCut(int32_t tail);                 // a chain's tail cut: parked instead
// Words of one cell about to be overwritten in place (a tree's links and
// moved content), inside the record whose first cell is first.
void recordCellWords(int32_t first, int32_t cell, int32_t word, int32_t n, const int32_t* values);
void swapState(int32_t oldId, int32_t newId);
void moveState(int32_t source, int32_t target);
void initState(int32_t dbNumber);
void forgetCancelled();                       // the current database closed unsaved
int32_t savedListHead();                      // pool block 1 word 9 for a saved file

// Recorders of the key-file layer: a change about to be made to a key file
// (its id and control-block words 14 to 16), an id taken, an id given back.
// Each records only while recording is active; 1 when the append failed.
int32_t a2urkey(int32_t id, int32_t root, int32_t heightLimit, int32_t entries);
int32_t a2urkid(int32_t id);
int32_t a2urkrel(int32_t id);

// A step in after-image mode: writes record the new words, frees are real.
int32_t a2ustart2();
// Replays every step, oldest first, in re-execute mode; the last non-zero
// status.
int32_t a2urexec();
// Word 3 of the working state (the journal root); 0 without a journal.
int32_t a2uqroot();
void a2usroot(int32_t root);

}  // namespace kv::journal
