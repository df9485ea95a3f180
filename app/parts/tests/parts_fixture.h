// A fresh drawing database current, the parts state at its start.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "kvtest/database.h"
#include "hlwad/stacks.h"
#include "kvtest/fresh.h"
#include <unistd.h>

namespace partstest {

class Drawing : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        stem_ = ::testing::TempDir() + "parts_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        db_ = std::make_unique<kvtest::ScratchDatabase>(stem_);
    }
    void TearDown() override
    {
        kvtest::Fresh::TearDown();
        db_.reset();
        std::remove((stem_ + ".mst").c_str());
        std::remove((stem_ + ".wrk").c_str());
    }
    int32_t db() const { return db_->id(); }

private:
    std::string stem_;
    std::unique_ptr<kvtest::ScratchDatabase> db_;
};

}  // namespace partstest
