// The colour tables: reads and writes with their checks, the foreground's
// contrast, the nearest colour, records 20017 and 20024, the colour maps of
// a database and the shipped tables.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "forms/pool.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "kvtest/scratchdb.h"
#include "materials/api.h"
#include "materials/colours.h"
#include "window/tables.h"

namespace {

// Fixture for the table tests, with short calls to read and write one NORIXCOL entry. azerr is
// cleared after the base set-up because tests compare it with the result of a call.
class ColourTables : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        azerr = 0;
    }
    static std::array<int32_t, 3> get(int32_t n)
    {
        // No colour has a part of -1, so a refused read can't be taken for a real entry.
        std::array<int32_t, 3> c{-1, -1, -1};
        bcGetPaletteColors("NORIXCOL", n, 1, c.data());
        return c;
    }
    static void put(int32_t n, std::array<int32_t, 3> c)
    {
        // A failed ASSERT returns from put alone; the test that called it runs on and is still
        // reported as failed.
        ASSERT_EQ(bcPutPaletteColors("NORIXCOL", n, 1, c.data()), 0);
    }
};

TEST_F(ColourTables, ReadsAreCheckedAgainstTheTablesEndsAndRefusalsLeaveTheOutputAlone)
{
    struct Case {
        const char* name;
        int32_t start, count, result;
    };
    // Start plus count may reach the table's size but not pass it: 120 + 8 = 128 is accepted, 121
    // + 8 = 129 refused. A count of 0 is accepted and does nothing, negative values are refused,
    // and names must match in case.
    constexpr Case kCases[] = {
        {"NORIXCOL", 120, 8, 0}, {"NORIXCOL", 121, 8, 1}, {"NORIXCOL", 5, 0, 0}, {"HYOCOL", 0, 16, 0},
        {"HYOCOL", 0, 17, 1},    {"RTBLCOL", 49, 1, 0},   {"RTBLCOL", 50, 1, 1}, {"OTHER", 0, 1, 1},
        {"NORIXCOL", -1, 2, 1},  {"NORIXCOL", 0, -1, 1},  {"norixcol", 0, 1, 1},
    };
    for (const Case& c : kCases) {
        // Room for 20 entries is more than the largest request, 17, so even a wrongly accepted
        // read would stay inside the buffer.
        std::vector<int32_t> out(3 * 20, 7);
        azerr = 0;
        EXPECT_EQ(bcGetPaletteColors(c.name, c.start, c.count, out.data()), c.result) << c.name << " " << c.start;
        EXPECT_EQ(azerr, c.result) << c.name << " " << c.start;
        if (c.result != 0 || c.count == 0) {
            for (int32_t v : out) EXPECT_EQ(v, 7) << "untouched: " << c.name << " " << c.start;
        }
        azerr = 0;
        // The write has to keep to the same limits as the read, so each case is run through both.
        EXPECT_EQ(bcPutPaletteColors(c.name, c.start, c.count, out.data()), c.result) << c.name << " " << c.start;
    }
    int32_t size = -1;
    bcPaletteSize("HYOCOL", &size);
    EXPECT_EQ(size, 16);
    // An unknown name sets the size to 0 instead of leaving the earlier 16.
    bcPaletteSize("NOPE", &size);
    EXPECT_EQ(size, 0);
}

TEST_F(ColourTables, TheForegroundContrastsWithTheBackgroundWrittenFromEntryZero)
{
    put(0, {128, 128, 128});
    EXPECT_EQ(get(103), (std::array<int32_t, 3>{255, 255, 255}));
    // One part above 128 is enough to make a background count as light: (129, 0, 0) gives a black
    // foreground although its average is just 43, while 128 in each part still gives white.
    put(0, {129, 0, 0});
    EXPECT_EQ(get(103), (std::array<int32_t, 3>{0, 0, 0}));

    std::vector<int32_t> all(3 * 128, 40);  // a dark background, entry 103 given as grey
    ASSERT_EQ(bcPutPaletteColors("NORIXCOL", 0, 128, all.data()), 0);
    EXPECT_EQ(get(103), (std::array<int32_t, 3>{255, 255, 255})) << "the given entry 103 is overwritten";
    // The contrast is worked out when a write includes entry 0. This one starts at 1, so entry 103
    // keeps the grey it was given.
    ASSERT_EQ(bcPutPaletteColors("NORIXCOL", 1, 127, all.data()), 0);
    EXPECT_EQ(get(103), (std::array<int32_t, 3>{40, 40, 40})) << "written from 1: as given";
}

