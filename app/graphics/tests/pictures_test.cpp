// Faces and a lit mesh drawn through the player, against reference pictures
// made from their descriptions (tests/data/make-*.py).
#include "face_fixture.h"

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

TEST_F(Pictures, ASmoothMeshUnderALight) {
    services([](GraphicsServices& s) {
        s.agmeshv = [](const double*, int32_t m, int32_t n, double* normals) {
            for (int32_t k = 0; k < m * n; ++k) {
                const double t = -0.6 + 0.6 * (k % n);
                normals[3 * k] = std::sin(t), normals[3 * k + 1] = 0, normals[3 * k + 2] = std::cos(t);
            }
        };
    });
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
