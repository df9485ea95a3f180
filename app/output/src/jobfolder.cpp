/*
 * Makes a directory for one job under a given root, names files inside it and deletes it with its
 * contents when the object is destroyed. An empty path_ means that no folder was made.
 */
#include "output/jobfolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kv::output {
namespace {

std::atomic<int> gCounter{0};

}  // namespace

JobFolder::JobFolder(const std::string& root)
{
    if (root.empty()) return;
    std::string base = root;
    if (base.back() != '/') base += '/';
    const std::string stem = base + "KLVPRT" + std::to_string(::getpid()) + "_";
    // mkdir refuses a name that exists, so no other job's folder is taken over.
    for (int tries = 0; tries < 1000; ++tries) {
        const std::string candidate = stem + std::to_string(gCounter++);
        if (::mkdir(candidate.c_str(), 0700) == 0) {
            path_ = candidate;
            return;
        }
        // Only a name already taken is worth another try; other errors would repeat.
        if (errno != EEXIST) return;
    }
}

JobFolder::~JobFolder()
{
    if (path_.empty()) return;
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string JobFolder::band(int n, const char* kind) const { return path_ + "/tmp" + std::to_string(n) + "." + kind; }

}  // namespace kv::output
