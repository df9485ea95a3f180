// The light options: the defaults of a plain light, the element written in
// its two versions and read back, damaged elements refused, and the light
// command's view of the options through ScheduleApi.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "fixture.h"
#include "forms/helpers.h"
#include "hlwa4/record.h"
#include "schedule/api.h"
#include "schedule/lightoptions.h"
#include "schedule/options.h"

namespace lightoptions_test {
namespace {

using scheduletest::ScheduleDrawing;

class LightOptions : public ScheduleDrawing {
protected:
    void SetUp() override
    {
        ScheduleDrawing::SetUp();
        useSlot();
    }
    void TearDown() override
    {
        releaseSlot();
        ScheduleDrawing::TearDown();
    }
    // A spot light at (500, 600, 700) with a diffuse colour of (0.2, 0.4, 0.6)
    // at intensity 0.755, stored as a figure of its own element record.
    static int32_t spotLight()
    {
        // Word 0 is the header, words 1 to 3 the position. Red sits in the high half of word 17
        // and green and blue share word 18; word 19 is the intensity.
        std::vector<double> e(30, 0.0);
        e[0] = kv::db::makeHeader(kv::db::EC::Light, 29);
        e[1] = 500, e[2] = 600, e[3] = 700;
        e[17] = kv::db::intPair(0, 0), kv::db::setHighFloat(&e[17], 0.2f);
        kv::db::setLowFloat(&e[18], 0.4f), kv::db::setHighFloat(&e[18], 0.6f);
        e[19] = 0.755;
        e[23] = kv::db::intPair(2, 1);
        return store(e);
    }
    // Writes the words as a figure and links it to a new element record, so that the light can be
    // looked up from its element as the option code does.
    static int32_t store(std::vector<double> e)
    {
        int32_t f = 0, position = 0;
        EXPECT_EQ(a7WriteFigure(&f, e.data(), static_cast<int32_t>(e.size()), &position), 0);
        int32_t element = 0;
        m_a4ck(&element);
        m_a4l(element, kCkRelFigure, f, 0);
        return f;
    }
    static std::vector<double> words(int32_t figure)
    {
        // Room for 100 words, cut back to the count that was read; a negative count gives an empty
        // list.
        std::vector<double> out(100);
        int32_t n = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, out.data(), 100, &n, &cursor), 0);
        out.resize(size_t(std::max(n, 0)));
        return out;
    }
};

