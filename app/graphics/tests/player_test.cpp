// The primitive-stream player: flags, dispatch, attribute elements, nesting,
// interruption and the error ends.
#include "graphics/playerhooks.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/lateentry.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using W = StreamBuilder;

// A drawer's stand-in that takes the element it is handed.
int32_t consumeOne(const void* e, int32_t words, int32_t* used) {
    // The first word of an element holds two 32-bit halves: the code and the number of words that
    // follow. A count of 2 means an element of 3 words, so used becomes 3, or all that is left if
    // the count runs past the end.
    int32_t head[2];
    std::memcpy(head, e, 8);
    *used = head[1] + 1 <= words ? head[1] + 1 : words;
    return 0;
}

class Player : public Renderer {
protected:
    // A union (49 or 129) anchored at (x, y, 0) holding content.
    static StreamBuilder& addUnion(StreamBuilder& s, int32_t code, double x, double y, const StreamBuilder& content) {
        return s.open(code, {W::ints(26, 3), W::real(x), W::real(y), W::real(0)}).append(content).close();
    }
    static StreamBuilder redSquare() { return StreamBuilder().colourRgb(1, 0, 0).square(10, 10, 30, 30); }
};

TEST_F(Player, DrawFlagsSayWhatTheStreamHeld) {
    struct Case {
        const char* what;
        StreamBuilder stream;
        int32_t flags;
    };
    StreamBuilder inUnion = redSquare(), inScaled = redSquare(), unionAlone;
    addUnion(inUnion, 49, 0, 0, StreamBuilder().square(40, 40, 50, 50));
    addUnion(inScaled, 129, 0, 0, StreamBuilder().square(40, 40, 50, 50));
    addUnion(unionAlone, 49, 0, 0, StreamBuilder().square(40, 40, 50, 50));
    // The flags add up over a stream: 1 a face, 2 translucency, 4 a scale-dependent union, 16 a
    // screen-dependent union, 32 a point member. A face before a union keeps its 1, giving 16 | 1
    // = 17, while a face inside a polyhedron leaves none.
    const Case cases[] = {
        {"empty", StreamBuilder(), 0},
        {"attributes only", StreamBuilder().colourRgb(1, 0, 0).lineWidth(0.5f), 0},
        {"a face", redSquare(), 1},
        {"a face in a polyhedron", StreamBuilder().open(39).append(redSquare()).close(), 0},
        {"a translucent face", StreamBuilder().transparency(0.5).append(redSquare()), 1 | 2},
        {"a screen-dependent union after a face", inUnion, 16 | 1},
        {"a screen-dependent union alone", unionAlone, 16},  // replaces what its content left
        {"a scale-dependent union", inScaled, 4 | 1},
        {"a point member", StreamBuilder().element(100, {W::ints(0)}), 32},
        {"a memo bitmap", StreamBuilder().element(51, {W::ints(0)}), 0},
    };
    for (const Case& c : cases) {
        // Attributes stay in the drawing state between plays. Without the reset the transparency
        // of one case would still be set in the next.
        draw() = GlAttrState{};
        const Played p = play(c.stream);
        EXPECT_EQ(p.status, 0) << c.what;
        EXPECT_EQ(p.flags, c.flags) << c.what;
    }
}

TEST_F(Player, AFaceIsDrawnInItsColour) {
    EXPECT_EQ(play(redSquare()).status, 0);
    EXPECT_TRUE(kvtest::matchesReference(picture(), KV_TEST_DATA "/red-square.png", 1, 0));
    // An empty stream draws nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(play(StreamBuilder()).flags, 0);
    EXPECT_EQ(pixel(20, 20), 0x000000u);
}

// A face list played before may leave GL lighting on (faces switch it on
// while LightingOn is 1); lines never take the light's shade, whatever the
// shading mode. The segment is white on black, drawn across the picture.
TEST_F(Player, LinesAreDrawnUnlitAfterAFaceLeftLightingOn) {
    ajwGlWords().lightingOn = 1;
    for (const int32_t mode : {0, 2, 3}) {
        SCOPED_TRACE(mode);
        state().ShadingMode = mode;
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_LIGHTING);
        // With lighting on, the light and this normal decide the shade of a line instead of its
        // colour, so white pixels below speak for an unlit line.
        glNormal3f(0, 0, -1);
        EXPECT_EQ(play(StreamBuilder().colourRgb(1, 1, 1).seg(0, 20.5, 60, 20.5)).status, 0);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_EQ(pixel(30, 20), 0xFFFFFFu);
    }
}

