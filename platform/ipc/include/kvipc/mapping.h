// Named file mappings between processes: POSIX shared memory, private to the user.
//
// Invariants
//  - An object is created mode 0600; an existing object not owned by the user
//    or open to others is refused, never used.
//  - Every process that holds a mapping of a name holds a shared lock on its
//    object; the last one to let go removes the name, so an area lives as
//    long as someone uses it, like a mapping of the paging file.
//  - An object that nobody holds any more (its processes died) is taken as
//    new: its contents are cleared before it is handed out.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include "kvipc/api.h"

namespace kvipc {

class KVIPC_API Mapping {
public:
    enum class Disposition { OpenOrCreate, OpenExisting };

    // Maps the named area read-write, bytes long. OpenOrCreate makes it when
    // it does not exist; an existing area shorter than bytes is refused.
    // With bytes 0 and OpenExisting, the whole existing area at its size
    // (refused when nobody holds it, it is empty or above 2^31 bytes).
    // On failure the result is empty and *error (if given) holds an errno
    // value (EACCES for an object that is not private to the user).
    static Mapping open(std::string_view name, std::size_t bytes, Disposition disposition = Disposition::OpenOrCreate,
                        int* error = nullptr);

    Mapping() = default;
    Mapping(Mapping&& other) noexcept;
    Mapping& operator=(Mapping&& other) noexcept;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping();

    explicit operator bool() const { return address_ != nullptr; }
    unsigned char* data() const { return static_cast<unsigned char*>(address_); }
    std::size_t size() const { return size_; }
    // True when this open made the area or found it abandoned: it reads as zeros.
    bool fresh() const { return fresh_; }

    // Backs [offset, offset + bytes) with memory now, so that running out of
    // shared memory is reported here instead of faulting on first touch.
    bool commit(std::size_t offset, std::size_t bytes);

    // Unmaps; the last holder of the name removes it.
    void close();

private:
    void* address_ = nullptr;
    std::size_t size_ = 0;
    std::string objectName_;
    int fd_ = -1;
    int ownerPid_ = 0;
    bool fresh_ = false;
};

}  // namespace kvipc
