// Polyfaces of a vertex list (213): solid, wire-frame and point drawing,
// hidden edges, faces of varying size, and the checks of indices and counts.
#include "face_fixture.h"

namespace rendertest {
namespace {

// A polyface: vertex format, vertices (the format's doubles each), g and
// the index cells.
StreamBuilder polyface(int32_t format, const Values& vertices, int32_t g, const std::vector<int32_t>& cells) {
    std::vector<W::Word> payload{W::ints(format, static_cast<int32_t>(vertices.size()))};
    for (double v : vertices) payload.push_back(W::real(v));
    payload.push_back(W::ints(static_cast<int32_t>(cells.size()), g));
    for (size_t i = 0; i < cells.size(); i += 2)
        payload.push_back(W::ints(cells[i], i + 1 < cells.size() ? cells[i + 1] : 0));
    return StreamBuilder().element(213, payload);
}

// Eight points: a square (10,10)-(50,50) at 0-3, its centre at 5, others around.
Values eight() {
    return flat3d({10, 10, 50, 10, 50, 50, 10, 50, 0, 0, 30, 30, 60, 0, 0, 60});
}
// The same vertices with a normal (0, 0, 1) each.
Values eightWithNormals() {
    const Values p = eight();
    Values out;
    for (size_t i = 0; i < p.size(); i += 3) out.insert(out.end(), {p[i], p[i + 1], p[i + 2], 0, 0, 1});
    return out;
}
// A heptagon of vertices 0..6 and the same vertex list.
Values heptagon() {
    Values v;
    for (int i = 0; i < 7; ++i) v.insert(v.end(), {32 + 20 * std::cos(i * 0.8976), 32 + 20 * std::sin(i * 0.8976), 0});
    return v;
}

using Polyfaces = Drawers;

int32_t playPolyfaces(const StreamBuilder& s, int32_t* out, int32_t* flags) {
    return ajdply(s.data(), s.size(), out, flags);
}

// A triangle with the index -5: in line mode the edge from vertex 5 is not
// drawn; the others are.
TEST_F(Polyfaces, AHiddenMarkHidesTheEdgeStartingThere) {
    const StreamBuilder s = polyface(214, eight(), 3, {0, 1, -5});
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3f(1, 1, 1);
    int32_t out = -1, flags = 0;
    {
        GlRecording rec;
        ASSERT_EQ(playPolyfaces(s, &out, &flags), 0);
        EXPECT_EQ(out, s.size());
        EXPECT_THAT(rec->texts({"glBegin", "glEdgeFlag", "glArrayElement", "glEnd"}),
                    ElementsAre("glBegin(GL_TRIANGLES)", "glEdgeFlag(GL_TRUE)", "glArrayElement(0)",
                                "glEdgeFlag(GL_TRUE)", "glArrayElement(1)", "glEdgeFlag(GL_FALSE)", "glArrayElement(5)",
                                "glEnd()", "glEdgeFlag(GL_TRUE)"));
    }
    const kvui::Surface p = picture();
    auto lit = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (p.at(x + dx, kSize - 1 - (y + dy)) & 0xFFFFFF) return true;
        return false;
    };
    EXPECT_TRUE(lit(30, 10));
    EXPECT_TRUE(lit(40, 20));
    EXPECT_FALSE(lit(20, 20));
}

TEST_F(Polyfaces, WireFramesDrawEachEdgeOnce) {
    GraphicsFakes::get().intOptions[17] = 1;
    ajwGlWords().lightingOn = 1;
    const StreamBuilder s = polyface(214, eight(), 3, {0, 1, 2, 0, 2, 3});
    int32_t out = -1, flags = 0;
    GlRecording rec;
    ASSERT_EQ(playPolyfaces(s, &out, &flags), 0);
    EXPECT_THAT(rec->texts({"glDrawElements"}), ElementsAre("glDrawElements(GL_LINES, 10, GL_UNSIGNED_INT)"));
    std::set<std::pair<double, double>> edges;
    const auto draws = callsOf(*rec, "glDrawElements");
    const auto& index = *arrayOf(draws[0], "indices");
    for (size_t i = 0; i + 1 < index.size(); i += 2) edges.insert({index[i], index[i + 1]});
    EXPECT_EQ(edges, (std::set<std::pair<double, double>>{{0, 1}, {1, 2}, {0, 2}, {2, 3}, {0, 3}}));
    EXPECT_THAT(rec->texts({"glDisable", "glEnable"}), ElementsAre("glDisable(GL_LIGHTING)", "glEnable(GL_LIGHTING)"));

    // Faces of varying size leave out the edges starting at a hidden mark.
    GlRecorder::get().start();
    ASSERT_EQ(playPolyfaces(polyface(214, eight(), 0, {-3, 0, -1, 2, 3, 0, 2, 3}), &out, &flags), 0);
    EXPECT_THAT(rec->texts({"glDrawElements"}), ElementsAre("glDrawElements(GL_LINES, 8, GL_UNSIGNED_INT)"));

    // Points: the indices, or each index as an element in one bracket.
    GraphicsFakes::get().intOptions[17] = 2;
    GlRecorder::get().start();
    ASSERT_EQ(playPolyfaces(polyface(214, eight(), 3, {0, 1, -5}), &out, &flags), 0);
    ASSERT_EQ(playPolyfaces(polyface(214, eight(), 0, {3, 0, 1, 2}), &out, &flags), 0);
    EXPECT_THAT(rec->texts({"glDrawElements", "glBegin", "glArrayElement", "glEnd"}),
                ElementsAre("glDrawElements(GL_POINTS, 3, GL_UNSIGNED_INT)", "glBegin(GL_POINTS)",
                            "glArrayElement(0)", "glArrayElement(1)", "glArrayElement(2)", "glEnd()"));
    EXPECT_THAT(*arrayOf(callsOf(*rec, "glDrawElements")[0], "indices"), ElementsAre(0, 1, 5));
}

// Faces of 7 vertices: through the tessellator without vertex normals (with
// the fan's summed normal), as a polygon of their own with them.
TEST_F(Polyfaces, LargerFacesByTheirFormat) {
    std::vector<int32_t> cells{7, 0, 1, 2, 3, 4, 5, 6};
    int32_t out = -1, flags = 0;
    {
        GlRecording rec;
        ASSERT_EQ(playPolyfaces(polyface(214, heptagon(), 0, cells), &out, &flags), 0);
        EXPECT_EQ(rec->count("gluTessVertex"), 7);
        EXPECT_EQ(rec->count("gluNewTess"), 1);
        EXPECT_EQ(rec->count("gluDeleteTess"), 1);
        const auto normal = callsOf(*rec, "glNormal3dv").at(0);
        EXPECT_EQ(normal.args[0], 0);
        EXPECT_GT(normal.args[2], 0);
    }
    Values withNormals;
    const Values h = heptagon();
    for (size_t i = 0; i < h.size(); i += 3) withNormals.insert(withNormals.end(), {h[i], h[i + 1], h[i + 2], 0, 0, 1});
    GlRecording rec;
    ASSERT_EQ(playPolyfaces(polyface(215, withNormals, 0, cells), &out, &flags), 0);
    EXPECT_THAT(rec->texts({"glDrawElements"}), ElementsAre("glDrawElements(GL_POLYGON, 7, GL_UNSIGNED_INT)"));
    EXPECT_EQ(rec->count("gluTessVertex"), 0);
    EXPECT_THAT(rec->texts({"glNormalPointer"}), ElementsAre("glNormalPointer(GL_DOUBLE, 48)"));
}

// Faces of varying size: triangles and quadrilaterals share their brackets
// without vertex normals and go in one draw each with them.
TEST_F(Polyfaces, FacesOfVaryingSize) {
    // Only the face of size -3 hides an edge; a face of 3 reads its marks as plain indices.
    const std::vector<int32_t> cells{3, 0, 1, -5, -3, 1, 2, -5, 4, 0, 1, 2, 3, 3, 2, 3, 5};
    int32_t out = -1, flags = 0;
    {
        GlRecording rec;
        ASSERT_EQ(playPolyfaces(polyface(214, eight(), 0, cells), &out, &flags), 0);
        EXPECT_THAT(rec->texts({"glBegin", "glEnd"}), ElementsAre("glBegin(GL_TRIANGLES)", "glEnd()", "glBegin(GL_QUADS)",
                                                                  "glEnd()", "glBegin(GL_TRIANGLES)", "glEnd()"));
        EXPECT_EQ(rec->count("glNormal3dv"), 4);
        EXPECT_EQ(rec->count("glArrayElement"), 13);
        const auto flagsDrawn = rec->texts({"glEdgeFlag"});
        EXPECT_EQ(std::count(flagsDrawn.begin(), flagsDrawn.end(), "glEdgeFlag(GL_FALSE)"), 1);
        EXPECT_THAT(std::vector<std::string>(flagsDrawn.begin(), flagsDrawn.begin() + 6),
                    ElementsAre("glEdgeFlag(GL_TRUE)", "glEdgeFlag(GL_TRUE)", "glEdgeFlag(GL_TRUE)",
                                "glEdgeFlag(GL_TRUE)", "glEdgeFlag(GL_TRUE)", "glEdgeFlag(GL_FALSE)"));
    }
    // With vertex normals the face of size -3 goes through the tessellator.
    GlRecording rec;
    ASSERT_EQ(playPolyfaces(polyface(215, eightWithNormals(), 0, cells), &out, &flags), 0);
    EXPECT_THAT(rec->texts({"glDrawElements"}), ElementsAre("glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT)",
                                                            "glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT)"));
    EXPECT_EQ(rec->count("gluTessVertex"), 3);
    EXPECT_EQ(rec->count("glNormal3dv"), 3);  // from the vertex callback
}

// Colours and texture coordinates by format; the flag for vertex lists
// with either.
TEST_F(Polyfaces, FormatsWithColoursAndTextureCoordinates) {
    Values coloured;
    const Values p = eight();
    W::Word red;
    const uint8_t rgba[8] = {255, 0, 0, 255, 0, 0, 0, 0};
    std::memcpy(&red, rgba, 8);
    double redWord;
    std::memcpy(&redWord, &red, 8);
    for (size_t i = 0; i < p.size(); i += 3) coloured.insert(coloured.end(), {p[i], p[i + 1], p[i + 2], redWord});
    ajwGlWords().lightingOn = 1;
    struct Case {
        const char* what;
        StreamBuilder s;
        int32_t vertexColours;
        std::vector<std::string> calls;
        int32_t flags;
    };
    Values textured;
    for (size_t i = 0; i < p.size(); i += 3) textured.insert(textured.end(), {p[i], p[i + 1], p[i + 2], 0.5, 0.25});
    const Case cases[] = {
        {"per-vertex colours, unlit", polyface(216, coloured, 4, {0, 1, 2, 3}), 1,
         {"glColorPointer(4, GL_UNSIGNED_BYTE, 32)", "glDisable(GL_LIGHTING)", "glEnable(GL_LIGHTING)"}, 0x200000},
        {"colours not used", polyface(216, coloured, 4, {0, 1, 2, 3}), 0, {}, 0x200000},
        {"texture coordinates", polyface(219, textured, 4, {0, 1, 2, 3}), 1, {"glTexCoordPointer(2, GL_DOUBLE, 40)"},
         0x200000},
        {"points only", polyface(214, p, 4, {0, 1, 2, 3}), 1, {}, 0},
    };
    draw().textureOn = 1;
    for (const Case& c : cases) {
        state().VertexColoursOn = c.vertexColours;
        int32_t out = -1, flags = 0;
        GlRecording rec;
        ASSERT_EQ(playPolyfaces(c.s, &out, &flags), 0) << c.what;
        EXPECT_EQ(rec->texts({"glColorPointer", "glTexCoordPointer", "glDisable", "glEnable"}).size(),
                  c.calls.size() + 2)
            << c.what;  // and GL_NORMALIZE on and off
        for (const auto& call : c.calls) EXPECT_THAT(rec->texts(), Contains(call)) << c.what;
        EXPECT_EQ(flags, c.flags) << c.what;
        EXPECT_EQ(rec->count("glEnableClientState"), rec->count("glDisableClientState")) << c.what;
    }
}

// A run steps into sets and polyhedra; a bad polyface ends it with 2, its
// dump and its own words as out.
TEST_F(Polyfaces, BadPolyfacesAreRefused) {
    StreamBuilder run;
    run.open(39).append(polyface(214, eight(), 3, {0, 1, 2})).close();
    const int32_t polyhedron = run.size();
    run.polyline({{0, 0, 0}, {1, 1, 1}});
    int32_t out = -1, flags = 0;
    ASSERT_EQ(playPolyfaces(run, &out, &flags), 0);
    EXPECT_EQ(out, polyhedron);

    struct Case {
        const char* what;
        StreamBuilder s;
    };
    StreamBuilder unknownFormat;
    {
        std::vector<W::Word> payload = polyface(214, eight(), 3, {0, 1, 2}).words();
        payload[1] = W::ints(220, 24);
        unknownFormat.element(213, std::vector<W::Word>(payload.begin() + 1, payload.end()));
    }
    Values notANumber = eight();
    notANumber[7] = std::nan("");
    const Case cases[] = {
        {"index 9 of 8 vertices", polyface(214, eight(), 3, {0, 1, 9})},
        {"a vertex that is no number", polyface(214, notANumber, 0, {5, 0, 1, 2, 3, 4})},
        {"index -8 of 8 vertices", polyface(214, eight(), 0, {-3, 0, 1, -8})},
        {"a count cell past the record's end", polyface(214, eight(), 0, {9, 0, 1, 2})},
        {"an unknown vertex format", unknownFormat},
    };
    for (const Case& c : cases) {
        kvtest::DebugCapture debug;
        GlRecording rec;
        azerr = 0;
        EXPECT_EQ(playPolyfaces(c.s, &out, &flags), 2) << c.what;
        EXPECT_EQ(azerr, 2) << c.what;
        EXPECT_EQ(out, c.s.size()) << c.what;
        EXPECT_EQ(dumpsIn(debug.text()), 1) << c.what;
        EXPECT_EQ(rec->count("glArrayElement") + rec->count("glDrawElements"), 0) << c.what;
        EXPECT_EQ(rec->count("glEnableClientState"), rec->count("glDisableClientState")) << c.what;
    }
}

}  // namespace
}  // namespace rendertest