TEST_F(Player, IgnoredAttributesLeaveTheColourAndSkippedCodesStopNothing) {
    // Set before attributes are ignored, so that green is the colour in force. The stream asks for
    // red; green squares show that the request was passed over.
    ajSetMaterialColour(StreamBuilder().colourRgb(0, 1, 0).data());
    state().IgnoreAttributes = 1;
    StreamBuilder s;
    s.colourRgb(1, 0, 0).square(0, 0, 20, 20);
    s.element(4, {W::ints(0)}).element(21, {W::ints(0)}).element(999, {W::ints(0), W::ints(0)});
    s.square(40, 40, 60, 60);
    GlRecording rec;
    const Played p = play(s);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(facesDrawn, 2);
    EXPECT_EQ(rec->count("glColor4fv"), 0);
    EXPECT_THAT(rec->texts({"glCallList"}), Not(Contains("glCallList(201)")));
    rec->stop();
    EXPECT_EQ(pixel(10, 10), 0x00FF00u);
    EXPECT_EQ(pixel(50, 50), 0x00FF00u);
}

// Each code goes to its drawer; 4, 21 and unknown codes are skipped whole.
TEST_F(Player, DispatchesByCode) {
    // Static because the hooks are captureless lambdas. It outlives a run of the test, so it is
    // cleared here and again for each case.
    static std::vector<std::string> seen;
    seen.clear();
    kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
    // A drawer with a used parameter says how many words it took, which tells the walk where the
    // next element starts; consumeOne takes exactly one element. The drawers without it only
    // return a status.
    s.ajdLines = [](const void* e, int32_t w, int32_t* used) -> int32_t {
        seen.push_back("lines");
        return consumeOne(e, w, used);
    };
    s.ajdcir = [](const void* e, int32_t w, int32_t* used) -> int32_t {
        seen.push_back("curve");
        return consumeOne(e, w, used);
    };
    s.ajdPointMark = [](const void* e, int32_t w, int32_t* used) -> int32_t {
        seen.push_back("point");
        return consumeOne(e, w, used);
    };
    s.ajdslv = [](const void*) -> int32_t { return seen.push_back("ruled"), 0; };
    s.ajdsmv = [](const void*) -> int32_t { return seen.push_back("sweep"), 0; };
    s.ajdsmvj = [](const void*) -> int32_t { return seen.push_back("text"), 0; };
    s.ajdTextBox = [](const void*) -> int32_t { return seen.push_back("box"), 0; };
    s.ajHatchBackFill = [](const void*) -> int32_t { return seen.push_back("backfill"), 0; };
    s.ajdhatTwin = [](const void*) -> int32_t { return seen.push_back("user hatch"), 0; };
    s.ajsagy = [](const void*) -> int32_t { return seen.push_back("work plane"), 0; };
    s.agmtz = [](const void*, int32_t*) -> int32_t { return seen.push_back("array"), 0; };
    s.ajdmsh = [](const void*) -> int32_t { return seen.push_back("mesh"), 0; };
    kv::graphics::setPlayerDrawHooks(&s);
    struct Case {
        int32_t code;
        const char* drawer;
    };
    const Case cases[] = {{5, "lines"},  {10008, "lines"}, {12, "curve"},     {55, "curve"},       {2, "point"},
                          {4, ""},       {21, ""},         {999, ""},         {27, "ruled"},       {32, "sweep"},
                          {44, "box text"}, {134, "backfill user hatch"}, {45, "work plane"}, {158, "array"},
                          {53, "mesh"},  {10213, ""}};
    for (const Case& c : cases) {
        seen.clear();
        StreamBuilder st;
        st.element(c.code, {W::ints(0, 0), W::ints(0)});
        EXPECT_EQ(play(st).status, 0) << c.code;
        std::string got;
        // The names are joined in call order, so the table also fixes that code 134 fills the
        // background before it hatches and that code 44 draws its box before the text.
        for (const auto& d : seen) got += (got.empty() ? "" : " ") + d;
        EXPECT_EQ(got, c.drawer) << c.code;
    }
}

