// The panels' services: the split of a dimension text, the texture
// rotation angle, the fill attribute and attribute streams of the current
// sets in the three colour modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "kvtest/fresh.h"
#include "kvtest/layerfixture.h"
#include "kvtest/scratchdb.h"
#include "menus/menudb.h"
#include "menus/paint.h"
#include "materials/attrsets.h"
#include "materials/colours.h"
#include "materials/panelsvc.h"

namespace {

using namespace kv::materials;

// Dropping the commas means the three lengths need not add up to the input's: "R1,250.5mm" is 10
// bytes and gives 1 + 6 + 2 = 9. Without a digit the whole text is the prefix, and the 2 of "a1b2"
// stays in the suffix because the first run ended before it.
TEST(SplitNumberText, TheFirstRunOfDigitsIsTheNumberWithoutItsCommas)
{
    struct Case {
        std::string text, prefix, number, suffix;
    };
    const Case kCases[] = {
        {"R1,250.5mm", "R", "1250.5", "mm"},
        {"no digits", "no digits", "", ""},
        {"12", "", "12", ""},
        {"a1b2", "a", "1", "b2"},
        // A double-byte character (its trail byte a digit's code) is no number.
        {"\x82\x31"
         "5",
         "\x82\x31", "5", ""},
    };
    for (const Case& c : kCases) {
        char p[16] = {}, s[16] = {}, n[16] = {};
        // A length left at -1 would become a huge size_t below and make the string constructor
        // throw, so an unset length cannot pass for an empty part.
        int32_t pl = -1, sl = -1, nl = -1;
        ASSERT_EQ(
            bcSplitNumberText(c.text.data(), static_cast<int32_t>(c.text.size()), p, 16, &pl, s, 16, &sl, n, 16, &nl),
            0)
            << c.text;
        EXPECT_EQ(std::string(p, static_cast<size_t>(pl)), c.prefix) << c.text;
        EXPECT_EQ(std::string(n, static_cast<size_t>(nl)), c.number) << c.text;
        EXPECT_EQ(std::string(s, static_cast<size_t>(sl)), c.suffix) << c.text;
    }
    char p[2] = {}, s[4] = {}, n[8] = {};
    int32_t pl = 0, sl = 0, nl = 0;
    azerr = 0;
    // The prefix "RR" needs 2 bytes and has room for 1, which gives 1 and the same value in azerr.
    // A text length of 0 or a part given no room gives 2 instead, even for "R1", whose suffix is
    // empty anyway.
    EXPECT_EQ(bcSplitNumberText("RR1mm", 5, p, 1, &pl, s, 4, &sl, n, 8, &nl), 1) << "the prefix does not fit";
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(bcSplitNumberText("R1", 0, p, 1, &pl, s, 4, &sl, n, 8, &nl), 2);
    EXPECT_EQ(bcSplitNumberText("R1", 2, p, 1, &pl, s, 0, &sl, n, 8, &nl), 2);

    const std::u16string wide = u"Ｒ1,250mm";
    char16_t wp[8] = {}, ws[8] = {}, wn[8] = {};
    // The wide form takes the text's length in bytes, 8 units * 2 = 16, and hands the parts'
    // lengths back in bytes too, hence the halving below.
    ASSERT_EQ(
        bcSplitNumberTextW(wide.data(), static_cast<int32_t>(wide.size() * 2), wp, 8, &pl, ws, 8, &sl, wn, 8, &nl), 0);
    EXPECT_EQ(std::u16string(wp, static_cast<size_t>(pl / 2)), u"Ｒ");
    EXPECT_EQ(std::u16string(wn, static_cast<size_t>(nl / 2)), u"1250");
    EXPECT_EQ(sl, 4) << "lengths in bytes";
}

class PanelServices : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        bcInitTables();
        bcAttrSetsInit();
        bcSetPanelColourMode(2);
    }
    // Writes an attribute straight into its set's slot: word 0 packs the code and the payload's
    // word count, the payload follows from word 1. The slot's size is not checked, so the payload
    // must fit. A failed ASSERT leaves this helper but not the calling test.
    static void putWords(int32_t set, int32_t code, const std::vector<int64_t>& payload)
    {
        int64_t* slot = attrSlot(set, code);
        ASSERT_NE(slot, nullptr);
        const int32_t head[2] = {code, static_cast<int32_t>(payload.size())};
        std::memcpy(slot, head, 8);
        for (size_t i = 0; i < payload.size(); ++i) slot[1 + i] = payload[i];
    }
    static int64_t ints(int32_t a, int32_t b)
    {
        const int32_t v[2] = {a, b};
        int64_t w = 0;
        std::memcpy(&w, v, 8);
        return w;
    }
    static int64_t doubleWord(double d)
    {
        int64_t w = 0;
        std::memcpy(&w, &d, 8);
        return w;
    }
};

TEST_F(PanelServices, TheRotationAngleFollowsTheNormalsClass)
{
    // Mapping set; U (0, 1, 0), normal (0, 0, 1): from U to x about z is 270 degrees.
    std::vector<int64_t> tex = {ints(0, 1), 0, 0};
    for (double v : {0.0, 0.0, 0.0, 0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0}) tex.push_back(doubleWord(v));
    putWords(bcCurrentAttrSet() == 1 ? 1 : 2, 83, tex);
    double angle = -1;
    ASSERT_EQ(bcTexRotationAngle(&angle), 0);
    EXPECT_EQ(bcTexRotationClass(), 3);
    EXPECT_NEAR(angle, 270.0, 1e-9);
    // A second integer of 0 switches the mapping off while the axes stay in place. The angle still
    // holds 270 here, so the 0 expected below must be written by the call.
    tex[0] = ints(0, 0);
    putWords(bcCurrentAttrSet() == 1 ? 1 : 2, 83, tex);
    ASSERT_EQ(bcTexRotationAngle(&angle), 0);
    EXPECT_EQ(bcTexRotationClass(), 0) << "no mapping";
    EXPECT_EQ(angle, 0);
}

