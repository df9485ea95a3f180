// Test helper: the layer-model drawing of kvtest::LayerDrawing with a
// second database as the exchange scratch database; the drawing is current
// when a test starts.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "kvtest/database.h"
#include "kvtest/layerfixture.h"
#include "qvf/start.h"
#include "qvf/worklists.h"

namespace qvftest {

class ExchangeDrawing : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        drawing_ = current();
        scratch_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("scratch"));
        select(drawing_);
        kv::qvf::setScratchDatabase(scratch_->id());
        kv::qvf::start();
    }
    void TearDown() override
    {
        kv::qvf::setScratchDatabase(0);
        select(scratch_->id());
        // The lists' key files go with their database: left open, the
        // kernel's key-file table fills up over a run of tests.
        for (int32_t list = 1; list <= 5; ++list)
            if (const int32_t id = kv::qvf::listFile(list); id != 0) m_k4clos(id);
        m_k4term(scratch_->id());
        scratch_.reset();
        select(drawing_);
        kvtest::LayerDrawing::TearDown();
    }
    static int32_t current()
    {
        int32_t id = 0;
        m_a2qvcb(&id);
        return id;
    }
    static void select(int32_t db)
    {
        int32_t previous = 0;
        m_a2xvcb(db, &previous);
    }
    int32_t drawing_ = 0;
    std::unique_ptr<kvtest::ScratchDatabase> scratch_;
};

}  // namespace qvftest
