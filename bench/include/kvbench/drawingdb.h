// Drawing databases for the database benchmarks: a scratch folder removed
// at exit, a new database on two files opened as a drawing's is, and the
// switch of the current database.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/relations.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"

namespace kvbench {

inline const std::string& root()
{
    static std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] { std::filesystem::remove_all(root()); });
        return pattern;
    }();
    return dir;
}

// A new database on stem.mst / stem.wrk, current, with its work record and
// the delete module's set-up.
inline int32_t openDb(const std::string& stem)
{
    int32_t master = 0, work = 0, id = 0;
    m_aicopn0((stem + ".mst").c_str(), "OI", "INTO", &master);
    m_aicopn0((stem + ".wrk").c_str(), "OI", "INTO", &work);
    if (m_a2init(&id, master, work) != 0 || m_a2open(id, "M", 0) != 0) std::abort();
    int32_t previous = 0, first = 0;
    m_a2xvcb(id, &previous);
    m_a4cwk(&first);
    b4DbInit();
    return id;
}

inline void use(int32_t db)
{
    int32_t previous = 0;
    m_a2xvcb(db, &previous);
}

}  // namespace kvbench
