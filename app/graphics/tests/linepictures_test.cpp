// Dashed lines, line-end marks, hatching and arrays drawn into a picture,
// against reference pictures made from their descriptions
// (tests/data/make-line-pictures.py).
#include <cmath>
#include <random>

#include "graphics/linehooks.h"
#include "db/kindtables.h"
#include "face_fixture.h"
#include "kvui/gl.h"

namespace rendertest {
namespace linepictures {

class LinePictures : public Drawers {
protected:
    void SetUp() override {
        Drawers::SetUp();
        // Copies are moved by the figure store, which reads the kind tables.
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
    }
    // Within 2 a channel; pixels may differ only on the reference's edges, a quarter of them at most.
    ::testing::AssertionResult matches(const char* reference) {
        return kvtest::matchesReference(picture(), std::string(KV_TEST_DATA "/") + reference, kvtest::Allowance{2});
    }
    // The same judgement, for a picture that must not pass; never written as the reference.
    bool passesFor(const char* reference) {
        kvui::Surface expected;
        EXPECT_TRUE(kvui::headless::loadPng(std::string(KV_TEST_DATA "/") + reference, &expected)) << reference;
        return kvtest::comparePictures(picture(), expected, kvtest::Allowance{2}).passes();
    }
};

TEST_F(LinePictures, ADashedSquareOutline) {
    const float l = 16, v = 8;
    std::vector<int32_t> def{3, 3, 0, 0, 0};
    std::memcpy(&def[2], &l, 4);
    std::memcpy(&def[3], &v, 4);
    std::memcpy(&def[4], &v, 4);
    GraphicsFakes::get().lineTypeDefs[2] = def;
    state().PatternLineSwitch = 1;
    draw().lineType = 2;
    const StreamBuilder s =
        StreamBuilder().record(8, {8.5, 8.5, 0, 56.5, 8.5, 0, 56.5, 56.5, 0, 8.5, 56.5, 0, 8.5, 8.5, 0});
    int32_t used = 0;
    ajdLines(s.data(), s.size(), &used);
    EXPECT_TRUE(matches("dashed-square.png"));
}

// Seeded runs of dashed segments, polylines and closed lines (3D and 2D,
// some too short for their pattern), walked segment by segment and along
// the whole path, compiled into a list and played. The references were made
// by ajdcdcE as it was when it closed the bracket after every record: the
// pictures must be the same pixel for pixel.
TEST_F(LinePictures, SeededDashedRunsInAListDrawAsBefore) {
    const float l = 6, v = 3, d = 1.5f;
    std::vector<int32_t> def{3, 4, 0, 0, 0, 0};
    std::memcpy(&def[2], &l, 4);
    std::memcpy(&def[3], &v, 4);
    std::memcpy(&def[4], &d, 4);
    std::memcpy(&def[5], &v, 4);
    GraphicsFakes::get().lineTypeDefs[2] = def;
    state().PatternLineSwitch = 1;
    draw().lineType = 2;
    std::mt19937 random(20261218);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    StreamBuilder s;
    for (int k = 0; k < 50; ++k) {
        const bool twoD = k % 4 == 3;
        const int32_t kinds[3] = {5, 6, 8};
        const int32_t code = kinds[random() % 3] + (twoD ? 10000 : 0);
        const int corners = code % 10000 == 5 ? 2 : 2 + static_cast<int>(random() % 4);
        std::vector<double> values;
        const double x0 = uniform(2, 62), y0 = uniform(2, 62), reach = k % 5 == 0 ? 3 : 30;
        for (int c = 0; c < corners; ++c) {
            values.push_back(std::clamp(x0 + uniform(-reach, reach), 1.0, 63.0));
            values.push_back(std::clamp(y0 + uniform(-reach, reach), 1.0, 63.0));
            if (!twoD) values.push_back(0);
        }
        s.record(code, values);
    }
    constexpr uint32_t kList = 641;
    for (const int continuous : {0, 1}) {
        state().ContinuousPattern = continuous;
        ajNewList(kList);
        int32_t used = 0;
        EXPECT_EQ(ajdcdcE(s.data(), 1, 1, s.size(), &used), 0);
        EXPECT_EQ(used, s.size());
        ajEndList();
        glClear(GL_COLOR_BUFFER_BIT);
        kvui::gl::callList(kList);
        const char* reference = continuous ? "seeded-dashes-continuous.png" : "seeded-dashes-by-segment.png";
        EXPECT_TRUE(kvtest::matchesReference(picture(), std::string(KV_TEST_DATA "/") + reference, {0, 0}))
            << reference;
    }
    state().ContinuousPattern = 0;
    kvui::gl::deleteLists(kList, 1);
}

TEST_F(LinePictures, AnArrowEndedLine) {
    kv::graphics::LineDrawHooks lines = kv::graphics::lineDrawHooks();
    lines.agMarkerExtent = [](const void*, double* length) { *length = 8; };
    lines.agPolyCutLength = [](int32_t flag, int32_t dim, double length, const double* points, int32_t count,
                               double* out, int32_t* countOut) {
        std::memmove(out, points, sizeof(double) * count * dim);
        double* p = flag == 0 ? out : out + (count - 1) * dim;
        const double* q = flag == 0 ? out + dim : out + (count - 2) * dim;
        const double d = std::hypot(q[0] - p[0], q[1] - p[1]);
        for (int k = 0; k < 2; ++k) p[k] += (q[k] - p[k]) * length / d;
        *countOut = count;
    };
    lines.agArrowShape = [](const double* end, const double* from, const void*, double, void* out, int32_t,
                            int32_t* words) -> int32_t {
        const double d = std::hypot(end[0] - from[0], end[1] - from[1]);
        const double u[2] = {(end[0] - from[0]) / d, (end[1] - from[1]) / d};
        StreamBuilder b;
        addFace2d(b, {end[0] - 8 * u[0] + 4 * u[1], end[1] - 8 * u[1] - 4 * u[0], end[0], end[1],
                      end[0] - 8 * u[0] - 4 * u[1], end[1] - 8 * u[1] + 4 * u[0]});
        std::memcpy(out, b.data(), b.size() * 8);
        *words = b.size();
        return 0;
    };
    kv::graphics::setLineDrawHooks(&lines);
    draw().lineEndEnd = {6, 8, 0};
    const StreamBuilder s = StreamBuilder().record(10005, {8.5, 32.5, 56.5, 32.5});
    int32_t used = 0;
    glColor3f(1, 1, 1);
    ajdLines(s.data(), s.size(), &used);
    EXPECT_EQ(used, s.size());
    EXPECT_TRUE(matches("arrow-line.png"));
}

// The head is 24 pixels off the line's row: not a difference of edges.
TEST_F(LinePictures, TheLineWithoutItsArrowheadIsNotTheArrowPicture) {
    const StreamBuilder s = StreamBuilder().record(10005, {8.5, 32.5, 56.5, 32.5});
    int32_t used = 0;
    ajdLines(s.data(), s.size(), &used);
    EXPECT_EQ(used, s.size());
    EXPECT_FALSE(passesFor("arrow-line.png"));
}

TEST_F(LinePictures, AHatchedRegionWithAHole) {
    std::vector<W::Word> p{W::ints(0, 0)};
    const StreamBuilder loops = StreamBuilder().set2([](StreamBuilder& b) {
        b.poly(10008, {8, 8, 56, 8, 56, 56, 8, 56});
        b.poly(10008, {24, 24, 24, 40, 40, 40, 40, 24});
    });
    p.insert(p.end(), loops.words().begin(), loops.words().end());
    for (double v : {0.0, 0.0, 1.0, 0.0}) p.push_back(W::real(v));
    p.push_back(W::floats(1, 1));
    for (double v : {0.0, 0.0, 10.5, 0.0, 4.0}) p.push_back(W::real(v));
    p.push_back(W::floats(0));
    p.push_back(W::ints(0, 1));
    p.push_back(W::ints(0, 0));
    EXPECT_EQ(ajdhat2(StreamBuilder().element(10130, p).data()), 0);
    EXPECT_TRUE(matches("hatched-hole.png"));
}

TEST_F(LinePictures, AThreeByThreeArray) {
    StreamBuilder item;
    addFace(item, 26, 8, flat3d({8, 8, 14, 8, 14, 14, 8, 14}));
    std::vector<W::Word> p(item.words());
    for (double v : {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 60.0, 0.0, 0.0, 0.0, 60.0, 0.0}) p.push_back(W::real(v));
    p.push_back(W::ints(3, 3));
    int32_t flags = 0;
    glColor3f(1, 1, 1);
    EXPECT_EQ(agmtz(StreamBuilder().element(153, p).data(), &flags), 0);
    EXPECT_TRUE(matches("array-3x3.png"));
}

// The copies of the array as faces of their own, the middle one of the top row left out: 36 pixels.
TEST_F(LinePictures, AnArrayMissingACopyIsNotTheArrayPicture) {
    StreamBuilder copies;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double x = 8 + 20 * i, y = 8 + 20 * j;
            if (i != 1 || j != 2) addFace(copies, 26, 8, flat3d({x, y, x + 6, y, x + 6, y + 6, x, y + 6}));
        }
    int32_t flags = 0;
    EXPECT_EQ(ajdcrt(copies.data(), copies.size(), &flags), 0);
    EXPECT_FALSE(passesFor("array-3x3.png"));
    // With the ninth copy drawn the picture is the array's.
    StreamBuilder ninth;
    addFace(ninth, 26, 8, flat3d({28, 48, 34, 48, 34, 54, 28, 54}));
    EXPECT_EQ(ajdcrt(ninth.data(), ninth.size(), &flags), 0);
    EXPECT_TRUE(passesFor("array-3x3.png"));
}

}  // namespace linepictures
}  // namespace rendertest