TEST_F(Player, ADrawerThatFailsEndsTheWalkAndResetsTheLevels) {
    kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
    s.ajdpln = [](const void*, int32_t, int32_t*) -> int32_t { return kv::fail(7); };
    kv::graphics::setPlayerDrawHooks(&s);
    // One level is pushed first; without it the check for empty levels after the failure would
    // prove nothing.
    ajPushAttrs(1, 0);
    GlRecording rec;
    const Played p = play(StreamBuilder().square(0, 0, 10, 10).square(20, 20, 30, 30));
    EXPECT_EQ(p.status, 7);
    EXPECT_EQ(azerr, 7);
    EXPECT_TRUE(state().AttrLevels.empty());
    EXPECT_EQ(rec->count("glEnd"), 0);  // no bracket was open
}

TEST_F(Player, AFailingNestedPlayLetsTheWalkGoOnAndIsReported) {
    static int calls = 0;
    calls = 0;
    kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
    s.ajdpln = [](const void* e, int32_t w, int32_t* used) -> int32_t {
        // The call for the square inside the wrapper fails and the one for the square after it
        // draws. At the top level the same failure ends the walk, as the test above shows; here
        // the 7 is kept and returned at the end.
        if (++calls == 1) return kv::fail(7);
        return drawFaceRun(e, w, used);
    };
    kv::graphics::setPlayerDrawHooks(&s);
    StreamBuilder st;
    st.open(68, {W::ints(8, 0)}).square(0, 0, 10, 10).close();  // a wrapper of a polyline kind
    st.square(20, 20, 30, 30);
    azerr = 0;
    const Played p = play(st);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(facesDrawn, 1);
    EXPECT_EQ(p.status, 7);
    EXPECT_EQ(azerr, 7);
}

TEST_F(Player, ADamagedStreamStopsTheWalk) {
    StreamBuilder s;
    s.square(0, 0, 10, 10);
    // Without its last word the element's count reaches one word past the end. The walk stops with
    // 2 before the face is drawn. A head with code 0 and count 0 ends it with 2 as well.
    std::vector<uint64_t> cut(s.words().begin(), s.words().end() - 1);  // the count runs past the end
    int32_t flags = 0;
    EXPECT_EQ(ajdcrt(cut.data(), static_cast<int32_t>(cut.size()), &flags), 2);
    EXPECT_EQ(facesDrawn, 0);
    std::vector<uint64_t> zero = {W::ints(0, 0)};
    EXPECT_EQ(ajdcrt(zero.data(), 1, &flags), 2);
}

// The texture-coordinate stack holds 20 states.
TEST_F(Player, TextureCoordinatePushesBeyondTwentyFail) {
    // One head word and 14 values, so an element of code 83 is 16 words and, with the 2 words of
    // the push before it, each round takes 18.
    std::vector<uint64_t> coords{W::ints(0, 0)};
    for (int k = 0; k < 14; ++k) coords.push_back(W::real(k));
    for (int pushes : {20, 21}) {
        StreamBuilder s;
        for (int i = 0; i < pushes; ++i) {
            // With 20 pushes the first encloses 20 * 18 - 2 = 358 words, everything behind its own
            // two; the last encloses 16, just its element of code 83.
            const int32_t enclosed = (pushes - i) * 18 - 2;  // the rest of the stream
            s.element(137, {W::ints(enclosed)}).element(83, coords);
        }
        azerr = 0;
        const Played p = play(s);
        EXPECT_EQ(p.status, pushes == 20 ? 0 : 2) << pushes;
        EXPECT_EQ(azerr, pushes == 20 ? 0 : 2) << pushes;
    }
    // A pull bracket gives the pushed state back.
    draw().texParams[0] = 1;
    StreamBuilder s;
    s.element(137, {W::ints(16)}).element(83, coords);
    // The second record differs only in its first value, 9 against 0. After the pull a 9 would
    // mean that nothing was given back, a 1 that the wrong push was.
    std::vector<uint64_t> other = coords;
    other[1] = W::real(9);
    s.element(137, {W::ints(16)}).element(83, other);
    s.element(138, {W::ints(16)}).element(83, std::vector<uint64_t>{W::ints(2, 0)});  // a sphere map keeps the sizes
    EXPECT_EQ(play(s).status, 0);
    EXPECT_EQ(draw().texParams[0], 0.0);  // the first push kept 1, the pull gave back the 0 of the first record
}

