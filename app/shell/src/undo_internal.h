// State shared by the undo journal and its step data.
#pragma once
#include <cstdint>

#include "hlwa4/namedset.h"
#include "shell/undo.h"

namespace kv::shell::undo {

struct Journal {
    int32_t enable = 1;  // 1 recording, 0 off, -1 paused
    int32_t database = 0;
    int32_t target = 0;  // the drawing's database the journal belongs to
    int32_t masterFile = 0, workFile = 0;
    char masterName[260] = {};
    char workName[260] = {};
    int32_t position = 0;
    int32_t open = 0;
    int32_t depth = 0;
    int32_t replaying = 0;
    int32_t watch = 0;
};

Journal& journal();
int32_t& replayedFlag();
int32_t blockTotal();
int32_t blockCount();

// An entry without a kind word (the layer-state journal).
inline constexpr int32_t kNoKind = INT32_MIN;

// Selects a database for a scope and selects the caller's again on every path.
class DbSelected {
public:
    explicit DbSelected(int32_t id) { m_a5xvcb(id, &previous_); }
    ~DbSelected()
    {
        int32_t ignored = 0;
        m_a5xvcb(previous_, &ignored);
    }
    DbSelected(const DbSelected&) = delete;
    DbSelected& operator=(const DbSelected&) = delete;

private:
    int32_t previous_ = 0;
};

class UndoDbSelected : public DbSelected {
public:
    UndoDbSelected() : DbSelected(journal().database) {}
};

}  // namespace kv::shell::undo
