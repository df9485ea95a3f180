// The library's database made current for one operation, the stub mode and
// the figure store's read frame cleared; all three given back at the end.
#pragma once
#include <cstdint>

#include "db/readsettings.h"
#include "db/setcopy.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"

namespace kv::materials {

class TexScope {
public:
    explicit TexScope(int32_t db)
    {
        m_a2qvcb(&db_);
        if (db != 0 && db != db_) {
            int32_t previous = 0;
            m_a5xvcb(db, &previous);
        }
        stub_ = b4StubGetMode();
        b4StubSetMode(0);
        a7GetReadFrame(&frame_, &attr_);
        a7SetReadFrame(0, attr_);
    }
    ~TexScope()
    {
        a7SetReadFrame(frame_, attr_);
        b4StubSetMode(stub_);
        int32_t now = 0;
        m_a2qvcb(&now);
        if (db_ != 0 && now != db_) {
            int32_t previous = 0;
            m_a5xvcb(db_, &previous);
        }
    }
    TexScope(const TexScope&) = delete;
    TexScope& operator=(const TexScope&) = delete;

private:
    int32_t db_ = 0, stub_ = 0, frame_ = 0, attr_ = 0;
};

}  // namespace kv::materials
