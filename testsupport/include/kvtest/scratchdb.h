// Test helper: databases of the kernel on private files, opened through the
// record layer and made current, released at the end (the test links the
// kernel, hlwa4). Each reopen closes "TO" a new generation and opens again.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/recordlayer.h"
#include "kvtest/tempdir.h"

namespace kvtest {

class ScratchDatabases {
public:
    struct Db {
        int32_t id = 0, master = 0, work = 0;
        std::string masterPath;
    };

    ScratchDatabases() {
        m_a2sdbver(1);
        m_k4init();
    }
    ~ScratchDatabases() {
        for (const Db& d : dbs_) {
            m_a4svcb(d.id);
            m_a4clos("CANCEL", nullptr, 0, nullptr);
            m_a4term(d.id);
            m_aiccls0(d.master);
            m_aiccls0(d.work);
        }
        m_k4init();
    }
    ScratchDatabases(const ScratchDatabases&) = delete;
    ScratchDatabases& operator=(const ScratchDatabases&) = delete;

    // A new database on stem.mst / stem.wrk, open and current.
    Db open(const std::string& stem) {
        Db d;
        d.masterPath = dir_.file(stem + ".mst");
        m_aicopn0(d.masterPath.c_str(), "OI", "INTO", &d.master);
        m_aicopn0(dir_.file(stem + ".wrk").c_str(), "OI", "INTO", &d.work);
        m_a4init(&d.id, d.master, d.work);
        m_a4open(0);
        dbs_.push_back(d);
        return d;
    }
    // A copy of a shipped database file (name in the private folder) with a
    // new work file beside it, open and current; id 0 when it cannot be opened.
    Db openCopy(const std::string& shipped, const std::string& name) {
        Db d;
        d.masterPath = dir_.file(name);
        std::error_code ec;
        std::filesystem::copy_file(shipped, d.masterPath, ec);
        if (ec || m_aicopn(d.masterPath.c_str(), "I", "INTO", &d.master) != 0) return Db{};
        if (m_aicopn(dir_.file(name + ".WK").c_str(), "OI", "TO", &d.work) != 0 || m_a4init(&d.id, d.master, d.work) != 0 ||
            m_a4open(0) != 0) {
            if (d.id) m_a4term(d.id);
            m_aiccls0(d.master);
            if (d.work) m_aiccls0(d.work);
            return Db{};
        }
        dbs_.push_back(d);
        return d;
    }
    // Writes a new generation of db and opens it again (current afterwards).
    static int32_t reopen(const Db& d) {
        m_a4svcb(d.id);
        int32_t generation = 0;
        if (const int32_t st = m_a4clos("TO", nullptr, 0, &generation); st != 0) return st;
        return m_a4open(0);
    }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::vector<Db> dbs_;
};

}  // namespace kvtest
