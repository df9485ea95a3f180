// The renderer's entries for sweeps along paths in drawing mode: a board
// through ajdsmv1 sends its side as vertex arrays and plays its caps after,
// and a frustum and a board under a fixed view and light against reference
// pictures. The references were written by this test (KV_UPDATE_REFERENCE=1)
// once the solids were checked closed and outward by the generator tests.
#include <cmath>
#include <set>

#include "db/kindtables.h"
#include "db/stream.h"
#include "face_fixture.h"
#include "graphics/agoptions.h"
#include "graphics/pathsweep.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "kvtest/glrecorder.h"
#include "kvtest/solidcheck.h"

namespace rendertest {
namespace {

using W = std::vector<double>;
double hd(int32_t c, int32_t n) { return kv::db::makeHeader(c, n); }

// A board's code-41 element (option 0 = 1 keeps it whole).
W boardElement(const W& from, const W& to, double a, double b, double c)
{
    W e = {hd(105, 13), hd(6, 6)};
    e.insert(e.end(), from.begin(), from.end());
    e.insert(e.end(), to.begin(), to.end());
    for (double v : {a, b, c, 0.0, 0.0, 1.0}) e.push_back(v);
    W out(200);
    int32_t w = 0;
    const int32_t keep = agOptions.ints[0];
    agOptions.ints[0] = 1;
    const int32_t s = agsbv2(e.data(), out.data(), 200, &w);
    agOptions.ints[0] = keep;
    EXPECT_EQ(s, 0);
    out.resize(size_t(w));
    return out;
}

// A frustum 127 of a square standing on the path from base to base + (0, 0, L), cut at h.
W frustumElement(double x0, double y0, double side, double L, double h)
{
    W e = {hd(25, 16), hd(8, 12), x0, y0, 0, x0 + side, y0, 0, x0 + side, y0 + side, 0, x0, y0 + side, 0, 0, 0, 1,
           hd(6, 6)};
    const double cx = x0 + side / 2, cy = y0 + side / 2;
    for (double v : {cx, cy, 0.0, cx, cy, L, h}) e.push_back(v);
    e.insert(e.begin(), hd(127, int32_t(e.size())));
    return e;
}

class PathPictures : public Drawers {
protected:
    void SetUp() override
    {
        Drawers::SetUp();
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        agResetEngine();
        agStartSolidGenerators();
        agStartPathSweepGenerators();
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
    void TearDown() override
    {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        agSetGenerators(nullptr);
        agSetShapeGenerators(nullptr);
        setGraphicsServices(nullptr);
        agResetEngine();
        Drawers::TearDown();
    }
    void expectPicture(const char* reference, size_t shades)
    {
        const kvui::Surface shot = picture();
        std::set<uint32_t> seen;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) seen.insert(shot.at(x, y) & 0xFFFFFF);
        EXPECT_GT(seen.size(), shades) << reference << ": the light does not tell the faces apart";
        EXPECT_TRUE(kvtest::matchesReference(shot, std::string(KV_TEST_DATA "/") + reference, kvtest::Allowance{2}))
            << reference;
    }
    // Tipped towards the viewer so that sides and caps show.
    void tip()
    {
        glTranslatef(32, 32, 0);
        glRotatef(-55, 1, 0, 0);
        glRotatef(20, 0, 0, 1);
        glTranslatef(-32, -32, 0);
    }
};

TEST_F(PathPictures, BoardSidesGoAsVertexArraysAndCapsAfter)
{
    const W e = boardElement({8, 32, 0}, {56, 32, 0}, 4, 4, 12);
    kvtest::GlRecording rec;
    ASSERT_EQ(ajdsmv1(e.data()), 0);
    const std::vector<kvtest::GlCall>& calls = rec->calls();
    size_t lastElements = 0, firstBegin = calls.size(), elements = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name == "glDrawElements") lastElements = i, ++elements;
        if (calls[i].name == "glBegin" && firstBegin == calls.size()) firstBegin = i;
    }
    EXPECT_GT(elements, 0u);
    ASSERT_LT(firstBegin, calls.size());  // the caps are played
    EXPECT_LT(lastElements, firstBegin);
}

TEST_F(PathPictures, Frustum)
{
    const W e = frustumElement(16, 16, 32, 40, 20);
    tip();
    ASSERT_EQ(ajdsmvjTwin(e.data()), 0);
    glLoadIdentity();
    expectPicture("solid-frustum.png", 3);
}

TEST_F(PathPictures, Board)
{
    const W e = boardElement({8, 32, 0}, {56, 32, 0}, 4, 4, 12);
    tip();
    ASSERT_EQ(ajdsmv1(e.data()), 0);
    glLoadIdentity();
    expectPicture("solid-board.png", 3);
}

}  // namespace
}  // namespace rendertest
