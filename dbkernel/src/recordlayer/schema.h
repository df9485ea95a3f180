// The schema of the current database as the named sets use it.
#pragma once
#include <cstdint>

namespace kv::recordlayer {
// Key file id of the current database's schema, loaded first (created when
// missing if create); 0 when the database has none.
int32_t schemaFile(bool create);
}  // namespace kv::recordlayer
