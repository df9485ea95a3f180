// Files by name: delete by pattern, sizes, dates, rename, copy and
// temporary names.
//
// Invariants
//  - A temporary name is only handed out once its file has been created
//    exclusively, so two callers never get the same name.
//  - A copy is written beside its destination and renamed over it, so a
//    failed copy leaves the destination as it was.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "file/filetable.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/status.h"
#include "kvsys/clock.h"
#include "kvsys/filefault.h"
#include "kvsys/path.h"

namespace kv::file {
namespace {

// Bounds a temporary name together with its closing NUL: 259 bytes still pass the test in
// m_aigtmp, 260 do not.
constexpr size_t kMaxPath = 260;

struct Split {
    std::string folder;   // program text up to and including the last separator
    std::string pattern;  // the rest
    // Empty when the path has no folder part; matches then reads the current folder and joinNative
    // adds no separator.
    std::string nativeFolder;
};

// For "C:\DATA\*.DBM" the folder part is the 8 bytes "C:\DATA\" and the pattern is "*.DBM".
// folderPartLength steps over two-byte characters, so a second byte equal to a backslash does not
// split the path.
Split splitPath(std::string_view path) {
    size_t f = folderPartLength(path);
    Split s{std::string(path.substr(0, f)), std::string(path.substr(f)), {}};
    s.nativeFolder = f ? nativeName(s.folder) : std::string();
    return s;
}

// Regular files (and, with folders, also folders) of a folder whose
// program-form names match pattern; native names.
std::vector<std::string> matches(const Split& s, bool withFolders) {
    std::vector<std::string> out;
    // A folder that cannot be opened gives the same empty list as one without a match.
    DIR* dir = ::opendir(s.nativeFolder.empty() ? "." : s.nativeFolder.c_str());
    if (!dir) return out;
    while (dirent* e = ::readdir(dir)) {
        std::string_view native = e->d_name;
        if (native == "." || native == "..") continue;
        // The pattern is program text, so the entry is converted before the comparison; the list
        // keeps the native spelling, which stat and unlink need.
        if (!matchesPattern(s.pattern, kvsys::programPath(native))) continue;
        struct stat st;
        if (::stat(joinNative(s.nativeFolder, native).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode) && !withFolders) continue;
        out.emplace_back(native);
    }
    ::closedir(dir);
    return out;
}

// What a find by name sees: the exact (or case-insensitive) name, or with
// wildcards the first match.
std::optional<struct stat> findFile(const char* name) {
    if (!name || !*name) return std::nullopt;
    struct stat st;
    std::string_view text = name;
    Split s = splitPath(text);
    // Wildcards count only in the last part of the path. The first match is the first in readdir's
    // order, which is not sorted.
    if (hasWildcard(s.pattern)) {
        std::vector<std::string> found = matches(s, true);
        if (found.empty() || ::stat(joinNative(s.nativeFolder, found.front()).c_str(), &st) != 0)
            return std::nullopt;
        return st;
    }
    if (::stat(nativeName(text).c_str(), &st) != 0) return std::nullopt;
    return st;
}

int64_t sizeOf(const struct stat& st) { return S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size); }

// Process id and time only choose where the numbers start, so that processes rarely collide.
// Uniqueness comes from the exclusive create in m_aigtmp, and wrapping past 32 bits is harmless.
uint32_t nextTempNumber() {
    static std::atomic<uint32_t> counter{static_cast<uint32_t>(::getpid()) * 2654435761u +
                                         static_cast<uint32_t>(::time(nullptr))};
    return counter.fetch_add(1);
}

}  // namespace
}  // namespace kv::file

using namespace kv::file;
using kv::fail;

KV_BEGIN_C

KV_EXPORT int32_t m_aicdel(const char* pattern) {
    if (!pattern) return fail(1);
    Split s = splitPath(pattern);
    // The list is complete before the first unlink, so the folder does not change while it is
    // being read.
    std::vector<std::string> found = matches(s, false);
    for (const std::string& native : found) ::unlink(joinNative(s.nativeFolder, native).c_str());
    return found.empty() ? fail(1) : 0;
}

