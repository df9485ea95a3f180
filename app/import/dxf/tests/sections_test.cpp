// The section walks: header variables, the table counts and reads, the
// image scan and the block names.
#include "dxf/sections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dxf/groups.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "dxf_fixture.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/codepage.h"
#include "parts/api.h"

namespace {

using dxftest::dxf;
using dxftest::Stream;

// Feeds the section readers small DXF texts held in memory, in the order an import needs them:
// header, classes, table count, allocation, table read, then images and block names. Two things
// link the calls. One is the file position, which each reader leaves where the next one can start
// and which many tests check with m_aiftel. The other is the shared import state with its version
// class, which the readers fill and the tests inspect. As that state outlives a test, the fixture
// resets it before and after, and the tests seed it with values that the reader has to overwrite
// or keep.
class DxfSections : public ::testing::Test {
protected:
    void SetUp() override { dxftest::freshState(); }
    // Two tests install a PartsApi of their own to catch the registered names. Taking it out here
    // keeps later tests from registering into it.
    void TearDown() override
    {
        dxftest::freshState();
        kv::lateTable<PartsApi>().install(nullptr);
    }
    // The body has to be whole groups. No EOF follows the ENDSEC, so a reader that runs on past
    // the section meets the end of the file and fails.
    static std::string header(const std::string& body)
    {
        return dxf({{0, "SECTION"}, {2, "HEADER"}}) + body + dxf({{0, "ENDSEC"}});
    }
};

TEST_F(DxfSections, TheVersionClassFromTheHeader)
{
    // An unknown name such as XYZ counts as 2000, not as R12. AC1018 shows that class and encoding
    // are decided apart: it is class 2000 like AC1021, yet its text keeps the classified encoding.
    const struct {
        const char* version;
        // The class set ahead of the call, in each row the opposite of the expected one, so a
        // reader that leaves it alone cannot pass.
        int32_t before;
        int32_t result;
        bool unicode;  // R2007 and later are UTF-8
    } cases[] = {
        {"AC1009", 2000, 12, false}, {"AC1006", 2000, 12, false}, {"AC1015", 12, 2000, false},
        {"XYZ", 12, 2000, false},    {"AC1018", 12, 2000, false}, {"AC1021", 12, 2000, true},
        {"AC1027", 12, 2000, true},  {"AC1032", 12, 2000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        bdSetVersionClass(c.before);
        // A file the classifier took for Shift-JIS, naming a Western code
        // page, whose one text is the degree sign in UTF-8.
        bdImportState()->fileEncoding = AZ_TEXT_SJIS;
        // Starts at 0, so the 1 expected for the older versions has to come from $DWGCODEPAGE.
        // From AC1021 on it stays 0 although the header names the same page.
        bdImportState()->codePage1252 = 0;
        Stream f(header(dxf(
            {{9, "$ACADVER"}, {1, c.version}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}, {9, "$X"}, {1, "15\xC2\xB0"}})));
        ASSERT_EQ(bdHeaderIn(f), 0);
        EXPECT_EQ(bdGetVersionClass(), c.result);
        EXPECT_EQ(bdImportState()->fileEncoding, c.unicode ? AZ_TEXT_UTF8 : AZ_TEXT_SJIS);
        EXPECT_EQ(bdImportState()->codePage1252, c.unicode ? 0 : 1);
    }
    // An R2007 file that is no UTF-8 anywhere is read as it was classified.
    bdImportState()->fileEncoding = AZ_TEXT_SJIS;
    // The byte 95 is a continuation byte in UTF-8 and cannot start a character, so this text rules
    // UTF-8 out. In Shift-JIS the pair 95 C7 is one character.
    Stream sjis(header(dxf({{9, "$ACADVER"}, {1, "AC1021"}, {9, "$X"}, {1, "\x95\xC7"}})));
    ASSERT_EQ(bdHeaderIn(sjis), 0);
    EXPECT_EQ(bdImportState()->fileEncoding, AZ_TEXT_SJIS);
    // And so is one of ASCII alone, which reads the same either way.
    bdImportState()->fileEncoding = AZ_TEXT_ASCII;
    Stream ascii(header(dxf({{9, "$ACADVER"}, {1, "AC1032"}, {9, "$X"}, {1, "PLAN"}})));
    ASSERT_EQ(bdHeaderIn(ascii), 0);
    EXPECT_EQ(bdImportState()->fileEncoding, AZ_TEXT_ASCII);
    // Without $ACADVER the previous import's class stays.
    bdSetVersionClass(12);
    // The ASCII header just read left the class at 2000. With 12 set again, a reader that falls
    // back to 2000 when the variable is missing would show here.
    Stream none(header(dxf({{9, "$INSBASE"}, {10, "0"}, {20, "0"}, {30, "0"}})));
    ASSERT_EQ(bdHeaderIn(none), 0);
    EXPECT_EQ(bdGetVersionClass(), 12);
}

TEST_F(DxfSections, PointModesAndSize)
{
    // Pairs of $PDMODE and the point mode kept for it. Several values fall together: 3 and 35 both
    // give 5, the values 0, 1 and 4 give 1, and 65 and 97 give 0, while 2 and 34 keep their
    // number.
    const int32_t modes[][2] = {{34, 34}, {35, 5}, {65, 0}, {33, 4}, {0, 1}, {3, 5}, {4, 1}, {2, 2}, {1, 1}, {97, 0}};
    for (const auto& m : modes) {
        // The size stands ahead of $ACADVER and the mode after it, so neither may depend on where
        // the version comes in the header.
        Stream f(header(dxf({{9, "$PDSIZE"},
                             {40, "2.5"},
                             {9, "$ACADVER"},
                             {1, "AC1015"},
                             {9, "$PDMODE"},
                             {70, std::to_string(m[0])}})));
        ASSERT_EQ(bdHeaderIn(f), 0);
        EXPECT_EQ(bdImportState()->pointMode, m[1]) << m[0];
        EXPECT_EQ(bdImportState()->pointSize, 2.5);
    }
}

TEST_F(DxfSections, AFileThatStartsWithItsTables)
{
    bdSetVersionClass(12);
    // A leftover from an earlier import. The header reader has to put it back to -1 even when the
    // file has no header to read.
    bdImportState()->pointMode = 3;
    const std::string bytes = dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "ENDSEC"}, {0, "EOF"}});
    Stream f(bytes);
    ASSERT_EQ(bdHeaderIn(f), 0);
    EXPECT_EQ(bdImportState()->pointMode, -1);
    EXPECT_EQ(bdGetVersionClass(), 12);
    // A reader that finds another section than its own reports success and goes back to where it
    // began. Without that, the readers after it would start behind the SECTION group they look
    // for.
    EXPECT_EQ(m_aiftel(f), 0);
    ASSERT_EQ(bdClassesSkip(f), 0);
    EXPECT_EQ(m_aiftel(f), 0);
    ASSERT_EQ(bdTablesCount(f), 0);
    // The TABLES section is there, though empty. The flag tells of a missing section, not of one
    // without tables.
    EXPECT_EQ(bdImportState()->noTables, 0);
    EXPECT_EQ(m_aiftel(f), 0);
}

