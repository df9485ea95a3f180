// The drawing registry. Its database is taken from the drawing slot at every
// open: the slot is what survives a save under a new database id, so a key
// file of a database that is no longer the slot's is dropped, never written.
#include "drawgen/registry.h"

#include <algorithm>
#include <cstring>

#include "driver_internal.h"
#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "shell/slots.h"

namespace {

constexpr char kRootName[] = "図面ルート";
constexpr int32_t kRootNameBytes = 10;
constexpr int32_t kNameBytes = 40;

BzRegistryState gRegistry{};

// The kernel lets go of its key files itself; only the state is forgotten.
void resetState() { gRegistry = BzRegistryState{}; }
const kv::LibraryResetRegistration kReset("kvdrawgen registry", 6, &resetState);

using kv::drawgen::currentDb;
using kv::drawgen::SelectDb;

// The registry's database now: the recorded slot's, or for a program with
// no slot (tools and tests) the database current when it was set up.
int32_t slotDatabase()
{
    if (gRegistry.slot > 0) return b1SlotDbId(gRegistry.slot);
    return gRegistry.database;
}

const int32_t* variableKey()
{
    static int32_t key[2];
    std::memcpy(key, "ZUMEN   ", 8);
    return key;
}

// Forgets a key file whose database is gone, releasing it only while the
// kernel still holds it for that database.
void dropStale(int32_t oldDb)
{
    if (gRegistry.keyFile > 0) {
        int32_t db = 0, record = 0;
        const int32_t saved = azerr;
        m_k4qkcb(gRegistry.keyFile, &db, &record);
        if (db == oldDb && oldDb != 0) m_k4free0(gRegistry.keyFile);
        azerr = saved;
    }
    gRegistry.keyFile = 0;
    gRegistry.root = 0;
}

// The root the current database already holds; none is made.
bool existingRoot(int32_t* root)
{
    *root = 0;
    if (m_a4vc(1) != 1) return false;
    const int32_t saved = azerr;
    int32_t value = 0, length = 0;
    const int32_t r = m_a4gvlp(1, 0, variableKey(), 2, &value, 1, &length);
    azerr = saved;
    if (r != 0 || length < 1 || value <= 0 || m_a4vc(value) != 1 || m_a4gcc(value) != 2) return false;
    *root = value;
    return true;
}

}  // namespace

extern "C" {

BzRegistryState bzRegistryState(void) { return gRegistry; }

void bzRegistryRoot(int32_t* root)
{
    *root = 0;
    if (m_a4vc(1) != 1) return;
    if (existingRoot(root)) return;
    int32_t made = 0;
    if (m_a4ck(&made) != 0 || made == 0) return;
    m_a4pvlp(1, 0, variableKey(), 2, &made, 1);
    *root = made;
}

int32_t bzOpenKeyFile(int32_t root, int32_t* keyFile, int32_t relation, int32_t backRelation, int32_t keyWords,
                      int32_t entryWords, int32_t nodeWords)
{
    *keyFile = 0;
    if (root <= 0 || m_a4vc(root) != 1) return kv::fail(2);
    int32_t control = m_a4sf1(root, relation);
    const char* mode = "INOUT";
    if (control == 0) {
        if (m_a4ckcb(&control) != 0 || control == 0) return kv::fail(2);
        m_a4l(root, relation, control, backRelation);
        mode = "OUTIN";
    } else if (m_a4vc(control) != 1 || m_a4gcc(control) != 8) {
        return kv::fail(2);
    }
    int32_t id = 0;
    if (m_k4open(&id, control, 0, 0, 0, "DIRECT", mode, keyWords, 1, entryWords, nodeWords) != 0 || id <= 0)
        return kv::fail(2);
    *keyFile = id;
    return 0;
}

int32_t bzRegistryOpen(void)
{
    if (gRegistry.slot == 0 && gRegistry.database == 0) {
        gRegistry.slot = b1CurrentSlot();
        gRegistry.database = gRegistry.slot > 0 ? b1SlotDbId(gRegistry.slot) : currentDb();
    }
    const int32_t db = slotDatabase();
    if (db != gRegistry.database) {
        dropStale(gRegistry.database);
        gRegistry.database = db;
    }
    if (db == 0) {
        bzRegistryClose();
        return kv::fail(2);
    }
    SelectDb select(db);
    if (gRegistry.root == 0) bzRegistryRoot(&gRegistry.root);
    if (gRegistry.root == 0) {
        bzRegistryClose();
        return kv::fail(2);
    }
    int32_t length = 0;
    char name[kRootNameBytes + 1] = {};
    const int32_t saved = azerr;
    m_a5gnamx(gRegistry.root, 1, name, kRootNameBytes, &length);
    azerr = saved;
    if (length == 0) m_a5pnam(gRegistry.root, kRootName, kRootNameBytes);
    if (gRegistry.keyFile == 0 &&
        bzOpenKeyFile(gRegistry.root, &gRegistry.keyFile, 6, 0, kNameBytes / 4, kNameBytes / 4 + 1, 110) != 0) {
        bzRegistryClose();
        return kv::fail(2);
    }
    return 0;
}

int32_t bzRegistryOpenExisting(void)
{
    const int32_t slot = b1CurrentSlot();
    const int32_t db = slot > 0 ? b1SlotDbId(slot) : currentDb();
    if (db == 0) return 0;
    int32_t root = 0;
    {
        SelectDb select(db);
        if (!existingRoot(&root)) return 0;
    }
    return bzRegistryOpen();
}

void bzRegistryClose(void)
{
    if (gRegistry.keyFile > 0) {
        // Written back only into the database the file belongs to.
        if (slotDatabase() == gRegistry.database) {
            SelectDb select(gRegistry.database);
            m_k4clos(gRegistry.keyFile);
        } else {
            dropStale(gRegistry.database);
        }
    }
    gRegistry = BzRegistryState{};
}

int32_t bzFindDrawing(const char* name, int32_t length, int32_t* drawing)
{
    *drawing = 0;
    // A drawing that never registered one has none to find.
    if (gRegistry.keyFile == 0) {
        if (bzRegistryOpenExisting() != 0) return kv::fail(1);
        if (gRegistry.keyFile == 0) return 0;
    }
    if (bzRegistryOpen() != 0) return kv::fail(1);
    int32_t key[kNameBytes / 4 + 1];
    std::memset(key, ' ', kNameBytes);
    key[kNameBytes / 4] = 0;
    if (name && length > 0) std::memcpy(key, name, static_cast<size_t>(std::min(length, kNameBytes)));
    int32_t entry[kNameBytes / 4 + 1] = {};
    const int32_t saved = azerr;
    const int32_t r = m_k4fget(gRegistry.keyFile, key, kNameBytes / 4, entry);
    if (r == 11 || r == 10 || r == 9) {
        azerr = saved;
        return 0;
    }
    if (r != 0) return kv::fail(2);
    *drawing = entry[kNameBytes / 4];
    return 0;
}

int32_t bzRegistryKeyFile(int32_t* keyFile, int32_t* database)
{
    if (keyFile) *keyFile = 0;
    if (database) *database = 0;
    if (gRegistry.keyFile <= 0 || slotDatabase() != gRegistry.database) return 1;
    if (keyFile) *keyFile = gRegistry.keyFile;
    if (database) *database = gRegistry.database;
    return 0;
}

}  // extern "C"
