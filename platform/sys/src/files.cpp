// File and folder helpers.
//
// Invariants
//  - copyFile never truncates or deletes the destination before the complete
//    copy is on disk; its temporary file is created exclusively and removed
//    on every failure path; the copy's name is on disk when it succeeds.
#include "kvsys/files.h"
#include "kvsys/filefault.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kvsys {
namespace {

// Owns one descriptor and closes it on every return path. Copying is disabled because two owners
// would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Closes now and tells whether the close succeeded (a late write error shows here).
    bool close() {
        const int fd = fd_;
        // Cleared before closing, so the destructor does not close the number again, even if this
        // close reports an error.
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Continues after a short write: if 4096 of 10000 bytes are taken, the next round offers the
// remaining 5904. An interrupted write is repeated.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = fileWrite(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies until read reports the end of the file with 0; an empty source succeeds without a write.
bool copyContent(int in, int out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!writeAll(out, buffer, static_cast<size_t>(n))) return false;
    }
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".", so the result can always take a "/name"
// behind it.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

EntryKind entryKind(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        // stat follows links, so it fails on a link whose target is gone. The name is still taken,
        // hence Other and not Missing.
        struct stat link;
        return ::lstat(path.c_str(), &link) == 0 ? EntryKind::Other : EntryKind::Missing;
    }
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    return EntryKind::Other;
}

// No value means the folder could not be opened; an empty list means it holds no entries. The
// order is whatever readdir delivers.
std::optional<std::vector<FolderEntry>> listFolder(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return std::nullopt;
    std::vector<FolderEntry> entries;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        FolderEntry entry;
        entry.name = e->d_name;
        // Some file systems report DT_UNKNOWN, and then lstat decides. Neither way follows links,
        // so a link to a folder is not counted as a folder.
        if (e->d_type == DT_DIR) {
            entry.isFolder = true;
        } else if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            const std::string full = path + "/" + entry.name;
            entry.isFolder = ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return entries;
}

// The process umask narrows the mode. False also when the name already exists or the parent folder
// is missing.
bool createFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool copyFile(const std::string& from, const std::string& to, bool failIfExists) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.ok()) return false;
    struct stat src;
    if (::fstat(in.get(), &src) != 0 || !S_ISREG(src.st_mode)) return false;

    struct stat dst;
    // lstat looks at the destination name itself, so a link there is replaced and its target left
    // alone.
    if (::lstat(to.c_str(), &dst) == 0) {
        if (failIfExists) return false;
        if (S_ISDIR(dst.st_mode)) return false;
        if ((dst.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;  // read-only
        // Same device and inode means both names are one file, for example through a hard link.
        if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return false;  // itself
    }

    // Placed in the destination's folder because rename cannot cross file systems.
    std::string temp = folderOf(to) + "/.kvcopy-XXXXXX";
    Fd out(::mkostemp(temp.data(), O_CLOEXEC));
    if (!out.ok()) return false;
    bool ok = copyContent(in.get(), out.get());
    // mkostemp creates the file with mode 0600, so the source's permission bits are set
    // explicitly.
    ok = ok && ::fchmod(out.get(), src.st_mode & 07777) == 0;
    const timespec times[2] = {src.st_atim, src.st_mtim};
    // Set after the content, since each write would change the modification time again.
    ok = ok && ::futimens(out.get(), times) == 0;
    // Must come before the rename; otherwise a power loss could leave the new name on incomplete
    // data.
    ok = ok && fileSync(out.get()) == 0;
    // close stands first so that it runs even when an earlier step failed.
    ok = out.close() && ok;
    if (ok) {
        // The new name lasts through a power loss once its folder is synced.
        if (failIfExists) {
            // Never replace a file that appeared meanwhile.
            if (fileRenameNoReplace(temp.c_str(), to.c_str()) == 0) return fileSyncFolderOf(to.c_str()) == 0;
            // Without support for the no-replace flag, link does the same job: it fails if the
            // name exists. The temporary name is then dropped below, leaving the new one.
            ok = (errno == EINVAL || errno == ENOSYS) && ::link(temp.c_str(), to.c_str()) == 0;
        } else {
            ok = fileRename(temp.c_str(), to.c_str()) == 0;
            if (ok) return fileSyncFolderOf(to.c_str()) == 0;
        }
    }
    ::unlink(temp.c_str());
    return ok && fileSyncFolderOf(to.c_str()) == 0;
}

}  // namespace kvsys
