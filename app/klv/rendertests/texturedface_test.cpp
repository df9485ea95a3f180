// A textured face with the start-up bindings: a 1000 x 1000 face carrying a
// 2 x 2 checkerboard texture of the drawing's library (82), its placement
// fitted to the face (83) and sharp filters (84), drawn in a 3D window
// looking down on it, against a reference picture checked by eye
// (data/textured-face.png: on the window's black, the face's four quarters
// white at the top left and bottom right, black at the others, their
// edges crisp, the face filling the middle 160 x 160 pixels of 200 x 200).
// The texture deleted, the same face draws plain (data/plain-face.png: the
// face white, as a face without texture draws), also when a red texture is
// made and shown after it.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/programs.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "drawingwindows.h"
#include "kvtest/reference.h"
#include "materials/api.h"
#include "materials/texlib.h"
#include "materials/texmap.h"
#include "view/glbind.h"
#include "view/services.h"
#include "view/transform.h"
#include "view/table.h"

namespace klv_texturedface_test {
namespace {

using klvrender::ints;

class TexturedFace : public klvrender::DrawingWindows {
protected:
    void bindSteps() override
    {
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
    }
    void TearDown() override
    {
        *bcTexFitMode() = 0;
        DrawingWindows::TearDown();
    }

    // A 2 x 2 24-bit image element: white at the top left and bottom right.
    static std::vector<double> checker()
    {
        std::vector<uint8_t> dib(40 + 2 * 8, 0);
        const int32_t header[5] = {40, 2, 2, 1 | (24 << 16), 0};
        std::memcpy(dib.data(), header, sizeof header);
        const int32_t image = 16;
        std::memcpy(dib.data() + 20, &image, 4);
        // Rows bottom up, each padded to 8 bytes.
        std::memset(dib.data() + 40 + 3, 255, 3);  // bottom right
        std::memset(dib.data() + 48, 255, 3);      // top left
        std::vector<double> e(1 + dib.size() / 8, 0.0);
        e[0] = ints(110, static_cast<int32_t>(e.size() - 1));
        std::memcpy(e.data() + 1, dib.data(), dib.size());
        return e;
    }
    // The face 0 ... 1000 of x and y on z 0, facing up.
    static std::vector<double> face()
    {
        return {ints(25, 16), ints(8, 12), 0, 0, 0, 1000, 0, 0, 1000, 1000, 0, 0, 1000, 0, 0, 0, 1};
    }
    // The face with its texture records in a bracket before it.
    static std::vector<double> textured(int32_t texture)
    {
        // Placement: eye-linear, sizes 1, the identity frame.
        std::vector<double> attrs = {ints(82, 1), ints(texture, 0), ints(83, 15), ints(0, 0), 1, 1};
        attrs.insert(attrs.end(), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
        attrs.push_back(ints(84, 7));
        attrs.resize(attrs.size() + 7, 0.0);  // filters 0: sharp both ways
        const std::vector<double> f = face();
        *bcTexFitMode() = -1;  // fitted to the face
        EXPECT_EQ(bcTexMapCoords(reinterpret_cast<int32_t*>(attrs.data()), static_cast<int32_t>(attrs.size()), f.data(),
                                 static_cast<int32_t>(f.size())),
                  0);
        std::vector<double> s = {ints(137, 1), ints(static_cast<int32_t>(attrs.size()), 0)};
        s.insert(s.end(), attrs.begin(), attrs.end());
        s.insert(s.end(), f.begin(), f.end());
        s.insert(s.end(), {ints(138, 1), ints(3, 0), ints(82, 0), ints(83, 0), ints(84, 0)});
        return s;
    }
    // Window 1 cleared and the figure drawn in it as an element of its own
    // (not filed in a cell, so nothing links it to its texture).
    void show(int32_t figure)
    {
        awSelectGL(1, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        klvrender::drawAsElement(figure);
        kvui::SwapBuffers(kv::view::table().awWinDC[0]);
    }
};

TEST_F(TexturedFace, TheCheckerboardShowsOnTheFaceAndGoesWithItsTexture)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    ASSERT_EQ(bcSelectTexDb(), 0);
    int32_t texture = 0;
    ASSERT_EQ(bcAddTexName(1, "check", 5, &texture), 0);
    const std::vector<double> image = checker();
    ASSERT_EQ(bcPutTexImage(1, texture, image.data(), static_cast<int32_t>(image.size())), 0);
    ASSERT_EQ(open(1, 3, 1, 200, 200), 1);
    topView(1, {-125, -125, 1125, 1125}, 1);
    kv::view::table().viewOptions[0][1] = 3;  // 3D, looking down
    kv::view::table().viewOptions[0][5] = 1;  // every face filled
    awBuildProjection(1);
    std::vector<double> stream = textured(texture);
    int32_t figure = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&figure, stream.data(), static_cast<int32_t>(stream.size()), &position), 0);
    show(figure);
    EXPECT_TRUE(kvtest::matchesReference(picture(1), KV_TEST_DATA "/textured-face.png", 8, 0));

    // Deleted, its texture is not shown, nor one made and shown after it.
    ASSERT_EQ(bctdel("check", 5, 1), 0);
    int32_t other = 0;
    ASSERT_EQ(bcAddTexName(1, "red", 3, &other), 0);
    std::vector<double> red = checker();
    for (int k = 0; k < 4; ++k)
        std::memcpy(reinterpret_cast<uint8_t*>(red.data() + 1) + 40 + (k / 2) * 8 + (k % 2) * 3, "\0\0\xff", 3);
    ASSERT_EQ(bcPutTexImage(1, other, red.data(), static_cast<int32_t>(red.size())), 0);
    awSelectGL(1, 0);
    kv::materials::api().bcMarkTextureUsed(other);
    kv::materials::api().bcCompileMarkedLists();
    show(figure);
    EXPECT_TRUE(kvtest::matchesReference(picture(1), KV_TEST_DATA "/plain-face.png", 8, 0));
}

}  // namespace
}  // namespace klv_texturedface_test
