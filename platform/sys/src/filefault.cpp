// The fault point of the file layer (see filefault.h).
//
// Invariants
//  - The fault is read and spent under one lock, so a counted fault fails
//    exactly one operation even when threads write at once.
//  - Paths are compared as the system resolves them (descriptors through
//    /proc/self/fd, names made absolute), and only while a fault is set.
#include "kvsys/filefault.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>

namespace kvsys {
namespace {

struct FaultState {
    std::mutex lock;
    std::atomic<bool> armed{false};
    FileFault fault;
};

FaultState& faults()
{
    static FaultState s;
    return s;
}

std::string absoluteFolder(const std::string& path)
{
    std::error_code ec;
    std::string full = std::filesystem::weakly_canonical(path, ec).string();
    if (ec || full.empty()) full = path;
    if (full.back() != '/') full += '/';
    return full;
}

std::string pathOfDescriptor(int fd)
{
    char link[40];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(link, ec).string();
    return ec ? std::string() : target;
}

std::string pathOfName(const char* name)
{
    std::error_code ec;
    const std::string full = std::filesystem::weakly_canonical(name ? name : "", ec).string();
    return ec ? std::string(name ? name : "") : full;
}

bool under(const std::string& path, const std::string& folder)
{
    return !path.empty() && path.compare(0, folder.size(), folder) == 0;
}

// Whether this operation fails; the paths are looked up only when needed.
template <class Paths>
bool failsNow(FileOperation op, Paths paths)
{
    FaultState& s = faults();
    if (!s.armed.load(std::memory_order_acquire)) return false;
    std::lock_guard<std::mutex> hold(s.lock);
    FileFault& f = s.fault;
    if (!s.armed.load(std::memory_order_relaxed) || (f.operations & op) == 0) return false;
    if (!f.folder.empty() && !paths(f.folder)) return false;
    if (f.nth > 1) {
        --f.nth;
        return false;
    }
    errno = f.error;
    if (f.nth == 1) s.armed.store(false, std::memory_order_release);
    return true;
}

bool failsOnDescriptor(FileOperation op, int fd)
{
    return failsNow(op, [fd](const std::string& folder) { return under(pathOfDescriptor(fd), folder); });
}

bool failsOnNames(const char* from, const char* to)
{
    return failsNow(kFileRename, [from, to](const std::string& folder) {
        return under(pathOfName(from), folder) || under(pathOfName(to), folder);
    });
}

}  // namespace

void setFileFault(const FileFault& fault)
{
    FaultState& s = faults();
    std::lock_guard<std::mutex> hold(s.lock);
    s.fault = fault;
    if (!s.fault.folder.empty()) s.fault.folder = absoluteFolder(s.fault.folder);
    if (s.fault.nth < 0) s.fault.nth = 0;
    s.armed.store(fault.operations != 0, std::memory_order_release);
}

void clearFileFault()
{
    FaultState& s = faults();
    std::lock_guard<std::mutex> hold(s.lock);
    s.armed.store(false, std::memory_order_release);
    s.fault = FileFault{};
}

ssize_t fileWrite(int fd, const void* data, size_t size)
{
    return failsOnDescriptor(kFileWrite, fd) ? -1 : ::write(fd, data, size);
}

ssize_t fileWriteAt(int fd, const void* data, size_t size, int64_t offset)
{
    return failsOnDescriptor(kFileWrite, fd) ? -1 : ::pwrite(fd, data, size, static_cast<off_t>(offset));
}

int fileSync(int fd) { return failsOnDescriptor(kFileSync, fd) ? -1 : ::fsync(fd); }

int fileRename(const char* from, const char* to) { return failsOnNames(from, to) ? -1 : ::rename(from, to); }

int fileRenameNoReplace(const char* from, const char* to)
{
    return failsOnNames(from, to) ? -1 : ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

}  // namespace kvsys