TEST_F(ColourTables, TheNearestUserColourPrefersTheLowerNumberAndFallsBackOnTheFirst)
{
    // White is 3 * 255 * 255 = 195075 from black in squared distance, well over the limit of
    // 65536, so no entry is accepted and the answer falls back on 1.
    const float white[3] = {1, 1, 1};
    int32_t n = -1;
    EXPECT_EQ(bcNearestColor(white, &n), 0);
    EXPECT_EQ(n, 1) << "every user entry black: none comes below 65536";

    // With the user entries white, just the three dark ones set below are near the colours asked
    // for.
    std::vector<int32_t> light(3 * 96, 255);
    bcPutPaletteColors("NORIXCOL", 1, 96, light.data());
    put(10, {100, 0, 0});
    put(20, {0, 100, 0});
    put(30, {0, 0, 100});
    // 50 * 50 + 50 * 50 = 5000 to either entry; an equal distance doesn't replace the one found
    // first, so 10 wins over 20.
    const int32_t between[3] = {50, 50, 0};  // as far from 10 as from 20
    EXPECT_EQ(bcNearestColorRgb(between, &n), 0);
    EXPECT_EQ(n, 10);
    const float nearBlue[3] = {0.0f, 0.0f, 0.5f};  // 127.5 -> 127
    bcNearestColor(nearBlue, &n);
    EXPECT_EQ(n, 30);
    // Entries 0 and 97 now match the colour exactly, yet 30, at a squared distance of 27 * 27 =
    // 729, must still be chosen.
    put(0, {0, 0, 127});
    put(97, {0, 0, 127});
    bcNearestColor(nearBlue, &n);
    EXPECT_EQ(n, 30) << "only entries 1-96 take part";
    // Converting such floats to int directly is undefined in C++, so they have to be brought into
    // range first. (0, 255, 0) is then 155 * 155 = 24025 from entry 20, nearer than the others.
    const float odd[3] = {std::nanf(""), 1e30f, -1e30f};  // a damaged record's floats: (0, 255, 0)
    bcNearestColor(odd, &n);
    EXPECT_EQ(n, 20);
    const int32_t list[] = {0, 0, 0, 255, 255, 255, 250, 250, 250};
    const int32_t over[3] = {300, 400, 999};  // clamped to white
    int32_t index = -1;
    // The index counts entries of the list from 0, so 1 is the second triple.
    bcNearestInList(over, list, 3, &index);
    EXPECT_EQ(index, 1);
}

// A record 20017 of `count` payload words holding entry e = (e, 2e % 256, 255 - e), mark at the end.
std::vector<int64_t> norixRecord(int32_t count, int32_t mark)
{
    // One header word comes before the payload. Each 64-bit word holds two 32-bit values, so v[0]
    // and v[1] share the first word.
    std::vector<int64_t> words(static_cast<size_t>(count) + 1, 0);
    auto* v = reinterpret_cast<int32_t*>(words.data());
    v[0] = 20017;
    v[1] = count;
    // The second condition stops short records within their buffer: 192 payload words hold exactly
    // 384 values, or 128 entries, while 100 words hold entries 0 to 65.
    for (int32_t e = 0; e < 128 && 2 + 3 * e + 2 < 2 * (count + 1); ++e) {
        v[2 + 3 * e] = e;
        v[3 + 3 * e] = (2 * e) % 256;
        v[4 + 3 * e] = 255 - e;
    }
    // The format mark comes right after the entries: with count 193 it is v[386], which is 2 + 3 *
    // 128.
    if (count > 192) v[2 * count] = mark;
    return words;
}

