// Compact save on real files: a drawing with every kind of root compacted
// onto its own file and onto another name, then reopened and walked; the
// failures that must leave no target; the copy for older programs.
#include <filesystem>
#include <fstream>

#include "compact_fixture.h"
#include "shell/dialogs.h"
#include "shell/screenblocks.h"
#include "shell/screeninfo.h"
#include "shell/screenlayout.h"
#include "shell/services.h"

namespace kvshell_compact_test {

using namespace kvshell_test;
namespace fs = std::filesystem;

class Compact : public CompactTest {};

TEST_F(Compact, OntoItsOwnFileKeepsWhatTheRootsReachAndDropsTheRest)
{
    const std::string path = docs + "D.klv3";
    const Fixture before = buildDrawing(path);
    const int64_t oldSize = static_cast<int64_t>(fs::file_size(path));
    ASSERT_EQ(b1CompactReopen(0, path.c_str()), 0);
    ASSERT_NE(b1SlotDbId(1), 0);
    EXPECT_EQ(slotPath(), path) << "the drawing is reopened under its own name";
    EXPECT_LT(static_cast<int64_t>(fs::file_size(path)), oldSize) << "the deleted records' cells are gone";
    expectCompacted(before);
    EXPECT_EQ(leftovers(), std::vector<std::string>{"D.klv3"}) << "no temporary file stays beside it";
}

TEST_F(Compact, OntoAnotherNameLeavesTheOwnFileAndDropsTheStaleBackup)
{
    const std::string path = docs + "D.klv3", other = docs + "E.klv3";
    const Fixture before = buildDrawing(path);
    const auto ownBytes = fileBytes(path);
    std::ofstream(other) << "old target";
    std::ofstream(docs + "E.klvW") << "stale backup";
    ASSERT_EQ(b1CompactReopen(0, other.c_str()), 0);
    EXPECT_EQ(slotPath(), other);
    EXPECT_EQ(fileBytes(path), ownBytes) << "the drawing's own file is untouched";
    EXPECT_FALSE(fs::exists(docs + "E.klvW"));
    expectCompacted(before);
}

// A named set is a root for its members: a member that no root owns comes
// along in its set with the record it owns, the link between them made
// again between the copies; so does a figure member with its data. Both for
// command 112 and for the copy for older programs.
TEST_F(Compact, NamedSetMembersThatNoRootOwnsSurvive)
{
    const std::string kLongName(100, 'N');
    const int32_t kLongLength = 100;
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "copy for older programs" : "compact save");
        const std::string path = docs + "D.klv3", copy = docs + "D.klv";
        Fixture before = buildDrawing(path);
        const int32_t live = liveRecords();
        int32_t k2 = 0, k10 = 0, loose = 0, figure = 0;
        m_a5iqsi("K2", 2, &k2);
        m_a5iqsi("K10", 3, &k10);
        ASSERT_EQ(m_a4ci(k2, &loose), 0);
        own(loose, record());
        ASSERT_EQ(m_a4ci(k10, &figure), 0);
        withData(figure, {7, 8, 9});
        // A set name may take 100 bytes: its members find their own set.
        int32_t longSet = 0, longMember = 0;
        m_a5cs(kLongName.data(), kLongLength, 2, &longSet);
        ASSERT_NE(longSet, 0);
        ASSERT_EQ(m_a4ci(longSet, &longMember), 0);
        before.records += liveRecords() - live;
        if (older) {
            ASSERT_EQ(b1SaveOldFormat(copy.c_str()), 0);
            ASSERT_EQ(b1FXCLS(2), 0);
            ASSERT_EQ(b1OpenByName(copy.data(), static_cast<int32_t>(copy.size())), 0);
        } else {
            ASSERT_EQ(b1CompactReopen(0, path.c_str()), 0);
            expectCompacted(before);
        }
        auto members = [](const char* name) {
            int32_t set = 0;
            m_a5iqsi(name, static_cast<int32_t>(std::strlen(name)), &set);
            std::vector<int32_t> ids(10);
            int32_t n = 0, cursor = 0;
            if (set != 0) m_a4sgf(set, ids.data(), 10, &n, &cursor);
            ids.resize(static_cast<size_t>(std::max(n, 0)));
            return ids;
        };
        const std::vector<int32_t> k2Members = members("K2");
        ASSERT_EQ(k2Members.size(), 2u) << "the member the group owns and the loose one";
        int32_t owners = 0;
        for (int32_t m : k2Members) {
            const int32_t child = m_a4sf1(m, 8);
            if (child != 0 && m_a4sf1(child, 7) == m) ++owners;
        }
        EXPECT_EQ(owners, 1) << "the loose member owns the copy of its record";
        const std::vector<int32_t> k10Members = members("K10");
        ASSERT_EQ(k10Members.size(), 1u);
        EXPECT_EQ(kvroots::dataWords(k10Members[0]), (std::vector<int32_t>{7, 8, 9}));
        EXPECT_EQ(members(kLongName.c_str()).size(), 1u);
        ASSERT_EQ(b1FXCLS(2), 0);
        fs::remove(path);
        fs::remove(copy);
    }
}

