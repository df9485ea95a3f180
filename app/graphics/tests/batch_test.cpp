// Batched small faces: faces of one normal in brackets, shared vertices of
// faces with vertex normals, exact merging, the split of a concave
// quadrilateral, and the ends of a run.
#include "face_fixture.h"

namespace rendertest {
namespace {

using Batches = Drawers;
using Points = std::vector<std::vector<double>>;

// The distinct vertex numbers of a list of indexed draws.
std::set<double> indicesOf(const std::vector<kvtest::GlCall>& draws) {
    std::set<double> out;
    for (const auto& d : draws)
        for (double i : *arrayOf(d, "indices")) out.insert(i);
    return out;
}

// The brackets and vertices of faces drawn one normal each.
std::vector<std::string> bracketed(const GlRecorder& r) {
    return r.texts({"glBegin", "glEnd", "glNormal3dv", "glVertex3dv"});
}

// Faces of one normal each share a bracket, each normal set inside it:
// nothing between them closes a display list's vertex block.
TEST_F(Batches, TrianglesOfOneNormalEachShareOneBracket) {
    StreamBuilder s;
    s.face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}).face({{0, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    int32_t out = -1;
    GlRecording rec;
    ASSERT_EQ(agpl2pl(s.data(), s.size(), &out), 0);
    EXPECT_EQ(out, s.size());
    EXPECT_THAT(bracketed(*rec), ElementsAre("glBegin(GL_TRIANGLES)", "glNormal3dv(0, 0, 1)", "glVertex3dv(0, 0, 0)",
                                             "glVertex3dv(1, 0, 0)", "glVertex3dv(1, 1, 0)", "glNormal3dv(0, 0, 1)",
                                             "glVertex3dv(0, 0, 0)", "glVertex3dv(1, 1, 0)", "glVertex3dv(0, 1, 0)",
                                             "glEnd()"));
    EXPECT_THAT(rec->texts({"glEnable", "glDisable"}), ElementsAre("glEnable(GL_NORMALIZE)", "glDisable(GL_NORMALIZE)"));
    EXPECT_EQ(rec->count("glDrawElements"), 0);
    EXPECT_TRUE(rec->texts({"glEnableClientState", "glDisableClientState"}).empty());
}

// Point kind 9: one array with normals, all triangles in one draw; equal
// positions with other normals stay apart. Code 25 faces of point kind 8 get
// their stored normal.
TEST_F(Batches, VertexNormalsKeepVerticesApartAndStoredNormalsAreSent) {
    StreamBuilder s;
    addFace(s, 26, 9, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1});
    addFace(s, 26, 9, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1});
    addFace(s, 25, 8, flat3d({5, 5, 6, 5, 5, 6}), {0, 0, 1});
    int32_t out = -1;
    GlRecording rec;
    ASSERT_EQ(agpl2pl(s.data(), s.size(), &out), 0);
    EXPECT_EQ(out, s.size());
    EXPECT_THAT(rec->texts({"glBegin", "glNormal3dv", "glVertexPointer", "glNormalPointer", "glDrawElements"}),
                ElementsAre("glBegin(GL_TRIANGLES)", "glNormal3dv(0, 0, 1)", "glVertexPointer(3, GL_DOUBLE, 48)",
                            "glNormalPointer(GL_DOUBLE, 48)", "glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT)"));
    const auto draws = callsOf(*rec, "glDrawElements");
    // (0,0,0) with two normals stays two vertices, (0,1,0) with one merges: 5.
    EXPECT_EQ(indicesOf({draws[0]}).size(), 5u);
    EXPECT_EQ(*arrayOf(draws[0], "normal"), (Values{0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1}));
}

TEST_F(Batches, AConcaveQuadrilateralSplitsAtItsReflexVertex) {
    StreamBuilder s;
    addFace(s, 26, 8, flat3d({0, 0, 4, 0, 1, 1, 0, 4}));
    s.face({{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {0, 4, 1}});  // convex: one quad
    int32_t out = -1;
    GlRecording rec;
    ASSERT_EQ(agpl2pl(s.data(), s.size(), &out), 0);
    EXPECT_THAT(rec->texts({"glBegin", "glEnd", "glVertex3dv"}),
                ElementsAre("glBegin(GL_TRIANGLES)", "glVertex3dv(1, 1, 0)", "glVertex3dv(0, 4, 0)",
                            "glVertex3dv(0, 0, 0)", "glVertex3dv(1, 1, 0)", "glVertex3dv(0, 0, 0)",
                            "glVertex3dv(4, 0, 0)", "glEnd()", "glBegin(GL_QUADS)", "glVertex3dv(0, 0, 1)",
                            "glVertex3dv(4, 0, 1)", "glVertex3dv(4, 4, 1)", "glVertex3dv(0, 4, 1)", "glEnd()"));
}

// The run ends at a face it does not take, after drawing what came before;
// faces of fewer than 3 distinct vertices are consumed unseen; faces of 5 or
// more are drawn at once, before the batch.
TEST_F(Batches, WhatTheRunTakesAndWhereItEnds) {
    StreamBuilder s;
    s.face({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    s.face({{7, 7, 7}, {7, 7, 7}, {7, 7, 7}, {7, 7, 7}});                       // consumed, not drawn
    s.face({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}});  // tessellated
    const int32_t taken = s.size();
    addFace(s, 26, 14, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
    int32_t out = -1;
    GlRecording rec;
    ASSERT_EQ(agpl2pl(s.data(), s.size(), &out), 0);
    EXPECT_EQ(out, taken);
    const auto texts = rec->texts({"gluEndPolygon", "glBegin"});
    // The pentagon's bracket (opened within gluEndPolygon), then the batch's.
    EXPECT_THAT(texts, ElementsAre("gluEndPolygon()", "glBegin(GL_TRIANGLES)", "glBegin(GL_TRIANGLES)"));
    const auto vertices = rec->texts({"glVertex3dv"});
    ASSERT_EQ(vertices.size(), 12u);
    EXPECT_THAT(std::vector<std::string>(vertices.end() - 3, vertices.end()),
                ElementsAre("glVertex3dv(0, 0, 0)", "glVertex3dv(1, 0, 0)", "glVertex3dv(0, 1, 0)"));
    EXPECT_EQ(rec->count("gluTessVertex"), 5);

    // Nothing it takes: nothing consumed, no GL call.
    GlRecorder::get().start();
    EXPECT_EQ(agpl2pl(s.data() + taken, s.size() - taken, &out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(rec->calls().empty());
}

TEST_F(Batches, WithoutWorkMemoryNothingIsDrawnOrConsumed) {
    StreamBuilder s;
    s.face({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 2, 0}, {0, 2, 0}}).face({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    int32_t out = -1;
    ExhaustedWorkStack full;
    GlRecording rec;
    azerr = 0;
    EXPECT_EQ(agpl2pl(s.data(), s.size(), &out), 10);
    EXPECT_EQ(azerr, 10);
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(rec->calls().empty()) << rec->log();
}

}  // namespace
}  // namespace rendertest
