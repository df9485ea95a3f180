// Hatching drawn into a picture: a dashed and a marker hatch made by
// ajdhat, user tiles laid by agdhatu, and a work-plane grid drawn by the
// renderer's grid entry, against reference pictures within 2 a channel.
#include <cmath>

#include "db/kindtables.h"
#include "face_fixture.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/hatching.h"
#include "graphics/outlines.h"
#include "hlwaz/lateentry.h"
#include "solid/services.h"

namespace rendertest {
namespace hatchpictures {

using Doubles = std::vector<double>;

// Packs two 32-bit integers into the bytes of one double, lo in the first four. memcpy keeps the
// bits exactly; the result is a container and has no meaning as a number.
double word(int32_t lo, int32_t hi)
{
    double w;
    const int32_t v[2] = {lo, hi};
    std::memcpy(&w, v, 8);
    return w;
}
double floats(float lo, float hi)
{
    double w;
    const float v[2] = {lo, hi};
    std::memcpy(&w, v, 8);
    return w;
}
// Mixed form for the marker pattern: the marker kind as an integer, then the spacing as a float.
double intFloat(int32_t lo, float hi)
{
    double w;
    std::memcpy(&w, &lo, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &hi, 4);
    return w;
}
// Puts a header of code and word count before the values. The count leaves out the header, so
// nested records add up: the square's outline has 10 data words and the face around it 11.
Doubles record(int32_t code, const Doubles& values)
{
    Doubles r{word(code, static_cast<int32_t>(values.size()))};
    r.insert(r.end(), values.begin(), values.end());
    return r;
}

// The square 8..56 as a 2D hatch region.
Doubles squareRegion()
{
    return record(10026, record(10008, {8, 8, 56, 8, 56, 56, 8, 56, 8, 8}));
}

class HatchPictures : public Drawers {
protected:
    // Sets up what the hatch generators call on: the type tables, the late entries for boxes,
    // outlines and expanding, and the generator tables.
    void SetUp() override
    {
        Drawers::SetUp();
        // Static, so the tables are read once per process, while the ASSERT below still stops each
        // later test if that reading failed.
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        saved_ = *a8GetSolidServices();
        SolidServices s = saved_;
        kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
        kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
        kv::setLateEntry(&GraphicsApi::agOutlineToPolyline, agOutlineToPolyline);
        kv::setLateEntry(&GraphicsApi::agOutlineToPolyline2d, agOutlineToPolyline2d);
        kv::setLateEntry(&GraphicsApi::agstol2d, agstol2d);
        kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
        a8SetSolidServices(&s);
        agStartHatchGenerators();
        agHatchMode = 1;
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
    }
    // Hatch mode and solid services are shared by the whole process, so both are put back before
    // the base class cleans up.
    void TearDown() override
    {
        agHatchMode = 0;
        a8SetSolidServices(&saved_);
        Drawers::TearDown();
    }
    ::testing::AssertionResult matches(const char* reference)
    {
        return kvtest::matchesReference(picture(), std::string(KV_TEST_DATA "/") + reference, kvtest::Allowance{2});
    }
    // Plays the records a generator wrote.
    void play(const Doubles& out, int32_t words)
    {
        int32_t flags = 0;
        // An EXPECT, so the picture is still compared after a failed replay and both results are
        // reported.
        EXPECT_EQ(ajdcrt(out.data(), words, &flags), 0);
    }
    // A 2D hatching of the square with one family.
    Doubles hatching(double angle, double spacing, const Doubles& pattern)
    {
        Doubles w{word(1, 0)};
        const Doubles region = squareRegion();
        w.insert(w.end(), region.begin(), region.end());
        // Frame, scale pair, then the family: angle, start point, step, width and pattern length.
        // The step (0, spacing) is measured across the lines, so the distance between them is the
        // spacing at every angle. The second half of the last word tells how many pattern words
        // follow, 2 in both tests.
        w.insert(w.end(), {0, 0, 1, 0, floats(1, 1), angle, 0, 0, 0, spacing, floats(1, 0),
                           word(0, static_cast<int32_t>(pattern.size()))});
        w.insert(w.end(), pattern.begin(), pattern.end());
        return record(10130, w);
    }
    SolidServices saved_{};
};

TEST_F(HatchPictures, DashedHatch)
{
    // Dashes of 6 and gaps of 3 on lines 6 apart at 30 degrees.
    const Doubles e = hatching(M_PI / 6, 6, {word(-1, 2), floats(6, -3)});
    Doubles out(20000);
    int32_t written = 0;
    ASSERT_EQ(ajdhat(e.data(), out.data(), 20000, &written), 0);
    play(out, written);
    EXPECT_TRUE(matches("hatch-dashed.png"));
}

TEST_F(HatchPictures, MarkerHatch)
{
    // Dots (marker kind 6) 8 apart on lines 8 apart.
    const Doubles e = hatching(0, 8, {word(-2, 2), intFloat(6, 8)});
    Doubles out(20000);
    int32_t written = 0;
    ASSERT_EQ(ajdhat(e.data(), out.data(), 20000, &written), 0);
    play(out, written);
    EXPECT_TRUE(matches("hatch-markers.png"));
}

TEST_F(HatchPictures, UserTiles)
{
    // A triangle, a region that cuts the tiles on its slanted side.
    Doubles w{word(5, 0)};
    // The slanted side runs from (58, 6) to (6, 58), where x + y = 64, so it cuts through tiles
    // that the two straight sides would leave whole.
    const Doubles region = record(10026, record(10008, {6, 6, 58, 6, 6, 58, 6, 6}));
    w.insert(w.end(), region.begin(), region.end());
    w.insert(w.end(), {0, 0, 1, 0, 1, 8, 8});
    // Each tile is a 6 by 6 square inside an 8 by 8 cell, which leaves gaps of 2 between
    // neighbours.
    const Doubles tile = record(10008, {1, 1, 7, 1, 7, 7, 1, 7, 1, 1});
    w.insert(w.end(), tile.begin(), tile.end());
    const Doubles e = record(10134, w);
    Doubles out(20000);
    int32_t written = 0, cell = 0;
    ASSERT_EQ(agdhatu(e.data(), out.data(), 20000, &written, &cell), 0);
    EXPECT_EQ(cell, 0);
    play(out, written);
    EXPECT_TRUE(matches("hatch-user-tiles.png"));
}

TEST_F(HatchPictures, WorkPlaneGrid)
{
    agOptions.ints[21] = 1;
    agOptions.ints[23] = 0;
    // The rectangle from 0.5 to 55.5 snaps to 0 and 56 at spacing 8, so there are eight lines each
    // way. With the origin at (4, 4) they lie at 4, 12 and so on up to 60.
    const Doubles plane = record(10045, {4, 4, 1, 0, 0, 1, 0.5, 0.5, 55.5, 55.5, 8, 8});
    EXPECT_EQ(ajsagy(plane.data()), 0);
    EXPECT_TRUE(matches("hatch-work-plane.png"));
}

TEST_F(HatchPictures, WorkPlaneGridIsOneDrawingOfTheOutputBuffer)
{
    agOptions.ints[21] = 1;
    agOptions.ints[23] = 0;
    const Doubles plane = record(45, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0.5, 0.5, 9.5, 9.5, 1, 1});
    GlRecording rec;
    EXPECT_EQ(ajsagy(plane.data()), 0);
    // Eleven lines each way with two ends each make 44 vertices. Matching the whole list proves
    // that there was a single draw call, not one per line.
    EXPECT_THAT(rec->texts({"glDrawArrays"}), ElementsAre("glDrawArrays(GL_LINES, 0, 44)"));
    // Points leave point smoothing as the marker kind asks.
    agOptions.ints[21] = 2;
    GlRecording points;
    EXPECT_EQ(ajsagy(plane.data()), 0);
    // One vertex for each crossing, 11 * 11 = 121.
    EXPECT_THAT(points->texts({"glDrawArrays"}), ElementsAre("glDrawArrays(GL_POINTS, 0, 121)"));
    EXPECT_THAT(points->texts({"glDisable"}), Contains("glDisable(GL_POINT_SMOOTH)"));
}

}  // namespace hatchpictures
}  // namespace rendertest
