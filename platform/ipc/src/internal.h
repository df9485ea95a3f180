// Shared pieces of the process layer's sources.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kvipc::detail {

// Holds the registry lock ("registry.lock", flock exclusive) for its lifetime.
// ok() is false when the registry folder is unusable.
class RegistryLock {
public:
    RegistryLock();
    ~RegistryLock();
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;
    bool ok() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Makes sure the scope state exists (without resolving the folder), so that
// statics created afterwards are destroyed before it.
void touchScope();

// Path of a file in the registry folder ("" when the folder is unusable).
std::string registryPath(std::string_view file);

// Closes this process's endpoint and removes its registry files (moving to
// another scope).
void closeEndpoint();

// Monotonic milliseconds.
std::int64_t monotonicMs();
void sleepMs(int milliseconds);

// Shift-JIS aware comparison ignoring ASCII case: the trail byte of a
// double-byte character is compared as it is.
bool equalNoCase(std::string_view a, std::string_view b);

std::string toHex(std::string_view bytes);
bool fromHex(std::string_view hex, std::string* bytes);

}  // namespace kvipc::detail
