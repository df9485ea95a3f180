// Own drawing of faces with vertex arrays: direct drawing by vertex count,
// the convexity test, and the triangulation of concave faces in fill mode 4
// with edge flags that show only the true boundary.
#include "face_fixture.h"

namespace rendertest {
namespace {

// Fixture that checks the same drawing in two ways: by the recorded GL calls and by the pixels of
// the finished picture.
class OwnDrawing : public Drawers {
protected:
    // A pixel of a picture taken with picture(), in GL coordinates.
    static bool litIn(const kvui::Surface& p, int x, int y) { return (p.at(x, kSize - 1 - y) & 0xFFFFFF) != 0; }
    // Whether a pixel or one of its eight neighbours is lit.
    static bool litNear(const kvui::Surface& p, int x, int y) {
        // A rasterised line may fall one pixel beside its ideal place, so the neighbours count
        // too. Points that must stay dark have to keep clear of other lines by more than that
        // pixel.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (litIn(p, x + dx, y + dy)) return true;
        return false;
    }
    // The mode stays set in the GL state until it is changed, so a test that also checks filled
    // faces has to switch back itself.
    static void lineMode() { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }
    static void white() { glColor3f(1, 1, 1); }
};

// The quad (10,10) (50,10) (20,20) (10,50): reflex at (20,20), so the only
// inner diagonal joins it to (10,10).
StreamBuilder reflexQuad() {
    StreamBuilder s;
    return addFace(s, 26, 8, flat3d({10, 10, 50, 10, 20, 20, 10, 50}));
}

TEST_F(OwnDrawing, AConcaveQuadInFillModeFourIsTwoTrianglesWithTheDiagonalHidden) {
    const StreamBuilder s = reflexQuad();
    // Concave faces are triangulated in this fill mode; the end of the test repeats the call with
    // mode 1 to show the contrast.
    draw().fill[0] = 4;
    white();
    lineMode();
    int32_t out = -1;
    {
        GlRecording rec;
        ASSERT_EQ(ajtria(s.data(), s.size(), &out), 0);
        EXPECT_EQ(out, s.size());
        const auto draws = callsOf(*rec, "glDrawElements");
        // A polygon of 4 vertices gives 4 - 2 = 2 triangles, each drawn by its own call.
        ASSERT_EQ(draws.size(), 2u);
        for (const auto& d : draws) {
            EXPECT_EQ(d.text, "glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT)");
            const auto& index = *arrayOf(d, "indices");
            const auto& flags = *arrayOf(d, "edgeflag");
            for (int k = 0; k < 3; ++k) {
                // A set makes the edge independent of its direction, since the two triangles walk
                // the shared diagonal in opposite ways or start at different corners.
                const std::set<double> edge{index[k], index[(k + 1) % 3]};
                const bool diagonal = edge == std::set<double>{0, 2};
                // Flag k belongs to the edge from vertex k to the next one in the triangle. The
                // edge between vertices 0 and 2 is the inner diagonal and must be 0 in both
                // triangles.
                EXPECT_EQ(flags[k], diagonal ? 0 : 1) << "edge " << index[k] << "-" << index[(k + 1) % 3];
            }
        }
        // The current edge flag has to end as GL_TRUE, or boundary lines drawn later without a
        // flag array could vanish.
        EXPECT_THAT(rec->texts({"glEdgeFlag"}), ElementsAre("glEdgeFlag(GL_TRUE)"));
        EXPECT_EQ(rec->count("glEnableClientState"), rec->count("glDisableClientState"));
    }
    const kvui::Surface p = picture();
    // These are the midpoints of the four sides; (35, 15), for example, lies halfway between (50,
    // 10) and (20, 20).
    for (auto [x, y] : {std::pair{30, 10}, {10, 30}, {35, 15}, {15, 35}}) EXPECT_TRUE(litNear(p, x, y)) << x << "," << y;
    // The samples keep away from (10, 10) and (20, 20), where the true sides meet and light the
    // pixels.
    for (int t : {13, 15, 17}) EXPECT_FALSE(litNear(p, t, t)) << "diagonal at " << t;

    // Outside fill mode 4 the concave face is left to the caller.
    draw().fill[0] = 1;
    GlRecording rec;
    // Leaving a face to the caller is not an error: the status is 0 and out, the number of words
    // drawn, is 0.
    EXPECT_EQ(ajtria(s.data(), s.size(), &out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(rec->count("glDrawElements") + rec->count("glDrawArrays"), 0);
}

// A square with a square hole joined by a bridge walked out and back: in line
// mode the outer boundary and the hole show, the bridge does not; filled,
// the hole stays open.
TEST_F(OwnDrawing, ABridgedHoleShowsItsBoundariesAndNotTheBridge) {
    StreamBuilder s;
    // The outer square runs counter-clockwise and returns to (10, 10), then the bridge leads to
    // (24, 24) and the hole runs clockwise. The closing edge from the last point to the first is
    // the bridge back.
    addFace(s, 26, 8, flat3d({10, 10, 54, 10, 54, 54, 10, 54, 10, 10, 24, 24, 24, 40, 40, 40, 40, 24, 24, 24}));
    draw().fill[0] = 4;
    white();
    lineMode();
    int32_t out = -1;
    ASSERT_EQ(ajtria(s.data(), s.size(), &out), 0);
    EXPECT_EQ(out, s.size());
    kvui::Surface p = picture();
    // The first four points are the midpoints of the outer sides, the other four those of the
    // hole.
    for (auto [x, y] : {std::pair{32, 10}, {54, 32}, {32, 54}, {10, 32}, {24, 32}, {32, 40}, {40, 32}, {32, 24}})
        EXPECT_TRUE(litNear(p, x, y)) << x << "," << y;
    for (int t : {14, 17, 20}) EXPECT_FALSE(litNear(p, t, t)) << "bridge at " << t;

    // The clear removes the line picture; without it the lit lines would remain under the filled
    // one.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(ajtria(s.data(), s.size(), &out), 0);
    p = picture();
    EXPECT_TRUE(litIn(p, 16, 45));
    EXPECT_TRUE(litIn(p, 45, 16));
    // The centre of the hole, which spans 24 to 40 in both directions.
    EXPECT_FALSE(litIn(p, 32, 32));
}

TEST_F(OwnDrawing, DirectDrawingTakesThePrimitiveAndArraysOfTheVertexLayout) {
    struct Case {
        const char* what;
        StreamBuilder face;
        double depth;
        int32_t textureOn;
        std::vector<std::string> calls;
    };
    // The normal is empty by default, so faces built without one rely on the computed normal.
    auto face = [](int32_t code, int32_t kind, const Values& v, const Values& normal = {}) {
        StreamBuilder s;
        return addFace(s, code, kind, v, normal);
    };
    // Strides are in bytes, 8 for each double: 24 is a bare 3D point, 48 a point with normal, 40 a
    // point with two texture numbers and 64 all of them. The stride follows the stored layout even
    // when texture numbers are unused. The face of code 65 is really concave at (1, 1), so drawing
    // it directly as a quad proves that its shape was not examined.
    const Case cases[] = {
        {"triangle, normal computed and made unit", face(26, 8, flat3d({0, 0, 2, 0, 0, 2})), 0, 0,
         {"glNormal3dv(0, 0, 1)", "glVertexPointer(3, GL_DOUBLE, 24)", "glDrawArrays(GL_TRIANGLES, 0, 3)"}},
        {"quad with its stored normal", face(25, 8, flat3d({0, 0, 1, 0, 1, 1, 0, 1}), {0, 0, 1}), 0, 0,
         {"glNormal3dv(0, 0, 1)", "glVertexPointer(3, GL_DOUBLE, 24)", "glDrawArrays(GL_QUADS, 0, 4)"}},
        {"convex pentagon with a straight corner", face(26, 8, flat3d({0, 0, 1, 0, 2, 0, 2, 2, 0, 2})), 0, 0,
         {"glNormal3dv(0, 0, 1)", "glVertexPointer(3, GL_DOUBLE, 24)", "glDrawArrays(GL_POLYGON, 0, 5)"}},
        {"convex face of code 65 is not tested", face(65, 8, flat3d({0, 0, 4, 0, 1, 1, 0, 4}), {0, 0, 1}), 0, 0,
         {"glNormal3dv(0, 0, 1)", "glVertexPointer(3, GL_DOUBLE, 24)", "glDrawArrays(GL_QUADS, 0, 4)"}},
        {"vertex normals", face(26, 9, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1}), 0, 0,
         {"glNormalPointer(GL_DOUBLE, 48)", "glVertexPointer(3, GL_DOUBLE, 48)", "glDrawArrays(GL_TRIANGLES, 0, 3)"}},
        {"texture coordinates", face(26, 14, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}), 0, 1,
         {"glNormal3dv(0, 0, 1)", "glTexCoordPointer(2, GL_DOUBLE, 40)", "glVertexPointer(3, GL_DOUBLE, 40)",
          "glDrawArrays(GL_TRIANGLES, 0, 3)"}},
        {"texture coordinates unused while texturing is off", face(26, 14, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}),
         0, 0, {"glNormal3dv(0, 0, 1)", "glVertexPointer(3, GL_DOUBLE, 40)", "glDrawArrays(GL_TRIANGLES, 0, 3)"}},
        {"normals and texture coordinates",
         face(26, 15, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1}), 0, 1,
         {"glNormalPointer(GL_DOUBLE, 64)", "glTexCoordPointer(2, GL_DOUBLE, 64)", "glVertexPointer(3, GL_DOUBLE, 64)",
          "glDrawArrays(GL_TRIANGLES, 0, 3)"}},
        {"2D at depth 0", face(10026, 10008, {0, 0, 1, 0, 0, 1}), 0, 0,
         {"glVertexPointer(2, GL_DOUBLE, 16)", "glDrawArrays(GL_TRIANGLES, 0, 3)"}},
        {"2D at a depth", face(10026, 10008, {0, 0, 1, 0, 0, 1}), 0.5, 0,
         {"glVertexPointer(3, GL_DOUBLE, 24)", "glDrawArrays(GL_TRIANGLES, 0, 3)"}},
        {"2D with texture coordinates", face(10026, 10014, {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1}), 0, 1,
         {"glTexCoordPointer(2, GL_DOUBLE, 32)", "glVertexPointer(2, GL_DOUBLE, 32)", "glDrawArrays(GL_TRIANGLES, 0, 3)"}},
    };
    for (const Case& c : cases) {
        // Depth and texturing are set for each case, so no case inherits them from the one before.
        ajwSetDrawDepth(c.depth);
        draw().textureOn = c.textureOn;
        int32_t code = 0;
        // The first 4 bytes of a stream hold the element code, which decides between the 2D and
        // the 3D routine.
        std::memcpy(&code, c.face.data(), 4);
        int32_t out = -1;
        GlRecording rec;
        const int32_t status = code == 10026 ? ajtria2(c.face.data(), c.face.size(), &out)
                                             : ajtria(c.face.data(), c.face.size(), &out);
        EXPECT_EQ(status, 0) << c.what;
        EXPECT_EQ(out, c.face.size()) << c.what;
        // The texts are compared in call order: normal and array pointers must be set before the
        // draw that uses them.
        EXPECT_EQ(rec->texts({"glNormal3dv", "glNormalPointer", "glTexCoordPointer", "glVertexPointer", "glDrawArrays"}),
                  c.calls)
            << c.what;
        // At a depth other than 0 the 2D points are drawn as 3D points with the depth as z, which
        // is why the stride grows from 16 to 24.
        if (c.depth != 0) {
            const auto drawn = drawnPoints(callsOf(*rec, "glDrawArrays").at(0));
            EXPECT_THAT(drawn, ElementsAre(ElementsAre(0, 0, 0.5), ElementsAre(1, 0, 0.5), ElementsAre(0, 1, 0.5)));
        }
        EXPECT_EQ(rec->count("glEnableClientState"), rec->count("glDisableClientState")) << c.what;
    }
}