TEST_F(LightOptions, APlainLightHasTheDefaultsAndAStoreWrapsItInANewElement)
{
    const int32_t light = spotLight();
    ckLightOptionParams p;
    // Set to values that differ from the defaults, to show that the call overwrites what it is
    // given.
    p.mode = 0, p.speed[0] = 7;
    ASSERT_EQ(ckGetLightOption(light, &p), 0);
    EXPECT_EQ(p.mode, 5);
    EXPECT_EQ(p.speed[0], 1.0f);
    EXPECT_EQ(p.speed[1], 1.0f);
    EXPECT_EQ(p.laps, 1.0f);
    EXPECT_EQ(p.axis[0][0], 500);
    EXPECT_EQ(p.axis[0][2], 700);
    // With no axis stored, the light turns about a vertical line through itself: from z 700 up to
    // 700 + 1000.
    EXPECT_EQ(p.axis[1][2], 1700);
    EXPECT_EQ(p.axis[1][0], 500);
    // -1 stands for a colour or intensity that is not set.
    EXPECT_EQ(p.colour[0][0], -1.0f);
    EXPECT_EQ(p.intensity[1], -1.0f);
    EXPECT_EQ(p.flash[0], 0);
    EXPECT_EQ(p.guide, 0);

    // Colours set: version 18, 22 words, the light wrapped.
    p.colour[0][0] = 0.2f, p.colour[0][1] = 0.4f, p.colour[0][2] = 0.6f;
    p.colour[1][0] = 1, p.colour[1][1] = 0, p.colour[1][2] = 0;
    p.intensity[0] = 0.75f, p.intensity[1] = 0.25f;
    p.turn = 36000, p.flash[0] = 3, p.flash[1] = 2, p.mode = 0;
    int32_t option = 0;
    ASSERT_EQ(ckPutLightOption(light, &p, &option), 0);
    // A plain light can't hold options, so the store makes a new element that refers to it.
    ASSERT_NE(option, light);
    const std::vector<double> e = words(option);
    ASSERT_EQ(e.size(), 22u);
    EXPECT_EQ(kv::db::lowInt(&e[0]), 103);
    // The count leaves out the header word: 22 words in all, 21 after it.
    EXPECT_EQ(kv::db::highInt(&e[0]), 21);
    EXPECT_EQ(kv::db::lowInt(&e[1]), light);
    EXPECT_EQ(kv::db::lowInt(&e[3]), 5) << "a mode of 0 is written as 5";
    EXPECT_EQ(kv::db::highInt(&e[3]), 18);
    // Degrees outside, radians in the element: 36000 degrees are 100 turns, about 628.32.
    EXPECT_NEAR(kv::db::lowFloat(&e[15]), 36000 * 6.2831855 / 360, 0.01) << "radians";
    ckLightOptionParams back;
    ASSERT_EQ(ckGetLightOption(option, &back), 0);
    // Compared with a tolerance because the angle went to radians and back as a float.
    EXPECT_NEAR(back.turn, 36000, 0.01);
    EXPECT_EQ(back.colour[1][0], 1.0f);
    EXPECT_EQ(back.intensity[0], 0.75f);
    EXPECT_EQ(back.flash[0], 3);
    EXPECT_EQ(back.flash[1], 2);
    EXPECT_EQ(back.axis[0][1], 600);

    // In place: the same record; without a start colour version 13, 17 words.
    back.colour[0][0] = -1;
    int32_t again = 0;
    ASSERT_EQ(ckPutLightOption(option, &back, &again), 0);
    // The figure passed in is already an option, so it is rewritten in place and keeps its id,
    // even though it gets shorter.
    EXPECT_EQ(again, option);
    const std::vector<double> shorter = words(option);
    ASSERT_EQ(shorter.size(), 17u);
    EXPECT_EQ(kv::db::highInt(&shorter[3]), 13);
    ckLightOptionParams thirteen;
    ASSERT_EQ(ckGetLightOption(option, &thirteen), 0);
    // Clearing the start colour alone dropped the end colour, the intensities and the flash counts
    // as well, as the short form has no words for them.
    EXPECT_EQ(thirteen.colour[0][0], -1.0f) << "a version 13 element has no colours";
    EXPECT_EQ(thirteen.intensity[0], -1.0f);
    EXPECT_EQ(thirteen.flash[0], 0);
}

