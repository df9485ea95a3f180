// Test helper: a fresh drawing database on two files of a test folder, open
// and current while the object lives, its record 1 the work record; closed
// with CANCEL, its key files with it. Several may live at once (a drawing
// and a scratch database); the last one to go releases the kernel's tables.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"

namespace kvtest {

class ScratchDatabase {
public:
    // stem: the two files are stem + ".mst" and stem + ".wrk".
    explicit ScratchDatabase(const std::string& stem)
    {
        if (live()++ == 0) m_a1SetSlotCount(200);
        m_a2sdbver(1);
        int32_t master = 0, work = 0;
        EXPECT_EQ(m_aicopn0((stem + ".mst").c_str(), "OI", "INTO", &master), 0);
        EXPECT_EQ(m_aicopn0((stem + ".wrk").c_str(), "OI", "INTO", &work), 0);
        EXPECT_EQ(m_a2init(&id_, master, work), 0);
        EXPECT_EQ(m_a2open(id_, "M", 0), 0);
        int32_t previous = 0;
        m_a2xvcb(id_, &previous);
        int32_t first = 0;
        EXPECT_EQ(m_a4cwk(&first), 0);
    }
    ~ScratchDatabase()
    {
        m_a4smod(0, 1);
        m_a4aclr();
        int32_t previous = 0;
        m_a2xvcb(id_, &previous);
        m_a4rtrm();
        // Through the record layer, as the program drops a drawing: its key
        // files and schema go with it. Left in the kernel's table they would
        // be swapped out, later, into a drawing given the same number.
        m_a4clos("CANCEL", nullptr, 0, nullptr);
        m_a4term(id_);
        if (--live() > 0) return;
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;
    int32_t id() const { return id_; }

private:
    static int& live()
    {
        static int count = 0;
        return count;
    }
    int32_t id_ = 0;
};

}  // namespace kvtest
