// Small system helpers of the file layer: error codes, share locks, reads
// that fill a whole area, and separators in Shift-JIS paths.
//
// Share locks stand in for the share modes of the original platform:
//  - an open that lets nobody else in holds an exclusive flock;
//  - any other open holds a shared flock;
//  - a writer that lets others read but not write also holds an exclusive
//    open-file-description lock on one byte far beyond any real data, so
//    that two such writers exclude each other while readers still get in.
// Both kinds of lock belong to the open file description, so two opens of
// one file inside this process exclude each other just as two processes do.
// On a file system without locks the open goes ahead unguarded.
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file/filetable.h"
#include "kvsys/path.h"

namespace kv::file {
namespace {
constexpr off_t kWriterLockByte = off_t{1} << 62;
}

int32_t systemErrorCode(int e) {
    switch (e) {
    case ENOSPC:
    case EDQUOT: return 112;  // disk full
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EIO: return 29;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK: return 32;  // sharing violation
    case EEXIST: return 80;
    case EINVAL: return 87;
    case EFBIG: return 223;
    case ENAMETOOLONG: return 206;
    default: return 31;  // general failure
    }
}

bool lockForSharing(int fd, bool /*wantRead*/, bool wantWrite, Sharing sharing) {
    const bool exclusive = !sharing.read && !sharing.write;
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) return errno != EWOULDBLOCK;
    if (exclusive || !wantWrite || sharing.write) return true;
    struct flock fl{};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kWriterLockByte;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno == EAGAIN || errno == EACCES) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return true;
}

int64_t readFully(int fd, char* out, int64_t size) {
    int64_t total = 0;
    while (total < size) {
        ssize_t n = ::read(fd, out + total, static_cast<size_t>(size - total));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        total += n;
    }
    return total;
}

bool refill(int fd, InputBuffer& buffer) {
    int64_t n = readFully(fd, buffer.data, buffer.capacity);
    if (n < 0) return false;
    buffer.count = n;
    buffer.position = 0;
    if (n < buffer.capacity) buffer.endOfFile = -1;
    buffer.data[n] = '\0';
    return true;
}

size_t folderPartLength(std::string_view path) {
    size_t end = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (isLeadByte(c) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/') end = i + 1;
    }
    return end;
}

}  // namespace kv::file

namespace kv::file {
namespace {
size_t charWidth(std::string_view s, size_t i) {
    return isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}
bool sameChar(std::string_view a, size_t i, size_t wa, std::string_view b, size_t j, size_t wb) {
    if (wa != wb) return false;
    if (wa == 2) return a[i] == b[j] && a[i + 1] == b[j + 1];
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    return up(a[i]) == up(b[j]);
}
}  // namespace

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool matchesPattern(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*") pattern = "*";  // the customary "every file"
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        size_t wn = charWidth(name, n);
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pattern.size()) {
            size_t wp = charWidth(pattern, p);
            if ((pattern[p] == '?' && wp == 1) || sameChar(pattern, p, wp, name, n, wn)) {
                p += wp;
                n += wn;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        p = starP;
        starN += charWidth(name, starN);
        n = starN;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::string nativeName(std::string_view programPath) {
    struct stat st;
    std::string native = kvsys::nativePath(programPath);
    if (native.empty() || ::lstat(native.c_str(), &st) == 0) return native;
    std::string found = kvsys::findCaseInsensitive(native);
    if (::lstat(found.c_str(), &st) == 0) return found;
    size_t slash = native.find_last_of('/', native.size() - 2);  // a trailing '/' belongs to the leaf
    if (slash == std::string::npos || slash == 0) return native;
    return kvsys::findCaseInsensitive(native.substr(0, slash)) + native.substr(slash);
}

std::string joinNative(const std::string& folder, std::string_view name) {
    std::string out = folder;
    if (!out.empty() && out.back() != '/') out += '/';
    out.append(name);
    return out;
}

}  // namespace kv::file
