// Solids through their generators, point members, vertex-list points, and
// the renderer's drawers in the player and the window layer.
#include "graphics/playerhooks.h"
#include "face_fixture.h"
#include "hlwaz/lateentry.h"

namespace rendertest {
namespace {

// What the fake generator saw while it ran, and what it answers.
struct GeneratorRun {
    int calls = 0;
    // The -1 start values tell a generator that was not run from one that saw the setting at 0.
    int32_t directPlay = -1, option0 = -1, capacity = 0;
    int32_t status = 0;
    std::vector<W::Word> output;
};
GeneratorRun generator;

int32_t fakeGenerator(const double*, double* buffer, int32_t capacity, int32_t* words)
{
    ++generator.calls;
    // The settings are sampled here, during the run, because the wrapper has put them back by the
    // time the test can look.
    generator.directPlay = *GlDirectDraw();
    generator.option0 = GraphicsFakes::get().intOptions[0];
    generator.capacity = capacity;
    *words = 0;
    if (generator.status) return kv::fail(generator.status);
    std::memcpy(buffer, generator.output.data(), generator.output.size() * 8);
    *words = static_cast<int32_t>(generator.output.size());
    return 0;
}

class Solids : public Drawers {
protected:
    void SetUp() override {
        Drawers::SetUp();
        // With a default run the fake succeeds and reports zero words, so a test that sets no
        // output sees the wrapper's own GL calls alone.
        generator = GeneratorRun{};
        for (AgGen AgGenerators::*g : {&AgGenerators::agslvn, &AgGenerators::agsmv, &AgGenerators::agsmv1,
                                       &AgGenerators::agsmvj, &AgGenerators::agsphe, &AgGenerators::agsrv})
            kv::setLateEntry(g, fakeGenerator);
    }
};

TEST_F(Solids, AGeneratorsFacesArePlayedAndItsSettingsGivenBack) {
    StreamBuilder face;
    face.square(10, 10, 30, 30);
    // The fake does not read its element, so one element serves the six wrappers.
    const StreamBuilder element = StreamBuilder().element(31, {W::ints(0)});
    using Wrapper = int32_t (*)(const void*);
    const Wrapper wrappers[] = {ajdslv, ajdsmv, ajdsmv1, ajdsmvjTwin, ajdsph, ajdsrv};
    // Option 0 starts at 0: the 1 seen by the generator is then the wrapper's doing, and the 0
    // afterwards shows it was given back.
    GraphicsFakes::get().intOptions[0] = 0;
    for (Wrapper w : wrappers) {
        generator = GeneratorRun{};
        generator.output = face.words();
        GlRecording rec;
        EXPECT_EQ(w(element.data()), 0);
        EXPECT_EQ(generator.calls, 1);
        EXPECT_EQ(generator.directPlay, 1);
        EXPECT_EQ(generator.option0, 1);
        EXPECT_EQ(generator.capacity, 250000);
        EXPECT_EQ(*GlDirectDraw(), 0);
        EXPECT_EQ(GraphicsFakes::get().intOptions[0], 0);
        EXPECT_THAT(rec->texts({"glBegin"}), ElementsAre("glBegin(GL_QUADS)"));  // the square, batched
    }
    // A generator's failure is the wrapper's, with nothing played.
    generator = GeneratorRun{};
    generator.status = 7;
    GlRecording rec;
    // Cleared first so that the 7 found below belongs to this call. The settings are given back on
    // this path too.
    azerr = 0;
    EXPECT_EQ(ajdslv(element.data()), 7);
    EXPECT_EQ(azerr, 7);
    EXPECT_EQ(*GlDirectDraw(), 0);
    EXPECT_EQ(GraphicsFakes::get().intOptions[0], 0);
    EXPECT_EQ(rec->count("glBegin"), 0);
}

TEST_F(Solids, PatternedWireFramesAreExpandedWholeAndTexturesFollowTheExtrusion) {
    const StreamBuilder element = StreamBuilder().element(31, {W::ints(0)});
    // With this option and the pattern switch on, line type 5 turns direct play off; line type 1
    // turns it on again with the other two unchanged.
    GraphicsFakes::get().intOptions[17] = 1;
    state().PatternLineSwitch = 1;
    draw().lineType = 5;
    EXPECT_EQ(ajdslv(element.data()), 0);
    EXPECT_EQ(generator.directPlay, 0);
    draw().lineType = 1;
    EXPECT_EQ(ajdslv(element.data()), 0);
    EXPECT_EQ(generator.directPlay, 1);
    GraphicsFakes::get().intOptions[17] = 0;

    // Texturing on around a successful extrusion only.
    draw().textureOn = 1;
    draw().fill[0] = 3;
    {
        GlRecording rec;
        EXPECT_EQ(ajdslv(element.data()), 0);
        EXPECT_THAT(rec->texts({"glEnable", "glDisable"}),
                    ElementsAre("glEnable(GL_TEXTURE_2D)", "glEnable(GL_TEXTURE_GEN_S)", "glEnable(GL_TEXTURE_GEN_T)",
                                "glDisable(GL_TEXTURE_2D)", "glDisable(GL_TEXTURE_GEN_S)", "glDisable(GL_TEXTURE_GEN_T)"));
    }
    {
        GlRecording rec;
        // The texture state is unchanged, yet ajdsmv enables nothing: of these two wrappers just
        // ajdslv turns texturing on.
        EXPECT_EQ(ajdsmv(element.data()), 0);
        EXPECT_EQ(rec->count("glEnable"), 0);
    }
    // Without the work buffer: 10, nothing run.
    generator.calls = 0;
    ExhaustedWorkStack full;
    kvtest::DebugCapture quiet;
    EXPECT_EQ(ajdsph(element.data()), 10);
    EXPECT_EQ(generator.calls, 0);
}

// A point member: its list under its placement.
StreamBuilder member3d(int32_t list, const Values& frame, const Values& scale) {
    // Payload of 16 words: the list number, the origin followed by the three axes, and three
    // scales.
    std::vector<W::Word> payload{W::ints(list, 0)};
    for (double v : frame) payload.push_back(W::real(v));
    for (double v : scale) payload.push_back(W::real(v));
    return StreamBuilder().element(100, payload);
}

TEST_F(Solids, PointMembersCallTheirListUnderTheirPlacement) {
    const Values identity{5, 6, 7, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    {
        GlRecording rec;
        ajDrawPointMember(member3d(42, identity, {1, 1, 1}).data());
        // glScaled is in the filter to show that unit scales emit none. The axes become the matrix
        // columns and the origin 5 6 7 the last one.
        EXPECT_THAT(rec->texts({"glPushMatrix", "glMultMatrixd", "glCallList", "glPopMatrix", "glScaled"}),
                    ElementsAre("glPushMatrix()", "glMultMatrixd(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1)",
                                "glCallList(42)", "glPopMatrix()"));
    }
    // Scaled: GL_NORMALIZE on for the call and as it was afterwards.
    for (bool before : {false, true}) {
        // Both earlier states are tried because glDisable comes before glPopAttrib: with the flag
        // on before, it is the pop that turns it back on.
        before ? glEnable(GL_NORMALIZE) : glDisable(GL_NORMALIZE);
        GlRecording rec;
        ajDrawPointMember(member3d(42, identity, {2, 2, 2}).data());
        EXPECT_THAT(rec->texts({"glScaled", "glPushAttrib", "glEnable", "glCallList", "glDisable", "glPopAttrib"}),
                    ElementsAre("glScaled(2, 2, 2)", "glPushAttrib(0x1000)", "glEnable(GL_NORMALIZE)", "glCallList(42)",
                                "glDisable(GL_NORMALIZE)", "glPopAttrib()"));
        EXPECT_EQ(glIsEnabled(GL_NORMALIZE), before ? GL_TRUE : GL_FALSE);
    }
    glDisable(GL_NORMALIZE);
    // Mirrored: clockwise front faces for the call, counter-clockwise after.
    {
        GlRecording rec;
        // The third axis is reversed, so the determinant is -1 and the winding of the list's faces
        // flips, although the scales are 1.
        ajDrawPointMember(member3d(42, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, -1}, {1, 1, 1}).data());
        EXPECT_THAT(rec->texts({"glPushAttrib", "glFrontFace", "glCallList", "glPopAttrib"}),
                    ElementsAre("glPushAttrib(0x0008)", "glFrontFace(GL_CW)", "glCallList(42)", "glFrontFace(GL_CCW)",
                                "glPopAttrib()"));
        GLint front = 0;
        glGetIntegerv(GL_FRONT_FACE, &front);
        EXPECT_EQ(front, GL_CCW);
    }
    // 2D: placed at the depth of 2D records.
    ajwSetDrawDepth(0.25);
    std::vector<W::Word> flat{W::ints(43)};
    // The point 3 4, the x axis 0 1, the y axis -1 0 and two scales: a quarter turn. A 2D
    // placement has no z, so the 0.25 set above becomes the third coordinate of the matrix origin.
    for (double v : {3.0, 4.0, 0.0, 1.0, -1.0, 0.0, 1.0, 1.0}) flat.push_back(W::real(v));
    {
        GlRecording rec;
        ajDrawPointMember(StreamBuilder().element(10100, flat).data());
        EXPECT_THAT(rec->texts({"glMultMatrixd", "glCallList"}),
                    ElementsAre("glMultMatrixd(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 3, 4, 0.25, 1)", "glCallList(43)"));
    }
    // Too short for a placement: nothing.
    GlRecording rec;
    // One payload word against the 16 a placement needs; not even glPushMatrix is issued.
    ajDrawPointMember(StreamBuilder().element(100, {W::ints(42)}).data());
    EXPECT_TRUE(rec->calls().empty());
}

// A vertex list of 216: its points in their own colours, unlit.
StreamBuilder colouredPoints(int32_t code = 216) {
    std::vector<W::Word> payload;
    const double points[2][3] = {{10.5, 10.5, 0}, {20.5, 20.5, 0}};
    const uint8_t colours[2][8] = {{255, 0, 0, 255}, {0, 255, 0, 255}};
    for (int i = 0; i < 2; ++i) {
        for (double v : points[i]) payload.push_back(W::real(v));
        // A 217 has three more words between point and colour, so a point takes 7 words, 56 bytes,
        // against 4 words, 32 bytes, for a 216. These are the strides the colour pointer is
        // checked for below.
        if (code == 217)
            for (int k = 0; k < 3; ++k) payload.push_back(W::real(0));
        W::Word c;
        // The colour bytes are copied as a bit pattern; a numeric conversion would change them.
        // Four bytes are the colour, the other four stay 0.
        std::memcpy(&c, colours[i], 8);
        payload.push_back(c);
    }
    return StreamBuilder().element(code, payload);
}

int32_t refuseIndices(int32_t, int32_t** out) {
    *out = nullptr;
    return -1;
}

TEST_F(Solids, VertexListsArePointsInTheirOwnColours) {
    ajwGlWords().lightingOn = 1;
    StreamBuilder s = colouredPoints();
    s.append(colouredPoints(217));
    int32_t out = -1, flags = 0;
    {
        GlRecording rec;
        ASSERT_EQ(ajdVertexPoints(s.data(), s.size(), &out, &flags), 0);
        // One call covers both lists, the 217 directly after the 216, and reports their combined
        // length.
        EXPECT_EQ(out, s.size());
        EXPECT_EQ(flags, 0x200000);
        EXPECT_THAT(rec->texts({"glDisable", "glColorPointer", "glDrawElements", "glEnable"}),
                    ElementsAre("glDisable(GL_LIGHTING)", "glColorPointer(4, GL_UNSIGNED_BYTE, 32)",
                                "glDrawElements(GL_POINTS, 2, GL_UNSIGNED_INT)", "glEnable(GL_LIGHTING)",
                                "glDisable(GL_LIGHTING)", "glColorPointer(4, GL_UNSIGNED_BYTE, 56)",
                                "glDrawElements(GL_POINTS, 2, GL_UNSIGNED_INT)", "glEnable(GL_LIGHTING)"));
        EXPECT_THAT(*arrayOf(callsOf(*rec, "glDrawElements").at(0), "colour"), ElementsAre(255, 0, 0, 255, 0, 255, 0, 255));
    }
    // Lighting goes off so that the pixels show the plain vertex colours. The points lie at 10.5
    // and 20.5, the centres of pixels 10 and 20.
    ajwGlWords().lightingOn = 0;
    glDisable(GL_LIGHTING);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(ajdVertexPoints(colouredPoints().data(), colouredPoints().size(), &out, &flags), 0);
    EXPECT_EQ(pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(pixel(20, 20), 0x00FF00u);

    // Without vertex colours: the current colour, the flag all the same.
    state().VertexColoursOn = 0;
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0, 0, 1);
    // Cleared so that the flag seen below was set by this call.
    flags = 0;
    {
        GlRecording rec;
        ASSERT_EQ(ajdVertexPoints(colouredPoints().data(), colouredPoints().size(), &out, &flags), 0);
        EXPECT_EQ(rec->count("glColorPointer"), 0);
    }
    EXPECT_EQ(flags, 0x200000);
    EXPECT_EQ(pixel(10, 10), 0x0000FFu);
}

TEST_F(Solids, EmptyListsAndMemoryFailures) {
    StreamBuilder s;
    // The group's header and the header of the empty list are the two words consumed; the walk
    // stops at the polyline, which is not a vertex list.
    s.open(38).element(214, std::vector<W::Word>{}).close();
    s.polyline({{0, 0, 0}, {1, 1, 1}});
    int32_t out = -1, flags = 0;
    {
        GlRecording rec;
        ASSERT_EQ(ajdVertexPoints(s.data(), s.size(), &out, &flags), 0);
        EXPECT_EQ(out, 2);
        EXPECT_TRUE(rec->calls().empty());
    }
    const AjIndexAllocator kept = ajSetIndexAllocator(refuseIndices);
    kvtest::DebugCapture debug;
    const StreamBuilder points = colouredPoints();
    azerr = 0;
    // The points count as consumed although the call fails, so a caller can step over them instead
    // of meeting the same list again.
    EXPECT_EQ(ajdVertexPoints(points.data(), points.size(), &out, &flags), 3);
    // Put back before the checks, so that later drawing has its allocator again.
    ajSetIndexAllocator(kept);
    EXPECT_EQ(azerr, 3);
    EXPECT_EQ(out, points.size());
    EXPECT_EQ(dumpsIn(debug.text()), 1);
}

// After start-up the player, and the window layer's face service, reach the
// renderer's drawers.
TEST_F(Solids, ThePlayerAndTheWindowLayerReachTheDrawers) {
    ajStartRenderer();
    kv::graphics::setPlayerDrawHooks(nullptr);  // the fixture's stand-in face drawer goes
    const kv::graphics::PlayerDrawHooks& g = kv::graphics::playerDrawHooks();
    EXPECT_EQ(g.ajdpln, &ajdpln);
    EXPECT_EQ(g.ajdplv, &ajdplv);
    EXPECT_EQ(g.ajdmsh, &ajdmsh);
    EXPECT_EQ(g.ajdslv, &ajdslv);

    // The face service draws the faces of a stream and steps over the rest.
    glColor3f(1, 0, 0);
    StreamBuilder faces;
    faces.lineWidth(1).square(10, 10, 30, 30).polyline({{0, 0, 0}, {5, 5, 0}});
    addFace(faces, 26, 8, flat3d({40, 10, 60, 10, 60, 30, 50, 35, 40, 30}));
    int32_t status = -1;
    // Length in 32-bit units, two to each stream word.
    ajwGlServices().drawFaces(reinterpret_cast<const int32_t*>(faces.data()), 2 * faces.size(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pixel(20, 20), 0xFF0000u);
    // Lies in the pentagon added after the polyline, so the service went on past a record it does
    // not draw.
    EXPECT_EQ(pixel(50, 20), 0xFF0000u);

    // The player hands polyfaces and vertex lists over; 2D forms are skipped.
    std::vector<W::Word> payload{W::ints(214, 9)};
    for (double v : {40.0, 40.0, 0.0, 60.0, 40.0, 0.0, 60.0, 60.0, 0.0}) payload.push_back(W::real(v));
    payload.push_back(W::ints(3, 3));
    payload.push_back(W::ints(0, 1));
    payload.push_back(W::ints(2, 0));
    StreamBuilder stream;
    stream.element(213, payload).element(10213, payload).append(colouredPoints());
    GlRecording rec;
    int32_t flags = 0;
    EXPECT_EQ(ajdcrt(stream.data(), stream.size(), &flags), 0);
    // The same payload goes in under 213 and 10213; three vertices rather than six show that the
    // 2D one was skipped.
    EXPECT_EQ(rec->count("glArrayElement"), 3);
    EXPECT_THAT(rec->texts({"glDrawElements"}), ElementsAre("glDrawElements(GL_POINTS, 2, GL_UNSIGNED_INT)"));
    EXPECT_EQ(flags & 0x200000, 0x200000);
}

}  // namespace
}  // namespace rendertest
