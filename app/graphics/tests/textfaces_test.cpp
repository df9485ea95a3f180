// Filled text from outlines: contour sets and face streams under the
// non-zero rule, and source-text records as strokes or faces.
#include "face_fixture.h"

namespace rendertest {
namespace textfaces {

class TextFaces : public Drawers {
protected:
    int litPixels() {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) n += lit(x, y);
        return n;
    }
    // Both orders start at the same corner; clockwise, as seen from +z, turns the winding from +1
    // to -1.
    static Values square(double x0, double y0, double x1, double y1, bool clockwise = false) {
        Values v{x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0};
        if (clockwise) v = {x0, y0, 0, x0, y1, 0, x1, y1, 0, x1, y0, 0};
        return v;
    }
};

TEST_F(TextFaces, ContoursFillUnderTheNonZeroRule) {
    struct Case {
        const char* what;
        Values points;
        int area;
    };
    Values hole = square(10, 10, 30, 30), inner = square(15, 15, 25, 25, true);
    // Contours lie end to end in one array, and counts tells where each one stops.
    hole.insert(hole.end(), inner.begin(), inner.end());
    Values both = square(10, 10, 30, 30), second = square(20, 20, 40, 40);
    both.insert(both.end(), second.begin(), second.end());
    // The hole leaves 20 x 20 - 10 x 10 = 300 pixels, since its windings cancel to 0. The overlap
    // has winding 2 and stays filled: 400 + 400 - 100 = 700, where an even-odd rule would give
    // 600.
    const Case cases[] = {{"a counter opposite to its outline", hole, 300},
                          {"two overlapping strokes", both, 700}};
    const double normal[3] = {0, 0, 1};
    const int32_t counts[2] = {4, 4};
    for (const Case& c : cases) {
        // Cleared for each case, because litPixels counts the whole picture and would include the
        // previous shape.
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        EXPECT_EQ(ajTextContours(normal, c.points.data(), counts, 2), 0) << c.what;
        EXPECT_NEAR(litPixels(), c.area, 4) << c.what;
    }
}

TEST_F(TextFaces, OutlinesAreDrawnUnlessTheCurveModeIsTwo) {
    const Values points = square(10, 10, 30, 30);
    const double normal[3] = {0, 0, 1};
    const int32_t counts[1] = {4};
    for (int32_t mode : {2, 0}) {
        GraphicsFakes::get().intOptions[2] = mode;
        // A new recording for each mode makes the counts below belong to one call.
        GlRecording rec;
        ajTextContours(normal, points.data(), counts, 1);
        EXPECT_EQ(rec->count("glDrawArrays"), mode == 2 ? 0 : 1) << mode;
        // The fill gets its four corners in both modes; the option decides about the outline
        // alone.
        EXPECT_EQ(rec->count("gluTessVertex"), 4) << mode;
    }
    // The 2D contours always show their outlines.
    const Values flat = {10, 10, 30, 10, 30, 30, 10, 30};
    // The loop ended with mode 0, so 2 is set again: the value that hides the outline of
    // ajTextContours must not hide this one.
    GraphicsFakes::get().intOptions[2] = 2;
    GlRecording rec;
    EXPECT_EQ(ajdplvmojTwin(flat.data(), counts, 1), 0);
    EXPECT_THAT(rec->texts({"glDrawArrays"}), ElementsAre("glDrawArrays(GL_LINE_LOOP, 0, 4)"));
}

TEST_F(TextFaces, FacesOfOneNormalSetItOnce) {
    StreamBuilder s;
    addFace(s, 25, 8, square(0, 0, 10, 10), {0, 0, 1});
    addFace(s, 25, 8, square(20, 0, 30, 10), {0, 0, 1});
    // The corners keep their order and just the normal is turned, so a change of normal is what
    // forces the new call.
    addFace(s, 25, 8, square(40, 0, 50, 10), {0, 0, -1});
    GlRecording rec;
    EXPECT_EQ(ajdplnmoj(s.data(), s.size()), 0);
    EXPECT_EQ(rec->count("gluTessBeginPolygon"), 3);
    // The second face shares the first one's normal and must not set it again. Two calls at most
    // serve three faces.
    EXPECT_LE(rec->count("gluTessNormal"), 2);
    EXPECT_THAT(rec->texts({"gluTessNormal"}), Contains("gluTessNormal(0, 0, -1)"));
}

TEST_F(TextFaces, CoordinatesThatAreNoNumbersNeverReachTheTessellator) {
    // GLU's sweep runs out of its structures on a NaN: such a face ends the
    // stream with 2 after the faces before it, and a contour set draws nothing.
    const double nan = std::nan(""), inf = HUGE_VAL;
    Values bad = square(20, 0, 30, 10);
    // Index 4 is the y of the second corner, as the points are stored in threes.
    bad[4] = nan;
    struct Case {
        const char* what;
        Values points, normal;
    };
    const Case cases[] = {
        {"a coordinate", bad, {0, 0, 1}},
        {"an infinite coordinate", [&] { Values v = square(20, 0, 30, 10); v[6] = -inf; return v; }(), {0, 0, 1}},
        {"the normal", square(20, 0, 30, 10), {0, nan, 1}},
    };
    for (const Case& c : cases) {
        StreamBuilder s;
        // The bad face stands between two good ones: one polygon and four vertices then prove that
        // the first was drawn and that the third was not reached.
        addFace(s, 25, 8, square(0, 0, 10, 10), {0, 0, 1});
        addFace(s, 25, 8, c.points, c.normal);
        addFace(s, 25, 8, square(40, 0, 50, 10), {0, 0, 1});
        GlRecording rec;
        // Cleared so that the 2 checked below must come from this call.
        azerr = 0;
        EXPECT_EQ(ajdplnmoj(s.data(), s.size()), 2) << c.what;
        EXPECT_EQ(azerr, 2) << c.what;
        EXPECT_EQ(rec->count("gluTessBeginPolygon"), 1) << c.what;
        EXPECT_EQ(rec->count("gluTessVertex"), 4) << c.what;
    }
    StreamBuilder flat;
    // In the 2D stream the corners are pairs, so the NaN is the x of the third corner.
    addFace(flat, 10026, 10008, {0, 0, 10, 0, nan, 10, 0, 10});
    {
        GlRecording rec;
        EXPECT_EQ(ajdplvmoj(flat.data(), flat.size()), 2);
        EXPECT_EQ(rec->count("gluTessBeginPolygon"), 0);
    }
    const double up[3] = {0, 0, 1}, lost[3] = {nan, 0, 1};
    const int32_t counts[1] = {4};
    const Values good = square(10, 10, 30, 30);
    const Values flatBad = {10, 10, 30, 10, 30, nan, 10, 30};
    GlRecording rec;
    // Contour sets report 0 even when they draw nothing, unlike the streams above, which return 2.
    EXPECT_EQ(ajTextContours(up, bad.data(), counts, 1), 0);
    EXPECT_EQ(ajTextContours(lost, good.data(), counts, 1), 0);
    EXPECT_EQ(ajdplvmojTwin(flatBad.data(), counts, 1), 0);
    // One recording spans all three calls, so neither a fill nor an outline may come from any of
    // them.
    EXPECT_EQ(rec->count("gluTessBeginPolygon"), 0);
    EXPECT_EQ(rec->count("glDrawArrays"), 0);
}

TEST_F(TextFaces, StrokeTextKeepsTheLineTypeAndClosedStrokesAreSolid) {
    GraphicsFakes::get().lineTypeDefs[2] = {3, 3, 0, 0, 0};
    const float ten = 10, five = 5;
    // These entries are integers that carry the bits of floats, so the bytes are copied; an
    // assignment would convert 10.0f to the integer 10.
    std::memcpy(&GraphicsFakes::get().lineTypeDefs[2][2], &ten, 4);
    std::memcpy(&GraphicsFakes::get().lineTypeDefs[2][3], &five, 4);
    std::memcpy(&GraphicsFakes::get().lineTypeDefs[2][4], &five, 4);
    state().PatternLineSwitch = 1;
    for (int32_t code : {6, 8}) {
        // Set again for each code, so both records start from the patterned type.
        draw().lineType = 2;
        StreamBuilder outline;
        outline.record(code, {0, 0, 0, 25, 0, 0, 25, 25, 0});
        std::vector<W::Word> p;
        for (double v : {1.0, 0.0, 0.0, 0.0, 1.0, 0.0}) p.push_back(W::real(v));
        p.insert(p.end(), outline.words().begin(), outline.words().end());
        const StreamBuilder text = StreamBuilder().element(154, p);
        GlRecording rec;
        EXPECT_EQ(ajdTextFaces(text.data()), 0);
        if (code == 6) {
            EXPECT_THAT(rec->texts({"glBegin"}), Contains("glBegin(GL_LINES)"));  // dashed
        } else {
            // The closed record is one solid loop over its three points, although the pattern is
            // switched on and line type 2 is chosen.
            EXPECT_THAT(rec->texts({"glDrawArrays"}), ElementsAre("glDrawArrays(GL_LINE_LOOP, 0, 3)"));
            EXPECT_THAT(rec->texts({"glLineWidth"}), Contains("glLineWidth(1)"));
        }
        // Drawing solid must not leak into the state: the chosen line type is in force again
        // afterwards.
        EXPECT_EQ(draw().lineType, 2);
    }
}

}  // namespace textfaces
}  // namespace rendertest
