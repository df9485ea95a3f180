// Texts drawn at once with OpenGL by the text generator: the calls made and
// the renderer state put back afterwards.
#include <unistd.h>

#include "kvtest/reference.h"
#include "render_fixture.h"
#include "shell/api.h"
#include "text_fixture.h"

namespace texttest {
namespace {

// Draws text elements straight through OpenGL and checks both the calls that come out and the
// renderer state left behind. SetUp brings up the renderer first, then the fake configuration, a
// small stroke font and, last, the text fonts; TearDown stops the fonts first and the renderer
// last. Each test sets DirectPlay to 1, packs a TextSpec through drawText, and then looks at the
// recorded GL calls or at a picture. The configuration and the engine state are global, so SetUp
// resets them for each test.
class DirectText : public rendertest::Renderer {
protected:
    void SetUp() override {
        rendertest::Renderer::SetUp();
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        agResetEngine();
        agTextFontState = TextFontState{};
        agTextMetrics = TextMetricsState{63, 12, -2, 0, 0, 0, -1};
        Config::get() = Config{};
        Config::get().temporary = dir_.path().string() + "/";
        TextServices s{keyIndex, valueAt, setValueAt, fileName};
        agSetTextServices(&s);
        ShellApi shell = kv::shell::api();
        shell.configValue = value;
        kv::lateTable<ShellApi>().install(&shell);
        const std::string font = dir_.path().string() + "/strokes.vfd";
        writeStrokeFont(font, dir_.path().string() + "/strokes.wrk");
        Config::get().vecfont = font;
        AgGenerators g{};
        g.agTrueTypeFontSet = agTrueTypeFontSet;
        agSetGenerators(&g);
        agTextFontStart();
    }
    void TearDown() override {
        agTextFontStop();
        agSetTextServices(nullptr);
        kv::lateTable<ShellApi>().install(nullptr);
        agSetGenerators(nullptr);
        m_befcls(0, 1);
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
        agResetEngine();
        rendertest::Renderer::TearDown();
    }
    int32_t drawText(const TextSpec& s, int32_t* written) {
        const Words e = textElement(s);
        // With DirectPlay set the text goes to OpenGL, so the tests expect a written count of 0
        // although room for 2000 words is offered.
        Words out(2000);
        return agmojn(e.data(), out.data(), 2000, written);
    }
    kvtest::TempDir dir_;
};

TEST_F(DirectText, StrokesGoThroughAVertexArray) {
    state().DirectPlay = 1;
    state().FaceEdgeMode = 2;
    ajwAttrState().lineType = 5;
    TextSpec s;
    s.text = "A";
    int32_t w = -1;
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(drawText(s, &w), 0);
        // The stroke font's A is one stroke of two points, hence a single line strip with count 2.
        // The enable and disable calls must pair up, or later drawing would inherit the vertex
        // array.
        EXPECT_THAT(rec->texts({"glEnableClientState", "glVertexPointer", "glDrawArrays", "glDisableClientState"}),
                    ::testing::ElementsAre("glEnableClientState(GL_VERTEX_ARRAY)", "glVertexPointer(3, GL_DOUBLE, 0)",
                                           "glDrawArrays(GL_LINE_STRIP, 0, 2)",
                                           "glDisableClientState(GL_VERTEX_ARRAY)"))
            << rec->log();
        EXPECT_EQ(rec->count("glDisable"), 1);
    }
    EXPECT_EQ(w, 0);
    EXPECT_EQ(state().TextFaceMode, 0);
    EXPECT_EQ(state().FaceEdgeMode, 2);
    EXPECT_EQ(ajwAttrState().lineType, 5);
}

TEST_F(DirectText, OutlinesAreFilledAndTheStateComesBack) {
    state().DirectPlay = 1;
    state().FaceEdgeMode = 2;
    ajwAttrState().lineType = 3;
    TextSpec s;
    s.flags = 1, s.font = "IPAGothic", s.text = "O";
    int32_t w = -1;
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(drawText(s, &w), 0);
        // The outline may reach OpenGL as single vertices, as arrays or as tessellator input; a
        // call of one of these kinds is enough.
        EXPECT_GT(rec->count("glVertex3dv") + rec->count("glVertex3d") + rec->count("glDrawArrays") +
                      rec->count("gluTessVertex"),
                  0)
            << rec->log();
        EXPECT_THAT(rec->texts({"glLineWidth"}), ::testing::Contains("glLineWidth(1)"));
    }
    EXPECT_EQ(w, 0);
    EXPECT_EQ(state().FaceEdgeMode, 2);
    EXPECT_EQ(ajwAttrState().lineType, 3);
    EXPECT_EQ(state().TextFaceMode, 0);
}

TEST_F(DirectText, TwoDimensionalBackgroundTextsRiseByTheDepthStep) {
    state().DirectPlay = 1;
    TextSpec s;
    // Codes above 10000 make textElement write a frame of six numbers; flag 4 asks for a
    // background with the stroke text.
    s.code = 10047, s.flags = 2 | 4, s.text = "A";
    int32_t w = -1;
    const double depth = state().aj2dDepth;
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(drawText(s, &w), 0);
        const auto v = rec->texts({"glVertex3d"});
        // The two vertices are the ends of A's single stroke. The first must carry 0.0005 in its
        // coordinates, while the stored depth is back at its old value after the call.
        ASSERT_EQ(v.size(), 2u) << rec->log();
        EXPECT_NE(v[0].find("0.0005"), std::string::npos) << v[0];
    }
    EXPECT_DOUBLE_EQ(state().aj2dDepth, depth);
}

// The shipped stroke font beside the test program, when it has been built.
std::string shippedStrokeFont() {
    char exe[4096] = {};
    // readlink adds no terminator; the zeroed array and the byte held back keep exe terminated
    // even when 4095 bytes are filled.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    const std::string path = std::filesystem::path(exe).parent_path().string() + "/kanji12.vfd";
    return std::filesystem::exists(path) ? path : std::string();
}

TEST_F(DirectText, PicturesOfATrueTypeAndAStrokeText) {
    const std::string shipped = shippedStrokeFont();
    if (shipped.empty()) GTEST_SKIP() << "kanji12.vfd is not built";
    // SetUp has already started the fonts with the small stroke font named, so the new path must
    // be in place before the stroke text is drawn.
    Config::get().vecfont = shipped;
    kvui::HDC dc = nullptr;
    const kvui::Hwnd win = window(200, 80, &dc);
    ASSERT_TRUE(kvui::wglMakeCurrent(dc, context(dc)));
    pixelProjection(200, 80);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 1);
    state().DirectPlay = 1;
    TextSpec s;
    s.flags = 1, s.font = "IPAGothic", s.ref = 3, s.height = 28, s.width = 28, s.spacing = 2;
    s.text = "漢字 Ag";
    s.frame = {10, 44, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t w = -1;
    ASSERT_EQ(drawText(s, &w), 0);
    s.flags = 2, s.font.clear(), s.text = "Ag かな";
    s.frame = {10, 6, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    ASSERT_EQ(drawText(s, &w), 0);
    kvui::SwapBuffers(dc);
    const kvui::Surface shot = clientPicture(win);
    EXPECT_TRUE(kvtest::matchesReference(shot, std::string(KV_TEST_DATA "/text-truetype-and-stroke.png"),
                                         kvtest::Allowance{2}));
}

}  // namespace
}  // namespace texttest
