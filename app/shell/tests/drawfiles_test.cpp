// Drawing files through the kernel on real files: new, save under a name,
// close and reopen; new names; read-only opens; the save question; the
// automatic backup and the recovery offered at the next open; failures of
// save-as and of the save a close asked for.
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>

#include "db/intfile.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/recordlayer.h"
#include "kvsys/filefault.h"
#include "kvtest/tempdir.h"
#include "shell/drawfiles.h"
#include "shell/undo.h"
#include "drawfiles_fixture.h"

namespace kvshell_drawfiles_test {

using namespace kvshell_test;
namespace fs = std::filesystem;

// The question log grows through a whole test, so this gives the numbers in the order asked since
// the last asked().clear(). A test that checks a later phase has to clear the log first, or the
// earlier questions are compared too.
std::vector<int32_t> askedNumbers()
{
    std::vector<int32_t> n;
    for (const Asked& a : asked()) n.push_back(a.number);
    return n;
}

// The helpers work on real files below the fixture's temporary folder. Slot numbers count from 1
// while the slot table counts from 0, hence the "slot - 1" in both path readers.
class DrawFiles : public DrawingFilesTest {
protected:
    std::string slotPath(int32_t slot = 1) const
    {
        // The path field is a fixed 260 bytes padded at the end, so the string is built with an
        // explicit length and not up to a terminator. Trailing blanks and zero bytes are then cut;
        // a field of blanks gives "".
        std::string p(b1SlotTable().entries[slot - 1].drawingPath, 260);
        while (!p.empty() && (p.back() == ' ' || p.back() == '\0')) p.pop_back();
        return p;
    }
    // Same field layout as the drawing path. Tests that look for the work file after a close read
    // its name before it, while the slot still belongs to the drawing.
    std::string workPath(int32_t slot = 1) const
    {
        std::string p(b1SlotTable().entries[slot - 1].workPath, 260);
        while (!p.empty() && (p.back() == ' ' || p.back() == '\0')) p.pop_back();
        return p;
    }
    // A saved drawing with one mark, closed.
    std::string savedDrawing(const std::string& name, const char* markName)
    {
        // EXPECT and not ASSERT, since a failing ASSERT returns without a value and so can't be
        // used in a function that returns a string. After a failure here the helper runs on and
        // still returns the path.
        EXPECT_EQ(b1NewDrawing(), 0);
        mark(markName);
        const std::string path = docs + name;
        EXPECT_EQ(b1SaveAsCmd(path.data(), static_cast<int32_t>(path.size())), 0);
        // The close matters to the callers: they open the same path next, and a path still open
        // would be answered with -1.
        EXPECT_EQ(b1FXCLS(2), 0);
        return path;
    }
    // Marks the open drawing "unsaved", writes internal file "memo" (its number
    // in *file), backs it up to `backup` and closes it as an interrupted session
    // leaves it (mode 4 keeps the backups).
    void backUpAndLeave(const std::string& backup, int32_t* file)
    {
        mark("unsaved");
        const int32_t words[] = {7, 8};
        // A failing ASSERT leaves just this helper, not the test that called it. The caller then
        // goes on, and its later failures may be consequences of the one reported here.
        ASSERT_EQ(b4IntFileCreate("memo", 4, file), 0);
        ASSERT_EQ(b4IntFileWrite(*file, words, 2), 0);
        // One tick is enough to make the next b1AutoBackup write its copy, so the 101 clicks that
        // the click counter needs aren't required here.
        b1BackupTick();
        ASSERT_EQ(b1AutoBackup(), 0);
        ASSERT_TRUE(fs::exists(backup));
        ASSERT_EQ(b1FXCLS(4), 0);
        // Checked again after the close, because the recovery question at the next open depends on
        // this copy still being there.
        ASSERT_TRUE(fs::exists(backup));
    }
    // Opens path answering Yes to 605 and OK to 608; the backed-up records and internal file are back.
    void expectRecovered(const std::string& path, int32_t file)
    {
        // Questions from earlier opens in the same test would otherwise stand in front of 605 and
        // 608 in the comparison below.
        asked().clear();
        answers() = {1, 1};
        ASSERT_EQ(b1OpenByName(path.data(), static_cast<int32_t>(path.size())), 0);
        EXPECT_EQ(askedNumbers(), (std::vector<int32_t>{605, 608}));
        EXPECT_TRUE(hasMark("saved"));
        EXPECT_TRUE(hasMark("unsaved")) << "the backed-up records are back";
        // The buffer has room for four words while two were written, so size proves how many came
        // back: {7, 8} gives size 2 and got[1] 8.
        int32_t got[4] = {}, size = 0;
        EXPECT_EQ(b4IntFileRead(file, got, 4, &size), 0);
        EXPECT_EQ(size, 2);
        EXPECT_EQ(got[1], 8) << "and the internal files with them";
        ASSERT_EQ(b1FXCLS(2), 0);
    }
};

// Follows one drawing through its states: untitled in the temporary folder, named by save-as,
// closed, reopened. The freshness answer goes from 0 to 1 at the save-as.
TEST_F(DrawFiles, NewDrawingSavedUnderANameReopensWithItsRecords)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    EXPECT_EQ(b1CurrentSlot(), 1);
    EXPECT_EQ(slotPath(), temp + "KLVW01.KLV3");
    // Starts at -1, which is neither of the expected answers, so a call that leaves its output
    // unwritten fails the check.
    int32_t fresh = -1;
    b1IsFreshDrawing(1, &fresh);
    EXPECT_EQ(fresh, 0);
    mark("壁");
    const std::string target = docs + "house.klv3";
    ASSERT_EQ(b1SaveAsCmd(target.data(), static_cast<int32_t>(target.size())), 0);
    EXPECT_EQ(slotPath(), target);
    EXPECT_FALSE(fs::exists(temp + "KLVW01.KLV3")) << "the untitled file is gone after save-as";
    b1IsFreshDrawing(1, &fresh);
    EXPECT_EQ(fresh, 1);
    // Must be read before the close, which gives the slot up; afterwards the name of the deleted
    // file could no longer be looked up there.
    const std::string work = workPath();
    // Mode 0 is the close that asks about unsaved changes. The save-as has just written the mark,
    // so nothing is left to ask about.
    EXPECT_EQ(b1FXCLS(0), 0) << "saved and unchanged: no question";
    EXPECT_TRUE(asked().empty());
    EXPECT_FALSE(fs::exists(work)) << "the work file goes with the close";
    EXPECT_EQ(b1CurrentSlot(), 0);

