// Record-level database ids, open, close, save and check. The record layer
// adds the work record of a new file, the key files and the schema to the
// database core; a database closed here is current again afterwards.
#include <cstring>
#include <string_view>

#include "hlwa4/database.h"
#include "hlwa4/journal.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "record/internal.h"
#include "store/kernel.h"

namespace kv::recordlayer {
namespace {

using kv::record::dbState;

int32_t current() { return kv::store::cur().id; }

void select(int32_t id) {
    int32_t previous = 0;
    m_a2xvcb(id, &previous);
}

// A database whose open cannot be completed is closed again unwritten; the
// status goes back to the caller.
int32_t openFailed(int32_t code) {
    m_aziout1("A2OPEN ERROR", code);
    m_a2clos(current(), "CANCEL", nullptr, 0, nullptr);
    return kv::fail(code);
}

// Records live in chained cells only (every database this layer creates has
// them); a header naming another cell kind is a damaged file, whose reads
// would otherwise meet the kernel's stop for a caller's misuse.
bool chainedCells() { return kv::store::pool(1, 5) == 2; }

// Forgets the schema of db, closing its key file when asked.
void forgetSchema(int32_t db, bool closeKeyFile) {
    auto& s = dbState();
    if (s.schemaDb != db) return;
    if (closeKeyFile && s.schemaKeyFile != 0) m_k4clos(s.schemaKeyFile);
    s.schemaDb = 0;
    s.schemaKeyFile = 0;
}

}  // namespace
}  // namespace kv::recordlayer

using namespace kv::recordlayer;

KV_BEGIN_C

int32_t m_a4init(int32_t* id, int32_t master, int32_t work) {
    const int32_t st = m_a2init(id, master, work);
    if (st != 0) return st;
    select(*id);
    return 0;
}

int32_t m_a4term(int32_t id) {
    m_k4free(id);
    forgetSchema(id, false);
    return m_a2term(id);
}

void m_a4svcb(int32_t id) { select(id); }

int32_t m_a4qvcb(int32_t* id) { return m_a2qvcb(id); }

int32_t m_a4open(int32_t generation) {
    if (m_a2open(current(), "M", generation) != 0) {
        const int32_t code = azerr;
        m_aziout1("A2OPEN ERROR", code);
        m_aziout1("NOT FIND VER", generation);
        return code;
    }
    if (!chainedCells()) return openFailed(11);
    int32_t latest = 0;
    if (kv::store::a2FindGeneration("ON", &latest) != 0) return openFailed(80);
    if (latest != 0) return 0;
    int32_t work = 0;
    if (m_a4cwk(&work) != 0) return openFailed(3);
    if (work != 1) return openFailed(81);
    return 0;
}

int32_t m_a4opnw(void) {
    const int32_t st = kv::store::a2OpenWork(current());
    if (st == 0) return chainedCells() ? 0 : openFailed(11);
    m_aziout1("A2OPEN ERROR", st);
    // Opening twice or a database without a work file is the caller's error;
    // a work file that does not hold a save of this master is the file's.
    if (st == 1 || st == 4 || st == 10) m_azxxx();
    return st;
}

int32_t m_a4clos(const char* mode, const void* text, int32_t length, int32_t* result) {
    const int32_t db = current();
    const std::string_view m(mode ? mode : "");
    if (m.starts_with("CANCEL")) {
        m_k4free(db);
        if (dbState().schemaDb == db) dbState().schemaKeyFile = 0;
    } else {
        m_k4writ2(db, m.starts_with("OVERC") ? 0 : 1);
    }
    forgetSchema(db, true);
    const int32_t st = m_a2clos(db, mode, text, length, result);
    select(db);
    return st;
}

int32_t m_a4cls2(const char* mode, const void* text, int32_t length, int32_t* result) {
    const int32_t db = current();
    forgetSchema(db, false);
    const int32_t st = m_a2clos(db, mode, text, length, result);
    select(db);
    return st;
}

int32_t m_a4wsav(void) {
    const int32_t db = current();
    m_k4writ2(db, 0);
    m_a2usav(0);
    const int32_t st = m_a2wsav(db);
    m_a2usav(1);
    return st != 0 ? azerr : 0;
}

int32_t m_a4dbchk(void) {
    kv::store::requireCurrent("a4dbchk");
    int32_t code = kv::store::a2FileCheck();
    if (code == 0) code = kv::store::a2FreeListCheck();
    // A damaged store is not saved over the last good work file.
    return code != 0 ? kv::fail(code) : 0;
}

int32_t m_a4hck1(int32_t* newIds, int32_t newCapacity, int32_t* newCount, int32_t* changedIds,
                 int32_t changedCapacity, int32_t* changedCount, int32_t* cursor) {
    kv::store::requireCurrent("a4hck1");
    const auto& check = kv::record::changeCheck();
    const int32_t mark = check.db != 0 && check.db == current() ? check.mark : 0;
    *newCount = 0;
    *changedCount = 0;
    const int32_t st = kv::store::a2ChangeScan(mark, newIds, newCapacity, newCount, changedIds,
                                               changedCapacity, changedCount, cursor);
    return st != 0 ? kv::fail(st) : 0;
}

int32_t m_a4ngdb(int32_t from, int32_t to) { return kv::store::a2CopyDb(from, to); }

int32_t m_a4qver(const char* mode, int32_t* generation) {
    return kv::store::a2FindGeneration(mode, generation);
}

int32_t m_a4qinf(int32_t any1, int32_t* info, int32_t any2, int32_t any3, int32_t* flag) {
    return kv::store::a2KernelInfo(any1, info, any2, any3, flag);
}

KV_END_C
