// Undoable operations on a kernel database: nesting, ends, merging, abort,
// clear, switching the journal, undo and redo.
#include <map>
#include <random>

#include "undo_fixture.h"

namespace kvshell_undo_ops_test {

using namespace kvshell_undo_test;

// The inner begin and end split the operation into three sub-records: before, inside and after the
// inner level. Each gets its own value of r and its own mark, so the replay order can be read from
// the log.
TEST_F(UndoTest, NestedOnceGivesOneCompoundStepReplayedInOrder)
{
    int32_t r = create(1);
    ASSERT_EQ(undo_begin("outer"), 0);
    set(r, 2), mark(1);
    ASSERT_EQ(undo_begin("inner"), 0);
    EXPECT_EQ(undo_depth(), 2);
    set(r, 3), mark(2);
    ASSERT_EQ(undo_end_plain(), 0);
    set(r, 4), mark(3);
    ASSERT_EQ(undo_end_plain(), 0);
    EXPECT_EQ(undo_depth(), 0);

    const int32_t step = position();
    // Word 3 of a compound step names the sub-record a replay starts from: the last one while the
    // step is done, the first one once it is undone. Word 2 of a sub-record links to the one
    // before it, and 0 ends the chain.
    const int32_t last = w(step, 3);
    ASSERT_NE(last, 0) << "compound";
    const int32_t middle = w(last, 2), first = w(middle, 2);
    EXPECT_EQ(w(first, 2), 0);
    // In a sub-record, word 3 holds the nesting level negated, so outer, inner, outer reads -1,
    // -2, -1.
    EXPECT_EQ(std::vector<int32_t>({w(first, 3), w(middle, 3), w(last, 3)}), std::vector<int32_t>({-1, -2, -1}));
    // Word 9 is the caption length, 5 for "outer"; the inner caption leaves no trace in the step.
    EXPECT_EQ(w(step, 9), 5);
    int32_t canUndo = 0, canRedo = 0;
    undo_state(&canUndo, &canRedo);
    EXPECT_EQ(canUndo, 1);
    EXPECT_EQ(canRedo, 0);

    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(get(r), 1);
    EXPECT_EQ(log().lines, std::vector<std::string>({"window 1 3", "window 1 2", "window 1 1"}));
    // The same record stays the current one after an undo, with its sign turned to say that it
    // waits for a redo.
    EXPECT_EQ(position(), -step);
    EXPECT_EQ(w(step, 3), first) << "redo starts from the first sub-step";
    log().lines.clear();
    ASSERT_EQ(undo_forward(1), 0);
    EXPECT_EQ(get(r), 4);
    EXPECT_EQ(log().lines, std::vector<std::string>({"window 0 1", "window 0 2", "window 0 3"}));
    EXPECT_EQ(position(), step);
    EXPECT_EQ(w(step, 3), last);
    EXPECT_GT(log().redraws, 0) << "a replayed window journal redraws";
}

// An empty end caption keeps the one given at begin. The nested cases take another path, since the
// step is then a compound record that has to copy its caption from the first sub-record.
TEST_F(UndoTest, EndCaptionsKeepReplaceOrCopyTheFirst)
{
    const std::string longCaption(450, 'x');
    struct Case {
        const char* name;
        bool nested;
        std::string begin, end, expected;
    } cases[] = {
        {"empty keeps", false, "move", "", "move"},
        {"given replaces", false, "move", "copy", "copy"},
        {"compound copies first", true, "move", "", "move"},
        {"compound cut to 400", true, longCaption, "", std::string(400, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(undo_begin(c.begin.c_str()), 0);
        if (c.nested) {
            // The empty inner level is enough to make the step compound; nothing needs to change
            // in it.
            ASSERT_EQ(undo_begin("inner"), 0);
            ASSERT_EQ(undo_end_plain(), 0);
        }
        ASSERT_EQ(undo_end(c.end.c_str()), 0);
        std::vector<int32_t> all = words(position());
        ASSERT_GE(all.size(), 9u);
        // Index 8 is word 9, the length in bytes, and the text follows packed into the words from
        // index 9 on. The long caption of 450 bytes must come back as 400.
        EXPECT_EQ(all[8], int32_t(c.expected.size()));
        std::string text(reinterpret_cast<const char*>(all.data() + 9), c.expected.size());
        EXPECT_EQ(text, c.expected);
    }
}

// r goes from 0 to 1 in the first operation and to 2 in the second, so one undo shows whether they
// merged: it gives 0 for a joined step and 1 for two separate steps.
TEST_F(UndoTest, MergeJoinsOnlyEqualCaptionsAtTheOuterLevel)
{
    const std::string a400 = std::string(400, 'a');
    struct Case {
        const char* name;
        std::string first, second;
        int32_t undoFirst;  // undo before the second operation
        bool nestedSecond;
        int32_t steps;  // steps in the history afterwards
    } cases[] = {
        {"same caption", "move", "move", 0, false, 1},
        {"different caption", "move", "copy", 0, false, 2},
        {"same first 400 bytes", a400 + "1", a400 + "2", 0, false, 1},
        {"after every step undone", "move", "move", 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the steps of the case before, which would otherwise be counted and could be merged
        // into.
        undo_clear();
        const int32_t r = create(0);
        ASSERT_EQ(undo_begin(c.first.c_str()), 0);
        set(r, 1);
        ASSERT_EQ(undo_end_plain(), 0);
        // With the first step undone there is no done step to join, so the second operation stands
        // alone and the count is still 1.
        if (c.undoFirst) {
            ASSERT_EQ(undo_back(1), 0);
        }
        ASSERT_EQ(undo_begin(c.second.c_str()), 0);
        set(r, 2);
        ASSERT_EQ(undo_end_merge(), 0);
        int32_t steps = 0;
        // Follows the back links in word 2 until 0. A negative position, meaning that nothing is
        // done, ends the loop at once.
        for (int32_t s = position(); s > 0; s = w(s, 2)) ++steps;
        EXPECT_EQ(steps, c.steps);
        ASSERT_EQ(undo_back(1), 0);
        EXPECT_EQ(get(r), c.steps == 1 ? 0 : 1);
        ASSERT_EQ(undo_forward(1), 0);
        EXPECT_EQ(get(r), 2);
    }
}

// All captions are equal here, so the depth alone decides: the first merging end closes level 2
// and must leave level 1 open, and the second one closes the operation.
TEST_F(UndoTest, MergeAtDepthTwoEndsOnlyTheInnerLevel)
{
    ASSERT_EQ(undo_begin("move"), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    ASSERT_EQ(undo_begin("move"), 0);
    ASSERT_EQ(undo_begin("move"), 0);
    ASSERT_EQ(undo_end_merge(), 0);
    EXPECT_EQ(undo_depth(), 1);
    EXPECT_EQ(undo_operation_open(), 1);
    ASSERT_EQ(undo_end_merge(), 0);
    EXPECT_EQ(undo_depth(), 0);
}

// The aborted level touches another record than the outer one and also creates one, so the test
// can tell a roll-back of the inner changes from a loss of the outer ones.
TEST_F(UndoTest, AbortOfANestedLevelKeepsTheOuterOperation)
{
    const int32_t r = create(0), q = create(0);
    ASSERT_EQ(undo_begin("outer"), 0);
    set(r, 1);
    ASSERT_EQ(undo_begin("inner"), 0);
    set(q, 5);
    const int32_t extra = create(9);
    ASSERT_EQ(undo_abort(), 0);
    EXPECT_EQ(undo_depth(), 1);
    EXPECT_EQ(get(q), 0);
    EXPECT_EQ(m_a4vc(extra), 0) << "the aborted level's new record is gone";
    // The abort removes the inner level's record, and later changes of the outer operation go to a
    // fresh one. Its word 3 is -1, which is level 1 negated.
    const int32_t open = kv::shell::undoJournalState().open;
    EXPECT_EQ(w(open, 3), -1) << "continuation of the outer level";
    set(r, 2);
    ASSERT_EQ(undo_end_plain(), 0);
    EXPECT_EQ(log().progressSteps, 6) << "only the record's own progress level";
    // The outer operation now has a part before and a part after the aborted level; undo must pass
    // through both to bring r from 2 back to 0.
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(get(r), 0);
    ASSERT_EQ(undo_forward(1), 0);
    EXPECT_EQ(get(r), 2);
    EXPECT_EQ(get(q), 0);
}

// The finished inner level leaves the outer one with three records: two earlier ones and the open
// one. Aborting rolls back all three, hence 3 progress steps, and r goes from 3 to its value
// before the operation.
TEST_F(UndoTest, AbortOverTwoEarlierRecordsShowsProgress)
{
    const int32_t r = create(0);
    ASSERT_EQ(undo_begin("op"), 0);
    set(r, 1);
    ASSERT_EQ(undo_begin("inner"), 0);
    set(r, 2);
    ASSERT_EQ(undo_end_plain(), 0);
    set(r, 3);
    ASSERT_EQ(undo_abort(), 0);
    EXPECT_EQ(log().progressCaption, "処理を中断しています...");
    EXPECT_EQ(log().progressSteps, 3);
    // A count other than 0 would mean that a progress display was left open or ended twice.
    EXPECT_EQ(log().progressLevels, 0);
    EXPECT_EQ(get(r), 0);
    EXPECT_EQ(undo_depth(), 0);
    EXPECT_EQ(position(), 0);
}

// Clearing is carried out even when it returns 2, which reports the open operation that was
// dropped. The second call finds none open and returns 0.
TEST_F(UndoTest, ClearWithAnOpenOperationReturnsTwoAndEmptiesTheHistory)
{
    ASSERT_EQ(undo_begin("a"), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    ASSERT_EQ(undo_begin("b"), 0);
    EXPECT_EQ(undo_clear(), 2);
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(undo_depth(), 0);
    EXPECT_EQ(undo_clear(), 0);
    // Dividing by 10 takes the button number out of the log entry, and the remainder is its
    // enabled state.
    EXPECT_EQ(log().toolButtons.back() / 10 == 7 || log().toolButtons.back() / 10 == 8, true);
    EXPECT_EQ(log().toolButtons.back() % 10, 0) << "buttons greyed";
}

// With the journal off, begin and end still return 0, so callers need not know about the switch,
// but no level is counted. Switching on in the middle of an operation forgets its level, so the
// end that follows finds nothing open and returns 2.
TEST_F(UndoTest, JournalOffRecordsNothingAndSwitchingOnMidOperationResets)
{
    ASSERT_EQ(undo_begin("kept"), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    undo_off();
    EXPECT_EQ(undo_begin("x"), 0);
    EXPECT_EQ(undo_depth(), 0) << "not counted";
    EXPECT_EQ(undo_end_plain(), 0);
    EXPECT_EQ(undo_back(1), 0);
    undo_on();
    EXPECT_NE(kv::shell::undoJournalState().database, 0) << "reopened on the drawing";
    EXPECT_EQ(undo_begin("y"), 0);
    undo_on();
    EXPECT_EQ(undo_end_plain(), 2);
    EXPECT_EQ(position(), 0);
    EXPECT_NE(kv::shell::undoJournalState().database, 0);
}

// A refused undo or redo returns 2 and must change nothing. Undoing two steps afterwards proves
// that both "a" and "b" are still in the history.
TEST_F(UndoTest, UndoWhileOpenKeepsHistoryAndOperation)
{
    const int32_t r = create(0);
    ASSERT_EQ(undo_begin("a"), 0);
    set(r, 1);
    ASSERT_EQ(undo_end_plain(), 0);
    const int32_t step = position();
    ASSERT_EQ(undo_begin("b"), 0);
    EXPECT_EQ(undo_back(1), 2);
    EXPECT_EQ(undo_forward(1), 2);
    EXPECT_EQ(position(), step);
    EXPECT_EQ(undo_depth(), 1);
    ASSERT_EQ(undo_end_plain(), 0);
    ASSERT_EQ(undo_back(2), 0);
    EXPECT_EQ(get(r), 0);
}

// Unlike the switched-off journal, where calls succeed quietly, a closed one makes them return 1.
TEST_F(UndoTest, WithoutJournalOperationsReportOne)
{
    // Has to run before the table below, whose initialisers make the calls, in the order written.
    undo_close();
    struct Case {
        const char* name;
        int32_t result;
    } cases[] = {
        {"begin", undo_begin("a")},   {"end", undo_end_plain()},     {"abort", undo_abort()},
        {"back", undo_back(1)},       {"clear", undo_clear()},       {"drop", undo_drop_redo()},
        {"close", undo_close()},      {"pause", undo_pause(0)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, 1) << c.name;
    EXPECT_EQ(undo_open(), 0);
    // A second open is refused with 1 because the journal is open already.
    EXPECT_EQ(undo_open(), 1);
}

// One end too many is taken as a broken sequence: the history goes as well, so "a" can no longer
// be undone and there is no current step to take a caption from.
TEST_F(UndoTest, EndWithoutOperationResetsWithTwo)
{
    ASSERT_EQ(undo_begin("a"), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    EXPECT_EQ(undo_end_plain(), 2);
    EXPECT_EQ(position(), 0) << "history reset";
    EXPECT_EQ(undo_begin_as_current(), 2) << "no step done";
}

// Beginning as current takes over the caption of the last step, which is what lets the merging end
// join them. The values 1, 2, 3 and 4 collapse into one step that goes from 0 to 4.
TEST_F(UndoTest, BeginAsCurrentMergesRepetitions)
{
    const int32_t r = create(0);
    ASSERT_EQ(undo_begin("nudge"), 0);
    set(r, 1);
    ASSERT_EQ(undo_end_plain(), 0);
    for (int32_t i = 2; i <= 4; ++i) {
        ASSERT_EQ(undo_begin_as_current(), 0);
        set(r, i);
        ASSERT_EQ(undo_end_merge(), 0);
    }
    EXPECT_EQ(w(position(), 2), 0) << "one step";
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(get(r), 0);
    ASSERT_EQ(undo_forward(1), 0);
    EXPECT_EQ(get(r), 4);
}

TEST_F(UndoTest, WatchMarkSeesAnUndo)
{
    ASSERT_EQ(undo_begin("a"), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    // Takes the present history as the reference; undo_watch_changed compares against it until the
    // mark is set again with 0.
    undo_watch_mark(1);
    EXPECT_EQ(undo_watch_changed(), 0);
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(undo_watch_changed(), 1);
    undo_watch_mark(0);
    EXPECT_EQ(undo_watch_changed(), 0);
}

// The journal follows the drawing in slot 1, not the database that happens to be current, and must
// put the caller's database back after its own work.
TEST_F(UndoTest, EveryCallLeavesTheCallersDatabaseCurrent)
{
    const kvtest::ScratchDatabases::Db other = dbs.open("other");
    m_a4svcb(drawing.id);
    const int32_t r = create(0);
    auto current = [] {
        int32_t id = 0;
        m_a4qvcb(&id);
        return id;
    };
    ASSERT_EQ(undo_begin("a"), 0);
    EXPECT_EQ(current(), drawing.id);
    set(r, 1);
    m_a4svcb(other.id);
    ASSERT_EQ(undo_end_plain(), 0);
    EXPECT_EQ(current(), other.id);
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(current(), other.id);
    // get reads from the current database, so the drawing has to be selected before r is looked
    // up.
    m_a4svcb(drawing.id);
    EXPECT_EQ(get(r), 0) << "the drawing's step was undone";
}

// A model of the drawing: record contents by id after every done step.
TEST_F(UndoTest, RandomOperationsMatchAModel)
{
    using State = std::map<int32_t, int32_t>;
    // A fixed seed repeats the same run, so the iteration number in a failure message leads back
    // to the same operation.
    std::mt19937 random(20261217);
    State state;
    std::vector<State> history{State{}};  // history[0]: before the first step
    size_t done = 0;                      // steps done
    // One entry for each open level, pushed at begin and popped at end or abort; the last one is
    // what an abort must restore.
    std::vector<State> levels;            // state at each open level's begin
    std::vector<std::string> captions{""};  // captions[k]: step k
    std::string pending;
    // Looks at the records that should exist. Those that should not are checked once, after the
    // loop.
    auto check = [&](int iteration) {
        for (const auto& [id, value] : state) {
            ASSERT_EQ(m_a4vc(id), 1) << "record " << id << " at " << iteration;
            ASSERT_EQ(get(id), value) << "record " << id << " at " << iteration;
        }
    };
    std::vector<int32_t> everCreated;
    for (int i = 0; i < 10000; ++i) {
        const int op = int(random() % 8);
        // A begin at depth 3 is not allowed by the next test, so op 0 then falls through to the
        // branch that edits a record.
        const int32_t depth = undo_depth();
        if (op == 0 && depth < 3) {
            const char* caption = random() % 2 ? "A" : "B";
            ASSERT_EQ(undo_begin(caption), 0);
            // The outermost caption names the step. A nested begin cuts the undone steps at once,
            // even if the operation is aborted later: with done at 2 and five states, history
            // shrinks to 3. Without nesting, an aborted operation leaves them available for redo.
            if (depth == 0) pending = caption;
            else if (done + 1 < history.size()) history.resize(done + 1), captions.resize(done + 1);
            levels.push_back(state);
        } else if (op <= 2 && depth > 0) {
            // With records present, one third of the edits create, 2 in 15 delete and the
            // remaining 8 in 15 change a value.
            if (state.empty() || random() % 3 == 0) {
                const int32_t r = create(int32_t(random() % 1000));
                state[r] = get(r);
                everCreated.push_back(r);
            } else if (random() % 5 == 0) {
                auto it = std::next(state.begin(), long(random() % state.size()));
                m_a4finf(it->first);
                state.erase(it);
            } else {
                auto it = std::next(state.begin(), long(random() % state.size()));
                it->second = int32_t(random() % 1000);
                set(it->first, it->second);
            }
        } else if (op == 3 && depth > 0) {
            ASSERT_EQ(undo_end_plain(), 0);
            levels.pop_back();
            if (depth == 1) {
                // A finished operation makes the undone steps unreachable, so they go before the
                // new state is added.
                history.resize(done + 1);
                captions.resize(done + 1);
                history.push_back(state);
                captions.push_back(pending);
                ++done;
            }
        } else if (op == 4 && depth > 0) {
            // Must be worked out before the end call and the resize. Step 0 is the state before
            // any step and cannot be merged into.
            const bool merges = depth == 1 && done > 0 && pending == captions[done];
            ASSERT_EQ(undo_end_merge(), 0);
            levels.pop_back();
            if (depth == 1) {
                history.resize(done + 1);
                captions.resize(done + 1);
                if (merges) {
                    // A merged step keeps its number and gets a new final state; the state before
                    // it stays as history[done - 1].
                    history[done] = state;
                } else {
                    history.push_back(state);
                    captions.push_back(pending);
                    ++done;
                }
            }
        } else if (op == 5 && depth > 0) {
            ASSERT_EQ(undo_abort(), 0) << i;
            state = levels.back();
            levels.pop_back();
        } else if (op == 6 && depth == 0) {
            const int32_t n = 1 + int32_t(random() % 2);
            ASSERT_EQ(undo_back(n), 0);
            // Asking for more steps than there are stops at the beginning: with done at 1 and n at
            // 2 the result is 0.
            done = done >= size_t(n) ? done - size_t(n) : 0;
            state = history[done];
            check(i);
        } else if (op == 7 && depth == 0) {
            const int32_t n = 1 + int32_t(random() % 2);
            ASSERT_EQ(undo_forward(n), 0);
            done = std::min(done + size_t(n), history.size() - 1);
            state = history[done];
            check(i);
        }
        // An ASSERT inside check returns from the lambda alone, so the loop has to stop the test
        // itself.
        if (HasFatalFailure()) return;
    }
    for (int32_t id : everCreated) {
        if (!state.count(id)) {
            EXPECT_EQ(m_a4vc(id), 0) << "record " << id << " should not exist";
        }
    }
}

}  // namespace kvshell_undo_ops_test
