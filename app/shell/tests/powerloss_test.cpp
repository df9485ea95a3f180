// Saves under a power loss: the disk keeps what was synced and any part of
// the rest (kvtest/powerloss.h). After a loss anywhere in a save, save-as,
// compaction or background save, the drawing opens whole, as it was before
// the save or as the save wrote it, internal file and all; after a save that
// has returned, only as it wrote it.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "db/intfile.h"
#include "db/services.h"
#include "hlwa4/database.h"
#include "hlwa4/recordlayer.h"
#include "kvtest/powerloss.h"
#include "save.h"
#include "shell/bgsave.h"
#include "shell/compact.h"
#include "shell/config.h"
#include "shell/services.h"
#include "drawfiles_fixture.h"
#include "recording_saver.h"

namespace kvshell_powerloss_test {

using namespace kvshell_test;
using kvtest::PowerLoss;
namespace fs = std::filesystem;

// What a drawing file holds when opened.
enum class State { Missing, Damaged, Before, After, Other };

const char* nameOf(State s)
{
    switch (s) {
    case State::Missing: return "missing";
    case State::Damaged: return "damaged";
    case State::Before: return "before";
    case State::After: return "after";
    case State::Other: return "other";
    }
    return "?";
}

class PowerLossSave : public DrawingFilesTest {
protected:
    // The internal files as klv binds them: their scratch files in the
    // temporary folder, their store closed with the drawing.
    void SetUp() override
    {
        DrawingFilesTest::SetUp();
        FigureServices f = kv::db::figureServices();
        f.systemFilePath = system_file_path;
        kv::db::setFigureServices(&f);
    }
    void TearDown() override
    {
        b1SetSaverProgram("");
        DrawingFilesTest::TearDown();
        kv::db::setFigureServices(nullptr);
        setShellServices(nullptr);
    }
    static constexpr int32_t kOldWords[] = {1, 2, 3};
    static constexpr int32_t kNewWords[] = {4, 5, 6, 7, 8};

    // A drawing saved at docs/name with the mark "old" and an internal file
    // holding kOldWords; left open when `keepOpen`.
    std::string savedDrawing(const std::string& name, bool keepOpen)
    {
        EXPECT_EQ(b1NewDrawing(), 0);
        mark("old");
        EXPECT_EQ(b4IntFileCreate("memo", 4, &file_), 0);
        EXPECT_EQ(b4IntFileWrite(file_, kOldWords, 3), 0);
        const std::string path = docs + name;
        EXPECT_EQ(b1SaveAsCmd(path.data(), static_cast<int32_t>(path.size())), 0);
        if (!keepOpen) {
            EXPECT_EQ(b1FXCLS(2), 0);
        }
        return path;
    }
    // The changes a save must carry: the mark "new" and the internal file rewritten.
    void change() const
    {
        mark("new");
        EXPECT_EQ(b4IntFileWrite(file_, kNewWords, 5), 0);
    }
    std::vector<int32_t> memo() const
    {
        std::vector<int32_t> words(8, 0);
        int32_t size = 0;
        if (b4IntFileRead(file_, words.data(), 8, &size) != 0) return {};
        words.resize(static_cast<size_t>(std::clamp(size, 0, 8)));
        return words;
    }
    // Opens the file and tells what it holds; the drawing is closed again.
    State stateOf(const std::string& path)
    {
        if (!fs::exists(path)) return State::Missing;
        answers().clear();  // a backup copy offered is left alone
        if (b1OpenByName(path.data(), static_cast<int32_t>(path.size())) != 0) return State::Damaged;
        State s = State::Damaged;
        const bool sound = m_a2qdmg(b1SlotDbId(1)) == 0;
        const std::vector<int32_t> words = memo();
        const std::vector<int32_t> oldWords(kOldWords, kOldWords + 3), newWords(kNewWords, kNewWords + 5);
        if (!sound) s = State::Damaged;
        else if (hasMark("other") && !hasMark("old")) s = State::Other;
        else if (hasMark("old") && !hasMark("new") && words == oldWords) s = State::Before;
        else if (hasMark("old") && hasMark("new") && words == newWords) s = State::After;
        EXPECT_EQ(b1FXCLS(2), 0);
        return s;
    }
    // Every loss after k = 0 .. n operations, with nothing of the unsynced
    // writes kept and with random parts of them: `path` must open in one of
    // the `allowed` states, and as `last` once every operation had run.
    void everyLoss(const PowerLoss& disk, const std::string& path, std::vector<State> allowed, State last)
    {
        const size_t n = disk.operations();
        ASSERT_GT(n, 0u);
        const PowerLoss::Disk done = disk.after(n, PowerLoss::Keep::Everything);
        for (size_t k = 0; k <= n; ++k)
            for (uint64_t trial = 0; trial < 3; ++trial) {
                const auto keep = trial == 0 ? PowerLoss::Keep::Nothing : PowerLoss::Keep::Random;
                disk.restore(disk.after(k, keep, 1000 * k + trial));
                const State s = stateOf(path);
                const bool ok = k == n ? s == last : std::find(allowed.begin(), allowed.end(), s) != allowed.end();
                EXPECT_TRUE(ok) << "power lost after operation " << k << " of " << n << " (trial " << trial
                                << "): " << nameOf(s);
            }
        disk.restore(done);
    }

