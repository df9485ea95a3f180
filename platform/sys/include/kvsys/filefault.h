// The file layer's writes, syncs and renames, with one place where tests make
// them fail as a full disk or a failing device would, and one place where a
// test watches them (to rebuild what a power loss could leave on disk).
//
// Every write, truncation, sync and rename of data the program keeps (the
// system layer's copies, the database kernel's files, drawings and their
// internal files) goes through these routines, so a test sets one fault here
// instead of a counter inside each file layer.
//
// Invariants
//  - Without a fault set, each routine is the system call it names, errno
//    and all.
//  - A failed operation touches nothing: no byte is written, no file synced
//    or renamed; errno holds the fault's error.
//  - A fault with a count fails only that one operation and is spent; one
//    without fails every matching operation until it is cleared.
//  - The watch hears of every operation that succeeded, after it, in the
//    order they ran; it hears nothing of a failed one.
#pragma once
#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "kvsys/api.h"

namespace kvsys {

enum FileOperation : unsigned { kFileWrite = 1u, kFileSync = 2u, kFileRename = 4u };

struct FileFault {
    unsigned operations = kFileWrite;  // the kinds that fail (FileOperation bits)
    std::string folder;                // only files under this folder (either name of a rename); empty: any
    int32_t nth = 0;                   // the nth matching operation from now fails (1 = the next); 0: every one
    int error = ENOSPC;                // errno of the failed operation
};

// Sets the fault, replacing any other; clearFileFault removes it.
KVSYS_API void setFileFault(const FileFault& fault);
KVSYS_API void clearFileFault();

// A fault for the life of a scope.
class ScopedFileFault {
public:
    explicit ScopedFileFault(const FileFault& fault) { setFileFault(fault); }
    ~ScopedFileFault() { clearFileFault(); }
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;
};

// write(2), pwrite(2), ftruncate(2) (a write), fsync(2), rename(2) and
// renameat2(2) with RENAME_NOREPLACE, failing as the fault says.
KVSYS_API ssize_t fileWrite(int fd, const void* data, size_t size);
KVSYS_API ssize_t fileWriteAt(int fd, const void* data, size_t size, int64_t offset);
KVSYS_API int fileTruncate(int fd, int64_t size);
KVSYS_API int fileSync(int fd);
KVSYS_API int fileRename(const char* from, const char* to);
KVSYS_API int fileRenameNoReplace(const char* from, const char* to);

// fsync(2) of the folder that holds `path` (a file's name; "name" alone: the
// current folder): a rename into it survives a power loss only once its
// folder is synced. A sync fault on that folder fails it.
KVSYS_API int fileSyncFolderOf(const char* path);

// What a test puts under the file layer to see what reached the system:
// each call follows a successful operation. A write at the file position
// reports the offset it landed at.
class FileWatch {
public:
    virtual ~FileWatch() = default;
    virtual void wrote(int fd, int64_t offset, const void* data, size_t size) = 0;
    virtual void truncated(int fd, int64_t size) = 0;
    virtual void synced(int fd) = 0;
    virtual void renamed(const char* from, const char* to) = 0;
    virtual void folderSynced(const std::string& folder) = 0;
};

// Sets the watch (null: none); the caller keeps it alive while it is set.
KVSYS_API void setFileWatch(FileWatch* watch);

}  // namespace kvsys