TEST_F(PanelServices, TheFillAttributeIsWrittenAndReadBackAndTexturesAreFound)
{
    ASSERT_EQ(bcSetFillAttr(2, 7, 9), 0);
    int32_t a = 0, b = 0, c = 0;
    ASSERT_EQ(bcGetFillAttr(&a, &b, &c), 0);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(c, 9);
    putWords(1, 82, {ints(12, 0)});
    EXPECT_EQ(bcTextureInUse(12), 1);
    EXPECT_EQ(bcTextureInUse(13), 0);
}

TEST_F(PanelServices, StreamsOfAListTakeTheGivenCodesInOrderAndTheColourMode)
{
    const int32_t red[3] = {255, 0, 0};
    bcPutPaletteColors("NORIXCOL", 3, 1, red);
    putWords(1, 74, {ints(1, 3), 0});
    putWords(1, 72, {ints(2, 5), ints(0, 0)});
    // 74 is given before 72 to show that the stream is sorted by code; 99 adds nothing. The other
    // two take a header word and two payload words apiece, so n is 6, with the fill at out[0] and
    // the colour at out[3].
    const int32_t codes[] = {74, 72, 99};
    double out[16] = {};
    int32_t n = 0;
    ASSERT_EQ(bcAttrStreamList1(codes, 3, out, 16, &n), 0);
    ASSERT_EQ(n, 6);
    int32_t head[2] = {};
    std::memcpy(head, &out[0], 8);
    EXPECT_EQ(head[0], 72) << "code order";
    std::memcpy(head, &out[3], 8);
    EXPECT_EQ(head[0], 74);
    std::memcpy(head, &out[4], 8);
    EXPECT_EQ(head[0], 1) << "mode 2 keeps the palette entry";
    bcSetPanelColourMode(0);
    ASSERT_EQ(bcAttrStreamList1(codes, 3, out, 16, &n), 0);
    float f[2] = {};
    std::memcpy(head, &out[4], 8);
    std::memcpy(f, &out[4], 8);
    EXPECT_EQ(head[0], 0) << "mode 0 writes RGB";
    // The colour names palette entry 3, set to red above, so the first component is 255 / 255 = 1,
    // stored after the leading integer.
    EXPECT_FLOAT_EQ(f[1], 1.0f);
    // Room for the fill alone: the colour is left out whole.
    ASSERT_EQ(bcAttrStreamList1(codes, 3, out, 4, &n), 0);
    // After the fill's 3 words 1 of the 4 is left, too little for the colour's 3. The call still
    // returns 0, so it is n that tells something was left out.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(bcAttrStreamFromList(4, codes, 3, out, 16, &n), 1);
}

TEST_F(PanelServices, AnItemsColoursAreReadBackByTheMenusInTheOrderGiven)
{
    kvtest::ScratchDatabases dbs;
    const kvtest::ScratchDatabases::Db drawing = dbs.open("drawing");
    const kvtest::ScratchDatabases::Db menus = dbs.open("menus");
    ASSERT_EQ(bnOpenMenuDb(menus.id), 0);
    int32_t item = 0;
    ASSERT_EQ(m_a4cd(&item), 0);
    int32_t previous = 0;
    // The drawing is made current so that a switch to the menu database that is not undone would
    // show in the check below.
    m_a2xvcb(drawing.id, &previous);
    ASSERT_EQ(bnSetItemColors(item, 11, 22, 33, 44), 0);
    ASSERT_EQ(bnSetItemColors(item, 1, 2, 3, 4), 0) << "the same record again";
    int32_t current = 0;
    m_a2qvcb(&current);
    EXPECT_EQ(current, drawing.id) << "the caller's database given back";
    int32_t a = 0, b = 0, c = 0, d = 0;
    bnItemColours(item, &a, &b, &c, &d);
    EXPECT_EQ(std::vector<int32_t>({a, b, c, d}), std::vector<int32_t>({1, 2, 3, 4}));
    EXPECT_EQ(bnSetItemColors(0, 1, 2, 3, 4), 1);
    bnCloseMenuDb();
}

class ModelLayerMembers : public kvtest::LayerDrawing {};

TEST_F(ModelLayerMembers, TheMembersOfEveryModelLayerFitExactlyOrNotAtAll)
{
    std::vector<int32_t> all(10000);
    int32_t n = 0;
    ASSERT_EQ(bcModelLayerMembers(all.data(), static_cast<int32_t>(all.size()), &n), 0);
    // With n at 0 the room of n - 1 below would be negative and the exact fit would prove nothing.
    ASSERT_GT(n, 0);
    std::vector<int32_t> exact(static_cast<size_t>(n));
    int32_t again = 0;
    EXPECT_EQ(bcModelLayerMembers(exact.data(), n, &again), 0);
    EXPECT_EQ(again, n);
    EXPECT_EQ(exact, std::vector<int32_t>(all.begin(), all.begin() + n));
    azerr = 0;
    EXPECT_EQ(bcModelLayerMembers(exact.data(), n - 1, &again), 1);
    EXPECT_EQ(azerr, 1);
}

}  // namespace
