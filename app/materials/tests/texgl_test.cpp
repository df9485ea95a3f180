// Texture display lists in a headless GL context: one pass compiles the
// waiting lists, each binding the texture's object filled from its image.
#include <gtest/gtest.h>

#include <cstdlib>

#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "kvtest/database.h"
#include "kvtest/glpopup.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "materials/glresources.h"
#include "materials/teximage.h"
#include "texlib_fixture.h"
#include "graphics/render.h"
#include "view/background.h"
#include "view/services.h"

namespace {

using mattest::picture;
using mattest::word;

// Adds a 64 x 64 window with a current GL context to the library fixture. A test stores an image,
// requests its list, flushes, then calls the list through drawn() or reads the binding back. The
// tests need the context from SetUp to TearDown, as every GL query goes to the current one.
class TexGl : public mattest::TexLibrary {
protected:
    static constexpr int kSize = 64;
    void SetUp() override
    {
        mattest::TexLibrary::SetUp();
        // The resets come before the window and context are made, so no windows or GL state of an
        // earlier test carry over into them.
        kvui::headless::reset();
        kvui::gl::testing::reset();
        kvtest::registerGlClass("GlTestWindow");
        ASSERT_TRUE(kvtest::glPopup("GlTestWindow", 0, kSize, kSize, &window_, &dc_));
        context_ = kvui::wglCreateContext(dc_);
        ASSERT_TRUE(kvui::wglMakeCurrent(dc_, context_));
        kvtest::glPixelProjection(kSize, kSize);
        // Starts from the current service table and replaces a single entry, so the other services
        // stay as they were. The entry keeps the record's kind and word count and drops its words.
        ViewServices v = awViewServices();
        v.displayJournalAppend = [](int32_t kind, const int32_t*, int32_t n) {
            journal().push_back({kind, n});
            return int32_t{0};
        };
        awSetViewServices(&v);
        journal().clear();
        bcTexDropObjects(0);
    }
    void TearDown() override
    {
        // Must run while the context is still current, since GL calls act on the current context
        // and this one is about to go.
        bcTexDropObjects(0);
        awSetViewServices(nullptr);
        kvui::wglMakeCurrent(nullptr, nullptr);
        kvui::wglDeleteContext(context_);
        kvui::ReleaseDC(window_, dc_);
        kvui::headless::reset();
        kvui::gl::testing::reset();
        mattest::TexLibrary::TearDown();
    }
    // Static because the lambda in SetUp captures nothing and so cannot reach a member. It
    // outlives each test, which is why SetUp clears it.
    static std::vector<std::pair<int32_t, int32_t>>& journal()
    {
        static std::vector<std::pair<int32_t, int32_t>> j;
        return j;
    }
    // The quad over the canvas drawn with list n's texture; pixel (x, y) of
    // GL coordinates as 0xRRGGBB.
    uint32_t drawn(int32_t list, int x, int y)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        // GL_REPLACE lets the texel colour through unmixed, so the pixel read back is the
        // texture's own.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        // The list is called before glBegin because GL does not allow a texture to be bound
        // between glBegin and glEnd.
        kvui::gl::callList(static_cast<uint32_t>(list));
        glBegin(GL_QUADS);
        glTexCoord2d(0, 0);
        glVertex2d(0, 0);
        glTexCoord2d(1, 0);
        glVertex2d(kSize, 0);
        glTexCoord2d(1, 1);
        glVertex2d(kSize, kSize);
        glTexCoord2d(0, 1);
        glVertex2d(0, kSize);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        kvui::SwapBuffers(dc_);
        const kvui::Point o = kvui::clientOrigin(window_);
        // GL counts rows from the bottom and the surface from the top: y = 16 is row 64 - 1 - 16 =
        // 47 of the window. The mask drops the top byte, which is no colour.
        return kvui::windowSurface(window_)->at(o.x + x, o.y + kSize - 1 - y) & 0xFFFFFF;
    }
    // A 2 x 2 checkerboard: white at the top left and bottom right.
    static std::vector<double> checker()
    {
        std::vector<double> e = picture(2, 2);
        // Skips the element's header word and the 40-byte DIB header. A row of two 24-bit pixels
        // takes 6 bytes and is padded to 8, hence the second row at px + 8.
        auto* px = reinterpret_cast<uint8_t*>(e.data() + 1) + 40;
        const uint8_t rows[2][6] = {{0, 0, 0, 255, 255, 255}, {255, 255, 255, 0, 0, 0}};  // bottom row first
        std::memcpy(px, rows[0], 6);
        std::memcpy(px + 8, rows[1], 6);
        return e;
    }

