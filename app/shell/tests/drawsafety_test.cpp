// What a drawing must survive: a name whose backup name would be its own, a
// full disk under a save, and the session end; and what must not stay behind
// (work files, copies of a save-as cut short).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "db/intfile.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "kvsys/filefault.h"
#include "kvtest/debugcapture.h"
#include "shell/driver.h"
#include "shell/drawfiles.h"
#include "drawfiles_fixture.h"

namespace kvshell_drawsafety_test {

using namespace kvshell_test;
namespace fs = std::filesystem;

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DrawSafety : public DrawingFilesTest {
protected:
    void TearDown() override
    {
        m_aiTestDiskFull(nullptr);
        DrawingFilesTest::TearDown();
    }
    static int32_t saveAs(const std::string& path)
    {
        return b1SaveAsCmd(path.data(), static_cast<int32_t>(path.size()));
    }
    static int32_t open(const std::string& path)
    {
        return b1OpenByName(path.data(), static_cast<int32_t>(path.size()));
    }
    std::vector<int32_t> askedNumbers() const
    {
        std::vector<int32_t> n;
        for (const Asked& a : asked()) n.push_back(a.number);
        return n;
    }
};

TEST_F(DrawSafety, ABackupNameIsNeverTheDrawingItself)
{
    EXPECT_EQ(b1BackupName("plan.klv3"), "plan.klvW");
    for (const char* name : {"houseW", "PLAN.KLW", "x.klvW"}) EXPECT_EQ(b1BackupName(name), "") << name;
    // The file layer finds a name in another case when the exact one is missing.
    std::ofstream(docs + "lowerw").put('x');
    EXPECT_EQ(b1BackupName(docs + "lowerw"), "") << "lowerW would be found as lowerw itself";
}

// Save-as, save in place, the automatic backup, close and reopen of drawings
// whose names end in W: every path keeps the drawing and its records.
TEST_F(DrawSafety, DrawingsNamedLikeTheirBackupKeepTheirRecords)
{
    for (const char* name : {"houseW", "PLAN.KLW", "x.klvW"}) {
        SCOPED_TRACE(name);
        const std::string path = docs + name;
        ASSERT_EQ(b1NewDrawing(), 0);
        mark("first");
        ASSERT_EQ(saveAs(path), 0);
        ASSERT_TRUE(fs::exists(path)) << "save-as leaves its file";
        mark("second");
        ASSERT_EQ(b1dbsv(1, 1), 0);
        mark("unsaved");
        const std::string saved = bytesOf(path);
        b1BackupTick();
        EXPECT_EQ(b1AutoBackup(), 0);
        EXPECT_EQ(bytesOf(path), saved) << "the backup never writes over the drawing";
        ASSERT_EQ(b1FXCLS(2), 0);
        ASSERT_TRUE(fs::exists(path)) << "the close leaves the file";
        EXPECT_EQ(bytesOf(path), saved);

        asked().clear();
        ASSERT_EQ(open(path), 0);
        EXPECT_TRUE(asked().empty()) << "the drawing is not offered as its own backup";
        EXPECT_TRUE(hasMark("first"));
        EXPECT_TRUE(hasMark("second"));
        EXPECT_FALSE(hasMark("unsaved"));
        ASSERT_EQ(b1FXCLS(0), 0);
        EXPECT_EQ(bytesOf(path), saved) << "an unchanged open and close keeps the bytes";
    }
    EXPECT_TRUE(fs::is_empty(dir.file("TMP")));
}

// A save onto a full disk: the retry question can be declined, the save fails
// with its status, the file keeps its bytes and the drawing stays open with
// its changes and internal files, to be saved elsewhere.
TEST_F(DrawSafety, AFullDiskFailsTheSaveAndKeepsTheWork)
{
    const std::string path = docs + "full.klv3", elsewhere = dir.file("other") + "/full.klv3";
    fs::create_directory(dir.file("other"));
    ASSERT_EQ(b1NewDrawing(), 0);
    mark("saved");
    ASSERT_EQ(saveAs(path), 0);
    mark("unsaved");
    int32_t file = 0;
    const int32_t words[] = {4, 5, 6};
    ASSERT_EQ(b4IntFileCreate("memo", 4, &file), 0);
    ASSERT_EQ(b4IntFileWrite(file, words, 3), 0);
    const std::string before = bytesOf(path);

    m_aiTestDiskFull(docs.c_str());
    answers() = {1, 2};  // 601: try again once, then no
    EXPECT_EQ(B1FOSAV(), 3);
    EXPECT_EQ(askedNumbers(), (std::vector<int32_t>{601, 601}));
    EXPECT_EQ(bytesOf(path), before) << "the drawing file is untouched";
    ASSERT_NE(b1SlotDbId(1), 0) << "the drawing stays open";
    EXPECT_TRUE(hasMark("unsaved"));

    // Onto the full disk under another name: refused, nothing left there.
    EXPECT_EQ(saveAs(docs + "copy.klv3"), 3);
    EXPECT_FALSE(fs::exists(docs + "copy.klv3"));
    EXPECT_FALSE(fs::exists(docs + ".kvsave" + std::to_string(::getpid()) + ".klv3"));
    EXPECT_TRUE(hasMark("unsaved"));

    ASSERT_EQ(saveAs(elsewhere), 0);
    ASSERT_EQ(b1FXCLS(2), 0);
    m_aiTestDiskFull(nullptr);
    EXPECT_EQ(bytesOf(path), before);
    ASSERT_EQ(open(elsewhere), 0);
    EXPECT_TRUE(hasMark("saved"));
    EXPECT_TRUE(hasMark("unsaved"));
    int32_t got[4] = {}, size = 0;
    EXPECT_EQ(b4IntFileRead(file, got, 4, &size), 0);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(got[2], 6) << "the internal files came along";
    ASSERT_EQ(b1FXCLS(2), 0);
    EXPECT_TRUE(fs::is_empty(dir.file("TMP")));
}

// A save-as whose last step fails (the new file cannot take its name) fails:
// nothing is left under that name or beside it, and the drawing stays open
// with its changes. Once the fault is gone the save-as goes through.
TEST_F(DrawSafety, ASaveAsWhoseRenameFailsLeavesNothingAndKeepsTheWork)
{
    const std::string path = docs + "kept.klv3", target = docs + "renamed.klv3";
    ASSERT_EQ(b1NewDrawing(), 0);
    mark("saved");
    ASSERT_EQ(saveAs(path), 0);
    mark("unsaved");
    const std::string before = bytesOf(path);
    const auto entries = std::distance(fs::directory_iterator(docs), fs::directory_iterator());
    {
        kvsys::FileFault fault;
        fault.operations = kvsys::kFileRename;
        fault.folder = docs;
        kvsys::ScopedFileFault failing(fault);
        answers() = {2, 2, 2, 2};
        EXPECT_NE(saveAs(target), 0);
    }
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(bytesOf(path) == before) << "the drawing file is untouched";
    ASSERT_NE(b1SlotDbId(1), 0) << "the drawing stays open";
    EXPECT_TRUE(hasMark("unsaved"));
    EXPECT_EQ(std::distance(fs::directory_iterator(docs), fs::directory_iterator()), entries)
        << "no copy of the save is left";
    EXPECT_EQ(saveAs(target), 0);
    EXPECT_TRUE(fs::exists(target));
    ASSERT_EQ(b1FXCLS(2), 0);
}

// The session end closes what is open: nothing stays in the temporary
// folder; a changed drawing leaves its changes in its backup copy, which its
// next open offers; an unchanged one leaves no backup.
TEST_F(DrawSafety, TheSessionEndClosesDrawingsAndKeepsUnsavedChangesInTheBackup)
{
    const std::string path = docs + "end.klv3";
    ASSERT_EQ(b1NewDrawing(), 0);
    mark("saved");
    ASSERT_EQ(saveAs(path), 0);
    b1CloseDrawingsAtEnd();
    EXPECT_EQ(b1SlotDbId(1), 0);
    EXPECT_TRUE(fs::is_empty(dir.file("TMP")));
    EXPECT_FALSE(fs::exists(docs + "end.klvW")) << "unchanged: no backup";

    ASSERT_EQ(open(path), 0);
    mark("unsaved");
    b1CloseDrawingsAtEnd();
    EXPECT_EQ(b1SlotDbId(1), 0);
    EXPECT_TRUE(fs::is_empty(dir.file("TMP")));
    ASSERT_TRUE(fs::exists(docs + "end.klvW"));

    answers() = {1, 1};  // 605 Yes, 608 OK
    ASSERT_EQ(open(path), 0);
    EXPECT_EQ(askedNumbers(), (std::vector<int32_t>{605, 608}));
    EXPECT_TRUE(hasMark("unsaved"));
}

// The start's clean-up of the temporary folder deletes what an ended session
// left there, except a work file that holds changes its drawing never
// received: that one stays and is named.
TEST_F(DrawSafety, TheStartKeepsAndNamesWorkFilesWithUnsavedChanges)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    mark("saved");
    ASSERT_EQ(saveAs(docs + "kept.klv3"), 0);
    std::string work(b1SlotTable().entries[0].workPath, 260);
    work.erase(work.find_last_not_of(' ') + 1);
    std::ofstream(temp + "KLV0001.TMP") << "no database";
    ASSERT_EQ(m_a4wsav(), 0);  // everything saved: the work file's save is retired by the next save
    ASSERT_EQ(b1dbsv(1, 1), 0);
    fs::copy_file(work, temp + "KLV0002.TMP");
    mark("unsaved");
    ASSERT_EQ(m_a4wsav(), 0);  // as a backup leaves it
    fs::copy_file(work, temp + "KLV0003.TMP");
    ASSERT_EQ(b1FXCLS(2), 0);

