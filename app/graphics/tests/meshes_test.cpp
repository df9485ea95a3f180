// Grid meshes: codes 53 and 54 (ajdmsh) and code 64 (ajdmeshvt).
#include "graphics/playerhooks.h"
#include "graphics/agoptions.h"
#include "face_fixture.h"
#include "hlwaz/lateentry.h"

namespace rendertest {
namespace {

using ::testing::AnyOf;
using ::testing::Each;

// A code-53 mesh of m rows of n points (x = column, y = row, z = 0).
StreamBuilder mesh53(int32_t m, int32_t n, int32_t a = 0, int32_t b = 0) {
    // Two words of integer pairs come before the points, so a 2 x 2 mesh has 2 + 12 = 14 payload
    // words, or 15 with the header.
    std::vector<W::Word> payload{W::ints(m, n), W::ints(a, b)};
    for (int32_t r = 0; r < m; ++r)
        for (int32_t c = 0; c < n; ++c)
            for (double v : {double(c), double(r), 0.0}) payload.push_back(W::real(v));
    return StreamBuilder().element(53, payload);
}

// A code-54 mesh with f = 3 (points) or 6 (points and normals).
StreamBuilder mesh54(int32_t m, int32_t n, int32_t f) {
    // The record doesn't store f. A reader can only get it from the word count: 3 x 2 vertices
    // with 36 doubles after the size word make 6 a vertex.
    std::vector<W::Word> payload{W::ints(m, n)};
    for (int32_t r = 0; r < m; ++r)
        for (int32_t c = 0; c < n; ++c) {
            for (double v : {double(c), double(r), 0.0}) payload.push_back(W::real(v));
            if (f == 6)
                for (double v : {0.0, 0.0, 1.0}) payload.push_back(W::real(v));
        }
    return StreamBuilder().element(54, payload);
}

// A code-64 mesh; flags 1 normals, 2 texture coordinates, 4 colours (8: four components).
StreamBuilder mesh64(int32_t m, int32_t n, int32_t flags) {
    std::vector<W::Word> payload{W::ints(m, n), W::ints(flags)};
    const int32_t k = m * n;
    for (int32_t r = 0; r < m; ++r)
        for (int32_t c = 0; c < n; ++c)
            for (double v : {double(c), double(r), 0.0}) payload.push_back(W::real(v));
    if (flags & 1)
        for (int32_t i = 0; i < 3 * k; ++i) payload.push_back(W::real(i % 3 == 2 ? 1 : 0));
    if (flags & 2)
        for (int32_t i = 0; i < 2 * k; ++i) payload.push_back(W::real(0.5));
    if (flags & 4) {
        const int32_t floats = (flags & 8 ? 4 : 3) * k;
        // Two floats share a word, and an odd total is padded with 0: 3 x 3 vertices of three
        // components give 27 floats in 14 words.
        for (int32_t i = 0; i < floats; i += 2) payload.push_back(W::floats(1.0f, i + 1 < floats ? 0.5f : 0.0f));
    }
    return StreamBuilder().element(64, payload);
}

// Swaps the normal builder for one that notes the grid size it was asked for and writes
// predictable normals, so a test can check both the requests and the arrays drawn from them.
class Meshes : public Drawers {
protected:
    void SetUp() override {
        Drawers::SetUp();
        // The list is static and outlives each fixture object, so entries of an earlier test would
        // otherwise still be in it.
        normalsAsked.clear();
        // Starting from the hooks in force means that only agmeshv is replaced.
        kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
        // Normals tilted by the column, so that smooth strips can be told apart.
        s.agmeshv = [](const double*, int32_t m, int32_t n, double* normals) {
            normalsAsked.push_back({m, n});
            for (int32_t k = 0; k < m * n; ++k) {
                // Column c = k % n gets the normal (0.1 c, 0, 1), so column 1 of any grid reads
                // (0.1, 0, 1).
                normals[3 * k] = 0.1 * (k % n), normals[3 * k + 1] = 0, normals[3 * k + 2] = 1;
            }
        };
        kv::graphics::setPlayerDrawHooks(&s);
    }
    // Static because the hook is a lambda without captures and can't reach a fixture object.
    static inline std::vector<std::pair<int32_t, int32_t>> normalsAsked;
};

TEST_F(Meshes, AFlatMeshIsTwoTrianglesACellEachWithItsNormal) {
    const StreamBuilder s = mesh53(2, 2);
    GlRecording rec;
    ASSERT_EQ(ajdmsh(s.data()), 0);
    EXPECT_THAT(rec->texts({"glEnable", "glNormal3dv", "glDrawElements", "glDisable"}),
                ElementsAre("glEnable(GL_NORMALIZE)", "glNormal3dv(0, 0, 1)",
                            "glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT)", "glNormal3dv(0, 0, 1)",
                            "glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT)", "glDisable(GL_NORMALIZE)"));
    const auto draws = callsOf(*rec, "glDrawElements");
    // The cell is cut along the diagonal from (1, 0) to (0, 1). Both triangles run
    // counterclockwise seen from +z, which is why both normals are (0, 0, 1).
    EXPECT_THAT(drawnPoints(draws[0]), ElementsAre(ElementsAre(0, 0, 0), ElementsAre(1, 0, 0), ElementsAre(0, 1, 0)));
    EXPECT_THAT(drawnPoints(draws[1]), ElementsAre(ElementsAre(0, 1, 0), ElementsAre(1, 0, 0), ElementsAre(1, 1, 0)));
    EXPECT_EQ(rec->count("glEnableClientState"), rec->count("glDisableClientState"));
}

TEST_F(Meshes, SmoothMeshesTakeTheirNormalsFromTheNormalBuilder) {
    struct Case {
        const char* what;
        int32_t a, b;
        // Neighbouring strips ask for normals separately unless the whole grid is built at once: 4
        // columns make three 3 x 2 grids, 3 rows make two 2 x 4 grids.
        std::vector<std::pair<int32_t, int32_t>> grids;  // the grids normals were built for
        std::vector<std::string> draws;
    };
    // A strip takes two indices for each step along it: 2 x 3 rows is 6, 2 x 4 columns is 8.
    const std::string strip3 = "glDrawElements(GL_TRIANGLE_STRIP, 6, GL_UNSIGNED_INT)",
                      strip4 = "glDrawElements(GL_TRIANGLE_STRIP, 8, GL_UNSIGNED_INT)";
    // A mesh of 3 rows of 4 points.
    const Case cases[] = {
        {"column pairs", 1, 0, {{3, 2}, {3, 2}, {3, 2}}, {strip3, strip3, strip3}},
        {"the whole grid, strips along the rows", 1, 1, {{3, 4}}, {strip4, strip4}},
        {"row pairs", 0, 1, {{2, 4}, {2, 4}}, {strip4, strip4}},
        {"no such variant", 2, 0, {}, {}},
    };
    // The smooth variants need this option; with it at 0 the a and b words no longer matter, as
    // the end of the test shows.
    GraphicsFakes::get().intOptions[6] = 1;
    for (const Case& c : cases) {
        normalsAsked.clear();
        const StreamBuilder s = mesh53(3, 4, c.a, c.b);
        GlRecording rec;
        // An unknown variant is no error: it returns 0 and draws nothing.
        EXPECT_EQ(ajdmsh(s.data()), 0) << c.what;
        EXPECT_EQ(normalsAsked, c.grids) << c.what;
        EXPECT_EQ(rec->texts({"glDrawElements"}), c.draws) << c.what;
        // Smooth normals come through the normal array, so no single normal may be sent.
        EXPECT_EQ(rec->count("glNormal3dv"), 0) << c.what;
        EXPECT_EQ(rec->count("glEnableClientState"), rec->count("glDisableClientState")) << c.what;
    }
    // The first strip of the column pairs runs up the first two columns.
    GlRecording rec;
    ajdmsh(mesh53(3, 4, 1, 0).data());
    const auto first = callsOf(*rec, "glDrawElements").at(0);
    EXPECT_THAT(drawnPoints(first), ElementsAre(ElementsAre(0, 0, 0), ElementsAre(1, 0, 0), ElementsAre(0, 1, 0),
                                                ElementsAre(1, 1, 0), ElementsAre(0, 2, 0), ElementsAre(1, 2, 0)));
    // The strip alternates between columns 0 and 1, so the x of the normals alternates between 0
    // and 0.1.
    EXPECT_THAT(*arrayOf(first, "normal"), ElementsAre(0, 0, 1, 0.1, 0, 1, 0, 0, 1, 0.1, 0, 1, 0, 0, 1, 0.1, 0, 1));
    // Without option 6 the same mesh is flat.
    GraphicsFakes::get().intOptions[6] = 0;
    GlRecorder::get().start();
    ajdmsh(mesh53(3, 4, 1, 1).data());
    // 2 x 3 cells of two triangles each, with one normal a triangle, make 12.
    EXPECT_EQ(rec->count("glNormal3dv"), 12);
}

// Textured meshes: projection variant 0 unrolls the grid along its first
// row and column, another variant projects it on the texture frame;
// automatic coordinates are off for the draw and given back.
TEST_F(Meshes, TexturedMeshesUnrollOrProjectByTheVariant) {
    // The texture state is shared beyond this test, so it is kept here and put back at the end.
    const AgTextureState saved = TextureMapState;
    TextureMapState.uScale = 2;
    TextureMapState.vScale = 4;
    // The first three numbers are the origin (1, 1, 0), followed by the x, y and z axes. An origin
    // away from 0 makes a dropped offset show up in the coordinates.
    const double frame[12] = {1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(TextureMapState.frame, frame, sizeof frame);
    draw().textureOn = 1;
    // Automatic coordinates must count as on beforehand, or there would be nothing to switch off
    // and give back around the draw.
    state().TexGenState = 1;
    TextureMapState.variant = 1;
    {
        GlRecording rec;
        ASSERT_EQ(ajdmsh(mesh53(2, 3).data()), 0);
        EXPECT_THAT(rec->texts({"glEnable", "glDisable", "glTexCoordPointer"}),
                    ElementsAre("glDisable(GL_TEXTURE_GEN_S)", "glDisable(GL_TEXTURE_GEN_T)",
                                "glTexCoordPointer(2, GL_DOUBLE, 0)", "glEnable(GL_NORMALIZE)",
                                "glDisable(GL_NORMALIZE)", "glEnable(GL_TEXTURE_GEN_S)", "glEnable(GL_TEXTURE_GEN_T)"));
        // Vertices (0,0), (1,0), (0,1) of the first triangle: ((x - 1) / 2, (y - 1) / 4).
        EXPECT_THAT(*arrayOf(callsOf(*rec, "glDrawElements").at(0), "texcoord"),
                    ElementsAre(-0.5, -0.25, 0, -0.25, -0.5, 0));
    }
    // The draw switches generation off only in GL for its own length; the state word must read the
    // same afterwards.
    EXPECT_EQ(state().TexGenState, 1);
    TextureMapState.variant = 0;
    {
        GlRecording rec;
        ASSERT_EQ(ajdmsh(mesh53(2, 3).data()), 0);
        // Unrolled: u = x / 2 + 1 / 4, v = y / 4 - 1 / 2 from the frame's offsets.
        EXPECT_THAT(*arrayOf(callsOf(*rec, "glDrawElements").at(0), "texcoord"),
                    ElementsAre(0.25, -0.5, 0.75, -0.5, 0.25, -0.25));
    }
    TextureMapState = saved;
}

TEST_F(Meshes, MeshesWithVectorsDrawStripsOverTheirVertices) {
    {
        GlRecording rec;
        // Six doubles a vertex make a stride of 6 x 8 = 48 bytes, and 3 rows make two strips of 2
        // x 2 indices.
        ASSERT_EQ(ajdmsh(mesh54(3, 2, 6).data()), 0);
        EXPECT_THAT(rec->texts({"glVertexPointer", "glNormalPointer", "glDrawElements"}),
                    ElementsAre("glVertexPointer(3, GL_DOUBLE, 48)", "glNormalPointer(GL_DOUBLE, 48)",
                                "glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_INT)",
                                "glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_INT)"));
        // Indices alternate between the two rows of a strip: 0 and 2 are column 0 of rows 0 and 1,
        // 1 and 3 are column 1.
        EXPECT_THAT(*arrayOf(callsOf(*rec, "glDrawElements").at(0), "indices"), ElementsAre(0, 2, 1, 3));
    }
    GlRecording rec;
    ASSERT_EQ(ajdmsh(mesh54(3, 2, 3).data()), 0);
    // With three doubles a vertex the stride falls to 24 bytes and no normal pointer may be set.
    EXPECT_THAT(rec->texts({"glVertexPointer", "glNormalPointer"}), ElementsAre("glVertexPointer(3, GL_DOUBLE, 24)"));
    EXPECT_THAT(rec->texts({"glEnableClientState"}), ElementsAre("glEnableClientState(GL_VERTEX_ARRAY)"));
}

// Sizes that do not match the words are refused before anything is read.
TEST_F(Meshes, MeshesWhoseSizesDoNotMatchTheirWordsAreRefused) {
    // Only the size word is changed. The rest of the payload is passed on as it was, so the word
    // count still fits the old m and n.
    auto resized = [](StreamBuilder s, int32_t m, int32_t n) {
        std::vector<W::Word> words = s.words();
        words[1] = W::ints(m, n);
        StreamBuilder out;
        int32_t head[2];
        std::memcpy(head, &words[0], 8);
        return out.element(head[0], std::vector<W::Word>(words.begin() + 1, words.end()));
    };
    struct Case {
        const char* what;
        StreamBuilder mesh;
    };
    // For example, 53 resized to 3 x 2 would need 2 + 18 payload words but has 14, and 54 resized
    // to 2 x 3 spreads its 24 doubles over 6 vertices, 4 each.
    const Case cases[] = {
        {"53 with m x n = 0", resized(mesh53(2, 2), 0, 2)},
        {"53 with more points than words", resized(mesh53(2, 2), 3, 2)},
        {"54 whose words are no multiple of m x n", resized(mesh54(2, 2, 3), 3, 1)},
        {"54 with 4 doubles a vertex", resized(mesh54(2, 2, 6), 2, 3)},
        {"64 with negative rows", resized(mesh64(2, 2, 1), -2, 2)},
        {"64 with colours past its end", resized(mesh64(2, 2, 5), 2, 3)},
    };
    for (const Case& c : cases) {
        kvtest::DebugCapture debug;
        GlRecording rec;
        // Cleared for each case, or the 2 left by one refusal would satisfy the check of the next.
        azerr = 0;
        int32_t code = 0;
        // The element code is the first four bytes of the header word; it decides which entry
        // point gets the mesh.
        std::memcpy(&code, c.mesh.data(), 4);
        EXPECT_EQ(code == 64 ? ajdmeshvtEntry(c.mesh.data()) : ajdmsh(c.mesh.data()), 2) << c.what;
        EXPECT_EQ(azerr, 2) << c.what;
        EXPECT_EQ(dumpsIn(debug.text()), 1) << c.what;
        EXPECT_EQ(rec->count("glDrawElements") + rec->count("glDrawArrays"), 0) << c.what;
    }
}

TEST_F(Meshes, VertexArrayMeshesByFillModeAndWireOption) {
    struct Case {
        const char* what;
        // The wire value goes to option 17: 0 draws filled, 1 draws lines and 2 draws points.
        int32_t flags, fill, wire;
        std::vector<std::string> draws;
    };
    const Case cases[] = {
        {"normals in fill mode 4: one quad draw", 1, 4, 0, {"glDrawElements(GL_QUADS, 8, GL_UNSIGNED_INT)"}},
        {"normals, fewer rows than columns: quad strips along the rows", 1, 1, 0,
         {"glDrawElements(GL_QUAD_STRIP, 6, GL_UNSIGNED_INT)"}},
        {"no normals: one quad a cell", 0, 1, 0,
         {"glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT)", "glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT)"}},
        {"wire frame: rows, then columns from the last", 1, 1, 1,
         {"glDrawElements(GL_LINE_STRIP, 3, GL_UNSIGNED_INT)", "glDrawElements(GL_LINE_STRIP, 3, GL_UNSIGNED_INT)",
          "glDrawElements(GL_LINE_STRIP, 2, GL_UNSIGNED_INT)", "glDrawElements(GL_LINE_STRIP, 2, GL_UNSIGNED_INT)",
          "glDrawElements(GL_LINE_STRIP, 2, GL_UNSIGNED_INT)"}},
        {"points", 0, 1, 2, {"glDrawArrays(GL_POINTS, 0, 6)"}},
    };
    for (const Case& c : cases) {
        draw().fill[0] = c.fill;
        GraphicsFakes::get().intOptions[17] = c.wire;
        GlRecording rec;
        EXPECT_EQ(ajdmeshvtEntry(mesh64(2, 3, c.flags).data()), 0) << c.what;
        EXPECT_EQ(rec->texts({"glDrawElements", "glDrawArrays"}), c.draws) << c.what;
        if (c.wire == 1) {
            const auto draws = callsOf(*rec, "glDrawElements");
            // Draws 0 and 1 are the rows, so draw 2 is the first column strip. The last column of
            // a 2 x 3 grid holds vertices 2 and 3 + 2 = 5.
            EXPECT_THAT(*arrayOf(draws[2], "indices"), ElementsAre(2, 5)) << c.what;
        }
    }
    // Colours: unlit while drawn, lit again when lighting is on.
    ajwGlWords().lightingOn = 1;
    draw().fill[0] = 1;
    // The last case of the loop left this at 2, which would draw points instead of the quad strip.
    GraphicsFakes::get().intOptions[17] = 0;
    draw().textureOn = 1;
    GlRecording rec;
    EXPECT_EQ(ajdmeshvtEntry(mesh64(2, 3, 1 | 2 | 4 | 8).data()), 0);
    EXPECT_THAT(rec->texts({"glDisable", "glEnable", "glColorPointer", "glDrawElements"}),
                ElementsAre("glDisable(GL_TEXTURE_GEN_S)", "glDisable(GL_TEXTURE_GEN_T)", "glDisable(GL_LIGHTING)",
                            "glColorPointer(4, GL_FLOAT, 0)",
                            "glDrawElements(GL_QUAD_STRIP, 6, GL_UNSIGNED_INT)", "glEnable(GL_LIGHTING)"));
    // Each array is read from its own place in the record: the points after
    // the flags word, then normals, texture coordinates and colours.
    const auto strip = callsOf(*rec, "glDrawElements");
    // Stops the test before strip[0] is read if nothing was drawn.
    ASSERT_EQ(strip.size(), 1u);
    // Each step of the quad strip takes the point of row 1 before that of row 0, from column 0 to
    // column 2.
    EXPECT_THAT(drawnPoints(strip[0]), ElementsAre(ElementsAre(0, 1, 0), ElementsAre(0, 0, 0), ElementsAre(1, 1, 0),
                                                   ElementsAre(1, 0, 0), ElementsAre(2, 1, 0), ElementsAre(2, 0, 0)));
    ASSERT_NE(arrayOf(strip[0], "normal"), nullptr);
    EXPECT_THAT(*arrayOf(strip[0], "normal"), Each(AnyOf(0.0, 1.0)));
    // Six vertices with the normal (0, 0, 1) hold exactly six ones.
    EXPECT_EQ(std::count(arrayOf(strip[0], "normal")->begin(), arrayOf(strip[0], "normal")->end(), 1.0), 6);
    ASSERT_NE(arrayOf(strip[0], "texcoord"), nullptr);
    EXPECT_THAT(*arrayOf(strip[0], "texcoord"), Each(0.5));
    ASSERT_NE(arrayOf(strip[0], "colour"), nullptr);
    EXPECT_THAT(*arrayOf(strip[0], "colour"), Each(AnyOf(1.0, 0.5)));
}

TEST_F(Meshes, InBoxModeTheMeshWidensTheRunningBox) {
    static int boxes = 0;
    // A static keeps its value when the test is repeated in the same process, so it starts from 0
    // here.
    boxes = 0;
    kv::setLateEntry(&GraphicsApi::agBoxElements3, [](const double*, int32_t words, double*, int32_t mode) {
        // Counts only a call that covers the whole record in mode 1: header, two integer words and
        // 12 coordinates are 15 words.
        boxes += words == 15 && mode == 1;
        return 0;
    });
    GraphicsFakes::get().intOptions[12] = 1;
    EXPECT_EQ(ajdmsh(mesh53(2, 2).data()), 0);
    EXPECT_EQ(boxes, 1);
}

}  // namespace
}  // namespace rendertest