    int32_t file_ = 0;
};

TEST_F(PowerLossSave, ASaveInPlace)
{
    const std::string path = savedDrawing("D.klv3", true);
    change();
    PowerLoss disk({docs});
    ASSERT_EQ(b1dbsv(1, 1), 0);
    disk.stop();
    ASSERT_EQ(b1FXCLS(2), 0);
    everyLoss(disk, path, {State::Before, State::After}, State::After);
    EXPECT_EQ(stateOf(path), State::After);
}

TEST_F(PowerLossSave, ASaveAsOverAnotherDrawing)
{
    // The target holds another drawing, which the save-as replaces.
    ASSERT_EQ(b1NewDrawing(), 0);
    mark("other");
    const std::string target = docs + "E.klv3";
    ASSERT_EQ(b1SaveAsCmd(target.data(), static_cast<int32_t>(target.size())), 0);
    ASSERT_EQ(b1FXCLS(2), 0);
    const std::string path = savedDrawing("D.klv3", true);
    change();
    PowerLoss disk({docs});
    ASSERT_EQ(b1SaveAsCmd(target.data(), static_cast<int32_t>(target.size())), 0);
    disk.stop();
    ASSERT_EQ(b1FXCLS(2), 0);
    everyLoss(disk, target, {State::Other, State::After}, State::After);
    EXPECT_EQ(stateOf(path), State::Before) << "the drawing's own file stays as it was";
}

TEST_F(PowerLossSave, ACompactionOntoTheDrawingsOwnFile)
{
    const std::string path = savedDrawing("D.klv3", true);
    change();
    PowerLoss disk({docs});
    ASSERT_EQ(b1CompactReopen(0, path.c_str()), 0);
    disk.stop();
    ASSERT_EQ(b1FXCLS(2), 0);
    everyLoss(disk, path, {State::Before, State::After}, State::After);
}

TEST_F(PowerLossSave, ACompactionIntoANewFile)
{
    const std::string path = savedDrawing("D.klv3", true), target = docs + "C.klv3";
    change();
    PowerLoss disk({docs});
    ASSERT_EQ(b1CompactReopen(0, target.c_str()), 0);
    disk.stop();
    ASSERT_EQ(b1FXCLS(2), 0);
    everyLoss(disk, target, {State::Missing, State::After}, State::After);
    EXPECT_EQ(stateOf(path), State::Before);
}

// The background save over another drawing: the copies staged beside the
// target, then the saver's work (run here in this process, so that its
// writes are watched too). Until the saver's rename the target holds the
// other drawing, never nothing and never a part of the save; after it, the
// drawing as it stood.
TEST_F(PowerLossSave, ABackgroundSave)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    mark("other");
    const std::string target = docs + "B.klv3";
    ASSERT_EQ(b1SaveAsCmd(target.data(), static_cast<int32_t>(target.size())), 0);
    ASSERT_EQ(b1FXCLS(2), 0);
    const std::string path = savedDrawing("D.klv3", true);
    change();
    const std::string record = dir.file("saver-arguments");
    writeRecordingSaver(dir.file("recording-saver"), record);
    b1SetSaverProgram(dir.file("recording-saver"));
    PowerLoss disk({docs});
    ASSERT_EQ(b1dbrnB(target.c_str()), 0);
    ASSERT_EQ(b1WaitSaver(), 0);
    b1SetSaverProgram("");
    ASSERT_EQ(b1FXCLS(2), 0);
    const std::vector<std::string> arguments = recordedArguments(record);
    ASSERT_EQ(arguments.size(), 3u);
    EXPECT_EQ(arguments[0], target);
    ASSERT_EQ(kvsaver::completeSave(arguments[0].c_str(), arguments[1].c_str(), arguments[2].c_str()), 0);
    disk.stop();
    everyLoss(disk, target, {State::Other, State::After}, State::After);
    EXPECT_EQ(stateOf(path), State::Before);
}

}  // namespace kvshell_powerloss_test
