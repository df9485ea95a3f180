// The renderer's sphere, sweep and revolution entries running their
// generators in drawing mode under a fixed view and light. The references
// were written by this test (KV_UPDATE_REFERENCE=1) once the solids were
// checked closed and outward by the generator tests; the test also asks
// that the light tells the faces apart and that the lit area is the
// solid's outline seen from above.
#include <cmath>
#include <set>

#include "db/kindtables.h"
#include "face_fixture.h"
#include "graphics/agoptions.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "kvtest/solidcheck.h"

namespace rendertest {
namespace {

class SolidPictures : public Drawers {
protected:
    void SetUp() override {
        Drawers::SetUp();
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        agResetEngine();
        agStartSolidGenerators();
        agStartBandGenerators();
        agOptions.ints[1] = 1;
        agOptions.ints[6] = 1;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 64, 0, 64, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        const GLfloat black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, light[4] = {0.3f, -0.4f, 1, 0};
        const GLfloat diffuse[4] = {0.9f, 0.7f, 0.3f, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, black);
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
        glShadeModel(GL_SMOOTH);
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        agSetGenerators(nullptr);
        agSetShapeGenerators(nullptr);
        agResetEngine();
        Drawers::TearDown();
    }
    // The picture against its reference; shades and lit pixels counted.
    void expectPicture(const char* reference, size_t shades, double litArea) {
        const kvui::Surface shot = picture();
        std::set<uint32_t> seen;
        int lit = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const uint32_t c = shot.at(x, y) & 0xFFFFFF;
                seen.insert(c);
                lit += c != 0;
            }
        EXPECT_GT(seen.size(), shades) << reference << ": the light does not tell the faces apart";
        if (litArea > 0) { EXPECT_NEAR(lit, litArea, 0.04 * litArea) << reference; }
        EXPECT_TRUE(kvtest::matchesReference(shot, std::string(KV_TEST_DATA "/") + reference, kvtest::Allowance{2}))
            << reference;
    }
};

TEST_F(SolidPictures, Sphere) {
    StreamBuilder s;
    kvtest::sphereElement(s, {56, 32, 0}, {32, 32, 0}, 24, {0, 1, 0}, -16);
    ASSERT_EQ(ajdsph(s.data()), 0);
    // Seen across its axis: the 32-gon of the equator's meridians.
    expectPicture("solid-sphere.png", 20, 16 * 24 * 24 * std::sin(M_PI / 16));
}

TEST_F(SolidPictures, CylinderSweep) {
    StreamBuilder s;
    kvtest::sweepElement(
        s, 32,
        [](StreamBuilder& b) {
            b.group(25, [](StreamBuilder& f) {
                f.circle({52, 32, 0}, {32, 32, 0}, 20, {0, 0, 1}, -16);
                f.raw({0, 0, 1});
            });
        },
        [](StreamBuilder& b) { b.seg({32, 32, 0}, {36, 38, 30}); });
    ASSERT_EQ(ajdsmv(s.data()), 0);
    // From above the top cap covers the 16-gon, the side shows beside it.
    expectPicture("solid-cylinder.png", 4, 8 * 400 * std::sin(M_PI / 8) + 2 * 20 * 7.2);
}

TEST_F(SolidPictures, QuarterRing) {
    StreamBuilder s;
    kvtest::revolutionElement(
        s, 33, [](StreamBuilder& p) { p.face({{40, 32, 0}, {56, 32, 0}, {56, 32, 8}, {40, 32, 8}}); }, {32, 32, 0},
        {32, 32, 1}, M_PI / 2, -4);
    // Tipped towards the viewer so that the side and the end caps show.
    glTranslatef(32, 32, 0);
    glRotatef(-60, 1, 0, 0);
    glTranslatef(-32, -32, 0);
    ASSERT_EQ(ajdsrv(s.data()), 0);
    glLoadIdentity();
    expectPicture("solid-quarter-ring.png", 3, 0);
}

TEST_F(SolidPictures, RuledSquareOntoCircle) {
    StreamBuilder s;
    s.group(31, [](StreamBuilder& r) {
        r.group(26, [](StreamBuilder& f) { f.poly(8, {16, 16, 0, 48, 16, 0, 48, 48, 0, 16, 48, 0}); });
        r.group(25, [](StreamBuilder& f) {
            f.circle({44, 32, 20}, {32, 32, 20}, 12, {0, 0, 1}, -32);
            f.raw({0, 0, 1});
        });
    });
    glTranslatef(32, 32, 0);
    glRotatef(-50, 1, 0, 0);
    glTranslatef(-32, -32, -10);
    ASSERT_EQ(ajdslv(s.data()), 0);
    glLoadIdentity();
    expectPicture("solid-ruled-square-circle.png", 8, 0);
}

TEST_F(SolidPictures, ThickenedFoldedPlate) {
    // A floor and a wall given a width of 4, expanded and played.
    StreamBuilder s;
    s.group(106, [](StreamBuilder& t) {
        t.group(38, [](StreamBuilder& p) {
            p.faceN(25, 8, {12, 16, 0, 52, 16, 0, 52, 40, 0, 12, 40, 0}, {0, 0, 1});
            p.faceN(25, 8, {12, 40, 0, 52, 40, 0, 52, 40, 24, 12, 40, 24}, {0, -1, 0});
        });
        t.raw({4, 0});
    });
    std::vector<double> out(20000);
    int32_t written = 0;
    ASSERT_EQ(agsgsp(reinterpret_cast<const double*>(s.data()), out.data(), 20000, &written), 0);
    ASSERT_EQ(kvtest::checkSolid(out.data(), written).closed, true);
    glTranslatef(32, 32, 0);
    glRotatef(-55, 1, 0, 0);
    glRotatef(20, 0, 0, 1);
    glTranslatef(-32, -32, -10);
    int32_t flags = 0;
    ASSERT_EQ(ajdcrt(out.data(), written, &flags), 0);
    glLoadIdentity();
    expectPicture("solid-thickened-fold.png", 3, 0);
}

}  // namespace
}  // namespace rendertest
