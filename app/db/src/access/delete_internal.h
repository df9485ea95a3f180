// What the delete's closure stage and its workers share.
#pragma once
#include <cstdint>

namespace kv::db {

// The workers' memory of long link records for one closure, and the words
// they collect: made when the closure starts, forgotten when it ends
// (outside one the workers keep nothing).
class ClosureLists {
public:
    ClosureLists();
    ~ClosureLists();
    ClosureLists(const ClosureLists&) = delete;
    ClosureLists& operator=(const ClosureLists&) = delete;
    // Appends what the workers collected (table 6 lists) to its lists: 0,
    // or 1 when a list refused its words. The end of the closure writes
    // what is left.
    int32_t writeCollected() const;
};

}  // namespace kv::db