TEST_F(Player, InterruptionOnlyInInterruptibleMode) {
    for (int32_t mode : {0, 1, 2}) {
        facesDrawn = 0;
        ajwGlWords().overlayMode = mode;
        // The waiting mouse message is what interrupts the play in mode 2. The position changes
        // with the mode, so the pointer moves in each round.
        kvui::headless::mouseMove(20 + mode, 20);
        const Played p = play(redSquare());
        EXPECT_EQ(p.status, 0) << mode;  // an interrupted play is not a failure
        EXPECT_EQ(facesDrawn, mode == 2 ? 0 : 1) << mode;
        kvui::Msg m;
        // Empties the queue, or a message left by this round could interrupt the next.
        while (kvui::peekMessage(&m, nullptr, 0, 0, kvui::PM_REMOVE)) {
        }
    }
    ajwGlWords().overlayMode = 0;
}

TEST_F(Player, GlErrorsBeforeTheWalk) {
    kvtest::DebugCapture debug;
    // An unknown capability leaves GL_INVALID_ENUM pending until it is read. Found at the start it
    // is only reported: the play goes on and returns 0.
    glEnable(0x1234);
    EXPECT_EQ(play(StreamBuilder()).status, 0);
    EXPECT_EQ(debug.text(), "ajdcrt ajerr start GL_INVALID_ENUM =       1280\n");

    // Out of memory stops before drawing; the flags word is not touched.
    debug.clear();
    GlRecorder::get().injectErrors({GL_OUT_OF_MEMORY});
    ajPushAttrs(1, 0);
    const Played p = play(redSquare(), 77);
    EXPECT_EQ(p.status, 9999);
    EXPECT_EQ(azerr, 9999);
    EXPECT_EQ(p.flags, 77);
    EXPECT_EQ(facesDrawn, 0);
    EXPECT_TRUE(state().AttrLevels.empty());
    EXPECT_EQ(debug.text(), "ajdcrt ajerr start GL_OUT_OF_MEMORY =       1285\n");
}

