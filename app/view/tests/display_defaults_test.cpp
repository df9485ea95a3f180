// What a window shows while the light sources and colour tables are not
// bound: the default light of a new drawing in every window's context, and
// hatchings compiled with their lines.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/playerhooks.h"
#include "creation_fixture.h"
#include "graphics/agoptions.h"
#include "graphics/generators.h"
#include "graphics/hatching.h"
#include "graphics/services.h"
#include "graphics/render.h"
#include "hlwaz/status.h"
#include "kvtest/glrecorder.h"
#include "view/defaultlight.h"
#include "view/displayhooks.h"
#include "view/glbind.h"
#include "view/listbuild.h"
#include "view/register.h"
#include "view/services.h"
#include "view/targets.h"

namespace display_defaults_test {

double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}
double floats(float a, float b)
{
    double w = 0;
    const float v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}
int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, 4);
    return i;
}

class Defaults : public creation_fixture::Windows {
protected:
    void install() override
    {
        ViewServices s = services();
        kv::view::ElementHooks elements{};
        elements.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
            *list = 0, *words = 0;
            return 0;
        };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
    }
};

TEST_F(Defaults, TheDefaultLightElementsAreThoseOfANewDrawing)
{
    double light[29], ambient[4];
    awDefaultLightElement(light);
    awDefaultAmbientElement(ambient);
    int32_t head[2];
    std::memcpy(head, &light[0], 8);
    EXPECT_EQ(head[0], 111);
    EXPECT_EQ(head[1], 28);
    EXPECT_EQ(light[3], 10000.0);
    EXPECT_DOUBLE_EQ(light[10], -0.58947473361728);
    EXPECT_DOUBLE_EQ(light[12], -0.39874906892525);
    int32_t kindState[2];
    std::memcpy(kindState, &light[23], 8);
    EXPECT_EQ(kindState[0], 0);  // parallel
    EXPECT_EQ(kindState[1], 1);  // lit in the views
    float diffuse[4];
    std::memcpy(diffuse, &light[17], 16);
    EXPECT_EQ(diffuse[1], 1.0f);
    EXPECT_EQ(diffuse[3], 1.0f);
    EXPECT_EQ(light[19], 1.0);
    std::memcpy(head, &ambient[0], 8);
    EXPECT_EQ(head[0], 112);
    EXPECT_EQ(head[1], 3);
    EXPECT_EQ(ambient[3], 0.3);
}

// A plan window looks straight down, so its view turns no direction: the
// light stands at minus its direction in the eye's frame too.
TEST_F(Defaults, AWindowsContextIsLitByTheDefaultLight)
{
    ASSERT_EQ(make(1, 1), 0);
    awSelectGL(0, 0);
    awMakeCurrent(1, 0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    float ambient[4] = {}, diffuse[4] = {}, position[4] = {};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    EXPECT_NEAR(ambient[0], 0.3f, 1e-6);
    EXPECT_NEAR(ambient[2], 0.3f, 1e-6);
    EXPECT_EQ(diffuse[0], 1.0f);
    EXPECT_NEAR(position[0], 0.58947473f, 1e-5);
    EXPECT_NEAR(position[1], -0.70250887f, 1e-5);
    EXPECT_NEAR(position[2], 0.39874907f, 1e-5);
    EXPECT_EQ(position[3], 0.0f);
    // Without a context nothing is touched (and nothing breaks).
    awSelectGL(0, 0);
    kvui::wglMakeCurrent(nullptr, nullptr);
    awApplyDefaultLights();
}

// Solid lines at 45 degrees every 100 across the square (0, 0)-(1000, 1000).
std::vector<double> hatching()
{
    std::vector<double> s{0, ints(7, 0), ints(26, 16), ints(8, 15)};
    for (double v : {0.0, 0.0, 0.0, 1000.0, 0.0, 0.0, 1000.0, 1000.0, 0.0, 0.0, 1000.0, 0.0, 0.0, 0.0, 0.0})
        s.push_back(v);
    for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0}) s.push_back(v);
    s.push_back(floats(1, 1));
    for (double v : {45.0, 0.0, 0.0, 0.0, 100.0}) s.push_back(v);
    s.push_back(floats(0, 0));
    s.push_back(ints(0, 0));
    s[0] = ints(130, int32_t(s.size()) - 1);
    return s;
}

// The hatchings the renderer was handed: header code and count of each.
std::vector<std::pair<int32_t, int32_t>>& drawn()
{
    static std::vector<std::pair<int32_t, int32_t>> d;
    return d;
}

// The engine starts in face mode, which would leave the region alone; a
// hatching compiled for a 3D view reaches the renderer whole, to be drawn
// with its back fill and lines.
TEST_F(Defaults, AHatchingCompiledInAThreeDimensionalViewReachesTheRendererWhole)
{
    agStartHatchGenerators();
    ajStartRenderer();
    kv::graphics::PlayerDrawHooks g = kv::graphics::playerDrawHooks();
    g.ajdhat2 = [](const void* record) -> int32_t {
        int32_t head[2];
        std::memcpy(head, record, 8);
        drawn().emplace_back(head[0], head[1]);
        return 0;
    };
    kv::graphics::setPlayerDrawHooks(&g);
    struct Reset {
        ~Reset()
        {
            agSetGenerators(nullptr);
            setGraphicsServices(nullptr);
            kv::graphics::setPlayerDrawHooks(nullptr);
            ajStartRenderer();
        }
    } reset;
    drawn().clear();
    ASSERT_EQ(make(1, 1), 0);
    aoOwnSetsForAll(1);
    const int32_t in[4] = {700, 0, 3, f2i(0.65f)};
    int32_t set = 0;
    ASSERT_EQ(alect2(1, in, &set, 1), 0);
    aoOwnSetsForAll(0);
    ASSERT_EQ(aoDispPrepare(700), 0);
    awMakeCurrent(1, 0);
    kvtest::GlRecorder::get().knowLists(600, 1000);
    const std::vector<double> h = hatching();
    std::vector<double> exp(20000), del(20000);
    float box[6] = {};
    int32_t flags = 0;
    agHatchMode = 0;
    ASSERT_EQ(ajNewList(801), 0);
    ASSERT_EQ(aoFigCompile(1, h.data(), int32_t(h.size()), exp.data(), 20000, del.data(), 20000, box, &flags), 0);
    ajEndList();
    // Kept with its outline as one polyline: the closed square of 5 points
    // (15 doubles plus its header) stays, so the count stays 32.
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].first, 130);
    EXPECT_EQ(drawn()[0].second, 32);
    EXPECT_EQ(agHatchMode, 0);
}

}  // namespace display_defaults_test
