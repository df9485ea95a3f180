// Test helper of the schedule: a fresh drawing database, current while the
// fixture lives, with the subsystem started, and small builders of
// schedule trees.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/figurewrite.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "hlwa4/relation.h"
#include "kvtest/database.h"
#include "kvtest/fresh.h"
#include "kvtest/tempdir.h"
#include "schedule/records.h"
#include "schedule/start.h"
#include "schedule/taskops.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"

namespace scheduletest {

// The database as slot 1, current, with a temporary folder in dir: what
// the undo log's steps need.
inline void takeSlot(const kvtest::TempDir& dir, int32_t database)
{
    const std::string temp = dir.file("TMP");
    std::filesystem::create_directory(temp);
    const std::string folder = temp + "/";
    b1SetConfigValue("TEMPORARY", 9, folder.data(), static_cast<int32_t>(folder.size()));
    b1SlotTable().slotCount = 1;
    b1SetSlotDb(1, database);
    b1SlotTable().currentSlot = 1;
}
// Drops the slots and the undo log's blocks the slot's steps made.
inline void dropSlot()
{
    undo_off();
    b1ResetSlots();
    undo_on();
    undo_release_state_blocks();
}

class ScheduleDrawing : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        db_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
        kv::schedule::start();
    }
    void TearDown() override
    {
        db_.reset();
        kvtest::Fresh::TearDown();
    }

    // A child of parent named name, with data words when given.
    static int32_t child(int32_t parent, const std::string& name, std::vector<int32_t> words = {})
    {
        int32_t c = 0;
        EXPECT_EQ(ckFindOrAddChild(parent, name.data(), static_cast<int32_t>(name.size()), words.data(),
                                   static_cast<int32_t>(words.size()), &c),
                  0);
        return c;
    }
    // An element record holding a stored line of length 1000 through +5.
    static int32_t lineElement(int32_t* figure)
    {
        std::vector<double> line = {kv::db::makeHeader(kv::db::EC::Line, 6), 0, 0, 0, 1000, 0, 0};
        int32_t f = 0, position = 0;
        EXPECT_EQ(a7WriteFigure(&f, line.data(), 7, &position), 0);
        int32_t e = 0;
        m_a4ck(&e);
        m_a4l(e, kCkRelFigure, f, 0);
        *figure = f;
        return e;
    }
    static std::string name(int32_t record)
    {
        char buffer[256];
        int32_t length = 0;
        ckGetName(record, buffer, 256, &length);
        return std::string(buffer, static_cast<size_t>(length));
    }
    static std::vector<int32_t> related(int32_t record, int32_t relation)
    {
        std::vector<int32_t> out(2000);
        int32_t n = 0, cursor = 0;
        m_a4sf(record, relation, out.data(), 2000, &n, &cursor);
        out.resize(static_cast<size_t>(std::max(n, 0)));
        return out;
    }
    static std::vector<std::string> childNames(int32_t record)
    {
        std::vector<std::string> out;
        for (const int32_t c : related(record, kCkRelChildren)) out.push_back(name(c));
        return out;
    }
    static std::vector<int32_t> data(int32_t record)
    {
        const int32_t d = ckTaskData(record);
        const int32_t n = d ? m_a4gdsz(d) : 0;
        std::vector<int32_t> out(static_cast<size_t>(n));
        int32_t got = 0;
        if (n > 0) m_a4gdn(d, 1, n, out.data(), &got);
        return out;
    }

    // The drawing as slot 1, current, with a temporary folder of the
    // test's own: what the undo log's steps need.
    void useSlot() { takeSlot(dir_, db_->id()); }
    // Drops the slots and the undo log's blocks useSlot's steps made.
    static void releaseSlot() { dropSlot(); }
    // The caption of the last undo step.
    static std::string caption()
    {
        char buffer[100];
        const int32_t n = undo_step_caption(buffer, 100);
        return std::string(buffer, static_cast<size_t>(std::max(n, 0)));
    }

    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> db_;
};

}  // namespace scheduletest