// Errors left after the walk are reported; when the start had found one too,
// up to three more are read, each closing an open bracket.
TEST_F(Player, GlErrorsAfterTheWalk) {
    kvtest::DebugCapture debug;
    kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
    s.ajdpln = [](const void*, int32_t, int32_t* used) -> int32_t {
        // The drawer leaves its bracket open and fails. The one glEnd counted below therefore
        // comes from the end of the play, which also sets BracketOpen back to 0.
        ajOpenBracket(GL_POLYGON);
        glEnable(0x1234);  // inside a bracket: GL_INVALID_OPERATION
        *used = 0;
        return kv::fail(5);
    };
    kv::graphics::setPlayerDrawHooks(&s);
    glEnable(0x1234);
    GlRecording rec;
    const Played p = play(redSquare());
    EXPECT_EQ(p.status, 5);
    EXPECT_EQ(debug.text(), "ajdcrt ajerr start GL_INVALID_ENUM =       1280\n"
                            "ajdcrt ajerr end2 = GL_INVALID_OPERATION  =          0\n");
    EXPECT_EQ(rec->count("glEnd"), 1);
    EXPECT_EQ(state().BracketOpen, 0);
    rec->stop();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Player, ANestedDimensionPlaysInOneLevelAndGivesTheStateBack) {
    // What the drawer sees has to be copied while it runs, because the state is given back before
    // the play returns.
    static struct Inside {
        size_t levels;
        int32_t lineType, fill, startMark;
        float alpha, width;
    } inside;
    kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
    s.ajdpln = [](const void* e, int32_t w, int32_t* used) -> int32_t {
        inside = {ajState()->AttrLevels.size(), ajwAttrState().lineType, ajwAttrState().fill[0],
                  ajwAttrState().lineEndStart.kind, ajwAttrState().colour[3], ajwAttrState().lineWidth};
        return drawFaceRun(e, w, used);
    };
    kv::graphics::setPlayerDrawHooks(&s);
    state().DefaultLineWidth = 0.35f;
    fakes().intOptions[0] = 3;
    fakes().intOptions[16] = 4;
    static int32_t option0, option16;
    // Options 0 and 16 are changed for the expansion and then restored, so they are read from
    // inside it: 3 and 4 become 0 and 1 there and are 3 and 4 again afterwards.
    fakes().duringExpand = [] {
        option0 = fakes().intOptions[0];
        option16 = fakes().intOptions[16];
    };
    fakes().expansions.push_back(StreamBuilder().square(0, 0, 10, 10).words());
    // Cleared, so that the 0.35 found below must have been written by the play. Unlike the two
    // options it keeps its new value afterwards.
    agOptions.value300 = 0;
    StreamBuilder st;
    // Each attribute is set away from what the nested play should find, so both the fresh level
    // and the return show: line type 7 is 1 inside and 7 again after.
    st.lineType(7).fill(4).transparency(0.5).lineEnds(2, 1, 3, 1);
    st.element(141, {W::ints(0), W::ints(0)});
    const Played p = play(st);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(facesDrawn, 1);
    EXPECT_EQ(inside.levels, 1u);
    EXPECT_EQ(inside.lineType, 1);
    EXPECT_EQ(inside.fill, 1);
    EXPECT_EQ(inside.startMark, 0);
    EXPECT_EQ(inside.alpha, 1.0f);
    EXPECT_EQ(inside.width, 0.35f);  // DefaultLineWidth unless the figure brings its own
    EXPECT_EQ(option0, 0);
    EXPECT_EQ(option16, 1);
    EXPECT_EQ(agOptions.value300, 0.35f);
    // Afterwards everything is as before.
    EXPECT_TRUE(state().AttrLevels.empty());
    EXPECT_EQ(state().NestState, 0);
    EXPECT_EQ(draw().lineType, 7);
    EXPECT_EQ(draw().fill[0], 4);
    EXPECT_EQ(draw().colour[3], 0.5f);
    EXPECT_EQ(draw().lineEndStart.kind, 2);
    EXPECT_EQ(draw().lineEndEnd.kind, 3);
    EXPECT_EQ(fakes().intOptions[0], 3);
    EXPECT_EQ(fakes().intOptions[16], 4);
}

// The expansion engine writes doubles into the player's buffer: it is
// 8-byte aligned whatever the parity of the word stack's top, for nested
// dimensions and for texts drawn as geometry.
TEST_F(Player, ExpansionBuffersAreAlignedForDoubles)
{
    static std::vector<uintptr_t> misses;
    static int32_t calls;
    misses.clear();
    calls = 0;
    static decltype(GraphicsApi::agExpand) fake;
    // The entry is read before it is replaced. Read afterwards it would be the wrapper below,
    // which would then call itself without end.
    fake = kv::graphics::api().agExpand;
    kv::setLateEntry(&GraphicsApi::agExpand,
                     [](const double* e, int32_t n, double* out, int32_t capacity, int32_t* words) -> int32_t {
                         ++calls;
                         if (reinterpret_cast<uintptr_t>(out) % alignof(double) != 0)
                             misses.push_back(reinterpret_cast<uintptr_t>(out));
                         return fake(e, n, out, capacity, words);
                     });
    state().ShadingMode = 2;
    // A pad of one and then of two 32-bit words puts the top of the word stack on an odd and an
    // even position, so one of the two rounds starts off an 8-byte boundary.
    for (int32_t pad = 1; pad <= 2; ++pad) {
        SCOPED_TRACE(pad);
        kv::WorkLevel level("pad");
        int32_t* words = nullptr;
        ASSERT_EQ(m_adgwbi(pad, &words), 0);
        fakes().expansions.push_back(StreamBuilder().square(0, 0, 10, 10).words());
        EXPECT_EQ(play(StreamBuilder().element(141, {W::ints(0), W::ints(0)})).status, 0);
        // A text element of kind 2: drawn from its expansion while shading.
        fakes().expansions.push_back(StreamBuilder().square(0, 0, 10, 10).words());
        EXPECT_EQ(play(StreamBuilder().element(47, {W::ints(0), W::ints(2)})).status, 0);
    }
    // Two pads with a dimension and a text each make 4 expansions. Without this count an empty
    // misses could also mean that the wrapper was not called.
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(misses.empty()) << misses.size() << " misaligned buffers";
}