    ASSERT_EQ(b1OpenByName(target.data(), static_cast<int32_t>(target.size())), 0);
    EXPECT_TRUE(hasMark("壁"));
    EXPECT_EQ(b1OpenByName(target.data(), static_cast<int32_t>(target.size())), -1) << "already open";
    // Only the whole path counts: another name that begins like it is no match.
    const std::string shorter = docs + "house.klv";
    EXPECT_EQ(b1OpenByName(shorter.data(), static_cast<int32_t>(shorter.size())), 1) << "slot 1 busy, not -1";
}

TEST_F(DrawFiles, NewNamesSkipCandidatesWithContent)
{
    // A name counts as taken when its file has content; a file of size 0 is used again. With 01
    // and 02 at 10 bytes and 03 empty, the search passes two names and returns KLVW03.
    struct Case {
        std::vector<std::pair<int, int>> existing;  // number, size
        std::string expected;
    };
    const Case cases[] = {
        {{}, "KLVW01.KLV3"},
        {{{1, 10}}, "KLVW02.KLV3"},
        {{{1, 0}}, "KLVW01.KLV3"},
        {{{1, 10}, {2, 10}, {3, 0}}, "KLVW03.KLV3"},
    };
    for (const Case& c : cases) {
        // The cases share one folder, so files of the case before must go or they would take names
        // in this one.
        for (const auto& e : fs::directory_iterator(dir.file("TMP"))) fs::remove(e.path());
        for (const auto& [n, size] : c.existing) {
            char name[16];
            std::snprintf(name, sizeof name, "KLVW%02d.KLV3", n);
            std::ofstream(temp + name) << std::string(static_cast<size_t>(size), 'x');
        }
        char buffer[300];
        int32_t length = 0;
        ASSERT_EQ(b1NewWorkName(buffer, 300, &length), 0);
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), temp + c.expected);
    }
    // Eight bytes can't hold even the bare file name, which has 11 characters, so status 2 is the
    // answer for a buffer that is too small.
    char small[8];
    int32_t length = 0;
    EXPECT_EQ(b1NewWorkName(small, 8, &length), 2);
}