TEST_F(LightOptions, AnAmbientLightTurnsAboutTheOriginAndDamagedElementsAreRefused)
{
    // An ambient light has no position, so its axis starts at the origin and ends at z 1000.
    const int32_t ambient = store({kv::db::makeHeader(kv::db::EC::AmbientLight, 3), kv::db::intPair(0, 0), 0, 0});
    ckLightOptionParams p;
    ASSERT_EQ(ckGetLightOption(ambient, &p), 0);
    EXPECT_EQ(p.axis[0][0], 0);
    EXPECT_EQ(p.axis[1][2], 1000);

    ckLightOptionParams q;
    // One start colour component is enough to get the 22 word form, which the cases below then
    // damage.
    q.colour[0][0] = 0.5f;
    std::vector<double> e(22);
    int32_t n = 0, version = 0, light = 0;
    ckEncodeLightOption(&q, 77, e.data(), &n);
    ASSERT_EQ(n, 22);
    // A damaged element: the number of words handed to the decoder, and a 4 byte value written at
    // a byte offset.
    struct Case {
        const char* what;
        int32_t words;
        int32_t offset;
        int32_t value;
    };
    // Offset 24 is the low half of word 3, the mode. Offset 4 is the high half of word 0, where 16
    // replaces the count of 21, and offset 0 its low half, where 5 replaces the element's type
    // 103.
    const Case cases[] = {{"cut short of version 18", 21, 0, 0},
                          {"a figure option's mode", 22, 24, 2},
                          {"a count shorter than its version", 22, 4, 16},
                          {"not an option", 22, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> d = e;
        // The first case has neither offset nor value, so its words stay intact and just the
        // length is cut from 22 to 21.
        if (c.offset || c.value) std::memcpy(reinterpret_cast<char*>(d.data()) + c.offset, &c.value, 4);
        EXPECT_EQ(ckDecodeLightOption(d.data(), c.words, &p, &version, &light), 1);
    }
    // The untouched words still decode, so the refusals above come from the damage and not from
    // the element itself.
    EXPECT_EQ(ckDecodeLightOption(e.data(), 22, &p, &version, &light), 0);
    EXPECT_EQ(light, 77);
    EXPECT_EQ(p.colour[0][0], 0.5f);
    // A stored figure option (the figure form) is not read as a light option.
    ckOptionParams figureForm;
    int32_t written = 0;
    ASSERT_EQ(ckPutOption(ambient, &figureForm, &written), 0);
    EXPECT_NE(ckGetLightOption(written, &p), 0);
}

TEST_F(LightOptions, TheLightCommandReadsAndMovesTheOptionsOfALight)
{
    const int32_t light = spotLight();
    ckLightOptionParams p;
    ASSERT_EQ(ckGetLightOption(light, &p), 0);
    int32_t option = 0;
    ASSERT_EQ(ckPutLightOption(light, &p, &option), 0);
    int32_t options[4] = {};
    // An option is found through the tasks that show it, so storing one is not enough.
    EXPECT_EQ(ckLightOptionsOf(light, options, 4), 0) << "no task shows it yet";
    // A light task linked to the light, its entry pointed at the option.
    ASSERT_EQ(ckOpenSchedule(0), 0);
    const int32_t task = child(child(ckCurrentSchedule(), "光源"), "光源1", {100, 200});
    ASSERT_EQ(ckLinkFigures(task, &light, 1), 0);
    // The link first gives the task an entry for the light; this then points that entry at the
    // option.
    ASSERT_EQ(ckPointTaskAt(task, m_a4gokk(light), option), 0);
    ASSERT_EQ(ckLightOptionsOf(light, options, 4), 1);
    EXPECT_EQ(options[0], option);

    const ScheduleApi& api = kv::schedule::api();
    double raw[40];
    int32_t length = 0;
    ASSERT_EQ(api.ckGetLightOption(light, 0, raw, 40, &length), 0);
    // The option was stored from the defaults, without colours, so it has the short form of 17
    // words.
    EXPECT_EQ(length, 17);
    // The second argument picks one of the light's options by index; there is just one, so index 1
    // is refused.
    EXPECT_EQ(api.ckGetLightOption(light, 1, raw, 40, &length), 1);
    EXPECT_EQ(api.ckLightOptionGuide(raw, 17), 0);

    double position[3], aim[3];
    ASSERT_EQ(api.lightTaskGet(option, position, aim), 0);
    EXPECT_EQ(position[0], 500);
    EXPECT_EQ(aim[2], 1700);
    EXPECT_EQ(api.lightTaskGet(light, position, aim), 1) << "a plain light is no option";
    const double to[3] = {100, 200, 300}, toAim[3] = {100, 200, 1300};
    ASSERT_EQ(api.lightTaskPut(option, to, toAim), 0);
    // Read back through the typed call, which shows that the position and aim went into the stored
    // axis.
    ASSERT_EQ(ckGetLightOption(option, &p), 0);
    EXPECT_EQ(p.axis[0][1], 200);
    EXPECT_EQ(p.axis[1][2], 1300);
    // The raw words written back, a lap count changed.
    ASSERT_EQ(api.ckGetLightOption(light, 0, raw, 40, &length), 0);
    float laps = 3;
    // Byte 64 is the start of word 8, whose low half holds the laps as a float.
    std::memcpy(reinterpret_cast<char*>(raw) + 64, &laps, 4);
    ASSERT_EQ(api.ckPutLightOption(light, 0, raw, length), 0);
    // The words were written through the light and an index, yet the change shows in the option
    // element itself.
    ASSERT_EQ(ckGetLightOption(option, &p), 0);
    EXPECT_EQ(p.laps, 3.0f);
    EXPECT_EQ(api.ckPutLightOption(light, 0, raw, 5), 1) << "damaged words";
    ckCloseSchedule();
}

}  // namespace
}  // namespace lightoptions_test