TEST_F(ColourTables, Record20017LoadsInItsThreeFormatsAndShortOnesAreRefused)
{
    std::vector<int64_t> r = norixRecord(192, 0);
    // The second argument is a length in 64-bit words, header included, not a number of colours.
    bcLoadColorTables(r.data(), static_cast<int32_t>(r.size()));
    EXPECT_EQ(get(104), (std::array<int32_t, 3>{0, 172, 0})) << "format 0: the defaults of 104, 105";
    EXPECT_EQ(get(105), (std::array<int32_t, 3>{0, 128, 255}));
    EXPECT_EQ(get(50), (std::array<int32_t, 3>{50, 100, 205}));
    // The stored entry 103 would be (103, 206, 152); it gives way to black because the blue part
    // of entry 0 is above 128.
    EXPECT_EQ(get(103), (std::array<int32_t, 3>{0, 0, 0})) << "contrast of entry 0 (0, 0, 255)";

    r = norixRecord(193, 2);
    bcLoadColorTables(r.data(), static_cast<int32_t>(r.size()));
    EXPECT_EQ(get(104), (std::array<int32_t, 3>{104, 208, 151})) << "format 2: as stored";
    EXPECT_EQ(get(105), (std::array<int32_t, 3>{105, 210, 150}));

    // A load also has to reach the window system's palette, so entry 104 is read back through the
    // handle as well as from the table.
    EXPECT_STREQ(myPalettes()[0].name, "NORIXCOL") << "the loaded table goes to palette 0";
    kvui::PALETTEENTRY e{};
    ASSERT_EQ(kvui::GetPaletteEntries(myPalettes()[0].handle, 104, 1, &e), 1u);
    EXPECT_EQ(e.peRed, 104);

    // Record 20024 is read and passed over: HYOCOL stays as it is.
    std::vector<int64_t> hyo(25, 0);
    auto* h = reinterpret_cast<int32_t*>(hyo.data());
    h[0] = 20024;
    h[1] = 24;
    for (int32_t i = 0; i < 48; ++i) h[2 + i] = 77;
    bcLoadColorTables(hyo.data(), 25);
    int32_t face[3] = {-1, -1, -1};
    ASSERT_EQ(bcGetPaletteColors("HYOCOL", 0, 1, face), 0);
    // Still the start-up value 0 and not the record's 77.
    EXPECT_EQ(face[0], 0);

    // The record below would make entry 50 (50, 100, 205). Its 100 words do hold that entry, so
    // the kept (1, 2, 3) shows that a short record is refused whole.
    put(50, {1, 2, 3});
    r = norixRecord(100, 0);
    bcLoadColorTables(r.data(), static_cast<int32_t>(r.size()));
    EXPECT_EQ(get(50), (std::array<int32_t, 3>{1, 2, 3})) << "fewer than 192 payload words: refused";

    r = norixRecord(193, 2);
    // The header asks for 1 + 193 = 194 words but 100 are handed in, so the load must stop before
    // reading past them.
    bcLoadColorTables(r.data(), 100);  // the count runs past what was handed in
    EXPECT_EQ(get(50), (std::array<int32_t, 3>{1, 2, 3}));
}

