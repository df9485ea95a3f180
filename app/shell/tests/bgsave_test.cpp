// The background save through the saver program, and the session's scratch
// database.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "db/intfile.h"
#include "db/services.h"
#include "hlwa4/database.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "kvsys/filefault.h"
#include "kvsys/path.h"
#include "kvtest/tempdir.h"
#include "save.h"
#include "shell/bgsave.h"
#include "shell/drawfiles.h"
#include "shell/undo.h"
#include "drawfiles_fixture.h"
#include "recording_saver.h"

namespace kvshell_bgsave_test {

using namespace kvshell_test;
namespace fs = std::filesystem;

// Runs background saves of an open drawing and checks the answer, the target's bytes and the names
// left in the folder. b1SetSaverProgram chooses the child program, b1dbrnB starts it for a target
// and b1WaitSaver returns its exit code. The tests swap in a missing program, small shell scripts
// or the real saver, so that each stage can fail on its own. Where a save succeeds, the open
// drawing is closed and the target opened in its place, so the marks found come from the copy. The
// last test covers the scratch database instead.
class BackgroundSave : public DrawingFilesTest {
protected:
    void SetUp() override
    {
        DrawingFilesTest::SetUp();
        b1SetSaverProgram("");
    }
    // Waits for the saver first: a child still running could touch the test's folders while the
    // base class tears them down.
    void TearDown() override
    {
        b1WaitSaver();
        b1SetSaverProgram("");
        DrawingFilesTest::TearDown();
    }
    // An open drawing saved under docs/name with one saved and one unsaved mark.
    std::string openDrawing(const std::string& name)
    {
        // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
        // value.
        EXPECT_EQ(b1NewDrawing(), 0);
        mark("saved");
        const std::string path = docs + name;
        EXPECT_EQ(b1SaveAsCmd(path.data(), static_cast<int32_t>(path.size())), 0);
        // Set after the save, so this mark is in the open drawing but not yet in its file; finding
        // it in a copy shows that unsaved changes were carried over.
        mark("unsaved");
        return path;
    }
    // The user's earlier file at a target: no drawing, so that only its bytes tell.
    static constexpr const char* kEarlier = "the user's earlier file\n";
    static void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path) << bytes; }
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Names only, in a set, so that the order in which the folder is listed does not matter.
    // Contents are compared separately through readFile.
    std::set<std::string> docsFiles() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(docs)) names.insert(e.path().filename().string());
        return names;
    }
};

TEST_F(BackgroundSave, RefusedTargetsAndASecondSaveWhileTheSaverRuns)
{
    const std::string drawing = openDrawing("plan.klv3");
    struct Case {
        std::string target;
        int32_t expected;
    };
    const Case cases[] = {
        {"", 2},
        {docs + "PLAN.KLV3", 3},  // the drawing's own file in other letters
        {docs + "planW", 3},      // its work copy would be the target itself
        {docs + "planw", 3},
    };
    // An empty target answers 2; a target that is the drawing's file or collides with the work
    // copy answers 3.
    for (const Case& c : cases) EXPECT_EQ(b1dbrnB(c.target.c_str()), c.expected) << c.target;

    const std::string slow = dir.file("slow.sh");
    // The sleep keeps the saver alive while the running state and the second request are checked;
    // the exit code 3 is one the test can recognise in b1WaitSaver.
    std::ofstream(slow) << "#!/bin/sh\nsleep 1\nexit 3\n";
    fs::permissions(slow, fs::perms::owner_all);
    b1SetSaverProgram(slow);
    const std::string target = docs + "other.klv3";
    ASSERT_EQ(b1dbrnB(target.c_str()), 0);
    EXPECT_EQ(b1SaverRunning(), 1);
    // 11 is the answer while another save is still running.
    EXPECT_EQ(b1dbrnB((docs + "third.klv3").c_str()), 11);
    EXPECT_FALSE(fs::exists(docs + "third.klv3")) << "nothing is touched";
    EXPECT_EQ(b1WaitSaver(), 3) << "the saver's exit code is read back";
}

TEST_F(BackgroundSave, AFailedStartLeavesNoCopies)
{
    openDrawing("plan.klv3");
    b1SetSaverProgram(dir.file("no-such-saver"));
    const std::string target = docs + "copy.klv3";
    // The program does not exist, so the start itself fails with 1 and there is no child to wait
    // for.
    EXPECT_EQ(b1dbrnB(target.c_str()), 1);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(docs + "copy.klvW"));
}