TEST_F(Player, AFailedExpansionRestoresOptionsAndClosesItsLevel) {
    fakes().intOptions[0] = 3;
    fakes().intOptions[16] = 4;
    azerr = 0;
    const Played p = play(StreamBuilder().element(141, {W::ints(0), W::ints(0)}).square(0, 0, 10, 10));
    EXPECT_EQ(p.status, 2);  // the expansion's status
    EXPECT_EQ(fakes().expandCalls, 1);
    EXPECT_EQ(facesDrawn, 0);
    EXPECT_EQ(fakes().intOptions[0], 3);
    EXPECT_EQ(fakes().intOptions[16], 4);
    char levels[200];
    int32_t used = 0;
    // Gives the names of the work levels still open. Finding ajdcrt among them would mean that the
    // failed play left its level behind.
    m_adchek(levels, sizeof levels, &used);
    EXPECT_EQ(std::string(levels, static_cast<size_t>(used)).find("ajdcrt"), std::string::npos);
}

TEST_F(Player, EachPopGivesBackItsPush) {
    for (int32_t i = 0; i < 7; ++i) {
        // Round i leaves line type 10 + i and fill i % 5, and the push then puts both to 1.
        // Popping in reverse must bring line type 16 back first and 10 last.
        ajApplyLineType(StreamBuilder().lineType(10 + i).data());
        ajApplyFill(StreamBuilder().fill(i % 5).data());
        ajPushAttrs(3, 0);
        EXPECT_EQ(draw().lineType, 1);
        EXPECT_EQ(draw().fill[0], 1);
    }
    EXPECT_EQ(state().AttrLevels.size(), 7u);
    for (int32_t i = 6; i >= 0; --i) {
        ajPushAttrs(0, 0);
        EXPECT_EQ(draw().lineType, 10 + i);
        EXPECT_EQ(draw().fill[0], i % 5);
    }
    // A pop with no level left changes nothing: line type 10 from the last real pop stays.
    ajPushAttrs(0, 0);  // nothing left to pop
    EXPECT_EQ(draw().lineType, 10);
}

TEST_F(Player, ScreenAndScaleDependentUnionsDrawAboutTheirAnchor) {
    ajSetDisplayScale(2);
    static double chord;
    kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
    s.ajdpln = [](const void* e, int32_t w, int32_t* used) -> int32_t {
        // Read while drawing, as the option is back at 0.01 when the play returns. At display
        // scale 2 it is 0.01 * 2 = 0.02.
        chord = fakes().realOptions[101];
        return drawFaceRun(e, w, used);
    };
    kv::graphics::setPlayerDrawHooks(&s);
    StreamBuilder st;
    st.colourRgb(1, 0, 0);
    addUnion(st, 129, 10, 10, StreamBuilder().square(10, 10, 30, 30));
    const Played p = play(st);
    EXPECT_EQ(p.flags, 4 | 1);
    EXPECT_DOUBLE_EQ(chord, 0.02);  // the chord tolerance at screen scale during the play
    EXPECT_EQ(fakes().realOptions[101], 0.01);
    EXPECT_EQ(pixel(15, 15), 0xFF0000u);  // halved about (10, 10)
    EXPECT_EQ(pixel(25, 25), 0x000000u);

    // A screen-dependent union: moved to its anchor, then drawn at unit scale.
    glClear(GL_COLOR_BUFFER_BIT);
    StreamBuilder sd;
    // The content is given about (0, 0) and comes out at (40, 40). It names no colour: red is
    // still in force from the play before.
    addUnion(sd, 49, 40, 40, StreamBuilder().square(0, 0, 20, 20));
    GlRecording rec;
    EXPECT_EQ(play(sd).flags, 16);
    EXPECT_THAT(rec->texts({"glCallList"}), ::testing::IsSupersetOf({call("glCallList", stateList(0)),
                                                                    call("glCallList", stateList(6))}));
    rec->stop();
    EXPECT_EQ(state().InScreenFixed, 0);
    EXPECT_EQ(pixel(44, 44), 0xFF0000u);
    EXPECT_EQ(pixel(55, 55), 0x000000u);
}

