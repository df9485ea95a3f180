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
// Changes with every change of the live tables (each writable use counts as
// one): what is worked out from them holds while it stays the same.
uint64_t kindTablesGeneration();
// A file name given with a length (negative: NUL-terminated), trailing
// blanks dropped.
std::string fileNameOf(const char* name, int32_t length);

}  // namespace kv::db
