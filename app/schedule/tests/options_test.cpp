// The figure option element: its layouts by version, the effect test, and
// the stores into the drawing with the guide-line partners.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "schedule/options.h"
#include "schedule/records.h"

namespace {

// Checks how a figure's options are packed into an array of doubles, read back by version, and
// stored in the drawing. The layout tests encode a parameter set, look at single 4-byte fields by
// byte offset, patch the version and decode again, so they need no drawing. The store test works
// in the fixture's drawing, where a put either wraps a plain figure in a new record or rewrites an
// existing wrapper, and keeps the guide relations between the elements in step.
int32_t intAt(const double* e, int32_t byte)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(e) + byte, 4);
    return v;
}
// Overwrites one 4-byte field and leaves the other half of its double alone. Byte 28, for example,
// is the upper half of word 3 (3 * 8 + 4). The copy goes through memcpy because reading or writing
// a double through an int pointer would break the aliasing rules.
void putInt(double* e, int32_t byte, int32_t v) { std::memcpy(reinterpret_cast<char*>(e) + byte, &v, 4); }

double header(int32_t code, int32_t count)
{
    double w;
    std::memcpy(&w, &code, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &count, 4);
    return w;
}

TEST(OptionLayout, DefaultsAreStoredAsAnElementWithoutEffect)
{
    const ckOptionParams defaults;
    std::array<double, kCkOptionWords> e{};
    // The element starts zeroed, so the nonzero values checked below must come from the encoder.
    ckEncodeOption(&defaults, 77, e.data());
    EXPECT_EQ(intAt(e.data(), 0), 103);
    // Byte 172 below is the upper half of word 21 (21 * 8 + 4), so a count of 21 does not include
    // the header word itself.
    EXPECT_EQ(intAt(e.data(), 4), 21);
    EXPECT_EQ(intAt(e.data(), 8), 77);
    // The default parameters carry mode 1, so this 0 shows that the encoder stores the mode worked
    // out from the effects and not the member as it stands.
    EXPECT_EQ(intAt(e.data(), 24), 0) << "no effect: mode 0";
    EXPECT_EQ(intAt(e.data(), 28), 18);
    EXPECT_EQ(intAt(e.data(), 172), 0);

    ckOptionParams z;
    z.mode = 3;
    // The guide is what lets mode 3 survive: with the default speeds it counts as an effect,
    // whereas mode 3 without any effect would be stored as 0.
    z.guide = 5;
    ckEncodeOption(&z, 77, e.data());
    double vz = 0;
    std::memcpy(&vz, reinterpret_cast<const char*>(e.data()) + 48, 8);
    EXPECT_EQ(vz, 1.0) << "Z軸固定 keeps z at 1";
    EXPECT_EQ(intAt(e.data(), 24), 3);
}

TEST(OptionLayout, EffectsDecideTheMode)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(ckOptionParams&);
        int32_t mode;
    };
    // Each change is applied to the defaults, which already have nonzero speeds, turn speeds and
    // scale cycles. That is why a guide, a turn or a scale alone gives mode 1, and why the
    // "without" cases must zero the matching setting. Sway is the reverse: its frequency has to be
    // set along with the amplitude.
    const Case cases[] = {
        {"nothing", [](ckOptionParams&) {}, 0},
        {"transparency alone", [](ckOptionParams& p) { p.transparency[1] = 50; }, 0},
        {"flash alone", [](ckOptionParams& p) { p.flash[0] = p.flash[1] = 1; }, 0},
        {"guide with speed", [](ckOptionParams& p) { p.guide = 9; }, 1},
        {"guide without speed", [](ckOptionParams& p) { p.guide = 9, p.speed[0] = p.speed[1] = 0; }, 0},
        {"a turn", [](ckOptionParams& p) { p.turn[1] = 90; }, 1},
        {"a turn without speed", [](ckOptionParams& p) { p.turn[1] = 90, p.turnSpeed[0] = p.turnSpeed[1] = 0; }, 0},
        {"a scale", [](ckOptionParams& p) { p.scaleEnd[2] = 200; }, 1},
        {"a scale without cycles", [](ckOptionParams& p) { p.scaleEnd[2] = 200, p.scaleCycles = 0; }, 0},
        {"sway without frequency", [](ckOptionParams& p) { p.swayAmplitude[0] = 10; }, 0},
        {"sway", [](ckOptionParams& p) { p.swayAmplitude[1] = 10, p.swayFrequency[1] = 2; }, 1},
        {"bounces", [](ckOptionParams& p) { p.bounces = 2; }, 1},
        {"mode 2 kept", [](ckOptionParams& p) { p.bounces = 2, p.mode = 2; }, 2},
        {"mode 0 becomes 1", [](ckOptionParams& p) { p.bounces = 2, p.mode = 0; }, 1},
    };
    for (const Case& c : cases) {
        ckOptionParams p;
        c.change(p);
        EXPECT_EQ(ckOptionMode(&p), c.mode) << c.what;
    }
}

