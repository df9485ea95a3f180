// The LINETYPE, HATTING and COLORMAP sets of a database loaded into the
// tables, damaged records refused, and a colour table stored back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "figset/services.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "kvtest/scratchdb.h"
#include "materials/api.h"
#include "materials/colourlists.h"
#include "materials/colours.h"
#include "materials/glresources.h"
#include "materials/patterns.h"
#include "materials/tablesets.h"
#include "materials/start.h"
#include "forms/pool.h"

namespace {

// Gives a float's bits as an integer, so that float values can stand in a record built from
// integer words: f(1.0f) is 0x3F800000.
int32_t f(float v)
{
    int32_t w = 0;
    std::memcpy(&w, &v, 4);
    return w;
}

// Each test fills the sets of a scratch database with add, calls bcGetTableSets to load them, and
// then asks the tables what arrived. Loading is a separate step, so records added after it are not
// seen until the next load.
class TableSets : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        azerr = 0;
        // The database must be open before a set can be created in it, and the tables are
        // initialised before a test loads anything into them.
        dbs.open("config");
        bcInitTables();
    }
    void TearDown() override
    {
        // The hatch list is emptied here, before the base fixture goes, so that one test's hatch
        // types do not count towards the next one's hundred.
        bcClearHatchStipples();
        kvtest::Fresh::TearDown();
    }
    // Finds or creates the set, adds a record to it and writes the words from position 1. The name
    // is optional and is how a colour map is matched to its table. Returns the new record's
    // number.
    static int32_t add(const char* set, std::vector<int32_t> words, const char* name = nullptr)
    {
        int32_t table = 0, record = 0;
        // Only 2 counts as failure here: the set may already exist or be created by this call.
        EXPECT_NE(bcFindOrCreateAttrTable(set, &table), 2);
        EXPECT_EQ(m_a4ci(table, &record), 0);
        // An empty list skips the write and leaves a member without data, which the line-type test
        // needs.
        if (!words.empty()) {
            EXPECT_EQ(m_a4pdn(record, 1, static_cast<int32_t>(words.size()), words.data()), 0);
        }
        if (name) m_a5pnam(record, name, static_cast<int32_t>(std::strlen(name)));
        return record;
    }
    // Counts a set's members by walking it with a cursor. A set that does not exist counts as 0,
    // so a test can call this before anything was stored.
    static int32_t members(const char* set)
    {
        int32_t table = 0, cursor = 0, member = 0, found = 0, n = 0;
        if (bcFindAttrTable(set, &table) != 0) return 0;
        do {
            bcNextTableMember(table, &cursor, &member, &found);
            // The count is raised before the cursor is tested, because the last member can come
            // back together with a cursor of 0.
            n += found;
        } while (found && cursor != 0);
        return n;
    }
    // Tells whether a line type was loaded by asking for its data. Asking for a missing one may
    // set azerr, so the old value is put back and the question leaves no trace.
    static bool listed(int32_t number)
    {
        int32_t out[16] = {};
        const int32_t saved = azerr;
        const bool ok = bcLineTypeData(number, out, 16) == 0;
        azerr = saved;
        return ok;
    }
    kvtest::ScratchDatabases dbs;
};

