// Step data: restore callbacks, window and display journals and the saved
// memory blocks kept in the slots of a step record.
#include <cstring>

#include "db/kindtables.h"
#include "db/options.h"
#include "db/services.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "../src/undo_internal.h"
#include "undo_fixture.h"

namespace kvshell_undo_step_test {

using namespace kvshell_undo_test;

// Holds the words of each call in the order the calls arrive. It outlives a test, so
// UndoStepTest::SetUp empties it.
std::vector<std::vector<int32_t>>& calls()
{
    static std::vector<std::vector<int32_t>> c;
    return c;
}

// Does not register itself again, so after an undo there is nothing left for the redo to call.
int32_t logRestore(const int32_t* words, int32_t n)
{
    calls().emplace_back(words, words + n);
    return 0;
}

// A value of the drawing that lives outside the database: the restore
// function puts back the saved value and registers the one it replaces.
int32_t gOutside = 0;
// Registering from inside the replay stores the replaced value for the opposite direction, so one
// function serves undo and redo. It hands over the address of a single word, so it has to be
// registered with n equal to 1.
int32_t swapOutside(const int32_t* words, int32_t n)
{
    const int32_t replaced = gOutside;
    gOutside = words[0];
    undo_add_restore_callback(swapOutside, nullptr, &replaced, n);
    return 0;
}

class UndoStepTest : public UndoTest {
protected:
    void SetUp() override
    {
        UndoTest::SetUp();
        calls().clear();
    }
};

// The three entries differ in content and two have an odd length, so the test covers both the
// padding and the walk back from the newest entry to the oldest.
TEST_F(UndoStepTest, RestoreCallbacksArePaddedAndFoundAgainNewestFirst)
{
    ASSERT_EQ(undo_begin("a"), 0);
    const int32_t first[3] = {1, 2, 3}, second[3] = {4, 5, 6}, third[2] = {7, 8};
    ASSERT_EQ(undo_add_restore_callback(logRestore, nullptr, first, 3), 0);
    // The record id is taken while the operation is open, since its slots are looked at between
    // the calls.
    const int32_t open = kv::shell::undoJournalState().open;
    // Slot 4 holds the restore entries. Payloads are padded to an even number of words, and 6 more
    // words follow, so 3 + 1 + 6 gives 10.
    EXPECT_EQ(kv::shell::undoWordCount(kv::shell::undoSlotRecord(open, 4)), 10) << "3 words, padding, 6";
    ASSERT_EQ(undo_add_restore_callback(logRestore, nullptr, second, 3), 0);
    ASSERT_EQ(undo_add_restore_callback(logRestore, nullptr, third, 2), 0);
    // The second entry adds 10 words again. The third has 2 words, needs no padding and adds 8,
    // which makes 10 + 10 + 8 = 28.
    EXPECT_EQ(kv::shell::undoWordCount(kv::shell::undoSlotRecord(open, 4)), 28);
    ASSERT_EQ(undo_end_plain(), 0);
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(calls(), (std::vector<std::vector<int32_t>>{{7, 8}, {4, 5, 6}, {1, 2, 3}}));
    calls().clear();
    ASSERT_EQ(undo_forward(1), 0);
    EXPECT_TRUE(calls().empty()) << "a function that does not register again runs once";
}

// The drawing database is not touched at all, so the value can come back through the restore
// function alone.
TEST_F(UndoStepTest, ARestoreThatRegistersAgainWorksBothWays)
{
    gOutside = 1;
    ASSERT_EQ(undo_begin("a"), 0);
    const int32_t old = gOutside;
    gOutside = 2;
    ASSERT_EQ(undo_add_restore_callback(swapOutside, nullptr, &old, 1), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    // Undo puts back 1 and registers 2, redo puts back 2 and registers 1, and the second undo
    // relies on that last registration.
    for (int32_t expected : {1, 2, 1}) {
        ASSERT_EQ(expected == 1 ? undo_back(1) : undo_forward(1), 0);
        EXPECT_EQ(gOutside, expected);
    }
}

// The record replayed, as a restore function sees it while it runs, again
// registering itself for the way back.
std::vector<int32_t> gReplayed;
// Adds two numbers a run, the record being replayed and the open one, so two replays leave four
// entries.
int32_t noteReplayed(const int32_t* words, int32_t n)
{
    gReplayed.push_back(undo_replaying_record());
    gReplayed.push_back(undo_open_record());
    undo_add_restore_callback(noteReplayed, nullptr, words, n);
    return 0;
}

// The record an open operation writes is the one its undo and its redo
// replay; outside an operation and a replay neither is named.
TEST_F(UndoStepTest, TheRecordAnOperationWritesIsTheOneItsReplaysPutBack)
{
    gReplayed.clear();
    EXPECT_EQ(undo_open_record(), 0);
    ASSERT_EQ(undo_begin("a"), 0);
    // The id stays the same when the operation ends and becomes a step, so it can be compared with
    // what the replays report.
    const int32_t open = undo_open_record();
    EXPECT_EQ(open, kv::shell::undoJournalState().open);
    EXPECT_NE(open, 0);
    const int32_t word = 5;
    ASSERT_EQ(undo_add_restore_callback(noteReplayed, nullptr, &word, 1), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    EXPECT_EQ(undo_open_record(), 0);
    ASSERT_EQ(undo_back(1), 0);
    ASSERT_EQ(undo_forward(1), 0);
    // While it replays, no operation is open.
    EXPECT_EQ(gReplayed, (std::vector<int32_t>{open, 0, open, 0}));
    EXPECT_EQ(undo_replaying_record(), 0);
}

// Ignored calls still return 0, so the proof lies in the slots of the open record, which must stay
// 0. Slot 4 belongs to the restore callbacks, 5 to the window journal and 6 to the display
// journal.
TEST_F(UndoStepTest, CallbacksAreIgnoredWhileAnotherSlotsDatabaseIsCurrentOrPaused)
{
    const kvtest::ScratchDatabases::Db other = dbs.open("other");
    ASSERT_EQ(undo_begin("a"), 0);
    const int32_t words[1] = {1};
    // The operation belongs to the drawing in slot 1, so a callback registered while another
    // database is current is not part of it.
    m_a4svcb(other.id);
    EXPECT_EQ(undo_add_restore_callback(logRestore, nullptr, words, 1), 0);
    m_a4svcb(drawing.id);
    const int32_t open = kv::shell::undoJournalState().open;
    EXPECT_EQ(kv::shell::undoSlotRecord(open, 4), 0);
    ASSERT_EQ(undo_pause(0), 0);
    // Pausing twice is reported with -1, and recording stays paused.
    EXPECT_EQ(undo_pause(0), -1);
    EXPECT_EQ(undo_add_restore_callback(logRestore, nullptr, words, 1), 0);
    EXPECT_EQ(undo_window_journal_append(3, words, 1), 0);
    EXPECT_EQ(undo_display_journal_append(3, words, 1), 0);
    for (int32_t slot : {4, 5, 6}) EXPECT_EQ(kv::shell::undoSlotRecord(open, slot), 0) << slot;
    // Done before the end, so that there are blocks to snapshot. Slot 8 must be filled although
    // slots 4 to 6 stay empty under the pause.
    undo_register_state_blocks();
    ASSERT_EQ(undo_end_plain(), 0) << "the end resumes recording";
    EXPECT_EQ(kv::shell::undoJournalState().enable, 1);
    EXPECT_NE(kv::shell::undoSlotRecord(open, 8), 0) << "the snapshot is stored while paused";
}

// The saved blocks are plain memory outside the database. An undo has to exchange their contents
// with the saved copy, not just write it back, or the redo would have no 11 to return to.
TEST_F(UndoStepTest, SavedBlocksAreSwappedOnUndoAndRedo)
{
    undo_register_state_blocks();
    EXPECT_EQ(kv::shell::undoBlockCount(), 12);
    EXPECT_EQ(kv::shell::undoBlockBytes(), 560);
    int32_t state[2] = {10, 20};
    ShellServices s = shellServices();
    // The service is a function pointer and its lambda cannot capture, so the address passes
    // through a static.
    static int32_t* block = nullptr;
    block = state;
    // Supplies memory for block 9 and null for the other numbers, so the registration has to cope
    // with absent blocks.
    s.undoStateBlock = [](int32_t n) -> void* { return n == 9 ? block : nullptr; };
    setShellServices(&s);
    // Releasing first makes the registration ask the new service for its addresses.
    undo_release_state_blocks();
    undo_register_state_blocks();
    ASSERT_EQ(undo_begin("a"), 0);
    // The change comes after begin, so the step's saved copy has 10 and the live memory has 11.
    state[0] = 11;
    ASSERT_EQ(undo_end_plain(), 0);
    const int32_t step = position();
    // 560 bytes in words of 4 bytes are 140, whatever the number of blocks that were supplied.
    EXPECT_EQ(kv::shell::undoWordCount(kv::shell::undoSlotRecord(step, 8)), 140);
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(state[0], 10);
    ASSERT_EQ(undo_forward(1), 0);
    EXPECT_EQ(state[0], 11);
    // This word was never changed, and its 20 must survive both exchanges.
    EXPECT_EQ(state[1], 20);
}

// A replay may alter the words it is given, and the journal takes some of them back. The double
// negates all payload words, so the signs show which of them were stored.
TEST_F(UndoStepTest, WindowJournalWriteBackIsWholeForKind14AndFiveWordsOtherwise)
{
    ShellServices s = shellServices();
    // Rewrites every payload word of every entry.
    s.awundo = [](int32_t, int32_t* words, int32_t n) {
        // An entry is its kind, the payload length, the payload and the length once more. That is
        // the length plus 3 words, so a payload of 6 takes 9 words and the second entry starts at
        // index 9.
        for (int32_t at = 0; at + 1 < n; at += words[at + 1] + 3)
            for (int32_t i = 0; i < words[at + 1]; ++i) words[at + 2 + i] = -words[at + 2 + i];
    };
    setShellServices(&s);
    ASSERT_EQ(undo_begin("a"), 0);
    const int32_t payload[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(undo_window_journal_append(14, payload, 6), 0);
    ASSERT_EQ(undo_window_journal_append(2, payload, 6), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    const int32_t journal = kv::shell::undoSlotRecord(position(), 5);
    EXPECT_EQ(words(journal), (std::vector<int32_t>{14, 6, 1, 2, 3, 4, 5, 6, 6, 2, 6, 1, 2, 3, 4, 5, 6, 6}));
    ASSERT_EQ(undo_back(1), 0);
    // For kind 14 all six payload words return negated. For kind 2 the five words stored are the
    // kind, the length and three of the payload, so 4, 5 and 6 keep their signs.
    EXPECT_EQ(words(journal),
              (std::vector<int32_t>{14, 6, -1, -2, -3, -4, -5, -6, 6, 2, 6, -1, -2, -3, 4, 5, 6, 6}));
}

// The display journal has its own rule: kind 17 gets its payload back, while other entries get
// back the kind alone. The double changes both, so that each rule leaves a visible mark.
TEST_F(UndoStepTest, DisplayJournalWriteBackAndEmptyJournal)
{
    ShellServices s = shellServices();
    // Rewrites the payload of every entry and the kind of the plain ones.
    s.aoundo = [](int32_t, int32_t* words, int32_t n) {
        for (int32_t at = 0; at + 1 < n; at += words[at + 1] + 3) {
            // The length words stay as they are, because the step to the next entry is computed
            // from them.
            for (int32_t i = 0; i < words[at + 1]; ++i) words[at + 2 + i] += 100;
            if (words[at] != 17) words[at] += 100;
        }
    };
    setShellServices(&s);
    ASSERT_EQ(undo_begin("a"), 0);
    const int32_t payload[2] = {1, 2};
    ASSERT_EQ(undo_display_journal_append(17, payload, 2), 0);
    ASSERT_EQ(undo_display_journal_append(3, payload, 2), 0);
    int32_t n = 0, buffer[10] = {};
    ASSERT_EQ(undo_display_journal_size(&n), 0);
    // Two entries with 2 payload words take 5 words each, so 10 in all; a buffer with room for 4
    // is refused with 2.
    EXPECT_EQ(n, 10);
    EXPECT_EQ(undo_display_journal_read(buffer, 4, &n), 2) << "longer than the room";
    ASSERT_EQ(undo_end_plain(), 0);
    // Taken before the undo, because position() is negative afterwards and would not name a
    // record.
    const int32_t journal = kv::shell::undoSlotRecord(position(), 6);
    ASSERT_EQ(undo_back(1), 0);
    // Kind 17 shows 1 and 2 as 101 and 102. The entry of kind 3 became 103, and its payload is
    // still 1 and 2.
    EXPECT_EQ(words(journal), (std::vector<int32_t>{17, 2, 101, 102, 2, 103, 2, 1, 2, 2}));

    // An emptied display journal is not replayed and sets no flag.
    ASSERT_EQ(undo_begin("b"), 0);
    ASSERT_EQ(undo_display_journal_write(nullptr, 0), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    // The undo above has replayed a journal, so the flag is cleared first; otherwise it could not
    // show what the next call does.
    kv::shell::undoClearReplayed();
    undo_replay_display_journal(1, position());
    EXPECT_EQ(kv::shell::undoReplayedFlag(), 0);
}

// The journal entry lives in a record of its own that the step merely names, so deleting the step
// alone would leave it behind.
TEST_F(UndoStepTest, FreeingAStepDeletesItsSlotRecords)
{
    ASSERT_EQ(undo_begin("a"), 0);
    const int32_t payload[1] = {1};
    ASSERT_EQ(undo_window_journal_append(1, payload, 1), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    const int32_t step = position(), journal = kv::shell::undoSlotRecord(step, 5);
    undo_free_step_record(step);
    int32_t previous = 0;
    // Step records live in the journal's database, and their ids mean nothing in the drawing. The
    // previous database is kept and selected again after the two look-ups.
    m_a5xvcb(kv::shell::undoJournalState().database, &previous);
    EXPECT_EQ(m_a4vc(journal), 0);
    EXPECT_EQ(m_a4vc(step), 0);
    int32_t ignored = 0;
    m_a5xvcb(previous, &ignored);
    undo_off();  // the history names a deleted step now
}

}  // namespace kvshell_undo_step_test

namespace kvshell_undo_db_test {

using namespace kvshell_undo_test;

// The database access's option edits register their inverses on the real
// journal and come back through undo and redo.
TEST_F(UndoTest, OptionEditsGoThroughRealUndoAndRedo)
{
    // Has to come before the edits, so that the inverses they register reach this journal.
    b1BindUndoServices();
    ASSERT_EQ(b4OptLoad(), 0);
    ASSERT_EQ(undo_begin("option"), 0);
    ASSERT_EQ(b4OptCreate(5, "ABCD", 4), 0);
    ASSERT_EQ(b4OptKeyAdd(5, 1, "one", 3), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    ASSERT_EQ(undo_begin("rename"), 0);
    ASSERT_EQ(b4chg3(5, "WXYZ", 4), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    // Gives "-" when option 5 cannot be read, so a missing option can be told from one with
    // another name.
    auto name = [] {
        char buffer[16] = {};
        int32_t length = 0;
        return b4OptName(5, buffer, 16, &length) == 0 ? std::string(buffer, size_t(length)) : std::string("-");
    };
    auto keys = [] {
        int32_t count = -1;
        return b4OptKeyCount(5, &count) == 0 ? count : -1;
    };
    struct Step {
        int32_t back;
        std::string name;
        int32_t keys;
    } steps[] = {{1, "ABCD", 1}, {1, "-", -1}, {0, "ABCD", 1}, {0, "WXYZ", 1}, {1, "ABCD", 1}};
    for (const Step& s : steps) {
        ASSERT_EQ(s.back ? undo_back(1) : undo_forward(1), 0);
        EXPECT_EQ(name(), s.name);
        EXPECT_EQ(keys(), s.keys);
    }
    kv::db::setFigureServices(nullptr);
}

}  // namespace kvshell_undo_db_test

namespace kvshell_undo_menu_test {

using namespace kvshell_undo_test;

// Adds a menu database next to the drawing, so that tests can watch entries and buttons change
// with the history.
class UndoMenuTest : public UndoTest {
protected:
    kvtest::ScratchDatabases::Db menuDb;
    void SetUp() override
    {
        UndoTest::SetUp();
        menuDb = dbs.open("menu");
        // Records are created and read in the current database, so the drawing is selected again
        // both before and after the menu database is opened.
        m_a4svcb(drawing.id);
        ASSERT_EQ(bnOpenMenuDb(menuDb.id), 0);
        m_a4svcb(drawing.id);
        b1UndoMenuReset();
    }
    void TearDown() override
    {
        // The menu goes before the base class tears down the journal and the slots, the reverse of
        // the set-up order.
        bnCloseMenuDb();
        b1UndoMenuReset();
        UndoTest::TearDown();
    }
    // Returns the item ids in the order of names. It uses EXPECT throughout because ASSERT needs a
    // function that returns nothing.
    std::vector<int32_t> items(const std::string& menu, const std::vector<std::string>& names)
    {
        int32_t id = 0, page = 0;
        EXPECT_EQ(bnRegisterName(menu.data(), int32_t(menu.size()), &id), 0);
        EXPECT_EQ(bnAddPage(id, 1, &page), 0);
        std::vector<int32_t> out;
        for (const std::string& name : names) {
            int32_t item = 0;
            EXPECT_EQ(bnAddNamedItem(page, name.data(), int32_t(name.size()), &item), 0);
            out.push_back(item);
        }
        return out;
    }
};

TEST_F(UndoMenuTest, EntriesAndButtonsFollowTheHistory)
{
    const std::vector<int32_t> edit = items("編集", {"アンドゥ", "リドゥ"});
    const std::vector<int32_t> bar = items("TOOLBAR", {"UNDO", "UNDO2", "REDO", "REDO2"});
    // Lists the edit menu first and the toolbar after it: undo, redo, then the undo pair and the
    // redo pair. 1 stands for a disabled item.
    auto disabled = [&] {
        std::vector<int32_t> out;
        for (int32_t item : edit) out.push_back(bnItemIsDisabled(item));
        for (int32_t item : bar) out.push_back(bnItemIsDisabled(item));
        return out;
    };
    undo_menu_refresh(0);
    EXPECT_EQ(disabled(), (std::vector<int32_t>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(log().toolButtons, (std::vector<int32_t>{80, 70})) << "view-window buttons 8 and 7 off";
    ASSERT_EQ(undo_begin("a"), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    // No refresh is called here: ending the operation has to update the menu by itself. One step
    // done and none undone enables the three undo items and leaves the three redo items disabled.
    EXPECT_EQ(disabled(), (std::vector<int32_t>{0, 1, 0, 0, 1, 1}));
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(disabled(), (std::vector<int32_t>{1, 0, 1, 1, 0, 0}));
    // The log grows with each update, so only its last two entries count: button 8 for undo is off
    // and button 7 for redo is on.
    EXPECT_EQ(std::vector<int32_t>(log().toolButtons.end() - 2, log().toolButtons.end()),
              (std::vector<int32_t>{80, 71}));
}

}  // namespace kvshell_undo_menu_test

namespace kvshell_undo_popup_test {

using namespace kvshell_undo_test;
using kvshell_undo_menu_test::UndoMenuTest;

struct Entry {
    std::string command, caption;
    bool operator==(const Entry&) const = default;
    // GoogleTest calls this when a comparison fails, so the message shows the command and caption
    // in place of raw bytes.
    friend void PrintTo(const Entry& e, std::ostream* os) { *os << "{" << e.command << ", " << e.caption << "}"; }
};

std::vector<std::string>& asked()
{
    static std::vector<std::string> names;
    return names;
}
// Adds 1 for style -2 and 100 for another style, so one number tells both how many items were
// styled and whether a wrong style was used.
int32_t& styled()
{
    static int32_t count = 0;
    return count;
}

class UndoPopupTest : public UndoMenuTest {
protected:
    void SetUp() override
    {
        UndoMenuTest::SetUp();
        // The captions are text faces, figures of the shipped kinds.
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        asked().clear();
        styled() = 0;
        // Starts with all hooks null and sets just the two that are watched here.
        kv::shell::ShellUndoMenuHooks hooks{};
        // Records the name and returns 0 for it, so the tests look at which pictures are asked for
        // and need none to exist.
        hooks.findPicture = [](const char* name, int32_t length) {
            asked().emplace_back(name, size_t(length));
            return int32_t(0);
        };
        hooks.setItemStyle = [](int32_t, int32_t style) { styled() += style == -2 ? 1 : 100; };
        kv::shell::setShellUndoMenuHooks(&hooks);
    }
    // A popup whose first item runs the given command.
    void popup(const std::string& name, const std::string& command)
    {
        const int32_t item = items(name, {"first"})[0];
        // The command stored here is the pattern for the list entries: "MNEND;B3REDO;" becomes
        // "MNEND;B3REDO 1;" with the step count put before the last semicolon. It has to be in
        // place before the first step is listed.
        ASSERT_EQ(bnSetItemData(item, 1, command.data(), int32_t(command.size())), 0);
    }
    static std::vector<Entry> entries(const std::string& name)
    {
        int32_t menu = 0, page = 0;
        bnFindCommand(name.data(), int32_t(name.size()), &menu);
        bnGetCurrentPage(menu, &page);
        // Reads at most 20 items, well above the three steps that the tests create.
        int32_t ids[20] = {}, count = 0, cursor = 0;
        bnSearchItems(page, ids, 20, &count, &cursor);
        std::vector<Entry> out;
        for (int32_t i = 0; i < count; ++i) {
            char text[100] = {};
            int32_t length = 0;
            bnReadItemText(ids[i], 1, text, 100, &length);
            // The face is read as raw words: a 4-byte text length at byte 12 and the text from
            // byte 16. The 128 bytes leave room for 112 bytes of caption, and the tests use one.
            // An item without a face gets an empty caption.
            double face[16] = {};
            int32_t words = 0;
            bnReadItemFace(ids[i], 0, face, 16, &words);
            const auto* bytes = reinterpret_cast<const char*>(face);
            int32_t n = 0;
            std::memcpy(&n, bytes + 12, 4);
            out.push_back({std::string(text, size_t(length)), words > 0 ? std::string(bytes + 16, size_t(n)) : ""});
        }
        return out;
    }
};

TEST_F(UndoPopupTest, PopupsListTheHistoryWithTheLearnedPrefixes)
{
    popup("POPUNDO", "B3UNDO;");
    popup("POPREDO", "MNEND;B3REDO;");
    for (const char* caption : {"a", "b", "c"}) {
        ASSERT_EQ(undo_begin(caption), 0);
        ASSERT_EQ(undo_end_plain(), 0);
    }
    // The newest step comes first, and its number is how many steps the command would undo to
    // reach it.
    EXPECT_EQ(entries("POPUNDO"), (std::vector<Entry>{{"B3UNDO 1;", "c"}, {"B3UNDO 2;", "b"}, {"B3UNDO 3;", "a"}}));
    EXPECT_TRUE(entries("POPREDO").empty());
    EXPECT_GT(styled(), 0);
    // Holds only while the sum is below 100, which a single item with another style would exceed.
    EXPECT_EQ(styled() % 100, styled()) << "every item gets style -2";

    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(entries("POPUNDO"), (std::vector<Entry>{{"B3UNDO 1;", "b"}, {"B3UNDO 2;", "a"}}));
    EXPECT_EQ(entries("POPREDO"), (std::vector<Entry>{{"MNEND;B3REDO 1;", "c"}}));
    // Two steps are left to undo. Asking for 5 is no error and stops at the beginning of the
    // history.
    ASSERT_EQ(undo_back(5), 0);
    EXPECT_TRUE(entries("POPUNDO").empty());
    // The redo list runs the other way: "a" was undone last, so it is the first one to be redone.
    EXPECT_EQ(entries("POPREDO"), (std::vector<Entry>{{"MNEND;B3REDO 1;", "a"},
                                                      {"MNEND;B3REDO 2;", "b"},
                                                      {"MNEND;B3REDO 3;", "c"}}));
    // A cleared history empties both.
    ASSERT_EQ(undo_clear(), 0);
    EXPECT_TRUE(entries("POPREDO").empty());
    // With the history cleared there is nothing to list, and the refresh says so by returning 1.
    EXPECT_EQ(undo_popup_refresh(3), 1);
}

// The walk along the back links must end by itself even when they form a ring, and a step that has
// been listed must not appear twice.
TEST_F(UndoPopupTest, AJournalLinkedBackOnItselfListsEachStepOnce)
{
    popup("POPUNDO", "B3UNDO;");
    popup("POPREDO", "MNEND;B3REDO;");
    for (const char* caption : {"a", "b", "c"}) {
        ASSERT_EQ(undo_begin(caption), 0);
        ASSERT_EQ(undo_end_plain(), 0);
    }
    namespace u = kv::shell::undo;
    {
        // The oldest step's back link names the newest: the walk from the
        // newest would come round again and again.
        u::UndoDbSelected selected;
        const int32_t c = u::journal().position;
        const int32_t b = m_a4gd(c, 2);
        const int32_t a = m_a4gd(b, 2);
        ASSERT_GT(a, 0);
        // The back link in word 2 of the oldest step was 0, which ended the walk; now c, b and a
        // form a closed ring.
        m_a4pd(a, 2, c);
    }
    EXPECT_EQ(undo_popup_refresh(3), 0);
    EXPECT_EQ(entries("POPUNDO"), (std::vector<Entry>{{"B3UNDO 1;", "c"}, {"B3UNDO 2;", "b"}, {"B3UNDO 3;", "a"}}));
}

// The four toolbar items lead to two picture requests a refresh, one for undo and one for redo.
// Names y001 and y003 go with the enabled state, y002 and y004 with the disabled one.
TEST_F(UndoPopupTest, ButtonPicturesFollowTheirState)
{
    items("TOOLBAR", {"UNDO", "UNDO2", "REDO", "REDO2"});
    undo_menu_refresh(0);
    EXPECT_EQ(asked(), (std::vector<std::string>{"y002", "y004"}));
    ASSERT_EQ(undo_begin("a"), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    // Earlier refreshes have left names in the list too, so just the last two are compared.
    EXPECT_EQ(std::vector<std::string>(asked().end() - 2, asked().end()), (std::vector<std::string>{"y001", "y004"}));
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(std::vector<std::string>(asked().end() - 2, asked().end()), (std::vector<std::string>{"y002", "y003"}));
}

}  // namespace kvshell_undo_popup_test