// Saving drawing slot 1 writes its screen information, current version.
TEST_F(Compact, SavingTheDrawingWritesItsScreenInformation)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    ScreenPath screen;
    EXPECT_FALSE(b1FindScreenPath(screen)) << "a new drawing has none";
    const std::string path = docs + "D.klv3";
    ASSERT_EQ(b1SaveAsCmd(path.data(), static_cast<int32_t>(path.size())), 0);
    ASSERT_TRUE(b1FindScreenPath(screen));
    EXPECT_EQ(m_a4gci1(screen.version), kScreenVersion);
    EXPECT_NE(screen.root, 0);
}

// Each failure leaves the target name as it was and no file of the attempt.
// View pictures are held by id only, in block 8 of the screen information:
// a compaction duplicates the picture a slot names and drops a picture record
// that no slot names any more (nothing reaches it).
TEST_F(Compact, AViewPictureNoSlotNamesIsDropped)
{
    static ViewMemoryTable memory;
    memory = ViewMemoryTable{};
    memory.slots[1].image = {110, 1, 7, 7};
    ShellServices s = shellServices();
    s.awViewMemoryTable = [] { return &memory; };
    setShellServices(&s);
    const std::string path = docs + "D.klv3";
    ASSERT_EQ(b1NewDrawing(), 0);
    int32_t env = 0;
    m_a5iqsi("ＣＡＤ環境", -1, &env);
    if (env == 0) m_a5cs("ＣＡＤ環境", -1, 2, &env);
    ASSERT_EQ(b1ScreenWriters(env), 0);
    const std::vector<int32_t> orphan{110, 1, 4, 4};
    withData(record(11), orphan);
    ASSERT_EQ(b1SaveAsCmd(path.data(), static_cast<int32_t>(path.size())), 0);

    auto count = [](const std::vector<int32_t>& words) {
        int32_t n = 0;
        for (int32_t id = 1, cells = m_a2qpcn(); id <= cells; ++id)
            n += m_a4vc(id) == 1 && kvroots::dataWords(id) == words;
        return n;
    };
    ASSERT_EQ(count(orphan), 1);

    ASSERT_EQ(b1CompactReopen(0, path.c_str()), 0);
    ScreenPath screen;
    ASSERT_TRUE(b1FindScreenPath(screen));
    const int32_t block = m_a4gd(screen.root, 8);
    ASSERT_NE(block, 0);
    EXPECT_EQ(m_a4gd(block, 1), 2);
    EXPECT_EQ(kvroots::dataWords(m_a4gd(block, 3)), memory.slots[1].image) << "the named picture came along";
    EXPECT_EQ(count(orphan), 0);
}

TEST_F(Compact, FailuresLeaveNoTarget)
{
    struct Case {
        const char* what;
        void (*spoil)(const Fixture&);
        int32_t result;
        int32_t azerr;
    };
    static const Case kCases[] = {
        {"a layer list naming a record nothing reaches",
         [](const Fixture& f) { m_a4pd(kvroots::readVar1(kvroots::Key("LAYER   ")), 2, f.unreachable); }, 6, 1001},
        {"a kind-2 set with data beyond word 9",
         [](const Fixture&) {
             int32_t set = 0;
             m_a5iqsi("K2", 2, &set);
             m_a4pd(set, 12, 5);
         },
         2, 2},
        {"the hook refuses", [](const Fixture&) { setCompSaveHook(1); }, 7, 7},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string path = docs + "D.klv3", target = docs + "T.klv3";
        const Fixture f = buildDrawing(path);
        c.spoil(f);
        std::ofstream(target) << "kept";
        azerr = 0;
        EXPECT_EQ(compactSaveDatabase(0, target.c_str(), -1), c.result);
        EXPECT_EQ(azerr, c.azerr);
        EXPECT_EQ(fileBytes(target), "kept");
        EXPECT_EQ(leftovers(), (std::vector<std::string>{"D.klv3", "T.klv3"}));
        EXPECT_EQ(b1SlotDbId(1), currentDb()) << "the drawing stays current";
        setCompSaveHook(0);
        b1FXCLS(2);
        fs::remove(target);
        fs::remove(path);
    }
}

