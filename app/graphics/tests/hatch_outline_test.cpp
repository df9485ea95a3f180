// A line hatching without a family of lines (no pattern chosen) shows its
// boundary; one with a family shows only its lines.
#include <algorithm>

#include "face_fixture.h"

namespace rendertest {
namespace hatchoutline {

constexpr double kCorners[] = {0, 0, 10, 0, 10, 10, 0, 10};

// One solid family of horizontal lines 2 apart.
void family(std::vector<W::Word>& p)
{
    for (double v : {0.0, 0.0, 1.0, 0.0, 2.0}) p.push_back(W::real(v));
    p.push_back(W::floats(0));
    p.push_back(W::ints(0, 1));
    p.push_back(W::ints(0, 0));
}

// The 3D form (130): the closed polyline of the square [0, 10]^2 at z 0 in
// a face with its normal, the frame, the scales.
StreamBuilder hatching3d(bool withFamily)
{
    std::vector<W::Word> p{W::ints(0, 0), W::ints(25, 1 + 12 + 3), W::ints(8, 12)};
    for (size_t i = 0; i < 8; i += 2)
        for (double v : {kCorners[i], kCorners[i + 1], 0.0}) p.push_back(W::real(v));
    for (double v : {0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0}) p.push_back(W::real(v));
    p.push_back(W::floats(1, 1));
    if (withFamily) family(p);
    return StreamBuilder().element(130, p);
}

// The 2D form (10130) of the same square, its polyline alone or in a face
// (10026) as the hatching command writes it.
StreamBuilder hatching2d(bool withFamily, bool inFace)
{
    std::vector<W::Word> p{W::ints(0, 0)};
    if (inFace) p.push_back(W::ints(10026, 9));
    p.push_back(W::ints(10008, 8));
    for (double v : kCorners) p.push_back(W::real(v));
    for (double v : {0.0, 0.0, 1.0, 0.0}) p.push_back(W::real(v));
    p.push_back(W::floats(1, 1));
    if (withFamily) family(p);
    return StreamBuilder().element(10130, p);
}

class HatchOutline : public Renderer {
protected:
    void SetUp() override
    {
        Renderer::SetUp();
        draw().lineType = 1;
    }
    // How many line loops were drawn (one by one or from a vertex array).
    static int lineLoops(const GlRecording& rec)
    {
        int n = 0;
        for (const std::string& t : rec->texts({"glBegin", "glDrawArrays"}))
            n += t == "glBegin(GL_LINE_LOOP)" || t == "glDrawArrays(GL_LINE_LOOP, 0, 4)";
        return n;
    }
    // The (x, y) of every vertex sent one by one, in order.
    static std::vector<std::array<double, 2>> vertices()
    {
        std::vector<std::array<double, 2>> out;
        for (const auto& c : GlRecorder::get().calls())
            if (c.name == "glVertex2d" || c.name == "glVertex3d") out.push_back({c.args[0], c.args[1]});
        return out;
    }
};

// The boundary goes out as one closed polyline (a line loop of its four
// corners), and no hatch line.
TEST_F(HatchOutline, WithoutAFamilyTheBoundaryIsDrawn)
{
    const std::pair<const char*, StreamBuilder> cases[] = {
        {"130, a face with its normal", hatching3d(false)},
        {"10130, a polyline", hatching2d(false, false)},
        {"10130, a face", hatching2d(false, true)},
    };
    for (const auto& [what, stream] : cases) {
        SCOPED_TRACE(what);
        GlRecording rec;
        ASSERT_EQ(play(stream).status, 0);
        EXPECT_EQ(lineLoops(rec), 1) << rec->log();
        const auto begins = rec->texts({"glBegin"});
        EXPECT_EQ(std::count(begins.begin(), begins.end(), "glBegin(GL_LINES)"), 0) << "no hatch lines";
    }
}

// With a family the lines alone are drawn: y 1, 3, ..., 9 from x 0 to 10.
TEST_F(HatchOutline, WithAFamilyOnlyTheLinesAreDrawn)
{
    const std::pair<const char*, StreamBuilder> cases[] = {
        {"130", hatching3d(true)},
        {"10130", hatching2d(true, false)},
        {"10130, a face", hatching2d(true, true)},
    };
    for (const auto& [what, stream] : cases) {
        SCOPED_TRACE(what);
        GlRecording rec;
        ASSERT_EQ(play(stream).status, 0);
        EXPECT_EQ(lineLoops(rec), 0) << "no boundary over the lines\n" << rec->log();
        const auto v = vertices();
        EXPECT_EQ(v.size(), 10u) << rec->log();
        for (const auto& p : v) EXPECT_TRUE(p[0] == 0 || p[0] == 10) << p[0] << ", " << p[1];
    }
}

}  // namespace hatchoutline
}  // namespace rendertest
