// A fresh drawing database for tests of the routines that read stored
// figures: figure records with their class words, data words and links.
#pragma once
#include <memory>

#include "dbtest.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/database.h"

namespace dbtest {

class FigureDatabase : public ShippedTables {
protected:
    void SetUp() override
    {
        ShippedTables::SetUp();
        db_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
    }
    void TearDown() override { db_.reset(); }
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
    std::unique_ptr<kvtest::ScratchDatabase> db_;
};

}  // namespace dbtest
