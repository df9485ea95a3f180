// The materials table before its start: every entry is the subsystem's,
// listed until it is bound, and answers its neutral value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "materials/api.h"

namespace {

// The late table and azerr outlive a single test, so each test starts from a table with nothing
// bound and a zero status; api() then reaches the entries as they answer before start().
class MaterialsDefaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Takes back what an earlier start() bound. Without it the results would depend on the
        // order in which the tests run.
        kv::lateTable<MaterialsApi>().install(nullptr);
        azerr = 0;
    }
    // Failing calls in these tests leave azerr at 1, which must not reach the next test in the
    // process.
    void TearDown() override { azerr = 0; }
    const MaterialsApi& api() { return kv::materials::api(); }
};

TEST_F(MaterialsDefaults, EveryEntryIsTheSubsystemsAndStaysListedAfterTheStart)
{
    // Held by reference, so the checks after start() see the bindings it made; names, by contrast,
    // is a copy and has to be collected again.
    const kv::LateTable<MaterialsApi>& table = kv::lateTable<MaterialsApi>();
    EXPECT_EQ(table.subsystem(), 35);
    EXPECT_EQ(table.unbound().size(), table.size());
    for (const kv::LateEntry& e : table.unbound()) EXPECT_EQ(e.owner.subsystem(), 35) << e.name;
    std::vector<std::string> names = kv::lateNames(table.unbound());
    EXPECT_EQ(std::count(names.begin(), names.end(), "bcGetPaletteColors"), 1) << "one entry a routine";
    kv::materials::start();
    names = kv::lateNames(table.unbound());
    // Entries may remain unbound after the start, so only a smaller list is asked for; the
    // routines that must have left it are then checked by name.
    EXPECT_LT(table.unbound().size(), table.size()) << "the start binds what is built";
    EXPECT_EQ(std::count(names.begin(), names.end(), "bcGetPaletteColors"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "bcPanelDispatch"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "bcOpenTexList"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "apRecUHat"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "apDelUHat"), 0);
    kv::lateTable<MaterialsApi>().install(nullptr);
}

