// What the delete's closure stage and its workers share.
#pragma once
#include <cstdint>

namespace kv::db {

// The workers' memory of long link records for one closure: made when the
// closure starts, forgotten when it ends (outside one the workers keep
// nothing).
class ClosureLists {
public:
    ClosureLists();
    ~ClosureLists();
    ClosureLists(const ClosureLists&) = delete;
    ClosureLists& operator=(const ClosureLists&) = delete;
};

}  // namespace kv::db