TEST_F(ColourTables, TheTablesGoOutAsTwoRecordsThatNeedRoomBeyondTheirEnd)
{
    std::vector<int32_t> all(3 * 128);
    // The remainder by 251 gives neighbouring entries different values, so entries that came back
    // shifted would show.
    for (int32_t i = 0; i < 3 * 128; ++i) all[static_cast<size_t>(i)] = i % 251;
    ASSERT_EQ(bcPutPaletteColors("NORIXCOL", 0, 128, all.data()), 0);
    std::vector<int64_t> out(300, -1);
    int32_t used = -1;
    azerr = 0;
    EXPECT_EQ(bcPutColorTables(out.data(), 219, &used), 1) << "a record that ends at the end does not fit";
    // The records take 1 + 193 and 1 + 24 words, 219 together, but a record must end before the
    // last word of the buffer, so 220 is the smallest room accepted.
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(bcPutColorTables(out.data(), 220, &used), 0);
    EXPECT_EQ(used, 219);
    const auto* v = reinterpret_cast<const int32_t*>(out.data());
    EXPECT_EQ(v[0], 20017);
    EXPECT_EQ(v[1], 193);
    EXPECT_EQ(v[386], 2);
    // The second record starts at word 194, which is 32-bit value 388.
    EXPECT_EQ(v[388], 20024);
    EXPECT_EQ(v[389], 24);

    // The written record loads back as format 2.
    std::vector<int32_t> zero(3 * 128, 0);
    // The table is blanked first, so that what is read back must come from the record.
    bcPutPaletteColors("NORIXCOL", 0, 128, zero.data());
    bcLoadColorTables(out.data(), used);
    std::vector<int32_t> back(3 * 128);
    bcGetPaletteColors("NORIXCOL", 0, 128, back.data());
    all[3 * 103] = all[3 * 103 + 1] = all[3 * 103 + 2] = 255;  // entry 0 (0, 1, 2): contrast white
    EXPECT_EQ(back, all);
}

class ColourMaps : public ColourTables {
protected:
    // The colour map and attribute calls name no database and work on the current one, so each
    // test opens its own before using them.
    kvtest::ScratchDatabases dbs;
};