TEST_F(TableSets, LineTypesAreCheckedByClassAndCountBeforeTheyLoad)
{
    // Segments 6, -2, 2: their absolute values sum to 10, their plain sum to 6.
    const std::vector<int32_t> segments = {4, f(10.0f), f(6.0f), f(-2.0f), f(2.0f)};
    // Lower codes carry two words before the count, and these come back later as factor and
    // stipple. Codes from 300 in these cases go straight from the code to the count, which
    // includes the total: 4 means a total and three segments.
    auto withWords = [&](int32_t code) {
        std::vector<int32_t> w = {code, 3, 0x0F0F};
        w.insert(w.end(), segments.begin(), segments.end());
        return w;
    };
    auto bare = [&](int32_t code) {
        std::vector<int32_t> w = {code};
        w.insert(w.end(), segments.begin(), segments.end());
        return w;
    };
    struct Case {
        const char* what;
        std::vector<int32_t> words;
        int32_t number;
        bool loaded;
    };
    // The stored total is checked against the segments, by a rule that depends on the code. For 5
    // and 150 the absolute values count, so 6, -2 and 2 make 10. For 300 the signs count, and the
    // same segments make 6 and are refused, while 6, -2 and 6 under 301 make 10. Code 10005 loads
    // although its total of 7 fits neither 4 nor 2, but its count must still stay inside the
    // record.
    const Case kCases[] = {
        {"code 5: absolute sum 10", withWords(5), 5, true},
        {"code 150: absolute sum 10", withWords(150), 150, true},
        {"code 300: signed sum 6", bare(300), 300, false},
        {"code 301: signed sum 10", {301, 4, f(10.0f), f(6.0f), f(-2.0f), f(6.0f)}, 301, true},
        {"code 7: count past the record", {7, 1, 0xFFFF, 9, f(10.0f), f(10.0f)}, 7, false},
        {"code 8: more than 10 words", {8, 1, 0xFFFF, 10, f(9.0f), 1, 1, 1, 1, 1, 1, 1, 1, 1}, 8, false},
        {"code 9: no segment", {9, 1, 0xFFFF, 1, f(0.0f)}, 9, false},
        {"code 11: NaN total", {11, 1, 0xFFFF, 2, 0x7FC00000, f(1.0f)}, 11, false},
        {"code 10005: no check", {10005, 3, f(7.0f), f(3.0f), f(-1.0f)}, 10005, true},
        {"code 10006: count past the record", {10006, 30, f(1.0f)}, 10006, false},
        {"code 30000: not a line type", {30000, 2, f(1.0f), f(1.0f)}, 30000, false},
    };
    for (const Case& c : kCases) add("LINETYPE", c.words);
    // A member without words must be passed over without stopping the load of the others.
    add("LINETYPE", {});
    // Keeps whatever the load prints about refused records out of the test's output.
    testing::internal::CaptureStderr();
    bcGetTableSets();
    testing::internal::GetCapturedStderr();
    for (const Case& c : kCases) EXPECT_EQ(listed(c.number), c.loaded) << c.what;

    // The pattern is kept as stored: count, total, segments.
    int32_t out[16] = {};
    ASSERT_EQ(bcLineTypeData(5, out, 16), 0);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(out[2], f(10.0f));
    int32_t kind = 0, factor = 0, stipple = 0;
    // The two words in front of the count are handed out by this separate call.
    ASSERT_EQ(bcGetLineTypeDef(5, &kind, &factor, &stipple), 0);
    EXPECT_EQ(factor, 3);
    EXPECT_EQ(stipple, 0x0F0F);
}

TEST_F(TableSets, TheFigureSettingsSeeThePlainLowerAndUpperTypesWithTheirPatterns)
{
    // A record that ends after the stipple has no pattern, and code 1 goes to the plain list,
    // which holds numbers only.
    add("LINETYPE", {1, 1, 0xFFFF});
    add("LINETYPE", {5, 2, 0xF0F0, 3, f(4.0f), f(3.0f), f(-1.0f)});
    add("LINETYPE", {10005, 3, f(7.0f), f(3.0f), f(-1.0f)});
    bcGetTableSets();
    const LineTypeListsRecord* r = kv::materials::lineTypeListsRecord();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->plainCount, 1);
    EXPECT_EQ(r->plain[0], 1);
    ASSERT_EQ(r->lower.count, 1);
    EXPECT_EQ(r->lower.numbers[0], 5);
    // The 3 includes the total, which becomes the repeat length 4. The two segments follow as
    // values, and the gap keeps its minus sign.
    EXPECT_EQ(r->lower.patterns[0].m, 3);
    EXPECT_FLOAT_EQ(r->lower.patterns[0].repeat, 4.0f);
    EXPECT_FLOAT_EQ(r->lower.patterns[0].values[0], 3.0f);
    EXPECT_FLOAT_EQ(r->lower.patterns[0].values[1], -1.0f);
    ASSERT_EQ(r->upper.count, 1);
    EXPECT_EQ(r->upper.numbers[0], 10005);
    EXPECT_FLOAT_EQ(r->upper.patterns[0].values[1], -1.0f);

    // After the start, the entry in the table must return the very same record, not a copy, so the
    // pointers are compared.
    kv::materials::start();
    EXPECT_EQ(kv::materials::api().LineTypeLists(), r) << "bound";
}

