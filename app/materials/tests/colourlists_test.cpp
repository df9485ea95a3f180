// The colour space routines, the second colour and its flags, and the
// colour display lists, with and without a GL context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "kvtest/glwindow.h"
#include "materials/colourlists.h"
#include "materials/colours.h"
#include "output/api.h"
#include "parts/api.h"
#include "view/table.h"

namespace {

using kv::materials::colourFlags;
using kv::materials::kFlagCompiled;
using kv::materials::kFlagPending;
using kv::materials::kFlagSecond;

TEST(ColourSpace, TheSecondColourInvertsSaturatedAndExtremeColoursAndShiftsGreys)
{
    struct Case {
        std::array<int32_t, 3> in, out;
    };
    // A saturated colour is inverted: (200, 30, 30) gives 255 minus each part. A near-grey keeps
    // its tint and moves by 128: (100, 100, 110) goes up to (228, 228, 238), (180, 180, 170) down
    // to (52, 52, 42). 127 and 128 lie on either side of the turn and go to 255 and 0.
    constexpr Case kCases[] = {
        {{200, 30, 30}, {55, 225, 225}},    {{100, 100, 110}, {228, 228, 238}}, {{180, 180, 170}, {52, 52, 42}},
        {{0, 0, 0}, {255, 255, 255}},       {{255, 255, 255}, {0, 0, 0}},       {{128, 128, 128}, {0, 0, 0}},
        {{127, 127, 127}, {255, 255, 255}},
    };
    for (const Case& c : kCases) {
        std::array<int32_t, 3> s{};
        bcSecondColor(30, c.in.data(), s.data());
        EXPECT_EQ(s, c.out) << c.in[0] << " " << c.in[1] << " " << c.in[2];
    }
}

TEST(ColourSpace, TheColourDifferenceIsTheLabDistanceOverAHundred)
{
    struct Case {
        std::array<int32_t, 3> a, b;
        float difference;
    };
    // Against white, 253 gives 0.0069 and 252 gives 0.0104; the background test below treats the
    // first as a match and the second as none. Black against white is a lightness difference of
    // 100, hence 1.0.
    constexpr Case kCases[] = {
        {{253, 253, 253}, {255, 255, 255}, 0.0069f},
        {{252, 252, 252}, {255, 255, 255}, 0.0104f},
        {{3, 3, 3}, {0, 0, 0}, 0.0082f},
        {{4, 4, 4}, {0, 0, 0}, 0.0110f},
        {{9, 9, 9}, {9, 9, 9}, 0.0f},
        {{0, 0, 0}, {255, 255, 255}, 1.0f},
    };
    // The tolerance of 0.0002 is far smaller than the gap between neighbouring greys, so a shift
    // of one step would show.
    for (const Case& c : kCases) EXPECT_NEAR(bcColorDifference(c.a.data(), c.b.data()), c.difference, 0.0002) << c.a[0];
}

TEST(ColourSpace, HlsGoesThereAndBack)
{
    // Largest part 0.6, smallest 0.2: lightness is (0.6 + 0.2) / 2 = 0.4, saturation 0.4 / 0.8 =
    // 0.5, and hue (4 + (0.2 - 0.4) / 0.4) / 6 = 0.58333, on a scale of 0 to 1.
    const float rgb[3] = {0.2f, 0.4f, 0.6f};
    float hls[3], back[3];
    bcRgbToHls(rgb, hls);
    EXPECT_NEAR(hls[0], 0.58333, 1e-5);
    EXPECT_NEAR(hls[1], 0.4, 1e-6);
    EXPECT_NEAR(hls[2], 0.5, 1e-6);
    bcHlsToRgb(hls, back);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], rgb[k], 1e-6);
    // For a grey the largest and smallest parts are equal, so the hue formula would divide by
    // zero; hue and saturation must both come out as 0.
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    bcRgbToHls(grey, hls);
    EXPECT_EQ(hls[0], 0.0f);
    EXPECT_EQ(hls[2], 0.0f);
    // Pure red sits where the hue circle closes, and must give 0 rather than 1.
    const float red[3] = {1, 0, 0};
    bcRgbToHls(red, hls);
    EXPECT_NEAR(hls[0], 0.0, 1e-6);
}

