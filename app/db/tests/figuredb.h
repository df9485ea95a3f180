// A fresh drawing database for tests of the routines that read stored
// figures: figure records with their class words, data words and links.
#pragma once
#include "dbtest.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"

namespace dbtest {

class FigureDatabase : public ShippedTables {
protected:
    void SetUp() override
    {
        ShippedTables::SetUp();
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        int32_t master = 0, work = 0;
        ASSERT_EQ(m_aicopn0(dir_.file("d.mst").c_str(), "OI", "INTO", &master), 0);
        ASSERT_EQ(m_aicopn0(dir_.file("d.wrk").c_str(), "OI", "INTO", &work), 0);
        ASSERT_EQ(m_a2init(&db_, master, work), 0);
        ASSERT_EQ(m_a2open(db_, "M", 0), 0);
        int32_t previous = 0;
        m_a2xvcb(db_, &previous);
        int32_t first = 0;
        ASSERT_EQ(m_a4cwk(&first), 0);  // record 1 is the work record
    }
    void TearDown() override
    {
        m_a4smod(0, 1);
        m_a4aclr();
        int32_t previous = 0;
        m_a2xvcb(db_, &previous);
        m_a4rtrm();
        m_a2clos(db_, "CANCEL", nullptr, 0, nullptr);
        m_a2term(db_);
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
    }
    // A figure record of the code with its data words.
    static int32_t figure(int32_t code, const std::vector<int32_t>& data = {})
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, 1);
        m_a4pci2(id, code);
        if (!data.empty()) m_a4pdn(id, 1, static_cast<int32_t>(data.size()), data.data());
        return id;
    }
    // A composite figure holding the stream from data word 5.
    static int32_t composite(const Words& stream)
    {
        std::vector<int32_t> data(4 + 2 * stream.size());
        std::memcpy(data.data() + 4, stream.data(), stream.size() * 8);
        return figure(48, data);
    }
    kvtest::TempDir dir_;
    int32_t db_ = 0;
};

}  // namespace dbtest
