// The shell's version steps 7 to 10 and 18 on small drawings: the relink of
// the drawing roots, the window flags of the screen information, the colour
// map and name key files, the link positions, and the work frame kept.
#include <array>
#include <cstring>

#include "db/coordsys.h"
#include "db/kindtables.h"
#include "db/relations.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "kvtest/diagnostics.h"
#include "kvtest/scratchdb.h"
#include "materials/api.h"
#include "shell/dbversion.h"
#include "shell_fixture.h"

namespace dbstepstest {

// A failed creation is reported but does not stop the caller, which then goes on with id 0.
int32_t record(int32_t type)
{
    int32_t id = 0;
    EXPECT_EQ(m_a4cinf(type, &id), 0);
    return id;
}

// Exactly eight bytes are read from the name and fill the two key words, so callers pad shorter
// names with blanks, as in "ZUMEN   ".
void setRoot(const char* name8, int32_t value)
{
    int32_t key[2];
    std::memcpy(key, name8, 8);
    m_a4pvlp(1, 0, key, 2, &value, 1);
}

// Returns the ids in the order the database lists them, at most 50 of them, which is enough for
// the small trees built here.
std::vector<int32_t> listed(int32_t a, int32_t rel)
{
    std::vector<int32_t> ids(50);
    int32_t n = 0, cursor = 0;
    m_a4sf(a, rel, ids.data(), 50, &n, &cursor);
    // A negative count becomes 0 first; cast straight to size_t it would ask for an enormous
    // vector.
    ids.resize(static_cast<size_t>(std::max(n, 0)));
    return ids;
}

// Gives each test a scratch database "d" that is open and initialised, so the steps can be called
// directly without opening a drawing.
class Steps : public kvshell_test::ShellTest {
protected:
    kvtest::ScratchDatabases dbs;
    void SetUp() override
    {
        ShellTest::SetUp();
        dbs.open("d");
        int32_t first = 0;
        // The work database is created only when slot 1 does not already report 1. The ASSERT
        // leaves SetUp on failure, so b4DbInit is then not reached.
        if (m_a4vc(1) != 1) {
            ASSERT_EQ(m_a4cwk(&first), 0);
        }
        b4DbInit();
    }
};

// Builds zumen -> a -> (b1, b2) and zumn2 -> c with relation 16 and back relation 15. After the
// step the same trees must stand under 8 and 7, with 16 empty at both levels looked at.
TEST_F(Steps, DrawingRootsMoveFromRelationsSixteenToEight)
{
    // Without roots the relink changes nothing.
    ASSERT_EQ(b1gtoh(), 0);

    const int32_t zumen = record(2), zumn2 = record(2);
    const int32_t a = record(2), b1 = record(2), b2 = record(2), c = record(2);
    setRoot("ZUMEN   ", zumen);
    setRoot("ZUMN2   ", zumn2);
    m_a4l(zumen, 16, a, 15);
    m_a4l(a, 16, b1, 15);
    m_a4l(a, 16, b2, 15);
    m_a4l(zumn2, 16, c, 15);
    ASSERT_EQ(b1DBcnv9(), 0);
    EXPECT_TRUE(listed(zumen, 16).empty());
    EXPECT_TRUE(listed(a, 16).empty());
    EXPECT_EQ(listed(zumen, 8), std::vector<int32_t>{a});
    // The children must keep the order in which they were linked, since the vectors are compared
    // element by element.
    EXPECT_EQ(listed(a, 8), (std::vector<int32_t>{b1, b2}));
    // Listing relation 7 from the child shows that the back direction was relinked too, and not
    // just the way down.
    EXPECT_EQ(listed(b2, 7), std::vector<int32_t>{a});
    EXPECT_EQ(listed(zumn2, 8), std::vector<int32_t>{c});
    EXPECT_EQ(listed(c, 7), std::vector<int32_t>{zumn2});
}

// Follows the path from the named set down to the block that lists the windows, then runs b1gtoh
// over 101 windows, one more than it handles.
TEST_F(Steps, ShownWindowEntriesGetTheirSecondFlagForTheFirstHundredWindows)
{
    // "ＣＡＤ環境" -> member -8-> -4-> -8-> record whose data word 4 is the block.
    static const char kSet[] = "ＣＡＤ環境";
    int32_t set = 0;
    // The length leaves out the terminating zero that sizeof counts.
    m_a5cs(kSet, static_cast<int32_t>(sizeof kSet - 1), 2, &set);
    ASSERT_NE(set, 0);
    int32_t member = 0;
    ASSERT_EQ(m_a4ci(set, &member), 0);
    const int32_t r1 = record(2), r2 = record(2), env = record(2), block = record(11);
    m_a4l(member, 8, r1, 7);
    m_a4l(r1, 4, r2, 3);
    m_a4l(r2, 8, env, 7);
    m_a4pd(env, 4, block);
    std::vector<int32_t> windows;
    // The window at index 100 is the 101st and must stay untouched, which pins the limit from both
    // sides.
    for (int32_t i = 0; i < 101; ++i) {
        windows.push_back(record(11));
        // Two entries: shown (2) and not shown (1); flag words are the third of five.
        const int32_t data[12] = {0, 2, 11, 0, 2, 0, 0, 12, 0, 1, 0, 0};
        // Data words count from 1, so the entries fill words 3 to 7 and 8 to 12, and their flag
        // words are words 5 and 10.
        m_a4pdn(windows.back(), 1, 12, data);
    }
    m_a4pdn(block, 1, 101, windows.data());
    ASSERT_EQ(b1gtoh(), 0);
    for (size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(i);
        // The shown entry goes from 2 to 6, that is 2 with 4 added, in the first hundred windows;
        // the last window keeps 2.
        EXPECT_EQ(m_a4gdx(windows[i], 5), i < 100 ? 6 : 2);
        // The entry that is not shown keeps its 1 in every window, so the step has to look at the
        // flag before adding to it.
        EXPECT_EQ(m_a4gdx(windows[i], 10), 1);
    }
}

// Serves both as the running count of stub calls and as the expected count in each case.
struct TableCalls {
    int32_t roots = 0, finds = 0, ensures = 0;
};
// The stubs are installed as plain function entries and capture nothing, so their counts and their
// answer live in globals.
TableCalls gTables;
// What bcFindTableSet returns: 0 stands for a set that is listed, 1 for one that is not.
int32_t gFound = 0;

// With a root variable the step asks bcFindTableSet and calls bcEnsureTableSet only after the
// answer 1. Without one it asks for the root and goes straight to bcEnsureTableSet.
TEST_F(Steps, TheColourMapIsEnteredIntoTheAttributeTablesWhenMissing)
{
    MaterialsApi s{};
    s.bcAttrTableRoot = [](int32_t* root) {
        ++gTables.roots;
        *root = 0;
        return int32_t{0};
    };
    s.bcFindTableSet = [](const char*, int32_t* set) {
        ++gTables.finds;
        *set = 0;
        return gFound;
    };
    s.bcEnsureTableSet = [](const char* name, int32_t* set) {
        ++gTables.ensures;
        *set = std::strcmp(name, "COLORMAP") == 0 ? 1 : 0;
        return int32_t{0};
    };
    kv::lateTable<MaterialsApi>().install(&s);
    int32_t map = 0;
    m_a5cs("COLORMAP", 8, 2, &map);
    ASSERT_NE(map, 0);
    struct Case {
        const char* what;
        bool rootValue;
        int32_t found;
        TableCalls calls;
        bool cleared;
    };
    const Case cases[] = {
        {"listed already", true, 0, {0, 1, 0}, false},
        {"not listed", true, 1, {0, 1, 1}, true},
        {"no table root", false, 0, {1, 0, 1}, true},
    };
    const int32_t root = record(2);
    int32_t key[2];
    std::memcpy(key, "属性表  ", 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gTables = {};
        gFound = c.found;
        // The 77 is planted anew for each case, so a 0 afterwards can come only from the step and
        // a 77 means the word was left alone.
        m_a4pd(map, 15, 77);
        if (c.rootValue) m_a4pvlp(1, 0, key, 2, &root, 1);
        else m_a4dvlp(1, 0, key, 2);
        ASSERT_EQ(b1DBcnv10(), 0);
        EXPECT_EQ(gTables.roots, c.calls.roots);
        EXPECT_EQ(gTables.finds, c.calls.finds);
        EXPECT_EQ(gTables.ensures, c.calls.ensures);
        EXPECT_EQ(m_a4gdx(map, 15), c.cleared ? 0 : 77);
    }
}

// Two classes hang under the library: one with an empty key-file record, which the step must fill,
// and one whose record already has data, which it must pass over.
TEST_F(Steps, PartNamesAreKeyedOnceInTheirLibrarysNewKeyFile)
{
    const int32_t library = record(2);
    setRoot("BUHIN   ", library);
    auto part = [](int32_t cls, const char* name) {
        const int32_t p = record(2);
        m_a5pnam(p, name, static_cast<int32_t>(std::strlen(name)));
        m_a4l(cls, 16, p, 15);
        return p;
    };
    // A class whose key-file record is empty, and one whose file exists.
    const int32_t fresh = record(2), built = record(2);
    m_a4l(library, 16, fresh, 15);
    m_a4l(library, 16, built, 15);
    const int32_t freshKeys = record(8), builtKeys = record(8);
    m_a4l(fresh, 6, freshKeys, 0);
    m_a4l(built, 6, builtKeys, 0);
    // One data word is enough to make this record count as an existing file. Its size must still
    // be 1 after the step, so "WINDOW" is not entered there.
    m_a4pd(builtKeys, 1, 42);
    const int32_t door = part(fresh, "DOOR");
    part(fresh, "DOOR");  // the same name: the first entry stays
    // The name has 32 bytes and the key holds 24, so it is filed as "A-PART-NAME-LONGER-THAN-".
    const int32_t longName = part(fresh, "A-PART-NAME-LONGER-THAN-24-BYTES");
    part(built, "WINDOW");
    ASSERT_EQ(b1DBcnv10(), 0);

    EXPECT_EQ(m_a4gdsz(builtKeys), 1);
    ASSERT_GT(m_a4gdsz(freshKeys), 0);
    int32_t id = 0;
    ASSERT_EQ(m_k4open(&id, freshKeys, 0, 0, 0, "DIRECT", "IN", 6, 1, 7, 140), 0);
    int32_t count = 0;
    m_k4qrn(id, &count);
    // Three parts give two entries, because the second "DOOR" has the same key as the first.
    EXPECT_EQ(count, 2);
    // Builds the key as the step does: blanks up to 24 bytes, longer names cut. An entry is six
    // key words followed by the part's id, hence entry[6]; -1 means not found.
    auto lookup = [&](const char* name) {
        char key[24];
        std::memset(key, ' ', 24);
        std::memcpy(key, name, std::min<size_t>(std::strlen(name), 24));
        int32_t entry[7] = {};
        return m_k4fget(id, key, 6, entry) == 0 ? entry[6] : -1;
    };
    // The id must be that of the first "DOOR"; a later part of the same name does not replace it.
    EXPECT_EQ(lookup("DOOR"), door);
    EXPECT_EQ(lookup("A-PART-NAME-LONGER-THAN-24-BYTES"), longName);
    m_k4clos(id);
}

// Words 11 and 13 of a link name its owners, words 12 and 14 its positions in them. A position
// below the owner's prefix size s gets s added; one beyond it is looked up by finding the link's
// id in the owner's data.
TEST_F(Steps, LinkPositionsAreMadeAbsoluteOrReportedWhenTheLinkIsNotInItsOwner)
{
    struct Case {
        const char* what;
        bool ownerValid;
        int32_t word12, word13, word14;
        bool listed;  // the link's id stands in the owner's data word 150
        int32_t result, expect12, expect14;
    };
    // The owner's prefix size s comes from the kernel; the cases add it.
    const int32_t owner = record(2);
    const int32_t s = m_a4gcsz(owner);
    const Case cases[] = {
        {"below the prefix: s added", true, 3, 0, 0, false, 0, 3 + s, 0},
        {"beyond it: found at data word 150", true, s + 5, 0, 0, true, 0, 150 + s, 0},
        {"second position follows the first", true, 2, -1, 0, false, 0, 2 + s, 2 + s},
        {"beyond it and not found: kept, result 1", true, s + 5, 0, 0, false, 1, s + 5, 0},
        {"no owner: result 1", false, 3, 0, 0, false, 1, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t link = record(4);
        // Words 11 to 14 are written below, so the link needs at least 14 of them.
        if (m_a4gcsz(link) < 14) m_a4pcsz(link, 14);
        m_a4psof(link);
        std::vector<int32_t> data(200, 0);
        // Index 149 is data word 150, so the position found is 150 + s.
        if (c.listed) data[149] = link;
        // All 200 words are written again for each case, which also wipes the link id an earlier
        // case had listed.
        m_a4pdn(owner, 1, 200, data.data());
        const int32_t w11 = c.ownerValid ? owner : 0;
        // A -1 in the table means that word 13 names the same owner as word 11; the second
        // position must then come out equal to the first.
        const int32_t words[4] = {w11, c.word12, c.word13 == -1 ? w11 : c.word13, c.word14};
        m_a4pcn(link, 11, 4, words);
        const std::string dump = kvtest::captureDiagnostics([&] { EXPECT_EQ(b1DBcnv10b(), c.result); });
        EXPECT_EQ(m_a4gc(link, 12), c.expect12);
        EXPECT_EQ(m_a4gc(link, 14), c.expect14);
        // The step must name itself in the diagnostics exactly when it returns 1, and stay silent
        // when it returns 0.
        EXPECT_EQ(dump.find("b1DBcnv10b") != std::string::npos, c.result != 0) << dump;
        // Left as a sound link that later cases pass over.
        m_a4prof(link);
        const int32_t done[4] = {owner, 1, 0, 1};
        m_a4pcn(link, 11, 4, done);
    }
}

TEST_F(Steps, StepEighteenLeavesTheWorkFrameAsItFoundIt)
{
    int32_t count = 0;
    int32_t relations[100];
    b4RelSelect(0, relations, 100, &count);
    // With no relation selected the step would not get as far as the frame, and the comparison at
    // the end would prove nothing.
    ASSERT_GT(count, 0) << "the step must reach its frame handling";
    a7ResetDocFrames();
    // A turned and shifted plane, so that a frame reset to a plain default could not pass for the
    // one set here.
    double plane[12] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 5, 6, 7};
    a7SetWorkFrame(1, 0, plane);
    // A model group with its frame records and one cell without figures.
    const int32_t model = record(2), a = record(2), b = record(2), c = record(2), d = record(2);
    setRoot("MODEL   ", model);
    m_a4l(model, 8, a, 7);
    m_a4l(a, 10, b, 9);
    m_a4l(b, 5, c, 4);
    m_a4l(a, 8, d, 7);
    ASSERT_EQ(b1DBcnv18(), 0);
    int32_t flag = 0;
    double after[12] = {};
    a7GetWorkFrameMatrix(&flag, 0, after);
    EXPECT_EQ(flag, 1);
    // Compared byte for byte: the step has to put back the very same values, not recompute them.
    EXPECT_EQ(0, std::memcmp(after, plane, sizeof plane));
    a7ResetDocFrames();
}

}  // namespace dbstepstest

