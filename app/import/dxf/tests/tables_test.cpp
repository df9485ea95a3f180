// The TABLES readers, the layer naming rules of sheet and model runs, the
// short names, the image definitions and the run's name.
#include "dxf/tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dxf/groups.h"
#include "dxf/sections.h"
#include "dxf/state.h"
#include "dxf_fixture.h"
#include "hlwa4/fileutil.h"
#include "materials/api.h"
#include "parts/api.h"

namespace {

using dxftest::dxf;
using dxftest::Stream;

// Feeds hand-written DXF group pairs to the table readers and checks what they leave in the import
// state that bdImportState() hands out. That state is shared by the readers and outlives a test,
// so it is reset before and after each one. A test of the layer, style, dimension style or line
// type reader first calls run(), which sets the run's kind and names and allocates the tables; the
// reader then fills them and returns the number of entries through its second argument.
class DxfTables : public ::testing::Test {
protected:
    void SetUp() override { dxftest::freshState(); }
    void TearDown() override
    {
        dxftest::freshState();
        // Tests install provider tables built in their own local variables; taking them out here
        // keeps a later test from calling a fake.
        kv::lateTable<PartsApi>().install(nullptr);
        kv::lateTable<MaterialsApi>().install(nullptr);
    }
    // Sized tables for a sheet (1) or model (3) run named as given.
    void run(int32_t kind, const char* runName, const char* prefix, int32_t layers = 10, int32_t styles = 4,
             int32_t lineTypes = 4, int32_t dimStyles = 2)
    {
        // The counts must be in the state before bdAllocTables, since they set how many entries
        // the readers accept: with layer = 2 a third distinct layer ends the read with 1.
        DxfImportState* st = bdImportState();
        st->targetKind = kind;
        std::strcpy(st->runName, runName);
        std::strcpy(st->layerPrefix, prefix);
        st->counts.layer = layers;
        st->counts.style = styles;
        st->counts.lineType = lineTypes;
        st->counts.dimStyle = dimStyles;
        // A failed ASSERT leaves only run(), not the test that called it.
        ASSERT_EQ(bdAllocTables(), 0);
    }
    // The entry has no end mark of its own: the group 0 of whatever follows closes it, so extra
    // may hold further groups but no group 0.
    static std::string layerEntry(const std::string& name, const std::string& extra = "")
    {
        return dxf({{0, "LAYER"}, {2, name}}) + extra;
    }
    // The table pointer is fetched from the state on each call, so an index stays usable after
    // bdLayersOfEntities has added layers.
    static const DxfLayerEntry& layer(int i) { return bdImportState()->layers[i]; }
};

// In a model run a name beginning with ST gets the run's name in front, and other names stay as
// they are unless they are too long. A long name is cut to 35 bytes plus a three-digit number that
// runs on across names: 40 L's end in 000, 39 M's in 001.
TEST_F(DxfTables, LayerNamesOfAModelRun)
{
    run(3, "DXF1", "");
    // The groups 5 and 70 before the first LAYER belong to the table itself and must not become an
    // entry.
    Stream f(dxf({{5, "2"}, {70, "3"}}) + layerEntry("ST1") + layerEntry("WALL", dxf({{62, "3"}, {6, "DASHED"}})) +
             layerEntry("WALL", dxf({{62, "5"}, {6, "HIDDEN"}, {370, "50"}})) + layerEntry("") +
             layerEntry(std::string(40, 'L')) + layerEntry(std::string(39, 'M')) + dxf({{0, "ENDTAB"}}));
    int32_t count = 0;
    ASSERT_EQ(bdReadLayerTable(f, &count), 0);
    // Of six entries the second WALL and the one with an empty name take no place, so the long
    // names stand at 2 and 3.
    ASSERT_EQ(count, 4);
    EXPECT_STREQ(layer(0).drawingName, "DXF1_ST1");
    EXPECT_STREQ(layer(0).dxfName, "ST1");
    EXPECT_STREQ(layer(1).drawingName, "WALL");
    // The dropped duplicate leaves the first entry as it was.
    EXPECT_EQ(layer(1).colour, 3);
    EXPECT_STREQ(layer(1).lineType, "DASHED");
    // -3 is the value without a group 370; the duplicate's 50 would show here if it were taken
    // over.
    EXPECT_EQ(layer(1).lineWeight, -3);
    EXPECT_EQ(std::string(layer(2).drawingName), std::string(35, 'L') + "000");
    EXPECT_EQ(std::string(layer(3).drawingName), std::string(35, 'M') + "001");
    EXPECT_EQ(bdDxfLayerIndex("WALL"), 1);
    // The lookup minds the case of the name.
    EXPECT_EQ(bdDxfLayerIndex("wall"), -1);
}

// A layer the entities name and the LAYER table lacks is added after the
// table's own, once, with the default attributes; the blocks' layers are
// the block reader's, and the file is left where it was.
TEST_F(DxfTables, LayersOnlyTheEntitiesNameAreAddedWithDefaultAttributes)
{
    // Room for exactly the two layers of the table, so the three found later need it enlarged.
    run(3, "DXF1", "", 2);
    Stream table(layerEntry("0") + layerEntry("WALL", dxf({{62, "3"}})) + dxf({{0, "ENDTAB"}}));
    int32_t count = 0;
    ASSERT_EQ(bdReadLayerTable(table, &count), 0);
    // bdLayersOfEntities goes on from the count in the state, which is why the new layers land at
    // 2, 3 and 4.
    bdImportState()->layerCount = count;
    // Each layer name tests one rule: INBLOCK and AFTER lie outside ENTITIES, WALL is known
    // already, NEW comes twice, one name is written as a \U+ code and must be stored in Shift-JIS,
    // and a comment group 999 stands before ST5.
    const std::string rest =
        dxf({{0, "SECTION"}, {2, "BLOCKS"},      {0, "BLOCK"},   {2, "K"},        {0, "LINE"},    {8, "INBLOCK"},
             {0, "ENDBLK"},  {0, "ENDSEC"},      {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"},    {8, "WALL"},
             {0, "LINE"},    {8, "NEW"},         {0, "CIRCLE"},  {8, "NEW"},      {0, "TEXT"},    {8, "\\U+58C1"},
             {0, "LINE"},    {999, "a comment"}, {8, "ST5"},     {0, "ENDSEC"},   {0, "SECTION"}, {2, "OBJECTS"},
             {0, "LAYOUT"},  {8, "AFTER"},       {0, "ENDSEC"},  {0, "EOF"}});
    Stream f(rest);
    ASSERT_EQ(bdLayersOfEntities(f), 0);
    EXPECT_EQ(m_aiftel(f), 0);
    ASSERT_EQ(bdImportState()->layerCount, 5);
    // The count of allocated entries has grown from 2 along with the layers.
    EXPECT_EQ(bdImportState()->counts.layer, 5);
    const struct {
        const char* dxfName;
        const char* drawingName;
    } added[] = {{"NEW", "NEW"}, {"\x95\xC7", "\x95\xC7"}, {"ST5", "DXF1_ST5"}};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(layer(2 + i).dxfName, added[i].dxfName);
        EXPECT_STREQ(layer(2 + i).drawingName, added[i].drawingName);
        EXPECT_EQ(layer(2 + i).colour, 7);
        EXPECT_STREQ(layer(2 + i).lineType, "CONTINUOUS");
        EXPECT_EQ(layer(2 + i).lineWeight, -3);
        EXPECT_EQ(layer(2 + i).excluded, 0);
        // The lookup goes by the DXF name: ST5 is found although its drawing name is DXF1_ST5.
        EXPECT_EQ(bdDxfLayerIndex(added[i].dxfName), 2 + i);
    }
    EXPECT_STREQ(layer(1).dxfName, "WALL");
    EXPECT_EQ(layer(1).colour, 3);
    EXPECT_EQ(bdDxfLayerIndex("INBLOCK"), -1);
    EXPECT_EQ(bdDxfLayerIndex("AFTER"), -1);
    // A second look finds nothing more to add.
    ASSERT_EQ(bdLayersOfEntities(f), 0);
    EXPECT_EQ(bdImportState()->layerCount, 5);
}

// In a sheet run the prefix goes before names that do not begin with ST; those that do are kept.
TEST_F(DxfTables, LayerNamesOfASheetRun)
{
    run(1, "STDXF2", "ST2");
    Stream f(layerEntry("WALL") + layerEntry("ST1") + layerEntry("WALL") + layerEntry("ST2_WALL") +
             dxf({{0, "ENDTAB"}}));
    int32_t count = 0;
    ASSERT_EQ(bdReadLayerTable(f, &count), 0);
    // Duplicates are judged by the DXF name, not by the drawing name: the second WALL is dropped,
    // while ST2_WALL stays as an entry of its own although layer 0 has the same drawing name.
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(layer(0).drawingName, "ST2_WALL");
    EXPECT_STREQ(layer(1).drawingName, "ST1");
    EXPECT_STREQ(layer(2).drawingName, "ST2_WALL");
    // An entity on ST1 asks for the prefixed name whatever it begins with.
    char name[256];
    int32_t length = 0;
    ASSERT_EQ(bdEntityLayerName("ST1", name, &length), 0);
    EXPECT_STREQ(name, "ST2_ST1");
}

// Bit 1 of group 70 marks a frozen layer, which is stored with a negative colour: 5 becomes -5.
// The reader must give the same result whether 70 or 62 comes first.
TEST_F(DxfTables, FrozenLayersAreOffWhicheverGroupComesFirst)
{
    run(3, "DXF1", "");
    // D: already off by its colour stays off once; E: frozen, then a later
    // entry that is not frozen keeps its colour.
    Stream f(layerEntry("A", dxf({{70, "1"}, {62, "5"}})) + layerEntry("B", dxf({{62, "5"}, {70, "1"}})) +
             layerEntry("C", dxf({{62, "5"}, {70, "4"}})) + layerEntry("D", dxf({{70, "1"}, {62, "-5"}})) +
             layerEntry("E", dxf({{70, "1"}})) + layerEntry("F", dxf({{62, "7"}})) + dxf({{0, "ENDTAB"}}));
    int32_t count = 0;
    ASSERT_EQ(bdReadLayerTable(f, &count), 0);
    ASSERT_EQ(count, 6);
    EXPECT_EQ(layer(0).colour, -5);
    EXPECT_EQ(layer(1).colour, -5);
    // Flag 4 does not contain bit 1, so the colour keeps its sign.
    EXPECT_EQ(layer(2).colour, 5);
    EXPECT_EQ(layer(3).colour, -5);
    // Without a group 62 the colour is 0, which has no sign to turn.
    EXPECT_EQ(layer(4).colour, 0);
    EXPECT_EQ(layer(5).colour, 7);
}

TEST_F(DxfTables, LayerReaderFailures)
{
    // Each way to fail has its own status: 1 table full, 10 file ended before ENDTAB, 11 a group 0
    // that does not belong to the table, 12 a group code that is no number, 19 a name too long
    // once prefixed. In the last case DXF1_ and the name make 5 + 252 = 257 characters.
    const struct {
        const char* what;
        std::string bytes;
        int32_t layers;
        int32_t result;
    } cases[] = {
        {"a third entry over the count", layerEntry("A") + layerEntry("B") + layerEntry("C"), 2, 1},
        {"the end of the file", layerEntry("A"), 4, 10},
        {"another group 0", layerEntry("A") + dxf({{0, "STYLE"}}), 4, 11},
        {"a damaged code", layerEntry("A") + "x\n1\n", 4, 12},
        {"a name that cannot be formed", layerEntry("ST" + std::string(250, 'a')), 4, 19},
    };
    for (const auto& c : cases) {
        // Each case needs tables of its own size without the entries of the case before.
        dxftest::freshState();
        run(3, "DXF1", "", c.layers);
        Stream f(c.bytes);
        int32_t count = 0;
        EXPECT_EQ(bdReadLayerTable(f, &count), c.result) << c.what;
    }
}

TEST_F(DxfTables, ShortNamesKeepCharactersWhole)
{
    // 34 single bytes and a double-byte character across byte 35.
    const std::string name = std::string(34, 'a') + "\x95\xC7" + "z";
    char out[256];
    int32_t length = 0;
    ASSERT_EQ(bdShortName(name.c_str(), out, &length), 0);
    EXPECT_EQ(length, 38);
    EXPECT_EQ(std::string(out), std::string(34, 'a') + "_000");
    // The same long name again finds its short form; a new one is numbered on.
    ASSERT_EQ(bdShortName(name.c_str(), out, &length), 0);
    EXPECT_EQ(std::string(out), std::string(34, 'a') + "_000");
    // 36 bytes are already too long. The number is 001 because the repeated name above used up
    // none.
    ASSERT_EQ(bdShortName(std::string(36, 'b').c_str(), out, &length), 0);
    EXPECT_EQ(std::string(out), std::string(35, 'b') + "001");
    ASSERT_EQ(bdShortName("short", out, &length), 0);
    EXPECT_STREQ(out, "short");
    EXPECT_EQ(length, 5);
}

TEST_F(DxfTables, TheShortNameTableFillsUp)
{
    char out[256];
    int32_t length = 0;
    // 1000 entries of 36 bytes fit the pool; the 1001st does not.
    for (int i = 0; i < 1000; ++i) {
        // Counting from 100000 keeps the number at six digits, so each name has 36 bytes and
        // differs from the others.
        std::string n = std::string(30, 'n') + std::to_string(100000 + i);
        ASSERT_EQ(bdRegisterShortName(n.c_str(), out, &length), 0) << i;
    }
    // The number of entries is the limit met here: with their NULs the names take 1000 * 37 =
    // 37000 bytes of the pool's 40000, and 41 more would fit.
    EXPECT_EQ(bdRegisterShortName(std::string(40, 'x').c_str(), out, &length), 1);
    bdResetShortNames();
    EXPECT_EQ(bdRegisterShortName(std::string(40, 'x').c_str(), out, &length), 0);
    // The reset frees the entries and also starts the numbering at 000 again; the digits follow
    // the 35 bytes kept.
    EXPECT_EQ(std::string(out).substr(35), "000");
    // The pool runs out before the entries do with long names.
    bdResetShortNames();
    const std::string big(250, 'p');
    int i = 0;
    while (bdRegisterShortName((big + std::to_string(100 + i)).c_str(), out, &length) == 0) ++i;
    // Each name takes 250 + 3 characters and a NUL, 254 bytes: 157 names fill 39878 bytes, and one
    // more would need 40132.
    EXPECT_EQ(i, 40000 / 254);
}

TEST_F(DxfTables, StyleEntries)
{
    run(3, "DXF1", "");
    Stream f(dxf({{0, "STYLE"}, {2, "\\U+6A19\\U+6E96"}, {40, "2.5"}, {3, "txt.shx"}}) +
             dxf({{0, "STYLE"}, {2, "STANDARD"}, {41, "0.8"}, {50, "15"}, {70, "4"}, {71, "2"}, {4, "big.shx"}}) +
             dxf({{0, "STYLE"}, {2, "STANDARD"}, {40, "9"}}) + dxf({{0, "ENDTAB"}}));
    int32_t count = 0;
    ASSERT_EQ(bdReadStyleTable(f, &count), 0);
    ASSERT_EQ(count, 2);
    const DxfStyleEntry* s = bdImportState()->styles;
    EXPECT_STREQ(s[0].name, "\x95\x57\x8F\x80");  // 標準
    EXPECT_EQ(s[0].height, 2.5);
    // A missing width factor counts as 1, whereas the other missing numbers are 0.
    EXPECT_EQ(s[0].widthFactor, 1);
    EXPECT_EQ(s[0].oblique, 0);
    EXPECT_EQ(s[0].flags, 0);
    EXPECT_STREQ(s[0].font, "txt.shx");
    // The second STANDARD with height 9 is dropped, so the first one keeps its default.
    EXPECT_EQ(s[1].height, 0);
    EXPECT_EQ(s[1].widthFactor, 0.8);
    EXPECT_EQ(s[1].oblique, 15);
    EXPECT_EQ(s[1].flags, 4);
    EXPECT_EQ(s[1].mirrorFlags, 2);
    EXPECT_STREQ(s[1].bigFont, "big.shx");
}

// The tables have room for two styles. The repeated ISO takes no place and leaves the first value
// 0 alone, so B still fits at index 1; having no group 77, it gets 1.
TEST_F(DxfTables, DimensionStyles)
{
    run(3, "DXF1", "");
    Stream f(dxf({{0, "DIMSTYLE"},
                  {2, "ISO"},
                  {77, "0"},
                  {0, "DIMSTYLE"},
                  {2, "ISO"},
                  {77, "5"},
                  {0, "DIMSTYLE"},
                  {2, "B"},
                  {0, "ENDTAB"}}));
    int32_t count = 0;
    ASSERT_EQ(bdReadDimStyleTable(f, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(bdImportState()->dimStyles[0].value, 0);
    EXPECT_EQ(bdImportState()->dimStyles[1].value, 1);
}

// Group 73 announces the number of dashes and each dash is a group 49 with its shape flag 74. The
// pattern length in group 40 is 1.0 whatever the dashes add up to.
std::string lineType(const std::string& name, std::initializer_list<const char*> dashes, const char* shape = "0")
{
    std::string s = dxf({{0, "LTYPE"}, {2, name}, {73, std::to_string(dashes.size())}, {40, "1.0"}});
    for (const char* d : dashes) s += dxf({{49, d}, {74, shape}});
    return s;
}

// A known name decides the number whatever its case, so dot gives 3 and DASHED gives 2 without its
// pattern counting. Only an unknown name is looked up by its dashes through m_bclchk; SHAPED,
// whose dash carries a shape, falls back to 1 like CONTINUOUS.
TEST_F(DxfTables, LineTypesByNameThenByPattern)
{
    run(3, "DXF1", "", 10, 4, 6);
    // Static because the fake must convert to a plain function pointer and so cannot capture a
    // local.
    static std::vector<float> seen;
    seen.clear();
    // Starting from a copy of the current table leaves its other entries in place.
    MaterialsApi m = kv::materials::api();
    m.m_bclchk = [](int32_t, int32_t n, const float* values, int32_t* out) {
        seen.assign(values, values + n);
        *out = 9;
        return 0;
    };
    kv::lateTable<MaterialsApi>().install(&m);
    Stream f(lineType("DASHED", {"0.5", "-0.25"}) + lineType("HIDDEN2", {"0.25", "-0.125"}) +
             lineType("dot", {"0", "-0.2"}) + lineType("CONTINUOUS", {}) + lineType("SHAPED", {"0.5"}, "2") +
             dxf({{0, "ENDTAB"}}));
    int32_t count = 0;
    ASSERT_EQ(bdReadLineTypeTable(f, &count), 0);
    ASSERT_EQ(count, 5);
    const DxfLineTypeEntry* t = bdImportState()->lineTypes;
    EXPECT_EQ(t[0].number, 2);
    EXPECT_EQ(t[1].number, 9);
    EXPECT_EQ(t[2].number, 3);
    EXPECT_EQ(t[3].number, 1);
    EXPECT_EQ(t[4].number, 1);
    // seen holds the last call only, so this also shows that none of the entries after HIDDEN2
    // asked for a pattern.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, -0.125f}));
}

// 50 dashes are the most an entry may have. An announced count of 51 is refused with 1, and the
// dashes are also counted as they arrive, so 51 of them after an announced 2 give 12.
TEST_F(DxfTables, LineTypeLimits)
{
    run(3, "DXF1", "");
    Stream tooMany(dxf({{0, "LTYPE"}, {2, "X"}, {73, "51"}}));
    int32_t count = 0;
    EXPECT_EQ(bdReadLineTypeTable(tooMany, &count), 1);
    std::string dashes = dxf({{0, "LTYPE"}, {2, "Y"}, {73, "2"}, {40, "1"}});
    for (int i = 0; i < 51; ++i) dashes += dxf({{49, "0.1"}});
    Stream fiftyOne(dashes);
    count = 0;
    dxftest::freshState();
    run(3, "DXF1", "");
    EXPECT_EQ(bdReadLineTypeTable(fiftyOne, &count), 12);
}

TEST_F(DxfTables, LayerLineTypeNamesAreCutWhole)
{
    run(3, "DXF1", "");
    // The double-byte character starts at byte 127; the name ends before it rather than after its
    // first half.
    const std::string longName = std::string(126, 'a') + "\x95\xC7" + "bbb";
    Stream f(layerEntry("A", dxf({{6, longName}})) + dxf({{0, "ENDTAB"}}));
    int32_t count = 0;
    ASSERT_EQ(bdReadLayerTable(f, &count), 0);
    EXPECT_EQ(std::string(layer(0).lineType), std::string(126, 'a'));
}

TEST_F(DxfTables, ImageDefinitions)
{
    // The folder goes in front of image paths that are relative; one with a drive letter is kept
    // as written.
    std::strcpy(bdImportState()->fileFolder, "C:\\data\\");
    Stream f(dxf({{5, " 2A "}, {1, "photo.jpg"}, {10, "640"}, {0, "IMAGEDEF"}}) +
             dxf({{5, "ZZ"}, {1, "D:/img/a.png"}, {0, "ENDSEC"}}) + dxf({{1, "x.png"}, {0, "ENDBLK"}}) +
             dxf({{1, std::string(300, 'p') + ".png"}, {0, "ENDSEC"}}));
    ASSERT_EQ(bdReadImageDef(f), 0);
    // The group 0 that ended it is read again by the caller.
    int32_t code = -1;
    char value[8192];
    ASSERT_EQ(bdReadGroup(f, &code, value, sizeof value), 0);
    EXPECT_STREQ(value, "IMAGEDEF");
    // No group is read between the next calls: ENDSEC and ENDBLK are consumed by the call that
    // meets them, while IMAGEDEF was left in the stream.
    ASSERT_EQ(bdReadImageDef(f), 0);
    ASSERT_EQ(bdReadImageDef(f), 0);
    EXPECT_EQ(bdGetWarning(), 0);
    // The path of 304 characters is too long. The definition is skipped with a warning, and the
    // call still succeeds so that the import can go on.
    ASSERT_EQ(bdReadImageDef(f), 0);
    EXPECT_EQ(bdGetWarning(), 1);
    const DxfImageDefTable* t = bdImageDefs();
    // The definition closed by ENDBLK is not stored either, but without a warning.
    ASSERT_EQ(t->count, 2);
    EXPECT_STREQ(t->entries[0].path, "C:\\data\\photo.jpg");
    EXPECT_EQ(t->entries[0].handle, 0x2A);
    EXPECT_STREQ(t->entries[1].path, "D:/img/a.png");
    // ZZ is no hexadecimal number; the entry is kept with handle 0.
    EXPECT_EQ(t->entries[1].handle, 0);
    Stream cut(dxf({{1, "a.png"}}));
    EXPECT_EQ(bdReadImageDef(cut), 10);
}

// The 257th definition is dropped with a warning, not an error, so all calls return 0.
TEST_F(DxfTables, TheImageTableHoldsTwoHundredFiftySix)
{
    std::string bytes;
    for (int i = 0; i < 257; ++i) bytes += dxf({{1, "/i" + std::to_string(i) + ".png"}, {0, "ENDSEC"}});
    Stream f(bytes);
    for (int i = 0; i < 257; ++i) ASSERT_EQ(bdReadImageDef(f), 0);
    EXPECT_EQ(bdImageDefs()->count, 256);
    EXPECT_EQ(bdGetWarning(), 1);
}

TEST_F(DxfTables, TheRunNameSkipsTakenClasses)
{
    PartsApi p = kv::parts::api();
    // The name comes with a length, so the fake compares just that many characters. A nonzero id
    // means the class exists: DXF1 is taken and the run moves on to DXF2.
    p.abFindClass = [](const char* name, int32_t length, int32_t* id) {
        *id = std::string(name, static_cast<size_t>(length)) == "DXF1" ? 77 : 0;
        return 0;
    };
    kv::lateTable<PartsApi>().install(&p);
    DxfImportState* st = bdImportState();
    st->targetKind = 3;
    st->noTables = 1;
    ASSERT_EQ(bdclr1(), 0);
    EXPECT_STREQ(st->runName, "DXF2");
    EXPECT_STREQ(st->layerPrefix, "");
    EXPECT_EQ(st->noTables, 0);
    st->targetKind = 1;
    // STDXF1 is free, as the fake knows only DXF1. The layer prefix takes the same number as the
    // run's name, here ST1.
    ASSERT_EQ(bdclr1(), 0);
    EXPECT_STREQ(st->runName, "STDXF1");
    EXPECT_STREQ(st->layerPrefix, "ST1");
}

TEST_F(DxfTables, TheVersionClassStartsAt2000)
{
    EXPECT_EQ(bdGetVersionClass(), 2000);
    bdSetVersionClass(12);
    EXPECT_EQ(bdGetVersionClass(), 12);
}

}  // namespace