TEST_F(MaterialsDefaults, ColourTablesFailAndTheNumbersAreTheStartOnes)
{
    // Three different non-zero values, so that a write to the first cell would show.
    int32_t rgb[3] = {7, 8, 9};
    EXPECT_EQ(api().bcGetPaletteColors("NORIXCOL", 1, 1, rgb), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(rgb[0], 7) << "a failed read leaves the caller's fallback";
    // The failed read left 1 here; unless it is cleared, the check after the write would pass on
    // the old value.
    azerr = 0;
    EXPECT_EQ(api().bcPutPaletteColors("NORIXCOL", 127, 1, rgb), 1);
    EXPECT_EQ(azerr, 1);
    const float white[3] = {1, 1, 1};
    int32_t number = 5;
    // The failure leaves number alone, unlike the set look-ups below, which write 0 over the 4
    // they are given.
    EXPECT_EQ(api().bcNearestColor(white, &number), 1);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(api().bcForegroundColourNo(), 103);
    EXPECT_EQ(api().ViewBackColour(), -1);
    int32_t set = 4;
    // Finding no set is not a failure: the result is 0 and only the zero in set tells the caller.
    // Ensuring a set does fail, with 1, and also clears set.
    EXPECT_EQ(api().bcFindTableSet("COLORMAP", &set), 0);
    EXPECT_EQ(set, 0);
    set = 4;
    EXPECT_EQ(api().bcEnsureTableSet("COLORMAP", &set), 1);
    EXPECT_EQ(set, 0);
}

TEST_F(MaterialsDefaults, ThereAreNoListsAndEveryLineTypeIsSolid)
{
    const float red[3] = {1, 0, 0};
    EXPECT_EQ(api().bcColorList(5), 0);
    EXPECT_EQ(api().bcRgbColorList(red), 0);
    EXPECT_EQ(api().bcWidthList(0.5f), 0);
    EXPECT_EQ(api().bcFillPatternList(2), 0);
    uint8_t bits[128] = {};
    EXPECT_EQ(api().bcGetStipple(2, bits), 1);
    int32_t cells[3] = {9, 9, 9};
    // The call fails and sets azerr, yet still fills the cells, so a caller that ignores the
    // result draws a solid line.
    EXPECT_EQ(api().bcLineTypeDef(2, cells, 3), 1);
    EXPECT_EQ(azerr, 1);
    float length = -1;
    // The third cell carries the bits of a float, not an integer, and is copied out as such. The
    // starting -1 and the 9 in the cell both differ from the expected 0.0f.
    std::memcpy(&length, &cells[2], sizeof length);
    EXPECT_EQ(cells[0], 1);
    EXPECT_EQ(cells[1], 0);
    EXPECT_EQ(length, 0.0f);
    int32_t count = 5;
    EXPECT_EQ(api().bcLineTypeTable(&count), nullptr);
    EXPECT_EQ(count, 0);
    count = 5;
    EXPECT_EQ(api().bcWidthTable(&count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(api().LineTypeLists(), nullptr);
}

TEST_F(MaterialsDefaults, ThePanelsHandNothingOut)
{
    int32_t window = 54, event = 3, buffer[8] = {}, count = 9;
    // Result 1 with a count of 0 and the event unchanged; the 9 in count shows that the zero was
    // really written.
    EXPECT_EQ(api().bcPanelDispatch(&window, &event, buffer, 4, &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(event, 3) << "the event goes on to the caller's other handlers";
    int32_t rgb[3] = {1, 2, 3};
    count = 9;
    EXPECT_EQ(api().bcColorCreate(1, &window, &event, 10, 20, buffer, 8, &count, 0, rgb), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(rgb[1], 2);
    EXPECT_EQ(api().bcGetColorMode(), 2);
    float colour[3] = {1, 1, 1};
    api().bcGetElemColor(colour);
    EXPECT_EQ(colour[0], 0.0f);
    EXPECT_EQ(colour[2], 0.0f);
    int32_t first = 0, second = 0;
    api().bcTexParamSel(&first, &second);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(api().MaterialPanelFileSel(), -1);
    EXPECT_EQ(api().bcMaterialTarget(0), 1);
    double words[4] = {};
    int32_t n = 3;
    // An empty list is a success here: the result is 0 and n drops from 3 to 0.
    EXPECT_EQ(api().bcAttrListBase(words, 4, &n), 0);
    EXPECT_EQ(n, 0);
}

TEST_F(MaterialsDefaults, TexturesAndLightsAreNone)
{
    EXPECT_EQ(api().bcSelectTexDb(), 1);
    int32_t record = 6;
    EXPECT_EQ(api().bcTexRecordByName("木目", 4, 1, &record), 1);
    EXPECT_EQ(record, 0);
    int32_t picked = 6;
    // Picking nothing returns 0, while the look-up by name above returns 1; both clear the record
    // number.
    EXPECT_EQ(api().BCZBPT(244, 1, 1, &picked), 0);
    EXPECT_EQ(picked, 0);
    // One attribute record in two 8-byte words: kind 83 with a count of 1, then a payload word of
    // zeros.
    int32_t attrs[4] = {83, 1, 0, 0};
    EXPECT_EQ(api().bcTexMapCoords(attrs, 2, nullptr, 0), 3) << "the attributes kept";
    EXPECT_EQ(api().bcTexMapCoordsB(attrs, 2, nullptr, 0), 0);
    uint32_t object = 0;
    api().bcLoadTexture(1, 5, &object);
    EXPECT_EQ(object, 0u);
    char name[8];
    EXPECT_EQ(api().textureName(0, name, 8), -1) << "an empty library";
    EXPECT_EQ(api().lightCount(), 0);
    int32_t state = 4, gl = 4;
    // All three outputs start at 4, so an untouched set would add up to 12 instead of 0.
    record = 4;
    EXPECT_EQ(api().lightEntry(0, &record, &state, &gl), 1);
    EXPECT_EQ(record + state + gl, 0);
    EXPECT_EQ(api().ambientLight(), 0);
}

TEST_F(MaterialsDefaults, TheSettingsRecordsWriteNothing)
{
    int64_t at[4] = {};
    int32_t written = 9;
    EXPECT_EQ(api().bcPutColorTables(at, 4, &written), 0);
    EXPECT_EQ(written, 0);
    // Set again because the call before has just cleared it.
    written = 9;
    EXPECT_EQ(api().cvSavePovExtra4(at, 4, &written), 0);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(api().cvsprm(nullptr, nullptr), 0);
}

// Their callers answer these themselves where the table leaves them unbound.
TEST_F(MaterialsDefaults, TheEntriesTheCallersAnswerStayNull)
{
    // These entries are compared, not called: a null entry has no default behind it, so a caller
    // has to test it first.
    EXPECT_EQ(api().bcGetFrameColour, nullptr);
    EXPECT_EQ(api().bcReadImage, nullptr);
    EXPECT_EQ(api().HatchPatternTable, nullptr);
    EXPECT_EQ(api().bcHatchPatternLines, nullptr);
    const std::vector<std::string> names = kv::lateNames(kv::lateTable<MaterialsApi>().unbound());
    EXPECT_EQ(std::count(names.begin(), names.end(), "bcReadImage"), 1) << "listed until bound";
}

}  // namespace
