// Inside the figure store: the live kind tables and their checks.
#pragma once
#include <cstdint>
#include <string>
#include "db/kindtables.h"

namespace kv::db {

// The checks every table set passes before it becomes live.
bool validTables(const ElementKindTables& tables);
// The live tables, writable (the loader and the compiler replace them whole).
ElementKindTables& liveTables();
// A file name given with a length (negative: NUL-terminated), trailing
// blanks dropped.
std::string fileNameOf(const char* name, int32_t length);

}  // namespace kv::db
