// Drawing databases for the database benchmarks: a scratch folder removed
// at exit, a new database on two files opened as a drawing's is (and
// closed again), and the switch of the current database.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>

#include "db/relations.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"

namespace kvbench {

// The scratch folder, made on first use and removed with what it holds when
// the program ends (by a static's destructor: an exit handler registered
// while the folder's name was being made ran after the name was gone).
inline const std::string& root()
{
    struct Folder {
        std::string path;
        Folder()
        {
            path = (std::filesystem::temp_directory_path() / "kvbench-XXXXXX").string();
            if (!mkdtemp(path.data())) std::abort();
        }
        ~Folder()
        {
            std::error_code e;
            std::filesystem::remove_all(path, e);
        }
    };
    static const Folder folder;
    return folder.path;
}

// The file numbers of the databases openDb opened, by id.
inline std::map<int32_t, std::pair<int32_t, int32_t>>& openFiles()
{
    static std::map<int32_t, std::pair<int32_t, int32_t>> files;
    return files;
}

// A new database on stem.mst / stem.wrk, current, with its work record and
// the delete module's set-up; 0 when refused (nothing is left open).
inline int32_t tryOpenDb(const std::string& stem)
{
    int32_t master = 0, work = 0, id = 0;
    if (m_aicopn0((stem + ".mst").c_str(), "OI", "INTO", &master) != 0) return 0;
    if (m_aicopn0((stem + ".wrk").c_str(), "OI", "INTO", &work) != 0) {
        m_aiccls0(master);
        return 0;
    }
    if (m_a2init(&id, master, work) != 0 || m_a2open(id, "M", 0) != 0) {
        if (id != 0) m_a2term(id);
        m_aiccls0(work);
        m_aiccls0(master);
        return 0;
    }
    openFiles()[id] = {master, work};
    int32_t previous = 0, first = 0;
    m_a2xvcb(id, &previous);
    if (m_a4cwk(&first) != 0) return 0;
    b4DbInit();
    return id;
}

// tryOpenDb, stopping the program when refused.
inline int32_t openDb(const std::string& stem)
{
    const int32_t id = tryOpenDb(stem);
    if (id == 0) std::abort();
    return id;
}

// Closes a database openDb opened, nothing written, and gives back its
// control block and files: the kernel holds 25 databases at a time.
inline void closeDb(int32_t id)
{
    int32_t previous = 0;
    m_a2xvcb(id, &previous);
    m_a4rtrm();
    m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
    m_a2term(id);
    if (const auto it = openFiles().find(id); it != openFiles().end()) {
        m_aiccls0(it->second.second);
        m_aiccls0(it->second.first);
        openFiles().erase(it);
    }
}

inline void use(int32_t db)
{
    int32_t previous = 0;
    m_a2xvcb(db, &previous);
}

}  // namespace kvbench
