// The schema of a database: the key file of its named sets, whose control
// block record and the two named-slot modes live in the variable "SCHEMER "
// of record 1: [control-block record, bytes {3, 0, sets mode, type-2 mode}].
//
// Invariants
//  - At most one database's schema is loaded; its key file id is 0 when that
//    database has no schema (or it was only read for its modes).
//  - A key file still open for the schema record is found again, never
//    opened twice.
#include "recordlayer/schema.h"

#include <cstring>

#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/variable.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "record/internal.h"
#include "store/kernel.h"

namespace kv::recordlayer {
namespace {

using kv::record::dbState;

constexpr int32_t kSchemaKeyWords = 3;
constexpr int32_t kSchemaEntryWords = 4;

struct SchemaKey {
    int32_t words[2];
    SchemaKey() { std::memcpy(words, "SCHEMER ", 8); }
};

[[noreturn]] void schemaFailed() {
    m_azext3("a4rint", 1);
    m_azxxx();
}

// The variable's two words; false when record 1 has none.
bool readSchemer(int32_t value[2]) {
    if (m_a4vc(1) != 1) return false;
    const int32_t saved = azerr;
    int32_t length = 0;
    const SchemaKey key;
    const bool found = m_a4gvlp(1, 0, key.words, 2, value, 2, &length) != 1 && length >= 1;
    azerr = saved;
    return found;
}

int32_t modeByte(int32_t word, int32_t byte) {
    uint8_t bytes[4];
    std::memcpy(bytes, &word, 4);
    return bytes[byte];
}
int32_t withModeByte(int32_t word, int32_t byte, int32_t value) {
    uint8_t bytes[4];
    std::memcpy(bytes, &word, 4);
    bytes[byte] = static_cast<uint8_t>(value);
    std::memcpy(&word, bytes, 4);
    return word;
}

// The named sets read and write entries of this shape in buffers of their
// own size: a damaged database may name a key file of any other.
bool schemaShaped(int32_t id) {
    int32_t keyWords = 0, keyType = 0, entryLength = 0;
    m_k4qsiz(id, &keyWords, &keyType, &entryLength);
    return keyWords == kSchemaKeyWords && keyType == 1 && entryLength == kSchemaEntryWords;
}

void load(int32_t mode) {
    auto& s = dbState();
    const int32_t db = kv::record::currentDb();
    if (s.schemaDb == db && s.schemaKeyFile != 0) return;
    if (s.schemaDb != db) {
        // Another database's modes are not this one's: one without the
        // variable has the plain modes (and a new schema stores those).
        s.slotType2 = 0;
        s.slotSets = 0;
    }
    s.schemaDb = db;
    s.schemaKeyFile = 0;
    if (db == 0) return;
    int32_t value[2] = {0, 0};
    const char* openMode = "INOUT";
    if (readSchemer(value)) {
        s.slotSets = modeByte(value[1], 2);
        s.slotType2 = modeByte(value[1], 3);
        int32_t open = 0;
        m_k4qkid(db, value[0], &open);
        if (open != 0) {
            if (schemaShaped(open)) s.schemaKeyFile = open;
            else kv::store::damaged("a4rint", 1);
            return;
        }
    } else {
        if (mode == 2) return;
        if (m_a4ckcb(&value[0]) != 0) schemaFailed();
        int32_t word = 0;
        word = withModeByte(word, 0, kSchemaKeyWords);
        word = withModeByte(word, 2, s.slotSets);
        word = withModeByte(word, 3, s.slotType2);
        value[1] = word;
        const SchemaKey key;
        m_a4pvlp(1, 0, key.words, 2, value, 2);
        openMode = "OUTIN";
    }
    int32_t id = 0;
    if (m_k4open(&id, value[0], 0, 0, 0, "DIRECT", openMode, kSchemaKeyWords, 1, kSchemaEntryWords, 40) != 0) {
        // The key file the database names does not open: the database is
        // damaged and has no schema. Only a new key file that cannot be
        // made in a sound database stops.
        if (openMode[0] == 'I' || kv::store::damageOf(kv::store::cur().slot) != 0) {
            kv::store::damaged("a4rint", 1);
            return;
        }
        schemaFailed();
    }
    if (!schemaShaped(id)) {
        m_k4clos(id);
        kv::store::damaged("a4rint", 1);
        return;
    }
    s.schemaKeyFile = id;
}

// Stores a named-slot mode (byte 3: type 2, byte 2: sets).
void setMode(int32_t byte, int32_t value) {
    load(3);
    auto& s = dbState();
    int32_t& current = byte == 3 ? s.slotType2 : s.slotSets;
    if (value == current) return;
    current = value;
    int32_t stored[2] = {0, 0};
    if (!readSchemer(stored)) return;
    stored[1] = withModeByte(stored[1], byte, value & 0xFF);
    const SchemaKey key;
    m_a4pvlp(1, 0, key.words, 2, stored, 2);
}

}  // namespace

int32_t schemaFile(bool create) {
    load(create ? 3 : 2);
    return dbState().schemaKeyFile;
}

}  // namespace kv::recordlayer

using namespace kv::recordlayer;

KV_BEGIN_C

void m_a4rint0(int32_t mode) { load(mode); }
void m_a4set(void) { load(2); }
void m_a4setc(void) { load(3); }
void m_a4srmod(int32_t value) { setMode(3, value); }
void m_a4srmods(int32_t value) { setMode(2, value); }

int32_t m_a4qrmod(void) {
    load(3);
    return kv::record::dbState().slotType2;
}

int32_t m_a4qrmods(void) {
    load(3);
    return kv::record::dbState().slotSets;
}

KV_END_C