// The codes tell the failures apart: 11 for a group that does not belong there, 10 for the end of
// the file, 12 for a group code that is no number.
TEST_F(DxfSections, HeaderFailures)
{
    // Inside the header a zero group may only be ENDSEC, so LINE ends the read with 11.
    Stream otherZero(header(dxf({{9, "$ACADVER"}, {0, "LINE"}})));
    EXPECT_EQ(bdHeaderIn(otherZero), 11);
    // Here the very first group is wrong: code 9 where a zero group has to open the section.
    Stream notZero(dxf({{9, "$ACADVER"}}));
    EXPECT_EQ(bdHeaderIn(notZero), 11);
    Stream cut(dxf({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}}));
    EXPECT_EQ(bdHeaderIn(cut), 10);
    // The code line "9x" is added as raw text, because the helper takes its codes as integers.
    Stream damaged(dxf({{0, "SECTION"}, {2, "HEADER"}}) + "9x\n$ACADVER\n");
    EXPECT_EQ(bdHeaderIn(damaged), 12);
}

// A LAYER table of n entries whose first few, as many as duplicates says, are all named L0, while
// the others carry their own index. layers(10, 3) gives L0 three times and then L3 to L9, which is
// 8 different names. Group 70 still states the full n.
std::string layers(int n, int duplicates)
{
    std::string s = dxf({{0, "TABLE"}, {2, "LAYER"}, {5, "2"}, {70, std::to_string(n)}});
    for (int i = 0; i < n; ++i) s += dxf({{0, "LAYER"}, {2, "L" + std::to_string(i < duplicates ? 0 : i)}, {62, "7"}});
    return s + dxf({{0, "ENDTAB"}});
}

