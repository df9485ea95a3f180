// The grid-axis redraw on the layer fixture (model layers LAYER1, L1-L4 at
// positions 1-5; groups GROUP1, G1-G3 at 1-4) and the placing of lights.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "kvtest/glrecorder.h"
#include "kvtest/layerfixture.h"
#include "layers/gridlights.h"
#include "layers/layerhooks.h"
#include "layers/lists.h"
#include "layers/nameoverride.h"
#include "layers/services.h"
#include "materials/api.h"

namespace gridlights_cases {

using kvtest::LayerDrawing;

// Gathers the keys that cwRedrawGridAxes passes to the aordkWrap hook, in the order they come and
// over several calls, so that a test can compare one flat list with the contents of the cells. A
// function-local static is used because the hook is a lambda without captures. It outlives a test,
// so SetUp has to clear it.
std::vector<int32_t>& redrawn()
{
    static std::vector<int32_t> keys;
    return keys;
}

class GridAxes : public LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        redrawn().clear();
        // Value-initialised, so the other entries are null and keep their real routines; only
        // aordkWrap is replaced.
        kv::layers::LayerDisplayHooks s{};
        s.aordkWrap = [](int32_t window, const int32_t* keys, int32_t n) {
            EXPECT_EQ(window, 7);
            redrawn().insert(redrawn().end(), keys, keys + n);
        };
        kv::layers::setLayerDisplayHooks(&s);
    }
    void TearDown() override
    {
        b0SetNameClassOverride(0, nullptr, 0, 0);
        b0SetLayerServices(nullptr);
        LayerDrawing::TearDown();
    }
    // Reads the keys of one cell of kind 3. The arguments are list positions, which are turned
    // into ids first. There is a single read of up to 1000 keys, and a pair without a cell gives
    // an empty list.
    static std::vector<int32_t> chain(int32_t layer, int32_t group)
    {
        int32_t cell = 0;
        b0FindCell(3, b0GetLayerId(3, layer), b0GetGroupId(3, group), &cell);
        std::vector<int32_t> ids(1000);
        int32_t n = 0, cursor = 0;
        if (cell > 0) m_a4sbh(cell, 4, ids.data(), 1000, 1, &n, &cursor);
        ids.resize(static_cast<size_t>(n));
        return ids;
    }
};

TEST_F(GridAxes, AGridAxisLayerFirstInTheListIsRedrawnUpToItsFirstGroupWithoutACell)
{
    // Layer 1 gets 1, 2 and 1 figures at group positions 1, 2 and 4. The walk stops at position 3,
    // so 1 + 2 = 3 keys are expected.
    file(1, 1, 1);
    file(1, 2, 2);
    file(1, 4, 1);  // beyond G2, which has no cell of LAYER1
    b0SetNameClassOverride(1, "LAYER1", -1, 1);
    ASSERT_EQ(b0LayerClass(1, b0GetLayerId(3, 1)), 1);
    cwRedrawGridAxes(7);
    std::vector<int32_t> expected = chain(1, 1);
    const std::vector<int32_t> second = chain(1, 2);
    expected.insert(expected.end(), second.begin(), second.end());
    // Without this size check two empty lists would compare equal and the test would pass with
    // nothing redrawn.
    EXPECT_EQ(expected.size(), 3u);
    EXPECT_EQ(redrawn(), expected);
}

TEST_F(GridAxes, AGridAxisLayerWithoutACellInTheFirstGroupHasNothingRedrawn)
{
    // L3 has its only cell in G3.
    b0SetNameClassOverride(1, "L3", -1, 1);
    // The walk starts at group position 1, where L3 has no cell, so it ends before it reaches G3
    // at position 4.
    cwRedrawGridAxes(7);
    EXPECT_TRUE(redrawn().empty());
    // Layers of other classes are never redrawn.
    b0SetNameClassOverride(0, nullptr, 0, 0);
    cwRedrawGridAxes(7);
    EXPECT_TRUE(redrawn().empty());
}

// The last number of each row is the GL light counted from 1, with 0 for none: 2 becomes GL_LIGHT1
// and 3 becomes GL_LIGHT2. The second row drops out by its state 2, the third by its number 0.
TEST(WindowLights, OnlyLightsOfStateOneWithAGlNumberArePlaced)
{
    MaterialsApi s = kv::materials::api();
    s.lightCount = [] { return int32_t{4}; };
    s.lightPlacement = [](int32_t i, LightPlacement* l) -> int32_t {
        static const LightPlacement lights[4] = {
            {1, 0, {0, 0, 0}, {0, 0, -1}, 2},    // parallel: a direction towards it
            {2, 1, {1, 2, 3}, {0, 0, -1}, 1},    // on, but not "◎": configured only
            {1, 1, {1, 2, 3}, {0, 0, -1}, 0},    // no GL light
            {1, 2, {4, 5, 6}, {1, 0, 0}, 3}};    // positional, with its spot direction
        *l = lights[i];
        return 0;
    };
    kv::lateTable<MaterialsApi>().install(&s);
    kvtest::GlRecorder& rec = kvtest::GlRecorder::get();
    rec.start();
    awPlaceLights();
    rec.stop();
    kv::lateTable<MaterialsApi>().install(nullptr);
    std::vector<std::vector<double>> calls;
    for (const kvtest::GlCall& c : rec.calls())
        if (c.name == "glLightfv") calls.push_back(c.args);
    // The parallel light is sent as its negated direction with w = 0, so (0, 0, -1) becomes (0, 0,
    // 1, 0). The spot keeps its position with w = 1, and its direction goes out unchanged.
    EXPECT_EQ(calls, (std::vector<std::vector<double>>{{GL_LIGHT1, GL_POSITION, 0, 0, 1, 0},
                                                      {GL_LIGHT2, GL_POSITION, 4, 5, 6, 1},
                                                      {GL_LIGHT2, GL_SPOT_DIRECTION, 1, 0, 0}}))
        << rec.log();
}

}  // namespace gridlights_cases
