// Small database helpers.
#include <algorithm>

#include "db/dbhelpers.h"
#include "db/delete.h"
#include "db/services.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace {

constexpr int32_t kPartDefinition = 16;
constexpr int32_t kPartDatabases = 15;

// Reads 0 until b0ConfigDbSet stores a value, which is kept unchecked.
int32_t gConfigDb = 0;

// Only entity records carry data-side relations; linking anything else
// would stop the kernel.
bool entity(int32_t id) { return kv::db::recordType(id) == 2; }

}  // namespace

namespace kv::db {

std::string recordName(int32_t record, int32_t room)
{
    // The size is raised to at least 0 because a negative room cast to size_t would ask for a huge
    // buffer.
    std::string name(static_cast<size_t>(std::max(room, 0)), '\0');
    if (room < 1 || !validRecord(record)) return {};
    int32_t length = 0;
    // The status is put back after the read, so fetching a name never disturbs an error the caller
    // has yet to look at.
    const int32_t saved = azerr;
    m_a5gnam(record, name.data(), room, &length);
    azerr = saved;
    // With room 8, a reported length of 12 is cut to 8 and -1 becomes 0.
    name.resize(static_cast<size_t>(std::clamp(length, 0, room)));
    return name;
}

}  // namespace kv::db

extern "C" {

int32_t b4DeleteOne(int32_t record) { return b4DeleteTree(&record, 1); }

int32_t b4PartDefLink(int32_t a, int32_t b)
{
    if (!entity(a) || !entity(b)) return azerr = 1;
    // Direction matters: a holds b under 16 and b holds a under 15, so unlinking needs the same
    // argument order.
    m_a4l(a, kPartDefinition, b, kPartDatabases);
    m_a4psof2(a, kPartDefinition);
    return 0;
}

int32_t b4PartDefUnlink(int32_t a, int32_t b)
{
    if (!entity(a) || !entity(b)) return azerr = 1;
    m_a4d(a, kPartDefinition, b, kPartDatabases);
    return 0;
}

int32_t b4PartDefList(int32_t a, int32_t* ids, int32_t size, int32_t* count, int32_t* cursor)
{
    *count = 0;
    // A refused call zeroes the cursor too, so a caller looping until it is 0 stops.
    if (!entity(a) || size < 1) {
        *cursor = 0;
        return azerr = 1;
    }
    m_a4sf(a, kPartDefinition, ids, size, count, cursor);
    return 0;
}

void b0ConfigDbSet(int32_t db) { gConfigDb = db; }
int32_t b0ConfigDbGet(void) { return gConfigDb; }
void b0SessionHook(void) {}
void b0ReleaseImageLists(void) { kv::db::serviceReleaseAttributeImageLists(); }

}  // extern "C"