// Fixture for tests that record display lists and call them, which needs a current GL context. The
// libraries are reset before the canvas is set up and again after it is torn down, so lists and
// flags of one test don't reach the next.
class ColourLists : public kvtest::GlCanvas {
protected:
    void SetUp() override
    {
        kv::resetLibraries();
        kvtest::GlCanvas::SetUp();
        azerr = 0;
    }
    void TearDown() override
    {
        kvtest::GlCanvas::TearDown();
        kv::resetLibraries();
    }
    static void put(int32_t n, std::array<int32_t, 3> c) { bcPutPaletteColors("NORIXCOL", n, 1, c.data()); }
    // The colour a list sets, read back after calling it.
    static std::array<int32_t, 3> colourOf(int32_t list)
    {
        // Mid grey is set first, so that a list that sets no colour can't pass with the colour
        // left by an earlier call.
        glColor3f(0.5f, 0.5f, 0.5f);
        kvui::gl::callList(static_cast<uint32_t>(list));
        float c[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, c);
        return {static_cast<int32_t>(std::lround(c[0] * 255)), static_cast<int32_t>(std::lround(c[1] * 255)),
                static_cast<int32_t>(std::lround(c[2] * 255))};
    }
};

TEST_F(ColourLists, AColourThatMatchesAWhiteBackgroundIsDrawnInItsSecondColour)
{
    std::vector<int32_t> white(3, 255);
    bcPutPaletteColors("NORIXCOL", 0, 1, white.data());
    put(5, {253, 253, 253});
    put(6, {252, 252, 252});
    // Numbers run from 0 to 127; 128 and -1 give 0, which is no valid GL list.
    const int32_t five = bcColorList(5), six = bcColorList(6), zero = bcColorList(0);
    ASSERT_NE(five, 0);
    EXPECT_EQ(bcColorList(128), 0);
    EXPECT_EQ(bcColorList(-1), 0);
    // Asking for a list reserves its number and marks it pending; its colour is recorded by the
    // compile step, so a caller can hold the number before there is anything in it.
    EXPECT_TRUE(colourFlags(5) & kFlagPending);
    bcCompilePendingColourLists();
    EXPECT_EQ(colourFlags(5) & (kFlagPending | kFlagCompiled), kFlagCompiled);
    bcMarkBackgroundMatches(1);
    // Marking changes the flags but not what a list already holds, so the lists have to be
    // compiled again before the readback. Colour 5 is then 253 - 128 = 125, while 252 is too far
    // from white and stays.
    bcCompilePendingColourLists();
    EXPECT_EQ(colourOf(five), (std::array<int32_t, 3>{125, 125, 125}));
    EXPECT_EQ(colourOf(six), (std::array<int32_t, 3>{252, 252, 252}));
    // Entry 0 is the background itself, so its difference from it is 0 and it would match if it
    // weren't left out.
    EXPECT_FALSE(colourFlags(0) & kFlagSecond) << "the background is never drawn in a second colour";
    EXPECT_EQ(colourOf(zero), (std::array<int32_t, 3>{255, 255, 255}));

    // Mode 2 has bit 0 off, and the numbered colours go back to their own values once the lists
    // are recorded again.
    bcSetColorMode(2);
    bcRecordColourLists();  // what a view window's recolouring does in each of its contexts
    EXPECT_EQ(colourOf(five), (std::array<int32_t, 3>{253, 253, 253})) << "mode 2: as it is";
    EXPECT_FALSE(colourFlags(5) & kFlagPending);
    bcSetColorMode(2);
    EXPECT_FALSE(colourFlags(5) & kFlagPending) << "the same mode again changes nothing";
}