TEST_F(DrawFiles, NinetyNineTakenNamesNeverOverwriteOne)
{
    for (int n = 1; n <= 99; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "KLVW%02d.KLV3", n);
        std::ofstream(temp + name) << "drawing";
    }
    char buffer[300];
    int32_t length = 0;
    answers() = {2};  // Cancel
    // With 99 files of content no two-digit number is left. Question 604 is put, and Cancel ends
    // the search with status 1 instead of reusing a name.
    EXPECT_EQ(b1NewWorkName(buffer, 300, &length), 1);
    EXPECT_EQ(askedNumbers(), std::vector<int32_t>{604});
    fs::remove(temp + "KLVW57.KLV3");
    answers() = {1};  // Retry finds the freed name
    asked().clear();
    EXPECT_EQ(b1NewWorkName(buffer, 300, &length), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), temp + "KLVW57.KLV3");
    // The search meets the freed number 57 before it has reason to ask, so the queued 1 is not
    // consumed. SetUp empties the queue for the next test.
    EXPECT_TRUE(asked().empty());
}

TEST_F(DrawFiles, ReadOnlyOpenSavesNothing)
{
    const std::string path = savedDrawing("plan.klv3", "柱");
    // Time and size are taken after the drawing is saved and closed but before the read-only open,
    // so a write during that session would show at the end.
    const auto before = fs::last_write_time(path);
    const auto size = fs::file_size(path);
    ASSERT_EQ(b1OpenReadOnly(path.data(), static_cast<int32_t>(path.size())), 0);
    // The refused save still returns 0; that nothing was saved is told by message 40 alone, so a
    // caller can't learn it from the status.
    EXPECT_EQ(B1FOSAV(), 0);
    EXPECT_EQ(shownMessages(), (std::vector<Shown>{{"B1FOSAV", 40, 0}}));
    mark("梁");
    EXPECT_EQ(b1AutoBackupState().backupAllowed, 0);
    // Far above the 101 clicks that make a backup due. If no copy appears, the counter can't be
    // the reason; the read-only open is.
    b1AutoBackupState().clickCount = 500;
    EXPECT_EQ(b1AutoBackup(), 0);
    EXPECT_FALSE(fs::exists(docs + "plan.klvW")) << "a read-only drawing is never backed up";
    EXPECT_EQ(b1FXCLS(0), 0);
    EXPECT_EQ(fs::last_write_time(path), before);
    EXPECT_EQ(fs::file_size(path), size);
}

TEST_F(DrawFiles, TheSaveQuestionOfAChangedNewDrawing)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    const std::string path = slotPath();
    EXPECT_EQ(b1FXCLS(0), 0) << "unchanged: no question";
    EXPECT_TRUE(asked().empty());
    EXPECT_FALSE(fs::exists(path));

    ASSERT_EQ(b1NewDrawing(), 0);
    mark("変更");
    // The answers here are 1 Yes, 2 No, 3 Cancel. Cancel makes the close return 1 with the
    // database still in the slot, so the same drawing can be closed again below with No.
    answers() = {3};  // Cancel keeps it open
    EXPECT_EQ(b1FXCLS(0), 1);
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "新規データ  を作業中です。保存しますか？");
    EXPECT_NE(b1SlotDbId(1), 0);
    answers() = {2};  // No: closed, no file left
    EXPECT_EQ(b1FXCLS(0), 0);
    EXPECT_EQ(b1LastSaveAnswer(), 0) << "the close-down resets the last answer";
    EXPECT_FALSE(fs::exists(slotPath()));
    EXPECT_TRUE(fs::is_empty(dir.file("TMP"))) << "no work file, no untitled drawing";
}

