/*
 * Builds a database under a temporary name and puts it in place by a rename as the last step.
 * open() makes the ".part" and ".work" files; finish() closes whatever open() got hold of, so it
 * also follows a failed open().
 */
#include "buildsupport/builtdb.h"

#include <filesystem>
#include <iostream>

#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"

namespace fs = std::filesystem;

namespace kv::buildsupport {

// partial_ and work_ are built from output_, so output_ must stay declared before them.
BuiltDatabase::BuiltDatabase(std::string tool, const std::string& output)
    : tool_(std::move(tool)), output_(fs::absolute(output).string()), partial_(output_ + ".part"),
      work_(output_ + ".work")
{
}

bool BuiltDatabase::open()
{
    std::error_code ec;
    fs::remove(partial_, ec);
    fs::remove(work_, ec);
    if (m_aicopn0(partial_.c_str(), "OI", "OVER", &master_) != 0 ||
        m_aicopn0(work_.c_str(), "OI", "OVER", &workFile_) != 0 || m_a4init(&database_, master_, workFile_) != 0 ||
        m_a4open(0) != 0) {
        std::cerr << tool_ << ": the database " << partial_ << " cannot be made\n";
        return false;
    }
    return true;
}

int BuiltDatabase::finish(int status)
{
    if (database_) {
        m_a4svcb(database_);
        int32_t generation = 0;
        if (status == 0 && m_a4clos("TO", nullptr, 0, &generation) != 0) status = 7;
        // Also reached when the keep above fails: status is then 7 and the changes are cancelled.
        if (status != 0) m_a4clos("CANCEL", nullptr, 0, nullptr);
        m_a4term(database_);
        database_ = 0;
    }
    if (master_) m_aiccls0(master_);
    if (workFile_) m_aiccls0(workFile_);
    master_ = workFile_ = 0;
    std::error_code ec;
    fs::remove(work_, ec);
    if (status == 0) {
        fs::rename(partial_, output_, ec);
        if (ec) {
            std::cerr << tool_ << ": cannot rename " << partial_ << "\n";
            status = 8;
        }
    }
    // After a failed rename (8) this drops the new database too.
    if (status != 0) fs::remove(partial_, ec);
    return status;
}

}  // namespace kv::buildsupport
