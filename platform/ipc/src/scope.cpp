// Registry folder, scope and the registry lock.
//
// Invariants
//  - The folder in use is a real folder (not a link), owned by the effective
//    user, with no access for group or others; otherwise nothing is used.
//  - Shared-memory names always carry the uid; a scope adds a token of its
//    folder so that two scopes never share an object.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "kvipc/lock.h"
#include "kvipc/scope.h"

namespace kvipc {
namespace {

struct ScopeState {
    bool resolved = false;
    std::string folder;  // empty: unusable
    std::string token;   // empty for the user's own runtime folder
};

ScopeState& scope()
{
    static ScopeState state;
    return state;
}

bool isPrivateFolder(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string defaultFolder()
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (xdg && xdg[0] == '/' && isPrivateFolder(xdg)) {
        folder = std::string(xdg) + "/kelvane";
    } else {
        folder = "/tmp/kelvane-" + std::to_string(geteuid());
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return isPrivateFolder(folder) ? folder : std::string{};
}

std::string folderToken(const std::string& folder)
{
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : folder) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

bool plainNameByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

std::string encodeName(std::string_view name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (plainNameByte(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string runtimeFolder()
{
    ScopeState& s = scope();
    if (!s.resolved) {
        s.folder = defaultFolder();
        s.resolved = true;
    }
    return s.folder;
}

bool useScope(const std::string& folder)
{
    if (folder.empty() || folder[0] != '/' || !isPrivateFolder(folder)) return false;
    detail::closeEndpoint();
    ScopeState& s = scope();
    s.folder = folder;
    // The user's own folder named as a scope is no scope: a child handed
    // it must meet its parent's names.
    s.token = folder == defaultFolder() ? std::string{} : folderToken(folder);
    s.resolved = true;
    return true;
}

std::string sharedObjectName(std::string_view name)
{
    runtimeFolder();
    std::string out = "/kv." + std::to_string(geteuid()) + ".";
    if (!scope().token.empty()) out += scope().token + ".";
    return out + encodeName(name);
}

namespace detail {

void touchScope() { scope(); }

std::string registryPath(std::string_view file)
{
    std::string folder = runtimeFolder();
    if (folder.empty()) return {};
    return folder + "/" + std::string(file);
}

RegistryLock::RegistryLock()
{
    std::string path = registryPath("registry.lock");
    if (path.empty()) return;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return;
        }
    }
    fd_ = fd;
}

RegistryLock::~RegistryLock()
{
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

std::int64_t monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void sleepMs(int milliseconds)
{
    timespec ts{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        bool lead = (ca >= 0x81 && ca <= 0x9F) || (ca >= 0xE0 && ca <= 0xFC);
        if (lead) {
            if (ca != cb) return false;
            if (i + 1 < a.size()) {
                ++i;
                if (a[i] != b[i]) return false;
            }
            continue;
        }
        if (lower(ca) != lower(cb)) return false;
    }
    return true;
}

std::string toHex(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

bool fromHex(std::string_view hex, std::string* bytes)
{
    if (hex.size() % 2) return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    bytes->clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        *bytes += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

}  // namespace detail

// ---- named locks ---------------------------------------------------------

NamedLock NamedLock::acquire(std::string_view name, int timeoutMs)
{
    NamedLock lock;
    std::string path = detail::registryPath("lock." + sharedObjectName(name).substr(1));
    if (path.empty()) return lock;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return lock;
    std::int64_t deadline = detail::monotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return lock;
        }
        if (detail::monotonicMs() >= deadline) {
            ::close(fd);
            return lock;
        }
        detail::sleepMs(10);
    }
    lock.fd_ = fd;
    lock.ownerPid_ = getpid();
    return lock;
}

NamedLock::NamedLock(NamedLock&& other) noexcept : fd_(other.fd_), ownerPid_(other.ownerPid_) { other.fd_ = -1; }

NamedLock& NamedLock::operator=(NamedLock&& other) noexcept
{
    if (this != &other) {
        release();
        fd_ = other.fd_;
        ownerPid_ = other.ownerPid_;
        other.fd_ = -1;
    }
    return *this;
}

NamedLock::~NamedLock() { release(); }

void NamedLock::release()
{
    if (fd_ < 0) return;
    // A forked child shares the parent's lock: it only lets go of its copy.
    if (ownerPid_ == getpid()) flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace kvipc