TEST_F(ColourMaps, AColourMapIsReadWithinItsStoredCount)
{
    dbs.open("drawing");
    std::vector<int32_t> entries(3 * 96);
    for (int32_t i = 0; i < 3 * 96; ++i) entries[static_cast<size_t>(i)] = i % 256;
    ASSERT_EQ(bcWriteColorMap("NORIXCOL", entries.data(), 96), 0);
    std::vector<int32_t> out(3 * 128, -1);
    azerr = 0;
    // 96 entries are stored and 128 asked for: the read is refused whole, with no part of the 96
    // copied.
    EXPECT_EQ(bcReadColorMap("NORIXCOL", 0, 128, out.data()), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(bcReadColorMap("NORIXCOL", 95, 1, out.data()), 0);
    // 285 % 256 = 29, the red part of entry 95, the last one stored.
    EXPECT_EQ(out[0], (3 * 95) % 256);
    EXPECT_EQ(bcReadColorMap("HYOCOL", 0, 1, out.data()), 1) << "no such member";
    EXPECT_EQ(bcReadColorMap("NORIXCOL", -1, 1, out.data()), 1);

    // A member whose count claims more than its words hold is refused, not read past.
    int32_t table = 0, cursor = 0, member = 0, found = 0;
    ASSERT_EQ(bcFindAttrTable("COLORMAP", &table), 0);
    // A cursor of 0 starts the walk, and the first member found is the NORIXCOL map written above.
    bcNextTableMember(table, &cursor, &member, &found);
    ASSERT_EQ(found, 1);
    // The count now claims 1000 entries, so a request for 100 passes that check and must be
    // stopped by the member's real length.
    m_a4pd(member, 1, 1000);
    EXPECT_EQ(bcReadColorMap("NORIXCOL", 0, 100, out.data()), 1);

    int32_t again = 0;
    // Here 1 means that the table was already there and isn't an error, whereas 1 from
    // bcFindAttrTable below means that there is none.
    EXPECT_EQ(bcFindOrCreateAttrTable("COLORMAP", &again), 1) << "found";
    EXPECT_EQ(again, table);
    EXPECT_EQ(bcFindAttrTable("LINETYPE", &again), 1);
}

TEST_F(ColourMaps, DisplayAttributesFollowTheRecordOrItsParent)
{
    dbs.open("drawing");
    int32_t parent = 0, child = 0;
    ASSERT_EQ(m_a4ck(&parent), 0);
    ASSERT_EQ(m_a4ck(&child), 0);
    // These are 32-bit words, and the count of 3 includes the two header words.
    const int32_t words[3] = {74, 2, 5};
    ASSERT_EQ(bcPutPartAttrs(parent, words, 3), 0);
    int32_t out[3] = {}, got = -1;
    bcGetPartAttrs(parent, out, 3, &got);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(out[2], 5);
    // A record without attributes of its own and without a parent gives a count of 0.
    bcGetPartAttrs(child, out, 3, &got);
    EXPECT_EQ(got, 0) << "not linked to the parent yet";
    bcGetPartAttrs(0, out, 3, &got);
    EXPECT_EQ(got, 0);
    const int32_t fewer[1] = {9};
    ASSERT_EQ(bcPutPartAttrs(parent, fewer, 1), 0);
    bcGetPartAttrs(parent, out, 3, &got);
    EXPECT_EQ(got, 1) << "replaced, not appended";
    // Null with a count of 0 removes the attributes.
    ASSERT_EQ(bcPutPartAttrs(parent, nullptr, 0), 0);
    bcGetPartAttrs(parent, out, 3, &got);
    EXPECT_EQ(got, 0);
}

#if defined(KV_WINDOWS_SHIPPED)
TEST_F(ColourMaps, TheShippedTablesLoadFromTheWindowDatabase)
{
    const kvtest::ScratchDatabases::Db window = dbs.openCopy(KV_WINDOWS_SHIPPED, "CONFIG.KLV");
    ASSERT_NE(window.id, 0);
    // Opened last so that the drawing is current; the load has to switch to the window database
    // and back, which the check on current confirms.
    const kvtest::ScratchDatabases::Db drawing = dbs.open("drawing");
    bxSetWindowDatabase(window.id);
    // The tables are set up before the load, and the window database stays set until both calls
    // are done.
    bcInitTables();
    bcLoadColourTables();
    bxSetWindowDatabase(0);
    int32_t current = 0;
    m_a2qvcb(&current);
    EXPECT_EQ(current, drawing.id) << "the previous database is current again";
    EXPECT_EQ(get(0), (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(get(3), (std::array<int32_t, 3>{255, 0, 0}));
    EXPECT_EQ(get(103), (std::array<int32_t, 3>{255, 255, 255}));
    EXPECT_EQ(get(104), (std::array<int32_t, 3>{0, 172, 0}));
    EXPECT_EQ(get(113), (std::array<int32_t, 3>{255, 230, 150}));
    EXPECT_EQ(get(125), (std::array<int32_t, 3>{240, 240, 240}));
    int32_t hyo[3] = {};
    ASSERT_EQ(bcGetPaletteColors("HYOCOL", 0, 1, hyo), 0);
    EXPECT_EQ(hyo[0], 212) << "the panels keep the window system's face";
    int32_t rt[3] = {};
    ASSERT_EQ(bcGetPaletteColors("RTBLCOL", 3, 1, rt), 0);
    EXPECT_EQ(rt[0], 255) << "RTBLCOL: NORIXCOL 0-49";
}
#endif

TEST_F(ColourTables, TheStartBindsTheTablesAndTheDockBarColour)
{
    // start fills the function table; the calls below go through it and are checked against direct
    // reads, so both must reach the same tables.
    kv::materials::start();
    const MaterialsApi& m = kv::materials::api();
    const int32_t grey[3] = {10, 20, 30};
    EXPECT_EQ(m.bcPutPaletteColors("NORIXCOL", 7, 1, grey), 0);
    EXPECT_EQ(get(7), (std::array<int32_t, 3>{10, 20, 30}));
    EXPECT_EQ(m.ViewBackColour(), 0);
    ASSERT_NE(m.bcGetFrameColour, nullptr);
    m.bcSetFrameColour(1, 2, 3);
    int32_t r = 0, g = 0, b = 0;
    m.bcGetFrameColour(&r, &g, &b);
    // One number checks the order of the three parts: swapped parts would give, say, 321.
    EXPECT_EQ(r * 100 + g * 10 + b, 123);
    EXPECT_EQ(m.bcGetColorMode(), 2);
}

}  // namespace
