// Window backgrounds with the program's expansion engine and renderer
// bound: a picture given by fakes of the image entries drawn behind a
// headless GL window's model, and the failures that leave no background.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "hlwaz/status.h"
#include "kvtest/reference.h"
#include "kvtest/viewwindow.h"
#include "graphics/render.h"
#include "services.h"
#include "graphics/annotation.h"
#include "shell/start.h"
#include "graphics/pathsweep.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "view/background.h"
#include "view/glbind.h"
#include "view/funcpanel.h"
#include "view/hooks.h"
#include "view/repaint.h"
#include "view/sessionrec.h"
#include "view/table.h"
#include "view/toolkithooks.h"
#include "window/glstate.h"

namespace klv_background_test {

using kv::view::table;

// A picture element (code 110) of a bottom-up 32-bit DIB whose pixels are
// given top row first as 0xRRGGBB.
std::vector<double> pictureElement(int32_t width, int32_t height, const std::vector<uint32_t>& rgb)
{
    std::vector<uint8_t> dib(40 + static_cast<size_t>(width * height) * 4, 0);
    const int32_t header[3] = {40, width, height};
    std::memcpy(dib.data(), header, 12);
    const int16_t planes = 1, bits = 32;
    std::memcpy(dib.data() + 12, &planes, 2);
    std::memcpy(dib.data() + 14, &bits, 2);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = rgb[static_cast<size_t>(y * width + x)];
            uint8_t* p = dib.data() + 40 + static_cast<size_t>(((height - 1 - y) * width + x) * 4);
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
        }
    std::vector<double> element(1 + (dib.size() + 7) / 8, 0.0);
    const int32_t head[2] = {110, static_cast<int32_t>(element.size() - 1)};
    std::memcpy(element.data(), head, 8);
    std::memcpy(element.data() + 1, dib.data(), dib.size());
    return element;
}

struct Images {
    std::vector<double> element;
    int32_t width = 0, height = 0;
    int32_t reads = 0;
};
Images* gImages = nullptr;

class Background : public kvtest::ViewWindows {
protected:
    Images images;
    void SetUp() override
    {
        ViewWindows::SetUp();
        ajStartRenderer();
        agStartSolidGenerators();
        agStartPathSweepGenerators();
        agStartBandGenerators();
        klvstart::start();
        // The program's frames, the toolkit's sub-windows, over the fixture's.
        kv::view::setFrameHooks(nullptr);
#ifdef KV_KIND_TABLES_SHIPPED
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        agResetEngine();
#else
        GTEST_SKIP() << "no shipped kind tables";
#endif
        gImages = &images;
        ViewServices s = awViewServices();
        kv::view::ImageHooks images = kv::view::imageHooks();
        images.biImageInfo = [](const char* path, int32_t* w, int32_t* h, int32_t* bits, int32_t* row,
                                int32_t* bytes) -> int32_t {
            if (std::string(path) != "wall.bmp" || gImages->element.empty()) return 1;
            *w = gImages->width, *h = gImages->height, *bits = 32, *row = 4 * gImages->width;
            *bytes = static_cast<int32_t>(gImages->element.size() * 8);
            return 0;
        };
        images.biReadImage = [](const char*, double* out, int32_t capacity, int32_t* words) -> int32_t {
            ++gImages->reads;
            *words = static_cast<int32_t>(gImages->element.size());
            if (capacity < *words) return 1;
            std::copy(gImages->element.begin(), gImages->element.end(), out);
            return 0;
        };
        awSetViewServices(&s);
        kv::view::setImageHooks(&images);
        std::fill(std::begin(awWinBackFit), std::end(awWinBackFit), 0);
    }
    void TearDown() override
    {
        gImages = nullptr;
        ViewWindows::TearDown();
    }
};

// The 2 x 2 picture (red, green over blue, white) as a contain background of
// a 64 x 48 window: the middle 48 x 48 square in its four colours, 8 columns
// of the cleared background (black) either side (background-contain.png,
// written by the test and checked pixel by pixel).
TEST_F(Background, AContainPictureShowsBehindTheModel)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    images.element = pictureElement(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    images.width = images.height = 2;
    ASSERT_EQ(awSetBackImage(1, 1, "wall.bmp", 8), 0);
    awWinBackFit[0] = 2;
    ASSERT_EQ(awSetBackground(1), 0);
    EXPECT_NE(table().backList[0], 0);
    EXPECT_LT(table().backTex[0], 0) << "an image's texture list";
    ASSERT_EQ(aoRepaint(1), 0);
    const kvui::Surface shot = picture(1);
    ASSERT_EQ(shot.width, 64);
    const auto rgb = [&](int x, int y) { return shot.at(x, y) & 0xFFFFFF; };
    EXPECT_NE(rgb(20, 10), rgb(2, 10)) << "the picture inside, the background outside";
    EXPECT_EQ(rgb(2, 10), rgb(62, 40)) << "both sides cleared alike";
    EXPECT_TRUE(kvtest::matchesReference(shot, KV_TEST_DATA "/background-contain.png", 2, 0));

    // Switched off and on again: the same picture, read again.
    ASSERT_EQ(awSetBackImage(1, -1, "wall.bmp", 8), 0);
    const int32_t reads = images.reads;
    EXPECT_EQ(awSetBackground(1), 0);
    EXPECT_EQ(images.reads, reads) << "nothing built while off";
    ASSERT_EQ(awSetBackImage(1, 1, "wall.bmp", 8), 0);
    EXPECT_EQ(awSetBackground(1), 0);
    EXPECT_EQ(images.reads, reads + 1);
}

