// Window attribute overrides and the difference display of an element's
// attribute records.
#include <gtest/gtest.h>

#include "convert_fixture.h"
#include "graphics/agoptions.h"
#include "materials/api.h"
#include "view/displayhooks.h"
#include "view/override.h"
#include "view/register.h"

namespace convert_override_test {

using namespace convert_fixture;

// A function-local static, so the hook lambdas reach it without a capture. SetUp does not empty
// it; a test that needs override records assigns them itself.
struct Store {
    Words records;
};
Store& store()
{
    static Store s;
    return s;
}

// SetUp fakes the palette and the override hooks and builds one element with colour, line type and
// width records. The tests differ in the override window they choose before calling aoElemColour.
class Override : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        // Both options are saved for TearDown and start at 0, so the 2 read after a difference
        // display can only come from the call.
        agGetIntOption(35, &o35_);
        agGetIntOption(36, &o36_);
        agSetIntOption(35, 0);
        agSetIntOption(36, 0);
        MaterialsApi m = kv::materials::api();
        m.bcGetPaletteColors = [](const char* table, int32_t first, int32_t count, int32_t* rgb) -> int32_t {
            // Any other table, index or count is refused, so a wrong palette lookup shows up as a
            // failure.
            if (std::string(table) != "NORIXCOL" || first != 121 || count != 1) return 1;
            rgb[0] = 255, rgb[1] = 51, rgb[2] = 0;
            return 0;
        };
        kv::lateTable<MaterialsApi>().install(&m);
        ViewServices s{};
        kv::view::OverrideHooks overrides{};
        // Window 4 alone has an override set, number 3; windows 0 and -2 get 0.
        overrides.aoAttrSetGet = [](int32_t w, int32_t) -> int32_t { return w == 4 ? 3 : 0; };
        overrides.attrSetRead = [](int32_t, double* out, int32_t cap, int32_t* words) -> int32_t {
            if (int32_t(store().records.size()) > cap) return 1;
            std::memcpy(out, store().records.data(), store().records.size() * 8);
            *words = int32_t(store().records.size());
            return 0;
        };
        kv::view::setOverrideHooks(&overrides);
        awSetViewServices(&s);
        // Colour number 3 (2 words), line type 2, width 0.7 mm.
        const Words attrs = {ints(74, 2), ints(1, 3), ints(0), ints(73, 1), ints(2), ints(76, 1), floats(0.7f)};
        // A figure's data are 32-bit integers, two to a record word: the 7 words become 14
        // integers.
        std::vector<int32_t> data(2 * attrs.size());
        std::memcpy(data.data(), attrs.data(), attrs.size() * 8);
        elem_ = figure(1);
        link(elem_, 17, figure(1, data), 0);
    }
    void TearDown() override
    {
        aoSetOverrideWin(0);
        agSetIntOption(35, o35_);
        agSetIntOption(36, o36_);
        kv::lateTable<MaterialsApi>().install(nullptr);
        Drawing::TearDown();
    }
    int32_t elem_ = 0, o35_ = 0, o36_ = 0;
};

TEST_F(Override, DifferenceDisplayGivesTheTableColourAsRgb)
{
    aoSetOverrideWin(-2);
    int32_t rec = 0, words = 0;
    std::vector<int32_t> buf(64);
    ASSERT_EQ(aoElemColour(elem_, &rec, buf.data(), 64, &words), 0);
    EXPECT_NE(rec, 0);
    // Counted in 8-byte words: colour in r[0] to r[2], line type in r[3] and r[4], width in r[5]
    // and r[6].
    ASSERT_EQ(words, 7);
    const double* r = reinterpret_cast<const double*>(buf.data());
    EXPECT_EQ(lo(r[1]), 0);  // RGB form
    // The stored colour number 3 is replaced by the palette's 255, 51, 0 divided by 255: 1.0, 0.2,
    // 0.0.
    EXPECT_FLOAT_EQ(fhi(r[1]), 1.0f);
    EXPECT_FLOAT_EQ(flo(r[2]), 0.2f);
    EXPECT_FLOAT_EQ(fhi(r[2]), 0.0f);
    EXPECT_EQ(lo(r[4]), 1);  // solid
    int32_t mask = 0, v = 0;
    a7GetAttrMask(&mask);
    EXPECT_EQ(mask & (0x8 | 0x40 | 0x80), 0x8 | 0x40 | 0x80);
    // This bit comes on top of the three that a plain window override sets.
    EXPECT_EQ(mask & 0x4, 0x4);
    agGetIntOption(35, &v);
    EXPECT_EQ(v, 2);
    agGetIntOption(36, &v);
    EXPECT_EQ(v, 2);
}

TEST_F(Override, WindowOverridesReplaceMatchingRecords)
{
    // The colour record has 2 words like the element's own and replaces it; the width record has 3
    // against the element's 1.
    store().records = {ints(74, 2), ints(0, 0), floats(0, 1), ints(76, 3), 1, 2, 3};
    aoSetOverrideWin(4);
    int32_t rec = 0, words = 0;
    std::vector<int32_t> buf(64);
    ASSERT_EQ(aoElemColour(elem_, &rec, buf.data(), 64, &words), 0);
    const double* r = reinterpret_cast<const double*>(buf.data());
    EXPECT_EQ(lo(r[1]), 0);
    EXPECT_FLOAT_EQ(fhi(r[2]), 1.0f);
    EXPECT_EQ(lo(r[4]), 2);  // no line type in the override, positive word: kept
    EXPECT_FLOAT_EQ(flo(r[6]), 0.7f);  // the width record differs in count: kept
    int32_t mask = 0;
    a7GetAttrMask(&mask);
    EXPECT_EQ(mask, 0x8 | 0x40 | 0x80);
}

TEST_F(Override, NoRecordOrTooSmallABufferDeliversNothing)
{
    // Starting at -1 shows that a failing call itself writes the zeros.
    int32_t rec = -1, words = -1;
    std::vector<int32_t> buf(64);
    EXPECT_EQ(aoElemColour(figure(1), &rec, buf.data(), 64, &words), 1);
    EXPECT_EQ(rec, 0);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(aoElemColour(1, &rec, buf.data(), 64, &words), 1);
    // The capacity counts 32-bit integers, unlike the word count returned: 13 is one short of the
    // 14 needed.
    EXPECT_EQ(aoElemColour(elem_, &rec, buf.data(), 13, &words), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(rec, 0);
    EXPECT_EQ(words, 0);
    // Without an override word the records are read as they are.
    ASSERT_EQ(aoElemColour(elem_, &rec, buf.data(), 14, &words), 0);
    EXPECT_EQ(words, 7);
}

}  // namespace convert_override_test