TEST_F(DrawFiles, BackupAfterTheHundredAndFirstClickAndDeletedByASave)
{
    const std::string path = savedDrawing("A.klv3", "A");
    ASSERT_EQ(b1OpenByName(path.data(), static_cast<int32_t>(path.size())), 0);
    mark("B");
    int32_t file = 0;
    const int32_t words[] = {1, 2, 3};
    ASSERT_EQ(b4IntFileCreate("note", 4, &file), 0);
    ASSERT_EQ(b4IntFileWrite(file, words, 3), 0);
    // Tests the limit from both sides: after 100 clicks the call returns 0 and writes nothing,
    // after the 101st it returns 0 and writes both copies. The status doesn't tell the two apart,
    // so the files are checked.
    for (int i = 0; i < 100; ++i) b1BackupClick();
    EXPECT_EQ(b1AutoBackup(), 0);
    EXPECT_FALSE(fs::exists(docs + "A.klvW")) << "100 clicks: not yet";
    b1BackupClick();
    EXPECT_EQ(b1AutoBackup(), 0);
    EXPECT_TRUE(fs::exists(docs + "A.klvW"));
    EXPECT_TRUE(fs::exists(docs + "A.klv3T"));
    // The backup sets the counter back, so the next one needs another full run of clicks.
    EXPECT_EQ(b1AutoBackupState().clickCount, 0);
    EXPECT_EQ(b1AutoBackupState().backupState, 1);
    EXPECT_EQ(B1FOSAV(), 0);
    EXPECT_FALSE(fs::exists(docs + "A.klvW")) << "a save deletes the backup copies";
    EXPECT_FALSE(fs::exists(docs + "A.klv3T"));
    // Off: nothing, whatever the counters say.
    b1AutoBackupState().backupState = 0;
    // The tick would make a backup due, as in backUpAndLeave, so the missing file shows that state
    // 0 overrides it.
    b1BackupTick();
    EXPECT_EQ(b1AutoBackup(), 0);
    EXPECT_FALSE(fs::exists(docs + "A.klvW"));
}

TEST_F(DrawFiles, ABackupLeftBehindIsOfferedAtTheNextOpen)
{
    const std::string path = savedDrawing("R.klv3", "saved");
    ASSERT_EQ(b1OpenByName(path.data(), static_cast<int32_t>(path.size())), 0);
    int32_t file = 0;
    backUpAndLeave(docs + "R.klvW", &file);

    answers() = {2};  // No to 605: the drawing from its file, the backup stays
    ASSERT_EQ(b1OpenByName(path.data(), static_cast<int32_t>(path.size())), 0);
    EXPECT_EQ(askedNumbers(), std::vector<int32_t>{605});
    EXPECT_FALSE(hasMark("unsaved"));
    // Mode 4 again, so that declining the recovery and closing leaves the copy for the second open
    // in expectRecovered.
    ASSERT_EQ(b1FXCLS(4), 0);
    EXPECT_TRUE(fs::exists(docs + "R.klvW"));

    expectRecovered(path, file);

    // A backup of size 0 asks nothing.
    std::ofstream(docs + "R.klvW", std::ios::trunc).close();
    // expectRecovered leaves 605 and 608 in the log; without this the check for no questions would
    // fail on them.
    asked().clear();
    ASSERT_EQ(b1OpenByName(path.data(), static_cast<int32_t>(path.size())), 0);
    EXPECT_TRUE(asked().empty());
}

TEST_F(DrawFiles, ABackupTakenRightAfterASaveAsRecovers)
{
    // The drawing was never closed since it got its name.
    ASSERT_EQ(b1NewDrawing(), 0);
    // The mark must be named "saved", and backUpAndLeave adds "unsaved": expectRecovered looks for
    // exactly these two names.
    mark("saved");
    const std::string path = docs + "S.klv3";
    ASSERT_EQ(b1SaveAsCmd(path.data(), static_cast<int32_t>(path.size())), 0);
    int32_t file = 0;
    backUpAndLeave(docs + "S.klvW", &file);
    expectRecovered(path, file);
}