TEST_F(ColourLists, AnRgbColourThatMatchesTheBackgroundFollowsBitOneOfTheMode)
{
    std::vector<int32_t> white(3, 255);
    bcPutPaletteColors("NORIXCOL", 0, 1, white.data());
    const float nearWhite[3] = {253 / 255.0f, 253 / 255.0f, 253 / 255.0f}, grey[3] = {0.5f, 0.5f, 0.5f};
    const int32_t light = bcRgbColorList(nearWhite), middle = bcRgbColorList(grey);
    // rgbFlags takes the colour's place in the RGB list, counted from 1 in order of first use, and
    // not its GL list number: light is 1, middle is 2.
    EXPECT_TRUE(kv::materials::rgbFlags(1) & kFlagSecond) << "a new colour that matches takes its second colour";
    EXPECT_FALSE(kv::materials::rgbFlags(2) & kFlagSecond);
    bcCompilePendingColourLists();
    EXPECT_EQ(colourOf(light), (std::array<int32_t, 3>{125, 125, 125}));
    EXPECT_EQ(colourOf(middle), (std::array<int32_t, 3>{128, 128, 128}));

    // Mode 1 is binary 01 and mode 3 is binary 11, so bit 1 goes off here and on again below; the
    // second colour of light goes and comes back with it.
    bcSetColorMode(1);  // bit 1 off: RGB colours as they are
    EXPECT_FALSE(kv::materials::rgbFlags(1) & kFlagSecond);
    bcMarkBackgroundMatches(100 + 1);  // no change of bit 1 from 1: nothing
    bcRecordColourLists();
    EXPECT_EQ(colourOf(light), (std::array<int32_t, 3>{253, 253, 253}));
    bcSetColorMode(3);
    bcRecordColourLists();
    EXPECT_EQ(colourOf(light), (std::array<int32_t, 3>{125, 125, 125}));
    bcMarkBackgroundMatches(-1);
    EXPECT_EQ(kv::materials::rgbFlags(1), 0) << "every flag cleared";
}

TEST_F(ColourLists, RgbColoursKeepTheirListAndClearedNumbersAreReused)
{
    const float a[3] = {0.1f, 0.2f, 0.3f}, b[3] = {0.9f, 0.8f, 0.7f}, c[3] = {0.5f, 0.5f, 0.0f};
    const int32_t la = bcRgbColorList(a), lb = bcRgbColorList(b);
    ASSERT_NE(la, 0);
    EXPECT_NE(la, lb);
    // The same three floats find the existing colour, so its list number stays the same for as
    // long as the colours aren't cleared.
    EXPECT_EQ(bcRgbColorList(a), la);
    EXPECT_EQ(bcFindRgbColor(b), 2);
    EXPECT_EQ(bcAddRgbColor(a, 99), 1) << "already there";
    bcCompilePendingColourLists();
    // 0.9, 0.8 and 0.7 of 255 are 229.5, 204 and 178.5, rounded to the nearest whole number.
    EXPECT_EQ(colourOf(lb), (std::array<int32_t, 3>{230, 204, 179}));
    bcClearRgbColors();
    EXPECT_EQ(bcFindRgbColor(a), 0);
    // List numbers are handed out again in order of first use: c now gets the list a had, and a
    // gets that of b. A list number kept from before the clear may therefore draw another colour.
    EXPECT_EQ(bcRgbColorList(c), la) << "the first number of the cleared list";
    EXPECT_EQ(bcRgbColorList(a), lb);
}

TEST_F(ColourLists, AListThatCannotGrowGivesNoListAndWidthsHaveTheirTable)
{
    // A limit of 0 keeps the list from growing. The list call then answers 0, and the add call
    // returns 10 and sets azerr to it; -1 below lets the lists grow again.
    kv::materials::setListGrowthLimit(0);
    const float a[3] = {0.1f, 0.2f, 0.3f};
    EXPECT_EQ(bcRgbColorList(a), 0) << "drawn directly";
    EXPECT_EQ(bcAddRgbColor(a, 5), 10);
    EXPECT_EQ(azerr, 10);
    kv::materials::setListGrowthLimit(-1);
    const int32_t thin = bcWidthList(0.5f), thick = bcWidthList(2.0f);
    EXPECT_NE(thin, thick);
    EXPECT_EQ(bcWidthList(0.5f), thin);
    int32_t count = 0;
    EXPECT_NE(bcWidthTable(&count), nullptr);
    EXPECT_EQ(count, 2);
    // Many widths: the list grows past its first 128 and stays sorted.
    for (int32_t i = 0; i < 300; ++i) bcWidthList(10.0f + static_cast<float>(299 - i));
    // 10.0 is added last, after 2 + 299 others, and its number is 302 although it is third in
    // size: a width's number follows the order of adding, not the sorted place. That is why 2.0 is
    // still number 2.
    EXPECT_EQ(bcFindWidth(10.0f), 302);
    EXPECT_EQ(bcFindWidth(2.0f), 2);
}