TEST_F(BackgroundSave, AFailedStartKeepsTheFileAtTheTarget)
{
    openDrawing("plan.klv3");
    const std::string target = docs + "copy.klv3";
    writeFile(target, kEarlier);
    writeFile(docs + "copy.klvW", "the target's own backup");
    // Taken once both earlier files exist, so comparing against it finds a staged file left behind
    // under whatever name, and also a file wrongly removed.
    const std::set<std::string> before = docsFiles();
    b1SetSaverProgram(dir.file("no-such-saver"));
    EXPECT_EQ(b1dbrnB(target.c_str()), 1);
    EXPECT_EQ(readFile(target), kEarlier);
    EXPECT_EQ(readFile(docs + "copy.klvW"), "the target's own backup");
    EXPECT_EQ(docsFiles(), before) << "only the staged files made for the save are removed";
}

TEST_F(BackgroundSave, TheDrawingsOwnFileUnderAnotherSpellingIsRefused)
{
    const std::string drawing = openDrawing("plan.klv3");
    const std::string before = readFile(drawing);
    // Guards the comparison below, which would also hold between two empty reads.
    ASSERT_FALSE(before.empty());
    // With a missing program a save that got past the check would answer 1, so the 3 below can
    // only come from recognising the drawing's own file.
    b1SetSaverProgram(dir.file("no-such-saver"));
    EXPECT_EQ(b1dbrnB((docs + "./plan.klv3").c_str()), 3);
    EXPECT_EQ(readFile(drawing), before);
}

// The real saver, its work copy spoilt on the way: it fails, and the target
// keeps the user's file.
TEST_F(BackgroundSave, AFailingSaverLeavesTheOldTarget)
{
    openDrawing("plan.klv3");
    const std::string target = docs + "copy.klv3";
    writeFile(target, kEarlier);
    const std::set<std::string> before = docsFiles();
    const std::string saver = dir.file("spoiling-saver");
    // The third argument is the work copy. The script overwrites it, then uses exec to become the
    // real saver with the same arguments, so the exit code is the saver's own.
    std::ofstream(saver) << "#!/bin/sh\nprintf 'no work file' > \"$3\"\nexec '" << KV_SHELL_SAVER << "' \"$@\"\n";
    fs::permissions(saver, fs::perms::owner_all);
    b1SetSaverProgram(saver);
    // The start succeeds here; the failure shows only in the exit code.
    ASSERT_EQ(b1dbrnB(target.c_str()), 0);
    EXPECT_NE(b1WaitSaver(), 0);
    EXPECT_EQ(readFile(target), kEarlier);
    EXPECT_EQ(docsFiles(), before) << "the saver removes its staged files";
}

// The saver's work stopped by the disk at each kind of operation: the target
// keeps the user's file, and the saver's staged files go.
TEST_F(BackgroundSave, ASaverStoppedByTheDiskLeavesTheOldTarget)
{
    struct Case {
        unsigned operations;
        const char* what;
    };
    // One kind of operation fails per pass, so each is shown to protect the target by itself.
    const Case cases[] = {
        {kvsys::kFileWrite, "writes"},
        {kvsys::kFileSync, "syncs"},
        {kvsys::kFileRename, "renames"},
    };
    const std::string record = dir.file("saver-arguments");
    // This program records the arguments it is given. The test then calls completeSave with them
    // in its own process, where the file fault can act.
    writeRecordingSaver(dir.file("recording-saver"), record);
    const std::string target = docs + "copy.klv3";
    writeFile(target, kEarlier);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openDrawing(std::string("plan-") + c.what + ".klv3");
        // Taken anew in each pass, because each adds its own drawing, such as plan-writes.klv3, to
        // the folder.
        const std::set<std::string> before = docsFiles();
        b1SetSaverProgram(dir.file("recording-saver"));
        ASSERT_EQ(b1dbrnB(target.c_str()), 0);
        ASSERT_EQ(b1WaitSaver(), 0);
        // Closed before the fault is set up, so that closing the drawing does not run into it.
        ASSERT_EQ(b1FXCLS(2), 0);
        const std::vector<std::string> arguments = recordedArguments(record);
        ASSERT_EQ(arguments.size(), 3u);
        {
            kvsys::FileFault fault;
            fault.operations = c.operations;
            // Limits the fault to the documents folder. The inner block ends it before the files
            // are read back.
            fault.folder = kvsys::nativePath(docs);
            kvsys::ScopedFileFault failing(fault);
            EXPECT_NE(kvsaver::completeSave(arguments[0].c_str(), arguments[1].c_str(), arguments[2].c_str()), 0);
        }
        EXPECT_EQ(readFile(target), kEarlier);
        EXPECT_EQ(docsFiles(), before);
    }
}

