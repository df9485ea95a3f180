// The distance text on scripted input in plan views on the world XY plane:
// the picked element's geometry from a fixture per key, a text builder
// double that notes the text it was given, and a placement double that
// takes the text it is handed (or one the user typed instead).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/stream.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"
#include "figgen/leader.h"
#include "figset/settings.h"
#include "genharness.h"

namespace distance_cases {

using figgentest::Ev;
using figgentest::GenHarness;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::lowInt;
using kv::db::makeHeader;
inline figgentest::Record& rec() { return figgentest::rec(); }

constexpr int32_t kW = 6;  // the canned text's words
std::vector<std::string> gBuilt;  // the texts built, in order
std::string gTyped;               // what the user types at the placement

const std::string kFormat = "\x81\x79%.2f\x81\x7a";
std::string shown(const char* value) { return "\x81\x79" + std::string(value) + "\x81\x7a"; }

int32_t cannedText(const double*, double* out, int32_t capacity, int32_t* words)
{
    *words = 0;
    gBuilt.emplace_back(TextSettings.textBuffer, size_t(TextSettings.textLength));
    if (TextSettings.textLength <= 0) return 2;
    if (capacity < kW) return 1;
    out[0] = makeHeader(44, kW - 1);
    for (int32_t i = 1; i < kW; ++i) out[i] = i;
    *words = kW;
    return 0;
}

Ev at(int32_t code, double x, double y, double z = 0, std::vector<int32_t> keys = {})
{
    Ev e{-1, code, x, y, z};
    e.keys = std::move(keys);
    return e;
}

class Distance : public GenHarness {
protected:
    void SetUp() override
    {
        GenHarness::SetUp();
        kv::figgen::Hooks h = figgentest::scriptedHooks();
        h.textBuild = cannedText;
        h.textPanelTake = [] {};
        h.textPlace = [](double* text, int32_t words, int32_t* source, int32_t* code) {
            if (!gTyped.empty()) {
                std::memcpy(TextSettings.textBuffer, gTyped.data(), std::min<size_t>(gTyped.size(), 2048));
                TextSettings.textLength = int32_t(std::min<size_t>(gTyped.size(), 2048));
            }
            return figgentest::scriptedHooks().textPlace(text, words, source, code);
        };
        kv::figgen::setHooks(&h);
        for (int32_t& k : rec().windowKinds) k = 3;
        gBuilt.clear();
        gTyped.clear();
        std::memcpy(TextSettings.textBuffer, "mine", 4);
        TextSettings.textLength = 4;
        TextSettings.flags = 0;
        // Key 5 a segment along X, 6 a square face on z = 0 facing up, 7 a
        // polyline of three points, 8 a plane through (0, 0, 10) facing up.
        rec().geometry[5] = {makeHeader(5, 6), 0, 0, 0, 100, 0, 0};
        rec().geometry[6] = {makeHeader(25, 16), makeHeader(8, 12), 0, 0, 0, 100, 0, 0, 100, 100, 0, 0, 100, 0,
                             0, 0, 1};
        rec().geometry[7] = {makeHeader(6, 9), 0, 0, 0, 100, 0, 0, 100, 100, 0};
        rec().geometry[8] = {makeHeader(24, 6), 0, 0, 10, 0, 0, 1};
    }
    // Pick the key, move to P, press at P, then press where the text goes.
    std::vector<Ev> measureAt(int32_t key, double x, double y, double z)
    {
        return {at(1, 0, 0, 0, {key}), at(10, x, y, z), at(1, x, y, z), at(1, 0, 0)};
    }
    void expectEnded()
    {
        EXPECT_EQ(rec().shown, 0) << "an overlay was left standing";
        EXPECT_EQ(rec().temps, 0) << "the measure line was left";
        EXPECT_TRUE(rec().selection.empty());
        EXPECT_EQ(rec().overlayMode, 0);
        ASSERT_FALSE(rec().heightModes.empty());
        EXPECT_EQ(rec().heightModes.back(), 1);
        EXPECT_EQ(std::string(TextSettings.textBuffer, 4), "mine") << "the user's text was not put back";
    }
};

TEST_F(Distance, EachKindMeasuresToItsPointLineOrPlane)
{
    struct Case {
        int32_t key;
        double x, y, z;
        const char* value;
        double foot[3];
    } cases[] = {
        // A segment measures to its infinite line, past its end too.
        {5, 200, 50, 0, "50.00", {200, 0, 0}},
        // The far side of a face shows the distance's absolute value.
        {6, 30, 40, -30, "30.00", {30, 40, 0}},
        {8, 5, 5, 4, "6.00", {5, 5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        gBuilt.clear();
        rec().tempShown.clear();
        ASSERT_EQ(run(apdist, 200, measureAt(c.key, c.x, c.y, c.z)), 0);
        ASSERT_EQ(words_, 2 + 3 + kW);
        const double* b = buffer_.data();
        EXPECT_EQ(headerCode32(b), 148);
        EXPECT_EQ(headerCount(b), 1 + 3 + kW);
        EXPECT_EQ(lowInt(b + 1), c.key);
        EXPECT_EQ(highInt(b + 1), 0);
        EXPECT_DOUBLE_EQ(b[2], c.x);
        EXPECT_DOUBLE_EQ(b[4], c.z);
        EXPECT_EQ(headerCode32(b + 5), 44);
        ASSERT_FALSE(gBuilt.empty());
        EXPECT_EQ(gBuilt.front(), shown(c.value));
        // The kept measure line runs from P to the foot.
        ASSERT_FALSE(rec().tempShown.empty());
        const std::vector<double>& line = rec().tempShown.back();
        EXPECT_EQ(headerCode32(line.data()), 5);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(line[size_t(4 + i)], c.foot[i], 1e-9) << i;
        expectEnded();
    }
}

TEST_F(Distance, AValueLongerThanTheFormatsBufferIsShownWhole)
{
    // 1e100 + 10 in "%.2f": 101 digits and two decimals.
    ASSERT_EQ(run(apdist, 200, measureAt(8, 5, 5, -1e100)), 0);
    ASSERT_FALSE(gBuilt.empty());
    EXPECT_EQ(gBuilt.front(), shown("100000000000000001590289110975991804683608085639452813897813275577478387721703"
                                    "81060813469985856815104.00"));
    expectEnded();
}

TEST_F(Distance, UnmeasurablePicksAreAskedAgain)
{
    // A three-point polyline, a warped face, a press on nothing, then the
    // segment.
    rec().geometry[9] = {makeHeader(26, 13), makeHeader(8, 12), 0, 0, 0, 100, 0, 0, 100, 100, 50, 0, 100, 0};
    ASSERT_EQ(run(apdist, 200,
                  {at(1, 0, 0, 0, {7}), at(1, 0, 0, 0, {9}), at(1, 0, 0), at(1, 0, 0, 0, {5}), at(1, 10, 20, 0),
                   at(1, 0, 0)}),
              0);
    EXPECT_EQ(words_, 2 + 3 + kW);
    EXPECT_EQ(lowInt(buffer_.data() + 1), 5);
    // Faces are measured in model views only: in a sheet window the face
    // pick waits again.
    for (int32_t& k : rec().windowKinds) k = 1;
    ASSERT_EQ(run(apdist, 200, {at(1, 0, 0, 0, {6}), {-1, 3}}), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(rec().tempShown.size(), 1u) << "only the first run's measure line";
}

TEST_F(Distance, TheTextPlacedIsOfferedForTheNextOneAndATooLongOneIsNot)
{
    ASSERT_EQ(run(apdist, 200, measureAt(5, 0, 10, 0)), 0);
    ASSERT_FALSE(gBuilt.empty());
    EXPECT_EQ(gBuilt.back(), kFormat) << "the template offered at first";
    gTyped = "d=%.1f";
    ASSERT_EQ(run(apdist, 200, measureAt(5, 0, 10, 0)), 0);
    gTyped = std::string(2000, 'x');
    gBuilt.clear();
    ASSERT_EQ(run(apdist, 200, measureAt(5, 0, 10, 0)), 0);
    EXPECT_EQ(gBuilt.back(), "d=%.1f");
    gTyped.clear();
    gBuilt.clear();
    ASSERT_EQ(run(apdist, 200, measureAt(5, 0, 10, 0)), 0);
    EXPECT_EQ(gBuilt.back(), "d=%.1f") << "the 2000-byte text replaced the template";
    expectEnded();
    // With 16-bit text settings the template is offered as 16-bit text.
    TextSettings.flags = 8;
    gBuilt.clear();
    ASSERT_EQ(run(apdist, 200, measureAt(5, 0, 10, 0)), 0);
    const std::string wide("d\0=\0%\0.\0" "1\0f\0", 12);
    EXPECT_EQ(gBuilt.back(), wide);
    EXPECT_EQ(gBuilt.front(), std::string("\x10\x30" "1\0" "0\0.\0" "0\0" "0\0\x11\x30", 14))
        << "the preview value in the 16-bit format";
}

// The placement runs with the height switch at 2, so it does not free the
// height fixed at the measured point; the user's switch comes back after.
TEST_F(Distance, ThePlacementKeepsTheHeightFixedAtThePoint)
{
    static int32_t switchAtPlace;
    switchAtPlace = -1;
    kv::figgen::Hooks h = kv::figgen::hooks();
    h.textPlace = [](double* text, int32_t words, int32_t* source, int32_t* code) {
        switchAtPlace = TextSettings.panelMode;
        return figgentest::scriptedHooks().textPlace(text, words, source, code);
    };
    kv::figgen::setHooks(&h);
    for (const int32_t mode : {0, 1}) {
        TextSettings.panelMode = mode;
        ASSERT_EQ(run(apdist, 200, measureAt(5, 0, 10, 0)), 0);
        EXPECT_EQ(switchAtPlace, 2);
        EXPECT_EQ(TextSettings.panelMode, mode) << "the height switch was not put back";
        EXPECT_EQ(rec().heightModes.back(), 1);
    }
    // Ended at the placement (Esc as 999) the switch is put back too.
    TextSettings.panelMode = 1;
    ASSERT_EQ(run(apdist, 200, {at(1, 0, 0, 0, {5}), at(10, 0, 10, 0), at(1, 0, 10, 0), {-1, 999}}), 0);
    EXPECT_EQ(switchAtPlace, 2);
    EXPECT_EQ(TextSettings.panelMode, 1);
    TextSettings.panelMode = 0;
}

TEST_F(Distance, StepsBackAndFailures)
{
    // Cancel at the text goes back to the measured point, the kept line
    // taken down; a new point is measured.
    ASSERT_EQ(run(apdist, 200,
                  {at(1, 0, 0, 0, {5}), at(1, 0, 10, 0), {-1, 3}, at(1, 0, 20, 0), at(1, 0, 0)}),
              0);
    EXPECT_DOUBLE_EQ(buffer_[3], 20);
    expectEnded();
    // An element that does not fit.
    azerr = 0;
    EXPECT_EQ(run(apdist, 2 + 3 + kW - 1, measureAt(5, 0, 10, 0)), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(words_, 0);
    expectEnded();
    // In the 2D form two coordinates a point.
    FigDimMode = 2;
    for (int32_t& k : rec().windowKinds) k = 2;
    rec().geometry[5] = {makeHeader(10005, 4), 0, 0, 100, 0};
    gBuilt.clear();
    ASSERT_EQ(run(apdist, 200, measureAt(5, 50, -25, 0)), 0);
    EXPECT_EQ(headerCode32(buffer_.data()), 10148);
    EXPECT_EQ(words_, 2 + 2 + kW);
    EXPECT_EQ(gBuilt.front(), shown("25.00"));
}

}  // namespace distance_cases