TEST_F(DxfSections, TablesCountedThenRead)
{
    // VPORT and STYLE carry no group 70, so their counts of 1 can only come from counting the
    // entries. The ENTITIES section at the end is there to show where the table read stops.
    const std::string bytes =
        header(dxf({{9, "$ACADVER"}, {1, "AC1015"}})) +
        dxf({{0, "SECTION"}, {2, "CLASSES"}, {0, "CLASS"}, {1, "X"}, {0, "ENDSEC"}}) +
        dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "VPORT"}, {0, "VPORT"}, {2, "*ACTIVE"}, {0, "ENDTAB"}}) +
        layers(10, 3) + dxf({{0, "TABLE"}, {2, "STYLE"}, {0, "STYLE"}, {2, "STANDARD"}, {0, "ENDTAB"}, {0, "ENDSEC"}}) +
        dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}, {0, "EOF"}});
    Stream f(bytes);
    ASSERT_EQ(bdHeaderIn(f), 0);
    ASSERT_EQ(bdClassesSkip(f), 0);
    const int32_t at = m_aiftel(f);
    ASSERT_EQ(bdTablesCount(f), 0);
    // The count is a first pass over the same bytes that bdTablesIn reads afterwards, so it has to
    // put the file back where it found it.
    EXPECT_EQ(m_aiftel(f), at);
    DxfImportState* st = bdImportState();
    // The count pass does not compare names, so it still gives all 10 entries, duplicates
    // included.
    EXPECT_EQ(st->counts.layer, 10);
    EXPECT_EQ(st->counts.vport, 1);
    EXPECT_EQ(st->counts.style, 1);
    // Allocation has to stand between the two passes: it needs the counts of the first, and the
    // second fills what it allocates.
    ASSERT_EQ(bdAllocTables(), 0);
    ASSERT_EQ(bdTablesIn(f), 0);
    // Two of the three L0 entries were duplicates.
    EXPECT_EQ(st->counts.layer, 8);
    // Kept entries close up without gaps: L0 is at 0, L3 at 1, and so on up to L9 at 7, the last
    // of the 8.
    EXPECT_STREQ(st->layers[7].drawingName, "L9");
    EXPECT_STREQ(st->styles[0].name, "STANDARD");
    int32_t code = 0;
    char value[8192];
    // The read went past both the last ENDTAB and the ENDSEC, so the next group is the one that
    // opens ENTITIES.
    ASSERT_EQ(bdReadGroup(f, &code, value, sizeof value), 0);
    EXPECT_STREQ(value, "SECTION");
}

TEST_F(DxfSections, ATableReaderFailureNamesItsTable)
{
    // Each table holds an entry of a foreign type. The count pass lets it through with 0, and only
    // the read pass fails, with a code of its own for each table.
    const struct {
        const char* table;
        int32_t result;
    } cases[] = {{"DIMSTYLE", 22}, {"LTYPE", 23}, {"LAYER", 24}, {"STYLE", 25}};
    for (const auto& c : cases) {
        // Each case allocates tables anew, so the state of the case before has to go first.
        dxftest::freshState();
        Stream f(dxf(
            {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, c.table}, {0, "BOGUS"}, {0, "ENDTAB"}, {0, "ENDSEC"}}));
        ASSERT_EQ(bdTablesCount(f), 0);
        ASSERT_EQ(bdAllocTables(), 0);
        EXPECT_EQ(bdTablesIn(f), c.result) << c.table;
    }
    dxftest::freshState();
    Stream noTables(dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "ENDSEC"}}));
    // A file without TABLES is no error for the count: it returns 0 and sets noTables for the
    // caller to look at.
    ASSERT_EQ(bdTablesCount(noTables), 0);
    EXPECT_EQ(bdImportState()->noTables, 1);
}