TEST(OptionLayout, OlderVersionsTakeTheDefaultsOfTheirMissingFields)
{
    ckOptionParams full;
    full.turn[0] = 45;
    full.transparency[0] = 40;
    full.flash[0] = 3;
    full.flash[1] = 2;
    full.scaleStart[0] = 50;
    full.scaleCycles = 4;
    full.bounces = 3;
    full.bounceHeight = 100;
    std::array<double, kCkOptionWords> e{};
    // The element is encoded once, with every group set away from its default, and only its
    // version is patched later. The newer fields are therefore still present under an old version,
    // and the decoder has to ignore them by version, not by content.
    ckEncodeOption(&full, 1, e.data());
    struct Case {
        int32_t version;
        bool turns, transparency, flash, scales, bounce;
    };
    // The groups build up: version 8 has turns, 10 adds transparency, 15 flash, 17 scales and 18
    // bounces. Version 10 thus reads turn 45 and transparency 40, but flash 0 although 3 is
    // stored.
    const Case cases[] = {
        {4, false, false, false, false, false}, {6, false, false, false, false, false},
        {8, true, false, false, false, false},  {10, true, true, false, false, false},
        {15, true, true, true, false, false},   {17, true, true, true, true, false},
        {18, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        putInt(e.data(), 28, c.version);
        ckOptionParams p;
        int32_t version = 0, figure = 0;
        ASSERT_EQ(ckDecodeOption(e.data(), kCkOptionWords, &p, &version, &figure), 0);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(figure, 1);
        EXPECT_NEAR(p.turn[0], c.turns ? 45 : 0, 1e-3);
        EXPECT_NEAR(p.transparency[0], c.transparency ? 40 : 0, 1e-3);
        EXPECT_EQ(p.flash[0], c.flash ? 3 : 0);
        // Missing scales must become 100 and missing cycles 1, so merely zeroing the absent fields
        // would fail here.
        EXPECT_EQ(p.scaleStart[0], c.scales ? 50 : 100);
        EXPECT_EQ(p.scaleCycles, c.scales ? 4 : 1);
        EXPECT_EQ(p.bounces, c.bounce ? 3 : 0);
    }
    // 7 lies between the accepted 6 and 8, so a plain range check on the version would not be
    // enough.
    putInt(e.data(), 28, 7);
    ckOptionParams p;
    int32_t version = 0, figure = 0;
    EXPECT_EQ(ckDecodeOption(e.data(), kCkOptionWords, &p, &version, &figure), 1) << "version 7 is refused";
}

TEST(OptionLayout, TheShortFormReadsWithDefaultScalesAndNoMovement)
{
    const float transparency[2] = {20, 80};
    const int32_t flash[2] = {1, 1};
    std::array<double, kCkOptionShortWords> e{};
    ckEncodeShortOption(12, transparency, flash, e.data());
    EXPECT_EQ(intAt(e.data(), 4), 14);
    ckOptionParams p;
    int32_t version = 0, figure = 0;
    ASSERT_EQ(ckDecodeOption(e.data(), kCkOptionShortWords, &p, &version, &figure), 0);
    // The short form is reported as version 11 and carries only the transparency and flash passed
    // in; the remaining members have to come out as defaults.
    EXPECT_EQ(version, 11);
    EXPECT_EQ(p.mode, 0);
    EXPECT_NEAR(p.transparency[1], 80, 1e-3);
    EXPECT_EQ(p.flash[0], 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p.scaleStart[k], 100);
        EXPECT_EQ(p.scaleEnd[k], 100);
    }
    EXPECT_EQ(p.scaleCycles, 1);
    EXPECT_EQ(p.swayAmplitude[0] + p.swayAmplitude[1] + p.swayFrequency[0] + p.swayFrequency[1], 0);
    EXPECT_EQ(p.bounces + p.bounceHeight + p.bounceDecay, 0);

    // A damaged count reading past the words given is cut to them.
    std::array<double, 3> cut = {header(103, 21), 0, 0};
    putInt(cut.data(), 28, 18);
    ASSERT_EQ(ckDecodeOption(cut.data(), 3, &p, &version, &figure), 0);
    EXPECT_EQ(p.scaleCycles, 1);
    EXPECT_EQ(p.laps, 1.0f);
}

