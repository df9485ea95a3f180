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

// lock guards fault. armed is atomic so that operations can pass without locking while no fault is
// set. watch is a borrowed pointer outside the lock; it must outlive its use by running
// operations.
struct FaultState {
    std::mutex lock;
    std::atomic<bool> armed{false};
    FileFault fault;
    std::atomic<FileWatch*> watch{nullptr};
};

FaultState& faults()
{
    static FaultState s;
    return s;
}

// The trailing '/' makes the prefix test in under stop at a component boundary: "/data/" matches
// "/data/x" but not "/database/x". A path that cannot be resolved is used as given.
std::string absoluteFolder(const std::string& path)
{
    std::error_code ec;
    std::string full = std::filesystem::weakly_canonical(path, ec).string();
    if (ec || full.empty()) full = path;
    if (full.back() != '/') full += '/';
    return full;
}

// Empty when the link cannot be read; under then answers false, so a fault limited to a folder
// passes this descriptor by.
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

// folder must end in '/', as absoluteFolder leaves it.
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
    // armed is read again under the lock, because another thread may have spent or cleared the
    // fault since the first look.
    if (!s.armed.load(std::memory_order_relaxed) || (f.operations & op) == 0) return false;
    // Tested before the countdown, so operations outside the folder do not use up nth.
    if (!f.folder.empty() && !paths(f.folder)) return false;
    // With nth 3, two matching operations pass and the third fails. With nth 0 each matching
    // operation fails until the fault is cleared.
    if (f.nth > 1) {
        --f.nth;
        return false;
    }
    // The caller sees -1 with this errno, just as from a failed system call.
    errno = f.error;
    if (f.nth == 1) s.armed.store(false, std::memory_order_release);
    return true;
}

bool failsOnDescriptor(FileOperation op, int fd)
{
    return failsNow(op, [fd](const std::string& folder) { return under(pathOfDescriptor(fd), folder); });
}

// A rename is hit when either its old or its new name lies in the folder.
bool failsOnNames(const char* from, const char* to)
{
    return failsNow(kFileRename, [from, to](const std::string& folder) {
        return under(pathOfName(from), folder) || under(pathOfName(to), folder);
    });
}

FileWatch* watching() { return faults().watch.load(std::memory_order_acquire); }

// The folder part of a file's name, "." when it has none.
std::string folderPart(const char* path)
{
    const std::string name = path ? path : "";
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : name.substr(0, slash);
}

}  // namespace

void setFileFault(const FileFault& fault)
{
    FaultState& s = faults();
    std::lock_guard<std::mutex> hold(s.lock);
    s.fault = fault;
    // Resolved once here, so a relative folder refers to the working directory at the time of
    // setting.
    if (!s.fault.folder.empty()) s.fault.folder = absoluteFolder(s.fault.folder);
    if (s.fault.nth < 0) s.fault.nth = 0;
    // Armed last, after the fault is complete; an empty operation set disarms.
    s.armed.store(fault.operations != 0, std::memory_order_release);
}

void clearFileFault()
{
    FaultState& s = faults();
    std::lock_guard<std::mutex> hold(s.lock);
    s.armed.store(false, std::memory_order_release);
    s.fault = FileFault{};
}

void setFileWatch(FileWatch* watch) { faults().watch.store(watch, std::memory_order_release); }

ssize_t fileWrite(int fd, const void* data, size_t size)
{
    // Comes before the system call, so an injected failure leaves the file untouched.
    if (failsOnDescriptor(kFileWrite, fd)) return -1;
    const ssize_t n = ::write(fd, data, size);
    if (FileWatch* w = watching(); w && n > 0) {
        // Also right under O_APPEND: the position is then the file's end.
        const int saved = errno;
        // The write began at the new position less n: ending at 100 after 40 bytes, it started at
        // 60. On a pipe lseek fails with -1, and the watch is not told.
        const off_t after = ::lseek(fd, 0, SEEK_CUR);
        if (after >= n) w->wrote(fd, int64_t{after} - n, data, static_cast<size_t>(n));
        errno = saved;
    }
    return n;
}

ssize_t fileWriteAt(int fd, const void* data, size_t size, int64_t offset)
{
    if (failsOnDescriptor(kFileWrite, fd)) return -1;
    const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (FileWatch* w = watching(); w && n > 0) w->wrote(fd, offset, data, static_cast<size_t>(n));
    return n;
}

int fileTruncate(int fd, int64_t size)
{
    if (failsOnDescriptor(kFileWrite, fd)) return -1;
    const int r = ::ftruncate(fd, static_cast<off_t>(size));
    if (FileWatch* w = watching(); w && r == 0) w->truncated(fd, size);
    return r;
}

int fileSync(int fd)
{
    if (failsOnDescriptor(kFileSync, fd)) return -1;
    const int r = ::fsync(fd);
    if (FileWatch* w = watching(); w && r == 0) w->synced(fd);
    return r;
}

// Syncs the folder that holds path, which is what makes a created or renamed entry last. The
// folder is opened just for this and closed again.
int fileSyncFolderOf(const char* path)
{
    const std::string folder = folderPart(path);
    // absoluteFolder adds the '/' here as well, so the faulty folder itself matches and not just
    // what lies below it.
    if (failsNow(kFileSync, [&](const std::string& faulty) { return under(absoluteFolder(folder), faulty); }))
        return -1;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int r = ::fsync(fd);
    // close may change errno; the caller must see the one left by fsync.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    if (FileWatch* w = watching(); w && r == 0) w->folderSynced(folder);
    return r;
}

int fileRename(const char* from, const char* to)
{
    if (failsOnNames(from, to)) return -1;
    const int r = ::rename(from, to);
    // The watch hears of a rename only after it succeeded, so a failed one leaves no record.
    if (FileWatch* w = watching(); w && r == 0) w->renamed(from, to);
    return r;
}

int fileRenameNoReplace(const char* from, const char* to)
{
    if (failsOnNames(from, to)) return -1;
    // The kernel checks for an existing target and renames in one step, failing with EEXIST; a
    // separate check beforehand would leave a gap for another process.
    const int r = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    if (FileWatch* w = watching(); w && r == 0) w->renamed(from, to);
    return r;
}

}  // namespace kvsys