TEST_F(TableSets, FiftyOneLineTypesGrowTheListsAndKeepTheEarlierPatterns)
{
    // Codes 2 to 52 are 51 types. Each total is the code plus 1, the absolute sum of its two
    // segments, so the load's check accepts it: code 2 has 3 for 2 and -1.
    for (int32_t code = 2; code <= 52; ++code)
        add("LINETYPE", {code, 1, code, 3, f(float(code) + 1.0f), f(float(code)), f(-1.0f)});
    bcGetTableSets();
    int32_t stipples = 0, patterns = 0, dashes = 0, pool = 0;
    kv::materials::patternCapacities(&stipples, &patterns, &dashes, &pool);
    EXPECT_EQ(patterns, 100);
    EXPECT_EQ(stipples, 100);
    // Reading back from code 2 on shows that patterns stored before the lists grew are still found
    // with their own values.
    for (int32_t code = 2; code <= 52; ++code) {
        int32_t out[8] = {};
        ASSERT_EQ(bcLineTypeData(code, out, 8), 0) << code;
        EXPECT_EQ(out[2], f(float(code) + 1.0f)) << code;
        EXPECT_EQ(out[3], f(float(code))) << code;
    }
    // Codes 100-199 absent: their range is the first class's, and finds none of its own.
    EXPECT_FALSE(listed(150));
}

TEST_F(TableSets, HatchTypesLoadInSetOrderUpToOneHundred)
{
    for (int32_t i = 0; i < 105; ++i) {
        // A hatch record has 33 words: the code and 32 rows of bits.
        std::vector<int32_t> w(33, 0x55555555);
        w[0] = i + 1;
        add("HATTING", w);
    }
    bcGetTableSets();
    const HatchTypeTable* t = bcHatchTypeTable();
    // The first hundred in set order stay, so codes 101 to 105 are left out and the last entry has
    // code 100.
    ASSERT_EQ(t->count, 100);
    EXPECT_EQ(t->entries[0].code, 1);
    EXPECT_EQ(t->entries[99].code, 100);
    EXPECT_GT(t->entries[0].record, 0);
    EXPECT_EQ(bcAddHatchStipple(1, t->entries[0].record), 0) << "already listed: replaced";
}

TEST_F(TableSets, ColourMapsAreClippedToTheirTableAndStoredOncePerName)
{
    std::vector<int32_t> hyo = {20};
    // The map claims 20 entries and really holds them, each with its own index as red, green and
    // blue, so a shifted entry would show at once.
    for (int32_t i = 0; i < 20; ++i) hyo.insert(hyo.end(), {i, i, i});
    add("COLORMAP", hyo, "HYOCOL");
    // A map claiming more entries than its words hold loads what it holds.
    add("COLORMAP", {50, 9, 8, 7, 6, 5, 4}, "RTBLCOL");
    add("COLORMAP", {1, 1, 2, 3}, "OTHER");
    const std::array<int32_t, 3> before{-5, -5, -5};
    // Entry 2 is marked with -5 before the load. The RTBLCOL map claims 50 entries but its six
    // words make only entries 0 and 1, so the mark must survive.
    ASSERT_EQ(bcPutPaletteColors("RTBLCOL", 2, 1, before.data()), 0);
    bcGetTableSets();
    int32_t out[3 * 16] = {};
    ASSERT_EQ(bcGetPaletteColors("HYOCOL", 0, 16, out), 0);
    // Each entry takes three integers, so entry 15 starts at index 45.
    EXPECT_EQ(out[3 * 15], 15);
    ASSERT_EQ(bcGetPaletteColors("RTBLCOL", 0, 3, out), 0);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[3], 6);
    EXPECT_EQ(out[6], -5) << "not in the record: kept";

    // Storing the same name twice must reuse its record. NORIXCOL has none yet and gets one, and a
    // name without a table adds nothing, so the three maps become four.
    bcStoreColorMap("HYOCOL");
    bcStoreColorMap("HYOCOL");
    bcStoreColorMap("NORIXCOL");
    bcSaveColorMap("NORIXCOL");
    bcStoreColorMap("nothing");
    EXPECT_EQ(members("COLORMAP"), 4) << "HYOCOL, RTBLCOL, OTHER and one NORIXCOL";
    int32_t stored[3] = {};
    ASSERT_EQ(bcReadColorMap("HYOCOL", 15, 1, stored), 0);
    EXPECT_EQ(stored[0], 15);
}

