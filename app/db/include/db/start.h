// The start routine of the database access: installs what kvdb answers in
// its own figure store's table.
#pragma once

namespace kv::db {

// Binds the record-tree delete and the copy session's marked owner, which
// the figure store reaches through its table (tests put doubles there), and
// the command language's queue of command text.
void start();

}  // namespace kv::db