KV_EXPORT int32_t m_aiqfsz(const char* name) {
    std::optional<struct stat> st = findFile(name);
    if (!st) return fail(-1);
    int64_t size = sizeOf(*st);
    // Negative results are kept for failure, so a larger size is cut to the limit: a file of 3 GiB
    // reports 2147483647. m_aiqfsz2 gives the full size.
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

KV_EXPORT int32_t m_aiqfsz2(const char* name, uint32_t* high, uint32_t* low) {
    std::optional<struct stat> st = findFile(name);
    if (!st) return fail(-1);
    // A file of 5 GiB is 0x140000000 bytes and gives high 1 and low 0x40000000. Neither word is
    // written when the file is not found.
    uint64_t size = static_cast<uint64_t>(sizeOf(*st));
    *high = static_cast<uint32_t>(size >> 32);
    *low = static_cast<uint32_t>(size);
    return 0;
}

KV_EXPORT int32_t m_aidate(const char* name, int32_t* date) {
    if (!name) return fail(-1);
    int fd = ::open(nativeName(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(-1);
    struct stat st;
    // The lock is tried without waiting, so a file that another open holds exclusively gives -1
    // instead of a date. Closing the descriptor ends the lock.
    bool ok = lockForSharing(fd, true, false, Sharing{}) && ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!ok) return fail(-1);
    // The date is that of the last modification, in local time; the caller provides three words
    // for year, month and day.
    kvsys::CivilTime local = kvsys::localTime(static_cast<int64_t>(st.st_mtim.tv_sec));
    date[0] = local.year;
    date[1] = local.month;
    date[2] = local.day;
    return 0;
}

KV_EXPORT int32_t m_aifren(const char* oldName, const char* newName) {
    if (!oldName || !newName || kvsys::fileRename(nativeName(oldName).c_str(), nativeName(newName).c_str()) != 0)
        return fail(-1);
    return 0;
}

KV_EXPORT int32_t m_aifcpy(const char* existing, const char* newName, int32_t fail_if_exists) {
    // Failures return 1000 plus a system error code: a missing source is ENOENT, code 2, hence
    // 1002.
    if (!existing || !newName) return fail(1000 + 87);
    std::string from = nativeName(existing);
    std::string to = nativeName(newName);
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail(1000 + systemErrorCode(errno));
    struct stat st;
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(in);
        return fail(1000 + 5);
    }
    struct stat dest;
    if (::stat(to.c_str(), &dest) == 0) {
        // An existing name is refused first (1080) if the caller asked for that. Otherwise a
        // folder or a file without any write bit gives 1005; the test is explicit because a rename
        // does not look at the permissions of the file it replaces.
        int32_t code = fail_if_exists ? 80 : (S_ISDIR(dest.st_mode) || (dest.st_mode & 0222) == 0) ? 5 : 0;
        if (code) {
            ::close(in);
            return fail(1000 + code);
        }
    }
    // The temporary file lies in the destination's folder because neither link nor rename can
    // cross file systems. "/data/A.DBM" gives "/data/.klvcopy-XXXXXX", whose X's mkostemp fills in
    // place.
    size_t slash = to.rfind('/');
    std::string temp = (slash == std::string::npos ? std::string() : to.substr(0, slash + 1)) + ".klvcopy-XXXXXX";
    int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return fail(1000 + systemErrorCode(errno));
    }
    // Holds the first failure; later steps are skipped or leave it alone, so the caller learns the
    // original cause.
    int32_t code = 0;
    std::vector<char> chunk(1 << 16);
    for (;;) {
        int64_t n = readFully(in, chunk.data(), static_cast<int64_t>(chunk.size()));
        if (n < 0) {
            code = systemErrorCode(errno);
            break;
        }
        if (n == 0) break;
        // A write may take only part of the chunk, so the loop goes on from done. A write of 0
        // bytes becomes error 29, or the loop would never end.
        for (int64_t done = 0; done < n && !code;) {
            ssize_t w = kvsys::fileWrite(out, chunk.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) code = w < 0 ? systemErrorCode(errno) : 29;
            else done += w;
        }
        if (code) break;
    }
    ::close(in);
    // mkostemp creates the file for its owner only, so the source's permission bits and times are
    // carried over here.
    if (!code) {
        ::fchmod(out, st.st_mode & 07777);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
        // The copy is on the disk before its name is, and its name after.
        if (kvsys::fileSync(out) != 0) code = systemErrorCode(errno);
    }
    // close can still report a failed write, so it is checked before the copy gets its final name.
    if (::close(out) != 0 && !code) code = systemErrorCode(errno);
    if (!code) {
        // link fails on an existing name, which also covers a destination created since the stat
        // above; rename would replace it. After link the file has two names, and the unlink below
        // removes the temporary one.
        if (fail_if_exists) {
            if (::link(temp.c_str(), to.c_str()) != 0) code = systemErrorCode(errno);
        } else if (kvsys::fileRename(temp.c_str(), to.c_str()) != 0) {
            code = systemErrorCode(errno);
        }
    }
    ::unlink(temp.c_str());
    if (!code && kvsys::fileSyncFolderOf(to.c_str()) != 0) code = systemErrorCode(errno);
    return code ? fail(1000 + code) : 0;
}

KV_EXPORT int32_t m_aigtph(char* buffer, int32_t size, int32_t* length) {
    const char* env = ::getenv("TMPDIR");
    // A relative TMPDIR is ignored, as it would depend on the current folder.
    std::string folder = env && *env == '/' ? env : "/tmp";
    if (folder.back() != '/') folder += '/';
    std::string path = kvsys::programPath(folder);
    if (path.empty()) return fail(2);
    // Here length is the room needed with the NUL, on success the length without it. A path of 10
    // bytes in a buffer of 10 gives status 1 and length 11.
    if (size < 0 || path.size() + 1 > static_cast<size_t>(size)) {
        *length = static_cast<int32_t>(path.size() + 1);
        return fail(1);
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    *length = static_cast<int32_t>(path.size());
    return 0;
}

KV_EXPORT int32_t m_aigtmp(const char* folder, char* name) {
    std::string prefix = folder ? folder : "";
    // Comparing with folderPartLength, not with the last byte, keeps a two-byte character ending
    // in a backslash byte from passing as a separator.
    if (!prefix.empty() && folderPartLength(prefix) != prefix.size()) prefix += '\\';
    std::string nativeFolder = prefix.empty() ? std::string() : nativeName(prefix);
    // As many tries as there are 16-bit numbers, so a full folder ends in status 2 instead of an
    // endless loop.
    for (uint32_t tries = 0; tries < 0x10000; ++tries) {
        uint32_t unique = nextTempNumber() & 0xFFFF;
        if (unique == 0) continue;
        char leaf[16];
        std::snprintf(leaf, sizeof leaf, "KLV%04X.TMP", unique);
        std::string full = prefix + leaf;
        if (full.size() >= kMaxPath) return fail(2);
        // O_EXCL makes the test for the name and its creation one step. The empty file stays
        // behind to reserve the name, and removing it is up to the caller.
        int fd = ::open(joinNative(nativeFolder, leaf).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            std::memcpy(name, full.c_str(), full.size() + 1);
            return 0;
        }
        // Only a taken name is worth another number; other errors end the search.
        if (errno != EEXIST) return fail(2);
    }
    return fail(2);
}

KV_END_C