    // Within 8 a channel (the samples lie between texel centres).
    static bool near(uint32_t a, uint32_t b)
    {
        // Channels are compared one by one because a plain difference misleads: 0x0000FF and
        // 0x000100 are 1 apart as numbers but 255 apart in the lowest channel.
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 8) return false;
        return true;
    }

    kvui::Hwnd window_ = nullptr;
    kvui::HDC dc_ = nullptr;
    kvui::HGLRC context_ = nullptr;
};

TEST_F(TexGl, ARequestedTextureIsCompiledOnceAsTheBindOfItsImage)
{
    const int32_t t = add("check");
    const std::vector<double> img = checker();
    ASSERT_EQ(bcPutTexImage(1, t, img.data(), int32_t(img.size())), 0);
    bcTexListRequest(t);
    // The second request finds the texture already waiting, so the count stays at 1.
    bcTexListRequest(t);
    EXPECT_EQ(bcTexRequestCount(), 1);
    bcFlushGlLists();
    EXPECT_EQ(bcTexRequestCount(), 0);
    ASSERT_TRUE(kvui::gl::isList(uint32_t(t)));
    // A pass that compiles something leaves one journal record, here of kind 26 with 3 words.
    EXPECT_EQ(journal(), (std::vector<std::pair<int32_t, int32_t>>{{26, 3}}));
    // The points lie near texel centres: pixel centre 16.5 of 64 is 1/64 texel past the centre of
    // texel 0. Linear filtering on both axes then mixes in about 3 percent of the other colour,
    // 255 * 0.031 = 7.9, just within the 8 that near() allows.
    EXPECT_PRED2(near, drawn(t, 16, 16), 0x000000u);  // bottom left
    EXPECT_PRED2(near, drawn(t, 48, 16), 0xFFFFFFu);
    EXPECT_PRED2(near, drawn(t, 16, 48), 0xFFFFFFu);
    EXPECT_PRED2(near, drawn(t, 48, 48), 0x000000u);
    const uint32_t object = bcTexObject(t);
    EXPECT_NE(object, 0u);
    EXPECT_EQ(bcTexObject(t), object);  // made once
    // Its list holds its image: asking again compiles nothing.
    bcTexListRequest(t);
    EXPECT_EQ(bcTexRequestCount(), 0);
}

TEST_F(TexGl, NothingWaitingMeansNoPassAndNoJournalRecord)
{
    bcFlushGlLists();
    EXPECT_TRUE(journal().empty());
}

