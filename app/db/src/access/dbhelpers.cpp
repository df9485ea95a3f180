// Small database helpers.
#include "db/dbhelpers.h"
#include "db/delete.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace {

constexpr int32_t kPartDefinition = 16;
constexpr int32_t kPartDatabases = 15;

int32_t gConfigDb = 0;

// Only entity records carry data-side relations; linking anything else
// would stop the kernel.
bool entity(int32_t id) { return kv::db::recordType(id) == 2; }

}  // namespace

extern "C" {

int32_t b4DeleteOne(int32_t record) { return b4DeleteTree(&record, 1); }

int32_t b4PartDefLink(int32_t a, int32_t b)
{
    if (!entity(a) || !entity(b)) return azerr = 1;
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

}  // extern "C"
