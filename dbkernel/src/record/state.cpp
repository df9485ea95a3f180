// Process-wide state of the record layer: the link modes, the per-database
// state read from record 1 (named-slot modes) and the change-check mark.
#include <cstring>

#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/variable.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "record/internal.h"
#include "store/kernel.h"

namespace kv::record {

Modes gModes;
DbState gDbState;

ChangeCheck& changeCheck() {
    static ChangeCheck c;
    return c;
}

void stop(const char* name, int32_t code) { kv::store::stop(name, code); }

void dumpPath(int32_t rec) { kv::store::a2ChainDump(rec); }

int32_t gRefusalDepth = 0;

void stopWith(const char* name, int32_t code, int32_t a, int32_t b) {
    if (gRefusalDepth > 0 && modes().strict == 0) {
        // The paths of the first damage only, before it is reported.
        if (kv::store::cur().slot != 0 && kv::store::damageOf(kv::store::cur().slot) == 0) {
            if (a != 0) dumpPath(a);
            if (b != 0) dumpPath(b);
        }
        kv::store::damaged(name, code);
        throw Refusal{code};
    }
    if (a != 0) dumpPath(a);
    if (b != 0) dumpPath(b);
    stop(name, code);
}

namespace {
// "SCHEMER " as the two key words of the variable in record 1.
void schemaKey(int32_t key[2]) { std::memcpy(key, "SCHEMER ", 8); }
}  // namespace

void loadState() {
    DbState& s = dbState();
    const int32_t db = currentDb();
    s.schemaDb = db;
    s.schemaKeyFile = 0;
    // A database without the variable has the plain modes, whatever the
    // database loaded before it had.
    s.slotType2 = 0;
    s.slotSets = 0;
    if (db == 0) return;
    const int32_t saved = azerr;
    if (m_a4vc(1) == 1) {
        int32_t key[2];
        schemaKey(key);
        int32_t value[2] = {0, 0};
        int32_t length = 0;
        if (m_a4gvlp(1, 0, key, 2, value, 2, &length) == 0 && length == 2) {
            uint8_t bytes[4];
            std::memcpy(bytes, &value[1], 4);
            s.slotSets = bytes[2];
            s.slotType2 = bytes[3];
        }
    }
    azerr = saved;
}


}  // namespace kv::record

using namespace kv::record;

KV_BEGIN_C

int32_t m_a4sdmod(int32_t value) {
    modes().strict = value;
    return value;
}

int32_t m_a4gdmod(void) { return modes().strict; }

void m_a4smod(int32_t schemaLookup, int32_t linkMode) {
    modes().schemaLookup = schemaLookup;
    modes().linkMode = linkMode;
}

void m_a4qmod(int32_t* schemaLookup, int32_t* linkMode) {
    *schemaLookup = modes().schemaLookup;
    *linkMode = modes().linkMode;
}

void m_a4rtrm(void) {
    DbState& s = dbState();
    if (s.schemaDb != 0 && s.schemaDb == currentDb()) {
        s.schemaDb = 0;
        s.schemaKeyFile = 0;
    }
}

int32_t m_a4dbg1(int32_t record) { return kv::store::a2ChainDump(record); }

void m_a4hset(void) {
    ChangeCheck& c = changeCheck();
    c.db = currentDb();
    c.mark = 0;
    c.deleted = 0;
    if (kv::store::a2ChangeBase() != 0) c.mark = m_a2qpcn() + 1;
}

void m_a4hflg(int32_t value) {
    ChangeCheck& c = changeCheck();
    if (c.db != 0 && c.db == currentDb()) c.deleted = value;
}

void m_a4hck2(int32_t* flag) {
    const ChangeCheck& c = changeCheck();
    *flag = c.db != 0 && c.db == currentDb() ? c.deleted : -1;
}

KV_END_C