// A run: arrays switched on once; it ends at the first face left to the
// caller (fewer than 3 distinct vertices, a circle, a concave face outside
// fill mode 4) or at a non-face, out counting the words drawn.
TEST_F(OwnDrawing, TheRunEndsAtTheFirstFaceLeftToTheCaller) {
    StreamBuilder two;
    // Both faces are drawable, so every tail below is met in the middle of a run and not at its
    // start.
    two.face({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).face({{2, 0, 0}, {3, 0, 0}, {2, 1, 0}});
    struct Case {
        const char* what;
        StreamBuilder tail;
    };
    StreamBuilder equal, circle, cw2dOnly;
    equal.face({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}});
    addFace(circle, 26, 10, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0});
    const Case cases[] = {
        {"vertices all equal to the first", equal},
        {"a circle face", circle},
        {"a concave face outside fill mode 4", reflexQuad()},
        {"a line", StreamBuilder().polyline({{0, 0, 0}, {1, 1, 1}})},
    };
    for (const Case& c : cases) {
        StreamBuilder s = two;
        s.append(c.tail);
        int32_t out = -1;
        GlRecording rec;
        EXPECT_EQ(ajtria(s.data(), s.size(), &out), 0) << c.what;
        // out stops exactly behind the second face, so the caller can continue with the tail.
        EXPECT_EQ(out, two.size()) << c.what;
        EXPECT_EQ(rec->count("glDrawArrays"), 2) << c.what;
        // Two faces are drawn but the array is enabled and disabled once: the state is held for
        // the run and still released when it ends early.
        EXPECT_THAT(rec->texts({"glEnableClientState"}), ElementsAre("glEnableClientState(GL_VERTEX_ARRAY)")) << c.what;
        EXPECT_THAT(rec->texts({"glDisableClientState"}), ElementsAre("glDisableClientState(GL_VERTEX_ARRAY)")) << c.what;
    }
    // A point kind outside the table is an error; out is not written.
    StreamBuilder bad = two;
    addFace(bad, 26, 7, flat3d({0, 0, 1, 0, 0, 1}));
    int32_t out = -1;
    // Cleared first, so that the 3 checked below comes from this call.
    azerr = 0;
    EXPECT_EQ(ajtria(bad.data(), bad.size(), &out), 3);
    EXPECT_EQ(azerr, 3);
    // This holds although two good faces came first, so out says nothing about progress after an
    // error.
    EXPECT_EQ(out, -1);
}

