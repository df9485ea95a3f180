// Named locks between processes of one user (like a named mutex): a lock file
// "lock.<name>" in the registry folder, held with flock. A lock dies with its
// process, so a crashed holder never blocks the others.
#pragma once
#include <string_view>
#include "kvipc/api.h"

namespace kvipc {

class KVIPC_API NamedLock {
public:
    // Takes the lock, waiting at most timeoutMs (0: one try). Empty when it
    // is held elsewhere for longer or the registry is unusable.
    static NamedLock acquire(std::string_view name, int timeoutMs);

    NamedLock() = default;
    NamedLock(NamedLock&& other) noexcept;
    NamedLock& operator=(NamedLock&& other) noexcept;
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;
    ~NamedLock();

    explicit operator bool() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
    int ownerPid_ = 0;
};

}  // namespace kvipc