// An image goes into a texture object of its own, which its texture list
// binds; the default texture (0) is left empty. The driver shares that one
// between the contexts but ties it to the one that filled it: after such a
// window's context was deleted, the next window drawing a background hung or
// crashed inside glCallList. A rebuild replaces the object; freeing the
// window's lists deletes it.
TEST_F(Background, AnImagesTextureIsAnObjectOfItsOwnAndNeverTheDefaultTexture)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    images.element = pictureElement(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    images.width = images.height = 2;
    ASSERT_EQ(awSetBackImage(1, 1, "wall.bmp", 8), 0);
    ASSERT_EQ(awSetBackground(1), 0);
    const GLuint object = table().backTexObject[0];
    ASSERT_NE(object, 0u);
    ASSERT_EQ(aoRepaint(1), 0);
    awSelectGL(1, 0);
    EXPECT_TRUE(glIsTexture(object));
    const auto widthOf = [](GLuint texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        return width;
    };
    EXPECT_EQ(widthOf(object), 2);
    EXPECT_EQ(widthOf(0), 0) << "nothing uploaded into the default texture";
    const int32_t list = table().backTex[0];
    ajwCallLists(&list, 1);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), object) << "the texture list binds the object";
    glBindTexture(GL_TEXTURE_2D, 0);

    ASSERT_EQ(awSetBackground(1), 0);
    const GLuint again = table().backTexObject[0];
    EXPECT_NE(again, 0u);
    awSelectGL(1, 0);
    EXPECT_FALSE(glIsTexture(object) && object != again) << "the earlier object deleted";
    awFreeWinLists(1);
    EXPECT_EQ(table().backTexObject[0], 0u);
    EXPECT_EQ(table().backList[0], 0);
    awSelectGL(1, 0);
    EXPECT_FALSE(glIsTexture(again));
}

TEST_F(Background, AnImageThatCannotBeReadOrAnUnknownTextureLeavesNoBackground)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    images.element = pictureElement(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    images.width = images.height = 2;
    ASSERT_EQ(awSetBackImage(1, 1, "wall.bmp", 8), 0);
    ASSERT_EQ(awSetBackground(1), 0);
    ASSERT_NE(table().backList[0], 0);
    for (const auto& [kind, name] : {std::pair<int32_t, std::string>{1, "gone.bmp"}, {2, "brick"}}) {
        ASSERT_EQ(awSetBackImage(1, kind, name.data(), static_cast<int32_t>(name.size())), 0);
        azerr = 0;
        EXPECT_EQ(awSetBackground(1), 1) << name;
        EXPECT_EQ(azerr, 1);
        EXPECT_EQ(table().backList[0], 0) << name;
        EXPECT_EQ(table().backTex[0], 0) << name;
    }
    // A damaged picture record makes no texture and does not read past it.
    std::vector<double> bad = pictureElement(2, 2, {0, 0, 0, 0});
    int32_t head[2] = {110, 3};
    std::memcpy(bad.data(), head, 8);
    awUploadImageTexture(bad.data(), static_cast<int32_t>(bad.size() * 8));
    awUploadImageTexture(nullptr, 0);
}

// An image record is read within the buffer it comes in: one whose header
// claims more words than the buffer holds makes no texture; the same
// record in a buffer of its size does.
TEST_F(Background, AnImageRecordLongerThanItsBufferMakesNoTexture)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    awSelectGL(1, 0);
    const std::vector<double> record = pictureElement(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    auto uploadedWidth = [&](int32_t bytes) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        std::vector<double> copy = record;
        awUploadImageTexture(copy.data(), bytes);
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glDeleteTextures(1, &texture);
        return width;
    };
    const int32_t whole = static_cast<int32_t>(record.size() * 8);
    EXPECT_EQ(uploadedWidth(whole), 2);
    EXPECT_EQ(uploadedWidth(whole - 8), 0) << "the header's last word lies past the buffer";
    EXPECT_EQ(uploadedWidth(16), 0);
}

}  // namespace klv_background_test