TEST_F(DrawFiles, ASaveInPlaceRightAfterASaveAsKeepsTheRecords)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    mark("saved");
    const std::string path = docs + "P.klv3";
    ASSERT_EQ(b1SaveAsCmd(path.data(), static_cast<int32_t>(path.size())), 0);
    // Looked up in the still open drawing, before a reopen could hide records lost at the switch
    // to the new file. The same check follows the save in place.
    EXPECT_TRUE(hasMark("saved"));
    mark("unsaved");
    ASSERT_EQ(B1FOSAV(), 0);
    EXPECT_TRUE(hasMark("unsaved"));
    ASSERT_EQ(b1FXCLS(2), 0);
    ASSERT_EQ(b1OpenByName(path.data(), static_cast<int32_t>(path.size())), 0);
    EXPECT_TRUE(hasMark("saved"));
    EXPECT_TRUE(hasMark("unsaved"));
}

TEST_F(DrawFiles, AFailedSaveAsLeavesTheOldTargetAndTheOpenDrawing)
{
    const std::string target = savedDrawing("old.klv3", "old");
    // The size before the failed attempt stands for the old content. Later the marks show the
    // replacement: "new" is found, "old" is not.
    const auto size = fs::file_size(target);
    ASSERT_EQ(b1NewDrawing(), 0);
    mark("new");
    const std::string untitled = slotPath();
    // Where the new drawing would be written first stands a folder: the write fails.
    fs::create_directory(docs + ".kvsave" + std::to_string(::getpid()) + ".klv3");
    // The new file is first written beside the target under a name with the process number, for
    // example .kvsave4242.klv3 for process 4242. The folder of that name stops the write before
    // the target is touched, and the call returns 3.
    EXPECT_EQ(b1SaveAsCmd(target.data(), static_cast<int32_t>(target.size())), 3);
    EXPECT_EQ(fs::file_size(target), size);
    EXPECT_EQ(slotPath(), untitled);
    EXPECT_TRUE(hasMark("new")) << "the open drawing is intact";
    // With the obstacle gone the identical call must succeed, which shows that the failure left
    // nothing behind that blocks a second try.
    fs::remove(docs + ".kvsave" + std::to_string(::getpid()) + ".klv3");
    ASSERT_EQ(b1SaveAsCmd(target.data(), static_cast<int32_t>(target.size())), 0);
    EXPECT_EQ(b1FXCLS(2), 0);
    ASSERT_EQ(b1OpenByName(target.data(), static_cast<int32_t>(target.size())), 0);
    EXPECT_TRUE(hasMark("new")) << "the replaced target holds the new drawing";
    EXPECT_FALSE(hasMark("old"));
}