TEST_F(Compact, OlderFormatCopyLeavesTheDrawingAsItWas)
{
    const std::string path = docs + "D.klv3", copy = docs + "D.klv";
    const Fixture f = buildDrawing(path);
    EXPECT_EQ(b1SaveOldFormat(path.c_str()), -1) << "the drawing's own name is refused";
    EXPECT_EQ(b1SaveOldFormat((docs + "d.KLV3").c_str()), -1) << "compared without regard to case";
    const int32_t unsaved[2] = {8, 9};
    ASSERT_EQ(b4IntFileWrite(f.file, unsaved, 2), 0);
    ASSERT_EQ(b1SaveOldFormat(copy.c_str()), 0);
    EXPECT_EQ(readVersion(), 21) << "the open drawing keeps its version";
    int32_t words[4] = {}, size = 0;
    ASSERT_EQ(b4IntFileRead(f.file, words, 4, &size), 0);
    EXPECT_EQ(size, 2) << "the open drawing keeps its unsaved internal file";
    EXPECT_EQ(words[1], 9);
    EXPECT_EQ(f.model, kvroots::readVar1(kvroots::Key("MODEL   ")));
    const int32_t drawing = b1SlotDbId(1);
    EXPECT_EQ(currentDb(), drawing);

    // The copy opens with data version 19 (the upgrade back to 21 is the open's own step).
    ASSERT_EQ(b1FXCLS(2), 0);
    ASSERT_EQ(b1OpenByName(copy.data(), static_cast<int32_t>(copy.size())), 0);
    EXPECT_EQ(readVersion(), 19);
    EXPECT_NE(kvroots::readVar1(kvroots::Key("MODEL   ")), 0);
    ASSERT_EQ(b4IntFileRead(f.file, words, 4, &size), 0);
    EXPECT_EQ(size, 2) << "the copy holds the internal file as it was";
}

// Command 113: the save dialog of kind 30 suggests the ".klv" name; the
// drawing's own name is refused with a message and the dialog comes back.
TEST_F(Compact, OlderFormatCommandSuggestsTheKlvNameAndRefusesTheOwnOne)
{
    const std::string path = docs + "D.klv3";
    buildDrawing(path);
    std::vector<FileDialogRequest> requests;
    std::vector<std::string> answers{path, docs + "Old.klv"};
    setFileDialogBackend([&](const FileDialogRequest& r) {
        requests.push_back(r);
        FileDialogAnswer a;
        a.chosen = !answers.empty();
        if (a.chosen) {
            a.result = answers.front();
            answers.erase(answers.begin());
        }
        return a;
    });
    EXPECT_EQ(b1SaveOldFormatCmd(), 0);
    setFileDialogBackend(nullptr);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, 30);
    EXPECT_EQ(requests[0].initialName, "D.klv");
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].text, "このファイル名は現在使用中です。別のファイル名を指定して下さい。");
    EXPECT_TRUE(fs::exists(docs + "Old.klv"));
    EXPECT_EQ(slotPath(), path) << "the drawing stays open as it was";
}

TEST_F(Compact, CommandsWithoutADrawingOrPathAreRefused)
{
    EXPECT_EQ(b1CompactCmd(), 1);
    EXPECT_EQ(b1SaveOldFormatCmd(), 1);
    EXPECT_EQ(b1CompactReopen(0, (docs + "X.klv3").c_str()), -1);
    EXPECT_EQ(b1SaveOldFormat((docs + "X.klv").c_str()), -1);
    ASSERT_EQ(b1NewDrawing(), 0);
    EXPECT_EQ(b1CompactReopen(0, ""), -1);
    EXPECT_EQ(b1CompactSaveByName("", 0), 1);
    // By name (command files): onto another file without a question, the drawing stays open.
    const std::string target = docs + "ByName.klv3";
    EXPECT_EQ(b1CompactSaveByName(target.data(), static_cast<int32_t>(target.size())), 0);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_TRUE(asked().empty());
    EXPECT_NE(b1SlotDbId(1), 0);
}

}  // namespace kvshell_compact_test