// Over a file already at the target: the saver's rename puts the whole save
// in its place and leaves nothing else behind.
TEST_F(BackgroundSave, ASaveReplacesTheFileAtTheTarget)
{
    // The version is kept and put back at the end, since the setting outlasts the drawing.
    const int32_t version = m_a2qdbver();
    m_a2sdbver(1);
    openDrawing("plan.klv3");
    const std::string target = docs + "copy.klv3";
    writeFile(target, kEarlier);
    // The target is already in this list, so a successful save must leave the set of names
    // unchanged.
    const std::set<std::string> before = docsFiles();
    b1SetSaverProgram(KV_SHELL_SAVER);
    ASSERT_EQ(b1dbrnB(target.c_str()), 0);
    ASSERT_EQ(b1WaitSaver(), 0);
    EXPECT_EQ(docsFiles(), before);
    ASSERT_EQ(b1FXCLS(2), 0);
    ASSERT_EQ(b1OpenByName(target.data(), static_cast<int32_t>(target.size())), 0);
    EXPECT_TRUE(hasMark("saved"));
    EXPECT_TRUE(hasMark("unsaved"));
    ASSERT_EQ(b1FXCLS(2), 0);
    m_a2sdbver(version);
}

TEST_F(BackgroundSave, TheSaversOutputHoldsTheRecords)
{
    // Drawings as klv writes them (its start-up sets the database version).
    const int32_t version = m_a2qdbver();
    m_a2sdbver(1);
    // After a save under a name, and after a plain open of the saved file.
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened from its file" : "after a save under a name");
        const std::string name = reopened ? "reopened" : "saved-as";
        const std::string drawing = openDrawing(name + ".klv3");
        int32_t file = 0;
        const int32_t words[] = {4, 5, 6};
        // Created after the drawing was saved, so in the first pass the internal file can reach
        // the copy only as an unsaved change.
        ASSERT_EQ(b4IntFileCreate("memo", 4, &file), 0);
        ASSERT_EQ(b4IntFileWrite(file, words, 3), 0);
        if (reopened) {
            // The second pass saves, closes and opens the file again; the mark "later" then takes
            // the part of the unsaved change.
            ASSERT_EQ(B1FOSAV(), 0);
            ASSERT_EQ(b1FXCLS(2), 0);
            ASSERT_EQ(b1OpenByName(drawing.data(), static_cast<int32_t>(drawing.size())), 0);
            mark("later");
        }
        b1SetSaverProgram(KV_SHELL_SAVER);
        const std::string target = docs + name + "-copy.klv3";
        ASSERT_EQ(b1dbrnB(target.c_str()), 0);
        ASSERT_EQ(b1WaitSaver(), 0);
        EXPECT_FALSE(fs::exists(docs + name + "-copy.klvW")) << "the saver removes its work copy";
        EXPECT_TRUE(hasMark("unsaved")) << "the open drawing is untouched";
        ASSERT_EQ(b1FXCLS(2), 0);

        ASSERT_EQ(b1OpenByName(target.data(), static_cast<int32_t>(target.size())), 0);
        EXPECT_TRUE(hasMark("saved"));
        EXPECT_TRUE(hasMark("unsaved")) << "the changes of the work file reach the saved copy";
        if (reopened) {
            EXPECT_TRUE(hasMark("later"));
        }
        // The buffer has room for 4 words, so a size of 3 is the file's own length and not the
        // limit of the read. The same file number is used in the copy.
        int32_t got[4] = {}, size = 0;
        EXPECT_EQ(b4IntFileRead(file, got, 4, &size), 0);
        EXPECT_EQ(size, 3);
        EXPECT_EQ(got[2], 6) << "and the internal files";
        ASSERT_EQ(b1FXCLS(2), 0);
    }
    m_a2sdbver(version);
}

TEST_F(BackgroundSave, TheScratchDatabaseLivesUntilItIsClosed)
{
    // The figure store asks for it through its table, as the start-up binds it.
    FigureServices figures = kv::db::figureServices();
    // Binds the entry by hand, so that the figure store's getter and b1SessionWorkDb can be
    // compared on the same id.
    figures.sessionWorkDb = b1SessionWorkDb;
    kv::db::setFigureServices(&figures);
    int32_t id = 0;
    ASSERT_EQ(B1TMOP(&id), 0);
    EXPECT_NE(id, 0);
    EXPECT_EQ(b1SessionWorkDb(), id);
    EXPECT_EQ(kv::db::serviceSessionWorkDb(), id);
    int32_t again = 0;
    EXPECT_EQ(B1TMOP(&again), 0);
    EXPECT_EQ(again, id) << "opened once";
    // Counted after the second call: had it opened another database, there would be more than
    // these two files.
    EXPECT_EQ(tempFiles(), 2u);
    EXPECT_EQ(b1CloseSessionWorkDb(), 0);
    EXPECT_EQ(b1SessionWorkDb(), 0);
    EXPECT_EQ(kv::db::serviceSessionWorkDb(), 0);
    EXPECT_TRUE(fs::is_empty(dir.file("TMP")));
    kv::db::setFigureServices(nullptr);
}

}  // namespace kvshell_bgsave_test
