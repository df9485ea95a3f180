// The window layer's GL services filled by the renderer.
#include "graphics/playerhooks.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using Startup = Renderer;

TEST_F(Startup, TheWindowLayerCompilesAndPlaysThroughTheRenderer) {
    const GlServices& s = ajwGlServices();
    EXPECT_EQ(&ajwRendererState(), &state().Window);  // one store for the shared words

    s.newList(70);
    EXPECT_EQ(state().OpenedListCount, 1);
    EXPECT_EQ(ajwRendererState().recording, 1);
    s.endList();
    EXPECT_EQ(ajwRendererState().recording, 0);
    const int32_t list = 70;
    s.deleteLists(&list, 1);
    EXPECT_EQ(state().DeletedListCount, 1);
    {
        // The window layer's state lists: the same bracket, no padding.
        GlRecording rec;
        s.newStateList(71);
        EXPECT_EQ(state().OpenedListCount, 2);
        EXPECT_EQ(ajwRendererState().recording, 1);
        glLineWidth(2);
        s.endList();
        EXPECT_EQ(ajwRendererState().recording, 0);
        EXPECT_EQ(rec->count("glMultMatrixf"), 0) << rec->log();
        EXPECT_EQ(rec->count("glLineWidth"), 1);
    }

    // Streams in 32-bit units: the length is halved; faces and lines walk every run.
    StreamBuilder faces;
    faces.square(0, 0, 10, 10).polyline({{0, 0, 0}, {5, 5, 0}}).square(20, 20, 30, 30);
    const int32_t* words = reinterpret_cast<const int32_t*>(faces.data());
    int32_t status = -1;
    s.playStream(words, 2 * faces.size(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(facesDrawn, 2);
    s.drawFaces(words, 2 * faces.size(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(facesDrawn, 4);

    s.tempBracket(1, 1);
    EXPECT_EQ(state().AttrLevels.size(), 1u);
    s.tempBracket(0, 1);
    EXPECT_TRUE(state().AttrLevels.empty());

    const StreamBuilder arrows = StreamBuilder().lineEnds(4, 2, 5, 2);
    s.setArrowAttr(reinterpret_cast<const int32_t*>(arrows.data()));
    EXPECT_EQ(draw().lineEndEnd.kind, 5);

    {
        GlRecording rec;
        s.setLineWidth(0.5f);
        EXPECT_THAT(rec->texts({"glLineWidth"}), ElementsAre("glLineWidth(1.71812)"));
    }

    state().TexGenState = 1;
    state().CurrentColourCacheList = 9;
    s.forgetCachedWords();
    EXPECT_EQ(state().TexGenState, 0);
    EXPECT_EQ(state().CurrentColourCacheList, 0);

    EXPECT_EQ(s.mouseMovePending(), 0);
    kvui::headless::mouseMove(30, 30);
    EXPECT_EQ(s.mouseMovePending(), 1);
}

// The interruptible overlay leaves its look in display list 1 for the
// player's class switches and deletes it afterwards; the unit-scale list
// (the first state list) stays.
TEST_F(Startup, AnInterruptibleOverlayUsesListOneAndLeavesTheStateLists) {
    ajSetDisplayScale(2);
    ASSERT_TRUE(kvui::gl::isList(stateList(0)));
    static int32_t modeDuringPlay = -1;
    kv::graphics::PlayerDrawHooks g = kv::graphics::playerDrawHooks();
    g.ajdpln = [](const void* e, int32_t w, int32_t* used) -> int32_t {
        modeDuringPlay = ajwGlWords().overlayMode;
        return drawFaceRun(e, w, used);
    };
    kv::graphics::setPlayerDrawHooks(&g);
    StreamBuilder s;
    s.square(10, 10, 30, 30);
    GlRecording rec;
    ajwDrawOverlay(2, 0, reinterpret_cast<const int32_t*>(s.data()), 2 * s.size());
    EXPECT_EQ(facesDrawn, 1);
    EXPECT_EQ(modeDuringPlay, 2);
    EXPECT_THAT(rec->texts({"glNewList"}), Contains("glNewList(1, GL_COMPILE)"));
    EXPECT_THAT(rec->texts({"glCallList"}), Contains("glCallList(1)"));
    rec->stop();
    EXPECT_FALSE(kvui::gl::isList(1));
    EXPECT_TRUE(kvui::gl::isList(stateList(0)));
    EXPECT_EQ(ajwGlWords().overlayMode, 0);
}

// List numbers of the window layer and of the renderer come from one sequence.
TEST_F(Startup, StateListsComeFromTheViewCoreRange) {
    for (int k = 0; k < 9; ++k) EXPECT_EQ(stateList(k), 101 + k);
}

}  // namespace
}  // namespace rendertest
