// Imported figures played by the renderer into a picture, seen from above at
// a slant, against reference pictures looked over when they were made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/linehooks.h"
#include "graphics/playerhooks.h"
#include "db/stream.h"
#include "graphics/outlines.h"
#include "graphics/render.h"
#include "graphics/services.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "importfig/gdsii.h"
#include "importfig/heights.h"
#include "kvtest/glwindow.h"

namespace importfig_pictures {

using Words = std::vector<double>;

class Pictures : public kvtest::GlCanvas {
protected:
    void SetUp() override
    {
        kvtest::GlCanvas::SetUp();
        m_adinit();
        m_a6z7es(0.001);
        kv::graphics::LineDrawHooks s = kv::graphics::lineDrawHooks();
        kv::graphics::PlayerDrawHooks sDraw = kv::graphics::playerDrawHooks();
        sDraw.ajdpln = ajdpln;
        sDraw.ajdplv = ajdplv;
        sDraw.ajdLines = [](const void* e, int32_t n, int32_t* used) {
            ajdLines(e, n, used);
            return int32_t(0);
        };
        sDraw.ajdcir = ajdcir;
        // Arcs reach the picture as the points of the program's flattener.
        s.flattenOutlineWords = [](const double* o, int32_t n, int32_t stride, double* out, int32_t room, int32_t* w) {
            int32_t width = stride;
            return agstol0(o, n, &width, out, room, w);
        };
        sDraw.ajdmsh = ajdmsh;
        kv::graphics::setLineDrawHooks(&s);
        kv::graphics::setPlayerDrawHooks(&sDraw);
        ajStartRenderer();
        glColor3f(1, 1, 1);
    }
    void TearDown() override
    {
        setGraphicsServices(nullptr);
        kv::graphics::setLineDrawHooks(nullptr);
        kv::graphics::setPlayerDrawHooks(nullptr);
        m_adterm();
        kvtest::GlCanvas::TearDown();
    }
    // The box x0..x1, y0..y1 fills the picture; tilt degrees about X shows
    // heights, turn degrees about Z shows the ends of a run along X.
    static void view(double x0, double x1, double y0, double y1, double tilt, double turn = 0)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(x0, x1, y0, y1, -1e6, 1e6);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(-tilt, 1, 0, 0);
        glRotated(turn, 0, 0, 1);
    }
    // The renderer lights faces: without a light they come out nearly black.
    // A white light from the eye's direction (x, y, z), both sides lit, the
    // nearest face in front, on a cleared picture.
    static void light(float x, float y, float z)
    {
        const GLfloat black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, from[4] = {x, y, z, 0};
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glLightfv(GL_LIGHT0, GL_POSITION, from);
        glPopMatrix();
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        glEnable(GL_LIGHT0);
        glEnable(GL_DEPTH_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    static bool played(const Words& w)
    {
        int32_t flags = 0;
        return ajdcrt(w.data(), int32_t(w.size()), &flags) == 0;
    }
    ::testing::AssertionResult matches(const char* reference)
    {
        return kvtest::matchesReference(picture(), std::string(KV_TEST_DATA "/") + reference, kvtest::Allowance{2});
    }
    ::testing::AssertionResult drawn(const Words& w, const char* reference)
    {
        if (!played(w)) return ::testing::AssertionFailure() << "not played";
        return matches(reference);
    }
};

struct Table {
    std::vector<int32_t> keys, counts;
    std::vector<double> pos, values;
    Table& add(double x, double y, std::vector<double> v)
    {
        keys.push_back(1);
        pos.insert(pos.end(), {x, y});
        counts.push_back(int32_t(v.size()));
        values.insert(values.end(), v.begin(), v.end());
        return *this;
    }
};

TEST_F(Pictures, PipeRunFromARoundToARectangularEnd)
{
    // A round section of radius 2 at x 0 turning into a 6 x 3 duct at x 20,
    // as a surface (mode 1: the wire form draws only the 12 lines to the 4
    // corners). Seen from above at a slant, the run turned so that the
    // duct's open end faces the eye.
    Table t;
    t.add(0, 0, {0, 2, 2, 12, 0, 0}).add(20, 0, {0, 6, 3, 0, 0});
    const double line[4] = {0, 0, 20, 0};
    Words out(4000);
    int32_t written = 0;
    ASSERT_EQ(a8j2pipe(1, 1, 0, line, t.keys.data(), t.pos.data(), t.values.data(), t.counts.data(), 2, out.data(),
                       4000, &written),
              0);
    out.resize(size_t(written));
    light(-0.4f, 0.6f, 1);
    view(-3, 23, -13, 13, 55, -30);
    EXPECT_TRUE(drawn(out, "pipe-round-to-rectangle.png"));
}

TEST_F(Pictures, HelixOfTwoTurns)
{
    Table t;
    t.add(0, 0, {0, 3600, 30, 0, 0, 1000, 0, 720});
    const ArcParams circle{0, 0, 0, 1000, 1, 0, 0, 0};
    Words out(4000);
    int32_t matched = -1, written = 0;
    ASSERT_EQ(ArcHeights(1, 0, &circle, t.keys.data(), t.pos.data(), t.values.data(), t.counts.data(), 1, &matched,
                         out.data(), 4000, &written),
              0);
    out.resize(size_t(written));
    view(-1300, 1300, -1000, 3600, 80);
    EXPECT_TRUE(drawn(out, "helix-two-turns.png"));
}

TEST_F(Pictures, PathsOfTheThreeEndTypes)
{
    // One bent path a type, flush (0) at the bottom, round (1) in the middle,
    // extended (2) on top.
    Words paths[3];
    for (int32_t type = 0; type < 3; ++type) {
        const double y = 4 + 18 * type;
        const double pts[6] = {8, y, 40, y, 56, y + 8};
        paths[type].assign(2000, 0.0);
        int32_t written = 0;
        ASSERT_EQ(a8GdsPa(3, pts, 3, type, 6, paths[type].data(), 2000, &written), 0) << type;
        paths[type].resize(size_t(written));
    }
    light(0, 0, 1);
    view(0, 64, 0, 64, 0);
    // The renderer's face drawer takes points, circles and ellipses as a
    // face's boundary, not a composite curve, and refuses the round face:
    // its boundary curve is drawn as lines instead.
    const Words& round = paths[1];
    const Words boundary(round.begin() + 1, round.begin() + 2 + kv::db::headerCount(&round[1]));
    EXPECT_TRUE(played(paths[0]));
    EXPECT_TRUE(played(boundary));
    EXPECT_TRUE(drawn(paths[2], "gdsii-path-ends.png"));
}

}  // namespace importfig_pictures
