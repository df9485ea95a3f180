// The per-context display lists of point markers and hatch stipples in
// headless GL contexts: taken on first use, compiled by the next pass in
// the context that lacks them, and the stipple bits read from their record.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstring>

#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "kvtest/glpopup.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "materials/glresources.h"
#include "texlib_fixture.h"

namespace {

class TexLists : public mattest::TexLibrary {
protected:
    static constexpr int kSize = 64;
    struct Gl {
        kvui::Hwnd window = nullptr;
        kvui::HDC dc = nullptr;
        kvui::HGLRC context = nullptr;
    };
    void SetUp() override
    {
        mattest::TexLibrary::SetUp();
        kvui::headless::reset();
        kvui::gl::testing::reset();
        kvtest::registerGlClass("GlTestWindow");
        for (Gl& g : gl_) {
            ASSERT_TRUE(kvtest::glPopup("GlTestWindow", 0, kSize, kSize, &g.window, &g.dc));
            g.context = kvui::wglCreateContext(g.dc);
        }
        use(0);
        bcClearHatchStipples();
    }
    void TearDown() override
    {
        bcClearHatchStipples();
        kvui::wglMakeCurrent(nullptr, nullptr);
        for (Gl& g : gl_) {
            kvui::wglDeleteContext(g.context);
            kvui::ReleaseDC(g.window, g.dc);
        }
        kvui::headless::reset();
        kvui::gl::testing::reset();
        mattest::TexLibrary::TearDown();
    }
    void use(int i)
    {
        ASSERT_TRUE(kvui::wglMakeCurrent(gl_[i].dc, gl_[i].context));
        kvtest::glPixelProjection(kSize, kSize);
    }
    // Whether pixel (x, y of GL coordinates) is lit after list n is drawn
    // white, scaled by s about the canvas centre.
    bool lit(int i, int32_t list, double s, int x, int y)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        glPushMatrix();
        glTranslated(kSize / 2.0 + 0.5, kSize / 2.0 + 0.5, 0);  // lines on pixel centres
        glScaled(s, s, s);
        kvui::gl::callList(static_cast<uint32_t>(list));
        glPopMatrix();
        kvui::SwapBuffers(gl_[i].dc);
        const kvui::Point o = kvui::clientOrigin(gl_[i].window);
        return (kvui::windowSurface(gl_[i].window)->at(o.x + x, o.y + kSize - 1 - y) & 0xFFFFFF) != 0;
    }
    // A record of the drawing holding a word, then the 32 stipple words.
    static int32_t stippleRecord(const std::array<int32_t, 32>& bits, int32_t words = 33)
    {
        int32_t r = 0;
        EXPECT_EQ(m_a4cd(&r), 0);
        std::array<int32_t, 33> data{};
        data[0] = 32;
        std::copy(bits.begin(), bits.end(), data.begin() + 1);
        EXPECT_EQ(m_a4pdn(r, 1, words, data.data()), 0);
        return r;
    }
    static std::array<int32_t, 32> stripes()
    {
        std::array<int32_t, 32> b{};
        for (size_t k = 0; k < b.size(); ++k) b[k] = k % 2 ? 0 : int32_t(0x0F0F0F0F);
        return b;
    }
    std::array<Gl, 2> gl_;
};

TEST_F(TexLists, AMarkerListDrawsItsShapeAtUnitSize)
{
    const int32_t square = bcMarkerList(0), disc = bcMarkerList(1);
    ASSERT_NE(square, 0);
    ASSERT_NE(disc, 0);
    EXPECT_NE(square, disc);
    EXPECT_EQ(bcMarkerList(0), square);
    EXPECT_EQ(bcMarkerList(17), 0);  // no such kind
    bcFlushGlLists();
    ASSERT_TRUE(kvui::gl::isList(uint32_t(square)));
    // Side 1 scaled by 40: its outline 20 pixels from the centre, open inside.
    EXPECT_TRUE(lit(0, square, 40, 32 + 20, 32));
    EXPECT_FALSE(lit(0, square, 40, 32, 32));
    EXPECT_TRUE(lit(0, disc, 40, 32, 32));  // the filled circle
    EXPECT_FALSE(lit(0, disc, 40, 32 + 25, 32));
}

TEST_F(TexLists, EachContextGetsTheListEvenWhenBothAskBeforeThePass)
{
    const int32_t list = bcMarkerList(2);
    use(1);
    EXPECT_EQ(bcMarkerList(2), list);  // still waiting, for this context too
    bcFlushGlLists();
    EXPECT_TRUE(kvui::gl::isList(uint32_t(list)));
    EXPECT_TRUE(lit(1, list, 40, 32 + 10, 32));  // the plus
    use(0);
    ASSERT_FALSE(kvui::gl::isList(uint32_t(list)));
    EXPECT_EQ(bcMarkerList(2), list);
    bcFlushGlLists();
    EXPECT_TRUE(kvui::gl::isList(uint32_t(list)));
}

TEST_F(TexLists, ANewContextHasTheMarkerListsAtOnce)
{
    const int32_t list = bcMarkerList(5);
    bcFlushGlLists();
    use(1);
    ASSERT_FALSE(kvui::gl::isList(uint32_t(list)));
    bcPrepareContextLists();
    EXPECT_TRUE(kvui::gl::isList(uint32_t(list)));
    EXPECT_TRUE(lit(1, list, 40, 32, 32));  // the cross
}

TEST_F(TexLists, AStippleIsReadFromItsRecordAndSetByItsList)
{
    const std::array<int32_t, 32> bits = stripes();
    ASSERT_EQ(bcAddHatchStipple(10001, stippleRecord(bits)), 0);
    std::array<int32_t, 32> got{};
    ASSERT_EQ(bcGetStipple(10001, got.data()), 0);
    EXPECT_EQ(got, bits);

    const int32_t list = bcStippleList(10001);
    ASSERT_NE(list, 0);
    bcFlushGlLists();
    ASSERT_TRUE(kvui::gl::isList(uint32_t(list)));
    kvui::gl::callList(uint32_t(list));
    std::array<GLubyte, 128> mask{};
    glGetPolygonStipple(mask.data());
    EXPECT_EQ(std::memcmp(mask.data(), bits.data(), 128), 0);

    // New bits under the number: compiled again.
    std::array<int32_t, 32> other{};
    other.fill(-1);
    ASSERT_EQ(bcAddHatchStipple(10001, stippleRecord(other)), 0);
    EXPECT_EQ(bcStippleList(10001), list);
    bcFlushGlLists();
    kvui::gl::callList(uint32_t(list));
    glGetPolygonStipple(mask.data());
    EXPECT_EQ(std::memcmp(mask.data(), other.data(), 128), 0);
}

TEST_F(TexLists, AMissingOrShortStippleIsRefused)
{
    std::array<int32_t, 32> got{};
    azerr = 0;
    EXPECT_EQ(bcGetStipple(10002, got.data()), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(bcStippleList(10002), 0);
    ASSERT_EQ(bcAddHatchStipple(10002, stippleRecord(stripes(), 20)), 0);
    EXPECT_EQ(bcGetStipple(10002, got.data()), 1);
    EXPECT_EQ(bcAddHatchStipple(10003, 0), 1);
}

}  // namespace