namespace dbstepsframes {

// A group of root under relation 8 with its coordinate system (group -10->
// entry -5-> system) and one cell whose member reaches a point figure
// through relation 5; the figure.
int32_t groupWithFigure(int32_t root, int32_t system)
{
    using dbstepstest::record;
    const int32_t group = record(2), entry = record(2), cell = record(2), member = record(2);
    m_a4l(root, 8, group, 7);
    m_a4l(group, 10, entry, 9);
    m_a4l(entry, 5, system, 0);
    m_a4l(group, 8, cell, 7);
    // This link is made with m_a4lh, unlike the others, and gives the cell its member under
    // relation 4 with back relation 1.
    m_a4lh(cell, 4, member, 1);
    const int32_t figure = record(10);
    m_a4pci1(figure, 1);
    m_a4pci2(figure, 2);
    int32_t data[10] = {};
    const double p[3] = {1, 2, 3};
    // The three coordinates are doubles of two words each and fill data words 5 to 10.
    std::memcpy(&data[4], p, sizeof p);
    m_a4pdn(figure, 1, 10, data);
    m_a4l(member, 5, figure, 0);
    return figure;
}

// Adds nothing to Steps; it only gives these tests a suite name of their own.
class Frames : public dbstepstest::Steps {};

TEST_F(Frames, StepEighteenFilesLooseFiguresOfModelAndSheetGroups)
{
    // The shipped kind tables are loaded before anything is built, and the test ends here if they
    // cannot be read.
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    a7ResetDocFrames();
    const double identity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The origin comes first and the three axes follow, so this system lies 10 along x from its
    // parent.
    const double at10[12] = {10, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t rootCs = 0, modelCs = 0, sheetCs = 0;
    ASSERT_EQ(a7NewCoordSystem(1, identity, &rootCs), 0);
    ASSERT_EQ(a7NewCoordSystem(rootCs, at10, &modelCs), 0);
    // Model and sheet systems have the same placement and parent, so only the id can tell which
    // one a figure was filed under.
    ASSERT_EQ(a7NewCoordSystem(rootCs, at10, &sheetCs), 0);
    const int32_t model = dbstepstest::record(2), sheet = dbstepstest::record(2);
    dbstepstest::setRoot("MODEL   ", model);
    dbstepstest::setRoot("SHEET   ", sheet);
    const int32_t inModel = groupWithFigure(model, modelCs);
    const int32_t inSheet = groupWithFigure(sheet, sheetCs);
    // Starting at -1 shows that the 0 checked next was really written by a7FigureFrame.
    int32_t cs = -1;
    ASSERT_EQ(a7FigureFrame(inModel, &cs), 0);
    ASSERT_EQ(cs, 0) << "placed in no system before the step";
    ASSERT_EQ(b1DBcnv18(), 0);
    EXPECT_EQ(a7FigureFrame(inModel, &cs), 0);
    EXPECT_EQ(cs, modelCs);
    EXPECT_EQ(a7FigureFrame(inSheet, &cs), 0);
    EXPECT_EQ(cs, sheetCs);
    a7ResetDocFrames();
}

}  // namespace dbstepsframes
