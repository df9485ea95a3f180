// Faces and a lit mesh drawn through the player, against reference pictures
// made from their descriptions (tests/data/make-*.py).
#include <random>

#include "graphics/playerhooks.h"
#include "face_fixture.h"
#include "kvui/gl.h"

namespace rendertest {
namespace {

class Pictures : public Drawers {
protected:
    // Within 2 a channel; pixels may differ only on the reference's edges, a quarter of them at most.
    ::testing::AssertionResult matches(const char* reference) {
        return kvtest::matchesReference(picture(), std::string(KV_TEST_DATA "/") + reference, kvtest::Allowance{2});
    }
};

TEST_F(Pictures, FacesThroughEachPath) {
    struct Case {
        const char* reference;
        StreamBuilder stream;
    };
    StreamBuilder square, l, hole;
    square.colourRgb(1, 0, 0);
    addFace(square, 25, 8, flat3d({10, 10, 30, 10, 30, 30, 10, 30}), {0, 0, 1});  // batched
    l.colourRgb(0, 1, 0);
    addFace(l, 26, 8, flat3d({10, 10, 50, 10, 50, 24, 24, 24, 24, 54, 10, 54}));  // tessellated
    hole.colourRgb(0, 0, 1);
    addFace(hole, 26, 8, flat3d({10, 10, 54, 10, 54, 54, 10, 54, 10, 10, 24, 24, 24, 40, 40, 40, 40, 24, 24, 24}));
    const Case cases[] = {
        {"red-square.png", square},
        {"concave-l.png", l},
        {"bridged-hole.png", hole},
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        int32_t flags = 0;
        EXPECT_EQ(ajdcrt(c.stream.data(), c.stream.size(), &flags), 0) << c.reference;
        EXPECT_TRUE(matches(c.reference)) << c.reference;
    }
    // The same hole as a 2D face, drawn by its own triangulation in fill mode 4.
    glClear(GL_COLOR_BUFFER_BIT);
    draw().fill[0] = 4;
    glColor3f(0, 0, 1);
    StreamBuilder flat;
    addFace2d(flat, {10, 10, 54, 10, 54, 54, 10, 54, 10, 10, 24, 24, 24, 40, 40, 40, 40, 24, 24, 24});
    int32_t out = 0;
    EXPECT_EQ(ajdplv(flat.data(), flat.size(), &out), 0);
    EXPECT_EQ(out, flat.size());
    EXPECT_TRUE(matches("bridged-hole.png"));
}

// The outline of a round-ended path, a face around a composite curve of
// segments and arcs, in 3D and in 2D.
TEST_F(Pictures, ARoundEndedPath)
{
    useRealOutlines();
    for (const bool twoD : {false, true}) {
        glClear(GL_COLOR_BUFFER_BIT);
        StreamBuilder s;
        s.colourRgb(1, 1, 0);
        addRoundEndedPath(s, twoD);
        int32_t flags = 0;
        EXPECT_EQ(ajdcrt(s.data(), s.size(), &flags), 0) << twoD;
        EXPECT_TRUE(matches("round-ended-path.png")) << twoD;
    }
}

// Seeded runs of small faces (batched: triangles and quadrilaterals, convex
// and concave, computed, stored and vertex normals) and of stars (through
// the tessellator), at depths, compiled into a list and played lit, filled
// and as outlines (where the edge flags show). The references were made by
// the drawers as they were when they set each face's normal, GL_NORMALIZE
// and the closing edge flag outside the brackets: the pictures must be the
// same pixel for pixel.
TEST_F(Pictures, SeededFaceRunsInAListDrawAsBefore) {
    std::mt19937 random(20261217);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    auto unit = [&](Values v) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return Values{v[0] / l, v[1] / l, v[2] / l};
    };
    StreamBuilder s;
    for (int k = 0; k < 400; ++k) {
        const double cx = uniform(4, 60), cy = uniform(4, 60), size = uniform(1.5, 9);
        const double z0 = uniform(-0.5, 0.5), tx = uniform(-0.004, 0.004), ty = uniform(-0.004, 0.004);
        const int shape = static_cast<int>(random() % 6);
        const int corners = shape == 0 || shape == 4 ? 3 : shape == 5 ? 10 + 2 * static_cast<int>(random() % 6) : 4;
        Values points;
        for (int c = 0; c < corners; ++c) {
            double a = uniform(0, 0.3) + c * 2 * M_PI / corners, r = size;
            if (shape == 2 && c == 1) r = size * 0.25;  // a concave quadrilateral
            if (shape == 5 && c % 2) r = size * 0.45;   // a star
            const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
            points.insert(points.end(), {x, y, z0 + tx * x + ty * y});
            if (shape == 4) {
                const Values n = unit({uniform(-1, 1), uniform(-1, 1), uniform(0.3, 1)});
                points.insert(points.end(), n.begin(), n.end());
            }
        }
        const bool stored = random() % 2 == 0 && shape != 4;
        const Values normal = stored ? unit({uniform(-1, 1), uniform(-1, 1), uniform(0.2, 1)}) : Values{};
        addFace(s, stored ? 25 : 26, shape == 4 ? 9 : 8, points, normal);
    }
    constexpr uint32_t kList = 640;
    ajNewList(kList);
    int32_t flags = 0;
    EXPECT_EQ(ajdcrt(s.data(), s.size(), &flags), 0);
    ajEndList();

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
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    const kvtest::Allowance exact{0, 0};
    for (const GLenum mode : {GL_FILL, GL_LINE}) {
        glPolygonMode(GL_FRONT_AND_BACK, mode);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        kvui::gl::callList(kList);
        const char* reference = mode == GL_FILL ? "seeded-faces-filled.png" : "seeded-faces-outlined.png";
        const kvui::Surface shot = picture();
        std::set<uint32_t> shades;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) shades.insert(shot.at(x, y) & 0xFFFFFF);
        EXPECT_GT(shades.size(), 40u) << reference << ": the light does not tell the faces apart";
        EXPECT_TRUE(kvtest::matchesReference(shot, std::string(KV_TEST_DATA "/") + reference, exact)) << reference;
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    kvui::gl::deleteLists(kList, 1);
}

TEST_F(Pictures, ASmoothMeshUnderALight) {
    kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
    s.agmeshv = [](const double*, int32_t m, int32_t n, double* normals) {
        for (int32_t k = 0; k < m * n; ++k) {
            const double t = -0.6 + 0.6 * (k % n);
            normals[3 * k] = std::sin(t), normals[3 * k + 1] = 0, normals[3 * k + 2] = std::cos(t);
        }
    };
    kv::graphics::setPlayerDrawHooks(&s);
    GraphicsFakes::get().intOptions[6] = 1;
    std::vector<W::Word> payload{W::ints(3, 3), W::ints(1, 1)};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (double v : {8.0 + 24 * c, 8.0 + 24 * r, 0.0}) payload.push_back(W::real(v));
    const StreamBuilder mesh = StreamBuilder().element(53, payload);

    const GLfloat black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, along[4] = {0, 0, 1, 0};
    const GLfloat diffuse[4] = {0.2f, 0.9f, 0.5f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightfv(GL_LIGHT0, GL_POSITION, along);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    EXPECT_EQ(ajdmsh(mesh.data()), 0);
    glDisable(GL_LIGHTING);
    EXPECT_TRUE(matches("smooth-mesh.png"));
}

}  // namespace
}  // namespace rendertest