    InFolder here(dir.path());
    kvtest::DebugCapture capture;
    b1SetConfigValue("COMMAND.SRC", 11, "", 0);
    EXPECT_EQ(b1Init2(), 1) << "no program store here; the clean-up ran before";
    EXPECT_FALSE(fs::exists(temp + "KLV0001.TMP"));
    EXPECT_FALSE(fs::exists(temp + "KLV0002.TMP"));
    EXPECT_TRUE(fs::exists(temp + "KLV0003.TMP"));
    EXPECT_NE(capture.text().find("KLV0003.TMP"), std::string::npos) << capture.text();
    EXPECT_EQ(capture.text().find("KLV0002.TMP"), std::string::npos) << capture.text();
}

// The copies of a save-as or a backup whose process was killed are removed by
// the next save into their folder, under a new name or in place; those of a
// running process and other files stay.
TEST_F(DrawSafety, StaleCopiesOfKilledSavesAreRemovedByTheNextSaveIntoTheirFolder)
{
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(::getppid());
    const std::vector<std::string> stale = {".kvsave" + dead + ".klv3", "a.klvW.kvtmp" + dead};
    const std::vector<std::string> kept = {".kvsave" + alive + ".klv3", "a.klvW.kvtmp" + alive, ".kvsave.klv3",
                                           ".kvsave" + dead + ".klv", "a.kvtmp" + dead + "x"};
    auto leave = [&] {
        for (const auto& names : {stale, kept})
            for (const std::string& name : names) std::ofstream(docs + name) << "left";
    };
    leave();
    ASSERT_EQ(b1NewDrawing(), 0);
    ASSERT_EQ(saveAs(docs + "next.klv3"), 0);
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(docs + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(docs + name)) << name;
    leave();
    mark("changed");
    ASSERT_EQ(B1FOSAV(), 0);
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(docs + name)) << "in place: " << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(docs + name)) << "in place: " << name;
}

}  // namespace kvshell_drawsafety_test