class OptionStore : public scheduletest::ScheduleDrawing {};

TEST_F(OptionStore, APlainFigureIsWrappedOnceAndRewrittenInPlace)
{
    int32_t figure = 0;
    // The element and its figure are different numbers: options are put on and read from the
    // figure, while the relations checked below join the elements.
    const int32_t e = lineElement(&figure);
    ckOptionParams p;
    EXPECT_EQ(ckGetOption(figure, &p), 0);
    EXPECT_EQ(p.mode, 1) << "a plain figure reads the defaults";
    int32_t written = 0;
    ASSERT_EQ(ckPutOption(figure, &p, &written), 0);
    ASSERT_NE(written, 0);
    EXPECT_NE(written, figure);
    EXPECT_EQ(ckIsOptionRecord(written), 1);
    EXPECT_EQ(ckIsOptionRecord(figure), 0);
    // The buffer is larger than an option element, so n shows the true stored size and not the
    // limit of the buffer.
    std::array<double, 40> stored{};
    int32_t n = 0, cursor = 0;
    ASSERT_EQ(a7ReadFigure(written, stored.data(), 40, &n, &cursor), 0);
    EXPECT_EQ(n, kCkOptionWords);
    EXPECT_EQ(intAt(stored.data(), 4), 21);
    // The wrapper refers to the plain figure by number, and that figure stays an ordinary record.
    EXPECT_EQ(intAt(stored.data(), 8), figure);
    EXPECT_EQ(intAt(stored.data(), 24), 0);
    EXPECT_EQ(intAt(stored.data(), 28), 18);

    // A guide line links the partners; the next store rewrites in place.
    int32_t guide = 0;
    const int32_t g = lineElement(&guide);
    p.guide = guide;
    p.turn[2] = 30;
    int32_t again = 0;
    // The put is given the wrapper, not the plain figure, so no second wrapper is made and the
    // same number comes back.
    ASSERT_EQ(ckPutOption(written, &p, &again), 0);
    EXPECT_EQ(again, written);
    // The guide was given as a figure, but the link runs between the owning elements and in both
    // directions.
    EXPECT_EQ(m_a4sf1(e, kCkRelGuide), g);
    EXPECT_EQ(m_a4sf1(g, kCkRelFollowers), e);
    ckOptionParams back;
    ASSERT_EQ(ckGetOption(written, &back), 0);
    EXPECT_EQ(back.guide, guide);
    EXPECT_NEAR(back.turn[2], 30, 1e-3);
    EXPECT_EQ(back.mode, 1);
    // Dropping the guide unlinks them again.
    back.guide = 0;
    // The turn of 30 is still set, so the option keeps an effect; only the guide relation and its
    // reverse have to go.
    ASSERT_EQ(ckPutOption(written, &back, &again), 0);
    EXPECT_EQ(m_a4sf1(e, kCkRelGuide), 0);
    EXPECT_EQ(m_a4sf1(g, kCkRelFollowers), 0);
}

}  // namespace
