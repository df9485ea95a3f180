// The screen restore at open: the path and version of a drawing's screen
// information, the blocks' order and step codes, the failure exit, the
// default environment, and the questions that throw the information away.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "drawfiles_fixture.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "kvui/headless.h"
#include "kvui/winconst.h"
#include "schedule/api.h"
#include "shell/envrec.h"
#include "shell/screeninfo.h"
#include "db/altsets.h"
#include "kvtest/fresh.h"
#include "shell/namedroots.h"
#include "shell/screenrecordhooks.h"
#include "shell/services.h"

namespace kvshell_screenrestore_test {
namespace {

using kvshell_test::answers;
using kvshell_test::asked;

// The service lambdas in SetUp capture nothing, so they reach this state through the file-level
// pointer `fake`. Assigning a fresh `Fake{}` to `f` between two restores clears the log and the
// failure settings in place, and the pointer stays valid.
struct Fake {
    std::vector<std::string> log;
    std::vector<int32_t> windows;  // open after the layout restore
    int32_t open = 0;              // view windows open before
    // `failAt` names a block by its step code and `failCode` is what that block then returns. With
    // 400 and 7 the restore is expected to end with 407, the sum of the two.
    int32_t failAt = 0, failCode = 0;
    int32_t refit = -1;
};
Fake* fake = nullptr;

// The call is logged before the outcome is decided, so a failing block still appears in the log.
// `code` is the block's step code, which identifies it for `failAt`; it does not give the order of
// the calls, since images (800) run before layout (100).
int32_t block(const char* name, int32_t code, int32_t root)
{
    fake->log.push_back(std::string(name) + " " + std::to_string(root));
    // Stands for the layout restore opening windows 1 and 2. The blocks that run before it see an
    // empty window list.
    if (code == 100) fake->windows = {1, 2};
    return fake->failAt == code ? fake->failCode : 0;
}

// The records of a drawing's screen information: version record and root.
struct Tree {
    int32_t member = 0, environment = 0, version = 0, root = 0, layout = 0, extras = 0;
};

// Links the chain a restore has to walk: member word 8 to environment, word 4 to version, word 8
// to root, word 1 to layout, word 11 to extras. `version` is stored in the version record, where
// it decides between restoring, converting and falling back to the default.
Tree makeTree(int32_t version)
{
    Tree t;
    static const char kSet[] = "ＣＡＤ環境";
    int32_t set = 0;
    // A set that already exists is reused, so a second call in the same drawing adds another
    // member to it instead of a second set.
    if (m_a5iqsi(kSet, -1, &set) != 0 || set == 0) m_a5cs(kSet, -1, 2, &set);
    m_a4ci(set, &t.member);
    m_a4cek(&t.environment);
    m_a4l(t.member, 8, t.environment, 0);
    m_a4ck(&t.version);
    m_a4l(t.environment, 4, t.version, 7);
    m_a4pci1(t.version, version);
    m_a4cek(&t.root);
    m_a4l(t.version, 8, t.root, 0);
    m_a4cek(&t.layout);
    m_a4l(t.root, 1, t.layout, 0);
    m_a4cd(&t.extras);
    m_a4l(t.layout, 11, t.extras, 0);
    return t;
}

class ScreenRestore : public kvshell_test::DrawingFilesTest {
protected:
    Fake f;
    ShellServices s{};
    std::string env;
    void SetUp() override
    {
        DrawingFilesTest::SetUp();
        fake = &f;
        b1ScreenRestoreSwitch() = 1;
        // A count other than zero makes the restore return 0 without calling any block.
        s.awEnumWins15 = [] { return fake->open; };
        s.b1RestoreViewImages = [](int32_t r) { return block("images", 800, r); };
        s.b1RestoreWorkAreas = [](int32_t r) { return block("areas", 600, r); };
        s.b1wrst = [](int32_t r) { return block("layout", 100, r); };
        s.b1RestoreViewMemory = [](int32_t r) { return block("memory", 500, r); };
        s.b1mrst = [](int32_t r) { return block("planes", 700, r); };
        s.B1HRST = [](int32_t r) { return block("contents", 400, r); };
        s.b1RestoreCurLayers = [](int32_t r) { return block("layers", 200, r); };
        s.awOpenViewWindows = [](int32_t* w, int32_t capacity) {
            const int32_t n = std::min(capacity, static_cast<int32_t>(fake->windows.size()));
            std::copy(fake->windows.begin(), fake->windows.begin() + n, w);
            return n;
        };
        s.awSetDrawMode = [](int32_t w, int32_t mode) {
            fake->log.push_back("mode " + std::to_string(w) + " " + std::to_string(mode));
        };
        s.awSelectGL = [](int32_t, int32_t) { fake->log.push_back("select"); };
        // Window 1 alone counts as shown, so the expected log has "redraw 1" but no "redraw 2",
        // although both windows get their draw mode changed.
        s.awWinShown = [](int32_t w) { return w == 1 ? 1 : 0; };
        s.awRedrawWin = [](int32_t w) { fake->log.push_back("redraw " + std::to_string(w)); };
        s.awRefitLayout = [] { return fake->refit; };
        // Starts from a copy of the hooks in force and replaces one entry, so the other hooks keep
        // their functions. The schedule table below is treated the same way.
        kv::shell::ShellScreenRecordHooks screenRecords = kv::shell::screenRecordHooks();
        screenRecords.b1DeleteScreenInfo = [] {
            fake->log.push_back("delete");
            return 0;
        };
        s.cwSetCurrentSheet = [](int32_t sheet) { fake->log.push_back("sheet " + std::to_string(sheet)); };
        setShellServices(&s);
        kv::shell::setScreenRecordHooks(&screenRecords);
        ScheduleApi schedule = kv::schedule::api();
        // `push_back` returns nothing, so the comma expression supplies the zero that the hook has
        // to return.
        schedule.ckOpenWindow = [] { return fake->log.push_back("schedule"), int32_t{0}; };
        kv::lateTable<ScheduleApi>().install(&schedule);
        env = dir.file("KANKYOU.ENV");
        // The lengths are passed explicitly and leave out the terminator: "KANKYOU" is 7
        // characters.
        b1SetConfigValue("KANKYOU", 7, env.data(), static_cast<int32_t>(env.size()));
        // A default environment of one record.
        const int32_t record[4] = {20037, 1, 1, 0};
        std::ofstream(env, std::ios::binary).write(reinterpret_cast<const char*>(record), sizeof record);
        ASSERT_EQ(b1NewDrawing(), 0);
    }
    void TearDown() override
    {
        // Released here and not at the end of the test that presses them, because a failed ASSERT
        // leaves the test early while TearDown still runs.
        kvui::headless::keyUp(kvui::VK_SHIFT);
        kvui::headless::keyUp(kvui::VK_CONTROL);
        // `f` dies with the fixture object, so the pointer must not outlive the test.
        fake = nullptr;
        b1ScreenRestoreSwitch() = 1;  // a test that turns it off leaves the restore on for the next
        DrawingFilesTest::TearDown();
    }
    // The log up to and including the contents block, which a successful restore and one failing
    // in contents have in common. The tests append their own ending. Draw mode 3 is set on the
    // open windows after the view memory and before the work planes.
    std::vector<std::string> blocks(int32_t root) const
    {
        std::vector<std::string> out;
        const std::string r = " " + std::to_string(root);
        for (const char* name : {"images", "areas", "layout", "memory"}) out.push_back(name + r);
        for (const char* line : {"mode 1 3", "mode 2 3"}) out.push_back(line);
        out.push_back("planes" + r);
        out.push_back("select");
        out.push_back("contents" + r);
        return out;
    }
};

// The fixture's double of the screen information's removal lasts only until
// the library's reset.
TEST_F(ScreenRestore, TheScreenRecordDoublesGoWithTheLibrarysReset)
{
    EXPECT_NE(kv::shell::screenRecordHooks().b1DeleteScreenInfo, &b1DeleteScreenInfo) << "the fixture's double";
    // The reset puts back the library's own functions, which the two comparisons by address
    // confirm. The second one covers a hook the fixture never replaced.
    kvtest::resetAll();
    EXPECT_EQ(kv::shell::screenRecordHooks().b1DeleteScreenInfo, &b1DeleteScreenInfo);
    EXPECT_EQ(kv::shell::screenRecordHooks().b4RangedMode, &b4GetRangedMode);
}

TEST_F(ScreenRestore, TheBlocksComeBackInOrderAndAreDrawnOnce)
{
    const Tree t = makeTree(6);
    f.refit = 4;  // the main window had to be resized: the schedule window opens
    EXPECT_EQ(b1RestoreScreenInfo(), 0);
    std::vector<std::string> expected = blocks(t.root);
    // On success the draw mode goes back to -1 on both windows before the redraw. "layers" is the
    // one line that needs the root id appended, which is known only at run time.
    for (const char* line : {"layers", "mode 1 -1", "mode 2 -1", "redraw 1", "schedule"})
        expected.push_back(line == std::string("layers") ? "layers " + std::to_string(t.root) : line);
    // The whole log is compared, so an extra redraw or a block called twice fails here as well.
    EXPECT_EQ(f.log, expected);
    EXPECT_EQ(m_a4gd(t.layout, 11), t.extras) << "version 6 keeps its layout";
}

TEST_F(ScreenRestore, ThePathIsFollowedWhetherTheDrawingLinksByNameOrByWord)
{
    // A new drawing keeps the links of its type-2 records in named slots;
    // a drawing of an older program keeps them in the numbered words.
    ASSERT_EQ(m_a4qrmod(), 1);
    for (const int32_t mode : {1, 0}) {
        m_a4srmod(mode);
        const Tree t = makeTree(6);
        ScreenPath path;
        ASSERT_TRUE(b1FindScreenPath(path)) << mode;
        EXPECT_EQ(path.member, t.member) << mode;
        EXPECT_EQ(path.version, t.version) << mode;
        EXPECT_EQ(path.root, t.root) << mode;
        // The first member of the set leads the path. Without this delete the second round would
        // find the tree of the first round and compare it with the new ids.
        m_a4ds(t.member);
    }
}

TEST_F(ScreenRestore, AFailingBlockEndsTheRestoreWithItsStepCode)
{
    const Tree t = makeTree(6);
    f.failAt = 400;
    f.failCode = 7;
    EXPECT_EQ(b1RestoreScreenInfo(), 407);
    EXPECT_EQ(azerr, 407);
    std::vector<std::string> expected = blocks(t.root);
    // After a failure the draw mode is set to 0, not to -1 as after a success, and no redraw
    // follows.
    expected.push_back("mode 1 0");
    expected.push_back("mode 2 0");
    EXPECT_EQ(f.log, expected) << "the current layers are not restored";
    f = Fake{};
    f.failAt = 100;
    f.failCode = 1;
    // 100 for the layout block plus its return value 1.
    EXPECT_EQ(b1RestoreScreenInfo(), 101);
}

TEST_F(ScreenRestore, WithoutScreenInformationOrTooOldTheDefaultEnvironmentIsLoaded)
{
    struct Case {
        const char* what;
        int32_t version;  // 0: no tree
        bool deleted;
    };
    // The case without a tree has to come first, because the version 4 tree stays in the drawing:
    // the delete hook is a double that just logs.
    for (const Case& c : {Case{"none", 0, false}, Case{"version 4", 4, true}}) {
        f = Fake{};
        if (c.version != 0) makeTree(c.version);
        EXPECT_EQ(b1RestoreScreenInfo(), 0) << c.what;
        EXPECT_EQ(f.log, c.deleted ? std::vector<std::string>{"delete"} : std::vector<std::string>{}) << c.what;
    }
    // The default environment was read: without it the load fails, 900 plus its code.
    std::filesystem::remove(env);
    f = Fake{};
    b1SetConfigValue("SYSDEF.DAT", 10, "", 0);
    // The version 4 tree is still there, so the restore takes the same way to the default
    // environment, whose load now returns 2.
    EXPECT_EQ(b1RestoreScreenInfo(), 902);
}

TEST_F(ScreenRestore, NothingIsRestoredOutsideSlotOneOrOverOpenWindows)
{
    makeTree(6);
    f.open = 1;
    EXPECT_EQ(b1RestoreScreenInfo(), 0);
    // With a view window open the information is left alone: not even "delete" is logged, in
    // contrast to the switched-off case below.
    EXPECT_TRUE(f.log.empty());
    // The switch off: the information is thrown away.
    f.open = 0;
    b1ScreenRestoreSwitch() = 0;
    EXPECT_EQ(b1RestoreScreenInfo(), 0);
    EXPECT_EQ(f.log, (std::vector<std::string>{"delete", "sheet 0"}));
}

TEST_F(ScreenRestore, VersionFiveMovesItsExtrasUnlessShiftAndCtrlSkipTheVersion)
{
    const Tree t = makeTree(5);
    EXPECT_EQ(b1RestoreScreenInfo(), 0);
    // Version 5 has its extras in word 11 of the layout; the restore moves the link to word 101
    // and leaves word 11 empty.
    EXPECT_EQ(m_a4gd(t.layout, 101), t.extras);
    EXPECT_EQ(m_a4gd(t.layout, 11), 0);

    // Shift and Ctrl held: No restores without looking at the version; Yes deletes.
    const Tree other = makeTree(5);
    (void)other;
    kvui::headless::keyDown(kvui::VK_SHIFT);
    kvui::headless::keyDown(kvui::VK_CONTROL);
    ScreenPath path;
    ASSERT_TRUE(b1FindScreenPath(path));
    ASSERT_EQ(path.version, t.version) << "the first member leads the path";
    // Undoes the move of the first restore, so that another move would show up in word 11.
    m_a4d(t.layout, 101, t.extras, 0);
    m_a4l(t.layout, 11, t.extras, 0);
    f = Fake{};
    // 2 answers No and 1 answers Yes.
    answers() = {2};
    EXPECT_EQ(b1RestoreScreenInfo(), 0);
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "画面情報を削除しますか？");
    EXPECT_EQ(m_a4gd(t.layout, 11), t.extras) << "the extras stay where version 5 put them";
    EXPECT_EQ(f.log.front(), "images " + std::to_string(t.root));
    // The keys are still held down, so the question comes again. With Yes the log has no block
    // call at all, just the removal and the return to sheet 0.
    f = Fake{};
    answers() = {1};
    EXPECT_EQ(b1RestoreScreenInfo(), 0);
    EXPECT_EQ(f.log, (std::vector<std::string>{"delete", "sheet 0"}));
}

}  // namespace
}  // namespace kvshell_screenrestore_test