TEST(SystemColours, OnlyOneToFifteenCanBeReadOrSetDirectly)
{
    kv::resetLibraries();
    // The sevens show that a refused read writes nothing to the output.
    float rgb[3] = {7, 7, 7};
    azerr = 0;
    EXPECT_EQ(bcGetSysColor(16, rgb), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(bcSetSysColor(0, rgb), 1);
    EXPECT_EQ(rgb[0], 7.0f);
    // 16 has a table entry of its own, 107, even though the direct read and write refuse it.
    EXPECT_EQ(bcSysColorEntry(16), 107);
    const float red[3] = {1.0f, 0.0f, 0.5f};
    EXPECT_EQ(bcSetSysColor(5, red), 0);
    int32_t x[3] = {};
    // System colour 5 is kept in NORIXCOL entry 120. The float 0.5 is 127.5 and is cut to 127, not
    // rounded up.
    bcGetPaletteColors("NORIXCOL", 120, 1, x);
    EXPECT_EQ(x[0], 255);
    EXPECT_EQ(x[2], 127);
    EXPECT_EQ(bcGetSysColor(5, rgb), 0);
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    const int32_t few[3] = {1, 2, 3};
    // User colours are entries 1 to 96; 97 lies past them and 0 is the background, so both are
    // refused.
    EXPECT_EQ(bcStoreUserColors(96, 1, few), 0);
    EXPECT_EQ(bcStoreUserColors(97, 1, few), 1);
    EXPECT_EQ(bcStoreUserColors(0, 1, few), 1);
    kv::resetLibraries();
}

// At namespace scope because the replacement function below is a lambda without captures and can't
// reach a local.
std::vector<int32_t> gGridRedraws;

TEST(SystemColours, TheGridsColourBuildsEveryWindowsGridsAgain)
{
    kv::resetLibraries();
    // The window numbers leave a gap, so the test shows that the redraw goes by registered windows
    // and not by a run from 1.
    for (int32_t n : {2, 5}) {
        ViewWinDesc desc;
        desc.kind = 3;
        desc.func = 1;
        desc.width = 100;
        desc.height = 80;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1000 + n));
        ASSERT_EQ(awRegisterWin(n, &desc), 0);
    }
    // A copy of the real table with one function replaced: other calls through it behave as usual,
    // and the grid redraw just notes its window.
    OutputApi output = kv::output::api();
    output.awGridRedraw = [](int32_t w) {
        gGridRedraws.push_back(w);
        return int32_t{0};
    };
    kv::lateTable<OutputApi>().install(&output);
    gGridRedraws.clear();
    const float red[3] = {1, 0, 0};
    EXPECT_EQ(bcSetSysColor(8, red), 0);
    EXPECT_EQ(gGridRedraws, (std::vector<int32_t>{2, 5}));
    gGridRedraws.clear();
    EXPECT_EQ(bcSetSysColor(9, red), 0);  // the edges: no grid built
    EXPECT_TRUE(gGridRedraws.empty());
    // The replacement is withdrawn before the test ends, since output is a local and the noting
    // serves this test alone.
    kv::lateTable<OutputApi>().install(nullptr);
    kv::resetLibraries();
}

// Holds the mode of each redraw call: 0 for window parts, 1 for door parts.
std::vector<int32_t> gOpeningRedraws;

TEST(SystemColours, TheWindowAndDoorPartsColoursDrawTheirPlacementsAgain)
{
    kv::resetLibraries();
    PartsApi parts = kv::parts::api();
    parts.abRedrawOpenings = [](int32_t mode) { gOpeningRedraws.push_back(mode); };
    kv::lateTable<PartsApi>().install(&parts);
    const float red[3] = {1, 0, 0};
    // Frames, sashes and sills of window parts; the frames of door parts.
    for (const int32_t n : {10, 11, 12, 13}) EXPECT_EQ(bcSetSysColor(n, red), 0) << n;
    // One redraw for each colour set: 10, 11 and 12 give mode 0, 13 gives mode 1.
    EXPECT_EQ(gOpeningRedraws, (std::vector<int32_t>{0, 0, 0, 1}));
    gOpeningRedraws.clear();
    // The others leave the placements alone; 16 is set in the panel only.
    for (const int32_t n : {1, 5, 9, 14, 15}) EXPECT_EQ(bcSetSysColor(n, red), 0) << n;
    // bcSetSysColor refuses 16, so its refresh is called directly to show that it redraws no
    // placements either.
    bcSysColorRefresh(16);
    EXPECT_TRUE(gOpeningRedraws.empty());
    kv::lateTable<PartsApi>().install(nullptr);
    kv::resetLibraries();
}

}  // namespace
