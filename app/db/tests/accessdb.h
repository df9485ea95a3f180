// Shared set-up of the database-access tests: a drawing database (current)
// and the session's scratch database, the work buffers, and doubles of the
// shell's services: an undo that keeps restore entries per step and replays
// them newest first, the scratch database id, the open-database list, the
// work lists and the sheet notice.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "db/services.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/database.h"
#include "kvtest/diagnostics.h"
#include "kvtest/tempdir.h"
#include "shell/api.h"

namespace accesstest {

// Undo steps of restore entries. An entry added while a step is open, or
// while a step is replayed, joins that step; undo and redo replay a step's
// entries newest first and keep what they register as the opposite step.
class UndoDouble {
public:
    struct Entry {
        UndoRestoreCallback callback;
        std::vector<int32_t> words;
    };
    using Step = std::vector<Entry>;

    void begin()
    {
        open_ = true;
        recording_.clear();
    }
    void end()
    {
        open_ = false;
        done_.push_back(std::move(recording_));
        undone_.clear();
        recording_.clear();
    }
    void add(UndoRestoreCallback callback, const int32_t* words, int32_t count)
    {
        if (!open_ && !replaying_) return;
        recording_.push_back({callback, std::vector<int32_t>(words, words + count)});
    }
    bool isOpen() const { return open_ && !replaying_; }
    // Replays the newest done step; the statuses of its callbacks.
    std::vector<int32_t> undo() { return replay(done_, undone_); }
    std::vector<int32_t> redo() { return replay(undone_, done_); }
    const std::vector<Step>& done() const { return done_; }
    const Step& lastStep() const { return done_.back(); }

private:
    std::vector<int32_t> replay(std::vector<Step>& from, std::vector<Step>& to)
    {
        std::vector<int32_t> statuses;
        if (from.empty()) return statuses;
        Step step = std::move(from.back());
        from.pop_back();
        replaying_ = true;
        recording_.clear();
        for (auto it = step.rbegin(); it != step.rend(); ++it)
            statuses.push_back(it->callback(it->words.data(), static_cast<int32_t>(it->words.size())));
        replaying_ = false;
        to.push_back(std::move(recording_));
        recording_.clear();
        return statuses;
    }

    bool open_ = false, replaying_ = false;
    Step recording_;
    std::vector<Step> done_, undone_;
};

// What the doubles saw, and what they answer.
struct ShellDouble {
    UndoDouble undo;
    int32_t workDb = 0;
    int32_t firstDb = 0;
    int selectionCleared = 0;
    std::vector<int32_t> sheetNotices;
    std::vector<int32_t> workListIds;
    std::vector<int32_t> scope;   // the first open window's scope
};
inline ShellDouble*& shell()
{
    static ShellDouble* current = nullptr;
    return current;
}

// The shell's doubles: its undo steps are put into the shell's own table
// here, the rest returned for the figure store's.
inline FigureServices shellServices()
{
    ShellApi steps = kv::shell::api();
    steps.undoBegin = [](const char*) {
        shell()->undo.begin();
        return int32_t{0};
    };
    steps.undoAbort = [] { return shell()->undo.end(), int32_t{0}; };
    kv::lateTable<ShellApi>().install(&steps);
    FigureServices s{};
    s.undoEndMerge = [] { shell()->undo.end(); };
    s.undoIsOpen = [] { return int32_t{shell()->undo.isOpen() ? 1 : 0}; };
    s.undoAddRestoreCallback = [](UndoRestoreCallback cb, int32_t, const int32_t* words, int32_t count) {
        shell()->undo.add(cb, words, count);
    };
    s.sessionWorkDb = [] { return shell()->workDb; };
    s.openDbEntry = [](int32_t n) { return n == 1 ? shell()->firstDb : 0; };
    s.workListAppend = [](int32_t kind, const int32_t* ids, int32_t count) {
        if (kind != 10) return int32_t{1};
        shell()->workListIds.insert(shell()->workListIds.end(), ids, ids + count);
        return int32_t{0};
    };
    s.clearSavedSelection = [] { ++shell()->selectionCleared; };
    s.sheetDeleteNotice = [](const int32_t* ids, int32_t count) {
        shell()->sheetNotices.insert(shell()->sheetNotices.end(), ids, ids + count);
    };
    s.winDbScope = [](int32_t, int32_t* values, int32_t* count) {
        *count = static_cast<int32_t>(std::min<size_t>(shell()->scope.size(), 2));
        for (int32_t i = 0; i < *count; ++i) values[i] = shell()->scope[static_cast<size_t>(i)];
    };
    return s;
}

// A drawing database, current, and the scratch database beside it.
class AccessDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        azerr = 0;
        work_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("w"));
        drawing_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
        shell_.workDb = work_->id();
        shell() = &shell_;
        const FigureServices s = shellServices();
        kv::db::setFigureServices(&s);
        makeCurrent(drawing());
    }
    void TearDown() override
    {
        kv::db::setFigureServices(nullptr);
        kv::lateTable<ShellApi>().install(nullptr);
        shell() = nullptr;
        drawing_.reset();
        work_.reset();
    }
    int32_t drawing() const { return drawing_->id(); }
    int32_t scratch() const { return work_->id(); }
    static void makeCurrent(int32_t db)
    {
        int32_t previous = 0;
        m_a2xvcb(db, &previous);
    }
    static int32_t current()
    {
        int32_t db = 0;
        m_a2qvcb(&db);
        return db;
    }
    // An undoable step around f.
    template <class F>
    void step(F f)
    {
        shell_.undo.begin();
        f();
        shell_.undo.end();
    }
    static int32_t record(int32_t type)
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4cinf(type, &id), 0);
        return id;
    }
    // All data words of a record.
    static std::vector<int32_t> data(int32_t id)
    {
        std::vector<int32_t> w(static_cast<size_t>(m_a4gdsz(id)));
        int32_t got = 0;
        if (!w.empty()) m_a4gdn(id, 1, static_cast<int32_t>(w.size()), w.data(), &got);
        return w;
    }

    kvtest::TempDir dir_;
    ShellDouble shell_;
    std::unique_ptr<kvtest::ScratchDatabase> work_, drawing_;
};

using kvtest::captureDiagnostics;

}  // namespace accesstest