TEST_F(DxfSections, ImagesAreCollectedInObjectsOnly)
{
    // The folder goes in front of a relative image path: "a.png" becomes "/d/a.png". A path that
    // starts with a slash, as "/x/b.png" does, is taken as it is.
    std::strcpy(bdImportState()->fileFolder, "/d/");
    // The IMAGEDEF in ENTITIES is a decoy. Only the two in OBJECTS may be collected, the second of
    // them straight before the ENDSEC that closes the section.
    const std::string bytes =
        dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "IMAGEDEF"}, {1, "entity.png"}, {0, "ENDSEC"}}) +
        dxf({{0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"}, {0, "IMAGEDEF"}, {5, "1F"}, {1, "a.png"}}) +
        dxf({{0, "IMAGEDEF"}, {1, "/x/b.png"}, {0, "ENDSEC"}, {0, "EOF"}});
    Stream f(bytes);
    ASSERT_EQ(bdObjectsScan(f), 0);
    const DxfImageDefTable* t = bdImageDefs();
    ASSERT_EQ(t->count, 2);
    EXPECT_STREQ(t->entries[0].path, "/d/a.png");
    // Handles are hexadecimal text, so "1F" is 31.
    EXPECT_EQ(t->entries[0].handle, 0x1F);
    EXPECT_STREQ(t->entries[1].path, "/x/b.png");
    Stream noEnd(dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}}));
    // Lacking OBJECTS is allowed, but the search for it must end at an EOF group. Here the file
    // just stops, which gives 10.
    EXPECT_EQ(bdObjectsScan(noEnd), 10);
    Stream eof(dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}, {0, "EOF"}}));
    ASSERT_EQ(bdObjectsScan(eof), 0);
    // The scan began at 0 and goes back there, so that sections which come before OBJECTS can
    // still be read after it.
    EXPECT_EQ(m_aiftel(eof), 0);
}

// The names caught by the replaced abRegisterName. That entry is a plain function pointer, so the
// lambda put there can capture nothing and has to reach the list through this function. The list
// outlives a test, so each user clears it first.
std::vector<std::string>& registered()
{
    static std::vector<std::string> names;
    return names;
}

// Writers open their files with a comment (999) and put them anywhere: each
// reader steps over them where it looks for its first group, between table
// entries, in the header and between blocks and entities.
TEST_F(DxfSections, CommentsAreSteppedOverEverywhere)
{
    const std::string bytes = dxf({{999, "dxfrw 0.6.3"},
                                   {0, "SECTION"},
                                   {999, "the header"},
                                   {2, "HEADER"},
                                   {9, "$ACADVER"},
                                   {999, "inside a variable"},
                                   {1, "AC1015"},
                                   {0, "ENDSEC"},
                                   {999, "between sections"},
                                   {0, "SECTION"},
                                   {2, "CLASSES"},
                                   {0, "ENDSEC"},
                                   {999, ""},
                                   {0, "SECTION"},
                                   {2, "TABLES"},
                                   {0, "TABLE"},
                                   {999, "before the name"},
                                   {2, "LAYER"},
                                   {70, "2"},
                                   {999, "before the first entry"},
                                   {0, "LAYER"},
                                   {2, "WALL"},
                                   {999, "inside an entry"},
                                   {62, "3"},
                                   {0, "LAYER"},
                                   {2, "DOOR"},
                                   {999, "before ENDTAB"},
                                   {0, "ENDTAB"},
                                   {0, "ENDSEC"},
                                   {999, "before the blocks"},
                                   {0, "SECTION"},
                                   {2, "BLOCKS"},
                                   {0, "BLOCK"},
                                   {999, "in a block"},
                                   {2, "K"},
                                   {0, "ENDBLK"},
                                   {0, "ENDSEC"},
                                   {0, "SECTION"},
                                   {2, "ENTITIES"},
                                   {0, "ENDSEC"},
                                   {999, "at the end"},
                                   {0, "EOF"}});
    Stream f(bytes);
    // With 12 set beforehand, the 2000 below shows that AC1015 was taken as the value of $ACADVER
    // although a comment stands between the two.
    bdSetVersionClass(12);
    ASSERT_EQ(bdHeaderIn(f), 0);
    EXPECT_EQ(bdGetVersionClass(), 2000);
    ASSERT_EQ(bdClassesSkip(f), 0);
    ASSERT_EQ(bdTablesCount(f), 0);
    EXPECT_EQ(bdImportState()->noTables, 0);
    EXPECT_EQ(bdImportState()->counts.layer, 2);
    ASSERT_EQ(bdAllocTables(), 0);
    ASSERT_EQ(bdTablesIn(f), 0);
    ASSERT_EQ(bdImportState()->layerCount, 2);
    EXPECT_STREQ(bdImportState()->layers[0].dxfName, "WALL");
    EXPECT_EQ(bdImportState()->layers[0].colour, 3);
    EXPECT_STREQ(bdImportState()->layers[1].dxfName, "DOOR");
    // The position behind the tables is kept and restored around the image scan, so the block name
    // reader starts at the comment before BLOCKS wherever the scan ends.
    const int32_t at = m_aiftel(f);
    EXPECT_EQ(bdObjectsScan(f), 0);
    m_aifsek(f, at, SEEK_SET);
    registered().clear();
    // Starts from a copy of the present table, so only the one entry is replaced and the others
    // stay usable.
    PartsApi p = kv::parts::api();
    p.abRegisterName = [](const char* name, int32_t length, int32_t* id) {
        // The name comes with a length, and the string is built from both, so no terminating zero
        // is relied on.
        registered().emplace_back(name, static_cast<size_t>(length));
        *id = 1;
        return 0;
    };
    kv::lateTable<PartsApi>().install(&p);
    EXPECT_EQ(bdBlockNamesReg(f), 0);
    EXPECT_EQ(registered(), std::vector<std::string>{"K"});
}