// The undo journal is cleared by a save under a new name and goes on
// recording on the new database: steps taken before the save and after it
// leave the drawing sound through close and reopen. A save that failed after
// the copy leaves the open drawing journaled.
TEST_F(DrawFiles, ADrawingWithUndoStepsSavedUnderANameStaysSoundAndKeepsRecording)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    ASSERT_NE(kv::shell::undoJournalState().database, 0) << "a new drawing is journaled";
    for (const char* name : {"before", "earlier", "earliest"}) {
        // Records changed between undo_begin and undo_end_plain form one step, so this loop leaves
        // three steps in the journal.
        ASSERT_EQ(undo_begin(name), 0);
        mark(name);
        ASSERT_EQ(undo_end_plain(), 0);
    }
    ASSERT_GT(undo_current_step(), 0);

    const std::string target = docs + "steps.klv3";
    {
        // Fails after the copy: the new file cannot take its name.
        kvsys::FileFault fault;
        // Limited to renames in the drawing folder: the copy itself can still be written, and the
        // save fails at its last step. The fault ends with the block, before the journal is
        // tested.
        fault.operations = kvsys::kFileRename;
        fault.folder = docs;
        kvsys::ScopedFileFault failing(fault);
        answers() = {2, 2, 2, 2};
        EXPECT_EQ(b1SaveAsCmd(target.data(), static_cast<int32_t>(target.size())), 3);
    }
    // Read after the failed save, so the test compares the journal's target with whatever database
    // the slot holds now, without claiming that the number stayed the same.
    const int32_t old = b1SlotDbId(1);
    EXPECT_NE(kv::shell::undoJournalState().database, 0) << "a failed save keeps the drawing journaled";
    EXPECT_EQ(kv::shell::undoJournalState().target, old);
    ASSERT_EQ(undo_begin("failed"), 0);
    mark("failed");
    ASSERT_EQ(undo_end_plain(), 0);
    // Takes back the one step just recorded. The mark "failed" is therefore gone before the next
    // save, and the reopened file must not hold it either.
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_FALSE(hasMark("failed")) << "the journal still undoes on the open drawing";
    EXPECT_EQ(m_a2qdmg(old), 0);

    ASSERT_EQ(b1SaveAsCmd(target.data(), static_cast<int32_t>(target.size())), 0);
    const int32_t db = b1SlotDbId(1);
    EXPECT_EQ(kv::shell::undoJournalState().target, db) << "the journal follows the drawing";
    EXPECT_EQ(undo_current_step(), 0) << "the history went with the old database";
    for (const char* name : {"after", "later", "latest"}) {
        ASSERT_EQ(undo_begin(name), 0);
        mark(name);
        ASSERT_EQ(undo_end_plain(), 0);
    }
    // Three steps were recorded since the save-as, so going back 3 removes "after", "later" and
    // "latest". "before" stays: it came over as a record of the drawing, no longer as a step.
    ASSERT_EQ(undo_back(3), 0);
    EXPECT_FALSE(hasMark("after"));
    EXPECT_TRUE(hasMark("before"));
    ASSERT_EQ(undo_forward(3), 0);
    EXPECT_TRUE(hasMark("latest"));
    EXPECT_EQ(m_a2qdmg(db), 0) << "no step record was read from the drawing";
    // The journal lives in a database of its own, so it is checked separately from the drawing.
    EXPECT_EQ(m_a2qdmg(kv::shell::undoJournalState().database), 0);
    ASSERT_EQ(B1FOSAV(), 0);
    EXPECT_EQ(m_a2qdmg(db), 0);
    ASSERT_EQ(b1FXCLS(2), 0);

    ASSERT_EQ(b1OpenByName(target.data(), static_cast<int32_t>(target.size())), 0);
    EXPECT_EQ(m_a2qdmg(b1SlotDbId(1)), 0);
    EXPECT_TRUE(hasMark("before"));
    EXPECT_TRUE(hasMark("after"));
    EXPECT_FALSE(hasMark("failed"));
}

TEST_F(DrawFiles, ACloseWhoseSaveFailedKeepsEverything)
{
    const std::string path = savedDrawing("keep.klv3", "a");
    ASSERT_EQ(b1OpenByName(path.data(), static_cast<int32_t>(path.size())), 0);
    mark("b");
    // A backup has to exist first, or the later check that the failed close leaves it in place
    // would prove nothing.
    b1BackupTick();
    ASSERT_EQ(b1AutoBackup(), 0);
    const std::string work = workPath();
    // Copies the services in force and replaces one hook, so the rest of the shell behaves as
    // before. A result other than 0 from this hook refuses the save.
    ShellServices s = shellServices();
    s.awSheetsBeforeSave = [] { return 1; };  // the save is refused
    setShellServices(&s);
    answers() = {1};  // Yes, save
    // A failed save returns 1 like Cancel, and the drawing, its work file and its backup all
    // remain.
    EXPECT_EQ(b1FXCLS(0), 1);
    EXPECT_NE(b1SlotDbId(1), 0);
    EXPECT_TRUE(fs::exists(work));
    EXPECT_TRUE(fs::exists(docs + "keep.klvW"));
    EXPECT_TRUE(hasMark("b"));
    // The order is part of the check: the save reports its refusal first, then the close reports
    // that it was given up.
    const std::vector<Shown> expected{{"b1dbsv", 10112, 0}, {"b1FXCLS", 10124, 0}};
    EXPECT_EQ(shownMessages(), expected);
}

