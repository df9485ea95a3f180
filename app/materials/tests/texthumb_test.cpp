// Texture thumbnails: the image fitted into 64 x 64 pixels and the name cut
// to what the cell shows.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "hlwaz/status.h"
#include "materials/teximage.h"
#include "texlib_fixture.h"

namespace {

struct Case {
    int32_t width, height;
    std::string name;
    std::array<int32_t, 5> want;  // x, y, w, h, name bytes
};

TEST(TexThumb, TheImageIsFittedAndCentredAndTheNameCutWhole)
{
    const Case cases[] = {
        {200, 50, "abcdefghijkl", {0, 24, 64, 16, 10}},
        {50, 200, "wood", {24, 0, 16, 64, 4}},
        {100, 30, "a", {0, 22, 64, 19, 1}},  // 19.2 truncated, (64 - 19) / 2
        {512, 512, "", {0, 0, 64, 64, 0}},
        // The tenth byte leads a double-byte character: nine bytes.
        {64, 64, "abcdefghi\x82\xa0z", {0, 0, 64, 64, 9}},
        // A double-byte character ending at the tenth byte stays.
        {64, 64, "abcdefgh\x82\xa0z", {0, 0, 64, 64, 10}},
    };
    for (const Case& c : cases) {
        std::array<int32_t, 5> got{};
        bcTexThumbLayout(c.width, c.height, c.name.data(), int32_t(c.name.size()), &got[0], &got[1], &got[2], &got[3],
                         &got[4]);
        EXPECT_EQ(got, c.want) << c.width << " x " << c.height << " " << c.name;
    }
}

class TexThumbDraw : public mattest::TexLibrary {};

TEST_F(TexThumbDraw, ATextureWithoutAnImageIsRefused)
{
    const int32_t t = add("bare");
    azerr = 0;
    EXPECT_EQ(bcDrawTexThumb(244, 1, 1, 1, 1, t), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(bcDrawTexThumb(244, 1, 1, 1, 1, 0), 0);  // only the cell filled
}

}  // namespace