// 2D convexity is counter-clockwise only; a face with text outlines gets its
// line loop too; a large face at a depth takes work memory, and without it
// the run ends before the face.
TEST_F(OwnDrawing, TwoDimensionalFaces) {
    StreamBuilder cw;
    // The corners (0,0), (0,1), (1,1), (1,0) run clockwise. The square is convex, yet it is
    // treated like a concave face: left alone in mode 1, cut into two triangles in mode 4.
    addFace2d(cw, {0, 0, 0, 1, 1, 1, 1, 0});
    int32_t out = -1;
    EXPECT_EQ(ajtria2(cw.data(), cw.size(), &out), 0);
    EXPECT_EQ(out, 0);
    draw().fill[0] = 4;
    {
        GlRecording rec;
        EXPECT_EQ(ajtria2(cw.data(), cw.size(), &out), 0);
        EXPECT_EQ(out, cw.size());
        EXPECT_EQ(rec->count("glDrawElements"), 2);
    }
    // Back to mode 1, so that the following faces test direct drawing.
    draw().fill[0] = 1;

    state().TextFaceMode = 1;
    StreamBuilder ccw;
    addFace2d(ccw, {0, 0, 1, 0, 1, 1, 0, 1});
    {
        GlRecording rec;
        EXPECT_EQ(ajtria2(ccw.data(), ccw.size(), &out), 0);
        // The loop comes after the filled quad and uses the same 4 vertices.
        EXPECT_THAT(rec->texts({"glDrawArrays"}),
                    ElementsAre("glDrawArrays(GL_QUADS, 0, 4)", "glDrawArrays(GL_LINE_LOOP, 0, 4)"));
    }
    state().TextFaceMode = 0;

    Values circle;
    // 30 steps of 0.2094 make 6.282, just short of a full turn, so the last vertex does not
    // coincide with the first and the face stays convex.
    for (int i = 0; i < 30; ++i) circle.insert(circle.end(), {std::cos(i * 0.2094), std::sin(i * 0.2094)});
    StreamBuilder big;
    addFace2d(big, circle);
    ajwSetDrawDepth(0.25);
    {
        GlRecording rec;
        EXPECT_EQ(ajtria2(big.data(), big.size(), &out), 0);
        EXPECT_EQ(out, big.size());
        const auto drawn = drawnPoints(callsOf(*rec, "glDrawArrays").at(0));
        ASSERT_EQ(drawn.size(), 30u);
        // Checking the last vertex shows that the whole copy was given the depth, not just its
        // beginning.
        EXPECT_EQ(drawn[29][2], 0.25);
    }
    // Keeps the work stack used up from here on, so the copy of the 30 points cannot be made.
    ExhaustedWorkStack full;
    GlRecording rec;
    EXPECT_EQ(ajtria2(big.data(), big.size(), &out), 0);
    // Lack of memory is handled like a face left to the caller: status 0, no words counted and
    // nothing drawn.
    EXPECT_EQ(out, 0);
    EXPECT_EQ(rec->count("glDrawArrays"), 0);
}

}  // namespace
}  // namespace rendertest