TEST_F(DrawFiles, UntitledDrawingsByNameAndContent)
{
    struct Case {
        const char* name;
        int size;
        int32_t expected;
    };
    // An untitled name with an empty file gives 0, the same name with 5 bytes gives 1, letters in
    // place of the digits give 1 even when empty, and a blank path gives 2. The lower-case ending
    // shows that case doesn't matter.
    const Case cases[] = {{"KLVW07.klv3", 0, 0}, {"KLVW07.klv3", 5, 1}, {"KLVWAB.klv3", 0, 1}, {"", 0, 2}};
    int32_t slot = 0;
    // Takes a slot without opening a database; the answer is worked out from the path in the table
    // and the file on disk.
    ASSERT_EQ(b1AllocSlot(&slot), 0);
    for (const Case& c : cases) {
        std::string path = c.name[0] ? temp + c.name : std::string();
        if (!path.empty()) std::ofstream(path, std::ios::trunc) << std::string(static_cast<size_t>(c.size), 'x');
        // The blanks must be written first: the copy below adds no terminator, so the rest of a
        // longer earlier path would stay behind the new one. For the empty name nothing is copied
        // and the field stays blank.
        std::memset(b1SlotTable().entries[0].drawingPath, ' ', 260);
        std::memcpy(b1SlotTable().entries[0].drawingPath, path.data(), path.size());
        int32_t answer = -1;
        b1IsFreshDrawing(1, &answer);
        EXPECT_EQ(answer, c.expected) << c.name << " " << c.size;
    }
    b1FreeSlot(slot);
}

}  // namespace kvshell_drawfiles_test

namespace kvshell_drawfiles_test {

// Saves in place of a drawing that did not change leave its file byte for
// byte; saves after changes and deletes reopen with what the drawing held,
// and the file grows no further than one more copy of it.
TEST_F(DrawFiles, SavesInPlaceWriteOnlyWhatChanged)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    mark("壁");
    const std::string path = docs + "same.klv3";
    ASSERT_EQ(b1SaveAsCmd(path.data(), static_cast<int32_t>(path.size())), 0);
    const std::string saved = kvtest::readFile(path);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(B1FOSAV(), 0);
        // Compares inside ASSERT_TRUE so that a failure prints the number of the save and not two
        // binary files.
        ASSERT_TRUE(kvtest::readFile(path) == saved) << "save " << i;
    }
    auto name = [](const char* stem, int i) { return stem + std::to_string(i); };
    std::uintmax_t largest = 0;
    for (int i = 0; i < 20; ++i) {
        mark(name("m", i).c_str());
        // Each third round deletes the mark made two rounds earlier: round 2 removes m0, round 5
        // removes m3, and the last, round 17, removes m15.
        if (i % 3 == 2) {
            int32_t set = 0;
            ASSERT_EQ(m_a5iqsi(name("m", i - 2).c_str(), -1, &set), 0);
            ASSERT_EQ(m_a5ds0(set), 0);
        }
        ASSERT_EQ(B1FOSAV(), 0);
        // The largest size over the rounds is kept, since looking at the final file alone would
        // miss growth that a later save had taken back.
        largest = std::max(largest, fs::file_size(path));
    }
    // Allows twice the first saved size plus 24576 bytes: a first file of 100000 bytes may grow to
    // 224576.
    EXPECT_LE(largest, 2 * saved.size() + 3 * 8192);
    ASSERT_EQ(b1FXCLS(2), 0);
    ASSERT_EQ(b1OpenByName(path.data(), static_cast<int32_t>(path.size())), 0);
    EXPECT_TRUE(hasMark("壁"));
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // Multiples of 3 are gone up to m15. m18 would be deleted in round 20, which the loop
        // doesn't reach, so 18 and 19 are expected to be present.
        EXPECT_EQ(hasMark(name("m", i).c_str()), i >= 18 || i % 3 != 0);
    }
}

}  // namespace kvshell_drawfiles_test