TEST_F(DxfSections, BlockNamesSkipTheSpaces)
{
    registered().clear();
    PartsApi p = kv::parts::api();
    p.abRegisterName = [](const char* name, int32_t length, int32_t* id) {
        registered().emplace_back(name, static_cast<size_t>(length));
        *id = 1;
        return 0;
    };
    kv::lateTable<PartsApi>().install(&p);
    // The space names come in mixed case and one has a digit behind it, so neither case nor an
    // exact match may decide. DOOR has its name in group 3 too and must still be registered once.
    // In the first block group 8 precedes the name, which therefore cannot be taken from a fixed
    // place.
    const std::string bytes = dxf({{0, "SECTION"},
                                   {2, "BLOCKS"},
                                   {0, "BLOCK"},
                                   {8, "0"},
                                   {2, "*model_space"},
                                   {0, "ENDBLK"},
                                   {0, "BLOCK"},
                                   {2, "*PAPER_SPACE0"},
                                   {0, "ENDBLK"},
                                   // R12's names of the same spaces; a "$" of its own is a block.
                                   {0, "BLOCK"},
                                   {2, "$Model_Space"},
                                   {0, "ENDBLK"},
                                   {0, "BLOCK"},
                                   {2, "$PAPER_SPACE"},
                                   {0, "ENDBLK"},
                                   {0, "BLOCK"},
                                   {2, "$DOOR"},
                                   {0, "ENDBLK"},
                                   {0, "BLOCK"},
                                   {2, "DOOR"},
                                   {3, "DOOR"},
                                   {0, "LINE"},
                                   {0, "ENDBLK"},
                                   {0, "BLOCK"},
                                   {2, "\\U+58C1"},
                                   {0, "ENDBLK"},
                                   {0, "ENDSEC"}});
    Stream f(bytes);
    ASSERT_EQ(bdBlockNamesReg(f), 0);
    // The escape \U+58C1 arrives as the two Shift-JIS bytes 95 C7: names are decoded before they
    // are registered.
    EXPECT_EQ(registered(), (std::vector<std::string>{"$DOOR", "DOOR", "\x95\xC7"}));
    // Then the blocks are read over to the end of the section.
    Stream again(bytes + dxf({{0, "EOF"}}));
    ASSERT_EQ(bdBlocksIn(again), 0);
    // The flag that blocks are being read must be down again after the walk, and also when the
    // walk fails, as the cut file below checks. Otherwise whatever is read next would still count
    // as part of a block.
    EXPECT_EQ(bdImportState()->inBlocks, 0);
    int32_t code = 0;
    char value[8192];
    ASSERT_EQ(bdReadGroup(again, &code, value, sizeof value), 0);
    EXPECT_STREQ(value, "EOF");
    Stream cut(dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "A"}}));
    EXPECT_EQ(bdBlocksIn(cut), 10);
    EXPECT_EQ(bdImportState()->inBlocks, 0);
}

}  // namespace
