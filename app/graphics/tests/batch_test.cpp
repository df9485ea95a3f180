// Batched small faces: shared-vertex pools, exact merging, the split of a
// concave quadrilateral, and the ends of a run.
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

TEST_F(Batches, TrianglesSharingAnEdgeShareTheirVertices) {
    StreamBuilder s;
    s.face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}).face({{0, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    int32_t out = -1;
    GlRecording rec;
    ASSERT_EQ(agpl2pl(s.data(), s.size(), &out), 0);
    EXPECT_EQ(out, s.size());
    EXPECT_THAT(rec->texts({"glVertexPointer", "glNormal3dv", "glDrawElements"}),
                ElementsAre("glVertexPointer(3, GL_DOUBLE, 0)", "glNormal3dv(0, 0, 1)",
                            "glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT)", "glNormal3dv(0, 0, 1)",
                            "glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT)"));
    const auto draws = callsOf(*rec, "glDrawElements");
    EXPECT_EQ(indicesOf(draws), (std::set<double>{0, 1, 2, 3}));
    EXPECT_THAT(drawnPoints(draws[0]), ElementsAre(ElementsAre(0, 0, 0), ElementsAre(1, 0, 0), ElementsAre(1, 1, 0)));
    EXPECT_THAT(drawnPoints(draws[1]), ElementsAre(ElementsAre(0, 0, 0), ElementsAre(1, 1, 0), ElementsAre(0, 1, 0)));
    EXPECT_THAT(rec->texts({"glEnable", "glDisable"}), ElementsAre("glEnable(GL_NORMALIZE)", "glDisable(GL_NORMALIZE)"));
    EXPECT_THAT(rec->texts({"glDisableClientState"}), ElementsAre("glDisableClientState(GL_VERTEX_ARRAY)"));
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
    EXPECT_THAT(rec->texts({"glNormal3dv", "glVertexPointer", "glNormalPointer", "glDrawElements"}),
                ElementsAre("glVertexPointer(3, GL_DOUBLE, 0)", "glNormal3dv(0, 0, 1)",
                            "glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT)", "glVertexPointer(3, GL_DOUBLE, 48)",
                            "glNormalPointer(GL_DOUBLE, 48)", "glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT)"));
    const auto draws = callsOf(*rec, "glDrawElements");
    // (0,0,0) with two normals stays two vertices, (0,1,0) with one merges: 5.
    EXPECT_EQ(indicesOf({draws[1]}).size(), 5u);
    EXPECT_EQ(*arrayOf(draws[1], "normal"), (Values{0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1}));
}

TEST_F(Batches, AConcaveQuadrilateralSplitsAtItsReflexVertex) {
    StreamBuilder s;
    addFace(s, 26, 8, flat3d({0, 0, 4, 0, 1, 1, 0, 4}));
    s.face({{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {0, 4, 1}});  // convex: one quad
    int32_t out = -1;
    GlRecording rec;
    ASSERT_EQ(agpl2pl(s.data(), s.size(), &out), 0);
    const auto draws = callsOf(*rec, "glDrawElements");
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_THAT(drawnPoints(draws[0]), ElementsAre(ElementsAre(1, 1, 0), ElementsAre(0, 4, 0), ElementsAre(0, 0, 0)));
    EXPECT_THAT(drawnPoints(draws[1]), ElementsAre(ElementsAre(1, 1, 0), ElementsAre(0, 0, 0), ElementsAre(4, 0, 0)));
    EXPECT_EQ(draws[2].text, "glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT)");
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
    const auto texts = rec->texts({"gluEndPolygon", "glDrawElements"});
    EXPECT_THAT(texts, ElementsAre("gluEndPolygon()", "glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT)"));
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
