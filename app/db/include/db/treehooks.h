// The figure store reaches the record trees' delete and the copy session
// through this seam, so that tests can keep replaced records or give
// copies no copy session made; its defaults are the database access's own
// routines (db/delete.h, db/copyqueue.h).
#pragma once
#include <cstdint>

namespace kv::db {

struct DbTreeHooks {
    // Deletes the records and everything they own; 0, or 1-3 the failing
    // stage (b4DeleteTree).
    int32_t (*deleteTree)(const int32_t* ids, int32_t n);
    // The copy of a record in the running copy session, 0 when it is not
    // copied (b4MarkedOwner).
    int32_t (*markedOwner)(int32_t record);
};

const DbTreeHooks& treeHooks();
// Null entries keep the real routines; nullptr puts them all back (the
// library's reset does).
void setTreeHooks(const DbTreeHooks* hooks);

}  // namespace kv::db
