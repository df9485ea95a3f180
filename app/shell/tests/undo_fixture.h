// Set-up of the undo tests: a drawing database in slot 1 with its journal
// open, doubles for the replays of other subsystems that log what they get,
// and helpers to change records of the drawing.
#pragma once
#include <string>
#include <vector>

#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "kvtest/scratchdb.h"
#include "shell/undo.h"
#include "shell_fixture.h"

namespace kvshell_undo_test {

// The doubles installed in SetUp fill this, and SetUp empties it first, so what a test reads here
// comes from its own run.
struct Log {
    std::vector<std::string> lines;
    // For example, 80 means button 8 was disabled and 71 means button 7 was enabled.
    std::vector<int32_t> toolButtons;  // button * 10 + enabled
    std::string progressCaption;
    // Stays -1 until a progress display begins, then takes the range of the outermost level;
    // nested begins leave it alone.
    int32_t progressSteps = -1;
    // Returns to 0 when begins and ends balance.
    int32_t progressLevels = 0;
    int32_t redraws = 0;
};

// The services are plain function pointers, so their lambdas cannot capture the fixture and reach
// their results through this one shared object.
inline Log& log()
{
    static Log l;
    return l;
}

class UndoTest : public kvshell_test::ShellTest {
protected:
    kvtest::ScratchDatabases dbs;
    kvtest::ScratchDatabases::Db drawing;

    void SetUp() override
    {
        ShellTest::SetUp();
        log() = Log{};
        const std::string temp = dbs.dir().file("TMP") + "/";
        std::filesystem::create_directory(dbs.dir().file("TMP"));
        b1SetConfigValue("TEMPORARY", 9, temp.data(), int32_t(temp.size()));
        drawing = dbs.open("drawing");
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, drawing.id);
        b1SlotTable().currentSlot = 1;
        ShellServices s{};
        s.awundo = [](int32_t direction, int32_t* words, int32_t n) {
            log().lines.push_back("window " + std::to_string(direction) + " " + std::to_string(n ? words[0] : 0));
        };
        s.awSetToolButtonEnabled = [](int32_t button, int32_t enabled) {
            log().toolButtons.push_back(button * 10 + enabled);
        };
        s.b1ProgressBegin = [](const char* caption, int32_t length, int32_t, int32_t rangeMax, int32_t) {
            if (log().progressLevels++ == 0) {
                log().progressCaption = length < 0 ? std::string(caption) : std::string(caption, size_t(length));
                log().progressSteps = rangeMax;
            }
            return 0;
        };
        s.b1ProgressEnd = [] {
            --log().progressLevels;
            return 0;
        };
        s.awRedrawAllC = [] { ++log().redraws; };
        setShellServices(&s);
        // Comes last because the journal is opened for the slot, current database and services set
        // above.
        ASSERT_EQ(undo_open(), 0);
    }
    void TearDown() override
    {
        // The journal goes off while slot 1 still names the drawing; it is switched on again after
        // the reset so that recording is not left off.
        undo_off();
        b1ResetSlots();
        undo_on();
        undo_release_state_blocks();
        int32_t previous = 0;
        m_a5xvcb(drawing.id, &previous);
        ShellTest::TearDown();
    }

    // A new record of the drawing holding one word.
    static int32_t create(int32_t value)
    {
        int32_t r = 0;
        m_a4cwk(&r);
        m_a4pd(r, 1, value);
        return r;
    }
    static void set(int32_t record, int32_t value) { m_a4pd(record, 1, value); }
    static int32_t get(int32_t record) { return m_a4gd(record, 1); }
    // Word numbers start at 1. A word that cannot be read gives 0, because value keeps its initial
    // zero.
    static int32_t w(int32_t record, int32_t i)
    {
        int32_t value = 0, got = 0;
        kv::shell::undoReadWords(record, i, 1, &value, &got);
        return value;
    }
    // Word i of the record lands at index i - 1.
    static std::vector<int32_t> words(int32_t record)
    {
        std::vector<int32_t> out(size_t(kv::shell::undoWordCount(record)));
        int32_t got = 0;
        kv::shell::undoReadWords(record, 1, int32_t(out.size()), out.data(), &got);
        return out;
    }
    // Positive names the last step done, negative the undone step that a redo starts from, and 0
    // an empty history.
    static int32_t position() { return undo_current_step(); }
    // Appends a window entry without payload; the awundo double later logs the tag as words[0].
    static int32_t mark(int32_t tag) { return undo_window_journal_append(tag, nullptr, 0); }
};

}  // namespace kvshell_undo_test
