// Named mappings on POSIX shared memory. Opening and closing run under the
// registry lock, so that "nobody else holds it" is decided without a race
// against another process opening the same name.
#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "kvipc/mapping.h"
#include "kvipc/scope.h"

namespace kvipc {
namespace {

bool privateToUser(const struct stat& st) { return st.st_uid == geteuid() && (st.st_mode & 077) == 0; }

// The name still names the object behind fd.
bool nameRefersTo(const std::string& objectName, int fd)
{
    int other = shm_open(objectName.c_str(), O_RDONLY, 0);
    if (other < 0) return false;
    struct stat a {
    }, b{};
    bool same = fstat(fd, &a) == 0 && fstat(other, &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev;
    ::close(other);
    return same;
}

}  // namespace

Mapping Mapping::open(std::string_view name, std::size_t bytes, Disposition disposition, int* error)
{
    Mapping m;
    auto failWith = [&](int code) {
        if (error) *error = code;
        return Mapping{};
    };
    // No size: the whole of an existing area, as its maker sized it.
    const bool whole = bytes == 0;
    if (name.empty() || (whole && disposition != Disposition::OpenExisting)) return failWith(EINVAL);
    detail::RegistryLock registry;
    if (!registry.ok()) return failWith(EACCES);
    std::string objectName = sharedObjectName(name);
    if (objectName.size() > 255) return failWith(ENAMETOOLONG);

    bool created = false;
    int fd = -1;
    if (disposition == Disposition::OpenOrCreate) {
        fd = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            created = true;
            fchmod(fd, 0600);  // exactly 0600 whatever the umask
        } else if (errno != EEXIST) {
            return failWith(errno);
        }
    }
    if (fd < 0) {
        fd = shm_open(objectName.c_str(), O_RDWR, 0);
        if (fd < 0) return failWith(errno);
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !privateToUser(st)) {
        ::close(fd);
        return failWith(EACCES);
    }
    bool fresh = created;
    if (whole) {
        // An area nobody holds is abandoned, and one of no size or past
        // 2^31 bytes is not an area a client made for a request.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 || st.st_size <= 0 || st.st_size > (off_t{1} << 31)) {
            ::close(fd);
            return failWith(EINVAL);
        }
        bytes = static_cast<std::size_t>(st.st_size);
    } else if (!created && flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Nobody holds it: what is left belongs to processes that died.
        if (ftruncate(fd, 0) != 0) {
            ::close(fd);
            return failWith(errno);
        }
        st.st_size = 0;
        fresh = true;
    }
    if (fresh) {
        if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
            int code = errno;
            if (created) shm_unlink(objectName.c_str());
            ::close(fd);
            return failWith(code);
        }
    } else if (static_cast<std::size_t>(st.st_size) < bytes) {
        ::close(fd);
        return failWith(EINVAL);
    }
    if (flock(fd, LOCK_SH) != 0) {
        int code = errno;
        if (created) shm_unlink(objectName.c_str());
        ::close(fd);
        return failWith(code);
    }
    void* address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED) {
        int code = errno;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) shm_unlink(objectName.c_str());
        ::close(fd);
        return failWith(code);
    }
    m.address_ = address;
    m.size_ = bytes;
    m.objectName_ = objectName;
    m.fd_ = fd;
    m.ownerPid_ = getpid();
    m.fresh_ = fresh;
    return m;
}

Mapping::Mapping(Mapping&& other) noexcept
    : address_(other.address_),
      size_(other.size_),
      objectName_(std::move(other.objectName_)),
      fd_(other.fd_),
      ownerPid_(other.ownerPid_),
      fresh_(other.fresh_)
{
    other.address_ = nullptr;
    other.fd_ = -1;
}

Mapping& Mapping::operator=(Mapping&& other) noexcept
{
    if (this != &other) {
        close();
        address_ = other.address_;
        size_ = other.size_;
        objectName_ = std::move(other.objectName_);
        fd_ = other.fd_;
        ownerPid_ = other.ownerPid_;
        fresh_ = other.fresh_;
        other.address_ = nullptr;
        other.fd_ = -1;
    }
    return *this;
}

Mapping::~Mapping() { close(); }

bool Mapping::commit(std::size_t offset, std::size_t bytes)
{
    if (!address_ || offset > size_ || bytes > size_ - offset) return false;
    if (bytes == 0) return true;
    return posix_fallocate(fd_, static_cast<off_t>(offset), static_cast<off_t>(bytes)) == 0;
}

void Mapping::close()
{
    if (!address_) return;
    munmap(address_, size_);
    address_ = nullptr;
    if (ownerPid_ == getpid()) {
        // A forked child shares its parent's lock and must not decide for it.
        detail::RegistryLock registry;
        if (registry.ok() && flock(fd_, LOCK_EX | LOCK_NB) == 0 && nameRefersTo(objectName_, fd_)) {
            shm_unlink(objectName_.c_str());  // we were the last holder
        }
    }
    ::close(fd_);
    fd_ = -1;
}

}  // namespace kvipc
