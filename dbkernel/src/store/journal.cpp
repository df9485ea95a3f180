// The cell routines' calls into the undo journal.
#include "journal/journal.h"
#include "keys/keyfile.h"
#include "store/kernel.h"

namespace kv::store {

namespace j = kv::journal;

// Both pointers stay null until the first a2urecording call fills them through findJournalWords;
// later calls read the journal's words through them without a call.
JournalWords gJournalWords;
void findJournalWords() { gJournalWords = {j::state(), &j::recordSwitch()}; }
void a2uinit(int32_t dbNumber) { j::initState(dbNumber); }
void a2uswap(int32_t oldId, int32_t newId) { j::swapState(oldId, newId); }
void a2umove(int32_t source, int32_t target) { j::moveState(source, target); }
void a2uclose(int32_t) { j::forgetCancelled(); }
// Same source as a2ulistHead, so the value kept at close and the one copied into a saved header
// agree while the list head stands still.
int32_t a2uchain() { return j::savedListHead(); }
int32_t a2ulistHead() { return j::savedListHead(); }
// Opens a bracket around a write that a2urput or a2urputx ends; current is null when the caller
// lacks the old words.
void a2urput0(int32_t cell, int32_t pos, int32_t n, const int32_t* current) {
    j::recordWriteBefore(cell, pos, n, current);
}
void a2urput() { j::recordWriteAfter(); }
void a2urword(int32_t cell, int32_t pos, int32_t before, int32_t after) {
    j::recordWordWritten(cell, pos, before, after);
}
void a2urputx() { j::recordWriteFailed(); }
void a2urcre(int32_t cell) { j::recordCreate(cell); }
void a2urdel(int32_t cell) { j::recordDelete(cell); }
// Only added reaches the journal; the cell is dropped here.
void a2urins(int32_t, int32_t added) { j::recordInsert(added); }
void a2urcut1(int32_t cell) { j::recordTakeOut(cell); }
void a2urcutl(int32_t cell) { j::recordCut(cell); }
void a2urcell(int32_t first, int32_t cell, int32_t word, int32_t n, const int32_t* values) {
    j::recordCellWords(first, cell, word, n, values);
}

// The key files' calls.
bool a2ujournaled() { return j::isJournaled(); }
// The j:: qualifier matters: without it the name would resolve to this function and recurse
// endlessly.
int32_t a2urkey(int32_t id, int32_t root, int32_t limit, int32_t count) {
    return j::a2urkey(id, root, limit, count);
}

}  // namespace kv::store