TEST_F(TexGl, AnImageThatDoesNotDecodeBindsNoImageAndANewImageIsCompiledAgain)
{
    const int32_t t = add("t");
    const std::vector<double> img = checker();
    ASSERT_EQ(bcPutTexImage(1, t, img.data(), int32_t(img.size())), 0);
    bcTexListRequest(t);
    bcFlushGlLists();
    ASSERT_PRED2(near, drawn(t, 48, 16), 0xFFFFFFu);
    // A packed kind whose decoder is not there: the list binds nothing.
    std::vector<double> packed = picture(2, 2);
    // Byte 24 is the DIB's compression field: 8 bytes of element header plus 16 into the DIB
    // header.
    const int32_t kind = -2;
    std::memcpy(reinterpret_cast<uint8_t*>(packed.data()) + 24, &kind, 4);
    ASSERT_EQ(bcPutTexImage(1, t, packed.data(), int32_t(packed.size())), 0);
    bcTexListRequest(t);
    // The id already has a compiled list, but storing a new image makes that list out of date, so
    // the request is taken again.
    EXPECT_EQ(bcTexRequestCount(), 1);
    bcFlushGlLists();
    EXPECT_EQ(bcTexObject(t), 0u);
    // Starts at -1, so the 0 expected below can only come from the query.
    GLint bound = -1;
    kvui::gl::callList(uint32_t(t));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(TexGl, ANewDrawingsTexturesAreCompiledAfreshThoughTheirIdsRepeat)
{
    const int32_t t = add("check");
    const std::vector<double> img = checker();
    ASSERT_EQ(bcPutTexImage(1, t, img.data(), int32_t(img.size())), 0);
    bcTexListRequest(t);
    bcFlushGlLists();
    bcTexListRequest(t);
    ASSERT_EQ(bcTexRequestCount(), 0);
    int32_t db = 0;
    m_a2qvcb(&db);
    {
        // The id t is not added to this second drawing. The request goes by number alone, so the
        // list compiled for the first drawing must not answer for it.
        kvtest::ScratchDatabase other(dir_.file("other"));
        ASSERT_EQ(bcSelectTexDb(), 0);  // the library of another drawing
        bcTexListRequest(t);
        EXPECT_EQ(bcTexRequestCount(), 1);
        int32_t previous = 0;
        // The first drawing is selected while the other is still open, and once more after the
        // scope has closed it, so TearDown works on the fixture's own drawing.
        m_a5xvcb(db, &previous);
    }
    int32_t previous = 0;
    m_a5xvcb(db, &previous);
}

TEST_F(TexGl, OneFiguresTextureParametersDoNotStayForTheNext)
{
    const int32_t t = add("check");
    const std::vector<double> img = checker();
    ASSERT_EQ(bcPutTexImage(1, t, img.data(), int32_t(img.size())), 0);
    bcTexListRequest(t);
    bcFlushGlLists();
    // Filters belong to the texture object, not to the context, so a change made for one figure
    // would stay with the object for the next.
    auto filters = [] {
        GLint mag = 0, min = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        return std::make_pair(mag, min);
    };
    kvui::gl::callList(uint32_t(t));
    EXPECT_EQ(filters(), std::make_pair(GLint(GL_LINEAR), GLint(GL_LINEAR)));
    // A figure's texture parameters: sharp both ways.
    std::vector<double> params(8, 0.0);
    // A record 84 with seven words, all zero; zero filter values come out as GL_NEAREST.
    params[0] = word(84, 7);
    ajSetTexParams(params.data());
    EXPECT_EQ(filters(), std::make_pair(GLint(GL_NEAREST), GLint(GL_NEAREST)));
    // Binding the same object again would keep GL_NEAREST, so the list has to set the filters
    // itself each time it is called.
    kvui::gl::callList(uint32_t(t));  // the next figure without them
    EXPECT_EQ(filters(), std::make_pair(GLint(GL_LINEAR), GLint(GL_LINEAR)));
}

TEST_F(TexGl, AnImageReadForTheUploadWithoutListsLeavesTheListedTexturesImage)
{
    const int32_t t = add("check"), white = add("white");
    const std::vector<double> img = checker();
    ASSERT_EQ(bcPutTexImage(1, t, img.data(), int32_t(img.size())), 0);
    std::vector<double> plain = picture(2, 2);
    // Two rows of 8 bytes make 16, so the whole picture turns white, padding included.
    std::memset(reinterpret_cast<uint8_t*>(plain.data() + 1) + 40, 255, 16);
    ASSERT_EQ(bcPutTexImage(1, white, plain.data(), int32_t(plain.size())), 0);
    bcTexListRequest(t);
    bcFlushGlLists();
    kvui::gl::callList(uint32_t(t));  // its object left bound
    int32_t words = 0;
    bcTexImageSize(1, white, &words);
    std::vector<double> block(size_t(words), 0.0);
    ASSERT_EQ(bcTexImageForUpload(white, block.data()), 0);
    // The size goes in as bytes here, while bcTexImageSize gave it in words of 8.
    awUploadImageTexture(block.data(), int32_t(block.size() * sizeof(double)));
    // Had the upload filled the object left bound, this corner would now be white.
    EXPECT_PRED2(near, drawn(t, 16, 16), 0x000000u);
    EXPECT_PRED2(near, drawn(t, 48, 16), 0xFFFFFFu);
    EXPECT_EQ(bcTexImageForUpload(add("bare"), block.data()), 1);
    // The load went into the context's own object, never the default
    // texture the share group's contexts have in common; it is the same
    // object the next time, and gone once released.
    ASSERT_EQ(bcTexImageForUpload(white, block.data()), 0);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_NE(bound, 0);
    EXPECT_NE(GLuint(bound), bcTexObject(t));
    // Moves the binding back to the listed texture, so the query below shows that the upload call
    // binds its own object again.
    kvui::gl::callList(uint32_t(t));
    ASSERT_EQ(bcTexImageForUpload(white, block.data()), 0);
    GLint again = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &again);
    EXPECT_EQ(again, bound);
    bcTexReleaseUpload();
    EXPECT_FALSE(glIsTexture(GLuint(bound)));
}

TEST_F(TexGl, ADeletedTexturesListBindsNothing)
{
    const int32_t t = add("gone");
    const std::vector<double> img = checker();
    ASSERT_EQ(bcPutTexImage(1, t, img.data(), int32_t(img.size())), 0);
    bcTexListRequest(t);
    bcFlushGlLists();
    ASSERT_NE(bcTexObject(t), 0u);
    ASSERT_EQ(bctdel("gone", 4, 1), 0);
    // The id no longer names a texture, yet the request is taken and the flush rebuilds its list
    // as a bind of 0.
    bcTexListRequest(t);
    bcFlushGlLists();
    GLint bound = -1;
    kvui::gl::callList(uint32_t(t));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
}

}  // namespace