TEST_F(TableSets, PaletteChangesAreStoredAndRangesChecked)
{
    const int32_t rgb[6] = {1, 2, 3, 4, 5, 6};
    // Entries 126 and 127 are the last two, so this range just fits. The change is also written to
    // the database, which is read back here instead of the table.
    EXPECT_EQ(bcSetPaletteColors(126, 2, rgb), 0);
    int32_t stored[6] = {};
    ASSERT_EQ(bcReadColorMap("NORIXCOL", 126, 2, stored), 0);
    EXPECT_EQ(stored[5], 6);
    azerr = 0;
    // The same two colours from 127 on would need entry 128, so the range is refused as a whole.
    EXPECT_EQ(bcSetPaletteColors(127, 2, rgb), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(bcSetPaletteColors(-1, 1, rgb), 1);
    // Entries 95-97 are not all user colours: nothing changes.
    int32_t was[9] = {};
    bcGetPaletteColors("NORIXCOL", 95, 3, was);
    const int32_t three[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    // One entry outside the user colours refuses the whole range. The colours are read before and
    // after to show that no part of it was written.
    EXPECT_EQ(bcStoreUserColors(95, 3, three), 1);
    int32_t now[9] = {};
    bcGetPaletteColors("NORIXCOL", 95, 3, now);
    EXPECT_EQ(std::vector<int32_t>(now, now + 9), std::vector<int32_t>(was, was + 9));
    const int32_t a[3] = {10, 20, 30};
    EXPECT_EQ(bcColorDistance(a, a), 0.0f);
}

TEST_F(TableSets, ASetMemberIsAddedOnceUnderTheDefaultRelation)
{
    int32_t set = 0, record = 0;
    ASSERT_NE(bcFindOrCreateAttrTable("LINETYPE", &set), 2);
    // This record is made outside any set, so the first call below is what makes it a member.
    ASSERT_EQ(m_a4cd(&record), 0);
    // The codes tell the outcomes apart: 0 for added, 1 for already a member, 2 for a relation
    // name that is not accepted, and 3 when the first number is not a set, tried here by swapping
    // the arguments. Only the first call changes the member count.
    EXPECT_EQ(bcAddSetMember(set, "", record), 0);
    EXPECT_EQ(members("LINETYPE"), 1);
    EXPECT_EQ(bcAddSetMember(set, "", record), 1);
    EXPECT_EQ(bcAddSetMember(set, "子", record), 2);
    EXPECT_EQ(bcAddSetMember(record, "", set), 3);
    EXPECT_EQ(members("LINETYPE"), 1);
}

}  // namespace

#if defined(KV_WINDOWS_SHIPPED)
namespace {

TEST_F(TableSets, TheShippedHatchTypesLoadFromTheWindowDatabase)
{
    const kvtest::ScratchDatabases::Db window = dbs.openCopy(KV_WINDOWS_SHIPPED, "CONFIG.KLV");
    // The test works on a copy, so the shipped database stays as it is. An id of 0 means that the
    // copy could not be opened.
    ASSERT_NE(window.id, 0);
    bcGetTableSets();
    // The shipped line types: the plain line and the eleven of the table.
    const LineTypeListsRecord* r = kv::materials::lineTypeListsRecord();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->plainCount, 1);
    EXPECT_EQ(r->lower.count, 11);
    EXPECT_EQ(bcHatchTypeTable()->count, 12);
    int32_t bits[32] = {};
    // The window database is set just for reading the stipple and put back to 0 before the checks,
    // so a failed check cannot leave it set.
    bxSetWindowDatabase(window.id);
    EXPECT_EQ(bcGetStipple(1, bits), 0);
    bxSetWindowDatabase(0);
    EXPECT_EQ(static_cast<uint32_t>(bits[0]), 0xFFFFFFFFu) << "horizontal lines: the top row set";
    EXPECT_EQ(bits[1], 0);
}

}  // namespace
#endif