TEST_F(Player, TextsAsGeometryPlayTheirExpansionLifted) {
    static int32_t lift = -1, faceMode = -1, boxes = -1;
    kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
    s.ajdpln = [](const void* e, int32_t w, int32_t* used) -> int32_t {
        lift = ajState()->TextLift;
        faceMode = ajState()->TextFaceMode;
        return drawFaceRun(e, w, used);
    };
    kv::graphics::setPlayerDrawHooks(&s);
    // TextBoxOutput is looked at during the expansion, the other two while the face is drawn; all
    // three are 0 again after the play.
    fakes().duringExpand = [] { boxes = ajState()->TextBoxOutput; };
    fakes().expansions.push_back(StreamBuilder().square(0, 0, 10, 10).words());
    state().ShadingMode = 2;
    StreamBuilder st;
    st.element(44, {W::ints(0), W::ints(6)});  // text drawing kind 6
    const Played p = play(st);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.flags, 1);
    EXPECT_EQ(lift, 1);
    EXPECT_EQ(faceMode, 1);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(state().TextLift, 0);
    EXPECT_EQ(state().TextFaceMode, 0);
    EXPECT_EQ(state().TextBoxOutput, 0);
    EXPECT_TRUE(state().AttrLevels.empty());
}

TEST_F(Player, SourceTextIsLiftedWhileItsFacesAreDrawn) {
    static double depth;
    static int32_t pattern;
    static int32_t status;
    kv::graphics::PlayerDrawHooks s = kv::graphics::playerDrawHooks();
    s.ajdTextFaces = [](const void*) -> int32_t {
        // Depth and pattern are taken inside the drawer, since both are put back before the play
        // returns. The lift adds 0.0005 to the resting depth of 1e-10.
        depth = ajwGetDrawDepth();
        pattern = ajState()->ContinuousPattern;
        return status ? kv::fail(status) : 0;
    };
    kv::graphics::setPlayerDrawHooks(&s);
    state().TextLift = 1;
    // The outline of the record (word 7) is a polyline: drawn with the pattern running on.
    StreamBuilder st;
    st.element(154, {0, 0, 0, 0, 0, 0, W::ints(8, 0)});
    // Both ends are tried: a failing drawer must leave the depth and the pattern restored just as
    // a successful one does, or the lift would stay on what is drawn next.
    for (int32_t failing : {0, 6}) {
        status = failing;
        const Played p = play(st);
        EXPECT_EQ(p.status, failing);
        EXPECT_DOUBLE_EQ(depth, 1e-10 + 0.0005);
        EXPECT_EQ(pattern, 1);
        EXPECT_EQ(ajwGetDrawDepth(), 1e-10);
        EXPECT_EQ(state().ContinuousPattern, 0);
        EXPECT_EQ(state().TextFaceMode, 0);
    }
}

TEST_F(Player, WrappedTextsDrawTheirBackgroundThenTheRestAsOrdinaryElements) {
    StreamBuilder st;
    st.colourRgb(0, 0, 1).fill(1);
    st.open(68, {W::ints(44, 0)}).square(0, 0, 10, 10).square(20, 20, 30, 30).close();
    GlRecording rec;
    const Played p = play(st);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(facesDrawn, 2);  // the first in the wrapper's pass, the second as an ordinary face
    EXPECT_THAT(rec->texts({"glCallList"}), Contains(call("glCallList", stateList(8))));
    EXPECT_EQ(state().WrapperPass, 0);
    rec->stop();
    // Inside the second square, so blue here shows the face drawn after the background, in the
    // colour set ahead of the wrapper.
    EXPECT_EQ(pixel(25, 25), 0x0000FFu);
}

}  // namespace
}  // namespace rendertest
